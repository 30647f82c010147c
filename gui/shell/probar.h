// The progress window of the core's long operations (loads, downloads,
// symbol reading): an action and a subject text, a progress bar with a
// label and a text behind it, an estimated-time-left line and a Cancel
// button that asks for a halt, like the Stop button.
//
// The handle is the caller's; it is null when the window cannot be made,
// and every setter accepts a null handle (it then only pumps events). Every
// setter pumps the pending GUI events afterwards when the setters last did
// 50 ms or more before, or when it gave the window a new title, action or
// subject, so the window repaints and a press of Cancel is seen while the
// operation runs; a text or bar the window already shows is not drawn
// again.
#pragma once

#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"

// Control ids of the window, and the bar's custom-control id and place.
enum {
    PROBAR_WIN_RID = 172,
    PROBAR_CTL_ACTION = 1, PROBAR_CTL_CANCEL = 2, PROBAR_CTL_TIME_PROMPT = 3, PROBAR_CTL_TIME_LEFT = 4,
    PROBAR_CTL_SUBJECT = 5, PROBAR_CTL_POSTFIX = 6,
    PROBAR_BAR_ID = 2, PROBAR_BAR_LEFT = 8, PROBAR_BAR_TOP = 56, PROBAR_BAR_RIGHT = 258, PROBAR_BAR_BOTTOM = 80
};

// The window with the title, shown, in the task window; null on failure.
// The name is not used.
PROBAR probar_create(const char *title, const char *name);
void probar_set_window_title(PROBAR bar, const char *text);
void probar_set_action(PROBAR bar, const char *text);
void probar_set_subject(PROBAR bar, const char *text);
void probar_set_bar_postfix_text(PROBAR bar, const char *text);
void probar_set_bar_prompt(PROBAR bar, const char *text);
void probar_set_est_time_left(PROBAR bar, const char *text);
void probar_enable_cancel_button(PROBAR bar, int show);
void probar_set_range(PROBAR bar, long low, long high);
// Clamped to the range by the bar.
void probar_set_new_position(PROBAR bar, long position);
// "Estimated time left:" or nothing in front of the estimate; pumps nothing.
void probar_display_est_time_left_prompt(PROBAR bar, int show);
// Destroys the window (nothing for null); the name is not used.
void probar_close(PROBAR bar, const char *name);

// The window's handler. Its close box and Cancel only ask for the halt: the
// operation that owns the window closes it.
long W_LOAD_PROGRESS_eh(WINDOW win, EVENT *ev);

// The toolkit window of a handle, and the bar in it (null: none).
WINDOW probar_window(PROBAR bar);
WINDOW probar_bar(PROBAR bar);

// Puts the window's bodies into the interpreter's progress hooks (the GUI
// start).
void probar_install_hooks(void);
