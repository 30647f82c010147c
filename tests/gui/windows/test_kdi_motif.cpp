// A KDI window's cells on Motif under the tests' Xvfb, read back from the
// server: the window's colours for a cell the library never coloured, the
// library's colour codes, the joined-cell test letting a long text run on
// into empty neighbours, and the monochrome set.
#include <gtest/gtest.h>

#include "testing/xvfb_fixture.h"

#include <set>
#include <string>

#include "kdi_testing.h"
#include "platform/xvt/xvt_be.h"

namespace {

using namespace kditest;
using xvfb_testing::Ms;

template <class Pred> bool WaitFor(Pred pred, long ms = 3000) {
    long until = Ms() + ms;
    while (!pred() && Ms() < until)
        xvt_test_run_for(10);
    return pred();
}

const unsigned long kLightGrey = 0xC0C0C0, kBlack = 0, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class KdiMotif : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
        ASSERT_TRUE(xvt_test_open_motif());
        SetIntRes("desktop_fontsize", 10);
        saved = kdi_report;
        kdi_report = RecordReport;
    }
    void TearDown() override {
        if (win && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
        xvt_test_run_for(10);
        if (cd)
            release_reference(cd);
        kdi_report = saved;
        gui_color_set_display_type(-1);
    }
    // Two columns, four rows; row 3's first cell holds a long text and its
    // second none.
    void Open() {
        table = kdi_window_new();
        AddColumn(table, 1, "First", "XXXXXX");
        AddColumn(table, 2, "Second", "XXXXXX");
        for (uint32_t r = 1; r <= 4; r++) {
            AddRow(table, r);
            SetText(table, r, 1, "HHH");
            SetText(table, r, 2, "HHH");
        }
        SetText(table, 3, 1, "HHHHHHHHHHHHHHHHHHHHHHHH");
        kdi_cell_reset(kdi_cell_at_ids(table, 3, 2));
        kdi_build_row_order(table);
        kdi_build_column_order(table);
        cd = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        cell_set_attribute(cd, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(table));
        kdi_install_draw_slots(cd, table);
        cell_set_attribute(cd, CELL_ATTR_MIN_WIDTH, 10);
        cell_set_attribute(cd, CELL_ATTR_MIN_HEIGHT, 10);
        kdi_describe_layout(cd, table->row_count, table->column_count);
        RCT r;
        xvt_rect_set(&r, 60, 60, 460, 300);
        cell_set_initial_rectangle(cd, &r);
        win = invoke_win525(cd, EM_ALL);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(WaitFor([&] { return xvt_test_x_is_mapped(win); }));
    }
    RCT CellRect(int column, int row) {
        RCT r{};
        cell_get_rectangle_from_area_indices(cd->area, &r, 2 * column + 1, 2 * row + 1);
        return r;
    }
    std::set<unsigned long> Pixels(const RCT &r) {
        std::set<unsigned long> out;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                out.insert(xvt_test_x_pixel(win, PNT{(short)y, (short)x}));
        return out;
    }
    // Waits until the cell shows exactly the two colours.
    bool Shows(int column, int row, unsigned long back, unsigned long text) {
        return WaitFor([&] { return Pixels(CellRect(column, row)) == std::set<unsigned long>{back, text}; });
    }
    void Redraw() {
        xvt_dwin_invalidate_rect(win, nullptr);
        xvt_test_run_for(10);
    }
    int (*saved)(int, const char *) = nullptr;
    KdiWindow *table = nullptr;
    CellData *cd = nullptr;
    WINDOW win = nullptr;
};

TEST_F(KdiMotif, ANeverColouredCellIsBlackOnLightGreyAndTheCodesPickTheTextColour) {
    Open();
    EXPECT_TRUE(Shows(0, 1, kLightGrey, kBlack)) << std::hex << *Pixels(CellRect(0, 1)).rbegin();
    KdiCell *c = kdi_cell_at(table, 0, 2);
    c->flags |= KDI_CELL_FOREGROUND_SET;
    const std::pair<int32_t, unsigned long> codes[] = {{2, kBlue}, {11, kBlack}, {-1, kBlack}};
    for (auto [code, colour] : codes) {
        c->foreground = code;
        Redraw();
        EXPECT_TRUE(Shows(0, 2, kLightGrey, colour)) << code;
    }
}

TEST_F(KdiMotif, WithTheJoinedTestALongTextRunsIntoItsEmptyNeighbour) {
    Open();
    EXPECT_TRUE(WaitFor([&] { return Pixels(CellRect(1, 3)) == std::set<unsigned long>{kLightGrey}; }));
    cell_set_call_back(cd, CELL_CB_JOINED, reinterpret_cast<CellCallbackFn>(kdi_cell_joined), table);
    Redraw();
    EXPECT_TRUE(WaitFor([&] { return Pixels(CellRect(1, 3)).count(kBlack) == 1; }));
    // A neighbour with a text of its own keeps it.
    EXPECT_TRUE(Shows(1, 2, kLightGrey, kBlack));
}

TEST_F(KdiMotif, AMonochromeDisplayDrawsWithTheMonochromeSet) {
    gui_color_set_display_type(0);
    Open();
    EXPECT_TRUE(Shows(0, 1, kWhite, kBlack)) << std::hex << *Pixels(CellRect(0, 1)).begin();
}

}  // namespace
