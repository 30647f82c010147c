// Layer III on Motif under the tests' Xvfb: a text pane and a toolbar drawn
// with the layer's calls put their pixels on the screen, and a click that
// goes through the X server presses a picture button of the toolbar.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "platform/xvt/xvt_tx.h"
#include "platform/xvt/xvtcm.h"
#include "testing/xvfb_fixture.h"

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {

std::vector<int> presses;

long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    if (ev->type == E_UPDATE)
        xvt_dwin_clear(win, COLOR_WHITE);
    if (ev->type == E_USER && ev->v.user.id == 900 && ev->v.user.ptr)
        presses.push_back(((TOOLBAR_EVENT *)ev->v.user.ptr)->id);
    xvt_tx_process_event(win, ev);
    return 0;
}

using xvfb_testing::Ms;

class XvtMotif3 : public ::testing::Test {
protected:
    WINDOW host = nullptr;
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_test_set_watchdog(3000);
        presses.clear();
        RCT r;
        xvt_rect_set(&r, 30, 30, 430, 330);
        host = xvt_win_create(W_DOC, &r, "Layer III", 0, nullptr, 0, EM_ALL, Host, 0);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(host) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(50);
    }
    void TearDown() override {
        xvt_vobj_destroy(host);
        xvt_test_run_for(10);
    }
    // Dark pixels in the rectangle (every second one in each direction).
    int Dark(WINDOW w, int left, int top, int right, int bottom) {
        int n = 0;
        for (int v = top; v < bottom; v += 2)
            for (int h = left; h < right; h += 2)
                n += xvt_test_x_pixel(w, PNT{(short)v, (short)h}) == 0x000000u;
        return n;
    }
};

TEST_F(XvtMotif3, APaneDrawsItsTextAndAToolbarButtonIsPressedByAClick) {
    RCT v;
    xvt_rect_set(&v, 0, 60, 300, 200);
    TXEDIT tx = xvt_tx_create(host, &v, TX_NONE, nullptr, 2);
    ASSERT_NE(tx, BAD_TXEDIT);
    xvt_tx_add_par(tx, -1, "WWWWWWWWWWWW");
    xvt_rect_set(&v, 0, 0, 300, 43);
    const char *props[] = {"Task toolbar", "LEFT_START=6", "TOP_OFFSET=3", "HEIGHT=43", "FILL_COLOR=LTGRAY"};
    WINDOW tb = toolbar_create(900, &v, props, 5, host, 0, 143, "", nullptr);
    WINDOW pic = toolbar_add_control(tb, TOOLBAR_PICTURE, 301, 301, "", "Stop");
    ASSERT_TRUE(tb && pic);
    xvt_test_run_for(200);
    EXPECT_GT(Dark(host, 2, 62, 80, 78), 10);       // the text's first line
    EXPECT_EQ(Dark(host, 150, 100, 250, 180), 0);   // nothing where no text is
    EXPECT_EQ(xvt_test_x_pixel(tb, PNT{41, 200}), 0xc0c0c0u);  // the strip's fill
    xvt_test_x_click(pic, PNT{18, 18}, XVT_BUTTON_LEFT, false);
    long until = Ms() + 2000;
    while (presses.empty() && Ms() < until)
        xvt_test_run_for(20);
    EXPECT_EQ(presses, (std::vector<int>{301}));
    EXPECT_EQ(toglbutn_get_state(pic), TB_UP);
}

}  // namespace
