// Cell drawing on the recording back end's log: what an update rectangle
// repaints and answers, separators, alignment and style, runs of joined
// cells, the clip of a cell's text, the edit-cell frame, an unclosed
// column list, and the drawing tools left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cell_testing.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/celldraw.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

using namespace celltest;

namespace {

// What the owner's callbacks answer.
struct Owner {
    // As the alignment test shows, 0 starts the text at the cell's left edge, 1 centres it and 2
    // ends it at the right edge; 3 and -1 stand for values that draw no text.
    int align = 0;
    int style = -1;  // -1: no style callback
    std::set<std::pair<int, int>> joined;  // (column, row) continuing the cell on its left
    bool clipSeen = false;
    RCT clip{};
};
// The callbacks ignore their data pointer and read this global instead, so a test steers them by
// changing it. SetUp replaces it with a fresh Owner, which keeps one test's answers out of the
// next.
Owner vOwner;
// A copy of the fixture's window for TextColor, whose arguments don't include one.
WINDOW vWin;

// The text names its own cell, so a logged text line tells which column and row was drawn.
void Text(int c, int r, char *buffer, void *) { snprintf(buffer, CELL_TEXT_MAX, "c%d,%d", c, r); }
// In the log this colour appears as brush 0x030000ff, the string the tests search for to recognise
// a cell's background.
COLOR Back(int, int, void *) { return COLOR_BLUE; }
int Align(int, int, void *) { return vOwner.align; }
int Style(int, int, void *) { return vOwner.style; }
int Joined(int c, int r, void *) { return vOwner.joined.count({c, r}) ? 1 : 0; }
// The text colour is asked with the clip of the text in place.
COLOR TextColor(int, int, void *) {
    // The clip has to be copied here, in the middle of the drawing, because it is cleared again by
    // the time the update returns.
    vOwner.clipSeen = vWin->clipOn;
    vOwner.clip = vWin->clip;
    return COLOR_BLACK;
}

class CellDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        xvt_test_reset(true);
        gui_color_reset();
        vOwner = Owner{};
        // The fixture holds one reference of its own, which TearDown gives back.
        rec = static_cast<CellData *>(increment_reference_count(new_cell_data()));
        // Three columns of 40 and two rows of 10 pixels behind 3-pixel separators:
        // x offsets 0 3 43 46 86 89 129 132, y offsets 0 3 13 16 26 29.
        cell_add_width_description(rec, 3, 1, 40, nullptr);
        // This piece closes the list: its separator ends the third column, running from 129 to
        // 132, and its zero width adds no visible cell. The declared separator of 1 pixel becomes
        // 3 at the record's default margin.
        cell_add_width_description(rec, 1, 1, 0, nullptr);
        // Row heights are counted in lines, so one line becomes 10 pixels through the line height
        // that Rebuild passes on.
        cell_add_height_description(rec, 2, 1, 1);
        cell_add_height_description(rec, 1, 1, 0);
        // This fixes the text baseline: the first row starts at y 3, so its text is logged at y 3
        // + 8 = 11.
        rec->max_ascent = 8;
        vWin = win = OpenWindow(rec, false);
        Rebuild();
        cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
        // Drops what set-up logged, so a test's first look at the log shows only its own drawing.
        xvt_test_log_take();
    }
    void TearDown() override {
        CloseWindow(win);
        release_reference(rec);
    }
    // Turns the record's current descriptions, margin and padding into element offsets. A test
    // that changes one of these must call it before drawing, since the offsets in the old area
    // don't follow. The new area is built and referenced before the old one is released.
    void Rebuild() {
        CellArea *a = static_cast<CellArea *>(increment_reference_count(BuildArea(win, rec, 10)));
        release_reference(rec->area);
        rec->area = a;
    }
    void On(int type, CellCallbackFn fn) { cell_set_call_back(rec, type, fn, nullptr); }
    int Update(int left, int top, int right, int bottom) {
        RCT r;
        xvt_rect_set(&r, left, top, right, bottom);
        return cell_update_cells(win, &r);
    }
    // The log's drawing lines of one kind, the window number left out.
    static std::vector<std::string> Drawn(const std::string &op) {
        // Taking the log empties it, so lines of other kinds are lost with the call. A test that
        // needs both texts and rectangles from one drawing takes the log once and sorts it itself.
        std::vector<std::string> out;
        for (const std::string &l : xvt_test_log_take()) {
            if (l.rfind(op + " ", 0) != 0)
                continue;
            // The search starts at the window number, just past the operation and its space. For a
            // line such as text 7 (3,11) "c0,0" it finds the space after the 7, and (3,11) "c0,0"
            // is kept.
            size_t sp = l.find(' ', op.size() + 1);
            out.push_back(l.substr(sp + 1));
        }
        return out;
    }
    // Cuts each line down to its quoted text, quotes included, for tests that don't care about the
    // position. The lines must be text lines: without a quote, find gives npos and substr throws.
    static std::vector<std::string> Texts(const std::vector<std::string> &lines) {
        std::vector<std::string> out;
        for (const std::string &l : lines)
            out.push_back(l.substr(l.find('"')));
        return out;
    }
    CellData *rec = nullptr;
    WINDOW win = nullptr;
};

