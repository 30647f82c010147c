// The KDI window on the cell framework: the table's columns and rows as the
// framework's width and height descriptions, the scroll bars, vertical
// scrolling by whole data rows under the fixed header row, horizontal
// scrolling by pixels, the size change that settles the visible rows, and
// each cell's text, colours, style and alignment.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/framework/color.h"
#include "gui/windows/kdi_win.h"
#include "support/dblavl.h"
#include "support/dll.h"

namespace {

// The framework calls in through the slots that kdi_install_draw_slots fills, and the KdiWindow
// carries the state between those calls. The vertical position is first_row, a count of data rows
// scrolled away; the horizontal one is the framework's pixel origin, which MoveOrigin keeps at or
// below zero. Scroll handlers change one of the two and then recompute the matching bar, while
// kdi_size_changed rebuilds the layout, sets visible_rows and settles both. Both visible_rows and
// row_count include the header row, and the paging and clamping arithmetic depends on that. Cell
// callbacks fall back to window-wide values for what a cell leaves unset.
KdiWindow *Of(WINDOW win) { return kdi_window_of(cell_data_of_window(win)); }

int32_t Attr(CellData *cd, int n) { return (int32_t)cell_get_attribute(cd, n); }

// A null rectangle invalidates the whole client area, so the rows are fetched again through the
// cell slots at the next paint.
void Redraw(WINDOW win) { xvt_dwin_invalidate_rect(win, nullptr); }

// Walks the tree through its linked list and stops after limit entries. A null tree or a limit of
// zero visits nothing, which lets the layout code run on a table that has no columns or rows yet.
template <typename T, typename F> void EachInOrder(dbl_avl_t *c, int limit, F visit) {
    if (!c)
        return;
    DLL_list_t *list = list_from_dbl_avl(c);
    int n = 0;
    for (void *e = DLL_get_head(list); e && n < limit; e = DLL_get_next(list, e), n++)
        visit(static_cast<T *>(dbl_avl_get_value_from_generic(static_cast<dbl_avl_generic_t *>(e))));
}

// The new horizontal origin for a move by d: the area's right edge never
// comes left of the client's, its left edge never right of the client's.
void MoveOrigin(WINDOW win, CellData *cd, int clientWidth, int areaWidth, int d) {
    // Client 200, area 500, origin -250 and d -100: the right edge would land at 150, so d becomes
    // -50 and the origin ends at -300, with the right edge exactly at 200.
    int o = Attr(cd, CELL_ATTR_ORIGIN_X);
    if (o + areaWidth + d < clientWidth)
        d = clientWidth - o - areaWidth;
    // This clamp must come second. For an area narrower than the client the first one yields a
    // positive origin, and here it falls back to 0, so a small table rests against the left edge.
    int origin = o + d <= 0 ? o + d : 0;
    cell_set_attribute(cd, CELL_ATTR_ORIGIN_X, origin);
    kdi_update_hscroll_for_window(win);
}

void VScrolled(WINDOW win, KdiWindow *w) {
    (void)win;
    kdi_update_vscroll(w->cell_data);
}

void PageUp(WINDOW win) {
    KdiWindow *w = Of(win);
    if (!w || w->first_row <= 0)
        return;
    // Of the visible rows one is the header, so a page shows visible_rows - 1 data rows and moving
    // by visible_rows - 2 keeps one of them in sight. With 12 visible rows, first_row 30 becomes
    // 20. Below three rows the step would be zero or negative.
    if (w->visible_rows >= 3)
        w->first_row = std::max(0, w->first_row - (w->visible_rows - 2));
    Redraw(win);
    VScrolled(win, w);
}

void PageDown(WINDOW win) {
    KdiWindow *w = Of(win);
    // The last position is first_row + visible_rows == row_count, and there is nothing further
    // down from it.
    if (!w || w->first_row + w->visible_rows > w->row_count - 1 || w->visible_rows < 3)
        return;
    w->first_row += w->visible_rows - 2;
    // The last page is shortened so that it ends on the last row: 50 rows, 12 visible and
    // first_row 35 give 45, which is pulled back to 38.
    if (w->first_row + w->visible_rows > w->row_count)
        w->first_row = w->row_count - w->visible_rows;
    Redraw(win);
    VScrolled(win, w);
}

// The cell slots get the table as their data.
KdiCell *CellOf(int column, int row, void *data) {
    return kdi_cell_at(static_cast<KdiWindow *>(data), column, row);
}

}  // namespace

