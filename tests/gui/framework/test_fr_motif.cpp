// A titled frame's pixels on Motif under the tests' Xvfb: enabled, its
// title in the foreground colour and its relief a groove; disabled, the
// title embossed (lit copy below right, shadowed copy on top) and the
// relief the one-line "disabled" outline.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "gui/framework/color.h"
#include "gui/framework/fr.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

// The leak suppressions of the X libraries are test_timer_motif.cpp's.

namespace {


using xvfb_testing::Ms;

long Keep(WINDOW, EVENT *) { return 0; }

// Without the resource file the title keeps the window's font; the pixels
// looked at do not depend on it.
bool Quiet(XVT_ERRMSG, void *) { return true; }

constexpr unsigned long BLACK = 0x000000, WHITE = 0xffffff, DKGREY = 0x404040, LTGREY = 0xc0c0c0;

class FrameMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        // The resource file is built beside the Xvfb directory.
        setenv("UIDPATH", QPK_XVFB_DIR "/../%U", 1);
        ASSERT_TRUE(xvt_test_open_motif());
        xvt_errmsg_push_handler(Quiet, nullptr);
        gui_color_reset();
        RCT r;
        xvt_rect_set(&r, 20, 20, 320, 220);
        win = xvt_win_create(W_DOC, &r, "Frame Pixels", 0, nullptr, 0, EM_ALL, Keep, 0);
        long until = Ms() + 3000;
        while (!xvt_test_x_is_mapped(win) && Ms() < until)
            xvt_test_run_for(10);
        xvt_test_run_for(50);
    }
    void TearDown() override {
        if (win)
            xvt_vobj_destroy(win);
        xvt_test_run_for(10);
        xvt_errmsg_pop_handler();
    }
    // How many pixels of each colour the rectangle holds.
    std::map<unsigned long, int> Colours(int left, int top, int right, int bottom) {
        std::map<unsigned long, int> n;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                n[xvt_test_x_pixel(win, PNT{(short)y, (short)x})]++;
        return n;
    }
    WINDOW win = NULL_WIN;
};

TEST_F(FrameMotif, ADisabledTitledFrameDrawsItsTitleEmbossedAndItsReliefDisabled) {
    ASSERT_TRUE(xvt_test_x_is_mapped(win));
    ASSERT_EQ(xvt_vobj_get_attr(NULL_WIN, ATTR_DISPLAY_TYPE), 5);
    RCT area;
    xvt_rect_set(&area, 20, 20, 220, 120);
    fr_t *fr = fr_new(win, "MWMWMW", "groove", nullptr, &area, 0);
    ASSERT_NE(fr, nullptr);
    // The title strip: from the top down by border and margin (12), from
    // the left inside both; the relief line at the margin (6) inside.
    const int titleL = 32, titleT = 20, titleR = 214, titleB = 32, reliefX = 26, midY = 80;

    xvt_dwin_clear(win, COLOR_GREEN);
    fr_draw(fr);
    // Only where the text's opaque box covers the relief's top line.
    int textR = titleL + xvt_dwin_get_text_width(win, fr->title, -1);
    ASSERT_GT(textR, titleL + 20);
    ASSERT_LT(textR, titleR);
    std::map<unsigned long, int> title = Colours(titleL + 1, titleT + 1, textR, titleB);
    EXPECT_GT(title[BLACK], 0);
    EXPECT_EQ(title[WHITE], 0);
    EXPECT_EQ(title[DKGREY], 0);
    EXPECT_GT(title[LTGREY], 0);
    EXPECT_EQ(title[0x00ff00], 0) << "the background fills the frame";
    std::map<unsigned long, int> relief = Colours(reliefX, midY, reliefX + 4, midY + 1);
    EXPECT_GT(relief[DKGREY], 0);
    EXPECT_GT(relief[WHITE], 0) << "a groove's lit line";

    fr_disable(fr, 1);
    xvt_dwin_clear(win, COLOR_GREEN);
    fr_draw(fr);
    title = Colours(titleL + 1, titleT + 1, textR, titleB);
    EXPECT_EQ(title[BLACK], 0);
    EXPECT_GT(title[DKGREY], 0);
    EXPECT_GT(title[WHITE], 0);
    // Embossed: below right of the shadowed ink, the lit copy shows where
    // the shadowed one does not cover it.
    int litBelowRight = 0, shadowed = 0;
    for (int y = titleT + 1; y < titleB; y++)
        for (int x = titleL + 1; x < textR; x++)
            if (xvt_test_x_pixel(win, PNT{(short)y, (short)x}) == DKGREY) {
                shadowed++;
                unsigned long below = xvt_test_x_pixel(win, PNT{(short)(y + 1), (short)(x + 1)});
                litBelowRight += below == WHITE || below == DKGREY;
            }
    EXPECT_EQ(litBelowRight, shadowed);
    relief = Colours(reliefX, midY, reliefX + 4, midY + 1);
    EXPECT_GT(relief[DKGREY], 0);
    EXPECT_EQ(relief[WHITE], 0) << "one shadowed outline only";
    fr_delete(fr, 0, 0);
}

}  // namespace
