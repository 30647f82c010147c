// The drawing-area control on Motif under the tests' Xvfb, its pixels read
// back from the X server: where picture coordinates land in the pixmap,
// inclusive ends and corners, text anchors, the drawing-command text run
// into a window's drawing area, and the XOR cross-hair over the copied
// picture.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <set>
#include <string>
#include <utility>

#include "gui/analysis/drawwin.h"
#include "gui/analysis/sgw.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"

namespace {

using xvfb_testing::Ms;

// Size of the drawing area in pixels. Drawing calls count y upwards from the bottom, so y lands in
// window row H - 1 - y: y 10 is row 69.
enum { W = 120, H = 80 };

// Passes the parent's events on to xvtcm_parent_event, as the control's parent.
long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}

// Drawing goes into the control's pixmap, and At reads it back from the X server, so most checks
// need no visible window. Lines and dots use the red pen and fills the blue brush, which lets a
// pixel's colour tell which of them drew it.
class DrawWinMotif : public ::testing::Test {
protected:
    WINDOW top = nullptr, area = nullptr;

    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        RCT r;
        xvt_rect_set(&r, 40, 40, 40 + W, 40 + H);
        top = xvt_win_create(W_DOC, &r, "drawwin", 0, NULL_WIN, WSF_NONE, EM_ALL, Host, 0);
        ASSERT_NE(top, nullptr);
        xvt_rect_set(&r, 0, 0, W, H);
        area = draw_window_create(3, &r, 0, top, "WINDOW", nullptr, nullptr);
        ASSERT_NE(area, nullptr);
        // The expected pixels are computed from W and H, so a control of another size has to stop
        // the test here.
        ASSERT_EQ(draw_window_get_draw_area_x_size(area), W);
        ASSERT_EQ(draw_window_get_draw_area_y_size(area), H);
        draw_window_set_pen_color(area, COLOR_RED);
        draw_window_set_brush_color(area, COLOR_BLUE);
    }
    void TearDown() override {
        if (xvt_win_is_valid(top))
            xvt_vobj_destroy(top);
        // Runs the event loop briefly, so that the effects of the destruction are handled before
        // the next test.
        xvt_test_run_for(5);
    }
    XVT_PIXMAP Pixmap() { return draw_window_get_model(area)->pixmap; }
    // The RGB at window column h, row v of the picture.
    unsigned long At(int h, int v) { return xvt_test_x_pixel(Pixmap(), PNT{(short)v, (short)h}); }
    // The columns and rows whose pixels differ from the background.
    std::set<std::pair<int, int>> Inked() {
        std::set<std::pair<int, int>> s;
        // The top right pixel serves as the background sample, so a picture passed through here
        // must leave it blank. Filling the whole area would give an empty set.
        unsigned long back = At(W - 1, 0);
        for (int v = 0; v < H; v++)
            for (int h = 0; h < W; h++)
                if (At(h, v) != back)
                    s.insert({h, v});
        return s;
    }
    // Runs the event loop between checks, since the awaited state arrives through X events, and
    // gives up after a deadline so a test cannot hang.
    template <typename F> bool Until(F done) {
        long deadline = Ms() + 10000;
        while (!done()) {
            if (Ms() > deadline)
                return false;
            xvt_test_run_for(20);
        }
        return true;
    }
};

// Colours as At returns them, in the form 0xRRGGBB.
const unsigned long kRed = 0xFF0000, kBlue = 0x0000FF;

TEST_F(DrawWinMotif, PictureCoordinatesStartAtTheBottomLeftPixel) {
    draw_window_draw_dot(area, 0, 0);
    EXPECT_EQ(At(0, H - 1), kRed);
    // The three neighbours stay blank, so a dot is one pixel and not a small block.
    EXPECT_NE(At(1, H - 1), kRed);
    EXPECT_NE(At(0, H - 2), kRed);
    EXPECT_NE(At(1, H - 2), kRed);

    draw_window_clear(area);
    draw_window_draw_line(area, 0, 10, 10, 10);
    // Both ends are included: columns 0 to 10 are eleven pixels, and column 11 stays blank.
    for (int h = 0; h <= 10; h++)
        EXPECT_EQ(At(h, H - 11), kRed) << h;
    EXPECT_NE(At(11, H - 11), kRed);
}

