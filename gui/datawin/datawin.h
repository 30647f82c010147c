// Data windows as the floors below the interpreter use them: the memory
// windows, the terminal windows and the memory-window launch. What the
// interpreter asks of the data windows (their refresh, the memory windows'
// settings, the data monitor commands) is its hook table
// (cmd/shell_hooks.h); the capture of a value display is the interpreter's
// (cmd/capture.h).
//
// Without a GUI (-nw, and until these windows are built) none is open and a
// refresh does nothing. The real bodies keep that answer while no GUI is up.
#pragma once

#include "cmd/capture.h"
#include "platform/xvt/xvt.h"
#include "target/adr.h"

// Adds the expression as an item of the data window (win; null: the current
// one, opened when there is none), before the item given (null: at the end);
// watched items are evaluated in the scope of the function at the PC.
void ShowAddDataItem(WINDOW win, const char *expr, void *before, void *expansions, int watch);

// The first hit of a memory search issued from the memory window memWin:
// that window, when it is still open, shows the address.
void first_memory_search_hit(long memWin, ADRT adr);
// Resets every open terminal window (a program reset).
void terminal_reset(void);

// --- Terminal windows, by name ----------------------------------------------------
// A terminal window serves the streams mapped to it through user events
// (input, output and mapping-changed requests of exec/ios.h).

// Finds the open terminal window of that name or opens one for it (a null
// name opens one with a fresh name); *error is 1 when no window results.
void openTerminalWindow(const char *name, WINDOW *win, int *error);
// The open terminal window of that name, or null.
WINDOW terminal_find_window(const char *name);
// Keyboard bytes a terminal window holds; -1 without a window.
long vio_get_kbd_buffer_size(WINDOW win);

// Until the terminal windows are built, a terminal keeps what it is given:
// keyboard input is fed to it (the window is opened when missing), output
// and the names of the windows told of a mapping change (one line each, in
// order) can be read back, and all terminals closed.
void terminal_feed(const char *name, const char *bytes, int count);
const char *terminal_output(const char *name);
const char *terminal_notices(void);
void terminal_close_all(void);

// A memory window request: "launch_memory_window" and its name=value
// settings, each ended by ';', open a memory window (nonzero); any other
// first word gives 0; a text without a blank gives 1 and does nothing.
int handle_launch_memory_window_by_command(const char *text);

// The current data window; null when no data window is open.
extern WINDOW SHOWWIN;
// Shows (watch 0) or watches (1) the expression selected in win.
void DoShowData(WINDOW win, int watch);
// The data window's event handler.
long W_DATA_eh(WINDOW win, EVENT *ev);
// The data window's handler of its toolbar's user events (id 900 with a
// TOOLBAR_EVENT); what it does not take answers 0.
long do_data_user_event(WINDOW win, EVENT *ev);

// The number of data windows open.
int ShowWindows(void);
// Non-zero while local variables are watched automatically.
extern int ShowAutoLocals;
// Fills the locals data window with the local variables of the function at
// the stack level (watch 0 shows them, 1 watches them).
void ShowLocals(int level, int watch, int unused);
// Adds a run-time menu item "View|Terminal|<name>" per configured terminal.
void UpdateTerminalMenu(void);

// The data windows' menu commands: the commands on the items of the
// current data window win, the automatic watching of locals by menu id, and
// the data windows' toolbars shown or hidden as "data_toolbar_hidden" says.
void ShowWatchItem(WINDOW win);
void ShowReformatItem(WINDOW win);
void ShowModifyItem(WINDOW win, const char *text);
void ShowUpdateItem(WINDOW win);
void ShowUpdateAll(WINDOW win, int all);
void ShowDeleteItem(WINDOW win);
void ShowDeleteAll(WINDOW win, int ask);
void ShowDeleteOld(WINDOW win);
void SetWatchingLocals(int id);
void ToggleDataToolbars(WINDOW win);

// The memory windows: the dialog of kind k for the memory window win, and
// a new memory window from the resource file's settings (0: the default).
void mem_win_dialog_launch(WINDOW win, int k);
long launch_memory_window_by_resource(int which);
// Opens again the memory windows the settings keep from the previous run.
void get_memory_window_resources(void);
// The terminal choice for unmapped target I/O streams: 1 when the user
// confirmed it, 0 when cancelled.
int ios_terminal_select(WINDOW parent);
// The modal symbol browser over the native parent window with that title,
// showing the kinds of the mask (1 modules, 6 functions, 0x38 variables,
// 0xc0 labels, -1 everything). A picker (action 0) gets the chosen name as
// a heap text it frees (null: nothing chosen); with action 1 choosing runs
// the command that shows the symbol and the answer is null.
char *symbol_browser(long parent, const char *title, int kind, int action);
// Leaving an event region in which deferred target-memory accesses were
// safe: refreshes the controls once when those accesses asked for it.
// Returns its argument.
void *TMA_leaving_safe_event_region(void *arg);