// The area is 132 by 29 pixels, and the answer is 1 only for the rectangle that lies wholly within
// it.
TEST_F(CellDrawing, AnUpdateInsideTheAreaAnswersOneAndBeyondItZero) {
    EXPECT_EQ(Update(5, 5, 80, 20), 1);
    // The rectangle touches columns 0 and 1 and rows 0 and 1. Cells are drawn column by column, so
    // both rows of column 0 come before column 1.
    EXPECT_EQ(Texts(Drawn("text")), (std::vector<std::string>{"\"c0,0\"", "\"c0,1\"", "\"c1,0\"", "\"c1,1\""}));
    // Beyond the right end: the last column is painted all the same.
    EXPECT_EQ(Update(50, 5, 200, 10), 0);
    // The right edge of 200 lies past 132, hence the 0, yet columns 1 and 2 are drawn. Row 1
    // starts at y 16 and is not reached by a bottom of 10.
    EXPECT_EQ(Texts(Drawn("text")), (std::vector<std::string>{"\"c1,0\"", "\"c2,0\""}));
    EXPECT_EQ(Update(-5, 5, 10, 10), 0);  // before the left edge
    EXPECT_EQ(Update(5, 5, 10, 40), 0);   // below the bottom
}

TEST_F(CellDrawing, TheUpdateRectangleIsFilledWithTheAreaBackground) {
    Update(5, 5, 80, 20);
    std::vector<std::string> rects = Drawn("rect");
    ASSERT_FALSE(rects.empty());
    char expected[64];
    snprintf(expected, sizeof expected, "(5,5,80,20) pen 0x%08lx brush 0x%08lx mode 0",
             gui_color("cell", "text.background"), gui_color("cell", "text.background"));
    // The fill has to be the first rectangle, as a later one would cover the cells already
    // painted; that is why the test looks at index 0 and doesn't search.
    EXPECT_EQ(rects[0], expected);
}

TEST_F(CellDrawing, SeparatorsAreLinesInsideTheirElementsUnlessSwitchedOff) {
    cell_draw_area_raster2(win);
    std::vector<std::string> lines = Drawn("line");
    // Each separator is 3 pixels wide with its line on the middle pixel: the one from 43 to 46 is
    // drawn at x 44, the one from 13 to 16 at y 14. The lines run from the first separator's
    // middle to the last one's, so x goes from 1 to 130 and y from 1 to 27.
    EXPECT_EQ(lines, (std::vector<std::string>{"(1,1)-(1,27)", "(44,1)-(44,27)", "(87,1)-(87,27)",
                                               "(130,1)-(130,27)", "(1,1)-(130,1)", "(1,14)-(130,14)",
                                               "(1,27)-(130,27)"}));
    // The attribute is read while drawing, so it takes effect on the existing area without a
    // Rebuild.
    cell_set_attribute(rec, CELL_ATTR_NO_SEPARATORS, 1);
    cell_draw_area_raster2(win);
    EXPECT_TRUE(Drawn("line").empty());
}