// Each picture line inks the pixels from one end to the other, both
// included, and nothing more; a line beside the area inks only what of it
// reaches in.
TEST_F(DrawWinMotif, ALineInksItsPixelsEndToEndAndNoMore) {
    using Ink = std::set<std::pair<int, int>>;
    // Turns a picture y into a window row, for example 3 into 76.
    auto row = [](int y) { return H - 1 - y; };
    // The rows come in pairs around an edge: a line ending at x -1 inks nothing, while one ending
    // at x 0 inks just that column. Starting at W or at W - 1 does the same on the right.
    struct Case {
        const char *what;
        int x1, y1, x2, y2;
        Ink ink;
    } cases[] = {
        {"a point", 4, 6, 4, 6, {{4, row(6)}}},
        {"across", 2, 3, 5, 3, {{2, row(3)}, {3, row(3)}, {4, row(3)}, {5, row(3)}}},
        {"up", 7, 1, 7, 3, {{7, row(1)}, {7, row(2)}, {7, row(3)}}},
        {"diagonal", 1, 1, 3, 3, {{1, row(1)}, {2, row(2)}, {3, row(3)}}},
        {"left of the area", -9, 10, -1, 10, {}},
        {"into the left edge", -9, 10, 0, 10, {{0, row(10)}}},
        {"below the area", 5, -1, 9, -1, {}},
        {"above the area", 5, H, 9, H, {}},
        {"right of the area", W, 5, W + 9, 5, {}},
        {"into the right edge", W - 1, 5, W + 9, 5, {{W - 1, row(5)}}},
    };
    for (const Case &c : cases) {
        draw_window_clear(area);
        draw_window_draw_line(area, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Inked(), c.ink) << c.what;
    }
    draw_window_clear(area);
    draw_window_draw_dot(area, 4, 6);
    EXPECT_EQ(Inked(), (Ink{{4, row(6)}})) << "a dot";
}

TEST_F(DrawWinMotif, FarCoordinatesAreClampedNotWrapped) {
    // Wrapped to 16 bits, 40000 would be -25536 and the line would miss the area.
    draw_window_draw_line(area, -40000, 5, 40000, 5);
    EXPECT_EQ(At(0, H - 1 - 5), kRed);
    EXPECT_EQ(At(W - 1, H - 1 - 5), kRed);
    draw_window_clear(area);
    // The rectangle reaches far past both edges, so column 11 must be filled from the top row to
    // the bottom one.
    draw_window_draw_fill_rect(area, 10, -70000, 12, 70000);
    EXPECT_EQ(At(11, 0), kBlue);
    EXPECT_EQ(At(11, H - 1), kBlue);
}

TEST_F(DrawWinMotif, AFilledRectangleCoversBothCornersInEitherOrder) {
    draw_window_draw_fill_rect(area, 2, 3, 6, 9);
    auto first = Inked();
    // Columns 2 to 6 are five and rows 3 to 9 are seven, as both corners count.
    EXPECT_EQ(first.size(), 5u * 7u);
    EXPECT_EQ(At(2, H - 1 - 3), kBlue);
    EXPECT_EQ(At(6, H - 1 - 9), kBlue);
    draw_window_clear(area);
    draw_window_draw_fill_rect(area, 6, 9, 2, 3);
    EXPECT_EQ(Inked(), first);
}

