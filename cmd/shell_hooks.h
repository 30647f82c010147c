// The interpreter's calls up into the GUI, as tables of hooks: what the
// command interpreter and its display layer ask of the application shell
// (messages and questions, dialogs, the status bar, the busy pointer,
// progress windows, the external-interface events, the toolbar and menus,
// the leave to quit, the window administration), of the source, code and
// command windows, of the data windows, the data-analysis windows and the
// dialogs. Also the records and codes these calls share, and the handles of
// the shell's windows the interpreter reads.
//
// The defaults are the answers of a program with no GUI up (-nw, and until
// the GUI is built): a box is printed, a question on a terminal reads its
// answer, no GUI window is ever open, refreshes and marks do nothing, the
// display windows' collectors only gather lines, the data monitor commands
// are the monitors of the command line, a quit ends the session at once.
// The GUI installs its bodies into the tables, entry by entry, when it
// starts (gui/hooks.cpp); nothing here knows gui/.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/compiler.h"
#include "target/adr.h"

// The toolkit's handles, as the toolkit names them (WINDOW, RCT).
struct XvtWindow;
struct RCT;
// The display layer's output collector (cmd/display/outbuf.h).
struct XXOutputBuffer;
struct bp_breakpoint_t;

// --- Messages and questions, dialogs ----------------------------------------

// Levels of notify.
enum { NOTIFY_NOTE = 0, NOTIFY_QUESTION = 1, NOTIFY_ERROR = 2, NOTIFY_FATAL = 3 };
// Buttons offered (and the default button).
enum { NOTIFY_BTN_OK = 1, NOTIFY_BTN_YES = 0x20, NOTIFY_BTN_NO = 0x40 };
// Answers.
enum { NOTIFY_ANS_NO = 3, NOTIFY_ANS_OK = 4, NOTIFY_ANS_YES = 6 };

// Dialogs opened with invoke.
enum { DLG_STARTUP_ERROR = 159, DLG_RUN_ERROR = 160 };
// Data of the run-time error dialog.
struct RunErrorDlgData {
    const char *text;
    int code;
};

// --- Progress windows --------------------------------------------------------

struct ProbarWindow;
typedef ProbarWindow *PROBAR;

// --- Window administration ---------------------------------------------------

// Abstract window ids the display layer uses.
enum {
    AWI_SOURCE = 0, AWI_TRACE = 1, AWI_STACK = 2, AWI_REGISTER = 3, AWI_DATA = 4,
    AWI_COMMAND = 5, AWI_SYMREGISTER = 20, AWI_NONE = 23
};
// Room for a window kind's setting name in getWindowStatus.
enum { WIN_SETTING_NAME_MAX = 64 };

// One open window: the toolkit window and its abstract window id.
struct OpenWindowNode {
    XvtWindow *win;
    int id;
    short fInitialized;
};
// Iterate the open windows, newest first; null at the end. Windows must not
// be opened or closed while iterating.
typedef void *OpenWindowIter;

// The first text fields of the data record (the application data) of the
// windows whose instances the desktop saves: the register set of a register
// window, the name of a terminal (first), the name of a data-analysis window
// (second).
struct WinDataTexts {
    char *first;
    char *second;
};

// Kinds of run-time menu items: the instrument's and the kernel library's.
enum { MENU_ITEMS_INSTRUMENT = 4, MENU_ITEMS_KERNEL = 5 };

// The shell's windows the interpreter reads, set by the shell while they are
// open (null otherwise): the task window's toolbar container, the tool-box
// dialog and the command window.
extern XvtWindow *bar_container;
extern XvtWindow *TOOLBOX_DLG;
extern void *NCMDWIN;

struct ShellHooks {
    // Shows the formatted text in a box of the level with the buttons offered
    // and returns the answer; with no GUI up it prints the text instead
    // (errors on stderr, the rest on stdout) and returns the default button's
    // answer, except that a Yes/No question on a terminal reads "y" or "n".
    int (*notify)(int level, int buttons, int defaultButton, const char *fmt, ...) QPK_PRINTF(4, 5);
    // Non-zero when messages are printed instead of shown in boxes.
    int (*notify_prints_instead_of_pops_up)(void);
    // Whether message boxes are shown (non-zero) or kept hidden.
    void (*notify_set_visible)(int flag);
    // Shows the text in the main window's status bar.
    void (*StatbarMessage)(const char *text);
    // Opens dialog dlg with its data and returns its answer: for the start-up
    // error dialog (data: the text) non-zero means continue. No dialog: 0.
    int (*invoke)(int dlg, void *data);

