// The cell window on Motif under the tests' Xvfb: the lower edge of a shown
// toolbar strip (grey at y 28, black at y 29 for a strip of 30) read back
// from the server, and a real click on a cell reaching the owner's slot
// with its column and row.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "gui/framework/color.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/cellwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

// The X libraries' allocations are left to the suppressions of this
// program's other file.

namespace {

using xvfb_testing::Ms;

template <class Pred> bool WaitFor(Pred pred, long ms = 3000) {
    long until = Ms() + ms;
    while (!pred() && Ms() < until)
        xvt_test_run_for(10);
    return pred();
}

void Text(int c, int r, char *buffer, void *) { snprintf(buffer, CELL_TEXT_MAX, "%d%d", c, r); }

int vColumn = -1, vRow = -1;
void Down(WINDOW, int c, int r, int, int, void *) {
    vColumn = c;
    vRow = r;
}

class CellWinMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        cell_add_width_description(rec, 4, 1, 60, nullptr);
        cell_add_width_description(rec, 1, 1, 0, nullptr);
        cell_add_height_description(rec, 4, 1, 1);
        cell_add_height_description(rec, 1, 1, 0);
        cell_set_attribute(rec, CELL_ATTR_TOOLBAR, 2);
        cell_set_attribute(rec, CELL_ATTR_TOOLBAR_HEIGHT, 30);
        cell_set_attribute(rec, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>("Cell Window"));
        cell_add_button_record(rec, CELL_BUTTON_PICTURE, 392, 0, CELL_BUTTON_RELEASED, nullptr);
        cell_set_call_back(rec, CELL_CB_CREATE_TOOLBAR, reinterpret_cast<CellCallbackFn>(cell_create_toolbar),
                           nullptr);
        cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
        cell_set_call_back(rec, CELL_CB_DOWN_0, reinterpret_cast<CellCallbackFn>(Down), nullptr);
        RCT r;
        xvt_rect_set(&r, 60, 60, 500, 260);
        cell_set_initial_rectangle(rec, &r);
        win = invoke_win525(rec, EM_ALL);
        ASSERT_NE(nullptr, win);
        ASSERT_TRUE(WaitFor([&] { return xvt_test_x_is_mapped(win); }));
        xvt_test_run_for(100);
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        xvt_test_run_for(10);
        release_reference(rec);
    }
    CellData *rec = nullptr;
    WINDOW win = nullptr;
};

TEST_F(CellWinMotif, TheStripsLowerEdgeIsGreyThenBlack) {
    // Beside the toolbar control (330 wide) and under it.
    for (short x : {100, 400}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(WaitFor([&] { return xvt_test_x_pixel(win, PNT{28, x}) == 0x808080UL; }))
            << std::hex << xvt_test_x_pixel(win, PNT{28, x});
        EXPECT_TRUE(WaitFor([&] { return xvt_test_x_pixel(win, PNT{29, x}) == 0UL; }))
            << std::hex << xvt_test_x_pixel(win, PNT{29, x});
    }
}

TEST_F(CellWinMotif, ARealClickReachesTheCellsSlot) {
    RCT c;
    ASSERT_TRUE(cell_get_rectangle_from_area_indices(rec->area, &c, 2 * 2 + 1, 2 * 1 + 1));
    EXPECT_EQ(30, rec->area->origin_y);
    vColumn = vRow = -1;
    xvt_test_x_click(win, PNT{(short)((c.top + c.bottom) / 2), (short)((c.left + c.right) / 2)}, 0, false);
    EXPECT_TRUE(WaitFor([&] { return vColumn == 2 && vRow == 1; })) << vColumn << "," << vRow;
}

}  // namespace