TEST_F(CellDrawing, WithTheMarginFlagSetSeparatorsAreFilledEdgeToEdge) {
    // Adding a description extends the list, so the pieces from SetUp must go before the new ones
    // are added.
    cell_destroy_width_description(rec);
    cell_destroy_height_description(rec);
    // With a margin of 0 a separator keeps its declared size. This has to come before Rebuild,
    // which works the margin into the offsets.
    cell_set_attribute(rec, CELL_ATTR_SEPARATOR_MARGIN, 0);
    cell_add_width_description(rec, 1, 2, 10, nullptr);
    cell_add_width_description(rec, 1, 2, 0, nullptr);
    cell_add_height_description(rec, 1, 1, 1);
    cell_add_height_description(rec, 1, 1, 0);
    Rebuild();  // x offsets 0 2 12 14, y offsets 0 1 11 12
    cell_draw_area_raster2(win);
    // A separator 2 pixels wide is filled by two lines, at x 0 and 1 and again at x 12 and 13,
    // while the 1-pixel rows need one each. The lines reach the outermost pixels, x 13 and y 11,
    // because the area ends at 14 by 12.
    EXPECT_EQ(Drawn("line"), (std::vector<std::string>{"(0,0)-(0,11)", "(1,0)-(1,11)", "(12,0)-(12,11)",
                                                       "(13,0)-(13,11)", "(0,0)-(13,0)", "(0,11)-(13,11)"}));
}

TEST_F(CellDrawing, AlignmentPlacesTheTextAndAnyOtherValueDrawsNone) {
    On(CELL_CB_ALIGNMENT, reinterpret_cast<CellCallbackFn>(Align));
    On(CELL_CB_BACK_COLOR, reinterpret_cast<CellCallbackFn>(Back));
    // Measuring the text keeps the expected positions independent of the font. With a width of 28,
    // for instance, the centred text would start at (3 + 43 - 28) / 2 = 9 and the right-aligned
    // one at 43 - 28 = 15.
    int w = xvt_dwin_get_text_width(win, "c0,0", -1);
    struct {
        int align;
        std::vector<std::string> texts;
    } cases[] = {
        {0, {"(3,11) \"c0,0\""}},
        {1, {"(" + std::to_string((3 + 43 - w) / 2) + ",11) \"c0,0\""}},
        {2, {"(" + std::to_string(43 - w) + ",11) \"c0,0\""}},
        {3, {}},
        {-1, {}},
    };
    for (const auto &c : cases) {
        vOwner.align = c.align;
        // The rectangle lies within cell (0,0), so at most one text is expected.
        Update(5, 5, 10, 10);
        std::vector<std::string> log = xvt_test_log_take();
        std::vector<std::string> texts;
        bool back = false;
        for (const std::string &l : log) {
            if (l.rfind("text ", 0) == 0)
                texts.push_back(l.substr(l.find(' ', 5) + 1));
            // The background covers the whole cell, 3,3 to 43,13, although the update asked for a
            // small part of it.
            if (l.find("(3,3,43,13)") != std::string::npos && l.find("brush 0x030000ff") != std::string::npos)
                back = true;
        }
        EXPECT_EQ(texts, c.texts) << c.align;
        EXPECT_TRUE(back) << c.align;  // the background shows in every case
    }
}

TEST_F(CellDrawing, AStyleAppliesToTheTextAloneAndTheFontComesBack) {
    On(CELL_CB_ALIGNMENT, reinterpret_cast<CellCallbackFn>(Align));
    On(CELL_CB_TEXT_STYLE, reinterpret_cast<CellCallbackFn>(Style));
    // Right alignment makes the measured width visible: the text starts at 43 minus that width, so
    // measuring in the plain style would move it.
    vOwner.align = 2;
    vOwner.style = XVT_FS_BOLD;
    int plain = xvt_dwin_get_text_width(win, "c0,0", -1);
    xvt_dwin_set_font_style(win, XVT_FS_BOLD);
    int bold = xvt_dwin_get_text_width(win, "c0,0", -1);
    // The style is put back before the drawing, because the last check expects to find the font as
    // it was here.
    xvt_dwin_set_font_style(win, XVT_FS_NONE);
    // If both styles were equally wide, the position below could not tell which one was used for
    // measuring.
    ASSERT_NE(plain, bold);
    Update(5, 5, 10, 10);
    EXPECT_EQ(Drawn("text"), std::vector<std::string>{"(" + std::to_string(43 - bold) + ",11) \"c0,0\""});
    EXPECT_EQ(win->font.style, (unsigned long)XVT_FS_NONE);
}

