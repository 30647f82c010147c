// Geometry of cell windows on the recording back end: the last column and
// row a size reaches, snapping the window to the grid, the area and client
// sizes, set-up of an open window, and the class walks.
#include "cellwin_testing.h"

using namespace cellwin;

namespace {

// Three columns of 20 behind separators of 3: offsets 0, 3, 23, 26, 46, 49,
// 69, 72; rows the same.
CellArea *Grid() {
    // The list begins and ends with a separator, and the same seven sizes serve both directions,
    // so one expected value can be used for column and row.
    static const short sizes[] = {3, 20, 3, 20, 3, 20, 3};
    return cell_create_area(0, 0, sizes, 7, sizes, 7);
}

TEST_F(CellWin, TheLastCellASizeReaches) {
    rec->area = static_cast<CellArea *>(increment_reference_count(Grid()));
    struct {
        // A cell counts once a pixel of it is reached: cell 1 starts at offset 26, so size 26
        // still gives 0 and size 27 gives 1. A size ending in a separator, such as 47, gives the
        // cell before it; 2 ends in the first separator and gives -1, and 1000 stops at the last
        // cell.
        int size, last;
    } cases[] = {{40, 1}, {47, 1}, {50, 2}, {1000, 2}, {2, -1}, {4, 0}, {26, 0}, {27, 1}};
    for (const auto &c : cases) {
        // 99 is not an expected answer, so an output left unwritten shows up.
        int column = 99, row = 99;
        EXPECT_EQ(1, cell_data_limits(rec, c.size, c.size, &column, &row));
        EXPECT_EQ(c.last, column) << c.size;
        EXPECT_EQ(c.last, row) << c.size;
    }
    int column = 99, row = 99;
    // A missing record sets both outputs to 0, unlike a missing area, which the next test expects
    // to give -1.
    EXPECT_EQ(0, cell_data_limits(nullptr, 40, 40, &column, &row));
    EXPECT_EQ(0, column);
    EXPECT_EQ(0, row);
}

TEST_F(CellWin, LimitsWithoutAnAreaWarnTwice) {
    rec->area = static_cast<CellArea *>(release_reference(rec->area));
    int column = 99, row = 99, result = 1;
    std::string err = celltest::StderrOf([&] { result = cell_data_limits(rec, 40, 40, &column, &row); });
    EXPECT_EQ(2, celltest::Occurrences(err, "Warning: NULL area"));
    EXPECT_EQ(0, result);
    EXPECT_EQ(-1, column);
    EXPECT_EQ(-1, row);
}

TEST_F(CellWin, SnappingEndsOnTheSeparatorAfterTheCell) {
    WINDOW w = Open(rec);
    // The window's own area is swapped for the plain grid, so that the sizes below can be worked
    // out from its offsets.
    rec->area = static_cast<CellArea *>(release_reference(rec->area));
    rec->area = static_cast<CellArea *>(increment_reference_count(Grid()));
    cell_set_attribute(rec, CELL_ATTR_MIN_WIDTH, 30);
    struct {
        int w, h, width, height;
    } cases[] = {
        {60, 60, 71, 71},   // inside the third cell: its separator's last pixel
        {47, 24, 48, 25},   // on a separator: that separator's last pixel
        {1, 1, 48, 2},      // raised to the minimum width 30 first
        {900, 900, 71, 71}, // never beyond the grid
    };
    for (const auto &c : cases) {
        size_function(w, c.w, c.h);
        RCT cl;
        xvt_vobj_get_client_rect(w, &cl);
        EXPECT_EQ(c.width, cl.right - cl.left) << c.w;
        EXPECT_EQ(c.height, cl.bottom - cl.top) << c.h;
    }
    size_function(w, 30, 30);  // 48 x 48
    RCT before, after;
    cell_get_client_rect(w, &before);
    size_only_grow_function(w, 10, 10);  // smaller: stays
    cell_get_client_rect(w, &after);
    EXPECT_EQ(before.right, after.right);
    EXPECT_EQ(before.bottom, after.bottom);
    // Each direction is judged by itself: the width of 10 is ignored, while the height of 70 lies
    // in the last separator and snaps to 71.
    size_only_grow_function(w, 10, 70);  // the height may grow
    cell_get_client_rect(w, &after);
    EXPECT_EQ(before.right, after.right);
    EXPECT_EQ(before.top + 71, after.bottom);
    EXPECT_EQ(before.left, after.left);  // the position stays
}

TEST_F(CellWin, SizesOfAreaAndWindow) {
    int w = 9, h = 9;
    EXPECT_EQ(0, cell_get_area_size(rec, &w, &h));  // not built yet
    EXPECT_EQ(0, w + h);
    WINDOW win = Open(rec);
    EXPECT_EQ(1, cell_get_area_size(rec, &w, &h));
    // Three columns have four separators, each 3 + 2 = 5 pixels wide, which makes 20 + 60 = 80.
    EXPECT_EQ(4 * 5 + 3 * 20, w);  // separators grown by 2 at the default margin
    int cw, ch, aw, ah;
    EXPECT_EQ(1, cell_get_window_and_area_size(win, &cw, &ch, &aw, &ah));
    EXPECT_EQ(200, cw);
    EXPECT_EQ(200, ch);
    EXPECT_EQ(w, aw);
    EXPECT_EQ(h, ah);
    // Without an area the call answers 0 and an area size of 0, but still reports the window's
    // size.
    rec->area = static_cast<CellArea *>(release_reference(rec->area));
    EXPECT_EQ(0, cell_get_window_and_area_size(win, &cw, &ch, &aw, &ah));
    EXPECT_EQ(200, cw);
    EXPECT_EQ(0, aw);
    RCT outer, client;
    xvt_vobj_get_outer_rect(win, &outer);
    cell_get_client_rect(win, &client);
    // The rectangle takes its position from the outer rectangle and its size from the client area.
    EXPECT_EQ(outer.left, client.left);
    EXPECT_EQ(outer.top, client.top);
    EXPECT_EQ(outer.left + 200, client.right);
}

TEST_F(CellWin, SetUpDropsTheFieldAndLeavesEmptyBarsAlone) {
    // A high end of 0 leaves the vertical range empty, the case in which its bar must not be
    // touched.
    cell_set_attribute(rec, CELL_ATTR_VRANGE_HIGH, 0);
    WINDOW w = Open(rec);
    cell_move_editfield(w, 1, 1, 2);
    ASSERT_NE(nullptr, rec->edit_field);
    cell_set_attribute(rec, CELL_ATTR_HPOS, 7);
    // Opening the window and the field may have set the bars already; only what the next call logs
    // should count.
    xvt_test_log_take();
    cell_set_data_and_window_stuff(w, rec);
    EXPECT_EQ(nullptr, rec->edit_field);
    EXPECT_EQ(-1, rec->edit_column);
    EXPECT_EQ(-1, rec->edit_row);
    int v = 0, hbar = 0;
    for (const std::string &l : xvt_test_log_take()) {
        if (l.rfind("sbar ", 0) != 0)
            continue;
        v += l.find(" v ") != std::string::npos;
        // Range and position are matched together, so a horizontal line counts only if it carries
        // the new position 7.
        hbar += l.find(" h 0..100 at 7") != std::string::npos;
    }
    EXPECT_EQ(0, v);
    EXPECT_LT(0, hbar);
}

TEST_F(CellWin, InitialRectangleRoundTrips) {
    RCT in{11, 22, 33, 44}, out{};
    EXPECT_EQ(rec, cell_set_initial_rectangle(rec, &in));
    cell_get_initial_rectangle(rec, &out);
    EXPECT_EQ(in.top, out.top);
    EXPECT_EQ(in.left, out.left);
    EXPECT_EQ(in.bottom, out.bottom);
    EXPECT_EQ(in.right, out.right);
    // A null record is answered with null, and a null target on the next line has to be tolerated.
    EXPECT_EQ(nullptr, cell_set_initial_rectangle(nullptr, &in));
    cell_get_initial_rectangle(rec, nullptr);
}

std::vector<WINDOW> vVisited;
// Destroys the window while the walk is still under way, so the walk must not need it any more
// once this function returns.
void CloseVisited(WINDOW w, void *) {
    vVisited.push_back(w);
    xvt_vobj_destroy(w);
}

TEST_F(CellWin, AClassWalkGoesOnWhenItsFunctionClosesTheWindow) {
    std::vector<WINDOW> ks;
    for (int i = 0; i < 3; i++) {
        CellData *r = NewRecord();
        cell_set_attribute(r, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("KDI_window"));
        ks.push_back(Open(r));
    }
    WINDOW other = Open(rec);
    vVisited.clear();
    cell_for_all_class_windows("KDI_window", CloseVisited, nullptr);
    // Comparing the whole list checks three things at once: no window is skipped, none is visited
    // twice, and the order is that of opening.
    EXPECT_EQ(ks, vVisited);
    EXPECT_TRUE(xvt_win_is_valid(other));
    for (WINDOW k : ks)
        EXPECT_FALSE(xvt_win_is_valid(k));
}

TEST_F(CellWin, ClassInvalidateAndRightMouseDown) {
    CellData *mem = NewRecord();
    cell_set_attribute(mem, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>("memory_window"));
    WINDOW a = Open(mem), b = Open(rec);
    // Clears marks that opening may have left, so that a set flag can only come from the class
    // call.
    a->invalid = b->invalid = false;
    cell_do_class_invalidate("memory_window");
    EXPECT_TRUE(a->invalid);
    EXPECT_FALSE(b->invalid);
    EVENT ev{};
    ev.type = E_MOUSE_DOWN;
    // The button stays the right one when the type changes to E_MOUSE_UP, which shows that the
    // type and the button both have to match.
    ev.v.mouse.button = XVT_BUTTON_RIGHT;
    EXPECT_EQ(1, cell_is_right_mouse_down_event(&ev));
    ev.type = E_MOUSE_UP;
    EXPECT_EQ(0, cell_is_right_mouse_down_event(&ev));
    ev.type = E_MOUSE_DOWN;
    ev.v.mouse.button = XVT_BUTTON_LEFT;
    EXPECT_EQ(0, cell_is_right_mouse_down_event(&ev));
}

}  // namespace
