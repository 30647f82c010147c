// The table control on the recording back end: tab-separated columns, the
// colour escape, headings, owner-drawn rows, and the notices of selecting,
// deselecting and activating rows. Texts are caught with their colour by a
// copy of the recording back end whose text drawing notes the colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_table.h"
#include "platform/xvt/xvt_test.h"

namespace {

std::vector<std::string> drawn, notices;
// A changed copy of the back end for the tests, with savedBe holding the real one for forwarding
// and for putting back.
XvtBackEnd colourBe;
const XvtBackEnd *savedBe = nullptr;

// Notes position, colour and text, then passes the call on so that the recording back end still
// sees it. The length is given to the format because text need not end at len.
void ColourText(WINDOW win, int x, int y, const char *text, int len) {
    char line[200];
    snprintf(line, sizeof line, "%d,%d %06lx \"%.*s\"", x, y, XVT_COLOR_RGB(win->tools.fore_color), len, text);
    drawn.push_back(line);
    savedBe->text(win, x, y, text, len);
}

// Writes each notice as "id:code row N state". In the lists below 101 goes with selecting, 102
// with deselecting and 103 with activating a row.
long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    if (ev->type == E_USER && ev->v.user.ptr) {
        const TABLE_NOTICE *n = (const TABLE_NOTICE *)ev->v.user.ptr;
        notices.push_back(std::to_string(ev->v.user.id) + ":" + std::to_string(n->head.code) + " row " +
                          std::to_string(n->row) + " " + std::to_string(n->state));
    }
    return 0;
}

// Draws one line per row, 10 below the row's top; data is the number given to table_set_row_draw,
// and -1 draws the whole string.
void ThreeLines(WINDOW tbl, int row, const RCT *r, long data) {
    char line[40];
    snprintf(line, sizeof line, "row %d of %ld", row, data);
    xvt_dwin_draw_text(tbl, 5, r->top + 10, line, -1);
}

class XvtTable : public ::testing::Test {
protected:
    WINDOW host = nullptr, tbl = nullptr;
    void SetUp() override {
        xvt_test_reset(false);
        // Must be taken before xvtBe is redirected. Otherwise savedBe would hold ColourText
        // itself, and forwarding a text would recurse without end.
        savedBe = xvtBe;
        colourBe = *xvtBe;
        colourBe.text = ColourText;
        xvtBe = &colourBe;
        drawn.clear();
        notices.clear();
        RCT r;
        xvt_rect_set(&r, 10, 20, 410, 320);
        host = xvt_win_create(W_DOC, &r, "host", 0, nullptr, 0, EM_ALL, Host, 0);
        const char *props[] = {"", "INVISIBLE=TRUE", "NOHORZSCROLL=TRUE", "NOVERTSCROLL=FALSE", "POS=\"AUTO\"",
                               "SCALED=FALSE", "SIZE=\"AUTO\"", "TRANSLATED=FALSE"};
        xvt_rect_set(&r, 0, 0, 200, 150);
        tbl = table_create(1, &r, props, 8, host, 0);
        // Clears the lowest bit and sets the next one, leaving the other bits as creation set
        // them: 0x5 would become 0x6.
        table_set_prop_word(tbl, (table_get_prop_word(tbl) & ~0x1UL) | 0x2UL);
        // 104 and 96 pixels. The second column thus starts at 104, and its texts at 106 with the
        // same 2 pixel inset as the first.
        int widths[] = {13 * 8, 12 * 8};
        table_set_col_widths(tbl, widths, 2);
        table_set_colors(tbl, COLOR_BLACK, COLOR_BLACK, COLOR_BLACK, COLOR_WHITE);
        const struct {
            const char *name;
            unsigned long value;
            bool changed;
        } entries[] = {{"x:$100", 0x2A, false}, {"r0", 0xFF, true}, {"m7", 0xFFFFFF, false}};
        for (int i = 0; i < 3; i++) {
            char text[64];
            // The value is padded on the left to ten characters, so 2A gets eight spaces. For the
            // changed row the escape follows the tab: it turns that value red and is not drawn
            // itself.
            snprintf(text, sizeof text, entries[i].changed ? "%s\t\\c0%10lX" : "%s\t%10lX", entries[i].name,
                     entries[i].value);
            table_set_row_text(tbl, i, text);
        }
        // The table was created invisible and is shown only once its rows and colours are in
        // place.
        xvt_vobj_set_visible(tbl, true);
    }
    void TearDown() override {
        xvtBe = savedBe;
        xvt_test_reset(false);
    }
    std::vector<std::string> Painted() {
        drawn.clear();
        xvt_dwin_invalidate_rect(tbl, nullptr);
        xvt_dwin_update(tbl);
        return drawn;
    }
    // Sends a click at height v, always 20 from the left. With rows of 15 pixels and no headings,
    // 17 falls in row 1, 40 in row 2, and 100 below the three rows.
    void Mouse(int type, int v, bool shift = false, bool control = false) {
        EVENT ev{};
        ev.type = type;
        ev.v.mouse.where = PNT{(short)v, 20};
        ev.v.mouse.shift = shift;
        ev.v.mouse.control = control;
        xvt_win_dispatch_event(tbl, &ev);
    }
};

