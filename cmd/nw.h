// The windowless front end ("-nw"): the program's start-up without the GUI,
// then the terminal command loop.
#pragma once

// What the command window's start-up does differently from the windowless
// one, which the defaults are: the stages' bodies are one for both roads.
struct StartupRoad {
    // The window the stages work for (given to the hooks below).
    void *window = nullptr;
    // Opens the start-up options dialog. Null: there is none, so a missing
    // target configuration ends the start-up and an unacceptable CPU type or
    // execution environment is only named.
    void (*ask_target)(void *window) = nullptr;
    // The buttons of the question naming what is unacceptable; the dialog is
    // opened on its OK.
    int question_buttons = 1;
    // Redoes the settings-dependent set-up after the dialog has changed the
    // configuration; null: nothing to redo.
    void (*after_dialog)(void) = nullptr;
    // Re-evaluates the window's controls as the interpreter turns busy and
    // ready again; null: none.
    void (*update_controls)(void *window) = nullptr;
    // Finishes kernel awareness with the core's start (the command window
    // does it once the windows of the previous run are open again).
    bool finalize_kdi = true;
};

// Runs the whole session; the loop ends the process (status 0 after a quit
// or the end of input, 1 after a fatal start).
[[noreturn]] void nw_main(int argc, char **argv);
// The command window's start-up stages, windowless: the configuration
// check, the core's connection to the instrument and the target-dependent
// initialisation.
void nw_start_core(int argc, char **argv);
void nw_start_core(int argc, char **argv, const StartupRoad &road);
// Before the core's start: without a target configuration, or with an
// instrument library it names that cannot be found, the dialog is asked for
// after a note saying why; without a dialog the start-up ends.
void startup_check_target_config(const StartupRoad &road);

// The leave to quit without windows: the session is ended at once
// (saving the desktop as "desktop_options_save" says); 1 when it ended.
int nw_is_quit_OK(void *window);

// The stages of the windowless start-up after the core's connection, each
// built in its own file.
// The CPU type and execution environment check (the question printed; the
// start-up goes on as after its Cancel). With a dialog the question is asked
// again after each OK until both are acceptable or Cancel is chosen.
void nw_check_target(void);
void nw_check_target(const StartupRoad &road);
// The autostart actions: coverage, profiling, trace, the program load,
// tool-box macros and the macro file, as the settings say.
void nw_autostart(void);
void nw_autostart(const StartupRoad &road);
// The debugger's start-up playback ("qpkpback_*").
void nw_debugger_playback(void);
