// A tooltip on Motif under the tests' Xvfb, with the pointer moved and
// clicked by xdotool: the label pops up below the resting pointer and goes
// at the click.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "gui/framework/timer.h"
#include "support/timer.h"
#include "gui/framework/tooltip.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

namespace {


using xvfb_testing::Ms;

const char *tipText = "Step over";

long Answering(WINDOW, EVENT *ev) {
    if (ev->type == E_USER && ev->v.user.id == TT_USER_ENTER)
        tt_set_tooltip(tipText);
    return 0;
}

// The mapped override-redirect windows on the screen: the pop-up's shell.
int popupWidth;
bool FindPopup(Display *d, int *x, int *y) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    bool found = false;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n))
        return false;
    for (unsigned i = 0; i < n && !found; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.override_redirect && a.map_state == IsViewable &&
            a.width > 10) {
            *x = a.x;
            *y = a.y;
            popupWidth = a.width;
            found = true;
        }
    }
    if (kids)
        XFree(kids);
    return found;
}

// Opens Motif (after the server's resource string is set to resources),
// rests the pointer in a window and waits for the pop-up; its position.
struct Rest {
    Display *holder = nullptr;
    WINDOW w = NULL_WIN;
    int px = 0, py = 0, x = -1, y = -1;
    long waited = 0;
    bool up = false;
};

void RestPointer(Rest &t, const std::string &resources) {
    std::string name;
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay(&name));
    if (!resources.empty()) {
        // Kept open: the server drops its properties when its last client goes.
        t.holder = XOpenDisplay(name.c_str());
        ASSERT_NE(t.holder, nullptr);
        XChangeProperty(t.holder, DefaultRootWindow(t.holder), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        (const unsigned char *)resources.data(), (int)resources.size());
        XSync(t.holder, False);
    }
    ASSERT_TRUE(xvt_test_open_motif());
    ASSERT_EQ(timer_init(), 1);
    tt_init(0);
    RCT r;
    xvt_rect_set(&r, 40, 40, 240, 160);
    t.w = xvt_win_create(W_DOC, &r, "Tooltip Test", 0, nullptr, 0, EM_ALL, Answering, 0);
    long until = Ms() + 3000;
    while (!xvt_test_x_is_mapped(t.w) && Ms() < until)
        xvt_test_run_for(10);
    ASSERT_TRUE(xvt_test_x_is_mapped(t.w));
    xvt_test_run_for(50);
    Display *d = (Display *)xvt_motif_display();
    Window child;
    int sx = 0, sy = 0;
    XTranslateCoordinates(d, (Window)xvt_vobj_get_attr(t.w, ATTR_NATIVE_WINDOW), DefaultRootWindow(d), 0, 0, &sx,
                          &sy, &child);
    t.px = sx + 60;
    t.py = sy + 50;
    std::string move = "xdotool mousemove " + std::to_string(t.px) + " " + std::to_string(t.py);
    ASSERT_EQ(system(move.c_str()), 0);
    long start = Ms();
    while (!t.up && Ms() - start < 3000) {
        xvt_test_run_for(10);
        t.up = FindPopup(d, &t.x, &t.y);
    }
    t.waited = Ms() - start;
}

void Finish(Rest &t) {
    tt_uninit();
    if (t.w)
        xvt_vobj_destroy(t.w);
    xvt_test_run_for(10);
    if (t.holder) {
        XDeleteProperty(t.holder, DefaultRootWindow(t.holder), XA_RESOURCE_MANAGER);
        XCloseDisplay(t.holder);
    }
}

