// Tooltips and the quick watch. Each service keeps its own state, hook and
// tick; they share the pointer seam and the pop-up code. The hooks chain to
// the hook installed before them and return its answer.
#include "gui/framework/tooltip.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include "platform/xvt/xvt_be.h"
#include "support/str.h"
#include "support/timer.h"

namespace {

// --- The pointer and the windows ------------------------------------------------

TtSeam seam{};

Display *Dpy() { return (Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY); }

PNT Pointer() {
    if (seam.pointer)
        return seam.pointer();
    Display *d = Dpy();
    PNT p{0, 0};
    if (!d)
        return p;
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    if (XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask))
        p = PNT{xvt_coord(ry), xvt_coord(rx)};
    return p;
}

WINDOW WindowOf(unsigned long xwin) {
    if (seam.window_of)
        return seam.window_of(xwin);
    if (!xwin)
        return nullptr;
    for (WINDOW w : xvt_be_windows())
        if ((unsigned long)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW) == xwin)
            return w;
    return nullptr;
}

// Asked for the type of a window it no longer knows, a toolkit may report
// an error; this one answers W_NONE. Either way the hooks see no window,
// and the error goes no further than the hook.
bool typeAskFailed;
bool TypeAskFailed(XVT_ERRMSG, void *) {
    typeAskFailed = true;
    return true;
}

// The toolkit window an X event names, for the hooks: none for an X window
// of no live toolkit window.
WINDOW HookWindow(unsigned long xwin) {
    WINDOW w = WindowOf(xwin);
    if (!w)
        return nullptr;
    typeAskFailed = false;
    xvt_errmsg_push_handler(TypeAskFailed, nullptr);
    int type = xvt_vobj_get_type(w);
    xvt_errmsg_pop_handler();
    return typeAskFailed || type == W_NONE ? nullptr : w;
}

// A window's serial while it lives (0 for any other), to tell later
// whether the window the pointer was over is still there.
unsigned long SerialOf(WINDOW win) { return xvt_win_is_valid(win) ? win->serial : 0; }

bool Same(PNT a, PNT b) { return a.v == b.v && a.h == b.h; }

// The client area on the screen.
RCT ScreenRect(WINDOW win) {
    RCT r;
    xvt_vobj_get_client_rect(win, &r);
    int dh = 0, dv = 0;
    for (WINDOW w = win; xvt_win_is_valid(w) && xvt_vobj_get_type(w) != W_SCREEN; w = xvt_vobj_get_parent(w)) {
        dh += w->rect.left;
        dv += w->rect.top;
    }
    xvt_rect_offset(&r, dh, dv);
    return r;
}

// Edges count as inside.
bool Holds(const RCT &r, PNT p) { return p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom; }

bool RealWindow(WINDOW win) {
    int t = xvt_vobj_get_type(win);
    return xvt_win_is_valid(win) && t != W_SCREEN && t != W_NONE && t < WC_PUSHBUTTON;
}

void SendUser(WINDOW win, long id) {
    EVENT ev{};
    ev.type = E_USER;
    ev.v.user.id = id;
    ev.v.user.ptr = nullptr;
    xvt_win_dispatch_event(win, &ev);
}

// --- The pop-up ---------------------------------------------------------------------

struct Popup {
    Widget shell = nullptr;
    bool shown = false;
};

void PopDown(Popup &p) {
    if (p.shell) {
        XtPopdown(p.shell);
        XtDestroyWidget(p.shell);
        p.shell = nullptr;
    }
    p.shown = false;
}

// The label has a fixed widget name: a text holding "." or "*" must not
// be matched against X resource lines.
void PopUp(Popup &p, const char *text, bool leftAligned) {
    PopDown(p);
    PNT at = Pointer();
    at.v = xvt_coord(at.v + 20);
    Display *d = Dpy();
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    Widget parent = nullptr;
    if (d && xvt_win_is_valid(task))
        parent = XtWindowToWidget(d, (Window)xvt_vobj_get_attr(task, ATTR_NATIVE_WINDOW));
    // Before the task window exists (the toolkit opened without one): the
    // application's shell.
    if (d && !parent)
        parent = (Widget)xvt_vobj_get_attr(NULL_WIN, ATTR_X_WIDGET);
    if (parent) {
        p.shell = XtVaCreatePopupShell("shell", overrideShellWidgetClass, parent, XtNx, (Position)at.h, XtNy,
                                       (Position)at.v, nullptr);
        XmString label = XmStringGenerate((XtPointer)text, XmFONTLIST_DEFAULT_TAG, XmCHARSET_TEXT, nullptr);
        Arg args[2];
        int n = 0;
        XtSetArg(args[n], XmNlabelString, label), n++;
        if (leftAligned)
            XtSetArg(args[n], XmNalignment, XmALIGNMENT_BEGINNING), n++;
        Widget w = XtCreateManagedWidget("label", xmLabelWidgetClass, p.shell, args, (Cardinal)n);
        XtVaSetValues(w, XtVaTypedArg, XmNforeground, XmRString, "black", 6, XtVaTypedArg, XmNbackground,
                      XmRString, "LightYellow", 12, nullptr);
        XmStringFree(label);
        XtPopup(p.shell, XtGrabNone);
    }
    p.shown = true;
}

