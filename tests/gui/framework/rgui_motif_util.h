// What the Motif dialog layer's tests share: Motif opened on the tests'
// Xvfb, a realized owner shell, the layer pointed at rgui_test.uid (or the
// program's qpk.uid), every event the handler gets logged, real input
// through XTest, polling with deadlines, and a watchdog that fails and
// destroys a dialog left open.
#pragma once

#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/framework/rgui.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/path.h"
#include "testing/xvfb_fixture.h"

namespace rgui_test {

using xvfb_testing::Ms;

struct Logged {
    Widget w;
    int type;
    int id;
    int width;
    Widget control;
    int detail;
    void *context;
};

inline std::vector<Logged> &Log() {
    static std::vector<Logged> log;
    return log;
}

// Extra behaviour of the logging handler for one test.
inline std::function<void(Widget, rgui_event_t *)> &OnEvent() {
    static std::function<void(Widget, rgui_event_t *)> fn;
    return fn;
}

inline int Handler(Widget w, rgui_event_t *ev) {
    Log().push_back(Logged{w, ev->type, ev->id, ev->width, ev->type == M_CONTROL ? ev->control : nullptr,
                           ev->type == M_CONTROL ? ev->detail : 0, ev->context});
    if (OnEvent())
        OnEvent()(w, ev);
    return 0;
}

// The types logged, runs of M_SIZE folded into one (the server adds its own
// ConfigureNotify events when the dialog maps).
inline std::vector<int> Types() {
    std::vector<int> out;
    for (const Logged &l : Log())
        if (!(l.type == M_SIZE && !out.empty() && out.back() == M_SIZE))
            out.push_back(l.type);
    return out;
}

inline int Count(int type) {
    int n = 0;
    for (const Logged &l : Log())
        n += l.type == type;
    return n;
}

struct Msg {
    unsigned long id;
    std::string text;
};

inline std::vector<Msg> &Msgs() {
    static std::vector<Msg> msgs;
    return msgs;
}

inline bool Catch(XVT_ERRMSG m, void *) {
    Msgs().push_back(Msg{xvt_errmsg_get_msg_id(m), xvt_errmsg_get_text(m)});
    return true;
}

using xvfb_testing::DisplayName;

class RguiMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        dpy = (Display *)xvt_motif_display();
        app = (XtAppContext)xvt_motif_app_context();
        ASSERT_NE(dpy, nullptr);
        UseFile(QPK_RGUI_UID_DIR, "rgui_test");
        Log().clear();
        OnEvent() = nullptr;
        Msgs().clear();
        xvt_errmsg_push_handler(Catch, nullptr);
        owner = NewShell();
    }

    void TearDown() override {
        StopWatchdog();
        OnEvent() = nullptr;
        Driver() = nullptr;
        for (Widget w : trash)
            XtDestroyWidget(w);
        trash.clear();
        xvt_test_run_for(5);
        xvt_errmsg_pop_handler();
        rgui_app_free_name(0);
    }

    // A 16 x 16 image of one pixel value, freed with XDestroyImage.
    XImage *Image(unsigned long pixel) {
        int depth = DefaultDepth(dpy, DefaultScreen(dpy));
        XImage *im = XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), (unsigned)depth, ZPixmap, 0, nullptr,
                                  16, 16, 32, 0);
        im->data = static_cast<char *>(calloc((size_t)im->bytes_per_line * 16, 1));
        for (int x = 0; x < 16; x++)
            for (int y = 0; y < 16; y++)
                XPutPixel(im, x, y, pixel);
        return im;
    }

    // Points the layer at dir/base.uid.
    void UseFile(const char *dir, const char *base) {
        std::string program = std::string(dir) + "/test";
        relpath(program.c_str(), nullptr, nullptr);
        rgui_app_register_name(base);
    }

    // A realized top-level shell that never shows, destroyed after the test;
    // the dialogs centred on it lie on the screen.
    Widget NewShell() {
        Widget s = XtVaAppCreateShell("rguiOwner", "QpkRguiTest", topLevelShellWidgetClass, dpy, XmNx, 0, XmNy, 0,
                                      XmNwidth, 600, XmNheight, 500, XmNmappedWhenManaged, False, nullptr);
        XtRealizeWidget(s);
        trash.push_back(s);
        return s;
    }

    bool WaitFor(const std::function<bool()> &done, long ms = 3000) {
        long until = Ms() + ms;
        while (!done()) {
            if (Ms() > until)
                return false;
            xvt_test_run_for(2);
        }
        return true;
    }

    bool IsUp(Widget w) {
        XWindowAttributes a;
        return w && XtWindow(w) && XGetWindowAttributes(dpy, XtWindow(w), &a) && a.map_state == IsViewable;
    }

    bool Viewable(Widget w) {
        return WaitFor([&] { return IsUp(w); });
    }

    // A real click of button 1 at (x, y) of w (its centre by default).
    void Click(Widget w, int x = -1, int y = -1) {
        rgui_rect_t r;
        rgui_window_get_screen_rect(w, &r);
        int sx = x >= 0 ? r.left + x : (r.left + r.right) / 2;
        int sy = y >= 0 ? r.top + y : (r.top + r.bottom) / 2;
        ClickAt(sx, sy);
    }

    void Press(Widget w) {
        rgui_rect_t r;
        rgui_window_get_screen_rect(w, &r);
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), (r.left + r.right) / 2, (r.top + r.bottom) / 2, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XSync(dpy, False);
    }

    void Release() {
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
    }

    void ClickAt(int sx, int sy) {
        XTestFakeMotionEvent(dpy, DefaultScreen(dpy), sx, sy, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
    }

    void Key(KeySym sym) {
        KeyCode kc = XKeysymToKeycode(dpy, sym);
        XTestFakeKeyEvent(dpy, kc, True, CurrentTime);
        XTestFakeKeyEvent(dpy, kc, False, CurrentTime);
        XSync(dpy, False);
    }

    // The window manager's close request to a shell.
    void DeleteWindow(Widget shell) {
        XEvent xe{};
        xe.xclient.type = ClientMessage;
        xe.xclient.window = XtWindow(shell);
        xe.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        xe.xclient.format = 32;
        xe.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        xe.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &xe);
        XSync(dpy, False);
    }

    // A dialog still open after ms fails the test and is destroyed, so its
    // modal loop ends.
    void Watchdog(Widget *watched, long ms = 8000) {
        watchedDialogs = {watched};
        watchdog = XtAppAddTimeOut(app, (unsigned long)ms, Bark, this);
    }
    void AlsoWatch(Widget *watched) { watchedDialogs.push_back(watched); }

    void StopWatchdog() {
        if (watchdog)
            XtRemoveTimeOut(watchdog);
        watchdog = 0;
    }

    static void Bark(XtPointer self, XtIntervalId *) {
        auto *t = static_cast<RguiMotif *>(self);
        t->watchdog = 0;
        ADD_FAILURE() << "a dialog was left open";
        for (Widget *w : t->watchedDialogs)
            if (w && *w && rgui_dialog_find(*w))
                XtDestroyWidget(*w);
    }

    // Calls step every 10 ms from the event loop until it answers true (or
    // the test ends).
    static std::function<bool()> &Driver() {
        static std::function<bool()> fn;
        return fn;
    }

    void Drive(std::function<bool()> step) {
        Driver() = std::move(step);
        XtAppAddTimeOut(app, 10, Tick, app);
    }

    static void Tick(XtPointer app, XtIntervalId *) {
        if (Driver() && !Driver()())
            XtAppAddTimeOut((XtAppContext)app, 10, Tick, app);
    }

    // Whether a second client can grab the pointer (nobody holds it).
    bool PointerFree() {
        Display *other = XOpenDisplay(DisplayName().c_str());
        if (!other)
            return false;
        int r = XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                             GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(other, CurrentTime);
        XCloseDisplay(other);
        return r == GrabSuccess;
    }

    Display *dpy = nullptr;
    XtAppContext app = nullptr;
    Widget owner = nullptr;
    std::vector<Widget> trash;
    XtIntervalId watchdog = 0;
    std::vector<Widget *> watchedDialogs;
};

}  // namespace rgui_test
