// Progress bars on the recording back end: the range and value rules, where
// the trough, the filled part and the bouncing block are drawn, and the
// animation timer's list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/framework/color.h"
#include "gui/framework/progress.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"
#include "support/timer.h"

namespace {

// A rectangle as the back end's log prints it: left, top, right and bottom edges, not a width and
// height. A fill of 2,15,51,26 is therefore 49 pixels wide.
struct Box {
    int l, t, r, b;
    bool operator==(const Box &o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
// gtest finds this operator by argument-dependent lookup, so it has to stay in the namespace of
// Box; without it a failed comparison would print raw bytes.
std::ostream &operator<<(std::ostream &os, const Box &x) {
    return os << "(" << x.l << "," << x.t << "," << x.r << "," << x.b << ")";
}

// The animation timer stays queued for the process: queued twice, every
// tick would draw each bar twice.
void AnimationTimer() {
    // The static keeps the answer between tests of one process, so later callers skip
    // progress_init. A result of 0 is not remembered as success, and the next caller tries again.
    // The assertion returns from this helper only; the calling test runs on.
    static int queued = 0;
    if (!queued)
        queued = progress_init();
    ASSERT_EQ(queued, 1);
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the host is created, so the host belongs to the fresh back end.
        // The display type is set before any bar exists, because barFore holds only for type 5.
        xvt_test_reset(true);
        gui_color_reset();
        gui_color_set_display_type(5);
        RCT r;
        xvt_rect_set(&r, 0, 0, 400, 300);
        host = xvt_win_create(W_DOC, &r, "Host", 0, nullptr, 0, EM_ALL, Host, 0);
    }
    void TearDown() override {
        xvt_vobj_destroy(host);
        gui_color_set_display_type(-1);
    }
    static long Host(WINDOW win, EVENT *ev) {
        // The host is the parent of the bars and passes its events on to the control layer, with
        // no handling of its own.
        xvtcm_parent_event(win, ev);
        return 0;
    }
    WINDOW Bar(int w, int h, const char *props = "") {
        WINDOW b = progress_create(7, 10, 10, 10 + w, 10 + h, 0, 0, host, 0, 0, props);
        // Drops whatever creation drew, so a test's first look at the log shows only its own
        // calls.
        xvt_test_log_take();
        return b;
    }
    // The rectangles drawn since the last take, in the given brush colour
    // (0: any).
    static std::vector<Box> Rects(COLOR brush = 0) {
        // Taking the log empties it, including the lines that are skipped here. A test that wants
        // both rectangles and lines has to cause a second redraw between Rects and Lines. Only
        // entries with all seven fields count.
        std::vector<Box> out;
        for (const std::string &l : xvt_test_log_take()) {
            int id, a, b, c, d;
            unsigned long pen, br;
            if (sscanf(l.c_str(), "rect %d (%d,%d,%d,%d) pen 0x%lx brush 0x%lx", &id, &a, &b, &c, &d, &pen, &br) == 7 &&
                (brush == 0 || br == brush))
                out.push_back(Box{a, b, c, d});
        }
        return out;
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const std::string &l : xvt_test_log_take())
            if (l.rfind("line ", 0) == 0)
                out.push_back(l);
        return out;
    }
    WINDOW host = NULL_WIN;
    const COLOR barFore = 0x00000080UL;  // navy on display type 5
};

TEST_F(Progress, SettersClampAndAnUpsideDownRangeIsEmpty) {
    WINDOW b = Bar(200, 40);
    ProgressModel *m = progress_model(b);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->low, 0);
    EXPECT_EQ(m->high, 100);
    EXPECT_EQ(progress_get_value(b), 0);
    progress_set(b, 150);
    EXPECT_EQ(progress_get_value(b), 100);
    progress_delta(b, -30);
    EXPECT_EQ(progress_get_value(b), 70);
    progress_delta(b, -1000);
    EXPECT_EQ(progress_get_value(b), 0);
    // The set has already cut the value to 100, so the sum is 2000000100, which still fits a
    // 32-bit int. Had 2000000000 been stored unclamped, the addition would have passed the int
    // limit.
    progress_set(b, 2000000000);
    progress_delta(b, 2000000000);  // no overflow past high
    EXPECT_EQ(progress_get_value(b), 100);

