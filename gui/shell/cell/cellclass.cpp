// Operations on every open cell window of a class (attribute 23; null means
// every class), visited in ascending window id with each next id looked up
// afresh so that a visit may close windows; and the geometry questions about
// a cell window's client area and its grid.
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/geometry.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "support/res.h"

namespace {

// Carries the filter and the caller's callback through the registry's single data pointer. It
// lives on the stack of cell_for_all_class_windows, so it is valid only during that walk.
struct Visit {
    const char *className;
    void (*fn)(WINDOW, void *);
    void *data;
};

// Turns the id back into a window at the moment of the visit, so an id without a window, or a
// window without a record, is passed over.
void VisitId(int32_t id, void *data) {
    Visit *v = static_cast<Visit *>(data);
    WINDOW win = alive_window_from_window_id(id);
    CellData *r = win ? cell_data_of_window(win) : nullptr;
    if (!r || !cell_class_names_match(v->className, r->class_name))
        return;
    v->fn(win, v->data);
}

// The event carries the font handle itself, which stays the property of cell_class_do_font; a
// window's handler must not keep the handle beyond the dispatch.
void SendFont(WINDOW win, void *font) {
    EVENT ev{};
    ev.type = E_FONT;
    ev.v.font.font_id = static_cast<XVT_FNTID>(font);
    xvt_win_dispatch_event(win, &ev);
}

void Invalidate(WINDOW win, void *) { xvt_dwin_invalidate_rect(win, nullptr); }

// The last cell reached by coordinate d along an axis of count elements.
int LastReached(CellArea *a, bool x, int d) {
    // With 7 elements (3 cells), element 3 is rounded up to 4 and gives 4 / 2 - 1 = cell 1.
    // Separator 4 also gives cell 1, the cell before it, and the border element 0 gives -1. When
    // no element holds the coordinate, the answer is the last cell: (7 - 1) / 2 - 1 = 2.
    int i = -1;
    bool found = x ? cell_get_area_x_index_from_x(a, d, &i) : cell_get_area_y_index_from_y(a, d, &i);
    int count = x ? a->nx : a->ny;
    if (!found)
        return (count - 1) / 2 - 1;
    if (i % 2)
        i++;
    return i / 2 - 1;
}

}  // namespace

void cell_for_all_class_windows(const char *className, void (*fn)(WINDOW win, void *data), void *data) {
    if (!fn)
        return;
    Visit v{className, fn, data};
    for_all_alive_window_ids(VisitId, &v);
}

// One font serves the whole walk and is destroyed only after the last window has handled its
// event.
const char *cell_class_do_font(const char *className) {
    XVT_FNTID font = xvt_font_create();
    xvt_font_set_family(font, "fixed");
    xvt_font_set_style(font, XVT_FS_NONE);
    xvt_font_set_size(font, GetIntRes("desktop_fontsize"));
    cell_for_all_class_windows(className, SendFont, font);
    xvt_font_destroy(font);
    return className;
}

void cell_do_class_invalidate(const char *className) { cell_for_all_class_windows(className, Invalidate, nullptr); }

void cell_get_client_rect(WINDOW win, RCT *rect) {
    if (!rect)
        return;
    RCT outer;
    xvt_vobj_get_client_rect(win, rect);
    xvt_vobj_get_outer_rect(win, &outer);
    // The rectangle keeps the client area's size but is shifted by the outer rectangle's top left
    // corner.
    xvt_rect_offset(rect, outer.left, outer.top);
}

int cell_get_area_size(CellData *r, int *width, int *height) {
    int w = 0, h = 0, ok = 0;
    if (r && r->area) {
        // The entry after the last element is the running total, so it is the full extent
        // including both outer borders.
        w = r->area->x_offsets[r->area->nx];
        h = r->area->y_offsets[r->area->ny];
        ok = 1;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return ok;
}

// The result speaks only for the area: a window with a record but no area yet still reports its
// client size, with area sizes of 0 and a return of 0.
int cell_get_window_and_area_size(WINDOW win, int *clientWidth, int *clientHeight, int *areaWidth,
                                  int *areaHeight) {
    CellData *r = cell_data_of_window(win);
    int cw = 0, ch = 0;
    if (r) {
        RCT c;
        xvt_vobj_get_client_rect(win, &c);
        cw = c.right - c.left;
        ch = c.bottom - c.top;
    }
    if (clientWidth)
        *clientWidth = cw;
    if (clientHeight)
        *clientHeight = ch;
    return cell_get_area_size(r, areaWidth, areaHeight);
}

// A null record quietly gives 0 and 0, while a record without an area warns the user and gives -1
// and -1. Both return 0, so the outputs tell the two apart.
int cell_data_limits(CellData *r, int width, int height, int *lastColumn, int *lastRow) {
    int c = 0, w = 0, ok = 0;
    if (r && !r->area) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Warning: NULL area");
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Warning: NULL area");
        c = w = -1;
    } else if (r) {
        // Sizes are exclusive, so the last visible pixel is at width - 1.
        c = LastReached(r->area, true, width - 1);
        w = LastReached(r->area, false, height - 1);
        ok = 1;
    }
    if (lastColumn)
        *lastColumn = c;
    if (lastRow)
        *lastRow = w;
    return ok;
}

void cell_limits(WINDOW win, int *lastColumn, int *lastRow) {
    CellData *r = cell_data_of_window(win);
    if (!r) {
        if (lastColumn)
            *lastColumn = 0;
        if (lastRow)
            *lastRow = 0;
        return;
    }
    RCT c;
    xvt_vobj_get_client_rect(win, &c);
    cell_data_limits(r, c.right - c.left, c.bottom - c.top, lastColumn, lastRow);
}

void cell_get_launched_window_geometry(WINDOW win, RCT *rect, int *flag) {
    if (flag)
        *flag = 1;
    if (rect)
        GetWindowRct(win, rect);
}

long extend_client_to_local_frame(long value) { return value; }
long client_from_local_frame(long value) { return value; }

int cell_is_right_mouse_down_event(const EVENT *ev) {
    return ev && ev->type == E_MOUSE_DOWN && ev->v.mouse.button == XVT_BUTTON_RIGHT ? 1 : 0;
}
