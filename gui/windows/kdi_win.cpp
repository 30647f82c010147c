// The KDI window's table: its records, their making and release, lookups by
// id, key and display position, and the numbering that gives the display
// order. Rows own their cells; the key tree only refers to keyed cells and
// never holds two cells under one key.
#include "gui/windows/kdi_win.h"

#include <cstdlib>
#include <cstring>

#include "rtos/kdi.h"
#include "support/avl.h"
#include "support/dblavl.h"
#include "support/dll.h"

namespace {

// The three texts this table reports. Running out of memory and numbering mismatches go out at the
// fatal level, most bad ids and missing arguments at the error level.
const char kInternal[] = "Internal error";
const char kNoMemory[] = "Out of memory!";
const char kInconsistent[] = "Internal inconsistency!";

// Code after a call must still give a failure result, so the functions below return null, -1 or a
// default once they have reported.
int Report(int level, const char *text) { return kdi_report(level, text); }

// A null text becomes an empty heap string, so a null result means only that memory ran out. The
// caller owns the copy.
char *Copy(const char *text) {
    char *copy = strdup(text ? text : "");
    if (!copy)
        Report(KDI_LEVEL_FATAL, kNoMemory);
    return copy;
}

// Cells in a row, by column id; a probe cell is the lookup key.
int CompareColumn(const void *key, const void *value) {
    // Ids use the full unsigned range, so they are compared rather than subtracted: 0xFFFFFFFF
    // less 1, read as a signed int, is -2 and would sort the largest id first.
    uint32_t a = static_cast<const KdiCell *>(key)->column_id, b = static_cast<const KdiCell *>(value)->column_id;
    return a < b ? -1 : a > b ? 1 : 0;
}

int CompareKey(const void *key, const void *value) {
    uint32_t a = static_cast<const KdiCell *>(key)->key, b = static_cast<const KdiCell *>(value)->key;
    return a < b ? -1 : a > b ? 1 : 0;
}

void FreeButton(void *value) { free(value); }
void FreeCell(void *value) { kdi_cell_free(static_cast<KdiCell *>(value)); }

int UnlinkVisit(void *value) {
    kdi_cell_unlink_key(static_cast<KdiCell *>(value));
    return 1;
}

// The generic elements of a container, in its order.
template <typename F> int32_t Walk(dbl_avl_t *c, F visit) {
    // Counts the elements while handing each to visit with its position from 0. The element is
    // used again to find its successor, so visit must not remove it from the container. A null
    // container counts as empty.
    int32_t n = 0;
    if (!c)
        return 0;
    DLL_list_t *list = list_from_dbl_avl(c);
    for (void *e = DLL_get_head(list); e; e = DLL_get_next(list, e), n++)
        visit(static_cast<dbl_avl_generic_t *>(e), n);
    return n;
}

// The numbering shared by rows and columns: ids in order, then indices.
template <typename T> void BuildOrder(dbl_avl_t *c, uint32_t **order, int32_t *count, bool refuseEmpty) {
    // The old array goes first, so each early return below leaves either null or a newly filled
    // array, never ids from an earlier numbering.
    free(*order);
    *order = nullptr;
    *count = Walk(c, [](dbl_avl_generic_t *, int32_t) {});
    if (refuseEmpty && *count == 0) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return;
    }
    // At least one element is requested because malloc(0) may return null, which the next test
    // would take for exhausted memory. If the allocation does fail, the count stays set beside a
    // null array, so readers must test the array as well.
    uint32_t *ids = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * (size_t)(*count > 0 ? *count : 1)));
    if (!ids) {
        Report(KDI_LEVEL_FATAL, kNoMemory);
        return;
    }
    int32_t n = *count;
    // Writes stop at the counted size even if this walk meets more elements than the first one
    // did; the difference is reported afterwards.
    int32_t visited = Walk(c, [&](dbl_avl_generic_t *e, int32_t i) {
        if (i < n)
            ids[i] = dbl_avl_get_ID_from_generic(e);
    });
    *order = ids;
    if (visited != n) {
        Report(KDI_LEVEL_FATAL, kInconsistent);
        return;
    }
    // Stores the inverse of the array in the records. With row ids 0xFFFFFFFF, 40 and 10 in
    // display order, element 1 of the array is 40 and the row with id 40 gets index 1. T must be
    // the record type the container holds, as the cast is unchecked.
    Walk(c, [](dbl_avl_generic_t *e, int32_t i) { static_cast<T *>(dbl_avl_get_value_from_generic(e))->index = i; });
}

}  // namespace

