// A tooltip on Motif under the tests' Xvfb, with the pointer moved and
// clicked by xdotool: the label pops up below the resting pointer and goes
// at the click.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gui/framework/timer.h"
#include "gui/framework/tooltip.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

std::string DisplayName() {
    std::ifstream in(std::string(QPK_XVFB_DIR) + "/display");
    std::string name;
    std::getline(in, name);
    return name;
}

long Ms() {
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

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
    std::string name = DisplayName();
    ASSERT_FALSE(name.empty()) << "no Xvfb display in " << QPK_XVFB_DIR;
    setenv("DISPLAY", name.c_str(), 1);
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

} // namespace
