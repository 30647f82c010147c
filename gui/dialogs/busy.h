// The modeless busy window (dialog 521): a title and one line of text, shown
// while something slow runs that has no progress to report; and the
// save-options dialog (151) in which the user chooses what the next start
// keeps.
#pragma once

#include "platform/xvt/xvt.h"
#include "support/ts.h"

// Opens it over the task window; a non-empty text becomes its title.
void busy_window_open_modeless(const char *title);
// Its text (when it is open), then the pending GUI events.
void busy_window_set_text(const char *text);
// Closes it when it is open. One opened less than two whole seconds ago
// stays up one second more, on a toolkit timer, so it can be read; the
// caller goes on meanwhile.
void busy_window_close(void);
// The busy window without a title over parent; the window (null without
// its definition).
WINDOW invoke_dlg521(WINDOW parent);
// The busy window that is open, or null.
WINDOW busy_window(void);
// The clock the busy window's age is read from (ts_gettime unless a test
// puts its own).
extern int (*busy_window_clock)(ts_t *now);

// The save-options dialog's event handler and its control handling.
long save_options_eh(WINDOW dlg, EVENT *ev);
void save_options_control(WINDOW dlg, int id);
