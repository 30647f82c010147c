// The graph window's logic on the recording back end, on a graph window kept
// as data with a toolbar and a drawing area attached: zooming by factors and
// to a selection, the toolbar's zoom buttons, scrolling at the ends, the
// read-out's number formats and field, and the refresh and set-up of a
// data-analysis window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/cmdqueue.h"
#include "cmd/daw_settings.h"
#include "gui/analysis/drawwin.h"
#include "gui/analysis/sgw.h"
#include "gui/testing/fake_interp.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toglbutn.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// Puts a graph window through menu commands, mouse events and direct calls, then reads the outcome
// from its record, its toolbar and the captured output. The fixture makes the window "w" afresh
// for each of its tests, hangs the toolbar and a 400 by 300 drawing area on it, and shares the
// record through r. Mouse events go to the drawing area, whose callback gets r as its data, while
// menu commands go to the graph window itself. Closing "w" ends the use of r, so a test that
// closes it early must copy what it still needs.
class Graph : public ::testing::Test {
protected:
    graph_win_data *r = nullptr;
    void SetUp() override {
        xvt_test_reset(false);
        DeleteAllRes();
        r = sgw_nw_get_window("w", nullptr);
        ASSERT_NE(r, nullptr);
        RCT rct;
        xvt_rect_set(&rct, 0, 0, 400, 300);
        sgw_create_toolbar(r->window, r);
        r->drawing_area = draw_window_create(3, &rct, 0, r->window, "WINDOW", sgw_draw_area_callback, r);
        ASSERT_NE(r->drawing_area, nullptr);
        draw_window_set_graph_area(r->drawing_area, 0, 0, 400, 300);
    }
    void TearDown() override {
        sgw_close_window("w");
        cmd_queue_flush();
        DeleteAllRes();
        xvt_test_reset(false);
    }
    // Takes the horizontal position first, whereas PNT is filled vertical first, hence the swap.
    // The default v of 100 lies inside the 300 high graph area.
    void Mouse(int type, int h, int v = 100) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = PNT{(short)v, (short)h};
        ev.v.mouse.button = XVT_BUTTON_LEFT;
        xvt_win_dispatch_event(r->drawing_area, &ev);
    }
    // The ends keep the order of the drag, so from may be greater than to.
    void Select(int from, int to) {
        Mouse(E_MOUSE_DOWN, from);
        Mouse(E_MOUSE_MOVE, to);
        Mouse(E_MOUSE_UP, to);
    }
    int State(int id) { return toglbutn_get_state(toolbar_get_ctl_window(r->toolbar, id)); }
    std::string Readout() {
        char buf[200];
        WINDOW f = xvt_win_get_ctl(r->toolbar, 7);
        return f && xvt_vobj_get_title(f, buf, sizeof buf) ? buf : "<none>";
    }
};

TEST_F(Graph, ZoomingInTwiceAndOutOnceKeepsTheBarUnzoomHidesIt) {
    // 5003 multiplies the x zoom by 1.4142 and 5004 divides by it: in, in, out leaves 1.4142,
    // still above 1, so the scroll bar stays.
    sgw_do_menu_command(r->window, 5003);
    sgw_do_menu_command(r->window, 5003);
    sgw_do_menu_command(r->window, 5004);
    EXPECT_NEAR(r->x_zoom, 1.4142, 1e-9);
    EXPECT_EQ(r->x_scrollbar_present, 1);
    EXPECT_EQ(State(395), TB_UP);
    sgw_do_menu_command(r->window, 5005);
    EXPECT_EQ(r->x_zoom, 1.0);
    EXPECT_EQ(r->x_scrollbar_present, 0);
    // Unzoomed, the view is the plain range 0 to 1, not the 16384 steps used in the scrolling
    // test.
    EXPECT_EQ(r->x_view_low, 0);
    EXPECT_EQ(r->x_view_high, 1);
    EXPECT_EQ(State(395), TB_DISABLED);
    EXPECT_EQ(State(398), TB_DISABLED);
    EXPECT_EQ(r->y_zoom, 1.0);  // y untouched
}

TEST_F(Graph, ASelectionZoomsToItsWidthUpToFifty) {
    struct Case {
        // The factor is the graph area's width over the selection's: 400 / 20 = 20. From zoom 1
        // that gives 20; from zoom 10 it would give 200, which is held at 50.
        double zoom_before, zoom_after;
    } cases[] = {{1, 20}, {10, 50}};
    for (const Case &c : cases) {
        r->x_zoom = c.zoom_before;
        Select(100, 120);
        ASSERT_TRUE(draw_window_selected(r->drawing_area));
        sgw_do_menu_command(r->window, 5003);
        EXPECT_NEAR(r->x_zoom, c.zoom_after, 1e-9) << c.zoom_before;
        // Zooming uses the selection up, so the next case has to drag a new one.
        EXPECT_FALSE(draw_window_selected(r->drawing_area));
    }
}

