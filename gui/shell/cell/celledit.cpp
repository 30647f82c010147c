// The in-cell edit field: one edit-field control over the cell being
// edited, placed so that its text sits on the baseline the cell's own text
// would use, and the measuring of the window font that baseline comes from.
// The cell under the field is framed by the cell drawing; every open, move
// and removal invalidates the frame rectangles concerned so the frame
// follows the field.
#include "gui/shell/cell/celledit.h"

#include <cstdlib>
#include <cstring>

#include "gui/framework/color.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/editfld.h"

namespace {

// The record found by cell_data_of_window carries the state shared here: edit_field, edit_column
// and edit_row tell whether a field is open and on which cell. cell_move_editfield sets them when
// it opens or moves the field, and cell_destroy_editfield resets them. Placement uses max_leading
// and max_ascent from the record, so cell_set_font_metrics has to run for the window's font before
// a field is placed. The field is created with the record as its data, and FieldOwner hands that
// record on with the field's events.
COLOR Attr(CellData *r, int number) { return (COLOR)(uint32_t)cell_get_attribute(r, number); }

bool CellRect(CellArea *a, int column, int row, RCT *rect) {
    if (column < 0 || row < 0)
        return false;
    // Separators and cells alternate in the area: cell n is element 2n + 1, between separators 2n
    // and 2n + 2, so column 3 is element 7.
    return cell_get_rectangle_from_area_indices(a, rect, 2 * column + 1, 2 * row + 1) != 0;
}

// Mouse events are the field's alone; the rest goes through the cell window.
long FieldOwner(WINDOW field, EVENT *ev, long data) {
    switch (ev->type) {
    case E_MOUSE_DOWN:
    case E_MOUSE_UP:
    case E_MOUSE_MOVE:
    case E_MOUSE_DBL: return 1;
    default: return cell_window_editfield_event(field, ev, reinterpret_cast<CellData *>(data));
    }
}

int StyleOf(CellData *r, int column, int row) {
    // An owner without a style callback gets style 0 for each cell.
    CellCallback *slot = cell_call_back_slot(r, CELL_CB_TEXT_STYLE);
    if (!slot || !slot->function)
        return 0;
    return reinterpret_cast<CellCellIntCb>(slot->function)(column, row, slot->data);
}

}  // namespace

int cell_get_frame_rectangle(CellData *r, int column, int row, RCT *rect) {
    if (!r || !r->area || column < 0 || row < 0)
        return 0;
    RCT tl, br;
    // The frame runs from the separator before the cell to the one behind it: for column 3,
    // elements 6 to 8.
    if (!cell_get_rectangle_from_area_indices(r->area, &tl, 2 * column, 2 * row) ||
        !cell_get_rectangle_from_area_indices(r->area, &br, 2 * column + 2, 2 * row + 2))
        return 0;
    int m = r->separator_margin;
    xvt_rect_set(rect, tl.left - m, tl.top - m, br.right + m, br.bottom + m);
    return 1;
}

void cell_destroy_editfield(WINDOW win) {
    CellData *r = cell_data_of_window(win);
    if (!r || !r->edit_field)
        return;
    WINDOW field = r->edit_field;
    // Cleared before the control is destroyed, so code that reads the record during the
    // destruction finds no open field.
    r->edit_field = nullptr;
    xvt_vobj_destroy(field);
    RCT frame;
    if (cell_get_frame_rectangle(r, r->edit_column, r->edit_row, &frame))
        xvt_dwin_invalidate_rect(win, &frame);
    // Reset only now, because the frame above is still computed from the old position.
    r->edit_column = -1;
    r->edit_row = -1;
}