TEST_F(CellDrawing, JoinedCellsDrawAsOneRunWithTheFirstCellsText) {
    On(CELL_CB_JOINED, reinterpret_cast<CellCallbackFn>(Joined));
    On(CELL_CB_BACK_COLOR, reinterpret_cast<CellCallbackFn>(Back));
    // Columns 1 and 2 of row 0 both continue their left neighbour, so the three cells form one run
    // from x 3 to 129. Row 1 has no joined cells and serves as the comparison.
    vOwner.joined = {{1, 0}, {2, 0}};
    cell_draw_area_raster2(win);
    std::vector<std::string> log = xvt_test_log_take();
    std::vector<std::string> blue, texts;
    for (const std::string &l : log) {
        // Keeps just the coordinates, the part between the space after the window number and the
        // word pen.
        if (l.rfind("rect ", 0) == 0 && l.find("brush 0x030000ff") != std::string::npos)
            blue.push_back(l.substr(l.find(' ', 5) + 1, l.find(" pen") - l.find(' ', 5) - 1));
        if (l.rfind("text ", 0) == 0)
            texts.push_back(l.substr(l.find('"')));
    }
    // The run's single rectangle also covers the separators at 43 to 46 and 86 to 89, which a fill
    // cell by cell would leave out.
    EXPECT_EQ(blue, (std::vector<std::string>{"(3,3,129,13)", "(3,16,43,26)", "(46,16,86,26)", "(89,16,129,26)"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"\"c0,0\"", "\"c0,1\"", "\"c1,1\"", "\"c2,1\""}));
    // An update of the second cell alone walks back to the first and stops
    // at the separator in front of the third.
    Update(50, 5, 60, 10);
    log = xvt_test_log_take();
    // Both lists are used again for the second drawing and would otherwise still hold the first
    // one's entries.
    blue.clear();
    texts.clear();
    for (const std::string &l : log) {
        if (l.rfind("rect ", 0) == 0 && l.find("brush 0x030000ff") != std::string::npos)
            blue.push_back(l.substr(l.find(' ', 5) + 1, l.find(" pen") - l.find(' ', 5) - 1));
        if (l.rfind("text ", 0) == 0)
            texts.push_back(l.substr(l.find(' ', 5) + 1));
    }
    EXPECT_EQ(blue, std::vector<std::string>{"(3,3,86,13)"});
    // The text keeps its place at the start of the run, x 3, even though the update rectangle
    // begins at x 50.
    EXPECT_EQ(texts, std::vector<std::string>{"(3,11) \"c0,0\""});
}

