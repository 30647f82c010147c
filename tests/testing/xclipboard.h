// A second X client's read of the CLIPBOARD as text, as another program
// would read it: with the incremental protocol when the owner uses it.
// wait(type, event, ms) waits for an event of the type on the client's
// window; each caller waits its own way (running the toolkit meanwhile, or
// polling the connection in a child process).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace xclipboard_testing {

template <class Wait>
bool ReadClipboardText(Display *d, Window w, std::string *text, Wait wait, long ms) {
    Atom clip = XInternAtom(d, "CLIPBOARD", False), prop = XInternAtom(d, "QPK_CLIP", False);
    Atom incr = XInternAtom(d, "INCR", False);
    XSelectInput(d, w, PropertyChangeMask);
    XConvertSelection(d, clip, XA_STRING, prop, w, CurrentTime);
    XFlush(d);
    XEvent xe;
    if (!wait(SelectionNotify, &xe, ms) || xe.xselection.property == None)
        return false;
    Atom type;
    int format;
    unsigned long n, left;
    unsigned char *data = nullptr;
    XGetWindowProperty(d, w, prop, 0, 0x7fffffff, True, AnyPropertyType, &type, &format, &n, &left, &data);
    if (type != incr) {
        text->assign(reinterpret_cast<char *>(data), n);
        XFree(data);
        return true;
    }
    XFree(data);
    text->clear();
    for (;;) {
        do {
            if (!wait(PropertyNotify, &xe, ms))
                return false;
        } while (xe.xproperty.state != PropertyNewValue);
        XGetWindowProperty(d, w, prop, 0, 0x7fffffff, True, AnyPropertyType, &type, &format, &n, &left, &data);
        if (type == None) {
            XFree(data);
            continue;  // the notice of a value read already
        }
        if (n == 0) {
            XFree(data);
            return true;
        }
        text->append(reinterpret_cast<char *>(data), n);
        XFree(data);
    }
}

}  // namespace xclipboard_testing