// --- Construction and release --------------------------------------------------

KdiWindow *kdi_window_new(void) {
    KdiWindow *w = static_cast<KdiWindow *>(calloc(1, sizeof(KdiWindow)));
    if (!w) {
        Report(KDI_LEVEL_FATAL, kNoMemory);
        return nullptr;
    }
    w->header.free_function = kdi_window_release;
    w->rows = create_generic_dbl_avl(kdi_row_free);
    w->columns = create_generic_dbl_avl(kdi_column_free);
    // The record was zeroed, so release can take it with either container missing.
    if (!w->rows || !w->columns) {
        Report(KDI_LEVEL_FATAL, kNoMemory);
        kdi_window_release(w);
        return nullptr;
    }
    w->vertical_scroll = 1;
    w->horizontal_scroll = 1;
    kdi_window_default_colours(w);
    return w;
}

void kdi_window_release(void *object) {
    KdiWindow *w = static_cast<KdiWindow *>(object);
    if (!w)
        return;
    w->button_actions = avl_destroy_tree(w->button_actions, FreeButton);
    w->cells_by_key = avl_destroy_tree(w->cells_by_key, nullptr);
    // The rows unkey their cells through the window: the tree is gone first.
    if (w->rows)
        destroy_generic_dbl_avl(w->rows);
    if (w->columns)
        destroy_generic_dbl_avl(w->columns);
    free(w->row_order);
    free(w->column_order);
    // A user value of 0 counts as none and is not passed to the library's free function.
    if (w->user_value && w->user_value_free)
        w->user_value_free(w->user_value);
    free(w);
}

KdiRow *kdi_row_new(void) {
    KdiRow *r = static_cast<KdiRow *>(calloc(1, sizeof(KdiRow)));
    if (!r) {
        Report(KDI_LEVEL_FATAL, kNoMemory);
        return nullptr;
    }
    // Zero is a real display index, so a row not yet numbered needs a different mark.
    r->index = -1;
    return r;
}

void kdi_row_free(void *object) {
    KdiRow *r = static_cast<KdiRow *>(object);
    if (!r)
        return;
    // Keyed cells must leave the window's key tree before they are freed, or the tree would keep
    // pointers to released memory. This reads each cell's window, so the window record must still
    // exist here.
    avl_sequential_walk(r->cells, UnlinkVisit);
    avl_destroy_tree(r->cells, FreeCell);
    free(r);
}

KdiColumn *kdi_column_new(const char *title, const char *widthText) {
    KdiColumn *c = static_cast<KdiColumn *>(calloc(1, sizeof(KdiColumn)));
    if (!c) {
        Report(KDI_LEVEL_FATAL, kNoMemory);
        return nullptr;
    }
    c->title = Copy(title);
    c->width_text = Copy(widthText);
    c->index = -1;
    // Both copies are tried before the test; the free function accepts a column with one or both
    // texts null.
    if (!c->title || !c->width_text) {
        kdi_column_free(c);
        return nullptr;
    }
    return c;
}

void kdi_column_free(void *object) {
    KdiColumn *c = static_cast<KdiColumn *>(object);
    if (!c)
        return;
    free(c->title);
    free(c->width_text);
    free(c);
}

KdiCell *kdi_cell_new(KdiWindow *window, uint32_t rowId, uint32_t columnId) {
    KdiCell *c = static_cast<KdiCell *>(calloc(1, sizeof(KdiCell)));
    if (!c) {
        Report(KDI_LEVEL_FATAL, kNoMemory);
        return nullptr;
    }
    // The new cell is in no tree yet: the caller enters it in its row, and kdi_cell_set_key enters
    // it under a key.
    c->window = window;
    c->row_id = rowId;
    c->column_id = columnId;
    // The zeroed value would mean red, since KDI_RED is 0, so both colours are set explicitly.
    c->foreground = KDI_BLACK;
    c->background = KDI_WHITE;
    return c;
}

