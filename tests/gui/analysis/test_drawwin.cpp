// The drawing-area control on the recording back end: the graph area by its
// margins (clamped into the draw area), the selection band dragged with the
// left button, the mouse states and the popup's leave, resizing, and the
// owner callback that may consume events.
#include <gtest/gtest.h>

#include "gui/analysis/drawwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"

namespace {

// Puts a drawing area inside a parent window and drives it with synthetic mouse events and direct
// calls, then reads back its graph area, selection and cursor position. Host is the parent's
// handler and passes its events on to xvtcm_parent_event. Unless a test changes it, the graph area
// covers columns 20 to 380 and rows 10 to 290 of a 400 by 300 window, and the expected numbers
// follow from that. The last test builds its own pair of windows, with an owner callback that sees
// events before the control does.
long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}

class DrawWin : public ::testing::Test {
protected:
    WINDOW top = nullptr, area = nullptr;
    void SetUp() override {
        xvt_test_reset(false);
        RCT r;
        xvt_rect_set(&r, 0, 0, 400, 300);
        top = xvt_win_create(W_DOC, &r, "g", 0, NULL_WIN, WSF_NONE, EM_ALL, Host, 0);
        ASSERT_NE(top, nullptr);
        area = draw_window_create(3, &r, 0, top, "WINDOW", nullptr, nullptr);
        ASSERT_NE(area, nullptr);
        // The arguments are left, bottom, width and height, with bottom counted up from the lower
        // edge: 300 - 10 = 290 is the lower row and 290 - 280 = 10 the upper one.
        draw_window_set_graph_area(area, 20, 10, 360, 280);
    }
    void TearDown() override { xvt_test_reset(false); }
    void Mouse(int type, int h, int v, int button = XVT_BUTTON_LEFT) {
        EVENT ev{};
        ev.type = type;
        // PNT takes the row first, hence the swapped order.
        ev.v.mouse.where = PNT{(short)v, (short)h};
        ev.v.mouse.button = button;
        xvt_win_dispatch_event(area, &ev);
    }
};

TEST_F(DrawWin, TheGraphAreaFollowsItsMarginsAndStaysInside) {
    RCT g;
    draw_window_get_graph_area(area, &g);
    EXPECT_EQ(g.left, 20);
    EXPECT_EQ(g.right, 380);
    EXPECT_EQ(g.top, 10);
    EXPECT_EQ(g.bottom, 290);
    // The margins are kept, not the size: right is 500 - 20 = 480 and bottom is 200 - 10 = 190.
    draw_window_resize(area, 500, 200);
    draw_window_get_graph_area(area, &g);
    EXPECT_EQ(g.left, 20);
    EXPECT_EQ(g.right, 480);
    EXPECT_EQ(g.top, 10);
    EXPECT_EQ(g.bottom, 190);

    // The area is 500 by 200 by now. Oversized values shrink to the whole of it, a start beyond it
    // collapses onto the corner at column 500, row 0, and a zero size stays empty at row 200 - 20
    // = 180.
    struct Case {
        int left, bottom, width, height;
        RCT expect;  // top, left, bottom, right
    } cases[] = {
        {-50, -5, 9999, 9999, {0, 0, 200, 500}},
        {600, 300, 10, 10, {0, 500, 0, 500}},
        {10, 20, 0, 0, {180, 10, 180, 10}},
    };
    for (const Case &c : cases) {
        draw_window_set_graph_area(area, c.left, c.bottom, c.width, c.height);
        draw_window_get_graph_area(area, &g);
        EXPECT_EQ(g.top, c.expect.top) << c.left;
        EXPECT_EQ(g.left, c.expect.left) << c.left;
        EXPECT_EQ(g.bottom, c.expect.bottom) << c.left;
        EXPECT_EQ(g.right, c.expect.right) << c.left;
        EXPECT_LE(g.left, g.right);
        EXPECT_LE(g.top, g.bottom);
    }
}

TEST_F(DrawWin, ADragLeavesABandInTheOrderDragged) {
    Mouse(E_MOUSE_MOVE, 300, 100);
    Mouse(E_MOUSE_DOWN, 300, 100);
    // The popup is held back while the button is down and allowed again after the release.
    EXPECT_FALSE(draw_window_popup_allowed(area));
    Mouse(E_MOUSE_MOVE, 290, 100);
    Mouse(E_MOUSE_MOVE, 280, 100);
    Mouse(E_MOUSE_UP, 280, 100);
    EXPECT_TRUE(draw_window_popup_allowed(area));
    ASSERT_TRUE(draw_window_selected(area));
    // 300 - 20 = 280 and 280 - 20 = 260. A leftward drag keeps start above end, so callers cannot
    // assume sorted ends.
    EXPECT_EQ(draw_window_get_sel_start(area), 280);  // relative to the graph area's left edge
    EXPECT_EQ(draw_window_get_sel_end(area), 260);

    // A click without a move leaves none.
    Mouse(E_MOUSE_DOWN, 100, 100);
    Mouse(E_MOUSE_UP, 100, 100);
    EXPECT_FALSE(draw_window_selected(area));
    EXPECT_EQ(draw_window_get_sel_start(area), 0);
    EXPECT_EQ(draw_window_get_sel_end(area), 0);
}

