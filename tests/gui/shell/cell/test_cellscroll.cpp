// Cell scrolling on a 6 x 10 recording grid: the block of cells cut into
// pieces around the in-cell edit field and the field moved on with its
// typed text (or removed), the four directions by one table, a block
// without a neighbour invalidated instead of shifted, pixel scrolling, and
// the Tab wrap of the field in a scrolling region with its three refusals.
#include "editgrid_testing.h"

using namespace editgrid;

namespace {

enum Dir { DOWN, UP, LEFT, RIGHT };

// The four numbers are first column, first row, last column and last row for each direction, which
// lets one table drive all four calls.
void Scroll(Dir d, WINDOW w, int a, int b, int c, int e) {
    switch (d) {
    case DOWN: cell_scroll_line_down(w, a, b, c, e); break;
    case UP: cell_scroll_line_up(w, a, b, c, e); break;
    case LEFT: cell_scroll_column_left(w, a, b, c, e); break;
    case RIGHT: cell_scroll_column_right(w, a, b, c, e); break;
    }
}

struct BlockCase {
    const char *name;
    Dir dir;
    int a, b, c, d;  // the block
    int fc, fr;      // the field before
    // The numbers of a piece are stored as x1, y1, x2, y2: {2, 6, 2, 9} is column 2, rows 6 to 9.
    std::vector<std::array<int, 4>> pieces;  // columns x1..x2, rows y1..y2, in order
    int wc, wr;      // the field after; -1, -1: removed
};

// The field's old and new cells are left out of the pieces. Scrolling down with the field on (2,
// 5) moves it to (2, 4), so column 2 is shifted as rows 1 to 3 and 6 to 9, and the columns on both
// sides are shifted whole. A field that would leave the block is removed instead.
TEST_F(Grid, BlockScrollCutsAroundTheField) {
    const BlockCase cases[] = {
        {"down, field inside", DOWN, 0, 1, 5, 9, 2, 5, {{0, 1, 1, 9}, {2, 1, 2, 3}, {2, 6, 2, 9}, {3, 1, 5, 9}}, 2, 4},
        {"down, field on the first row", DOWN, 0, 1, 5, 9, 2, 1, {{0, 1, 1, 9}, {2, 2, 2, 9}, {3, 1, 5, 9}}, -1, -1},
        {"down, field outside", DOWN, 0, 1, 5, 4, 2, 5, {{0, 1, 5, 4}}, 2, 5},
        {"up, field inside", UP, 0, 1, 5, 9, 2, 5, {{0, 1, 1, 9}, {2, 1, 2, 4}, {2, 7, 2, 9}, {3, 1, 5, 9}}, 2, 6},
        {"up, field on the last row", UP, 0, 1, 5, 9, 2, 9, {{0, 1, 1, 9}, {2, 1, 2, 8}, {3, 1, 5, 9}}, -1, -1},
        {"left, field inside", LEFT, 0, 1, 5, 9, 2, 5, {{0, 1, 5, 4}, {0, 5, 1, 5}, {4, 5, 5, 5}, {0, 6, 5, 9}}, 3, 5},
        {"left, field on the last column", LEFT, 0, 1, 5, 9, 5, 5, {{0, 1, 5, 4}, {0, 5, 4, 5}, {0, 6, 5, 9}}, -1, -1},
        {"right, field inside", RIGHT, 0, 1, 5, 9, 2, 5, {{0, 1, 5, 4}, {0, 5, 0, 5}, {3, 5, 5, 5}, {0, 6, 5, 9}}, 1, 5},
        {"right, field on the first column", RIGHT, 0, 1, 5, 9, 0, 5, {{0, 1, 5, 4}, {1, 5, 5, 5}, {0, 6, 5, 9}}, -1, -1},
        {"right, field outside", RIGHT, 1, 1, 5, 9, 0, 5, {{1, 1, 5, 9}}, 0, 5},
    };
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        cell_move_editfield(win, c.fc, c.fr, 2);
        ASSERT_NE(nullptr, rec->edit_field);
        // This text differs from what the owner gives for the cell, so finding it later proves
        // that the field was moved and not filled anew.
        editfld_set_text(rec->edit_field, "typed");
        WINDOW field = rec->edit_field;
        RCT before;
        xvt_vobj_get_outer_rect(field, &before);
        // Drops the log entries from placing the field, so Scrolls() returns the pieces of this
        // case alone.
        xvt_test_log_take();
        Scroll(c.dir, win, c.a, c.b, c.c, c.d);
        std::vector<std::string> want;
        for (const auto &p : c.pieces) {
            RCT tl = Cell(p[0], p[1]), br = Cell(p[2], p[3]);
            // The step is measured on the grid as the distance to the next row or column, so it
            // includes the line between the cells and not just the cell's own size.
            RCT next = c.dir == DOWN || c.dir == UP ? Cell(p[0], p[1] + 1) : Cell(p[0] + 1, p[1]);
            int dx = next.left - tl.left, dy = next.top - tl.top;
            // Scrolling down or right moves the picture up or left, hence the negative step for
            // these two directions.
            if (c.dir == DOWN || c.dir == RIGHT) {
                dx = -dx;
                dy = -dy;
            }
            char line[96];
            snprintf(line, sizeof line, "(%d,%d,%d,%d) by %d,%d", tl.left, tl.top, br.right, br.bottom, dx, dy);
            want.push_back(line);
        }
        EXPECT_EQ(want, Scrolls());
        EXPECT_EQ(std::make_pair(c.wc, c.wr), EditCell());
        if (c.wc < 0) {
            EXPECT_EQ(nullptr, rec->edit_field);
            // Removal has to destroy the field's window as well as clear the record's pointer to
            // it.
            EXPECT_FALSE(xvt_win_is_valid(field));
        } else {
            // The same window must still be in use, as a new field would lose the typed text.
            EXPECT_EQ(field, rec->edit_field);
            EXPECT_EQ("typed", FieldText());
            RCT after;
            xvt_vobj_get_outer_rect(field, &after);
            // A field outside the block keeps its place. One that moved has to sit at its new
            // cell's left edge plus the record's padding.
            if (c.wc == c.fc && c.wr == c.fr)
                EXPECT_EQ(before.top, after.top);
            else
                EXPECT_EQ(Cell(c.wc, c.wr).left + rec->pad_left, after.left);
        }
        cell_destroy_editfield(win);
    }
}

