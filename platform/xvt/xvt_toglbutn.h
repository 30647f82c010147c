// The toggle-button control, also the picture button of toolbars: a custom
// control titled by the first string of its label list; "#id" and "$id"
// titles carry a button id, whose face the application draws on update.
//
// States: 0 up, 1 pressed (from up), 2 down, 3 pressed (from down), 4
// disabled, 5 disabled while down. A left press releases the toolkit's
// pointer grab and shows the button pressed; the release over the button
// completes it: a "STATE=PUSH" button comes back to 0, a toggle button
// goes down (2) or up (0). The completed press reaches the parent as
// E_CONTROL with the button's id and window. States 4 and 5 ignore presses.
// The pointer entering and leaving arrive as user events 100 and 101.
#pragma once

#include "platform/xvt/xvt.h"

enum { TB_UP = 0, TB_PRESSED = 1, TB_DOWN = 2, TB_DOWN_PRESSED = 3, TB_DISABLED = 4, TB_DOWN_DISABLED = 5 };

// A button at rct in parent; eh (null: none) is the application's handler,
// which hands what it does not take to toglbutn_eh.
WINDOW toglbutn_create(int id, const RCT *rct, const char *const *labels, int labelCount, WINDOW parent,
                       long flags, long appData, EVENT_HANDLER eh);
// The control's own handling of an event.
long toglbutn_eh(WINDOW ctl, EVENT *ev);
// The title into buf (cut and terminated); buf, or null for no button.
char *toglbutn_get_title(WINDOW ctl, char *buf, long size);
void toglbutn_set_title(WINDOW ctl, const char *title);
int toglbutn_get_state(WINDOW ctl);
// States outside 0..5 are refused.
void toglbutn_set_state(WINDOW ctl, int state);
// True for a toggle button, false for a push button.
bool toglbutn_is_toggle(WINDOW ctl);
bool toglbutn_is_button(WINDOW ctl);
// The id a "#id" or "$id" title carries; -1 for any other title.
int toglbutn_title_id(const char *title);
