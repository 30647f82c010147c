// Progress bars on Motif under the tests' Xvfb: where the trough, the filled
// part and the bouncing block land on the screen's pixels. The framework
// timers run on the tests' clock, so the animation moves only when a test
// advances it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui/framework/color.h"
#include "gui/framework/progress.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"
#include "support/timer.h"
#include "testing/xvfb_fixture.h"

// The leak suppressions of the X libraries are test_timer_motif.cpp's.

namespace {


using xvfb_testing::Ms;

// The colours on a Motif display (type 5).
const unsigned long BACK = 0xc0c0c0, SHADOW = 0x404040, LIGHT = 0xffffff, BAR = 0x000080, TROUGH = 0xffffff,
                    INK = 0x000000;

long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}

// Counts the bars' updates, then lets the bar handle them.
int updates;
long CountUpdates(WINDOW ctl, EVENT *ev) {
    if (ev->type == E_UPDATE)
        updates++;
    return xvtcm_kit_event(ctl, ev);
}

// One timer per process: a second would move every block twice a tick.
void AnimationTimer() {
    static bool queued = false;
    if (!queued)
        queued = progress_init() == 1;
}

// A row or column of a window's pixels as RGB values, read in one request.
std::vector<unsigned long> Pixels(WINDOW win, int x, int y, int w, int h) {
    std::vector<unsigned long> out;
    Display *d = (Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY);
    Drawable dr = (Drawable)xvt_vobj_get_attr(win, ATTR_NATIVE_WINDOW);
    if (!d || !dr)
        return out;
    XSync(d, False);
    XImage *xi = XGetImage(d, dr, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!xi)
        return out;
    // The tests' Xvfb has a 24-bit true-colour visual: the pixel is the RGB.
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            out.push_back(XGetPixel(xi, i, j) & 0xffffff);
    XDestroyImage(xi);
    return out;
}

// A run of one colour: where it starts and how long it is.
struct Span {
    int start = -1, length = 0;
};
// The runs of that colour along the pixels.
std::vector<Span> Runs(const std::vector<unsigned long> &px, unsigned long colour) {
    std::vector<Span> out;
    for (int i = 0; i < (int)px.size(); i++)
        if (px[i] == colour) {
            if (out.empty() || out.back().start + out.back().length != i)
                out.push_back(Span{i, 0});
            out.back().length++;
        }
    return out;
}
// The first and last index whose pixel differs from the background.
std::pair<int, int> Drawn(const std::vector<unsigned long> &px) {
    int first = -1, last = -1;
    for (int i = 0; i < (int)px.size(); i++)
        if (px[i] != BACK) {
            if (first < 0)
                first = i;
            last = i;
        }
    return {first, last};
}

class ProgressMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        gui_color_reset();
        gui_color_set_display_type(-1);
        ASSERT_EQ(xvt_vobj_get_attr(NULL_WIN, ATTR_DISPLAY_TYPE), 5);
        timer_advance(0);  // the tests' clock from here on
        RCT r;
        xvt_rect_set(&r, 20, 20, 460, 300);
        host = xvt_win_create(W_DOC, &r, "Progress Pixels", 0, nullptr, 0, EM_ALL, Host, 0);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(host) && Ms() < until)
            xvt_test_run_for(10);
        ASSERT_TRUE(xvt_test_x_is_mapped(host));
    }
    void TearDown() override {
        if (host)
            xvt_vobj_destroy(host);
        xvt_test_run_for(10);
        timer_use_clock(nullptr);
    }
    // A bar w x h at 10,10 of the host, drawn once on the screen.
    WINDOW Bar(int w, int h, int low, int high, int value, const char *label = nullptr) {
        WINDOW b = progress_create(7, 10, 10, 10 + w, 10 + h, 0, 0, host, 0, 0, "");
        EXPECT_NE(b, nullptr);
        if (!b)
            return b;
        xvtcm_set_handler(b, CountUpdates);
        progress_set_range(b, low, high);
        progress_set(b, value);
        if (label)
            progress_set_label(b, label);
        updates = 0;
        long until = Ms() + 3000;
        while (!(xvt_test_x_is_mapped(b) && updates > 0) && Ms() < until)
            xvt_test_run_for(10);
        EXPECT_GT(updates, 0) << "the bar was never drawn";
        return b;
    }
    std::vector<unsigned long> Row(WINDOW b, int y, int w) { return Pixels(b, 0, y, w, 1); }
    std::vector<unsigned long> Column(WINDOW b, int x, int h) { return Pixels(b, x, 0, 1, h); }
    WINDOW host = NULL_WIN;
};

// The trough's rectangle is where the sunken bevel lies one pixel inside:
// its top and left line one pixel in, its bottom and right line on the
// last row and column.