// Row 9 and column 5 are the last of the grid, so no following row or column exists to measure a
// step from. The whole block is then marked for repainting and nothing is shifted.
TEST_F(Grid, BlockWithoutANeighbourIsInvalidated) {
    struct {
        Dir dir;
        int a, b, c, d;
    } cases[] = {{DOWN, 0, 9, 5, 9}, {UP, 0, 9, 5, 9}, {LEFT, 5, 0, 5, 9}, {RIGHT, 5, 0, 5, 9}};
    for (const auto &c : cases) {
        // Clears what the previous case marked, or its rectangle could satisfy the check of this
        // one.
        ForgetInvalid();
        xvt_test_log_take();
        Scroll(c.dir, win, c.a, c.b, c.c, c.d);
        EXPECT_TRUE(Scrolls().empty());
        RCT tl = Cell(c.a, c.b), br = Cell(c.c, c.d), block;
        xvt_rect_set(&block, tl.left, tl.top, br.right, br.bottom);
        EXPECT_TRUE(Invalidated(block));
    }
}

// Covers reversed columns, reversed rows, a block past the grid and a null window. None of them
// may shift or invalidate anything.
TEST_F(Grid, EmptyOrMissingBlocksDoNothing) {
    ForgetInvalid();
    cell_scroll_line_down(win, 3, 1, 2, 9);  // c < a
    cell_scroll_line_up(win, 0, 5, 5, 4);    // d < b
    cell_scroll_column_left(win, 0, 20, 5, 30);  // outside the area
    cell_scroll_line_down(nullptr, 0, 1, 5, 9);
    EXPECT_TRUE(Scrolls().empty());
    EXPECT_FALSE(win->invalid);
}

