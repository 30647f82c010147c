// The interpreter's answers to the expression language's calls up
// (expr/hooks.h): its questions, its default command, the instrument's
// start-up flag and the display layer's refreshes.
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs the table before main.
#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "cmd/refreshcmd.h"
#include "expr/hooks.h"

namespace {

int16_t DefaultCommand(void) { return vcmdDef; }
void SetDefaultCommand(int16_t def) { vcmdDef = def; }
int InstrumentStarted(void) { return vfEmInitExecuted ? 1 : 0; }

struct Install {
    Install() {
        expr_hooks = ExprHooks{
            YesNo, DefaultCommand, SetDefaultCommand, DspMonUpdate, DspPostRun, InstrumentStarted, DspClear,
            UpdateSrcAsmWindows,
        };
    }
} install;

}  // namespace