    // The busy pointer while a command runs, and the normal one.
    void (*mouse_pointer_suspended)(void);
    void (*mouse_pointer_activated)(void);

    // A progress window with a title, an action and a subject text, an
    // estimated-time-left field with its label, a cancel button and a bar over
    // a range; never null (the second text is not used). Nothing is shown
    // with no GUI up.
    PROBAR (*probar_create)(const char *title, const char *name);
    void (*probar_set_window_title)(PROBAR bar, const char *text);
    void (*probar_set_action)(PROBAR bar, const char *text);
    void (*probar_set_subject)(PROBAR bar, const char *text);
    void (*probar_display_est_time_left_prompt)(PROBAR bar, int show);
    void (*probar_set_est_time_left)(PROBAR bar, const char *text);
    void (*probar_enable_cancel_button)(PROBAR bar, int show);
    void (*probar_set_range)(PROBAR bar, long low, long high);
    void (*probar_set_new_position)(PROBAR bar, long position);
    // Closes the window of that name.
    void (*probar_close)(PROBAR bar, const char *name);

    // The events of an external development-environment interface: an event
    // by name with data formatted by fmt, a breakpoint hit (returns bp).
    // Nobody listens on this platform.
    void (*dde_report_event)(const char *event, const char *fmt, ...) QPK_PRINTF(2, 3);
    bp_breakpoint_t *(*dde_report_breakpoint_hit)(bp_breakpoint_t *bp);

    // Enables and disables the toolbar's buttons for the current state.
    void (*UpdateToolbarControls)(XvtWindow *container);
    // Removes the run-time menu items of the kind from every menu bar.
    void (*RemoveMenuItems)(int kind);
    // The shell's leave to quit, asked over the window (the command
    // window): 1 when the session ended. Without windows the session is
    // ended at once (nw_is_quit_OK of cmd/nw.h).
    int (*is_quit_OK)(void *window);

    // Appends text to the line buffer (cut at 1000 characters). A text ending
    // with a line end finishes the line: the command window's (fCmdWin) goes
    // to the command window, any other onto the line list.
    void (*XXAddStr)(XXOutputBuffer *out, const char *text, int fCmdWin);
    // Releases the line list, empties the line buffer and starts a new list.
    void (*XXClear)(XXOutputBuffer *out);
    // Shows the line list in the registered GUI window; nothing without one.
    void (*XXUpdateWin)(XXOutputBuffer *out);
    // The open GUI window of that kind, or null.
    XvtWindow *(*XvtWinHandleFAbstractWinId)(int id);
    // Opens the GUI window of the kind, or refreshes and raises the open one.
    void (*DisplayWindow)(XvtWindow *cmdWin, int id);
    // Sends user event number n to every window of the id, or to one window.
    void (*send_user_event2abstract_window)(int id, int n);
    void (*send_user_event2xvt_window)(XvtWindow *win, int n);
    // Non-zero for the abstract window ids 0 to 22.
    int (*ValidAbstractWinId)(int id);
    // The kind's rectangle-setting name (into name, when given), its newest
    // open window and whether one is open; -1 with cleared outputs for an
    // invalid id.
    int (*getWindowStatus)(int id, XvtWindow **win, char *name, int *fOpen);
    // Non-zero when the kind can have several windows.
    int (*WinHasMultipleInstances)(int id);
    OpenWindowNode *(*GetFirstOpenWindow)(OpenWindowIter *it);
    OpenWindowNode *(*GetNextOpenWindow)(OpenWindowIter *it);
    // The window's rectangle on the screen.
    void (*GetWindowRct)(XvtWindow *win, RCT *rct);
    // Stores the screen's size under "screen_window.rectangle"; no display,
    // nothing to keep.
    void (*SetScreenRctRes)(void);
};

// --- The source, code and command windows -------------------------------------

