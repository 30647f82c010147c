// The calls the program loader makes up: the interpreter's event pump, run
// between the records of the debug information so that a long load still
// answers (and a Ctrl-C abandons it), as a table of hooks.
//
// The default is the answer of a program with no interpreter: no events to
// serve. The interpreter installs its body when a program built on the core
// starts (cmd/loader_hooks.cpp).
#pragma once

struct LoaderHooks {
    // Serves the pending events; may unwind to abandon the load.
    void (*events)(void);
};

// The installed hooks; every entry is always set.
extern LoaderHooks loader_hooks;
// The defaults, to put back.
extern const LoaderHooks loader_hook_defaults;