// --- Descriptions and scroll bars ---------------------------------------------------

void kdi_describe_layout(CellData *cd, int rowLimit, int columnLimit) {
    // The limits let a caller describe the whole table or just the rows that fit; kdi_size_changed
    // does both in turn. Old descriptions are dropped first because the new pieces are added one
    // after another.
    KdiWindow *w = kdi_window_of(cd);
    if (!w)
        return;
    // Neighbours alike (the same separator, the same measure text) go into
    // one piece: a description of a thousand rows is a few pieces.
    cell_destroy_width_description(cd);
    int32_t gap = 0, count = 0, runGap = 0;
    const char *runText = nullptr;
    // A run is written out only when a column differs from it, so the last run is still open after
    // the walk and is added below. Gaps before of 1, 1 and 2 with equal texts give a piece of two
    // columns and a piece of one.
    EachInOrder<KdiColumn>(w->columns, columnLimit, [&](KdiColumn *c) {
        if (count && (c->gap_before != runGap || strcmp(c->width_text, runText) != 0)) {
            cell_add_width_description(cd, count, runGap, 1, runText);
            count = 0;
        }
        if (!count) {
            runGap = c->gap_before;
            runText = c->width_text;
        }
        count++;
        // Overwritten by each column, so what remains is the gap behind the last one. It becomes
        // the closing separator piece, which has no cells; gap_after of the columns before it has
        // no effect.
        gap = c->gap_after;
    });
    if (count)
        cell_add_width_description(cd, count, runGap, 1, runText);
    cell_add_width_description(cd, 1, gap, 0, nullptr);
    cell_destroy_height_description(cd);
    // The lambdas capture these variables by reference, so the totals of the columns must be
    // cleared before the rows are counted.
    gap = count = runGap = 0;
    EachInOrder<KdiRow>(w->rows, rowLimit, [&](KdiRow *r) {
        if (count && r->gap_before != runGap) {
            cell_add_height_description(cd, count, runGap, 1);
            count = 0;
        }
        if (!count)
            runGap = r->gap_before;
        count++;
        gap = r->gap_after;
    });
    if (count)
        cell_add_height_description(cd, count, runGap, 1);
    cell_add_height_description(cd, 1, gap, 0);
}

void kdi_update_vscroll(CellData *cd) {
    KdiWindow *w = kdi_window_of(cd);
    if (!w || !w->vertical_scroll)
        return;
    // The header does not scroll, so the bar is scaled to the data rows alone. A table with just a
    // header leaves the bar as it is, which also keeps the divisions below from dividing by zero.
    int32_t n = w->row_count - 1;
    if (n <= 0)
        return;
    int32_t low = Attr(cd, CELL_ATTR_VRANGE_LOW), high = Attr(cd, CELL_ATTR_VRANGE_HIGH);
    // With 101 rows, first_row 25 and a range of 0 to 1000 the position is 25 * 1000 / 100 = 250;
    // 21 visible rows give a proportion of 200.
    cell_set_attribute(cd, CELL_ATTR_VPOS, low + w->first_row * (high - low) / n);
    // Before any row is visible the product is negative, hence the floor of 0.
    cell_set_attribute(cd, CELL_ATTR_VPROP, std::max(0, (w->visible_rows - 1) * (high - low) / n));
}