void kdi_cell_free(KdiCell *cell) {
    if (!cell)
        return;
    free(cell->text);
    free(cell);
}

void kdi_cell_reset(KdiCell *cell) {
    if (!cell)
        return;
    // Clearing the flags drops KDI_CELL_KEYED, after which kdi_cell_unlink_key does nothing; a
    // cell still in the key tree would stay there under a changed key. The window and both ids are
    // kept, so the cell holds its place in its row.
    cell->flags = 0;
    cell->foreground = KDI_BLACK;
    cell->background = KDI_WHITE;
    cell->key = 0;
    cell->style = 0;
    cell->alignment = 0;
    cell->on_edit = nullptr;
    cell->on_click = nullptr;
    free(cell->text);
    cell->text = nullptr;
}

// --- Lookup ----------------------------------------------------------------------

KdiWindow *kdi_window_of(CellData *cellData) {
    if (!cellData) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return nullptr;
    }
    // The table travels as the record's client data, so a record on which none was set is a fatal
    // error, while a null record is only an ordinary one.
    KdiWindow *w = reinterpret_cast<KdiWindow *>(cell_get_attribute(cellData, CELL_ATTR_CLIENT_DATA));
    if (!w) {
        Report(KDI_LEVEL_FATAL, kInternal);
        return nullptr;
    }
    return w;
}

KdiRow *kdi_find_row(dbl_avl_t *rows, uint32_t id) {
    return rows ? static_cast<KdiRow *>(dbl_avl_find_value(rows, id)) : nullptr;
}

KdiColumn *kdi_find_column(dbl_avl_t *columns, uint32_t id) {
    return columns ? static_cast<KdiColumn *>(dbl_avl_find_value(columns, id)) : nullptr;
}

KdiCell *kdi_find_cell_by_key(KdiWindow *window, uint32_t key) {
    if (!window)
        return nullptr;
    KdiCell probe{};
    probe.key = key;
    return static_cast<KdiCell *>(avl_find(window->cells_by_key, &probe, CompareKey));
}

void kdi_cell_unlink_key(KdiCell *cell) {
    if (!cell || !cell->window || !(cell->flags & KDI_CELL_KEYED))
        return;
    KdiWindow *w = cell->window;
    // Identity is tested, not just the key. If cells A and B were both given key 7 and A came
    // first, B is flagged as keyed but absent from the tree, and unlinking B must leave A's entry
    // alone.
    if (avl_find(w->cells_by_key, cell, CompareKey) == cell)
        w->cells_by_key = avl_delete(w->cells_by_key, cell, CompareKey, nullptr);
}

void kdi_cell_set_key(KdiCell *cell, uint32_t key) {
    if (!cell || !cell->window)
        return;
    // The old entry is removed while the cell still carries its old key, because the tree is
    // searched by that field. Changing 5 to 9 first would look under 9 and leave the entry for 5
    // behind.
    kdi_cell_unlink_key(cell);
    cell->key = key;
    cell->flags |= KDI_CELL_KEYED;
    // A key another cell holds stays that cell's: avl_insert keeps the first.
    cell->window->cells_by_key = avl_insert(cell->window->cells_by_key, cell, CompareKey);
}

KdiCell *kdi_cell_at_ids(KdiWindow *window, uint32_t rowId, uint32_t columnId) {
    if (!window || !window->rows) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return nullptr;
    }
    KdiRow *row = kdi_find_row(window->rows, rowId);
    if (!row) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return nullptr;
    }
    // Only column_id matters in the probe, as CompareColumn reads nothing else. The column id is
    // not looked up among the window's columns; only the row must exist.
    KdiCell probe{};
    probe.column_id = columnId;
    if (KdiCell *cell = static_cast<KdiCell *>(avl_find(row->cells, &probe, CompareColumn)))
        return cell;
    KdiCell *cell = kdi_cell_new(window, rowId, columnId);
    if (cell)
        row->cells = avl_insert(row->cells, cell, CompareColumn);
    return cell;
}

