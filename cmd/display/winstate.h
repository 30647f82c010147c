// The desktop's window states as the session's save stores them.
#pragma once

#include "cmd/shell_hooks.h"

// Stores one open window of a kind with several instances (index from 0)
// under the kind's setting name: the register set, terminal name or
// data-analysis window that it shows, and its rectangle.
void SaveWindowInstanceState(const OpenWindowNode *node, const char *name, int index);
// The setting := 1 and the window's rectangle under the same name.
void SetWindowStateRes(XvtWindow *win, const char *name);
// The desktop part of the session's save: the screen's size, every window
// kind's state, the memory windows, the tool-box dialog and the task
// toolbar's rectangle.
void SaveDesktopWindows(void);
