// Cell drawing: only the cells whose elements meet the update rectangle are
// painted; the background fill and the separator lines are the only
// full-width work.
#include "gui/shell/cell/celldraw.h"

#include <algorithm>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"

namespace {

// Bundles what each drawing step needs. The two entry points build it for a single pass, and it
// holds no references of its own.
struct Painter {
    WINDOW win;
    CellData *r;
    CellArea *a;
    int m;  // separator-margin flag
};

// Goes through an unsigned 32-bit value so that a colour with its top bit set is not widened with
// its sign.
COLOR Attr(CellData *r, int number) { return (COLOR)(uint32_t)cell_get_attribute(r, number); }

// A window coordinate as the toolkit's 16-bit one.
short Coord(int origin, int32_t offset) { return xvt_coord(cell_coord(origin, offset)); }

// The cell at column 3, row 0 is element 7, 1. The tests for 0 or above keep the -1 of a closed
// edit field from matching anything.
bool IsEditElement(const Painter &p, int xi, int yi) {
    return p.r->edit_column >= 0 && p.r->edit_row >= 0 && xi == 2 * p.r->edit_column + 1 &&
           yi == 2 * p.r->edit_row + 1;
}

// One ordinary cell (or a run of joined cells) on its rectangle.
void DrawCell(const Painter &p, int column, int row, const RCT &rect) {
    CellData *r = p.r;
    CellCallback *back = cell_call_back_slot(r, CELL_CB_BACK_COLOR);
    // Without a background callback nothing is filled, and the area background painted before the
    // cells shows through.
    if (back->function)
        cell_draw_rectangle(p.win, &rect, M_COPY,
                            reinterpret_cast<CellColorCb>(back->function)(column, row, back->data));
    char text[CELL_TEXT_MAX];
    cell_get_text(r, column, row, text);
    RCT inner;
    xvt_rect_set(&inner, rect.left + r->pad_left, rect.top + r->pad_top, rect.right - r->pad_right,
                 rect.bottom - r->pad_bottom);
    // Text longer than the padded cell is cut here instead of running into its neighbours.
    xvt_dwin_set_clip(p.win, &inner);
    CellCallback *color = cell_call_back_slot(r, CELL_CB_TEXT_COLOR);
    xvt_dwin_set_fore_color(p.win, color->function ? reinterpret_cast<CellColorCb>(color->function)(
                                                         column, row, color->data)
                                                   : Attr(r, CELL_ATTR_TEXT_COLOR));
    // Uses the record's maximum metrics rather than those of the style chosen below, so all cells
    // of a row share one baseline whatever their style.
    int baseline = rect.top + r->pad_top + r->max_leading + r->max_ascent;
    XVT_FNTID oldFont = nullptr, styled = nullptr;
    CellCallback *style = cell_call_back_slot(r, CELL_CB_TEXT_STYLE);
    if (style->function) {
        int s = reinterpret_cast<CellCellIntCb>(style->function)(column, row, style->data);
        // Fetched twice on purpose: one handle is restyled and selected, the other stays unchanged
        // to restore the window's font afterwards.
        oldFont = xvt_dwin_get_font(p.win);
        styled = xvt_dwin_get_font(p.win);
        if (styled) {
            // Only the two lowest style bits are replaced, so a callback result of 5 counts as 1;
            // the other bits of the font's style are kept.
            xvt_font_set_style(styled, (xvt_font_get_style(styled) & ~3UL) | ((unsigned long)s & 3UL));
            xvt_dwin_set_font(p.win, styled);
        }
    }
    int align = 0;
    CellCallback *alignment = cell_call_back_slot(r, CELL_CB_ALIGNMENT);
    if (alignment->function)
        align = reinterpret_cast<CellCellIntCb>(alignment->function)(column, row, alignment->data);
    // An alignment outside 0 to 2 leaves the cell without text, though its background has been
    // painted.
    if (align >= 0 && align <= 2 && text[0]) {
        int x = inner.left;
        // The width is measured with the styled font already selected, so it fits what is drawn.
        // Between 104 and 196, a text 40 wide starts at (104 + 196 - 40) / 2 = 130.
        if (align == 1)
            x = (inner.left + inner.right - xvt_dwin_get_text_width(p.win, text, -1)) / 2;
        else if (align == 2)
            x = inner.right - xvt_dwin_get_text_width(p.win, text, -1);
        xvt_dwin_draw_text(p.win, x, baseline, text, -1);
    }
    xvt_dwin_set_clip(p.win, nullptr);
    // The old font is selected again before the styled one is destroyed, so the window is not left
    // with a destroyed font.
    if (oldFont)
        xvt_dwin_set_font(p.win, oldFont);
    xvt_font_destroy(styled);
    xvt_font_destroy(oldFont);
}

// One element by its class: borders and separators are left to the lines,
// the edit cell gets the edit background under its field.
void DrawElement(const Painter &p, int xi, int yi, const RCT &rect) {
    // With 7 elements, 0 and 6 are the borders, 2 and 4 separators, and 1, 3 and 5 become cells 0,
    // 1 and 2.
    if (xi <= 0 || yi <= 0 || xi >= p.a->nx - 1 || yi >= p.a->ny - 1 || xi % 2 == 0 || yi % 2 == 0)
        return;
    if (IsEditElement(p, xi, yi)) {
        cell_draw_rectangle(p.win, &rect, M_COPY, Attr(p.r, CELL_ATTR_EDIT_BACK_COLOR));
        return;
    }
    DrawCell(p, (xi - 1) / 2, (yi - 1) / 2, rect);
}

void DrawCells(const Painter &p, int fx, int lx, int fy, int ly) {
    CellCallback *joined = cell_call_back_slot(p.r, CELL_CB_JOINED);
    RCT rect;
    // Without a join callback every element in range stands alone, and the order of drawing does
    // not matter. With one, each row must be walked from left to right, because a cell's width
    // depends on the cells that follow it.
    if (!joined->function) {
        for (int x = fx; x <= lx; x++)
            for (int y = fy; y <= ly; y++)
                if (cell_get_rectangle_from_area_indices(p.a, &rect, x, y))
                    DrawElement(p, x, y, rect);
        return;
    }
    auto isJoined = [&](int column, int row) {
        return reinterpret_cast<CellCellIntCb>(joined->function)(column, row, joined->data) != 0;
    };
    // Setting the lowest bit moves an even index up to the next cell and leaves a cell index
    // alone: 4 becomes 5, 5 stays 5.
    for (int y = fy | 1; y <= ly; y += 2) {
        int row = (y - 1) / 2;
        int first = fx | 1;
        if (first > lx)
            continue;
        int c = (first - 1) / 2;
        // A run may begin left of the update range. It has to be drawn from its first cell,
        // because its texts, colours and alignment come from there. Column 0 is never asked, as
        // nothing lies to its left.
        while (c > 0 && isJoined(c, row))
            c--;
        while (2 * c + 1 <= lx) {
            int start = c;
            if (!cell_get_rectangle_from_area_indices(p.a, &rect, 2 * start + 1, y))
                break;
            int next = c + 1;
            bool rowEnds = false;
            // The callback is asked before the range is tested, so it must also answer for the
            // column just past the last one.
            while (isJoined(next, row)) {
                if (2 * next + 1 > lx) {
                    // Widened only up to the separator in front of it.
                    rect.right = Coord(p.a->origin_x, p.a->x_offsets[2 * next]);
                    rowEnds = true;
                    break;
                }
                // The entry 2 * next + 2 is where cell next ends: joining cell 2 extends the
                // rectangle to offset 6, the end of element 5. The separator between the joined
                // cells is covered as well.
                rect.right = Coord(p.a->origin_x, p.a->x_offsets[2 * next + 2]);
                next++;
            }
            // The whole run is drawn under the index of its first cell, so the callbacks are asked
            // about that column only, and the edit background appears only when the first cell is
            // the one being edited.
            DrawElement(p, 2 * start + 1, y, rect);
            if (rowEnds)
                break;
            c = next;
        }
    }
}

// Separator lines of the even indices in range, across the whole area. A
// separator wider than the coordinate range is drawn only where it can show.
void DrawSeparators(const Painter &p, int fx, int lx, int fy, int ly) {
    if (p.r->no_separators)
        return;
    CellArea *a = p.a;
    const int m = p.m;
    const int lo = -32768, hi = 32767;
    int y0 = cell_coord(a->origin_y, a->y_offsets[0]) + 1 - m;
    int y1 = cell_coord(a->origin_y, a->y_offsets[a->ny]) - 2 + m;
    int x0 = cell_coord(a->origin_x, a->x_offsets[0]) + 1 - m;
    int x1 = cell_coord(a->origin_x, a->x_offsets[a->nx]) - 2 + m;
    // An odd start is rounded up to the separator after it, and going to lx + 1 takes in the
    // separator behind the last cell. The test against nx keeps the read of entry i + 1 inside the
    // offsets.
    for (int i = fx + (fx & 1); i <= lx + 1 && i < a->nx; i += 2) {
        int from = std::max(cell_coord(a->origin_x, a->x_offsets[i]) + 1 - m, lo);
        int to = std::min(cell_coord(a->origin_x, a->x_offsets[i + 1]) - 2 + m, hi);
        for (int j = from; j <= to; j++)
            cell_draw_line(p.win, j, y0, j, y1);
    }
    for (int i = fy + (fy & 1); i <= ly + 1 && i < a->ny; i += 2) {
        int from = std::max(cell_coord(a->origin_y, a->y_offsets[i]) + 1 - m, lo);
        int to = std::min(cell_coord(a->origin_y, a->y_offsets[i + 1]) - 2 + m, hi);
        for (int j = from; j <= to; j++)
            cell_draw_line(p.win, x0, j, x1, j);
    }
}

// A two-pixel sunken frame around the edit cell.
void DrawEditFrame(const Painter &p) {
    if (p.r->edit_column < 0 || p.r->edit_row < 0)
        return;
    RCT c;
    if (!cell_get_rectangle_from_area_indices(p.a, &c, 2 * p.r->edit_column + 1, 2 * p.r->edit_row + 1))
        return;
    // Right and bottom are exclusive, so the lines at r and b, like those at l - 1 and t - 1, lie
    // just outside the cell. The frame takes its two pixels from the surrounding separators and
    // leaves the cell itself to the edit field.
    int t = c.top, l = c.left, b = c.bottom, r = c.right;
    CPEN pen{1, PAT_SOLID, P_SOLID, Attr(p.r, CELL_ATTR_SEPARATOR_COLOR)};
    xvt_dwin_set_cpen(p.win, &pen);
    cell_draw_line(p.win, r, t, r, b);
    cell_draw_line(p.win, r, b, l, b);
    cell_draw_line(p.win, r + 1, t - 1, r + 1, b + 1);
    cell_draw_line(p.win, r + 1, b + 1, l - 1, b + 1);
    // The right and bottom sides were drawn in the separator colour; the top and left sides get
    // the dark one, which gives the sunken look.
    pen.color = Attr(p.r, CELL_ATTR_FRAME_DARK_COLOR);
    xvt_dwin_set_cpen(p.win, &pen);
    cell_draw_line(p.win, l - 1, t - 1, r, t - 1);
    cell_draw_line(p.win, l - 1, b, l - 1, t - 1);
    cell_draw_line(p.win, l - 2, t - 2, r + 1, t - 2);
    cell_draw_line(p.win, l - 2, b + 1, l - 2, t - 2);
}

// The order matters: separators go over the cells, and the edit frame comes last because it
// occupies separator pixels that the lines would otherwise overwrite.
void DrawRange(const Painter &p, int fx, int lx, int fy, int ly) {
    DrawCells(p, fx, lx, fy, ly);
    CPEN pen{1, PAT_SOLID, P_SOLID, Attr(p.r, CELL_ATTR_SEPARATOR_COLOR)};
    xvt_dwin_set_cpen(p.win, &pen);
    DrawSeparators(p, fx, lx, fy, ly);
    DrawEditFrame(p);
}

// The element of an update edge, clamped into the axis; sets *clamped when
// the edge lay before the area or at or beyond its end.
int EdgeIndex(const int32_t *offsets, int n, int d, bool *clamped) {
    // With n = 7, an edge beyond the end gives 7 and becomes 6, and one before the area gives -1
    // and becomes 0. The flag is only ever set, so one variable can collect the outcome of several
    // edges. n must be at least 1 for the clamp to have a valid range; callers check that first.
    int i = cell_area_offset_index(offsets, n, d);
    if (i < 0 || i > n - 1) {
        *clamped = true;
        i = std::clamp(i, 0, n - 1);
    }
    return i;
}

}  // namespace

