// Execution control's calls up: what the runs, steps, assertions, reset and
// target I/O ask of the interpreter, the display layer, the windows and the
// kernel awareness above them, as one table of hooks.
//
// The defaults are the answers of a program with no interpreter, no windows
// and no kernel awareness: a command line does nothing, no terminal window
// can be opened, no kernel task is selected and the current task is 0. The floors above install their
// bodies once when a program built on the core starts: the interpreter and
// display layer (cmd/exec_hooks.cpp), the GUI (gui/shell/exec_hooks.cpp),
// the kernel awareness (rtos/exec_hooks.cpp). Each sets only its own
// entries, so the order of installation does not matter.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

struct bp_breakpoint_t;

// A receiver of the instrument's messages in the place of the normal
// display, with its data (the call-back layer's misc print hook).
typedef void (*ExecMiscPrintFn)(const char *fmt, void *data, va_list ap);
struct ExecMiscPrintHook {
    ExecMiscPrintFn fn;
    void *data;
};

struct ExecHooks {
    // --- The interpreter ---------------------------------------------------
    // The event pump of long operations; may unwind for a pending Ctrl-C.
    void (*events)(void);
    // Runs one command line inside the running one (an assertion): the
    // outer line's read position and default command are kept. 0, or 2
    // after the command that leaves assertion mode; user errors unwind.
    int16_t (*run_nested_line)(const char *text);
    // Makes cmd the default command of an empty line (4 to 7 the stepping
    // commands); returns the one it replaces.
    int16_t (*set_default_command)(int16_t cmd);
    // Runs a command line as typed input (queued while an instrument call
    // holds the interface): non-zero when it ran or was queued.
    int16_t (*command_input)(const char *text);
    // Reads one logical line from fp into buffer (prompt shown first);
    // null at the end of the input.
    char *(*read_line)(const char *prompt, char *buffer, int size, FILE *fp);
    // Re-reads the target state and refreshes all windows.
    void (*update_all_windows)(void);
    // Notes that the target executed.
    void (*executed)(void);
    // Writes the address into the program counter and shows the position;
    // failures unwind.
    void (*set_pc)(uint32_t adr);
    // Installs the receiver of the instrument's messages (null fn: the
    // normal display) and returns the pair it replaces.
    ExecMiscPrintHook (*misc_print_hook)(ExecMiscPrintFn fn, void *data);

    // --- The display layer -------------------------------------------------
    // Brings the windows up to date after the target ran (fPartial: only
    // what a partial update needs).
    void (*post_run)(int16_t fPartial);
    // Moves window w's cursor to the execution position.
    void (*sync_cursor)(int w);
    // The screen of the display layer that shows the labelled stream; -1
    // when there is none.
    int (*sio_screen)(const char *label);

    // --- The windows -------------------------------------------------------
    // 1 when the active source window shows source lines (not assembly).
    int (*source_window_active)(void);
    // Registered on every breakpoint admin and breakpoint: redraws the
    // source window's breakpoint markers. Returns bp.
    bp_breakpoint_t *(*bp_marker)(bp_breakpoint_t *bp, const char *event, void *data);
    // The terminal window of the name (null: a fresh one), opened when
    // missing, is handed the request as its user event id; *error is 1 when
    // no window could be had. The window may name itself in the request.
    void (*terminal_request)(const char *name, long id, void *request, int *error);
    // Tells the open terminal window of the name (none: nothing) that its
    // mapping changed, as user event id.
    void (*terminal_notify)(const char *name, long id);
    // Keyboard bytes the terminal window of the name holds (opened when
    // missing); -1 without one.
    long (*terminal_keyboard_bytes)(const char *name);
    // Resets every open terminal window (a program reset).
    void (*terminal_reset)(void);
    // Lets the toolkit process its pending events (and due timers).
    void (*process_events)(void);
    // Sounds the bell.
    void (*beep)(void);

    // --- The external development-environment interface --------------------
    // An event by name with its data text (null: none).
    void (*external_event)(const char *event, const char *data);
    // Registered on every breakpoint admin: a breakpoint was added, removed
    // or changed. Returns bp.
    bp_breakpoint_t *(*bp_changed)(bp_breakpoint_t *bp, const char *event, void *data);

    // --- The kernel awareness ----------------------------------------------
    // Switches back to the running kernel task's context: 1 when another
    // task had been selected.
    int (*kernel_reset_task_context)(void);
    // The target was reset: the kernel-awareness library is told.
    void (*kernel_target_reset)(void);
    // Writes the current kernel task's id as eight lower-case hexadecimal
    // digits into buf (at least 9 bytes); returns buf.
    char *(*kernel_current_task)(char *buf);
};

// The installed hooks; every entry is always set.
extern ExecHooks exec_hooks;
// The defaults, to put back.
extern const ExecHooks exec_hook_defaults;
