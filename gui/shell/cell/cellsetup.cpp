// Building an open cell window's geometry from its record: measuring the
// window font, rebuilding the cell area from the descriptions, re-applying
// the scroll bars, and resizing the window so that its client area ends on
// a separator of the grid.
#include <algorithm>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/notify.h"

namespace {

void MeasureWindowFont(WINDOW win, CellData *r) {
    XVT_FNTID font = xvt_dwin_get_font(win);
    if (!font)
        return;
    cell_set_font_metrics(font, r);
    xvt_font_destroy(font);
}

int LineHeight(const CellData *r) {
    return r->pad_top + r->max_leading + r->max_ascent + r->max_descent + r->pad_bottom;
}

void RebuildArea(WINDOW win, CellData *r) {
    r->area = static_cast<CellArea *>(release_reference(r->area));
    CellArea *a = cell_create_area_from_descriptions(win, r, LineHeight(r), r->origin_x, r->origin_y,
                                                     r->width_description, r->height_description);
    r->area = static_cast<CellArea *>(increment_reference_count(a));
}

void ApplyBar(WINDOW win, int bar, int low, int high, int pos, int prop) {
    if (low >= high)
        return;
    xvt_sbar_set_range(win, bar, low, high);
    xvt_sbar_set_pos(win, bar, pos);
    xvt_sbar_set_proportion(win, bar, prop);
}

void Snap(WINDOW win, int w, int h, bool growOnly) {
    CellData *r = cell_data_of_window(win);
    if (!r)
        return;
    RCT rect;
    cell_get_client_rect(win, &rect);
    int cw = rect.right - rect.left, ch = rect.bottom - rect.top;
    w = std::max(w, (int)r->min_width);
    h = std::max(h, (int)r->min_height);
    CellArea *a = r->area;
    if (!a) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Warning: NULL area");
        return;
    }
    RCT last;
    if (a->nx > 0 && a->ny > 0 && cell_get_rectangle_from_area_indices(a, &last, a->nx - 1, a->ny - 1)) {
        w = std::min(w, last.right - 1);
        h = std::min(h, last.bottom - 1);
    }
    int xi = -1, yi = -1;
    if (!cell_get_area_x_index_from_x(a, w, &xi) || !cell_get_area_y_index_from_y(a, h, &yi))
        return;
    // A cell gives way to the separator after it.
    if (xi % 2)
        xi++;
    if (yi % 2)
        yi++;
    RCT e;
    if (!cell_get_rectangle_from_area_indices(a, &e, xi, yi))
        return;
    int nw = e.right - 1, nh = e.bottom - 1;
    if (growOnly) {
        nw = std::max(nw, cw);
        nh = std::max(nh, ch);
    }
    if (nw == cw && nh == ch)
        return;
    rect.right = xvt_coord((long)rect.left + nw);
    rect.bottom = xvt_coord((long)rect.top + nh);
    xvt_vobj_move(win, &rect);
}

}  // namespace

CellData *cell_set_initial_rectangle(CellData *r, const RCT *rect) {
    if (r && rect) {
        r->initial_rect[0] = rect->top;
        r->initial_rect[1] = rect->left;
        r->initial_rect[2] = rect->bottom;
        r->initial_rect[3] = rect->right;
    }
    return r;
}

CellData *cell_get_initial_rectangle(CellData *r, RCT *rect) {
    if (r && rect) {
        rect->top = r->initial_rect[0];
        rect->left = r->initial_rect[1];
        rect->bottom = r->initial_rect[2];
        rect->right = r->initial_rect[3];
    }
    return r;
}

void cell_set_area_on_launched_window(WINDOW win, CellData *r) {
    if (r)
        RebuildArea(win, r);
}

void cell_set_area_by_window(WINDOW win, CellData *r) {
    if (!r)
        return;
    MeasureWindowFont(win, r);
    RebuildArea(win, r);
}

void cell_set_data_and_window_stuff(WINDOW win, CellData *r) {
    if (!r)
        return;
    MeasureWindowFont(win, r);
    if (CellData *own = cell_data_of_window(win); own && own->edit_field) {
        WINDOW field = own->edit_field;
        own->edit_field = nullptr;
        xvt_vobj_destroy(field);
        RCT frame;
        if (cell_get_frame_rectangle(own, own->edit_column, own->edit_row, &frame))
            xvt_dwin_invalidate_rect(win, &frame);
        own->edit_column = -1;
        own->edit_row = -1;
    }
    RebuildArea(win, r);
    ApplyBar(win, VSCROLL, r->vrange_low, r->vrange_high, r->vpos, r->vprop);
    ApplyBar(win, HSCROLL, r->hrange_low, r->hrange_high, r->hpos, r->hprop);
}

WINDOW send_same_size_event(WINDOW win) {
    RCT c;
    xvt_vobj_get_client_rect(win, &c);
    EVENT ev{};
    ev.type = E_SIZE;
    ev.v.size.height = xvt_coord((long)c.bottom - c.top);
    ev.v.size.width = xvt_coord((long)c.right - c.left);
    xvt_win_dispatch_event(win, &ev);
    return win;
}

void size_function(WINDOW win, int width, int height) { Snap(win, width, height, false); }
void size_only_grow_function(WINDOW win, int width, int height) { Snap(win, width, height, true); }
