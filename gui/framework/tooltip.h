// Tooltips and the quick watch: two independent pop-ups that follow the
// pointer through the toolkit's application-wide event hook (attribute
// 703) and a 100 ms framework timer each. A tooltip asks the window under
// the pointer for its text (user event 100, "pointer entered"; 101 "left")
// and shows it after the pointer rests; the quick watch shows a text the
// application armed it with. Both pop up an override shell with one label.
#pragma once

#include "platform/xvt/xvt.h"

enum { TT_USER_ENTER = 100, TT_USER_LEAVE = 101 };

long tt_init(long word);
void tt_uninit(void);
// The pointer enters win, whose client area on the screen is rct.
void tt_enter(WINDOW win, const RCT *rct);
void tt_leave(WINDOW win);
long tt_close_tooltip(long word);
// The text to show (null clears it); ignored before tt_init.
void tt_set_tooltip(const char *text);
WINDOW tt_mouse_window(void);
PNT tt_mouse_location(void);
// Whether a tooltip is shown, and its text (tests).
bool tt_is_shown(void);

long qw_init(long word);
void qw_uninit(void);
// Arms the quick watch for win: shown after six quiet ticks.
void qw_open(WINDOW win);
// Closes the pop-up, clears the text and forgets the window.
long qw_close(long word);
// Closes a shown pop-up only.
long qw_close_quick_watch(long word);
void qw_set_quick_watch(const char *text);
WINDOW qw_mouse_window(void);
PNT qw_mouse_location(void);
bool qw_is_shown(void);

// Where the services read the pointer's screen position and find the
// toolkit window of an X window: the X server (XQueryPointer; the window
// whose attribute 602 is the X window) unless a test gives its own. Null
// entries (or a null seam) put back the X server's.
struct TtSeam {
    PNT (*pointer)(void);
    WINDOW (*window_of)(unsigned long xwindow);
};
void tt_set_seam(const TtSeam *seam);