// --- Tooltips -------------------------------------------------------------------------

struct Tooltip {
    Popup pop;
    WINDOW cur = nullptr;
    unsigned long curSerial = 0;
    RCT region{};
    PNT saved{};
    int countdown = -1, warm = -1, autohide = -1;
    str_t *text = nullptr;
    bool timerStarted = false;
    WINDOW last = nullptr;
    RCT lastRect{};
    XVT_EVENT_HOOK prev = nullptr;
} tt;

void TtClose() {
    if (!tt.pop.shown)
        return;
    PopDown(tt.pop);
    tt.warm = 8;
}

void TtClearText() {
    if (tt.text)
        str_clear(tt.text);
}

void TtShow() {
    if (tt.cur && tt.text && str_len(tt.text) > 0)
        PopUp(tt.pop, str(tt.text), false);
}

void TtTick(void *, int);

void TtEnter(WINDOW win, const RCT &r) {
    if (!tt.timerStarted)
        tt.timerStarted = timer_call(100, 1, TtTick, nullptr) == 1;
    TtClose();
    TtClearText();
    tt.cur = win;
    tt.curSerial = SerialOf(win);
    tt.region = r;
    tt.saved = Pointer();
    if (RealWindow(win))
        SendUser(win, TT_USER_ENTER);
    tt.countdown = tt.warm == -1 ? 8 : 0;
}

void TtLeave(WINDOW win) {
    TtClose();
    TtClearText();
    tt.countdown = 0;
    if (win && win == tt.cur && RealWindow(win))
        SendUser(win, TT_USER_LEAVE);
    tt.cur = nullptr;
}

void TtTick(void *, int) {
    if (tt.warm >= 0 && !tt.pop.shown)
        tt.warm--;
    PNT p = Pointer();
    bool moved = !Same(p, tt.saved);
    if (moved) {
        tt.saved = p;
        if (tt.cur && !Holds(tt.region, p)) {
            TtLeave(tt.cur);
        } else if (!tt.cur) {
            TtClose();
            if (tt.countdown >= 0 && tt.warm == -1)
                tt.countdown = 8;
        }
    }
    if (tt.countdown < 0) {
        if (tt.autohide < 0)
            return;
        if (moved) {
            tt.autohide = 80;
        } else if (--tt.autohide == -1) {
            TtClose();
            tt.warm = -1;
            tt.countdown = -1;
        }
        return;
    }
    tt.countdown--;
    if ((tt.countdown == -1 && !moved) || tt.warm >= 0) {
        TtShow();
        tt.countdown = -1;
        tt.warm = -1;
        tt.autohide = 80;
    }
}

// The region of a window the pointer is in: a list button or list edit
// counts with its closed height only.
RCT EnterRect(WINDOW win) {
    RCT r = ScreenRect(win);
    int t = xvt_vobj_get_type(win);
    if (t == WC_LISTBUTTON || t == WC_LISTEDIT)
        r.bottom = xvt_coord(r.top + xvt_vobj_get_attr(win, ATTR_CTL_CLOSED_HEIGHT));
    return r;
}

// --- Quick watch ----------------------------------------------------------------------

struct QuickWatch {
    Popup pop;
    WINDOW cur = nullptr;
    unsigned long curSerial = 0;
    PNT saved{};
    int countdown = -1;
    str_t *text = nullptr;
    bool timerStarted = false;
    WINDOW last = nullptr;
    RCT lastRect{};
    XVT_EVENT_HOOK prev = nullptr;
} qw;

void QwTick(void *, int) {
    PNT p = Pointer();
    if (!Same(p, qw.saved)) {
        qw.saved = p;
        PopDown(qw.pop);
        qw.countdown = -1;
        return;
    }
    if (qw.countdown >= 0 && --qw.countdown == -1 && qw.cur && qw.text && str_len(qw.text) > 0)
        PopUp(qw.pop, str(qw.text), true);
}

void QwArm(WINDOW win) {
    if (!qw.timerStarted)
        qw.timerStarted = timer_call(100, 1, QwTick, nullptr) == 1;
    PopDown(qw.pop);
    if (qw.text)
        str_clear(qw.text);
    qw.cur = win;
    qw.curSerial = SerialOf(win);
    qw.saved = Pointer();
    qw.countdown = 5;
}

// --- The hooks --------------------------------------------------------------------------

