// The in-cell edit field on a recording cell window: what the modes do with
// the typed text, removal outside the area, the field's style and its place
// on the row's baseline, reading its text into a short buffer, the frame
// rectangles invalidated, and the font metrics.
#include "editgrid_testing.h"

using namespace editgrid;

namespace {

// The callback reads this global, so a test can choose the style without passing data along.
int vStyle = 0;
int StyleCb(int, int, void *) { return vStyle; }

TEST_F(Grid, OpensWithTheCellTextSelected) {
    cell_move_editfield(win, 2, 3, 0);
    ASSERT_NE(nullptr, rec->edit_field);
    EXPECT_EQ(std::make_pair(2, 3), EditCell());
    EXPECT_EQ("2,3", FieldText());
    int s = -1, e = -1;
    editfld_get_sel(rec->edit_field, &s, &e);
    // The selection runs from 0 to 3, the full length of "2,3", so that typing replaces the old
    // text.
    EXPECT_EQ(0, s);
    EXPECT_EQ(3, e);
    EXPECT_TRUE(xvt_vobj_is_visible(rec->edit_field));
    EXPECT_EQ(CELL_EDITFIELD_ID, xvtcm_get_id(rec->edit_field));
    RCT outer;
    xvt_vobj_get_outer_rect(rec->edit_field, &outer);
    RCT c = Cell(2, 3);
    // Sideways the field fills the cell less its left and right padding. The vertical place
    // depends on the baseline and is checked in a test of its own.
    EXPECT_EQ(c.left + rec->pad_left, outer.left);
    EXPECT_EQ(c.right - rec->pad_right, outer.right);
}

// Mode 0 keeps the typed text wherever the field goes, mode 1 reloads it only when the cell
// changes, and mode 2 reloads it in both cases.
TEST_F(Grid, ModesKeepOrReloadTheText) {
    struct {
        int mode, column;
        const char *want;
    } cases[] = {
        {0, 2, "typed"}, {1, 2, "typed"}, {2, 2, "v1:2,3"},  // onto its own cell
        {0, 4, "typed"}, {1, 4, "v1:4,3"}, {2, 4, "v1:4,3"},  // onto another
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " to column " + std::to_string(c.column));
        vTextVersion = 0;
        // The field is still open from the case before. Mode 2 brings it back to cell (2,3)
        // whatever that case left in it.
        cell_move_editfield(win, 2, 3, 2);
        editfld_set_text(rec->edit_field, "typed");
        // From here on the owner's text starts with v1:, so a reload can be told both from the
        // typed text and from the text loaded at first.
        vTextVersion = 1;
        WINDOW before = rec->edit_field;
        cell_move_editfield(win, c.column, 3, c.mode);
        EXPECT_EQ(before, rec->edit_field);  // moved, not made anew
        EXPECT_EQ(c.want, FieldText());
        EXPECT_EQ(std::make_pair(c.column, 3), EditCell());
    }
}

TEST_F(Grid, OutsideTheAreaRemovesTheField) {
    for (auto cell : {std::make_pair(6, 3), std::make_pair(2, 10), std::make_pair(-1, 3)}) {
        cell_move_editfield(win, 2, 3, 0);
        ASSERT_NE(nullptr, rec->edit_field);
        // The handle is kept because the record's own pointer is cleared on removal, and the
        // window's validity is checked afterwards.
        WINDOW field = rec->edit_field;
        RCT oldFrame;
        ASSERT_TRUE(cell_get_frame_rectangle(rec, 2, 3, &oldFrame));
        // Opening the field invalidates the frame as well; without this the later check would pass
        // on that old entry.
        ForgetInvalid();
        cell_move_editfield(win, cell.first, cell.second, 1);
        EXPECT_EQ(nullptr, rec->edit_field);
        EXPECT_FALSE(xvt_win_is_valid(field));
        EXPECT_EQ(std::make_pair(-1, -1), EditCell());
        EXPECT_TRUE(Invalidated(oldFrame));
    }
    cell_destroy_editfield(win);  // none open: nothing
    EXPECT_EQ(std::make_pair(-1, -1), EditCell());
}

TEST_F(Grid, FrameRectanglesAreInvalidated) {
    RCT f23, f43;
    ASSERT_TRUE(cell_get_frame_rectangle(rec, 2, 3, &f23));
    ASSERT_TRUE(cell_get_frame_rectangle(rec, 4, 3, &f43));
    ForgetInvalid();
    cell_move_editfield(win, 2, 3, 0);
    EXPECT_TRUE(Invalidated(f23));
    ForgetInvalid();
    cell_move_editfield(win, 4, 3, 0);
    // A move has to repaint both places: the old frame would stay on the screen if only the new
    // cell were invalidated.
    EXPECT_TRUE(Invalidated(f23));
    EXPECT_TRUE(Invalidated(f43));
    ForgetInvalid();
    cell_destroy_editfield(win);
    EXPECT_TRUE(Invalidated(f43));
    // The frame is the cell with its separators, grown by the margin.
    RCT c = Cell(2, 3), sepTl, sepBr;
    // Cell (2,3) is element (5,7), so the separators around it are elements 4 and 6 across and 6
    // and 8 down.
    cell_get_rectangle_from_area_indices(rec->area, &sepTl, 4, 6);
    cell_get_rectangle_from_area_indices(rec->area, &sepBr, 6, 8);
    int m = rec->separator_margin;
    EXPECT_EQ(sepTl.left - m, f23.left);
    EXPECT_EQ(sepTl.top - m, f23.top);
    EXPECT_EQ(sepBr.right + m, f23.right);
    EXPECT_EQ(sepBr.bottom + m, f23.bottom);
    EXPECT_LT(f23.left, c.left);
}