// Source window view modes (menu ids).
enum { SRCWIN_SOURCE = 1247, SRCWIN_MIXED = 1248, SRCWIN_DISASSEMBLY = 1249 };

struct WindowHooks {
    // Non-zero when the GUI source window is open and shows source lines.
    int (*active_HLL_SrcWindow)(void);
    // Sets the source window's view mode and stores it as a setting.
    void (*setSrcWindowType)(int menuId);
    // Redraws the visible lines of the GUI source window; (-1, -1, 0) after
    // its content was cleared.
    void (*XXExposeTxt)(long line, ADRT adr, int force);
    // Sets the view position (kind 0), the execution mark (1) or a breakpoint
    // mark (2) of a source line.
    void (*XXMarkTxt)(long line, const char *source, ADRT adr, int16_t kind, int16_t on);
    // The trace window's entry: refreshes it from display window w.
    void (*XXDspCtrace)(int w);
    // Drops the assembly window's cached disassembly.
    void (*empty_asm_window_cache)(void);
    // Rebuilds and redraws the GUI stack window.
    void (*InvalidateStackWindow)(void);
    // Line-number column text "%*ld " of width 5 into buf; buf.
    char *(*srcwin_get_line_number_string)(char *buf, size_t size, long line);
    // Appends text, line by line, to the command window; nothing without it.
    void (*CmdOutput)(const char *text);
    // Plays the command file name back through the command window (mode 0:
    // the debugger's own commands), continuously or one line per step.
    // Without the window the terminal loop reads the file, asking the step
    // question before each line when not continuous. A file that cannot be
    // read is a user error.
    void (*XXPlayback)(int mode, const char *name, int continuous);
    // Non-zero while the command window sends a line typed in its emulator
    // command mode to the instrument.
    int (*CmdWinSendingEmulatorCommand)(void);
    // Adds text to the command window's history of the mode (0: the
    // debugger's own commands).
    void (*XXAddHistory)(int mode, const char *text);
    // Asks for the communication parameters the instrument needs when they
    // are missing (fStartup: at start-up, with the note about an unsaved
    // desktop). No dialog: the parameters stay as the settings have them.
    void (*startup_enforce_IO_config)(void *window, int fStartup);
    // Opens the current source file at the view line in the external editor
    // named by the "editor" setting; 0.
    int (*ExecEditSource)(void);
};

// --- The data windows -----------------------------------------------------------

struct DataWinHooks {
    // Re-evaluates the watched items of every GUI data (expression) window.
    void (*InvalidateShowWindow)(void);
    // Sends every memory window a refresh request (fAutoOnly: only those set
    // to refresh automatically).
    void (*refresh_all_data_windows)(int fAutoOnly);
    // Stores the open memory windows in the settings for the next start.
    void (*set_memory_window_resources)(void);
    // The data monitor commands: add an item by its expression text, delete
    // the item of a label, list the items. Without a data window they are the
    // data monitors of the command line.
    void (*ShowAddDataItemByCmd)(const char *text);
    void (*ShowDeleteDataItemByCmd)(int label);
    void (*ShowDisplayDataItemsByCmd)(void);
};

// --- The data-analysis windows ---------------------------------------------------

struct AnalysisHooks {
    // Closes the graph window of that name with its record; nothing for a
    // name that is not open (none is, with no GUI up).
    void (*sgw_close_window)(const char *name);
};

// --- The dialogs -------------------------------------------------------------------

struct DialogHooks {
    // Stores the tool-box dialog's rectangle in the settings.
    void (*SetToolboxRct)(XvtWindow *toolbox);
    // The load statistics dialog (resource 152) over the window (null: the
    // task window); show set opens it.
    void (*invoke_dlg152)(void *window, int show);
};

// The installed hooks; every entry is always set.
extern ShellHooks shell_hooks;
extern WindowHooks window_hooks;
extern DataWinHooks datawin_hooks;
extern AnalysisHooks analysis_hooks;
extern DialogHooks dialog_hooks;
// The defaults, to put back.
extern const ShellHooks shell_hook_defaults;
extern const WindowHooks window_hook_defaults;
extern const DataWinHooks datawin_hook_defaults;
extern const AnalysisHooks analysis_hook_defaults;
extern const DialogHooks dialog_hook_defaults;
