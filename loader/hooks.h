// The calls the program loader makes up: the interpreter's event pump, run
// between the records of the debug information so that a long load still
// answers (and a Ctrl-C abandons it), and the GUI's load statistics, as a
// table of hooks.
//
// The defaults are the answers of a program with no interpreter and no
// windows: no events to serve, no statistics to show. The interpreter
// installs its body when a program built on the core starts
// (cmd/loader_hooks.cpp), the GUI its own (gui/shell/loader_hooks.cpp).
#pragma once

struct LoaderHooks {
    // Serves the pending events; may unwind to abandon the load.
    void (*events)(void);
    // Shows how far the passes over the debug information have come.
    void (*load_statistics)(void);
};

// The installed hooks; every entry is always set.
extern LoaderHooks loader_hooks;
// The defaults, to put back.
extern const LoaderHooks loader_hook_defaults;
