// Windows built from definitions: the record a window keeps as its toolkit
// data. Only what the frames read of it so far: the size limits that the
// definition gives the window.
#pragma once

#include "platform/xvt/xvt.h"

struct wf_window_t {
    WINDOW window;
    // "min-x", "min-y", "max-x", "max-y" of the definition; 0 means none.
    int minWidth, minHeight, maxWidth, maxHeight;
};

// The record of a window built from a definition; null for any other window.
wf_window_t *wf_data(WINDOW win);
