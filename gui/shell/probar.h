// Progress windows of the application shell: one window with a title, an
// action and a subject text, an estimated-time-left field with its label, a
// cancel button and a bar over a range. Without the GUI nothing is shown.
#pragma once

struct ProbarWindow;
typedef ProbarWindow *PROBAR;

// A new progress window (the second text is not used); never null.
PROBAR probar_create(const char *title, const char *name);
void probar_set_window_title(PROBAR bar, const char *text);
void probar_set_action(PROBAR bar, const char *text);
void probar_set_subject(PROBAR bar, const char *text);
void probar_display_est_time_left_prompt(PROBAR bar, int show);
void probar_set_est_time_left(PROBAR bar, const char *text);
void probar_enable_cancel_button(PROBAR bar, int show);
void probar_set_range(PROBAR bar, long low, long high);
void probar_set_new_position(PROBAR bar, long position);
// Closes the window of that name.
void probar_close(PROBAR bar, const char *name);
