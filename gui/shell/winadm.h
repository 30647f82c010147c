// Window administration of the application shell. What the display layer
// asks of it (filling and showing the output collectors, the GUI windows by
// abstract window id, user events, the window kinds and their rectangles) is
// the interpreter's hook table (cmd/shell_hooks.h) with the records it
// shares; the settings of window rectangles are the display layer's
// (cmd/display/desktop.h).
//
// Without a GUI (-nw, and until the GUI windows are built) no GUI window is
// ever open.
#pragma once

#include "cmd/display/desktop.h"
#include "cmd/display/outbuf.h"
#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"

// Calls fn(window, data) for every live cell window of the class (every cell
// window when cls is null), in ascending window id order; each step looks up
// the next id afresh, so fn may open and close windows.
void cell_for_all_class_windows(const char *cls, void (*fn)(WINDOW win, void *data), void *data);
