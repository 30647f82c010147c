// The windowless front end ("-nw"): the program's start-up without the GUI,
// then the terminal command loop.
#pragma once

// Runs the whole session; the loop ends the process (status 0 after a quit
// or the end of input, 1 after a fatal start).
[[noreturn]] void nw_main(int argc, char **argv);
// The command window's start-up stages, windowless: the configuration
// check, the core's connection to the instrument and the target-dependent
// initialisation.
void nw_start_core(int argc, char **argv);

// The leave to quit without windows: the session is ended at once
// (saving the desktop as "desktop_options_save" says); 1 when it ended.
int nw_is_quit_OK(void *window);

// The stages of the windowless start-up after the core's connection, each
// built in its own file.
// The CPU type and execution environment check (the question printed; the
// start-up goes on as after its Cancel).
void nw_check_target(void);
// The autostart actions: coverage, profiling, trace, the program load,
// tool-box macros and the macro file, as the settings say.
void nw_autostart(void);
// The debugger's start-up playback ("qpkpback_*").
void nw_debugger_playback(void);