// The client width is a parameter because kdi_size_changed needs the bar for a width the window is
// only about to get.
void kdi_update_hscroll(CellData *cd, int clientWidth) {
    KdiWindow *w = kdi_window_of(cd);
    if (!w || !w->horizontal_scroll)
        return;
    int a = 0, h = 0;
    if (!cell_get_area_size(cd, &a, &h) || a <= 0)
        return;
    int32_t o = Attr(cd, CELL_ATTR_ORIGIN_X);
    int32_t low = Attr(cd, CELL_ATTR_HRANGE_LOW), high = Attr(cd, CELL_ATTR_HRANGE_HIGH);
    int32_t pos, prop;
    // Two cases have no part of the area in view: wholly right of the client puts the thumb at the
    // low end, wholly left of it at the high end, both with no proportion.
    if (o > clientWidth) {
        pos = low;
        prop = 0;
    } else if (o + a < 0) {
        pos = high;
        prop = 0;
    } else {
        // s is the client coordinate where the visible part begins. Client 200, area 500, origin
        // -250 and a range of 0 to 100 give s = 0, proportion 200 * 100 / 500 = 40 and position
        // 250 * 100 / 500 = 50.
        int32_t s = std::max(o, 0);
        prop = (std::min(o + a, clientWidth) - s) * (high - low) / a;
        pos = low + (s - o) * (high - low) / a;
    }
    cell_set_attribute(cd, CELL_ATTR_HPOS, pos);
    cell_set_attribute(cd, CELL_ATTR_HPROP, std::max(0, prop));
}

void kdi_update_hscroll_for_window(WINDOW win) {
    RCT r;
    cell_get_client_rect(win, &r);
    kdi_update_hscroll(cell_data_of_window(win), r.right - r.left);
}

void kdi_update_scroll_bars(WINDOW win) {
    kdi_update_hscroll_for_window(win);
    kdi_update_vscroll(cell_data_of_window(win));
}

// The fraction is of the client width, and a positive one moves the content right, towards the
// first columns. At a width of 200, 0.1 moves by 20 pixels. An area of unknown or zero width is
// not scrolled.
void kdi_hscroll_by(WINDOW win, double fraction) {
    CellData *cd = cell_data_of_window(win);
    KdiWindow *w = kdi_window_of(cd);
    if (!w || !w->horizontal_scroll)
        return;
    int cw = 0, ch = 0, a = 0, ah = 0;
    if (!cell_get_window_and_area_size(win, &cw, &ch, &a, &ah) || a <= 0)
        return;
    MoveOrigin(win, cd, cw, a, (int)(cw * fraction));
}

// --- Scroll slots -----------------------------------------------------------------------

void kdi_hscroll_line_left(WINDOW win, int, void *) { kdi_hscroll_by(win, 0.1); }
void kdi_hscroll_line_right(WINDOW win, int, void *) { kdi_hscroll_by(win, -0.1); }
void kdi_hscroll_page_left(WINDOW win, int, void *) { kdi_hscroll_by(win, 1.0); }
void kdi_hscroll_page_right(WINDOW win, int, void *) { kdi_hscroll_by(win, -1.0); }

void kdi_hscroll_thumb(WINDOW win, int pos, void *) {
    CellData *cd = cell_data_of_window(win);
    KdiWindow *w = kdi_window_of(cd);
    if (!w || !w->horizontal_scroll)
        return;
    int cw = 0, ch = 0, a = 0, ah = 0;
    if (!cell_get_window_and_area_size(win, &cw, &ch, &a, &ah) || a <= 0)
        return;
    int32_t low = Attr(cd, CELL_ATTR_HRANGE_LOW), high = Attr(cd, CELL_ATTR_HRANGE_HIGH);
    if (high == low)
        return;  // no range to map the thumb onto
    // Inverse of the position in kdi_update_hscroll: area 500, range 0 to 100 and thumb 50 give an
    // origin of -250. MoveOrigin takes a distance, so the present origin is subtracted from it and
    // the clamping applies here too.
    int32_t target = -(a * (pos - low)) / (high - low);
    MoveOrigin(win, cd, cw, a, target - Attr(cd, CELL_ATTR_ORIGIN_X));
}

void kdi_vscroll_line_up(WINDOW win, int, void *) {
    KdiWindow *w = Of(win);
    if (!w || w->first_row <= 0)
        return;
    // first_row changes before the scroll call, so that a row painted because of it is already
    // looked up at the new position. The scrolled block starts at row 1, which leaves the header
    // in place.
    w->first_row--;
    cell_scroll_line_up(win, 0, 1, w->column_count - 1, w->visible_rows - 1);
    VScrolled(win, w);
}

