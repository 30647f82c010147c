// The KDI window on a real cell window of the recording back end: paging
// and lines under the fixed header row, the thumbs, horizontal scrolling
// limits, the size change (minimum size, visible rows, growing to show a
// cut column whole), and what each cell looks like.
#include <array>
#include <cstring>

#include "kdi_testing.h"

using namespace kditest;

namespace {

EVENT Scroll(int type, int what, int pos = 0) {
    EVENT ev{};
    ev.type = type;
    ev.v.scroll.what = what;
    ev.v.scroll.pos = (short)pos;
    return ev;
}

class KdiDraw : public KdiTable {
protected:
    void Send(EVENT ev) { xvt_win_dispatch_event(win, &ev); }
    int Origin() { return (int)cell_get_attribute(cd, CELL_ATTR_ORIGIN_X); }
    RCT Client() {
        RCT r;
        xvt_vobj_get_client_rect(win, &r);
        return r;
    }
    RCT Element(int xi, int yi) {
        RCT r{};
        cell_get_rectangle_from_area_indices(cd->area, &r, xi, yi);
        return r;
    }
};

TEST_F(KdiDraw, PagingMovesByTheShownDataRowsLessOne) {
    Build(2, 10);
    ASSERT_NE(Open(300, 400), nullptr);
    struct Step {
        int what, from, to;
    };
    // Header and four data rows shown.
    const Step five[] = {{SC_PAGE_DOWN, 0, 3}, {SC_PAGE_DOWN, 3, 6}, {SC_PAGE_DOWN, 6, 6},
                         {SC_PAGE_UP, 6, 3}, {SC_PAGE_UP, 3, 0}, {SC_PAGE_UP, 0, 0}};
    for (const Step &s : five) {
        table->visible_rows = 5;
        table->first_row = s.from;
        Send(Scroll(E_VSCROLL, s.what));
        EXPECT_EQ(table->first_row, s.to) << s.what << " from " << s.from;
    }
    // The keys page as the bar does.
    table->first_row = 0;
    EVENT key{};
    key.type = E_CHAR;
    key.v.chr.ch = K_NEXT;
    key.v.chr.virtual_key = 1;
    xvt_win_dispatch_event(win, &key);
    EXPECT_EQ(table->first_row, 3);
    // Two rows shown (header and one data row): never moves.
    for (int from : {0, 4, 9})
        for (int what : {SC_PAGE_DOWN, SC_PAGE_UP}) {
            table->visible_rows = 2;
            table->first_row = from;
            Send(Scroll(E_VSCROLL, what));
            EXPECT_EQ(table->first_row, from) << what;
        }
}

TEST_F(KdiDraw, LinesStopAtTheEndsAndTheBarFollows) {
    Build(2, 10);
    ASSERT_NE(Open(300, 400), nullptr);
    table->visible_rows = 5;
    table->first_row = 6;
    Send(Scroll(E_VSCROLL, SC_LINE_DOWN));
    EXPECT_EQ(table->first_row, 6);  // 6 + 5 > 10 data rows
    Send(Scroll(E_VSCROLL, SC_LINE_UP));
    EXPECT_EQ(table->first_row, 5);
    // Position low + first_row * range / data rows, proportion (visible - 1) * range / data rows.
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_VPOS), 50);
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_VPROP), 40);
    table->first_row = 0;
    Send(Scroll(E_VSCROLL, SC_LINE_UP));
    EXPECT_EQ(table->first_row, 0);
    Send(Scroll(E_VSCROLL, SC_LINE_DOWN));
    EXPECT_EQ(table->first_row, 1);
}

TEST_F(KdiDraw, AHeaderOnlyTableNeitherScrollsNorTouchesTheBar) {
    Build(2, 0);
    ASSERT_NE(Open(300, 200), nullptr);
    ASSERT_EQ(table->row_count, 1);
    cell_set_attribute(cd, CELL_ATTR_VPOS, 17);
    for (int what : {SC_LINE_DOWN, SC_PAGE_DOWN, SC_THUMB})
        Send(Scroll(E_VSCROLL, what, 50));
    EXPECT_EQ(table->first_row, 0);
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_VPOS), 17);
}

