// Window administration of the application shell as the display layer uses
// it: filling and showing the output collector inside each display-window
// descriptor (cmd/display/outbuf.h), the GUI windows by abstract window id,
// and user events sent to them.
//
// Without a GUI (-nw, and until the GUI windows are built) no GUI window is
// ever open: the collectors only gather lines, lookups find no window and
// events go nowhere. The real bodies keep these answers while no GUI is up.
#pragma once

#include <string>
#include <vector>

#include "cmd/display/outbuf.h"
#include "platform/xvt/xvt.h"

// Abstract window ids the display layer uses.
enum {
    AWI_SOURCE = 0, AWI_TRACE = 1, AWI_STACK = 2, AWI_REGISTER = 3, AWI_DATA = 4,
    AWI_COMMAND = 5, AWI_SYMREGISTER = 20, AWI_NONE = 23
};

// Appends text to the line buffer (cut at 1000 characters). A text ending
// with a line end finishes the line: the command window's (fCmdWin) goes to
// the command window, any other onto the line list.
void XXAddStr(XXOutputBuffer *out, const char *text, int fCmdWin);
// Releases the line list, empties the line buffer and starts a new list.
void XXClear(XXOutputBuffer *out);
// Shows the line list in the registered GUI window; nothing without one.
void XXUpdateWin(XXOutputBuffer *out);

// The open GUI window of that kind, or null.
WINDOW XvtWinHandleFAbstractWinId(int id);
// Opens the GUI window of the kind, or refreshes and raises the open one.
void DisplayWindow(WINDOW cmdWin, int id);
// Sends user event number n to every window of the id, or to one window.
void send_user_event2abstract_window(int id, int n);
void send_user_event2xvt_window(WINDOW win, int n);

// --- The window kinds, the open windows and their rectangles -----------------

// Non-zero for the abstract window ids 0 to 22.
int ValidAbstractWinId(int id);
// Room for a window kind's setting name in getWindowStatus.
enum { WIN_SETTING_NAME_MAX = 64 };
// The kind's rectangle-setting name (into name, when given), its newest open
// window and whether one is open; -1 with cleared outputs for an invalid id.
int getWindowStatus(int id, WINDOW *win, char *name, int *fOpen);
// Non-zero when the kind can have several windows.
int WinHasMultipleInstances(int id);

// One open window: the toolkit window and its abstract window id.
struct OpenWindowNode {
    WINDOW win;
    int id;
    short fInitialized;
};
// Iterate the open windows, newest first; null at the end. Windows must not
// be opened or closed while iterating.
typedef void *OpenWindowIter;
OpenWindowNode *GetFirstOpenWindow(OpenWindowIter *it);
OpenWindowNode *GetNextOpenWindow(OpenWindowIter *it);

// The first text fields of the data record (the application data) of the
// windows whose instances the desktop saves: the register set of a register
// window, the name of a terminal (first), the name of a data-analysis window
// (second).
struct WinDataTexts {
    char *first;
    char *second;
};

// The window's rectangle on the screen.
void GetWindowRct(WINDOW win, RCT *rct);
// Stores the rectangle as "(left,top,right,bottom)" under "<name>.rectangle".
void SetRctRes(const char *name, const RCT *rct);
// Stores the screen's size under "screen_window.rectangle".
void SetScreenRctRes(void);

// Calls fn(window, data) for every live cell window of the class (every cell
// window when cls is null), in ascending window id order; each step looks up
// the next id afresh, so fn may open and close windows.
void cell_for_all_class_windows(const char *cls, void (*fn)(WINDOW win, void *data), void *data);
