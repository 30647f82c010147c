// The defaults of execution control's calls up (exec/hooks.h): what a
// program with no interpreter, no windows and no kernel awareness answers.
#include "exec/hooks.h"

#include <cstring>

namespace {

// Gives each entry of the hook table a function that does nothing or answers "none", so callers
// can call through the table without testing for null. The same constant list fills the live
// table, which installers overwrite entry by entry, and the read-only copy kept for putting
// entries back. The list is positional: its order must follow the fields of ExecHooks, and a swap
// of two entries with the same signature would still compile.
void no_events(void) {}
int16_t no_nested_line(const char *) { return 0; }
int16_t no_default_command(int16_t) { return 0; }
int16_t no_command_input(const char *) { return 0; }
char *no_read_line(const char *, char *, int, FILE *) { return nullptr; }
void no_update_all_windows(void) {}
void no_executed(void) {}
void no_set_pc(uint32_t) {}
ExecMiscPrintHook no_misc_print_hook(ExecMiscPrintFn, void *) { return {nullptr, nullptr}; }
void no_post_run(int16_t) {}
void no_sync_cursor(int) {}
// Minus one means none, since 0 could be a real screen number.
int no_sio_screen(const char *) { return -1; }
int no_source_window(void) { return 0; }
bp_breakpoint_t *no_bp_marker(bp_breakpoint_t *bp, const char *, void *) { return bp; }
void no_terminal_request(const char *, long, void *, int *error) {
    if (error)
        *error = 1;
}
void no_terminal_notify(const char *, long) {}
long no_terminal_keyboard_bytes(const char *) { return -1; }
void no_terminal_reset(void) {}
void no_process_events(void) {}
void no_beep(void) {}
void no_external_event(const char *, const char *) {}
bp_breakpoint_t *no_bp_changed(bp_breakpoint_t *bp, const char *, void *) { return bp; }
int no_kernel_reset_task_context(void) { return 0; }
void no_kernel_target_reset(void) {}
char *no_kernel_current_task(char *buf) {
    // Eight digits and the terminator fill nine bytes, the least size the caller's buffer must
    // have.
    strcpy(buf, "00000000");
    return buf;
}

// Constant, so the table is set before any installer runs.
constexpr ExecHooks kDefaults = {
    no_events,
    no_nested_line,
    no_default_command,
    no_command_input,
    no_read_line,
    no_update_all_windows,
    no_executed,
    no_set_pc,
    no_misc_print_hook,
    no_post_run,
    no_sync_cursor,
    no_sio_screen,
    no_source_window,
    no_bp_marker,
    no_terminal_request,
    no_terminal_notify,
    no_terminal_keyboard_bytes,
    no_terminal_reset,
    no_process_events,
    no_beep,
    no_external_event,
    no_bp_changed,
    no_kernel_reset_task_context,
    no_kernel_target_reset,
    no_kernel_current_task,
};

}  // namespace

const ExecHooks exec_hook_defaults = kDefaults;
// Starts as a copy, so installing an entry here leaves exec_hook_defaults untouched.
ExecHooks exec_hooks = kDefaults;
