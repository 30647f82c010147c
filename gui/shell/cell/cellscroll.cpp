// Cell scrolling: the whole area by pixels, and blocks of cells by one row
// or column. A block's pixels are shifted by the toolkit, which invalidates
// only the strip that becomes free; the in-cell edit field is a child
// control whose pixels must not be shifted, so a block holding it is cut
// into pieces around its cell and the field moves on with its text.
#include <cstdio>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/cell/celledit.h"

namespace {

// The rectangle of cell (column, row); false when the cell is not in the area.
bool CellRect(CellArea *a, int column, int row, RCT *rect) {
    if (column < 0 || row < 0)
        return false;
    return cell_get_rectangle_from_area_indices(a, rect, 2 * column + 1, 2 * row + 1) != 0;
}

// Shifts the block of columns x1..x2, rows y1..y2 by the distance from
// (x1, y1) to its neighbour one row down (byRow) or one column right,
// negated when negate; invalidated when that neighbour is missing.
void ScrollBlock(WINDOW win, CellArea *a, int x1, int y1, int x2, int y2, bool byRow, bool negate) {
    if (x2 < x1 || y2 < y1)
        return;
    RCT tl, br, next;
    if (!CellRect(a, x1, y1, &tl) || !CellRect(a, x2, y2, &br))
        return;
    RCT block;
    xvt_rect_set(&block, tl.left, tl.top, br.right, br.bottom);
    if (!CellRect(a, byRow ? x1 : x1 + 1, byRow ? y1 + 1 : y1, &next)) {
        xvt_dwin_invalidate_rect(win, &block);
        return;
    }
    int dx = next.left - tl.left, dy = next.top - tl.top;
    if (negate) {
        dx = -dx;
        dy = -dy;
    }
    xvt_dwin_scroll_rect(win, &block, dx, dy);
}

struct Piece {
    int x1, y1, x2, y2;
};

enum Direction { LINE_DOWN, LINE_UP, COLUMN_LEFT, COLUMN_RIGHT };

void ScrollCells(WINDOW win, int a, int b, int c, int d, Direction dir) {
    CellData *r = cell_data_of_window(win);
    if (!r || !r->area || c < a || d < b)
        return;
    bool byRow = dir == LINE_DOWN || dir == LINE_UP;
    bool negate = dir == LINE_DOWN || dir == COLUMN_RIGHT;
    int ec = r->edit_column, er = r->edit_row;
    bool inside = ec >= 0 && er >= 0 && ec >= a && ec <= c && er >= b && er <= d;
    if (!inside) {
        ScrollBlock(win, r->area, a, b, c, d, byRow, negate);
        return;
    }
    Piece pieces[4];
    switch (dir) {
    case LINE_DOWN:
        pieces[0] = {a, b, ec - 1, d};
        pieces[1] = {ec, b, ec, er - 2};
        pieces[2] = {ec, er + 1, ec, d};
        pieces[3] = {ec + 1, b, c, d};
        break;
    case LINE_UP:
        pieces[0] = {a, b, ec - 1, d};
        pieces[1] = {ec, b, ec, er - 1};
        pieces[2] = {ec, er + 2, ec, d};
        pieces[3] = {ec + 1, b, c, d};
        break;
    case COLUMN_LEFT:
        pieces[0] = {a, b, c, er - 1};
        pieces[1] = {a, er, ec - 1, er};
        pieces[2] = {ec + 2, er, c, er};
        pieces[3] = {a, er + 1, c, d};
        break;
    case COLUMN_RIGHT:
        pieces[0] = {a, b, c, er - 1};
        pieces[1] = {a, er, ec - 2, er};
        pieces[2] = {ec + 1, er, c, er};
        pieces[3] = {a, er + 1, c, d};
        break;
    }
    for (const Piece &p : pieces)
        ScrollBlock(win, r->area, p.x1, p.y1, p.x2, p.y2, byRow, negate);
    bool leaves = (dir == LINE_DOWN && er == b) || (dir == LINE_UP && er == d) || (dir == COLUMN_LEFT && ec == c) ||
                  (dir == COLUMN_RIGHT && ec == a);
    if (leaves) {
        cell_destroy_editfield(win);
        return;
    }
    int nc = ec + (dir == COLUMN_LEFT ? 1 : dir == COLUMN_RIGHT ? -1 : 0);
    int nr = er + (dir == LINE_UP ? 1 : dir == LINE_DOWN ? -1 : 0);
    cell_move_editfield(win, nc, nr, 0);
}

}  // namespace

