// Windows, events, the bell and error boxes of the toolkit layer. There is
// no display: a window is a record of its handler and data, the bell makes
// no sound and an error box is a line on standard error.
#include <cstdarg>
#include <cstdio>
#include <new>

#include "platform/xvt/xvt.h"

struct XvtWindow {
    int type;
    WINDOW parent;
    EVENT_HANDLER handler;
    long appData;
};

WINDOW xvt_win_create(int type, const char *, WINDOW parent, EVENT_HANDLER handler,
                      long appData) {
    WINDOW win = new (std::nothrow) XvtWindow{type, parent, handler, appData};
    if (!win)
        return nullptr;
    EVENT ev{};
    ev.type = E_CREATE;
    xvt_win_dispatch_event(win, &ev);
    return win;
}

void xvt_win_destroy(WINDOW win) {
    if (!win)
        return;
    EVENT ev{};
    ev.type = E_DESTROY;
    xvt_win_dispatch_event(win, &ev);
    delete win;
}

long xvt_vobj_get_data(WINDOW win) { return win ? win->appData : 0; }

void xvt_win_dispatch_event(WINDOW win, EVENT *ev) {
    if (win && win->handler && ev)
        win->handler(win, ev);
}

void xvt_scr_beep(void) {}