KdiCell *kdi_cell_at(KdiWindow *window, int column, int displayRow) {
    if (!window)
        return nullptr;
    long row = displayRow;
    // The header stays in place while data rows scroll. With first_row 5, display row 0 remains
    // index 0 and display row 1 becomes index 6.
    if (row != 0)
        row += window->first_row;
    if (column < 0 || column >= window->column_count || row < 0 || row >= window->row_count ||
        !window->column_order || !window->row_order)
        return nullptr;
    return kdi_cell_at_ids(window, window->row_order[row], window->column_order[column]);
}

// Returns -1 with a report for an unknown row, and -1 without one for a row added since the last
// numbering.
int32_t kdi_row_index(KdiWindow *window, uint32_t rowId) {
    KdiRow *row = window ? kdi_find_row(window->rows, rowId) : nullptr;
    if (!row) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return -1;
    }
    return row->index;
}

int32_t kdi_column_index(KdiWindow *window, uint32_t columnId) {
    KdiColumn *column = window ? kdi_find_column(window->columns, columnId) : nullptr;
    if (!column) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return -1;
    }
    return column->index;
}

int kdi_cell_position(KdiWindow *window, uint32_t rowId, uint32_t columnId, int32_t *displayRow,
                      int32_t *column) {
    int32_t r = kdi_row_index(window, rowId);
    // The column is not looked up once the row has failed, so one call makes at most one report.
    int32_t c = r == -1 ? -1 : kdi_column_index(window, columnId);
    bool ok = r != -1 && c != -1;
    // The result is not clipped to the visible rows: index 6 with first_row 5 gives 1, but index 4
    // gives -1. Callers must judge success by the return value, not by -1. Either output pointer
    // may be null.
    if (displayRow)
        *displayRow = ok ? r - window->first_row : -1;
    if (column)
        *column = ok ? c : -1;
    return ok;
}

// --- Numbering --------------------------------------------------------------------

int32_t kdi_count_rows(KdiWindow *window) {
    return window ? Walk(window->rows, [](dbl_avl_generic_t *, int32_t) {}) : 0;
}

int32_t kdi_count_columns(KdiWindow *window) {
    return window ? Walk(window->columns, [](dbl_avl_generic_t *, int32_t) {}) : 0;
}

void kdi_build_row_order(KdiWindow *window) {
    if (!window) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return;
    }
    BuildOrder<KdiRow>(window->rows, &window->row_order, &window->row_count, false);
}

void kdi_build_column_order(KdiWindow *window) {
    if (!window) {
        Report(KDI_LEVEL_ERROR, kInternal);
        return;
    }
    // Unlike rows, an empty set of columns is reported as an error and leaves a null order with
    // count 0.
    BuildOrder<KdiColumn>(window->columns, &window->column_order, &window->column_count, true);
}

// --- Values across the library interface ------------------------------------------

COLOR kdi_colour_value(int32_t code) {
    // Indexed by KdiColour, so the entries must keep the order of that enumeration: code 3, cyan,
    // gives 0x0400FFFF. Code 11 or -1 falls outside and gives black.
    static const COLOR kColours[] = {0x01FF0000UL, 0x0200FF00UL, 0x030000FFUL, 0x0400FFFFUL,
                                     0x05FF00FFUL, 0x06FFFF00UL, 0x07000000UL, 0x08404040UL,
                                     0x09808080UL, 0x0AC0C0C0UL, 0x0BFFFFFFUL};
    return code >= 0 && code <= KDI_WHITE ? kColours[code] : COLOR_BLACK;
}

int32_t kdi_map_style(int32_t style) {
    if (style >= 0 && style <= 3)
        return style;
    Report(KDI_LEVEL_FATAL, kInconsistent);
    return 0;
}

int32_t kdi_map_alignment(int32_t alignment) {
    if (alignment >= 0 && alignment <= 2)
        return alignment;
    Report(KDI_LEVEL_FATAL, kInconsistent);
    return 0;
}

// These three replace an unknown value silently, whereas style and alignment report it first.
int32_t kdi_map_toggle_state(int32_t state) { return state >= 0 && state <= 4 ? state : 0; }
int32_t kdi_map_toolbar_mode(int32_t mode) { return mode >= 0 && mode <= 2 ? mode : 0; }
// The fallback here is 1, not 0: a state of 7 becomes 1, while 0 is a valid state and passes
// through.
int32_t kdi_map_popup_state(int32_t state) { return state >= 0 && state <= 6 ? state : 1; }