// What both hooks do with the pointer's crossings and moves; enter is the
// service's enter steps.
template <class State> void Follow(State &s, XEvent *xe, void (*enter)(WINDOW, const RCT &)) {
    if (xe->type == EnterNotify) {
        WINDOW w = HookWindow(xe->xcrossing.window);
        if (!w) {
            s.last = nullptr;
            return;
        }
        RCT r = EnterRect(w);
        enter(w, r);
        s.last = w;
        s.lastRect = r;
    } else if (xe->type == MotionNotify) {
        WINDOW w = HookWindow(xe->xmotion.window);
        if (!w) {
            s.last = nullptr;
            return;
        }
        if (w == s.last)
            return;
        PNT at{xvt_coord(xe->xmotion.y_root), xvt_coord(xe->xmotion.x_root)};
        if (!s.last || !Holds(s.lastRect, at)) {
            RCT r = EnterRect(w);
            enter(w, r);
            s.last = w;
            s.lastRect = r;
        }
    }
}

// A DestroyNotify forgets the current window when the destroyed window is
// the current or the task window. The toolkit has dropped a window by the
// time the DestroyNotify of its X window arrives, so the current window
// also goes when it no longer lives.
bool Forgets(WINDOW cur, unsigned long curSerial, unsigned long xwin) {
    if (cur && !xvt_be_alive(cur, curSerial))
        return true;
    WINDOW task = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW);
    WINDOW gone = WindowOf(xwin);
    return gone && (gone == cur || gone == task);
}

bool TtHook(void *native) {
    XEvent *xe = (XEvent *)native;
    if (xe) {
        switch (xe->type) {
        case KeyPress:
        case ButtonPress: TtClose(); break;
        case EnterNotify:
        case MotionNotify: Follow(tt, xe, TtEnter); break;
        case LeaveNotify:
            if (WINDOW w = HookWindow(xe->xcrossing.window))
                TtLeave(w);
            break;
        case DestroyNotify:
            if (Forgets(tt.cur, tt.curSerial, xe->xdestroywindow.window))
                tt.cur = nullptr;
            break;
        default: break;
        }
    }
    return tt.prev ? tt.prev(native) : true;
}

bool QwHook(void *native) {
    XEvent *xe = (XEvent *)native;
    if (xe) {
        switch (xe->type) {
        case KeyPress:
        case ButtonPress: PopDown(qw.pop); break;
        case EnterNotify:
        case MotionNotify: Follow(qw, xe, [](WINDOW w, const RCT &) { QwArm(w); }); break;
        case LeaveNotify:
            if (HookWindow(xe->xcrossing.window)) {
                PopDown(qw.pop);
                if (qw.text)
                    str_clear(qw.text);
                qw.countdown = 0;
                qw.cur = nullptr;
            }
            break;
        case DestroyNotify:
            if (Forgets(qw.cur, qw.curSerial, xe->xdestroywindow.window))
                qw.cur = nullptr;
            break;
        default: break;
        }
    }
    return qw.prev ? qw.prev(native) : true;
}

}  // namespace

void tt_set_seam(const TtSeam *s) { seam = s ? *s : TtSeam{}; }

long tt_init(long word) {
    tt.prev = (XVT_EVENT_HOOK)xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
    xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, (long)TtHook);
    if (!tt.text)
        tt.text = str_new(80);
    return word;
}

void tt_uninit(void) {
    PopDown(tt.pop);
    xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, (long)tt.prev);
    tt.prev = nullptr;
}

void tt_enter(WINDOW win, const RCT *rct) {
    RCT r = rct ? *rct : RCT{};
    TtEnter(win, r);
}

void tt_leave(WINDOW win) { TtLeave(win); }

long tt_close_tooltip(long word) {
    TtClose();
    return word;
}

void tt_set_tooltip(const char *text) {
    if (tt.text)
        str_set(tt.text, text ? text : "");
}

WINDOW tt_mouse_window(void) { return tt.cur; }
PNT tt_mouse_location(void) { return Pointer(); }
bool tt_is_shown(void) { return tt.pop.shown; }

long qw_init(long word) {
    qw.prev = (XVT_EVENT_HOOK)xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
    xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, (long)QwHook);
    if (!qw.text)
        qw.text = str_new(80);
    return word;
}

void qw_uninit(void) {
    PopDown(qw.pop);
    xvt_vobj_set_attr(NULL_WIN, ATTR_EVENT_HOOK, (long)qw.prev);
    qw.prev = nullptr;
}

void qw_open(WINDOW win) { QwArm(win); }

long qw_close(long word) {
    PopDown(qw.pop);
    if (qw.text)
        str_clear(qw.text);
    qw.countdown = 0;
    qw.cur = nullptr;
    return word;
}

long qw_close_quick_watch(long word) {
    PopDown(qw.pop);
    return word;
}

void qw_set_quick_watch(const char *text) {
    if (qw.text)
        str_set(qw.text, text ? text : "");
}

WINDOW qw_mouse_window(void) { return qw.cur; }
PNT qw_mouse_location(void) { return Pointer(); }
bool qw_is_shown(void) { return qw.pop.shown; }