TEST_F(ProgressMotif, AWideBarHasAFourteenPixelTroughCentredAndFillsAQuarterAtFiftyOfTwoHundred) {
    WINDOW b = Bar(200, 40, 0, 200, 50);
    ASSERT_NE(b, nullptr);
    std::vector<unsigned long> col = Column(b, 100, 40);
    ASSERT_EQ(col.size(), 40u);
    auto [top, bottom] = Drawn(col);
    // Rows 13..26: 13 pixels above, 14 in the trough, 13 below.
    EXPECT_EQ(top, 13 + 1);
    EXPECT_EQ(bottom, 26);
    EXPECT_EQ(col[top], SHADOW);
    EXPECT_EQ(col[bottom], LIGHT);
    EXPECT_EQ(top - 1, 40 - (bottom + 1));

    // The inner rectangle runs from column 2 to the black outline's right
    // end; a quarter of its length is filled, from the left.
    std::vector<unsigned long> row = Row(b, 20, 200);
    std::vector<Span> ink = Runs(row, INK), bar = Runs(row, BAR);
    ASSERT_EQ(ink.size(), 1u);
    int innerLength = ink[0].start + 1 - 2;
    EXPECT_EQ(innerLength, 197);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].start, 2);
    EXPECT_EQ(bar[0].length, innerLength * 25 / 100);
    EXPECT_EQ(row[2 + bar[0].length], TROUGH);

    // 3 of 200 is one percent: the bar alone is drawn again, the rest of
    // the old fill goes back to the trough's colour.
    progress_set(b, 3);
    row = Row(b, 20, 200);
    bar = Runs(row, BAR);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].start, 2);
    EXPECT_EQ(bar[0].length, innerLength * 1 / 100);
    std::vector<Span> empty = Runs(row, TROUGH);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty[0].start, 3);
    EXPECT_EQ(empty[0].start + empty[0].length, ink[0].start);  // up to the outline
}

TEST_F(ProgressMotif, ATallBarIsVerticalAndFillsUpwards) {
    WINDOW b = Bar(20, 100, 0, 100, 50);
    ASSERT_NE(b, nullptr);
    // Columns 3..16 form the trough: 3 pixels on either side.
    std::vector<unsigned long> row = Row(b, 30, 20);
    auto [left, right] = Drawn(row);
    EXPECT_EQ(left, 3 + 1);
    EXPECT_EQ(right, 16);
    EXPECT_EQ(row[left], SHADOW);
    EXPECT_EQ(row[right], LIGHT);
    EXPECT_EQ(left - 1, 20 - (right + 1));

    // Inner rows 2..98 (the outline's top is black); half is filled from
    // the bottom, the upper half is the trough's colour.
    std::vector<unsigned long> col = Column(b, 10, 100);
    std::vector<Span> ink = Runs(col, INK), bar = Runs(col, BAR), empty = Runs(col, TROUGH);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink[0].start, 2);
    int innerLength = 99 - 2;
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].length, innerLength * 50 / 100);
    EXPECT_EQ(bar[0].start + bar[0].length, 99);
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty[0].start, 3);
    EXPECT_EQ(empty[0].start + empty[0].length, bar[0].start);
}

TEST_F(ProgressMotif, ALabelShiftsTheTroughByItsWidthAndFour) {
    WINDOW b = Bar(200, 40, 0, 100, 100, "Label");
    ASSERT_NE(b, nullptr);
    int space = xvt_dwin_get_text_width(b, "Label", -1) + 4;
    ASSERT_GT(space, 4);
    // The trough's left line is one pixel into the rectangle that starts
    // after the label's space.
    std::vector<unsigned long> row = Row(b, 20, 200);
    std::vector<Span> shadow = Runs(row, SHADOW), bar = Runs(row, BAR);
    ASSERT_FALSE(shadow.empty());
    EXPECT_EQ(shadow[0].start, space + 1);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].start, space + 2);
    EXPECT_EQ(bar[0].start + bar[0].length, 199);  // full: to the inner rectangle's right
    // The label's ink is in its space, from the left edge.
    std::vector<unsigned long> band = Pixels(b, 0, 0, space, 40);
    int inkLeft = space, inkRight = -1;
    for (int i = 0; i < (int)band.size(); i++)
        if (band[i] == INK) {
            inkLeft = std::min(inkLeft, i % space);
            inkRight = std::max(inkRight, i % space);
        }
    EXPECT_LE(inkLeft, 2);
    EXPECT_GT(inkRight, 0);
    EXPECT_LT(inkRight, space - 4 + 1);
}

TEST_F(ProgressMotif, TheBlockMovesTwoPixelsATickAndBouncesAtBothEnds) {
    AnimationTimer();
    WINDOW b = Bar(200, 40, 0, 100, 0);
    ASSERT_NE(b, nullptr);
    // The inner rectangle is 197 long: the block is 10 pixels, and it
    // moves between 2 and 199 - 10.
    std::vector<int> starts;
    for (int tick = 0; tick <= 200; tick++) {
        if (tick > 0)
            timer_advance(150);
        std::vector<Span> bar = Runs(Row(b, 20, 200), BAR);
        ASSERT_EQ(bar.size(), 1u) << "tick " << tick;  // the old place is the trough's again
        EXPECT_EQ(bar[0].length, 10) << "tick " << tick;
        starts.push_back(bar[0].start);
    }
    int farthest = 0, backAtStart = 0, reversals = 0;
    for (size_t i = 1; i < starts.size(); i++) {
        int step = starts[i] - starts[i - 1];
        EXPECT_GE(starts[i], 2);
        EXPECT_LE(starts[i] + 10, 199);
        EXPECT_TRUE(step == 2 || step == -2 || step == 1 || step == -1 || step == 0) << i << ": " << step;
        if (i >= 2 && (starts[i] - starts[i - 1]) * (starts[i - 1] - starts[i - 2]) < 0)
            reversals++;
        farthest = std::max(farthest, starts[i]);
        backAtStart += i > 10 && starts[i] <= 3;
    }
    EXPECT_EQ(starts[1] - starts[0], 2);
    EXPECT_GE(farthest, 199 - 10 - 2);
    EXPECT_GT(backAtStart, 0);
    EXPECT_GE(reversals, 1);
    // A value above low stops it.
    progress_set(b, 1);
    std::vector<unsigned long> before = Row(b, 20, 200);
    timer_advance(450);
    EXPECT_EQ(Row(b, 20, 200), before);
}

} // namespace