TEST_F(DrawWinMotif, AnchorFiveCentresTheTextAndSevenActsAsZero) {
    draw_window_draw_text(area, 60, 40, 5, "HHHH");
    auto ink = Inked();
    ASSERT_FALSE(ink.empty());
    // The bounds start inverted, so the first inked pixel replaces all four.
    int left = W, right = 0, top_row = H, bottom = 0;
    for (auto [h, v] : ink) {
        left = std::min(left, h);
        right = std::max(right, h);
        top_row = std::min(top_row, v);
        bottom = std::max(bottom, v);
    }
    int row = H - 1 - 40;
    // The ink's middle is compared with a small tolerance, because glyphs need not fill their text
    // box evenly.
    EXPECT_LE(std::abs((left + right) / 2 - 60), 2);
    EXPECT_LE(std::abs((top_row + bottom) / 2 - row), 3);

    draw_window_clear(area);
    draw_window_draw_text(area, 10, 10, 0, "Ag");
    auto zero = Inked();
    draw_window_clear(area);
    draw_window_draw_text(area, 10, 10, 7, "Ag");
    EXPECT_EQ(Inked(), zero);
}

TEST_F(DrawWinMotif, APolygonOfOnePointDrawsItAndNoPointsFail) {
    // The row comes first in a PNT, and here it holds the picture's y, counted from the bottom.
    PNT one{7, 5};  // x 5, y 7
    EXPECT_EQ(draw_window_draw_polygon(area, &one, 1, 7), 0);
    EXPECT_EQ(At(5, H - 1 - 7), kBlue);
    // A count of 0 is refused with -1 even though the pointer is valid.
    EXPECT_EQ(draw_window_draw_polygon(area, &one, 0, 7), -1);
}

TEST_F(DrawWinMotif, TheScriptOfAWindowPaintsItsDrawingArea) {
    graph_win_data record{};
    record.drawing_area = area;
    // The unknown word counts as one error but does not stop the script, because the axis line
    // after it still sets the scales.
    int errors = sgw_run_draw_script(&record, "clear\npen_color 0,255,0\nline 0,0,3,0\nbogus\n"
                                              "axis 0,0,0,100\n");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(At(3, H - 1), 0x00FF00UL);
    EXPECT_EQ(record.x_units_per_pixel, 1.0);  // the x range is 0
    // The y range 0 to 100 over 80 rows gives 1.25 units per pixel.
    EXPECT_EQ(record.y_units_per_pixel, 100.0 / (double)H);
}

TEST_F(DrawWinMotif, TheCrossHairDrawnTwiceRestoresThePicture) {
    xvt_vobj_set_visible(top, true);
    // These pixels are read from the window itself, not from the pixmap, so it has to be mapped
    // first.
    ASSERT_TRUE(Until([&] { return xvt_test_x_is_mapped(top); }));
    draw_window_draw_fill_rect(area, 0, 0, W - 1, H - 1);
    // Copies the filled pixmap into the window, so that the sample taken next shows the picture.
    draw_window_update(area);
    xvt_test_run_for(20);
    PNT p{30, 50};
    // Row 10, column 50 lies on the cross-hair's vertical line but off its horizontal one at row
    // 30. It is read before the move, while no cross-hair is drawn.
    unsigned long before = xvt_test_x_pixel(area, PNT{10, 50});
    EVENT ev{};
    ev.type = E_MOUSE_MOVE;
    ev.v.mouse.where = p;
    xvt_win_dispatch_event(area, &ev);
    PNT shown;
    draw_window_get_cursor_pos(area, &shown);
    EXPECT_EQ(shown.h, 50);
    EXPECT_EQ(shown.v, 30);
    EXPECT_NE(xvt_test_x_pixel(area, PNT{10, 50}), before);
    // Disabling draws the cross-hair a second time. XOR with the same value twice gives back the
    // first one, so the pixel must equal the earlier sample exactly.
    draw_window_cross_hair_set_enabled(area, 0);
    EXPECT_EQ(xvt_test_x_pixel(area, PNT{10, 50}), before);
    draw_window_get_cursor_pos(area, &shown);
    EXPECT_EQ(shown.h, -1);
}

}  // namespace