TEST_F(CellDrawing, ATextIsClippedToTheInnerRectangleAndTheClipIsClearedAfter) {
    // Four different paddings make a mix-up of sides show. The row grows from 10 to 10 + 2 + 3 =
    // 15 pixels, while the column keeps its 40.
    cell_set_attribute(rec, CELL_ATTR_PAD_TOP, 2);
    cell_set_attribute(rec, CELL_ATTR_PAD_BOTTOM, 3);
    cell_set_attribute(rec, CELL_ATTR_PAD_LEFT, 4);
    cell_set_attribute(rec, CELL_ATTR_PAD_RIGHT, 5);
    Rebuild();  // rows grow by the padding: the first cell is (3,3)-(43,18)
    // The plus sign turns the lambda into a plain function pointer, which the cast needs; this
    // works only while the lambda captures nothing.
    cell_set_call_back(rec, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(+[](int, int, char *b, void *) {
                           snprintf(b, CELL_TEXT_MAX, "a text far wider than its cell");
                       }),
                       nullptr);
    On(CELL_CB_TEXT_COLOR, reinterpret_cast<CellCallbackFn>(TextColor));
    Update(5, 5, 10, 10);
    // Comes first because the rectangle is meaningful only if the callback ran with a clip
    // switched on.
    ASSERT_TRUE(vOwner.clipSeen);
    // The inner rectangle is the cell less its padding: left 3 + 4 = 7, top 3 + 2 = 5, right 43 -
    // 5 = 38 and bottom 18 - 3 = 15.
    EXPECT_EQ(vOwner.clip.left, 7);
    EXPECT_EQ(vOwner.clip.top, 5);
    EXPECT_EQ(vOwner.clip.right, 38);
    EXPECT_EQ(vOwner.clip.bottom, 15);
    EXPECT_FALSE(win->clipOn);
    // The string is passed on whole, and the clip alone keeps it inside the cell. Its baseline is
    // the inner top 5 plus the ascent 8.
    EXPECT_EQ(Drawn("text"), std::vector<std::string>{"(7,13) \"a text far wider than its cell\""});
}

TEST_F(CellDrawing, TheEditCellIsFilledAndFramedOnlyWhileThereIsOne) {
    cell_draw_area_raster2(win);
    std::vector<std::string> plain = Drawn("line");
    // Setting the two fields is enough to mark the edit cell for drawing; no edit field window is
    // opened here. Column c sits at element 2c + 1, as the even elements are separators.
    rec->edit_column = 1;
    rec->edit_row = 0;  // element (3, 1): (46,3)-(86,13)
    cell_draw_area_raster2(win);
    std::vector<std::string> log = xvt_test_log_take();
    std::vector<std::string> lines, texts;
    bool filled = false;
    char face[32];
    snprintf(face, sizeof face, "brush 0x%08lx", gui_color("cell", "3Dface"));
    for (const std::string &l : log) {
        if (l.rfind("line ", 0) == 0)
            lines.push_back(l.substr(l.find(' ', 5) + 1));
        if (l.rfind("text ", 0) == 0)
            texts.push_back(l.substr(l.find('"')));
        if (l.find("(46,3,86,13)") != std::string::npos && l.find(face) != std::string::npos)
            filled = true;
    }
    EXPECT_TRUE(filled);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "\"c1,0\""), 0);
    // Guards the iterator arithmetic below, which would run past the end if fewer lines were drawn
    // than without an edit cell.
    ASSERT_GE(lines.size(), plain.size());
    // The frame is drawn after the separators, so what follows the first plain.size() lines
    // belongs to it. Drawn earlier, it would be overwritten by the separators it lies on.
    std::vector<std::string> frame(lines.begin() + (long)plain.size(), lines.end());
    // Two rings surround the cell. Right and bottom come first, at x 86 and 87 and y 13 and 14,
    // then top and left at y 2 and 1 and x 45 and 44. The cell's right and bottom edges are
    // exclusive, so 86 and 13 are already outside it.
    EXPECT_EQ(frame, (std::vector<std::string>{"(86,3)-(86,13)", "(86,13)-(46,13)", "(87,2)-(87,14)",
                                               "(87,14)-(45,14)", "(45,2)-(86,2)", "(45,13)-(45,2)",
                                               "(44,1)-(87,1)", "(44,14)-(44,1)"}));
}