TEST_F(Graph, ZoomInStaysOfferedBelowFifty) {
    r->x_zoom = 49;
    // This call leaves the zoom at 49, as the result below shows, so the button is read just under
    // the limit.
    sgw_zoom_command(r, 1, 1, 0);
    EXPECT_EQ(State(397), TB_UP);
    sgw_do_menu_command(r->window, 5003);
    // 49 * 1.4142 = 69.2958: the fixed step may pass 50, unlike a zoom to a selection, and only
    // then is the button disabled.
    EXPECT_NEAR(r->x_zoom, 69.2958, 1e-3);
    EXPECT_EQ(State(397), TB_DISABLED);
}

TEST_F(Graph, AGraphAreaWithoutWidthLeavesTheZoomAlone) {
    Select(100, 120);
    // The selection is made while the area still has its width. Afterwards the ratio would be 0 /
    // 20, and a zoom of 0 must not reach the record.
    draw_window_set_graph_area(r->drawing_area, 0, 0, 0, 300);
    sgw_zoom(r, 1.4142, 1, 1);
    EXPECT_EQ(r->x_zoom, 1.0);
}

TEST_F(Graph, ScrollingStopsAtTheEnds) {
    r->x_zoom = 4;
    r->x_scrollbar_present = 1;
    // At zoom 4 the view covers 16384 / 4 = 4096 steps. It starts at the far end, with its low
    // edge at 12288.
    r->x_view_low = 16384 - 4096;
    r->x_view_high = 16384;
    struct Case {
        // The cases run in order, each from the view the one before left. Page up goes back one
        // view, from 12288 to 8192; the thumb at -5 is held at 0, and the last step of 16384 from
        // there is held at 12288.
        int what, pos, low;
    } cases[] = {
        {SC_PAGE_DOWN, 0, 16384 - 4096},
        {SC_LINE_DOWN, 0, 16384 - 4096},
        {SC_THUMB, 99999, 16384 - 4096},
        {SC_PAGE_UP, 0, 16384 - 8192},
        {SC_THUMB, -5, 0},
        {SC_LINE_UP, 0, 0},
        // No bar at all (width 0): a step of the whole range, no division by 0.
        {SC_LINE_DOWN, 0, 16384 - 4096},
    };
    for (const Case &c : cases) {
        sgw_scroll(r, 1, c.what, c.pos);
        EXPECT_EQ(r->x_view_low, c.low) << c.what;
        // Stopping at an end must shift the view as a whole, not shorten it.
        EXPECT_EQ(r->x_view_high - r->x_view_low, 4096) << c.what;
    }
}

TEST(GraphReadout, NumbersAreShownToTheAxisScale) {
    struct Case {
        // The limits choose the notation and the value gives three significant digits. With limits
        // 0 to 5000, 1236 becomes 1240; with 0 to 0.0005 or 0 to 1e6 the exponent form is used. A
        // value outside the limits, such as 42.42 for -20 to 20, is formatted all the same.
        double value, lo, hi;
        const char *text;
    } cases[] = {
        {1234, 0, 5000, "1230"},          {1236, 0, 5000, "1240"},
        {0.0012345, 0, 0.005, "0.00123"}, {12345, 0, 50000, "12300"},
        {0.5, 0, 0.0005, "5.00e-01"},     {5, 0, 1e6, "5.00e+00"},
        {3.14159, 0, 5, "3.14"},          {42.42, -20, 20, "42.4"},
        {0.25, 0, 0.5, "0.250"},          {0.012, 0, 0.05, "0.0120"},
        {640.4, 0, 999, "640"},
    };
    for (const Case &c : cases) {
        char buf[64];
        EXPECT_STREQ(sgw_format_readout_value(c.value, c.lo, c.hi, buf, sizeof buf), c.text) << c.value;
    }
}

TEST_F(Graph, TheReadOutFollowsThePointerInsideTheGraphArea) {
    r->x_axis_low = 0;
    r->x_axis_high = 5000;
    r->x_units_per_pixel = 5000.0 / 400;
    r->y_axis_low = 0;
    r->y_axis_high = 3;
    r->y_units_per_pixel = 3.0 / 300;
    draw_window_set_graph_area(r->drawing_area, 10, 10, 380, 280);
    Mouse(E_MOUSE_MOVE, 109, 160);
    // x is (109 - 10) * 12.5 = 1237.5, shown as 1240. y counts upwards from the area's bottom at
    // 10 + 280 = 290: (290 - 160) * 0.01 = 1.30.
    EXPECT_EQ(Readout(), "(1240, 1.30)");
    Mouse(E_MOUSE_MOVE, 2, 2);
    EXPECT_EQ(Readout(), " ");
}