void cell_draw_rectangle(WINDOW win, const RCT *rect, int mode, COLOR color) {
    if (!rect)
        return;
    DRAW_CTOOLS saved;
    xvt_dwin_get_draw_ctools(win, &saved);
    // The hollow pen leaves out the border, so only the brush fill is drawn. The tools set here
    // are put back at the end, which lets callers fill in the middle of their own drawing.
    CPEN pen{0, PAT_HOLLOW, P_SOLID, color};
    CBRUSH brush{PAT_SOLID, color};
    xvt_dwin_set_cpen(win, &pen);
    xvt_dwin_set_cbrush(win, &brush);
    xvt_dwin_set_draw_mode(win, mode);
    xvt_dwin_draw_rect(win, rect);
    xvt_dwin_set_draw_ctools(win, &saved);
}

void cell_draw_line(WINDOW win, int x1, int y1, int x2, int y2) {
    PNT from, to;
    cell_set_point(&from, x1, y1);
    cell_set_point(&to, x2, y2);
    // The line starts at the current drawing position, so that has to be set first. Pen and mode
    // are whatever the caller selected.
    xvt_dwin_draw_set_pos(win, from);
    xvt_dwin_draw_line(win, to);
}

int cell_update_cells(WINDOW win, const RCT *update) {
    CellData *r = cell_data_of_window(win);
    if (!r || !r->area || !update)
        return 0;
    CellArea *a = r->area;
    DRAW_CTOOLS saved;
    xvt_dwin_get_draw_ctools(win, &saved);
    // Filled before the element counts are tested, so a grid without elements still gets its
    // background.
    cell_draw_rectangle(win, update, M_COPY, Attr(r, CELL_ATTR_AREA_BACK_COLOR));
    if (a->nx < 1 || a->ny < 1) {
        xvt_dwin_set_draw_ctools(win, &saved);
        return 0;
    }
    bool clamped = false;
    // Subtracting the origin turns window coordinates into offsets within the area. An edge that
    // falls exactly on a boundary selects the element starting there, so right and bottom may take
    // in one element more than the rectangle covers.
    int fx = EdgeIndex(a->x_offsets, a->nx, update->left - a->origin_x, &clamped);
    int lx = EdgeIndex(a->x_offsets, a->nx, update->right - a->origin_x, &clamped);
    int fy = EdgeIndex(a->y_offsets, a->ny, update->top - a->origin_y, &clamped);
    int ly = EdgeIndex(a->y_offsets, a->ny, update->bottom - a->origin_y, &clamped);
    DrawRange(Painter{win, r, a, r->separator_margin}, fx, lx, fy, ly);
    xvt_dwin_set_draw_ctools(win, &saved);
    // A 0 here does not mean that nothing was drawn: the clamped range has been painted, but the
    // update rectangle reached outside the area.
    return clamped ? 0 : 1;
}

// Paints the whole area regardless of any update rectangle. Without a record, an area or elements
// it draws nothing, not even the background.
void cell_draw_area_raster2(WINDOW win) {
    CellData *r = cell_data_of_window(win);
    if (!r || !r->area || r->area->nx < 1 || r->area->ny < 1)
        return;
    CellArea *a = r->area;
    DRAW_CTOOLS saved;
    xvt_dwin_get_draw_ctools(win, &saved);
    RCT all;
    xvt_rect_set(&all, cell_coord(a->origin_x, a->x_offsets[0]), cell_coord(a->origin_y, a->y_offsets[0]),
                 cell_coord(a->origin_x, a->x_offsets[a->nx]), cell_coord(a->origin_y, a->y_offsets[a->ny]));
    cell_draw_rectangle(win, &all, M_COPY, Attr(r, CELL_ATTR_AREA_BACK_COLOR));
    // The full index range needs no edge lookup or clamping, since both counts are known to be at
    // least 1.
    DrawRange(Painter{win, r, a, r->separator_margin}, 0, a->nx - 1, 0, a->ny - 1);
    xvt_dwin_set_draw_ctools(win, &saved);
}
