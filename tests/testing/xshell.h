// The X window of a toolkit window's shell, for tests that move, read or
// watch top windows on the X server.
#pragma once

#include <X11/Xlib.h>

#include "platform/xvt/xvt.h"

namespace xvfb_testing {

// Its X ancestor just below the root window; 0 when the tree cannot be read.
inline Window ShellWindow(Display *d, WINDOW w) {
    Window at = (Window)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW);
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &n))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return at;
        at = parent;
    }
}

// The first viewable window below top of that size (depth first), or 0.
inline Window FindViewableSized(Display *d, Window top, int width, int height) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, top, &root, &parent, &kids, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; i++) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, kids[i], &a) && a.width == width && a.height == height &&
            a.map_state == IsViewable)
            found = kids[i];
        else
            found = FindViewableSized(d, kids[i], width, height);
    }
    if (kids)
        XFree(kids);
    return found;
}

}  // namespace xvfb_testing
