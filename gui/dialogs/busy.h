// The modeless busy window (dialog 521): a title and one line of text, shown
// while something slow runs that has no progress to report.
#pragma once

// Opens it over the task window; a non-empty text becomes its title.
void busy_window_open_modeless(const char *title);
// Its text (when it is open), then the pending GUI events.
void busy_window_set_text(const char *text);
// Closes it when it is open.
void busy_window_close(void);
