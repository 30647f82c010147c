// The task toolbar and the toolbar command dispatcher: the bar of buttons
// the shell shows over its windows, and what a pressed button does.
#pragma once

#include "platform/xvt/xvt.h"

// Creates the task toolbar (and its status bar) as the settings say.
void CreateToolbar(void);
// Carries out the request of the toolbar button named by text ("#304" for a
// button by its id) pressed in win.
void DoToolbarRequest(WINDOW win, const char *text);
// Shows or hides the task toolbar, and the task window's status bar
// (task_statbar_visible follows it), saving the choice in the settings.
void ToggleToolbar(void);
void ToggleStatbar(void);
