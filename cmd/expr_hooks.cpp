// The interpreter's answers to the expression language's calls up
// (expr/hooks.h): its questions, its default command, the instrument's
// start-up flag, the display layer's refreshes and the macros pop-up.
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs the table before main.
#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "cmd/plotcmd.h"
#include "cmd/refreshcmd.h"
#include "expr/hooks.h"
#include "support/ground.h"

namespace {

int16_t DefaultCommand(void) { return vcmdDef; }
void SetDefaultCommand(int16_t def) { vcmdDef = def; }
int InstrumentStarted(void) { return vfEmInitExecuted ? 1 : 0; }
// The pop-up pages as the command window's output does: not with $more
// off, nor while a command file plays (unless $more is 2).
int MacrosPageLines(void) { return ground_hooks.more_allowed() ? DspWinSize(DSP_MACROS) : 0; }
void MacrosLabel(const char *text) { DspLabel(DSP_MACROS, text); }
int MacrosKey(void) { return ground_hooks.more_allowed() ? DspGetChar(DSP_MACROS) : '\n'; }

struct Install {
    Install() {
        expr_hooks = ExprHooks{
            YesNo, DefaultCommand, SetDefaultCommand, DspMonUpdate, DspPostRun, InstrumentStarted, DspClear,
            UpdateSrcAsmWindows, MacrosPageLines, MacrosLabel, MacrosKey, FindSingleStringArgMacroExpander,
        };
    }
} install;

}  // namespace