void kdi_vscroll_line_down(WINDOW win, int, void *) {
    KdiWindow *w = Of(win);
    if (!w || w->first_row + w->visible_rows > w->row_count - 1)
        return;
    w->first_row++;
    cell_scroll_line_down(win, 0, 1, w->column_count - 1, w->visible_rows - 1);
    VScrolled(win, w);
}

void kdi_vscroll_page_up(WINDOW win, int, void *) { PageUp(win); }
void kdi_vscroll_page_down(WINDOW win, int, void *) { PageDown(win); }
void kdi_key_page_up(WINDOW win, EVENT *, void *) { PageUp(win); }
void kdi_key_page_down(WINDOW win, EVENT *, void *) { PageDown(win); }

void kdi_vscroll_thumb(WINDOW win, int pos, void *) {
    CellData *cd = cell_data_of_window(win);
    KdiWindow *w = kdi_window_of(cd);
    if (!w)
        return;
    int32_t low = Attr(cd, CELL_ATTR_VRANGE_LOW), high = Attr(cd, CELL_ATTR_VRANGE_HIGH);
    if (high == low)
        return;  // a window without vertical scrolling keeps the empty range
    // Maps the thumb onto the data rows, then holds it to the last full page: with 50 rows and 12
    // visible, the thumb at the high end gives 49, which becomes 38.
    int32_t r = (w->row_count - 1) * (pos - low) / (high - low);
    if (r < 0)
        r = 0;
    else if (r + w->visible_rows > w->row_count)
        r = w->row_count - w->visible_rows;
    // Dragging within one row's share of the range changes nothing, and returning here spares a
    // full redraw for each such step.
    if (r == w->first_row)
        return;
    w->first_row = r;
    Redraw(win);
    VScrolled(win, w);
}

void kdi_size_changed(WINDOW win, int width, int height, void *) {
    CellData *cd = cell_data_of_window(win);
    KdiWindow *w = kdi_window_of(cd);
    if (!w)
        return;
    RCT rect;
    cell_get_client_rect(win, &rect);
    int cw = std::max(width, Attr(cd, CELL_ATTR_MIN_WIDTH)), ch = std::max(height, Attr(cd, CELL_ATTR_MIN_HEIGHT));
    // The layout is described twice. All rows go in first, so that cell_data_limits can tell how
    // many fit into the size; the second description holds just those, and the area is set again
    // after each.
    kdi_describe_layout(cd, w->row_count, w->column_count);
    cell_set_area_on_launched_window(win, cd);
    int lastColumn = -1, lastRow = -1;
    cell_data_limits(cd, cw, ch, &lastColumn, &lastRow);
    w->visible_rows = lastRow + 1;
    kdi_describe_layout(cd, w->visible_rows, w->column_count);
    cell_set_area_on_launched_window(win, cd);
    // After growing, the window could reach past the last row. first_row moves back so that the
    // freed space shows earlier rows, and becomes 0 when the whole table fits.
    if (w->first_row + w->visible_rows > w->row_count) {
        w->first_row = std::max(0, w->row_count - w->visible_rows);
        Redraw(win);
    }
    RCT next;
    if (cd->area && cell_get_rectangle_from_area_indices(cd->area, &next, 2 * (lastColumn + 1), 2 * (lastRow + 1))) {
        // The window grows to the end of the last cell that was counted in, and is never made
        // smaller than the size just computed. The horizontal bar gets nw because the window has
        // not been moved yet.
        int nw = std::max(cw, (int)next.right), nh = std::max(ch, next.bottom - 1);
        int oldWidth = rect.right - rect.left, oldHeight = rect.bottom - rect.top;
        rect.right = xvt_coord((long)rect.left + nw);
        rect.bottom = xvt_coord((long)rect.top + nh);
        kdi_update_hscroll(cd, nw);
        kdi_update_vscroll(cd);
        // A move to the size the window has would only send the same event.
        if (nw != oldWidth || nh != oldHeight)
            xvt_vobj_move(win, &rect);
    } else {
        kdi_update_scroll_bars(win);
    }
}

// --- Cells --------------------------------------------------------------------------------