TEST_F(KdiDraw, TheVerticalThumbMapsItsPositionOntoTheRowsAndAnEmptyRangeIsIgnored) {
    Build(2, 10);
    ASSERT_NE(Open(300, 400), nullptr);
    table->visible_rows = 5;
    const std::pair<int, int> thumbs[] = {{30, 3}, {0, 0}, {100, 6}, {-20, 0}, {60, 6}};
    for (auto [pos, row] : thumbs) {
        Send(Scroll(E_VSCROLL, SC_THUMB, pos));
        EXPECT_EQ(table->first_row, row) << pos;
    }
    // A window without vertical scrolling keeps the range 0..0.
    cell_set_attribute(cd, CELL_ATTR_VRANGE_HIGH, 0);
    cell_set_attribute(cd, CELL_ATTR_HRANGE_HIGH, 0);
    Send(Scroll(E_VSCROLL, SC_THUMB, 5));
    Send(Scroll(E_HSCROLL, SC_THUMB, 5));
    EXPECT_EQ(table->first_row, 6);
    EXPECT_EQ(Origin(), 0);
}

TEST_F(KdiDraw, HorizontalScrollingNeverUncoversPastTheAreasEdges) {
    Build(12, 3);
    ASSERT_NE(Open(200, 200), nullptr);
    int a = 0, h = 0;
    ASSERT_TRUE(cell_get_area_size(cd, &a, &h));
    int w = Client().right - Client().left;
    ASSERT_GT(a, w);
    Send(Scroll(E_HSCROLL, SC_LINE_DOWN));
    EXPECT_EQ(Origin(), -(w / 10));
    Send(Scroll(E_HSCROLL, SC_LINE_UP));
    EXPECT_EQ(Origin(), 0);
    Send(Scroll(E_HSCROLL, SC_LINE_UP));
    EXPECT_EQ(Origin(), 0);
    for (int i = 0; i < 40; i++)
        Send(Scroll(E_HSCROLL, SC_PAGE_DOWN));
    EXPECT_EQ(Origin(), w - a);  // the right edges meet
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_HPOS), (a - w) * 100 / a);
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_HPROP), w * 100 / a);
    Send(Scroll(E_HSCROLL, SC_THUMB, 0));
    EXPECT_EQ(Origin(), 0);
}

TEST_F(KdiDraw, LineRightOnAnAreaNarrowerThanTheWindowKeepsTheOrigin) {
    Build(1, 2);
    ASSERT_NE(Open(400, 200), nullptr);
    int a = 0, h = 0;
    ASSERT_TRUE(cell_get_area_size(cd, &a, &h));
    ASSERT_LT(a, Client().right - Client().left);
    for (int what : {SC_LINE_DOWN, SC_PAGE_DOWN}) {
        Send(Scroll(E_HSCROLL, what));
        EXPECT_EQ(Origin(), 0) << what;
    }
}

TEST_F(KdiDraw, ASizeBelowTheMinimumCountsAsTheMinimum) {
    Build(3, 20);
    ASSERT_NE(Open(300, 300), nullptr);
    Size(10, 10);
    int rows = table->visible_rows;
    RCT at = Client();
    Size(3, 2);
    EXPECT_EQ(table->visible_rows, rows);
    EXPECT_EQ(Client().right - Client().left, at.right - at.left);
    EXPECT_EQ(Client().bottom - Client().top, at.bottom - at.top);
    EXPECT_GE(rows, 1);
}