TEST_F(Graph, UpdateNeedsCommandsAndSetUpAsksAboutAHandMadeWindow) {
    fake_interp::Scope fake;
    ASSERT_TRUE(daw_add_new_window_resources("w"));
    int n = daw_window_number_from_name("w");
    ASSERT_GE(n, 0);
    std::string count = "daw." + std::to_string(n) + ".update_command.n_commands";
    SetRes(count.c_str(), "0");
    testing::internal::CaptureStderr();
    sgw_do_menu_command(r->window, 5009);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No update is defined for this window"), std::string::npos);
    // Runs whatever was queued, so that an update sent by mistake would show up in the
    // interpreter's lines.
    while (cmd_queue_handle_entry()) {
    }
    EXPECT_TRUE(fake.interp.lines.empty());

    SetRes(count.c_str(), "1");
    EVENT ev{};
    // The same update, this time asked for by toolbar button 401, whose event arrives as a user
    // event with id 4.
    TOOLBAR_EVENT te{401, nullptr, 0};
    ev.type = E_USER;
    ev.v.user.id = 4;
    ev.v.user.ptr = &te;
    sgw_window_eh(r->window, &ev);
    while (cmd_queue_handle_entry()) {
    }
    ASSERT_EQ(fake.interp.lines.size(), 1u);
    EXPECT_EQ(fake.interp.lines[0], "update \"w\"");

    SetRes(("daw." + std::to_string(n) + ".defined_by_setup").c_str(), "0");
    testing::internal::CaptureStdout();
    sgw_do_menu_command(r->window, 5010);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "This window was not configured using the dialogs. Continue anyway?"),
              std::string::npos);
}

TEST_F(Graph, FailingLinesAreCountedAfterTheRedraw) {
    // The lines "bogus" and the empty one fail, while the two around them are drawn, which makes
    // the count 2.
    r->drawing_text = strdup("clear\nbogus\n\nline 1,1,2,2\n");
    PrintCapture out{};
    PrintHookFn saved = print_hook;
    void *saved_data = print_hook_data;
    print_hook = print_hook_capture_output;
    print_hook_data = &out;
    sgw_redraw(r);
    std::string printed = out.text ? out.text : "";
    EXPECT_EQ(printed, "Can't parse \"bogus\"\nCan't parse \"\"\n2 error(s) found in graph processing\n");

    // With debug bit 1 the count goes to an error box instead.
    free(out.text);
    // The old text has just been freed, so the capture must start from an empty record before the
    // hook writes to it again.
    out = PrintCapture{};
    qel_graph_window_set_debug_mode("2");
    testing::internal::CaptureStderr();
    sgw_redraw(r);
    std::string box = testing::internal::GetCapturedStderr();
    qel_graph_window_set_debug_mode("0");
    // The hook is global and its data points at a local, so both are put back before the test
    // returns.
    print_hook = saved;
    print_hook_data = saved_data;
    printed = out.text ? out.text : "";
    free(out.text);
    EXPECT_EQ(printed.find("error(s)"), std::string::npos);
    EXPECT_NE(box.find("2 error(s) found in graph processing"), std::string::npos) << box;
}

TEST_F(Graph, AWindowKeptAsDataAnswersTheFixedMeasures) {
    graph_win_data *bare = sgw_nw_get_window("bare", nullptr);
    ASSERT_NE(bare, nullptr);
    long v = 0;
    ASSERT_TRUE(sgw_get_attribute(bare, "draw-area-x-size", &v));
    EXPECT_EQ(v, 400);
    ASSERT_TRUE(sgw_get_text_attribute(bare, "width", "abc", &v));
    // Without a drawing area the text measure is a fixed 6 per character: 3 * 6 = 18.
    EXPECT_EQ(v, 18);
    EXPECT_FALSE(sgw_get_attribute(bare, "colour", &v));
    ASSERT_TRUE(sgw_get_attribute(r, "draw-area-y-size", &v));
    EXPECT_EQ(v, 300);
    // Dragged from right to left: start and end are reported as dragged, not sorted.
    Select(300, 280);
    ASSERT_TRUE(sgw_get_attribute(r, "selection-start", &v));
    EXPECT_EQ(v, 300);
    ASSERT_TRUE(sgw_get_attribute(r, "selection-end", &v));
    EXPECT_EQ(v, 280);
    EXPECT_EQ(sgw_search_win_by_name("bare"), bare);
    // The fixture closes only "w", so this second window has to be closed here.
    sgw_close_window("bare");
    EXPECT_EQ(sgw_search_win_by_name("bare"), nullptr);
}

TEST_F(Graph, AMessageForAClosedWindowIsRefused) {
    // The handle is copied first because r is not to be used once the window is closed.
    WINDOW gone = r->window;
    sgw_close_window("w");
    auto *m = static_cast<graph_win_user_data *>(calloc(1, sizeof(graph_win_user_data)));
    EXPECT_EQ(sgw_send_user_event(gone, m), 0);
    // A result of 0 leaves the message with the caller, who must free it.
    qel_free_graph_win_user_data(m);
}

}  // namespace