TEST_F(Grid, PixelScrollMovesCellsAndField) {
    cell_move_editfield(win, 2, 3, 0);
    RCT first, last;
    // The first and last area entries together span everything that is drawn. Area indices count
    // the lines between cells too, so they differ from the column and row numbers that Cell()
    // takes.
    cell_get_rectangle_from_area_indices(rec->area, &first, 0, 0);
    cell_get_rectangle_from_area_indices(rec->area, &last, rec->area->nx - 1, rec->area->ny - 1);
    auto line = [](int l, int t, int r, int b, int dx, int dy) {
        char s[96];
        snprintf(s, sizeof s, "(%d,%d,%d,%d) by %d,%d", l, t, r, b, dx, dy);
        return std::string(s);
    };
    xvt_test_log_take();
    // Down first: the rectangle grows below by the move.
    cell_scroll_area(win, 0, 30);
    // The rectangle has to cover the cells both before and after the move, so it keeps its top and
    // gains 30 at the bottom.
    EXPECT_EQ(std::vector<std::string>{line(first.left, first.top, last.right, last.bottom + 30, 0, 30)}, Scrolls());
    RCT before, cellBefore = Cell(2, 3);
    xvt_vobj_get_outer_rect(rec->edit_field, &before);
    intptr_t y0 = cell_get_attribute(rec, CELL_ATTR_ORIGIN_Y);
    EXPECT_EQ(30, y0);
    // Then up 20: it grows above.
    cell_scroll_area(win, 0, -20);
    // The cells now start 30 lower than at first. Moving them up by 20 adds 20 above, so the top
    // is first.top + 10 while the bottom stays at last.bottom + 30.
    EXPECT_EQ(std::vector<std::string>{line(first.left, first.top + 30 - 20, last.right, last.bottom + 30, 0, -20)},
              Scrolls());
    EXPECT_EQ(y0 - 20, cell_get_attribute(rec, CELL_ATTR_ORIGIN_Y));
    // Cell() reads the current area, so this shows that the cells themselves moved by the same 20
    // as the origin and the field.
    EXPECT_EQ(cellBefore.top - 20, Cell(2, 3).top);
    RCT after;
    xvt_vobj_get_outer_rect(rec->edit_field, &after);
    EXPECT_EQ(before.top - 20, after.top);
    EXPECT_EQ(before.left, after.left);
    cell_scroll_area(win, 7, 0);
    EXPECT_EQ(7, cell_get_attribute(rec, CELL_ATTR_ORIGIN_X));
    xvt_vobj_get_outer_rect(rec->edit_field, &after);
    EXPECT_EQ(before.left + 7, after.left);
}

// --- The Tab wrap --------------------------------------------------------------

std::string Block(Grid *, const RCT &tl, const RCT &br, int dy) {
    char line[96];
    // The horizontal step is always 0, since the wrap shifts whole rows.
    snprintf(line, sizeof line, "(%d,%d,%d,%d) by 0,%d", tl.left, tl.top, br.right, br.bottom, dy);
    return line;
}

// The arguments are first column, first row, last column, edit row, edit column and target column.
// The rows move up by one and the field goes from (5, 8) to (1, 8). Columns 1 and 5 are shifted
// only to row 7, because the field lands on one of their cells in row 8 and leaves the other.
TEST_F(Grid, TabWrapShiftsTheRegionAndMovesTheField) {
    cell_move_editfield(win, 5, 8, 0);
    vTextVersion = 2;  // the owner moved its data on
    xvt_test_log_take();
    scroll_TAB_wrap(win, 0, 1, 5, 8, 5, 1);
    int dy = -(Cell(0, 2).top - Cell(0, 1).top);
    std::vector<std::string> want = {
        Block(this, Cell(0, 1), Cell(0, 8), dy),  // a
        Block(this, Cell(1, 1), Cell(1, 7), dy),  // b
        Block(this, Cell(2, 1), Cell(4, 8), dy),  // c
        Block(this, Cell(5, 1), Cell(5, 7), dy),  // d; no e: the edit column is the last
    };
    EXPECT_EQ(want, Scrolls());
    EXPECT_EQ(std::make_pair(1, 8), EditCell());
    // The new version in the text shows that the field was filled from the owner's data after the
    // move.
    EXPECT_EQ("v2:1,8", FieldText());
}