TEST_F(KdiDraw, ASizeCuttingAColumnGrowsTheWindowToShowItWhole) {
    Build(4, 20);
    ASSERT_NE(Open(400, 300), nullptr);
    RCT second = Element(3, 1);  // column 1
    int cut = (second.left + second.right) / 2;
    Size(cut, 100);
    EXPECT_GE(Client().right - Client().left, second.right) << "cut at " << cut;
    // The rows counted: every row the height reaches, a partly reached one too.
    int lastRow = -1, lastColumn = -1;
    cell_data_limits(cd, cut, 100, &lastColumn, &lastRow);
    EXPECT_EQ(table->visible_rows, lastRow + 1);
    EXPECT_EQ(lastColumn, 1);
}

TEST_F(KdiDraw, GrowingTheWindowPullsTheScrolledRowsBack) {
    Build(2, 10);
    ASSERT_NE(Open(300, 100), nullptr);
    table->first_row = 9;
    Size(300, 1000);
    EXPECT_EQ(table->visible_rows, 11);
    EXPECT_EQ(table->first_row, 0);
}

TEST_F(KdiDraw, CellsDrawInTheWindowsColoursUnlessTheLibrarySetOthers) {
    Build(2, 2);
    ASSERT_NE(Open(300, 200), nullptr);
    EXPECT_EQ(kdi_cell_back_colour(0, 1, table), COLOR_LTGRAY);
    EXPECT_EQ(kdi_cell_text_colour(0, 1, table), COLOR_BLACK);
    KdiCell *c = kdi_cell_at(table, 1, 2);
    c->flags |= KDI_CELL_FOREGROUND_SET | KDI_CELL_BACKGROUND_SET;
    const std::pair<int32_t, COLOR> codes[] = {{2, COLOR_BLUE}, {11, COLOR_BLACK}, {-1, COLOR_BLACK}, {10, COLOR_WHITE}};
    for (auto [code, colour] : codes) {
        c->foreground = c->background = code;
        EXPECT_EQ(kdi_cell_text_colour(1, 2, table), colour) << code;
        EXPECT_EQ(kdi_cell_back_colour(1, 2, table), colour) << code;
    }
    // The window's own colours come through the provider.
    kdi_set_colour(table, CELL_ATTR_WINDOW_BACK_COLOR, COLOR_GRAY);
    EXPECT_EQ(kdi_cell_back_colour(0, 1, table), COLOR_GRAY);
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_AREA_BACK_COLOR), (intptr_t)COLOR_GRAY);
    EXPECT_EQ(cell_get_attribute(cd, CELL_ATTR_SEPARATOR_COLOR), (intptr_t)COLOR_WHITE);
}

TEST_F(KdiDraw, AMonochromeDisplayGetsTheMonochromeSet) {
    struct Case {
        int type;
        COLOR dark, shadow, face, light, separator;
    };
    const Case cases[] = {{5, COLOR_BLACK, COLOR_DKGRAY, COLOR_GRAY, COLOR_LTGRAY, COLOR_WHITE},
                          {1, COLOR_BLACK, COLOR_DKGRAY, COLOR_GRAY, COLOR_LTGRAY, COLOR_WHITE},
                          {0, COLOR_BLACK, COLOR_BLACK, COLOR_WHITE, COLOR_WHITE, COLOR_BLACK}};
    for (const Case &c : cases) {
        gui_color_set_display_type(c.type);
        KdiWindow *w = kdi_window_new();
        EXPECT_EQ(w->colour_dark_shadow, c.dark) << c.type;
        EXPECT_EQ(w->colour_shadow, c.shadow) << c.type;
        EXPECT_EQ(w->colour_face, c.face) << c.type;
        EXPECT_EQ(w->colour_light, c.light) << c.type;
        EXPECT_EQ(w->colour_separator, c.separator) << c.type;
        kdi_window_release(w);
    }
}

