// The local popup menu of a cell window (items registered by the owner with
// a tag, a text, a state and an action) and the copy of all cells to the
// clipboard as tab-separated lines.
#pragma once

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"

struct popup_t;

// States a state callback answers; any other leaves the item out.
enum {
    CELL_ITEM_ENABLED = 1, CELL_ITEM_DISABLED = 2, CELL_ITEM_UNCHECKED = 3, CELL_ITEM_CHECKED = 4,
    CELL_ITEM_DISABLED_UNCHECKED = 5, CELL_ITEM_DISABLED_CHECKED = 6
};

typedef int (*CellItemStateFn)(WINDOW win, int tag, void *data);
typedef void (*CellItemActionFn)(WINDOW win, int shift, int control, int tag, void *data);

struct CellPopupItem {
    int16_t tag;
    char *text;  // own copy; null for a separator
    CellItemStateFn state;
    CellItemActionFn action;
    void *data;  // RefCounted, reference held
};

// Adds an item behind those added before; a tag present already is refused.
void cell_add_popup_item(CellData *record, int tag, const char *text, CellItemStateFn state,
                         CellItemActionFn action, void *data);
// The popup menu of the record's items as they are now (the caller deletes
// it); null for a null record.
popup_t *cell_make_local_popup(WINDOW win, CellData *record);
// Shows the local popup at the mouse event's point.
void cell_do_local_popup(WINDOW win, const EVENT *ev);
// 1 when the tag is a local item's (its action, if any, has run), else 0.
int cell_preprocess_menu_item(WINDOW win, int shift, int control, int tag);
// The texts of all cells, a tab between the cells of a row, one line per row.
void cell_copy_all_cells_to_clipboard(WINDOW win, CellData *record);

// The popup container's element destructor.
void cell_free_popup_item(void *item);
