// The toolbar control: a strip (custom control) holding picture buttons,
// toggle buttons and spacers laid out from its properties (HORIZONTAL or
// VERTICAL, LEFT_START, LEFT_OFFSET between controls, TOP_OFFSET, HEIGHT;
// buttons are HEIGHT - 2 x TOP_OFFSET square, 37 without a HEIGHT).
//
// A completed press of one of its buttons reaches the toolbar's parent as
// a user event whose id is the toolbar's id (900 by the application's
// convention) and whose data is a TOOLBAR_EVENT naming the button.
#pragma once

#include "platform/xvt/xvt.h"

// Kinds of toolbar_add_control.
enum { TOOLBAR_PICTURE = 4, TOOLBAR_TOGGLE = 5, TOOLBAR_SPACER = 8 };
enum { TOOLBAR_SPACER_WIDTH = 8 };

struct TOOLBAR_EVENT {
    int id;      // the button's control id
    WINDOW win;  // the button's control window
    int state;   // its state after the press (toggle-button states)
};

// eh (null: none) is the application's handler of the strip, which hands
// what it does not take to toolbar_eh. text is kept as the strip's title
// when the property list gives none.
WINDOW toolbar_create(int id, const RCT *rct, const char *const *props, int propCount, WINDOW parent, long appData,
                      long flags, const char *text, EVENT_HANDLER eh);
long toolbar_eh(WINDOW tb, EVENT *ev);
// Adds a control at the end: a picture button (a push button) or a toggle
// button titled "#" and the picture id, or a spacer. Returns its window
// (null for another kind or no toolbar).
WINDOW toolbar_add_control(WINDOW tb, int kind, int id, int pictureId, const char *text,
                           const char *description);
// Removes every control.
void toolbar_del_controls(WINDOW tb);
// The button with the control id, null when none.
WINDOW toolbar_get_ctl_window(WINDOW tb, int id);
// The description given to the button (empty when none).
const char *toolbar_get_description(WINDOW tb, int id);
void toolbar_show(WINDOW tb);
void toolbar_hide(WINDOW tb);
bool toolbar_is_toolbar(WINDOW win);