void cell_move_editfield(WINDOW win, int column, int row, int mode) {
    CellData *r = cell_data_of_window(win);
    if (!r)
        return;
    bool open = r->edit_field != nullptr;
    bool same = open && r->edit_column == column && r->edit_row == row;
    RCT oldFrame;
    // Taken before edit_column and edit_row are overwritten below; afterwards the old position is
    // lost.
    bool hasOld = open && !same && cell_get_frame_rectangle(r, r->edit_column, r->edit_row, &oldFrame);

    RCT cell, frame;
    if (!r->area || !CellRect(r->area, column, row, &cell) || !cell_get_frame_rectangle(r, column, row, &frame)) {
        cell_destroy_editfield(win);
        if (hasOld)
            xvt_dwin_invalidate_rect(win, &oldFrame);
        return;
    }

    XVT_FNTID font = xvt_dwin_get_font(win);
    int ascent = 0;
    if (font) {
        unsigned long style = xvt_font_get_style(font);
        // Only the low two style bits are replaced by the cell's own; the font's other style bits
        // stay.
        xvt_font_set_style(font, (style & ~3UL) | ((unsigned long)StyleOf(r, column, row) & 3UL));
        int lead = 0, desc = 0;
        xvt_font_get_metrics(font, &lead, &ascent, &desc);
    }
    RCT edit;
    // Lowering the field by max_ascent - ascent keeps one baseline for all styles. With cell.top
    // 100, pad_top 1, max_leading 2, max_ascent 12 and ascent 10 the field starts at 105, and 10
    // further down is 115, the same as 100 + 1 + 2 + 12.
    xvt_rect_set(&edit, cell.left + r->pad_left, cell.top + r->pad_top + r->max_leading + r->max_ascent - ascent,
                 cell.right - r->pad_right, cell.bottom - r->pad_bottom);

    // Set before the field is created or moved, so the record already names the new cell if an
    // event arrives meanwhile.
    r->edit_column = column;
    r->edit_row = row;
    bool load = !open || mode == 2 || (mode == 1 && !same);
    char *text = nullptr;
    if (load) {
        text = static_cast<char *>(calloc(CELL_TEXT_MAX, 1));
        if (text)
            cell_get_text(r, column, row, text);
    }

    if (open) {
        // Hidden until font, colours and text are set, so the field doesn't appear at the new
        // place with the old cell's look.
        xvt_vobj_set_visible(r->edit_field, false);
        xvt_vobj_move(r->edit_field, &edit);
    } else {
        const char *props[] = {"INVISIBLE", "NOBORDER"};
        r->edit_field = editfld_create(CELL_EDITFIELD_ID, &edit, 2, props, win, 525, 0, "WINDOW", FieldOwner,
                                       reinterpret_cast<long>(r));
        if (!r->edit_field) {
            // Never an edit cell without its field.
            r->edit_column = -1;
            r->edit_row = -1;
            free(text);
            if (font)
                xvt_font_destroy(font);
            if (hasOld)
                xvt_dwin_invalidate_rect(win, &oldFrame);
            return;
        }
        EVENT size{};
        size.type = E_SIZE;
        size.v.size.width = (short)xvt_rect_get_width(&edit);
        size.v.size.height = (short)xvt_rect_get_height(&edit);
        xvt_win_dispatch_event(r->edit_field, &size);
    }
    WINDOW field = r->edit_field;
    if (font)
        editfld_set_font(field, font);
    editfld_set_colors(field, Attr(r, CELL_ATTR_EDIT_TEXT_COLOR), Attr(r, CELL_ATTR_EDIT_BACK_COLOR),
                       gui_color("cell", "selection.itemtext"), gui_color("cell", "selection.itembackground"));
    // Null when nothing was to be loaded; an open field then keeps its text and selection.
    if (text) {
        editfld_set_text(field, text);
        editfld_set_sel(field, 0, 10000);
        free(text);
    }
    xvt_vobj_set_visible(field, true);
    xvt_vobj_set_enabled(field, true);
    xvt_dwin_set_clip(win, nullptr);
    xvt_dwin_invalidate_rect(win, &frame);
    // The field takes the focus only when its window already has it; otherwise a move would pull
    // the focus away from another window.
    if (xvt_scr_get_focus_topwin() == win)
        xvt_scr_set_focus_vobj(field);
    if (font)
        xvt_font_destroy(font);
    if (hasOld)
        xvt_dwin_invalidate_rect(win, &oldFrame);
}

void cell_get_string_from_text_window(WINDOW field, char *buffer, int size) {
    if (!buffer || size <= 0)
        return;
    // Emptied first, so a field that yields no text leaves an empty string.
    buffer[0] = 0;
    char *text = editfld_get_text(field);
    if (!text)
        return;
    strncpy(buffer, text, (size_t)size - 1);
    // strncpy writes no terminator when the text fills the space: with size 5, "abcdefg" becomes
    // "abcd".
    buffer[size - 1] = 0;
    free(text);
}

void cell_set_font_metrics(XVT_FNTID font, CellData *r) {
    if (!font || !r)
        return;
    unsigned long style = xvt_font_get_style(font);
    r->max_leading = r->max_ascent = r->max_descent = 0;
    for (int s = 0; s < 4; s++) {
        // The index s is the value of the two style bits, so style_metrics can be read directly by
        // a cell's style.
        xvt_font_set_style(font, (style & ~3UL) | (unsigned long)s);
        int l = 0, a = 0, d = 0;
        xvt_font_get_metrics(font, &l, &a, &d);
        r->style_metrics[s] = CellStyleMetrics{l, a, d};
        // The three maxima are taken independently, so the leading may come from one style and the
        // ascent from another.
        if (s == 0 || l > r->max_leading)
            r->max_leading = l;
        if (s == 0 || a > r->max_ascent)
            r->max_ascent = a;
        if (s == 0 || d > r->max_descent)
            r->max_descent = d;
    }
    // The loop changed the caller's font, so its style is put back.
    xvt_font_set_style(font, style);
}