TEST(TooltipMotif, ALabelMapsBelowTheRestingPointerAndGoesAtAClick) {
    Rest t;
    RestPointer(t, "");
    ASSERT_TRUE(t.up) << "no pop-up";
    EXPECT_LT(t.waited, 1200 + 300);  // about nine 100 ms ticks
    EXPECT_EQ(t.x, t.px);
    EXPECT_EQ(t.y, t.py + 20);
    EXPECT_EQ(tt_mouse_window(), t.w);

    Display *d = (Display *)xvt_motif_display();
    ASSERT_EQ(system("xdotool click 1"), 0);
    long until = Ms() + 2000;
    int x, y;
    while (FindPopup(d, &x, &y) && Ms() < until)
        xvt_test_run_for(10);
    EXPECT_FALSE(FindPopup(d, &x, &y));
    EXPECT_FALSE(tt_is_shown());
    Finish(t);
}

// The shown text was the label's widget name, so X resource lines
// matched it: here one that makes a widget of that name 400 pixels wide.
TEST(TooltipMotif, TheShownTextIsNoWidgetName) {
    tipText = "tip";
    Rest t;
    RestPointer(t, "*tip.width: 400\n*tip.recomputeSize: False\n");
    ASSERT_TRUE(t.up) << "no pop-up";
    EXPECT_LT(popupWidth, 200);
    Finish(t);
}

// The hook's view of X windows, with events fed straight into it: only the
// X window of a live toolkit window names a window. A menu bar's cascade
// button, a widget holding some other record, and what is left of a
// destroyed window name none.
std::vector<std::pair<WINDOW, long>> userEvents;
long Recording(WINDOW win, EVENT *ev) {
    if (ev->type == E_USER) {
        userEvents.push_back({win, ev->v.user.id});
        if (ev->v.user.id == TT_USER_ENTER)
            tt_set_tooltip("Open");
    }
    return 0;
}

bool CallHook(int type, unsigned long xwin, int xRoot = 0, int yRoot = 0) {
    XEvent xe{};
    xe.type = type;
    xe.xany.display = (Display *)xvt_motif_display();
    xe.xany.window = xwin;
    if (type == MotionNotify) {
        xe.xmotion.x_root = xRoot;
        xe.xmotion.y_root = yRoot;
    }
    auto hook = (XVT_EVENT_HOOK)xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
    return hook ? hook(&xe) : false;
}

WINDOW OpenMapped(const char *title, int left, const MENU_ITEM *menu) {
    RCT r;
    xvt_rect_set(&r, left, 40, left + 200, 160);
    WINDOW w = xvt_win_create(W_DOC, &r, title, 0, nullptr, 0, EM_ALL, Recording, 0);
    if (w && menu)
        xvt_menu_set_tree(w, menu);
    long until = Ms() + 3000;
    while (w && !xvt_test_x_is_mapped(w) && Ms() < until)
        xvt_test_run_for(10);
    return w;
}

Widget ShellOf(WINDOW w) {
    Widget x = (Widget)xvt_vobj_get_attr(w, ATTR_X_WIDGET);
    while (x && !XtIsShell(x))
        x = XtParent(x);
    return x;
}