TEST_F(Grid, BoldCellGetsABoldFieldOnTheRowBaseline) {
    vStyle = XVT_FS_BOLD;
    cell_set_call_back(rec, CELL_CB_TEXT_STYLE, reinterpret_cast<CellCallbackFn>(StyleCb), nullptr);
    // The row's ascent now exceeds the bold font's own by at least 3. A field placed simply at the
    // padded top would sit too high and fail the check below.
    rec->max_ascent += 3;  // a taller style elsewhere in the font
    cell_move_editfield(win, 1, 2, 0);
    EditFieldModel *m = editfld_model(rec->edit_field);
    ASSERT_NE(nullptr, m);
    ASSERT_NE(nullptr, m->font);
    EXPECT_EQ((unsigned long)XVT_FS_BOLD, xvt_font_get_style(m->font) & 3UL);
    XVT_FNTID f = xvt_dwin_get_font(win);
    xvt_font_set_style(f, XVT_FS_BOLD);
    int l, a, d;
    xvt_font_get_metrics(f, &l, &a, &d);
    xvt_font_destroy(f);
    RCT outer;
    xvt_vobj_get_outer_rect(rec->edit_field, &outer);
    // The row's text baseline lies max_leading + max_ascent below the padded top.
    int rowBaseline = Cell(1, 2).top + rec->pad_top + rec->max_leading + rec->max_ascent;
    // Taking the field font's ascent from the row's baseline gives the field's top, so its text
    // stands level with the drawn text. With a row ascent of 17 and a font ascent of 14, the field
    // moves down by 3.
    EXPECT_EQ(rowBaseline - a, outer.top);
    // The global outlives this test's record, so it is put back for the tests that follow.
    vStyle = 0;
}

TEST_F(Grid, StringFromTextWindow) {
    cell_move_editfield(win, 0, 0, 0);
    editfld_set_text(rec->edit_field, "abcdef");
    char buf[8] = "zzzzzzz";
    // A size of 4 leaves room for three characters and the terminating zero.
    cell_get_string_from_text_window(rec->edit_field, buf, 4);
    EXPECT_STREQ("abc", buf);
    cell_get_string_from_text_window(rec->edit_field, buf, 0);  // untouched
    EXPECT_STREQ("abc", buf);
    // A null buffer has to be accepted without a write, while a null window on the next line
    // yields an empty string.
    cell_get_string_from_text_window(rec->edit_field, nullptr, 4);
    cell_get_string_from_text_window(nullptr, buf, 8);
    EXPECT_STREQ("", buf);
}

TEST_F(Grid, FontMetricsTakeTheLargestOfTheStyles) {
    XVT_FNTID f = xvt_font_create();
    xvt_font_set_family(f, "fixed");
    xvt_font_set_size(f, 18);
    // The font starts out bold so that the check after the call can show that its style was put
    // back after the styles were measured.
    xvt_font_set_style(f, XVT_FS_BOLD);
    cell_set_font_metrics(f, rec);
    EXPECT_EQ((unsigned long)XVT_FS_BOLD, xvt_font_get_style(f));  // restored
    int l, a, d;
    xvt_font_get_metrics(f, &l, &a, &d);
    EXPECT_EQ(a, rec->max_ascent);
    EXPECT_EQ(d, rec->max_descent);
    for (const CellStyleMetrics &s : rec->style_metrics)
        EXPECT_EQ(a, s.ascent);
    xvt_font_destroy(f);
}

TEST_F(Grid, LongCellTextIsCut) {
    // Static, because the callback below must not capture anything if it is to become a plain
    // function pointer.
    static std::string big(5000, 'w');
    cell_set_call_back(rec, CELL_CB_TEXT,
                       reinterpret_cast<CellCallbackFn>(+[](int, int, char *b, void *) {
                           // snprintf writes at most CELL_TEXT_MAX bytes including the zero, so
                           // CELL_TEXT_MAX - 1 characters are left, and the field must take them
                           // all.
                           snprintf(b, CELL_TEXT_MAX, "%s", big.c_str());
                       }),
                       nullptr);
    cell_move_editfield(win, 1, 1, 2);
    EXPECT_EQ((size_t)CELL_TEXT_MAX - 1, FieldText().size());
}

}  // namespace
