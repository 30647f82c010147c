// The desktop's window states as the session's save stores them.
#pragma once

#include "gui/shell/winadm.h"

// Stores one open window of a kind with several instances (index from 0)
// under the kind's setting name: the register set, terminal name or
// data-analysis window that it shows, and its rectangle.
void SaveWindowInstanceState(const OpenWindowNode *node, const char *name, int index);
// The setting := 1 and the window's rectangle under the same name.
void SetWindowStateRes(WINDOW win, const char *name);
