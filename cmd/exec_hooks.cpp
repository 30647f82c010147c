// The interpreter's and the display layer's answers to execution control's
// calls up (exec/hooks.h): the event pump, command lines run inside a run,
// the default command, command input, the windows' refresh, the program
// counter, the instrument's message receiver, and the display after a run.
//
// Linked into every program built on the core with cmd/ground_hooks.cpp; it
// sets its entries of the table before main runs.
#include "cmd/callback.h"
#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "exec/hooks.h"

namespace {

// The outer line's read position and default command are kept around the
// nested line.
int16_t cmd_run_nested_line(const char *text) {
    CmdLineKept outer;
    return FDoCommand(text);
}

int16_t cmd_set_default_command(int16_t cmd) {
    int16_t old = vcmdDef;
    vcmdDef = cmd;
    return old;
}

ExecMiscPrintHook cmd_misc_print_hook(ExecMiscPrintFn fn, void *data) {
    GdiMiscPrintHook old = set_GdiMiscCallback_print_hook(fn, data);
    return ExecMiscPrintHook{old.fn, old.data};
}

struct Install {
    Install() {
        exec_hooks.events = EventsZRN;
        exec_hooks.run_nested_line = cmd_run_nested_line;
        exec_hooks.set_default_command = cmd_set_default_command;
        exec_hooks.command_input = HandleCmdInput;
        exec_hooks.read_line = GetCmdInput;
        exec_hooks.update_all_windows = UpdateAllWindows;
        exec_hooks.executed = something_has_been_executed;
        exec_hooks.set_pc = SetUpc;
        exec_hooks.misc_print_hook = cmd_misc_print_hook;
        exec_hooks.post_run = DspPostRun;
        exec_hooks.sync_cursor = DspSyncCursor;
        exec_hooks.sio_screen = DspSIOScreen;
    }
} install;

}  // namespace
