// Local popup menus of cell windows and the copy of all cells.
#include "gui/shell/cell/cellpopup.h"

#include <cstdlib>
#include <cstring>

#include "gui/framework/popup.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/notify.h"
#include "support/dblavl.h"
#include "support/dll.h"
#include "support/str.h"

namespace {

// Popup items live in the record's popup_items container, keyed by tag. cell_add_popup_item fills
// it, cell_do_local_popup shows a menu that cell_make_local_popup builds from it, and
// cell_preprocess_menu_item later finds the item by its tag and runs the action. An item owns its
// text and holds a reference on its data until cell_free_popup_item gives both back. Separately,
// cell_copy_all_cells_to_clipboard collects one line per row, and PutLines joins them into a
// single clipboard block.
void Error(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// Undoes the 2n + 1 layout of the area: 7 elements are 3 cells between 4 separators, while 0 or 1
// element holds no cell.
int CellsOf(int elements) { return elements > 0 ? (elements - 1) / 2 : 0; }

// The lines on the clipboard, each ended by a newline.
void PutLines(SLIST list) {
    if (!xvt_cb_open(true)) {
        Error("error opening clipboard");
        return;
    }
    long length = 0;
    // A first pass measures, the second copies. Lines "ab" and "c" give length 5 with their
    // newlines; the block gets 6 bytes for the terminator, which the length passed on leaves out.
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        length += (long)strlen(xvt_slist_get(list, e, nullptr)) + 1;
    char *data = xvt_cb_alloc_data(length + 1);
    if (!data) {
        // No return here: the clipboard is open and must still be closed below.
        Error("cannot allocate clipboard memory");
    } else {
        char *p = data;
        for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e)) {
            const char *line = xvt_slist_get(list, e, nullptr);
            size_t n = strlen(line);
            memcpy(p, line, n);
            p += n;
            *p++ = '\n';
        }
        *p = '\0';
        if (!xvt_cb_put_data(CB_TEXT, nullptr, length, data))
            Error("error putting text onto clipboard");
        xvt_cb_free_data();
    }
    if (!xvt_cb_close())
        Error("error closing clipboard");
}

}  // namespace

void cell_free_popup_item(void *object) {
    CellPopupItem *item = static_cast<CellPopupItem *>(object);
    if (!item)
        return;
    // Null for a separator, which free accepts.
    free(item->text);
    release_reference(item->data);
    free(item);
}

void cell_add_popup_item(CellData *r, int tag, const char *text, CellItemStateFn state, CellItemActionFn action,
                         void *data) {
    if (!r || !r->popup_items)
        return;
    CellPopupItem *item = static_cast<CellPopupItem *>(calloc(1, sizeof *item));
    if (!item)
        return;
    // The tag is cut to 16 bits and used unsigned as the key, so -1 is stored under 65535. The
    // lookup in cell_preprocess_menu_item casts the same way; the two must stay alike.
    item->tag = (int16_t)tag;
    item->text = text ? strdup(text) : nullptr;
    item->state = state;
    item->action = action;
    // Taken before the insert, so that the destructor's release balances it for a refused item as
    // well.
    item->data = increment_reference_count(data);
    // Behind the element with ID 0, which is the end unless a tag 0 exists.
    // A refused item is destroyed by the container.
    dbl_avl_insert_value_after(r->popup_items, (uint16_t)item->tag, item, 0);
}