    xvt_test_log_take();
    // High is raised to low rather than the two being swapped, so the range is 10..10 and the old
    // value of 100 comes down to 10.
    progress_set_range(b, 10, 5);
    EXPECT_EQ(m->low, 10);
    EXPECT_EQ(m->high, 10);
    EXPECT_EQ(progress_get_value(b), 10);
    EXPECT_TRUE(Rects().empty());  // nothing in the trough
    progress_set_label(b, "");  // the whole control
    std::vector<std::string> lines = Lines();
    EXPECT_FALSE(lines.empty());  // the frame is there
    // Lines has emptied the log, so the same label is set again to give Rects a full redraw to
    // examine.
    progress_set_label(b, "");
    EXPECT_TRUE(Rects().empty());
}

TEST_F(Progress, TheFilledPartIsAnIntegerPercentOfTheInnerLength) {
    // 200 x 40: a 14-pixel trough at 13..27, inner 2..199 by 15..26 (197 long).
    WINDOW b = Bar(200, 40);
    // The percent is cut to a whole number first, then applied to the 197 pixels, and cut again. 3
    // of 200 is 1.5, so 1 percent, 1 pixel, right edge 3. 1000000000 in -2000000000..2000000000 is
    // 75 percent, 147 pixels, right edge 149; that span of 4000000000 does not itself fit an int.
    struct Case {
        int low, high, value;
        Box fill;
    } cases[] = {
        {0, 200, 50, {2, 15, 2 + 197 * 25 / 100, 26}},
        {0, 200, 3, {2, 15, 2 + 1, 26}},               // 1 percent
        {0, 100, 100, {2, 15, 199, 26}},
        {-50, 50, 0, {2, 15, 2 + 197 / 2, 26}},
        // Ranges above about 21 million overflowed an int percent.
        {0, 100000000, 50000000, {2, 15, 2 + 197 / 2, 26}},
        {-2000000000, 2000000000, 1000000000, {2, 15, 2 + 197 * 75 / 100, 26}},
    };
    for (const Case &c : cases) {
        progress_set_range(b, c.low, c.high);
        // Setting the range may draw too, so its output is dropped and the two rectangles counted
        // below come from progress_set alone.
        xvt_test_log_take();
        progress_set(b, c.value);
        std::vector<Box> all = Rects();
        ASSERT_EQ(all.size(), 2u) << c.high;
        EXPECT_EQ(all[0], (Box{2, 15, 199, 26})) << c.high;  // the empty trough
        EXPECT_EQ(all[1], c.fill) << c.low << ".." << c.high << " at " << c.value;
    }
}

TEST_F(Progress, ATallBarIsVerticalAndFillsUpwards) {
    // 20 x 100: a 14-pixel trough at 3..17, inner 5..16 by 2..99 (97 high).
    WINDOW b = Bar(20, 100);
    progress_set(b, 50);
    std::vector<Box> all = Rects();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (Box{5, 2, 16, 99}));
    // The bottom edge stays at 99 and the top moves: half of 97 is 48, so the fill starts at 51.
    EXPECT_EQ(all[1], (Box{5, 99 - 97 / 2, 16, 99}));
}

TEST_F(Progress, ALabelShiftsTheTroughByItsWidthAndFour) {
    WINDOW b = Bar(200, 40);
    progress_set(b, 100);
    xvt_test_log_take();
    progress_set_label(b, "Label");  // 5 characters of 8 pixels
    std::vector<std::string> log = xvt_test_log_take();
    bool label = false;
    for (const std::string &l : log)
        label = label || (l.rfind("text ", 0) == 0 && l.find("\"Label\"") != std::string::npos);
    EXPECT_TRUE(label);
    // The value is already 100; setting it again still redraws the trough and the fill, which
    // gives the rectangles for the new layout.
    progress_set(b, 100);
    std::vector<Box> all = Rects();
    ASSERT_EQ(all.size(), 2u);
    // 5 times 8 plus 4 puts the trough at 44, and its inner part starts 2 further on, at 46. The
    // right edge does not move.
    EXPECT_EQ(all[0], (Box{44 + 2, 15, 199, 26}));
    // At most 49 characters are kept.
    progress_set_label(b, std::string(80, 'x').c_str());
    EXPECT_EQ(std::string(progress_model(b)->label), std::string(49, 'x'));
}