TEST_F(Grid, TabWrapOfOneRowInvalidatesWithoutARowBelow) {
    cell_move_editfield(win, 3, 9, 0);
    ForgetInvalid();
    xvt_test_log_take();
    scroll_TAB_wrap(win, 0, 9, 5, 9, 3, 1);
    EXPECT_TRUE(Scrolls().empty());
    // The region is the single row 9, so columns 1 and 3, which the field enters and leaves, have
    // no rows above to treat. The three blocks around them are invalidated.
    for (auto b : {std::array<int, 2>{0, 0}, {2, 2}, {4, 5}}) {  // a, c, e
        RCT tl = Cell(b[0], 9), br = Cell(b[1], 9), block;
        xvt_rect_set(&block, tl.left, tl.top, br.right, br.bottom);
        EXPECT_TRUE(Invalidated(block));
    }
    EXPECT_EQ(std::make_pair(1, 9), EditCell());
}

// With target and edit column both 2, the parts b and d are the same block. Shifting it twice
// would move its rows two steps, so it may appear only once in the log.
TEST_F(Grid, TabWrapShiftsTheEditColumnOnceWhenItIsTheTarget) {
    cell_move_editfield(win, 2, 8, 0);
    xvt_test_log_take();
    scroll_TAB_wrap(win, 0, 1, 5, 8, 2, 2);
    int dy = -(Cell(0, 2).top - Cell(0, 1).top);
    std::vector<std::string> want = {
        Block(this, Cell(0, 1), Cell(1, 8), dy),  // a
        Block(this, Cell(2, 1), Cell(2, 7), dy),  // b (and d)
        Block(this, Cell(3, 1), Cell(5, 8), dy),  // e
    };
    EXPECT_EQ(want, Scrolls());
    EXPECT_EQ(std::make_pair(2, 8), EditCell());
}

// The field stands on (5, 8). The position is checked before the direction of the wrap: the last
// case has its target right of the edit column, yet it gets the position warning.
TEST_F(Grid, TabWrapRefusesStrangeCalls) {
    struct {
        int firstColumn, firstRow, lastColumn, editRow, editColumn, target;
        const char *message;
    } cases[] = {
        {0, 1, 5, 8, 4, 1, "Warning: unexpected TE position!\n"},
        {0, 1, 5, 7, 5, 1, "Warning: unexpected TE position!\n"},
        {0, 9, 5, 8, 5, 1, "Requested to move TE out of scroll region!\n"},
        {2, 1, 5, 8, 5, 1, "Requested to move TE out of scroll region!\n"},
        {0, 1, 3, 8, 5, 4, "Requested to move TE out of scroll region!\n"},
        {0, 1, 5, 8, 3, 4, "Warning: unexpected TE position!\n"},
    };
    cell_move_editfield(win, 5, 8, 0);
    editfld_set_text(rec->edit_field, "typed");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ForgetInvalid();
        xvt_test_log_take();
        std::string err = celltest::StderrOf(
            [&] { scroll_TAB_wrap(win, c.firstColumn, c.firstRow, c.lastColumn, c.editRow, c.editColumn, c.target); });
        EXPECT_EQ(c.message, err);
        // A refusal must leave no trace: nothing drawn, nothing invalidated, and the field with
        // its typed text where it was.
        EXPECT_TRUE(xvt_test_log_take().empty());
        EXPECT_FALSE(win->invalid);
        EXPECT_EQ(std::make_pair(5, 8), EditCell());
        EXPECT_EQ("typed", FieldText());
    }
    // The field on (3, 8) with a target right of it.
    cell_move_editfield(win, 3, 8, 0);
    // Here position and region are both right, so the refusal can come only from the target lying
    // right of the edit column.
    std::string err = celltest::StderrOf([&] { scroll_TAB_wrap(win, 0, 1, 5, 8, 3, 4); });
    EXPECT_EQ("Strange wrap\n", err);
    EXPECT_EQ(std::make_pair(3, 8), EditCell());
}

}  // namespace