TEST_F(DrawWin, ADragPastTheGraphAreaEndsAtItsEdge) {
    Mouse(E_MOUSE_DOWN, 100, 100);
    // Column 395 is inside the window but past the graph area's edge at 380, so the band ends at
    // 380 - 20 = 360.
    Mouse(E_MOUSE_MOVE, 395, 100);
    Mouse(E_MOUSE_UP, 395, 100);
    ASSERT_TRUE(draw_window_selected(area));
    EXPECT_EQ(draw_window_get_sel_end(area), 360);
}

TEST_F(DrawWin, AResizeDropsTheSelectionAndParksTheCrossHair) {
    Mouse(E_MOUSE_MOVE, 200, 100);
    Mouse(E_MOUSE_DOWN, 200, 100);
    Mouse(E_MOUSE_MOVE, 150, 100);
    Mouse(E_MOUSE_UP, 150, 100);
    ASSERT_TRUE(draw_window_selected(area));
    draw_window_resize(area, 300, 200);
    EXPECT_FALSE(draw_window_selected(area));
    PNT p;
    draw_window_get_cursor_pos(area, &p);
    // 2000 lies far outside the 300 by 200 area, so the cross-hair is not over the picture.
    EXPECT_EQ(p.h, 2000);
    EXPECT_EQ(p.v, 2000);
}

TEST_F(DrawWin, LeavingTheGraphAreaHidesTheCrossHair) {
    Mouse(E_MOUSE_MOVE, 200, 100);
    PNT p;
    draw_window_get_cursor_pos(area, &p);
    EXPECT_EQ(p.h, 200);
    // Column 5 is left of the margin at 20, and a hidden cross-hair reports column -1.
    Mouse(E_MOUSE_MOVE, 5, 5);
    draw_window_get_cursor_pos(area, &p);
    EXPECT_EQ(p.h, -1);
    EVENT ev{};
    ev.type = E_MOUSE_MOVE;
    ev.v.mouse.where = PNT{5, 5};
    EXPECT_TRUE(draw_window_draw_is_outside_graph_area(area, &ev));
    ev.v.mouse.where = PNT{10, 20};  // the corner belongs to it
    EXPECT_FALSE(draw_window_draw_is_outside_graph_area(area, &ev));
}

TEST_F(DrawWin, AnEmptyAreaKeepsAPixmap) {
    // The reported size becomes 0, yet the pixmap stays at one pixel by one. The two drawing calls
    // at the end have no expectation; they need only get through with such a pixmap and far-off
    // coordinates.
    draw_window_resize(area, 0, 0);
    draw_window_model *m = draw_window_get_model(area);
    ASSERT_NE(m->pixmap, nullptr);
    RCT r;
    xvt_vobj_get_client_rect(m->pixmap, &r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    EXPECT_EQ(draw_window_get_draw_area_x_size(area), 0);
    draw_window_draw_line(area, -40000, 40000, 40000, -40000);
    draw_window_draw_text(area, 0, 0, 5, "x");
}

// Returning 0 takes the event away from the control, and 1 lets it through. Only presses are
// taken.
long Consume(WINDOW, EVENT *ev, void *data) {
    ++*static_cast<int *>(data);
    return ev->type == E_MOUSE_DOWN ? 0 : 1;
}

TEST(DrawWinOwner, TheOwnerSeesEveryEventFirstAndMayTakeIt) {
    xvt_test_reset(false);
    RCT r;
    xvt_rect_set(&r, 0, 0, 100, 100);
    WINDOW top = xvt_win_create(W_DOC, &r, "g", 0, NULL_WIN, WSF_NONE, EM_ALL, Host, 0);
    int seen = 0;
    WINDOW area = draw_window_create(3, &r, 0, top, "WINDOW", Consume, &seen);
    ASSERT_NE(area, nullptr);
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.where = PNT{50, 50};
    xvt_win_dispatch_event(area, &ev);
    EXPECT_TRUE(draw_window_popup_allowed(area));  // the press never reached the control
    EXPECT_GE(seen, 1);
    // The control was given the address of seen, so the reset comes while that local still exists.
    xvt_test_reset(false);
}

}  // namespace