TEST_F(CellDrawing, EveryRoutineLeavesTheDrawingToolsAsItFoundThem) {
    DRAW_CTOOLS before;
    // Starting from the defaults gives a value to the fields that are not set below.
    xvt_app_get_default_ctools(&before);
    before.pen = CPEN{3, PAT_SOLID, P_DASH, COLOR_GREEN};
    before.brush = CBRUSH{PAT_HOLLOW, COLOR_YELLOW};
    before.mode = M_XOR;
    before.fore_color = COLOR_MAGENTA;
    xvt_dwin_set_draw_ctools(win, &before);
    On(CELL_CB_BACK_COLOR, reinterpret_cast<CellCallbackFn>(Back));
    // An edit cell is set so that the code filling and framing it is covered by the comparison
    // too.
    rec->edit_column = 0;
    rec->edit_row = 0;
    // Compares the window's tools with the saved ones field by field; the label tells which
    // routine a failure belongs to.
    auto same = [&](const char *what) {
        DRAW_CTOOLS now;
        xvt_dwin_get_draw_ctools(win, &now);
        EXPECT_EQ(now.pen.width, before.pen.width) << what;
        EXPECT_EQ(now.pen.pat, before.pen.pat) << what;
        EXPECT_EQ(now.pen.style, before.pen.style) << what;
        EXPECT_EQ(now.pen.color, before.pen.color) << what;
        EXPECT_EQ(now.brush.pat, before.brush.pat) << what;
        EXPECT_EQ(now.brush.color, before.brush.color) << what;
        EXPECT_EQ(now.mode, before.mode) << what;
        EXPECT_EQ(now.fore_color, before.fore_color) << what;
    };
    // This rectangle is larger than the area, so the drawing touches all cells and also takes the
    // path that answers 0.
    Update(0, 0, 200, 100);
    same("update");
    cell_draw_area_raster2(win);
    same("whole area");
    RCT r;
    xvt_rect_set(&r, 1, 1, 5, 5);
    cell_draw_rectangle(win, &r, M_COPY, COLOR_RED);
    same("rectangle");
}

TEST_F(CellDrawing, ARectangleIsFilledInItsColourAndMode) {
    RCT r;
    xvt_rect_set(&r, 1, 2, 5, 6);
    cell_draw_rectangle(win, &r, M_XOR, COLOR_RED);
    EXPECT_EQ(win->tools.pen.pat, PAT_SOLID);  // restored
    std::vector<std::string> rects = Drawn("rect");
    ASSERT_EQ(rects.size(), 1u);
    // Pen and brush carry the same colour, so the border doesn't stand out from the fill. M_XOR is
    // logged as mode 1.
    EXPECT_EQ(rects[0], "(1,2,5,6) pen 0x01ff0000 brush 0x01ff0000 mode 1");
}

// Without its closing piece the last element of a row is a cell on the
// border: that column is never drawn, and the separators stop at the
// elements there are.
TEST_F(CellDrawing, AnUnclosedColumnListNeverDrawsItsLastColumn) {
    cell_destroy_width_description(rec);
    cell_add_width_description(rec, 3, 1, 40, nullptr);
    StderrOf([&] { Rebuild(); });
    // Three separators and three cells make six elements, so the third column is the last element
    // with no separator after it.
    ASSERT_EQ(rec->area->nx, 6);
    cell_draw_area_raster2(win);
    std::vector<std::string> log = xvt_test_log_take();
    std::vector<std::string> texts, vertical;
    for (const std::string &l : log) {
        if (l.rfind("text ", 0) == 0)
            texts.push_back(l.substr(l.find('"')));
        // A vertical line is known by running from y 1 to y 27. A horizontal one has the same y at
        // both ends and so matches just one of the two patterns.
        if (l.rfind("line ", 0) == 0 && l.find(",1)-(") != std::string::npos && l.find(",27)") != std::string::npos)
            vertical.push_back(l.substr(l.find(' ', 5) + 1));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"\"c0,0\"", "\"c0,1\"", "\"c1,0\"", "\"c1,1\""}));
    // The line at x 130, present with a closed list, is missing because no element starts at 129.
    EXPECT_EQ(vertical, (std::vector<std::string>{"(1,1)-(1,27)", "(44,1)-(44,27)", "(87,1)-(87,27)"}));
}

TEST_F(CellDrawing, AWindowWithoutAreaOrRecordDrawsNothing) {
    RCT r;
    xvt_rect_set(&r, 0, 0, 10, 10);
    WINDOW bare = OpenWindow(nullptr, false);
    // Opening the window may log lines of its own, which would spoil the check that nothing is
    // drawn.
    xvt_test_log_take();
    EXPECT_EQ(cell_update_cells(bare, &r), 0);
    cell_draw_area_raster2(bare);
    EXPECT_TRUE(Drawn("rect").empty());
    xvt_vobj_destroy(bare);
}

}  // namespace