TEST_F(KdiDraw, TextsStylesAlignmentsAndTheJoinedTest) {
    Build(2, 2);
    ASSERT_NE(Open(300, 200), nullptr);
    char buffer[CELL_TEXT_MAX + 16];
    kdi_cell_text(1, 0, buffer, table);
    EXPECT_STREQ(buffer, "C2");
    kdi_cell_text(0, 9, buffer, table);
    EXPECT_STREQ(buffer, "");
    // A text longer than the framework's buffer is cut, never copied past it.
    KdiCell *c = kdi_cell_at(table, 0, 1);
    free(c->text);
    c->text = strdup(std::string(2000, 'x').c_str());
    memset(buffer, 'Z', sizeof buffer);
    kdi_cell_text(0, 1, buffer, table);
    EXPECT_EQ(strlen(buffer), (size_t)CELL_TEXT_MAX - 1);
    EXPECT_EQ(buffer[CELL_TEXT_MAX], 'Z');

    EXPECT_EQ(kdi_cell_joined(0, 1, table), 0);
    kdi_cell_reset(kdi_cell_at(table, 1, 1));
    EXPECT_EQ(kdi_cell_joined(1, 1, table), 1);
    EXPECT_EQ(kdi_cell_joined(5, 5, table), 1);

    EXPECT_EQ(kdi_cell_style(0, 1, table), 0);
    c->style = 2;
    c->alignment = 1;
    EXPECT_EQ(kdi_cell_style(0, 1, table), 0);  // not set
    c->flags |= KDI_CELL_STYLE_SET | KDI_CELL_ALIGNMENT_SET;
    EXPECT_EQ(kdi_cell_style(0, 1, table), 2);
    EXPECT_EQ(kdi_cell_alignment(0, 1, table), 1);
    EXPECT_TRUE(vReports.empty());
    c->style = 4;
    c->alignment = 3;
    EXPECT_EQ(kdi_cell_style(0, 1, table), 0);
    EXPECT_EQ(kdi_cell_alignment(0, 1, table), 0);
    EXPECT_EQ(vReports, (std::vector<std::pair<int, std::string>>(2, {KDI_LEVEL_FATAL, "Internal inconsistency!"})));
}

TEST_F(KdiDraw, TheDescriptionsFollowTheColumnsAndRowsWithTheirGaps) {
    Build(2, 3);
    kdi_find_column(table->columns, 1)->gap_before = 5;
    kdi_find_column(table->columns, 2)->gap_after = 7;
    kdi_find_row(table->rows, 2)->gap_before = 4;
    ASSERT_NE(Open(300, 200), nullptr);
    kdi_describe_layout(cd, 3, 2);
    // (count, separator, value); the framework widens each separator by 2.
    using Pieces = std::vector<std::array<int, 3>>;
    auto pieces = [](CellDescription *d) {
        Pieces out;
        for (; d; d = d->next)
            out.push_back({d->count, d->size, d->value});
        return out;
    };
    EXPECT_EQ(pieces(cd->width_description), (Pieces{{1, 7, 1}, {1, 2, 1}, {1, 9, 0}}));
    // The limit counts the header: the header and rows 1 and 2, alike ones joined.
    EXPECT_EQ(pieces(cd->height_description), (Pieces{{2, 2, 1}, {1, 6, 1}, {1, 2, 0}}));
    kdi_describe_layout(cd, 4, 1);
    EXPECT_EQ(pieces(cd->width_description), (Pieces{{1, 7, 1}, {1, 2, 0}}));
    EXPECT_EQ(pieces(cd->height_description), (Pieces{{2, 2, 1}, {1, 6, 1}, {1, 2, 1}, {1, 2, 0}}));
    // Columns measured by other texts are pieces of their own.
    kdi_find_column(table->columns, 1)->gap_before = 0;
    kdi_describe_layout(cd, 1, 2);
    EXPECT_EQ(pieces(cd->width_description), (Pieces{{2, 2, 1}, {1, 9, 0}}));
    free(kdi_find_column(table->columns, 2)->width_text);
    kdi_find_column(table->columns, 2)->width_text = strdup("WW");
    kdi_describe_layout(cd, 1, 2);
    EXPECT_EQ(pieces(cd->width_description), (Pieces{{1, 2, 1}, {1, 2, 1}, {1, 9, 0}}));
}

}  // namespace
