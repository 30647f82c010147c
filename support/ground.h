// The ground's calls up: what the ground services (user errors and fatal
// exits, message output, Ctrl-C and halt requests) ask of the floors above
// them, as one table of hooks.
//
// The defaults are the answers of a program with no interpreter and no
// display: a box is printed, a dialog answers no, the end of the program is
// exit. The command interpreter installs its bodies into the table when a
// program built on the core starts (cmd/ground_hooks.cpp); nothing here
// knows the floors above.
#pragma once

// Levels of a box, numbered as the GUI's notify numbers them.
enum { GROUND_BOX_NOTE = 0, GROUND_BOX_ERROR = 2, GROUND_BOX_FATAL = 3 };

struct GroundHooks {
    // A box with an OK button showing the text at the level.
    void (*box)(int level, const char *text);
    // 1 when boxes are printed rather than popped up.
    int (*boxes_print)(void);
    // The start-up error dialog with the text: non-zero to go on.
    int (*startup_error)(char *text);
    // The run-time error dialog with the text and the code.
    void (*run_error)(const char *text, int code);
    // The staged shutdown of a fatal exit.
    void (*shutdown)(void);
    // The clean exit (shutdown, status 0); does not return.
    void (*clean_exit)(void);
    // Ends the process with the status; does not return.
    void (*end_program)(int status);
    // From the SIGINT handler, so async-signal-safe: cancels the instrument
    // call in progress; 1 when the instrument refused.
    int (*cancel_call)(void);
    // The interpreter's part of servicing a Ctrl-C; cancelled tells whether
    // the handler's cancel was refused.
    void (*interrupted)(int cancelled);
    // 1 while the interpreter runs a command.
    int (*busy)(void);
    // The display layer, called only while vfWindows is set: text into
    // window w (0 the command window), the end of a pending prompt line and
    // the command window's page length.
    void (*print_window)(int w, const char *text);
    void (*end_prompt)(void);
    int (*page_lines)(void);
    // A copy of command-window text into the output file, when one is open.
    void (*output_file)(const char *text);
    // 1 when paging may be on ($more with the playback state).
    int (*more_allowed)(void);
    // Into the directory the program started in, and back to the working
    // directory that was left (the settings file is read there).
    void (*to_startup_dir)(void);
    void (*from_startup_dir)(void);
};

// The installed hooks; every entry is always set.
extern GroundHooks ground_hooks;
// The defaults, to put back.
extern const GroundHooks ground_hook_defaults;