TEST_F(Progress, TheBlockBouncesTwoPixelsATickAtBothEnds) {
    WINDOW b = Bar(200, 40);
    AnimationTimer();
    // Inner 2..199, block 10 long: its start runs 2 + position.
    std::vector<int> starts;
    // The block has 197 - 10 = 187 pixels to travel, so there and back is 374. At 2 pixels a tick,
    // 200 ticks cover about 400, enough to see both ends.
    for (int i = 0; i < 200; i++) {
        timer_advance(150);
        // Filtering by the bar colour leaves out an empty trough drawn in another colour. Exactly
        // one block per 150 ms also shows that the timer is queued once.
        std::vector<Box> blocks = Rects(barFore);
        ASSERT_EQ(blocks.size(), 1u) << "tick " << i;
        EXPECT_EQ(blocks[0].r - blocks[0].l, 10);
        starts.push_back(blocks[0].l);
    }
    int farEnd = 0, nearBounce = 0;
    for (size_t i = 0; i < starts.size(); i++) {
        EXPECT_GE(starts[i], 2);
        EXPECT_LE(starts[i] + 10, 199);
        if (i > 0) {
            int step = starts[i] - starts[i - 1];
            // A turn may shorten a step: from position 186 a full step would reach 188, past the
            // last position, 187.
            EXPECT_TRUE(step == 2 || step == -2 || step == 0 || step == 1 || step == -1) << i << ": " << step;
        }
        farEnd = std::max(farEnd, starts[i]);
        nearBounce += starts[i] == 3;  // position 1 after going below 0
    }
    EXPECT_EQ(starts[1] - starts[0], 2);
    EXPECT_GE(farEnd, 199 - 10 - 2);
    EXPECT_GT(nearBounce, 0);
    // A value above low stops the animation.
    progress_set(b, 1);
    xvt_test_log_take();
    // Three tick lengths pass, so a merely delayed tick would still show up.
    timer_advance(450);
    EXPECT_TRUE(Rects().empty());
}

TEST_F(Progress, ADestroyedBarLeavesTheAnimationList) {
    WINDOW gone = Bar(200, 40);
    WINDOW kept = progress_create(8, 10, 100, 210, 140, 0, 0, host, 0, 0, "");
    AnimationTimer();
    xvt_vobj_destroy(gone);
    xvt_test_log_take();
    // Both bars stand at their low value and would animate, so one block means that only the
    // surviving bar was drawn.
    timer_advance(150);
    std::vector<Box> blocks = Rects(barFore);
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(xvt_win_is_valid(kept));
}

