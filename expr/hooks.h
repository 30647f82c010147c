// The calls the expression language makes up: what the macros, the data
// monitors, the assignment and the options ask of the interpreter and the
// display layer above them, as one table of hooks.
//
// The defaults are the answers of a program with no interpreter and no
// display layer: a question is answered no, the default command of an empty
// line is kept here, there are no monitor, data, source, disassembly or
// macro windows to refresh, clear or page, and the instrument's start-up has
// not run, and no macro word is a built-in one. The interpreter installs its bodies when a program built on the core starts
// (cmd/expr_hooks.cpp).
#pragma once

#include <cstdint>

#include "expr/macro.h"

struct ExprHooks {
    // Asks the question in a Yes/No box (the answer recorded): 1 for yes.
    int (*yes_no)(const char *question);
    // The interpreter's default command of an empty line, and setting it
    // back (a monitor's evaluation runs inside a command).
    int16_t (*default_command)(void);
    void (*set_default_command)(int16_t def);
    // Refreshes the data monitor window.
    void (*monitors_changed)(void);
    // The windows' refresh after the target state changed (a partial one
    // when fPartial).
    void (*post_run)(int16_t fPartial);
    // 1 once the instrument's start-up has run.
    int (*instrument_started)(void);
    // Empties display window w.
    void (*clear_window)(int w);
    // Moves the source and assembly views to the execution position (a view
    // option changed).
    void (*update_src_asm_windows)(void);
    // The macros pop-up of window mode: its lines per page (0: no pages),
    // its bottom label, and one key read through it ('\n' when nobody can
    // press one).
    int (*macros_page_lines)(void);
    void (*macros_label)(const char *text);
    int (*macros_key)(void);
    // The expander of a built-in macro word taking one quoted text, or
    // null (the graph window commands own them).
    UDFExpanderFn (*macro_expander)(const char *word);
};

// The installed hooks; every entry is always set.
extern ExprHooks expr_hooks;
// The defaults, to put back.
extern const ExprHooks expr_hook_defaults;
