// The command strings a kernel-awareness library of interface 1.2.0 sends
// through call-back 57: which expression features exist, command lines to
// run, the debugger's name and version, memory windows to open, a run over
// a stretch of code, and images for the picture buttons of its windows.
// The dispatcher (kdi_cb_command, declared in rtos/kdi_cb.h) answers every
// string with a text that stays the debugger's until its next call.
#pragma once

#include <cstdint>

#include "target/adr.h"

// A handler: (argument text, status out) -> answer text or null. One that
// answers sets the status to 0; the dispatcher copies the text at once.
typedef const char *(*KdiCommandHandler)(const char *args, int *status);

struct KdiCommandEntry {
    const char *word;
    KdiCommandHandler handler;
};

// The command words in the order they are compared, ended by a null word.
extern const KdiCommandEntry kdi_command_table[];

// The dispatcher's state: the last answer (a heap text it owns) and the
// flag that is set while a string is being served.
struct KdiCommandState {
    char *answer;
    int busy;
};
extern KdiCommandState kdi_command_state;

// The expression features "supports expr" knows.
enum { KDI_EXPRESSION_FEATURE_COUNT = 47 };
extern const char *const kdi_expression_features[KDI_EXPRESSION_FEATURE_COUNT];

// The last picture-button id handed out by "define" (999 at first: user
// picture buttons start at 1000).
extern int kdi_next_picture_id;

const char *kdi_cmd_supports(const char *args, int *status);
const char *kdi_cmd_do(const char *args, int *status);
const char *kdi_cmd_debugger_version(const char *args, int *status);
const char *kdi_cmd_launch_memory_window(const char *args, int *status);
const char *kdi_cmd_execute(const char *args, int *status);
const char *kdi_cmd_define(const char *args, int *status);

// Runs the current program from start until it stops, with the user's
// breakpoints withdrawn and a temporary one at end; 1 when it stopped at
// end. The views are refreshed and the interpreter is ready afterwards
// (unless a command was running before), whatever happened.
int kdi_run_until(ADRT start, ADRT end);

// The run kdi_cmd_execute makes (kdi_run_until; tests put their own here).
extern int (*kdi_run_until_hook)(ADRT start, ADRT end);
