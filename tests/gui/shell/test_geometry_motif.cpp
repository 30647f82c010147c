// Window geometry on Motif under the tests' Xvfb (no window manager, so no
// frames): a window moved on the screen is stored where it was left and
// opens there again, and a dialog's place beside its parent stays on the
// X screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "gui/shell/geometry.h"
#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "testing/xvfb_fixture.h"
#include "testing/xshell.h"

// The X libraries keep allocations for the life of the process; leak
// checking leaves them alone.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

using xvfb_testing::Ms;

long Handler(WINDOW win, EVENT *ev) {
    if (ev->type == E_CREATE)
        register_window(win, AWI_STACK, nullptr, 1);
    else if (ev->type == E_DESTROY)
        register_window(win, AWI_STACK, nullptr, 0);
    return 0;
}

using xvfb_testing::ShellWindow;

// Where the shell is on the screen.
void ShellPlace(Display *d, WINDOW w, int *x, int *y) {
    Window child = 0;
    XTranslateCoordinates(d, ShellWindow(d, w), DefaultRootWindow(d), 0, 0, x, y, &child);
}

class GeometryMotif : public ::testing::Test {
protected:
    Display *d = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        d = static_cast<Display *>(xvt_motif_display());
        DeleteRes("window_stack.rectangle");
        DeleteRes("screen_window.rectangle");
    }
    void TearDown() override {
        WINDOW w;
        while ((w = XvtWinHandleFAbstractWinId(AWI_STACK)) != nullptr)
            xvt_vobj_destroy(w);
        xvt_test_run_for(10);
        DeleteRes("window_stack.rectangle");
        DeleteRes("screen_window.rectangle");
    }
    static WINDOW OpenAt(const RCT &r) {
        WINDOW w = xvt_win_create(W_DOC, &r, "Stack Geometry", 0, nullptr, 0, EM_ALL, Handler, 0);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(w) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(30);
        return w;
    }
};

TEST_F(GeometryMotif, AWindowMovedOnTheScreenOpensAgainWhereItWasLeft) {
    WINDOW w = OpenAt(RCT{60, 40, 160, 240});
    XMoveWindow(d, ShellWindow(d, w), 333, 222);
    XSync(d, False);
    RCT r{};
    long until = Ms() + 3000;
    while (Ms() < until && (GetWindowRct(w, &r), r.left != 333 || r.top != 222))
        xvt_test_run_for(10);
    SetScreenRctRes();
    SetRctRes("window_stack", &r);
    EXPECT_STREQ(GetRes("window_stack.rectangle"), "(333,222,533,322)");
    xvt_vobj_destroy(w);
    xvt_test_run_for(10);

    RCT back{};
    ASSERT_EQ(GetRctRes("window_stack", &back), 0);
    WINDOW again = OpenAt(back);
    int x = -1, y = -1;
    ShellPlace(d, again, &x, &y);
    EXPECT_EQ(x, 333);
    EXPECT_EQ(y, 222);
    RCT client{};
    xvt_vobj_get_client_rect(again, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
}

TEST_F(GeometryMotif, ADialogBesideAParentInTheScreensCornerStaysOnTheScreen) {
    long width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
    WINDOW parent = OpenAt(RCT{(short)(height - 60), (short)(width - 80), (short)height, (short)width});
    WIN_DEF def{};
    def.rct = RCT{0, 0, 150, 300};
    EXPECT_EQ(PositionDlg(parent, &def), parent);
    EXPECT_EQ(def.rct.right, width);
    EXPECT_EQ(def.rct.bottom, height);
    EXPECT_EQ(def.rct.right - def.rct.left, 300);
    EXPECT_EQ(def.rct.bottom - def.rct.top, 150);
}

}  // namespace