// Rows are 15 pixels (13 of the font and 2); baselines 2 + 10 below a row's top.
TEST_F(XvtTable, ColumnsFollowTheTabsAndTheEscapeColoursTheValue) {
    EXPECT_EQ(table_get_rows(tbl), 3);
    EXPECT_EQ(table_get_default_row_height(tbl), 15);
    EXPECT_EQ(Painted(), (std::vector<std::string>{
                             "2,11 000000 \"x:$100\"", "106,11 000000 \"        2A\"",
                             "2,26 000000 \"r0\"", "106,26 ff0000 \"        FF\"",
                             "2,41 000000 \"m7\"", "106,41 000000 \"    FFFFFF\"",
                         }));
    table_set_headings(tbl, "NAME\tVALUE");
    table_set_rows(tbl, 4);  // a row without a text shows empty
    table_scroll_to(tbl, 2);
    EXPECT_EQ(table_get_top_row(tbl), 2);
    // The heading takes the first line and stays there while row 2 moves up beneath it. Row 3 has
    // no text and adds nothing to the list.
    EXPECT_EQ(Painted(), (std::vector<std::string>{
                             "2,11 000000 \"NAME\"", "106,11 000000 \"VALUE\"",
                             "2,26 000000 \"m7\"", "106,26 000000 \"    FFFFFF\"",
                         }));
    table_scroll_to(tbl, 99);
    // A target past the end stops at the last of the four rows.
    EXPECT_EQ(table_get_top_row(tbl), 3);
}

TEST_F(XvtTable, SelectingDeselectingAllAndActivatingAreNoticed) {
    Mouse(E_MOUSE_DOWN, 17);  // row 1
    EXPECT_TRUE(table_is_selected(tbl, 1));
    Mouse(E_MOUSE_DOWN, 40, false, true);  // Control adds row 2
    Mouse(E_MOUSE_DOWN, 2);                // a plain click keeps row 0 alone
    Mouse(E_MOUSE_DOWN, 100);              // below the rows
    Mouse(E_MOUSE_DBL, 40);
    // The plain click first reports that all rows were deselected (row -1), then row 0. The click
    // below the rows gives only the deselection, and the double click activates row 2 without a
    // notice of selecting it.
    EXPECT_EQ(notices, (std::vector<std::string>{"1:101 row 1 1", "1:101 row 2 1", "1:102 row -1 0",
                                                 "1:101 row 0 1", "1:102 row -1 0", "1:103 row 2 1"}));
    EXPECT_FALSE(table_is_selected(tbl, 0));

    notices.clear();
    Mouse(E_MOUSE_DOWN, 2);
    // The range runs from the row last clicked. Everything is deselected first, so row 0 is
    // reported again along with 1 and 2.
    Mouse(E_MOUSE_DOWN, 40, true);  // Shift: rows 0 to 2
    EXPECT_TRUE(table_is_selected(tbl, 1));
    EXPECT_EQ(notices, (std::vector<std::string>{"1:101 row 0 1", "1:102 row -1 0", "1:101 row 0 1",
                                                 "1:101 row 1 1", "1:101 row 2 1"}));
    // From code: no notices.
    notices.clear();
    table_deselect_all(tbl);
    table_select_row(tbl, 1, true);
    // There is no row 7; the call must leave row 1 selected and raise nothing.
    table_select_row(tbl, 7, true);
    EXPECT_TRUE(table_is_selected(tbl, 1));
    EXPECT_TRUE(notices.empty());
    EVENT ret{};
    // Return activates the selected row, giving the same code as a double click.
    ret.type = E_CHAR;
    ret.v.chr.ch = '\r';
    xvt_win_dispatch_event(tbl, &ret);
    EXPECT_EQ(notices, (std::vector<std::string>{"1:103 row 1 1"}));
    // A selected row is drawn in the background colour on the text colour.
    std::vector<std::string> p = Painted();
    // Each row draws two texts, so index 2 is the first column of row 1.
    EXPECT_EQ(p[2], "2,26 ffffff \"r0\"");
}

TEST_F(XvtTable, TheApplicationMayDrawTheRows) {
    // Rows become 45 high, with tops at 0, 45 and 90, hence the texts at 10, 55 and 100. The
    // column texts are gone from the list, as the callback draws in their place.
    table_set_row_height(tbl, 3 * table_get_default_row_height(tbl));
    table_set_row_draw(tbl, ThreeLines, 3);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"5,10 000000 \"row 0 of 3\"", "5,55 000000 \"row 1 of 3\"",
                                                   "5,100 000000 \"row 2 of 3\""}));
    xvt_vobj_destroy(tbl);
    // The dead handle is used on purpose: the table calls must answer false and 0 for it.
    EXPECT_FALSE(table_is_table(tbl));
    EXPECT_EQ(table_get_rows(tbl), 0);
}

}  // namespace