COLOR kdi_cell_back_colour(int column, int row, void *data) {
    KdiCell *c = CellOf(column, row, data);
    // The flag decides, not the colour value, so any value can be set on a cell. Without it the
    // window's background is used, and without a table a fixed light grey.
    if (c && (c->flags & KDI_CELL_BACKGROUND_SET))
        return kdi_colour_value(c->background);
    KdiWindow *w = static_cast<KdiWindow *>(data);
    return w ? (COLOR)cell_get_attribute(w->cell_data, CELL_ATTR_WINDOW_BACK_COLOR) : COLOR_LTGRAY;
}

COLOR kdi_cell_text_colour(int column, int row, void *data) {
    KdiCell *c = CellOf(column, row, data);
    if (c && (c->flags & KDI_CELL_FOREGROUND_SET))
        return kdi_colour_value(c->foreground);
    KdiWindow *w = static_cast<KdiWindow *>(data);
    return w ? (COLOR)cell_get_attribute(w->cell_data, CELL_ATTR_EDIT_TEXT_COLOR) : COLOR_BLACK;
}

int kdi_cell_style(int column, int row, void *data) {
    KdiCell *c = CellOf(column, row, data);
    // Without the flag the result is 0 and kdi_map_style is not asked, since the style field then
    // holds nothing that was set. The alignment below works alike.
    return c && (c->flags & KDI_CELL_STYLE_SET) ? kdi_map_style(c->style) : 0;
}

int kdi_cell_alignment(int column, int row, void *data) {
    KdiCell *c = CellOf(column, row, data);
    return c && (c->flags & KDI_CELL_ALIGNMENT_SET) ? kdi_map_alignment(c->alignment) : 0;
}

void kdi_cell_text(int column, int row, char *buffer, void *data) {
    if (!buffer)
        return;
    KdiCell *c = CellOf(column, row, data);
    // A longer text is cut to the framework's buffer.
    snprintf(buffer, CELL_TEXT_MAX, "%s", c && c->text ? c->text : "");
}

int kdi_cell_joined(int column, int row, void *data) {
    KdiCell *c = CellOf(column, row, data);
    // A missing cell, a null text and an empty text all count as joined (1); a single character,
    // even a space, makes it 0.
    return c && c->text && c->text[0] ? 0 : 1;
}

// --- Colours ------------------------------------------------------------------------------

COLOR kdi_colour_provider(CellData *cd, int attribute) {
    if (!cd)
        return 0;
    KdiWindow *w = kdi_window_of(cd);
    if (!w)
        return 0;
    // Five stored colours answer seven attributes: edit text and plain text share one, window and
    // area background another.
    switch (attribute) {
    case CELL_ATTR_EDIT_TEXT_COLOR:
    case CELL_ATTR_TEXT_COLOR: return w->colour_dark_shadow;
    case CELL_ATTR_FRAME_DARK_COLOR: return w->colour_shadow;
    case CELL_ATTR_EDIT_BACK_COLOR: return w->colour_face;
    case CELL_ATTR_WINDOW_BACK_COLOR:
    case CELL_ATTR_AREA_BACK_COLOR: return w->colour_light;
    case CELL_ATTR_SEPARATOR_COLOR: return w->colour_separator;
    default: cell_die(1, "Illegal attribute type\n");
    }
}

// Takes one attribute for each stored colour. Setting the edit text colour therefore changes the
// plain text too, while CELL_ATTR_TEXT_COLOR itself is not accepted here and ends in cell_die.
void kdi_set_colour(KdiWindow *w, int attribute, COLOR colour) {
    if (!w)
        return;
    switch (attribute) {
    case CELL_ATTR_EDIT_TEXT_COLOR: w->colour_dark_shadow = colour; break;
    case CELL_ATTR_FRAME_DARK_COLOR: w->colour_shadow = colour; break;
    case CELL_ATTR_EDIT_BACK_COLOR: w->colour_face = colour; break;
    case CELL_ATTR_WINDOW_BACK_COLOR: w->colour_light = colour; break;
    case CELL_ATTR_SEPARATOR_COLOR: w->colour_separator = colour; break;
    default: cell_die(1, "Illegal attribute type");
    }
}