popup_t *cell_make_local_popup(WINDOW win, CellData *r) {
    if (!r)
        return nullptr;
    popup_t *popup = popup_new("");
    if (!popup)
        return nullptr;
    DLL_list_t *list = list_from_dbl_avl(r->popup_items);
    for (void *e = list ? DLL_get_head(list) : nullptr; e; e = DLL_get_next(list, e)) {
        CellPopupItem *item =
            static_cast<CellPopupItem *>(dbl_avl_get_value_from_generic(static_cast<dbl_avl_generic_t *>(e)));
        if (!item)
            continue;
        // Tested before the state, so a separator's state callback isn't called.
        if (!item->text) {
            popup_add_separator(popup);
            continue;
        }
        // Asked anew for each menu built; an item without a callback is enabled.
        int state = item->state ? item->state(win, item->tag, item->data) : CELL_ITEM_ENABLED;
        if (state < CELL_ITEM_ENABLED || state > CELL_ITEM_DISABLED_CHECKED)
            continue;
        // One state splits into three flags: CELL_ITEM_DISABLED_CHECKED (6) gives enabled 0,
        // checkable 1, checked 1, and CELL_ITEM_DISABLED (2) gives 0, 0, 0. The checkable test
        // relies on the order of the enum values.
        int enabled = state == CELL_ITEM_ENABLED || state == CELL_ITEM_UNCHECKED || state == CELL_ITEM_CHECKED;
        int checkable = state >= CELL_ITEM_UNCHECKED;
        int checked = state == CELL_ITEM_CHECKED || state == CELL_ITEM_DISABLED_CHECKED;
        popup_add_item(popup, item->tag, item->text, enabled, checkable, checked);
    }
    return popup;
}

void cell_do_local_popup(WINDOW win, const EVENT *ev) {
    popup_t *popup = cell_make_local_popup(win, cell_data_of_window(win));
    if (!popup)
        return;
    MENU_ITEM *tree = popup_make_menu(popup);
    if (tree) {
        PNT where = ev ? ev->v.mouse.where : PNT{0, 0};
        xvt_menu_popup(tree, win, where, 1, 0);
        xvt_res_free_menu_tree(tree);
    }
    // The menu tree is released separately above; the popup is deleted even when no tree could be
    // made.
    popup_delete(popup);
}

int cell_preprocess_menu_item(WINDOW win, int shift, int control, int tag) {
    CellData *r = cell_data_of_window(win);
    if (!r || !r->popup_items)
        return 0;
    CellPopupItem *item = static_cast<CellPopupItem *>(dbl_avl_find_value(r->popup_items, (uint16_t)tag));
    if (!item)
        return 0;
    if (item->action)
        item->action(win, shift, control, (int16_t)tag, item->data);
    // An item without an action also answers 1, so the caller still learns that the tag belongs to
    // this menu.
    return 1;
}

void cell_copy_all_cells_to_clipboard(WINDOW win, CellData *r) {
    (void)win;
    CellCallback *text = cell_call_back_slot(r, CELL_CB_TEXT);
    if (!text || !text->function)
        return;
    CellCallback *joined = cell_call_back_slot(r, CELL_CB_JOINED);
    CellCellIntCb isJoined = joined->function ? reinterpret_cast<CellCellIntCb>(joined->function) : nullptr;
    str_t *line = str_new(16384);
    SLIST list = xvt_slist_create();
    if (!line || !list) {
        str_delete(line);
        xvt_slist_destroy(list);
        Error("out of memory");
        return;
    }
    // Without an area both counts are 0, and PutLines then puts a text of length 0 on the
    // clipboard.
    int columns = r->area ? CellsOf(r->area->nx) : 0;
    int rows = r->area ? CellsOf(r->area->ny) : 0;
    char buffer[CELL_TEXT_MAX];
    bool ok = true;
    for (int row = 0; row < rows && ok; row++) {
        // The same string serves each row, so the list has to keep its own copy of a line.
        str_clear(line);
        for (int c = 0; c < columns; c++) {
            cell_get_text(r, c, row, buffer);
            // Skipped joined columns leave no empty field: with column 1 joined to column 0, three
            // columns give "A", a tab and "C".
            if (c > 0)
                str_add(line, '\t');
            str_addstr(line, buffer);
            // A run of joined cells gives its first cell's text only.
            while (isJoined && c + 1 < columns && isJoined(c + 1, row, joined->data))
                c++;
        }
        if (!xvt_slist_add_at_elt(list, nullptr, str(line), 0)) {
            Error("out of memory");
            ok = false;
        }
    }
    // After a failed row nothing is put, so the clipboard keeps its former content instead of part
    // of the cells.
    if (ok)
        PutLines(list);
    str_delete(line);
    xvt_slist_destroy(list);
}
