// Window geometry: window rectangles kept as settings and read back
// (rescaled when the screen's size changed since they were stored),
// dialogs placed beside their parent and kept on the screen, windows
// centred, and the scroll bars of line-oriented views. The storing of one
// rectangle is the display layer's (SetRctRes, cmd/display/desktop.h).
#pragma once

#include "platform/xvt/xvt.h"

// Stores "(0,0,width,height)" of the screen under "screen_window.rectangle".
void SetScreenRctRes(void);
// The rectangle of "<base>.rectangle" (or of the older four settings of the
// base) into rct: 0, or -1 when there is none to use.
int GetRctRes(const char *base, RCT *rct);
// The rectangle to store for an open window. Returns win.
WINDOW GetWindowRct(WINDOW win, RCT *rct);
// Moves and sizes the window to rct (nothing for null). Returns win.
WINDOW PositionWindow(WINDOW win, const RCT *rct);
// Moves the window, its size kept, to the middle of the parent's width and
// a third down its height. Returns parent.
WINDOW CenterWindowToParentWindow(WINDOW parent, WINDOW win);
// Records the size that GetWindowRct gives for the window in place of its
// client size; a second call replaces it. Nothing for null.
void RegisterWindowSize(WINDOW win, int width, int height);
// Places the dialog definition 50 pixels right of and below the parent's
// top-left corner (null parent: the focused top window), kept inside the
// screen's usable area. The parent used, or null (nothing moved).
WINDOW PositionDlg(WINDOW parent, WIN_DEF *def);
// One scroll bar of a line-oriented view: first line, lines in view and the
// total (*first is pulled back so the last page is full, and the window
// redrawn); a full thumb with *first 1 when all lines fit.
void update_scrollbar_def(WINDOW win, int bar, int inView, int total, int *first);
// A document window of the resource's definition (without the resource
// file: of the fallback rectangle, title and flags) on the task window. When
// the setting base holds a rectangle the window is made hidden, moved and
// sized there, then shown when show is set.
WINDOW CreateWindowAtStoredPlace(const char *base, int rid, const RCT *fallback, const char *title, long fallbackFlags,
                                 EVENT_MASK mask, EVENT_HANDLER handler, long data, bool show);