void kdi_window_default_colours(KdiWindow *w) {
    if (!w)
        return;
    w->colour_dark_shadow = COLOR_BLACK;
    w->colour_shadow = COLOR_DKGRAY;
    w->colour_face = COLOR_GRAY;
    w->colour_light = COLOR_LTGRAY;
    w->colour_separator = COLOR_WHITE;
    int type = gui_color_display_type();
    // Display types outside 1 to 5 get black and white alone: backgrounds turn white, and the
    // separators turn black so that they still show against them.
    if (type < 1 || type > 5) {
        w->colour_shadow = COLOR_BLACK;
        w->colour_face = COLOR_WHITE;
        w->colour_light = COLOR_WHITE;
        w->colour_separator = COLOR_BLACK;
    }
}

// --- Installing the slots ------------------------------------------------------------------

void kdi_install_draw_slots(CellData *cd, KdiWindow *w) {
    if (!cd || !w)
        return;
    struct Slot {
        int type;
        CellCallbackFn fn;
    };
    // The casts hide the real signatures from the compiler. Each function must have exactly the
    // parameters and result the framework uses for its slot, and a mismatch shows only at run
    // time.
    const Slot slots[] = {
        {CELL_CB_BACK_COLOR, reinterpret_cast<CellCallbackFn>(kdi_cell_back_colour)},
        {CELL_CB_TEXT_COLOR, reinterpret_cast<CellCallbackFn>(kdi_cell_text_colour)},
        {CELL_CB_TEXT_STYLE, reinterpret_cast<CellCallbackFn>(kdi_cell_style)},
        {CELL_CB_ALIGNMENT, reinterpret_cast<CellCallbackFn>(kdi_cell_alignment)},
        {CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(kdi_cell_text)},
        {CELL_CB_HSCROLL_LINE_LEFT, reinterpret_cast<CellCallbackFn>(kdi_hscroll_line_left)},
        {CELL_CB_HSCROLL_LINE_RIGHT, reinterpret_cast<CellCallbackFn>(kdi_hscroll_line_right)},
        {CELL_CB_HSCROLL_PAGE_LEFT, reinterpret_cast<CellCallbackFn>(kdi_hscroll_page_left)},
        {CELL_CB_HSCROLL_PAGE_RIGHT, reinterpret_cast<CellCallbackFn>(kdi_hscroll_page_right)},
        {CELL_CB_HSCROLL_THUMB, reinterpret_cast<CellCallbackFn>(kdi_hscroll_thumb)},
        {CELL_CB_VSCROLL_LINE_UP, reinterpret_cast<CellCallbackFn>(kdi_vscroll_line_up)},
        {CELL_CB_VSCROLL_LINE_DOWN, reinterpret_cast<CellCallbackFn>(kdi_vscroll_line_down)},
        {CELL_CB_VSCROLL_PAGE_UP, reinterpret_cast<CellCallbackFn>(kdi_vscroll_page_up)},
        {CELL_CB_VSCROLL_PAGE_DOWN, reinterpret_cast<CellCallbackFn>(kdi_vscroll_page_down)},
        {CELL_CB_VSCROLL_THUMB, reinterpret_cast<CellCallbackFn>(kdi_vscroll_thumb)},
        {CELL_CB_RESIZED, reinterpret_cast<CellCallbackFn>(kdi_size_changed)},
        {CELL_CB_KEY_PAGE_UP, reinterpret_cast<CellCallbackFn>(kdi_key_page_up)},
        {CELL_CB_KEY_PAGE_DOWN, reinterpret_cast<CellCallbackFn>(kdi_key_page_down)},
    };
    // Needed before the first callback, because the default colours and the vertical bar reach the
    // framework's data through this field.
    w->cell_data = cd;
    // The window pointer goes along as the last argument of each slot, so it has to outlive the
    // registration. The colour provider gets none, as it finds the window from its CellData.
    for (const Slot &s : slots)
        cell_set_call_back(cd, s.type, s.fn, w);
    cell_set_call_back(cd, CELL_CB_COLOR_PROVIDER, reinterpret_cast<CellCallbackFn>(kdi_colour_provider), nullptr);
}