void cell_scroll_area(WINDOW win, int dx, int dy) {
    CellData *r = cell_data_of_window(win);
    if (!r || !r->area || r->area->nx < 1 || r->area->ny < 1)
        return;
    CellArea *a = r->area;
    RCT first, last;
    cell_get_rectangle_from_area_indices(a, &first, 0, 0);
    cell_get_rectangle_from_area_indices(a, &last, a->nx - 1, a->ny - 1);
    RCT moved;
    xvt_rect_set(&moved, first.left + (dx < 0 ? dx : 0), first.top + (dy < 0 ? dy : 0),
                 last.right + (dx > 0 ? dx : 0), last.bottom + (dy > 0 ? dy : 0));
    a->origin_x = xvt_coord((long)a->origin_x + dx);
    a->origin_y = xvt_coord((long)a->origin_y + dy);
    r->origin_x = a->origin_x;
    r->origin_y = a->origin_y;
    if (r->edit_column >= 0 && r->edit_row >= 0 && r->edit_field) {
        RCT outer;
        xvt_vobj_get_outer_rect(r->edit_field, &outer);
        xvt_rect_offset(&outer, dx, dy);
        xvt_vobj_move(r->edit_field, &outer);
    }
    xvt_dwin_scroll_rect(win, &moved, dx, dy);
}

void cell_scroll_line_down(WINDOW win, int a, int b, int c, int d) { ScrollCells(win, a, b, c, d, LINE_DOWN); }
void cell_scroll_line_up(WINDOW win, int a, int b, int c, int d) { ScrollCells(win, a, b, c, d, LINE_UP); }
void cell_scroll_column_left(WINDOW win, int a, int b, int c, int d) { ScrollCells(win, a, b, c, d, COLUMN_LEFT); }
void cell_scroll_column_right(WINDOW win, int a, int b, int c, int d) { ScrollCells(win, a, b, c, d, COLUMN_RIGHT); }

void scroll_TAB_wrap(WINDOW win, int firstColumn, int firstRow, int lastColumn, int editRow, int editColumn,
                     int targetColumn) {
    CellData *r = cell_data_of_window(win);
    if (!r)
        return;
    if (r->edit_column != editColumn || r->edit_row != editRow) {
        fputs("Warning: unexpected TE position!\n", stderr);
        return;
    }
    if (editRow < firstRow || targetColumn < firstColumn || targetColumn > lastColumn) {
        fputs("Requested to move TE out of scroll region!\n", stderr);
        return;
    }
    if (targetColumn > editColumn) {
        fputs("Strange wrap\n", stderr);
        return;
    }
    CellArea *a = r->area;
    if (a) {
        // Each block moves up by one row: the distance to the row below, negated.
        if (firstColumn < targetColumn)
            ScrollBlock(win, a, firstColumn, firstRow, targetColumn - 1, editRow, true, true);
        if (firstRow < editRow)
            ScrollBlock(win, a, targetColumn, firstRow, targetColumn, editRow - 1, true, true);
        if (targetColumn + 1 < editColumn)
            ScrollBlock(win, a, targetColumn + 1, firstRow, editColumn - 1, editRow, true, true);
        // With the target on the edit column that column is shifted once.
        if (firstRow < editRow && editColumn != targetColumn)
            ScrollBlock(win, a, editColumn, firstRow, editColumn, editRow - 1, true, true);
        if (editColumn < lastColumn)
            ScrollBlock(win, a, editColumn + 1, firstRow, lastColumn, editRow, true, true);
    }
    cell_move_editfield(win, targetColumn, editRow, 2);
    RCT frame;
    if (r->separator_margin == 1 && cell_get_frame_rectangle(r, editColumn, editRow - 1, &frame))
        xvt_dwin_invalidate_rect(win, &frame);
}
