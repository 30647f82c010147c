// Minimal body of the cell windows' pixel scrolling until it is built: the
// scroll origin moves, the pixels stay.
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "support/compiler.h"

QPK_INTERIM void cell_scroll_area(WINDOW win, int dx, int dy) {
    CellData *r = cell_data_of_window(win);
    if (!r)
        return;
    r->origin_x = (int16_t)(r->origin_x + dx);
    r->origin_y = (int16_t)(r->origin_y + dy);
    if (r->area) {
        r->area->origin_x = r->origin_x;
        r->area->origin_y = r->origin_y;
    }
}

// No cell window has a toolbar strip yet.
QPK_INTERIM void cell_set_all_class_toolbars(const char *, int) {}
