// The stack window: the call stack of the stopped program, one line per
// frame (innermost first, so line n is stack level n - 1), as the display
// layer's stack listing leaves it in display window 5. A frame is chosen
// with the mouse or the arrow keys and acted on through the toolbar, a popup
// menu, the keyboard or a double click; every action is a command line or a
// menu command of the shared dispatcher.
#pragma once

#include "platform/xvt/xvt.h"

enum { STACKWIN_RID = 510, STACKWIN_TOOLBAR_ID = 900 };

// The window's record (its application data). The fields from rowsInView
// through longest are the list-window geometry scroll_sync reads; the data
// windows' records begin with the same fields in the same order.
struct StackWinData {
    int rowsInView;      // whole text rows below the toolbar
    int colsInView;      // whole characters in the client width
    short topOffset;     // where the text begins: toolbar bottom + 3, or 0
    short leftOffset;    // 0
    int firstLine;       // first visible line, from 1
    int firstCol;        // first visible column, from 1
    int lineHeight;      // leading + ascent + descent
    int descent;
    int charWidth;       // width of "W"
    int lineCount;       // stack lines as last counted
    int longest;         // longest line's length as last counted
    int selected;        // selected line, from 1; 0 none
    WINDOW toolbar;
};

long W_STACK_eh(WINDOW win, EVENT *ev);
// Rebuilds the lines from a new stack listing when the window is open and a
// program is loaded; returns value. The display layer calls it after every
// stop of the target.
long InvalidateStackWindow(long value);
// Both scroll bars of a list window from the geometry at the head of its
// record.
void scroll_sync(WINDOW win);

// The listing the rebuild collects into display window 5: the stack trace
// of at most 20 frames without locals. Tests put a listing of their own.
extern void (*stackwin_listing)(void);