TEST_F(Progress, PropertiesAndDegenerateRectangles) {
    WINDOW hidden = Bar(200, 40, "INVISIBLE EMPTY");
    EXPECT_FALSE(xvt_vobj_is_visible(hidden));
    // EMPTY gives a range of 0..0, so the 5 set next has nothing to fill until the range is
    // widened. Being invisible does not stop the model from keeping its value.
    EXPECT_EQ(progress_model(hidden)->high, 0);
    progress_set(hidden, 5);
    EXPECT_TRUE(Rects().empty());
    progress_set_range(hidden, 0, 10);
    progress_set(hidden, 5);
    EXPECT_EQ(progress_get_value(hidden), 5);

    // These sizes leave little or no room for a trough. Nothing is compared; the calls only have
    // to return for each size.
    for (auto wh : {std::pair{0, 0}, std::pair{0, 30}, std::pair{1, 1}, std::pair{3, 2}}) {
        WINDOW b = progress_create(20 + wh.first, 10, 10, 10 + wh.first, 10 + wh.second, 0, 0, host, 0, 0, "");
        progress_set_label(b, "L");
        progress_set(b, 50);
        progress_set(b, 0);
        progress_delta(b, 3);
        xvt_vobj_destroy(b);
    }
    // A bar of no area, or with its corners swapped, draws nothing at all,
    // neither by itself nor from the animation.
    AnimationTimer();
    // Negative sizes put the right or bottom edge before the left or top: -30 gives a right edge
    // of -20.
    for (auto wh : {std::pair{0, 0}, std::pair{-30, 20}, std::pair{40, -10}, std::pair{-5, -5}}) {
        WINDOW b = progress_create(30, 10, 10, 10 + wh.first, 10 + wh.second, 0, 0, host, 0, 0, "");
        xvt_test_log_take();
        for (const char *label : {"", "L"}) {
            progress_set_label(b, label);
            progress_set(b, 50);
            // Back at low, the bar is one the animation would draw, so the tick below really tests
            // it. The hidden bar stands at 5, above its low, and adds no block.
            progress_set(b, 0);
            timer_advance(150);
            for (const std::string &l : xvt_test_log_take())
                for (const char *drawing : {"rect ", "line ", "text ", "image "})
                    EXPECT_NE(l.rfind(drawing, 0), 0u) << wh.first << " x " << wh.second << ": " << l;
        }
        xvt_vobj_destroy(b);
    }
    // Windows that are no bars are left alone.
    progress_set(host, 5);
    EXPECT_EQ(progress_get_value(host), 0);
    EXPECT_EQ(progress_model(host), nullptr);
}

TEST_F(Progress, TheTestWindowIsAPlainWindowWhoseButtonsMoveItsBarWithinZeroToTen) {
    EXPECT_EQ(progress_test(42), 42);
    WINDOW w = xvt_test_find_window("QPK Progress Bar");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(xvt_vobj_get_type(w), W_PLAIN);
    EXPECT_EQ(xvt_vobj_get_parent(w), (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WINDOW));
    EXPECT_EQ(w->rect.left, 100);
    EXPECT_EQ(w->rect.top, 100);
    EXPECT_EQ(w->rect.right, 350);
    EXPECT_EQ(w->rect.bottom, 170);
    EXPECT_EQ(w->flags, 0x800);
    WINDOW bar = nullptr;
    // The test window does not hand out its bar, so it is found as the child of w that has a
    // progress model.
    for (WINDOW c : xvt_be_windows())
        if (xvt_vobj_get_parent(c) == w && progress_model(c))
            bar = c;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(std::string(progress_model(bar)->label), "Label");
    EXPECT_EQ(progress_model(bar)->low, 0);
    EXPECT_EQ(progress_model(bar)->high, 10);
    EXPECT_EQ(bar->rect.left, 10);
    EXPECT_EQ(bar->rect.right, 200);

    // Sends a button release straight to the window's handler; the zeroed event leaves the
    // position at 0,0.
    auto release = [w](int button) {
        EVENT ev{};
        ev.type = E_MOUSE_UP;
        ev.v.mouse.button = button;
        xvt_win_dispatch_event(w, &ev);
    };
    // Two releases more than the range holds: the 11th and 12th must leave the value at 10.
    for (int i = 1; i <= 12; i++) {
        release(XVT_BUTTON_LEFT);
        EXPECT_EQ(progress_get_value(bar), std::min(i, 10));
    }
    release(XVT_BUTTON_RIGHT);
    EXPECT_EQ(progress_get_value(bar), 9);
    // Twelve releases from 9 run past the lower end, so the value must stop at 0.
    for (int i = 0; i < 12; i++)
        release(XVT_BUTTON_THIRD);
    EXPECT_EQ(progress_get_value(bar), 0);
    // This window hangs on the screen window, not on the fixture's host, so the test destroys it
    // itself.
    xvt_vobj_destroy(w);
    EXPECT_EQ(xvt_test_find_window("QPK Progress Bar"), nullptr);
}

} // namespace
