// The answers of the floors above to the CPU model's calls up (cpu/hooks.h):
// the breakpoint library, the direct commands, the stepping and the display
// layer's register window.
//
// Like ground_hooks.cpp, this file is linked into every program built on the
// core (not into the core's archive) and installs the table before main.
#include "cmd/cmd.h"
#include "cpu/hooks.h"
#include "exec/bp.h"
#include "exec/dicmd.h"
#include "exec/run.h"

namespace {
struct Install {
    Install() {
        cpu_hooks = CpuHooks{
            bp_admin_remove_all_breakpoints, bp_admin_withdraw_breakpoints_at_address, di_do_command,
            FSteppingOffBp, DspRegWinLabelUpd,
        };
    }
} install;
}  // namespace
