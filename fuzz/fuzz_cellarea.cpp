// Fuzz target of the cell area builder: the input is a series of 5-byte
// pieces (axis and name flags, count, size, value, one byte of the origin)
// added to a record's column and row lists, from which the area is built,
// hit-tested and painted on the recording back end. Offsets must be
// monotone, every lookup must agree with a linear scan, and nothing may
// read past the arrays. Counts stay small: a count beyond memory ends the
// program on purpose.
#include <cstdint>
#include <cstdlib>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/cell/celldraw.h"
#include "platform/xvt/xvt.h"

namespace {

void Text(int c, int r, char *b, void *) {
    for (int i = 0; i < CELL_TEXT_MAX; i++)
        b[i] = (char)('a' + (c + r + i) % 26);  // never terminated
}
int Joined(int c, int r, void *) { return (c * 7 + r) % 3 == 0; }

void Check(const int32_t *offsets, int n, int origin, int (*lookup)(CellArea *, int, int *), CellArea *a) {
    for (int i = 0; i < n; i++)
        if (offsets[i + 1] < offsets[i])
            abort();
    int last = n >= 0 ? offsets[n] : 0;
    for (int d = -2; d <= last + 2 && d < 4000; d += 1 + last / 500) {
        int expected = -1;
        for (int i = 0; i < n; i++)
            if (d >= offsets[i] && d < offsets[i + 1])
                expected = i;
        int index = -2;
        int found = lookup(a, origin + d, &index);
        if (index != expected || found != (expected >= 0))
            abort();
    }
}

long Quiet(WINDOW, EVENT *) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static WINDOW win = xvt_win_create(W_DOC, "cells", nullptr, Quiet, 0);
    CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    int origin = 0;
    for (size_t at = 0; at + 5 <= size; at += 5) {
        uint8_t flags = data[at];
        int count = (int8_t)data[at + 1] % 40;
        int sz = (int8_t)data[at + 2];
        int value = (int8_t)data[at + 3] * ((flags & 8) ? 300 : 1);
        origin = (int8_t)data[at + 4] * 4;
        if (flags & 4)
            cell_set_attribute(r, CELL_ATTR_SEPARATOR_MARGIN, flags & 16);
        if (flags & 1)
            cell_add_height_description(r, count, sz, value);
        else
            cell_add_width_description(r, count, sz, value, (flags & 2) ? "Wq" : nullptr);
    }
    cell_set_attribute(r, CELL_ATTR_PAD_LEFT, size % 5);
    cell_set_attribute(r, CELL_ATTR_PAD_TOP, size % 3);
    CellArea *a = static_cast<CellArea *>(increment_reference_count(cell_create_area_from_descriptions(
        win, r, 12, origin, -origin, r->width_description, r->height_description)));
    if (a) {
        Check(a->x_offsets, a->nx, a->origin_x, cell_get_area_x_index_from_x, a);
        Check(a->y_offsets, a->ny, a->origin_y, cell_get_area_y_index_from_y, a);
        r->area = static_cast<CellArea *>(increment_reference_count(a));
        xvt_vobj_set_data(win, reinterpret_cast<long>(r));
        cell_set_call_back(r, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
        if (size % 2)
            cell_set_call_back(r, CELL_CB_JOINED, reinterpret_cast<CellCallbackFn>(Joined), nullptr);
        r->edit_column = (int)(size % 4) - 1;
        r->edit_row = (int)(size % 3) - 1;
        RCT u;
        xvt_rect_set(&u, origin - 5, -origin - 5, origin + 300, -origin + 200);
        cell_update_cells(win, &u);
        if ((int64_t)a->nx * a->ny <= 200000)  // a whole repaint of a huge grid only costs time
            cell_draw_area_raster2(win);
        xvt_vobj_set_data(win, 0);
        release_reference(a);
    }
    release_reference(r);
    return 0;
}
