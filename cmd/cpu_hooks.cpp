// The interpreter's answers to the CPU model's calls up (cpu/hooks.h): the
// breakpoint library, the direct commands, the stepping and the display
// layer's register window and window clearing. The symbol tables, the program loader and the
// expression language install the other entries.
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs its entries before main.
#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cpu/hooks.h"
#include "exec/bp.h"
#include "exec/dicmd.h"
#include "exec/run.h"

namespace {
struct Install {
    Install() {
        cpu_hooks.remove_all_breakpoints = bp_admin_remove_all_breakpoints;
        cpu_hooks.withdraw_breakpoints_at_address = bp_admin_withdraw_breakpoints_at_address;
        cpu_hooks.direct_command = di_do_command;
        cpu_hooks.stepping_off_bp = FSteppingOffBp;
        cpu_hooks.reg_window_label = DspRegWinLabelUpd;
        cpu_hooks.clear_window = DspClear;
    }
} install;
}  // namespace