TEST(TooltipMotif, CascadeButtonsForeignWidgetsAndDestroyedWindowsNameNoWindow) {
    std::string name;
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay(&name));
    ASSERT_TRUE(xvt_test_open_motif());
    tt_init(0);
    userEvents.clear();
    MENU_ITEM sub[2] = {};
    sub[0] = MENU_ITEM{1210, const_cast<char *>("Open"), 'O', MF_ENABLED, nullptr};
    MENU_ITEM bar[2] = {};
    bar[0] = MENU_ITEM{100, const_cast<char *>("File"), 'F', MF_ENABLED, sub};
    WINDOW w = OpenMapped("Hook Windows", 40, bar);
    ASSERT_TRUE(xvt_test_x_is_mapped(w));
    unsigned long area = (unsigned long)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW);

    // The menu bar's cascade button keeps the window in its user data.
    Widget cascade = XtNameToWidget(ShellOf(w), "*item100");
    ASSERT_NE(cascade, nullptr);
    ASSERT_TRUE(XtIsRealized(cascade));
    // A widget of the application's own whose user data is a record of its
    // own, not a window.
    static long record[4];
    Widget foreign = XtVaCreateManagedWidget("foreign", xmLabelWidgetClass, (Widget)xvt_vobj_get_attr(w, ATTR_X_WIDGET),
                                             XmNuserData, (XtPointer)record, nullptr);
    XtRealizeWidget(foreign);
    ASSERT_TRUE(XtIsRealized(foreign));
    WINDOW gone = OpenMapped("Hook Gone", 300, nullptr);
    ASSERT_NE(gone, nullptr);
    unsigned long goneX = (unsigned long)xvt_vobj_get_attr(gone, ATTR_NATIVE_WINDOW);
    xvt_vobj_destroy(gone);
    // Where an earlier test left the real pointer, a window may have been
    // entered as it mapped.
    tt_leave(tt_mouse_window());
    userEvents.clear();

    std::vector<unsigned long> none = {XtWindow(cascade), XtWindow(foreign), goneX};
    for (unsigned long x : none) {
        CallHook(EnterNotify, x);
        EXPECT_EQ(tt_mouse_window(), nullptr) << x;
    }
    EXPECT_TRUE(userEvents.empty());

    // The window's own X window does name it.
    CallHook(EnterNotify, area);
    EXPECT_EQ(tt_mouse_window(), w);
    ASSERT_EQ(userEvents.size(), 1u);
    EXPECT_EQ(userEvents[0], (std::pair<WINDOW, long>{w, TT_USER_ENTER}));
    // Crossing none of them leaves it, nor sends anything.
    for (unsigned long x : none) {
        CallHook(MotionNotify, x, 1000, 1000);
        CallHook(LeaveNotify, x);
        EXPECT_EQ(tt_mouse_window(), w) << x;
    }
    EXPECT_EQ(userEvents.size(), 1u);
    // A move over the cascade button forgot the last entered window: moving
    // back into the window enters it again.
    CallHook(MotionNotify, area, 100, 100);
    ASSERT_EQ(userEvents.size(), 2u);
    EXPECT_EQ(userEvents[1], (std::pair<WINDOW, long>{w, TT_USER_ENTER}));
    CallHook(LeaveNotify, area);
    ASSERT_EQ(userEvents.size(), 3u);
    EXPECT_EQ(userEvents[2], (std::pair<WINDOW, long>{w, TT_USER_LEAVE}));
    EXPECT_EQ(tt_mouse_window(), nullptr);

    tt_uninit();
    xvt_vobj_destroy(w);
    xvt_test_run_for(10);
}

// The toolkit drops a window before its X window's DestroyNotify arrives;
// the hook still forgets it, so a countdown running for it shows nothing.
TEST(TooltipMotif, TheWindowUnderThePointerIsForgottenWhenItIsDestroyed) {
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
    ASSERT_TRUE(xvt_test_open_motif());
    timer_advance(0);  // the ticks run only when the test says
    tt_init(0);
    qw_init(0);
    WINDOW w = OpenMapped("Hook Destroyed", 40, nullptr);
    ASSERT_TRUE(xvt_test_x_is_mapped(w));
    CallHook(EnterNotify, (unsigned long)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW));
    ASSERT_EQ(tt_mouse_window(), w);
    ASSERT_EQ(qw_mouse_window(), w);
    qw_set_quick_watch("x = 5");
    xvt_vobj_destroy(w);
    long until = Ms() + 2000;
    while ((tt_mouse_window() || qw_mouse_window()) && Ms() < until)
        xvt_test_run_for(10);
    EXPECT_EQ(tt_mouse_window(), nullptr);
    EXPECT_EQ(qw_mouse_window(), nullptr);
    for (int i = 0; i < 12; i++) {
        timer_advance(100);
        EXPECT_FALSE(tt_is_shown()) << i;
        EXPECT_FALSE(qw_is_shown()) << i;
    }
    qw_uninit();
    tt_uninit();
    timer_use_clock(nullptr);
}

} // namespace
