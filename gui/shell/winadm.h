// Window administration of the application shell. What the display layer
// asks of it (filling and showing the output collectors, the GUI windows by
// abstract window id, user events, the window kinds and their rectangles) is
// the interpreter's hook table (cmd/shell_hooks.h) with the records it
// shares; the settings of window rectangles are the display layer's
// (cmd/display/desktop.h).
//
// Every debugger window kind has an abstract window id (0 to 22, 23 for
// none) and one row of the definition table; an open window has a node in
// the open-window list, newest first, from its register_window(..., open)
// in its creation to its register_window(..., 0) in its destruction.
//
// Without a GUI (-nw, and until the GUI windows are built) no GUI window is
// ever open.
#pragma once

#include <cstdint>

#include "cmd/display/desktop.h"
#include "cmd/display/outbuf.h"
#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"

// Calls fn(window, data) for every live cell window of the class (every cell
// window when cls is null), in ascending window id order; each step looks up
// the next id afresh, so fn may open and close windows.
void cell_for_all_class_windows(const char *cls, void (*fn)(WINDOW win, void *data), void *data);

// --- The window definition table -----------------------------------------------

// One window kind.
struct WinDef {
    int32_t id;             // abstract window id
    int32_t rid;            // resource id of the window
    int32_t parent;         // -1: the parent the caller gives
    int16_t fMultiple;      // several windows of the kind may be open
    const char *rectName;   // base name of the rectangle setting
    int16_t fMenuBar;       // has its own menu bar (a copy of the command window's)
    int16_t fCursorColors;  // uses the cursor colours
    int16_t fMaySuspend;    // the busy pointer may be shown over it
};
enum { WINDEF_ROWS = 23 };

// Non-zero for 0 to 22.
int ValidAbstractWinId(int id);
// The row of the id; null after the message "Undefined abstract window id
// %d in WinDefFAbstractWinId" for an id the table lacks. The menu-bar
// dispatcher may clear fMultiple for the duration of one call.
WinDef *WinDefFAbstractWinId(int id);
// The row's flags; 0 for an unknown id (after the message).
int WinHasMultipleInstances(int id);
int WinUsesCursorColors(int id);
int MaySuspendMousePointer(int id);
// The menu-bar flag of the open window's kind; 0 for a window not open.
int WindowHasMenuBar(WINDOW win);
// The abstract id of a window-opening menu item; 23 for any other id.
int AbstractWinIdFMenuId(int menuId);

// --- The open-window list -----------------------------------------------------------

// Binds the window to its display window (RegisterWin) and, with open set,
// adds a node {win, id, not initialized} at the head (a kind with a menu bar
// gets a copy of the command window's) and refreshes the window's controls;
// with open 0 it drops the window's first node. Returns win.
WINDOW register_window(WINDOW win, int id, void *data, int open);
// Marks the window's node initialized (nothing for a window not open).
WINDOW SetWindowToInitialized(WINDOW win);
// Opens a window of the kind through invoke and waits, pumping events, until
// it reports itself initialized (it stops when invoke gives no window, the
// window goes first, or after winadm_wait_limit_ms, with a message); an open
// window of a single-instance kind is shown instead. Raises and focuses it.
// An id the table lacks is a user error "Failed to start window (abstract
// window id=%d)".
void DisplayWindow(WINDOW parent, int id);
// How long DisplayWindow waits for a new window to report itself ready.
extern long winadm_wait_limit_ms;

// The newest open window of the kind; null when none.
WINDOW XvtWinHandleFAbstractWinId(int id);
// The kind of an open window; 23 when it is not open.
int AbstractWinIdFXvtWinHandle(WINDOW win);
// -1 with the outputs cleared (window null, open 0, name empty) for an
// invalid id; else 0 with the kind's rectangle-setting name (into name, at
// most WIN_SETTING_NAME_MAX bytes, when given), its newest open window and
// whether one is open.
int getWindowStatus(int id, WINDOW *win, char *name, int *fOpen);

// The live list, newest first; null at the end. No window may be opened or
// closed while iterating.
OpenWindowNode *GetFirstOpenWindow(OpenWindowIter *it);
OpenWindowNode *GetNextOpenWindow(OpenWindowIter *it);
// Calls fn with a copy of every open window's node, oldest first, until one
// call answers non-zero; that answer, or 0. fn may open and close windows.
long ProcessAllOpenWindows(long (*fn)(OpenWindowNode *node));
// Makes the window's node the head of the list, so that it is the kind's
// newest window.
void MoveWindowToTopOfOpenWindowsList(WINDOW win);
// Shows, raises and focuses the window.
void BringWindowInFocus(WINDOW win);

// A user event (type 19) with the id and data: to the window (returns it),
// or to every open window of the kind, newest first (returns the kind);
// windows closed by an earlier recipient are skipped.
WINDOW send_user_event2xvt_window(WINDOW win, long id, void *data);
int send_user_event2abstract_window(int kind, long id, void *data);

// --- The busy mouse pointer ------------------------------------------------------------

// The wait pointer over the window; the normal one again (the background
// pointer while background execution mode is on).
void do_suspend_mouse_ptr(WINDOW win);
void do_activate_mouse_ptr(WINDOW win);
// (mouse_pointer_suspended and mouse_pointer_activated: gui/shell/cmdqueue.h.)

// Hooks of the cell window; no effect.
WINDOW gui_zoom_window(WINDOW win);
int gui_unzoom_topwin(void);

// Installs the administration's bodies into the interpreter's hook table;
// the GUI start calls it (under -nw the defaults stay).
void winadm_install_hooks(void);

// --- Services of the toolbars and focus the administration calls ---------------------

// The busy and the normal pointer over a window's toolbar (the task toolbar:
// its container).
void suspend_toolbar_mouse_ptr(WINDOW win);
void activate_toolbar_mouse_ptr(WINDOW win);
// Gives the object the focus unless it is null, no top window has the focus,
// or it is the focused top window already; returns it (gui/shell/services).
WINDOW gui_scr_set_focus_vobj(WINDOW win);
