// The window call-backs a kernel-awareness library builds its KDI windows
// with: the window's data and properties, its toolbar buttons, rectangle,
// lookup, broadcasts, closing, raising and popup items; its columns, rows
// and separators, row queries, row deletion and insertion, relayout, cells
// and their attributes, repaint, in-place editing and opening. A window is
// "open" while its cell data's window id is alive; before that the library
// shapes it, afterwards only its content, toolbar state and values change.
// Every refusal is a level-1 "Internal error" report with a failure answer;
// a cell data without its table is the fatal report. Nothing unwinds into
// the library's frames.
#include <cstdlib>
#include <cstring>
#include <set>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/winadm.h"
#include "gui/windows/kdi_win.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "support/avl.h"
#include "support/dblavl.h"
#include "support/dll.h"

namespace {

const char kInternal[] = "Internal error";
const char kNoMemory[] = "Out of memory!";
const char kClass[] = "KDI_window";

// Reports and gives the failure answer.
template <typename R> R Refuse(R answer) {
    kdi_report(KDI_LEVEL_ERROR, kInternal);
    return answer;
}

// Runs a body, answering fail for anything that unwinds.
template <typename R, typename F> R Guard(R fail, F body) {
    try {
        return body();
    } catch (...) {
        return fail;
    }
}

CellData *Data(void *cell) { return static_cast<CellData *>(cell); }

bool IsOpen(CellData *cd) { return cd && cd->window_id && window_is_alive(cd->window_id); }

WINDOW WindowOf(CellData *cd) { return IsOpen(cd) ? alive_window_from_window_id(cd->window_id) : nullptr; }

// The table of a cell data; null after the report (level 1 for a null
// cell data, fatal for one without a table).
KdiWindow *Table(void *cell) { return kdi_window_of(Data(cell)); }

// --- Window data and properties -----------------------------------------------------

void *NewWindowData() {
    CellData *cd = new_cell_data();
    if (!cd)
        return nullptr;
    KdiWindow *w = kdi_window_new();
    if (!w) {
        release_reference(increment_reference_count(cd));
        return nullptr;
    }
    cell_set_attribute(cd, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>(kClass));
    cell_set_attribute(cd, CELL_ATTR_TITLE, reinterpret_cast<intptr_t>("KDI"));
    cell_set_attribute(cd, CELL_ATTR_SPARE, 0);
    cell_set_attribute(cd, CELL_ATTR_SIZE_TO_AREA, 1);
    cell_set_attribute(cd, CELL_ATTR_SEPARATOR_MARGIN, 1);
    kdi_window_install(cd, w);
    cell_set_attribute(cd, CELL_ATTR_TOOLBAR_HEIGHT, 45);
    cell_set_call_back(cd, CELL_CB_CREATE_TOOLBAR, reinterpret_cast<CellCallbackFn>(cell_create_toolbar), nullptr);
    cell_set_attribute(cd, CELL_ATTR_TOOLBAR, 1);
    kdi_window_default_colours(w);
    for (int a : {CELL_ATTR_ORIGIN_X, CELL_ATTR_ORIGIN_Y, CELL_ATTR_PAD_TOP, CELL_ATTR_PAD_BOTTOM})
        cell_set_attribute(cd, a, 0);
    cell_set_attribute(cd, CELL_ATTR_PAD_LEFT, 2);
    cell_set_attribute(cd, CELL_ATTR_PAD_RIGHT, 2);
    cell_set_attribute(cd, CELL_ATTR_MIN_WIDTH, 10);
    cell_set_attribute(cd, CELL_ATTR_MIN_HEIGHT, 10);
    return cd;
}

COLOR *ColourField(KdiWindow *w, uint32_t property) {
    switch (property) {
    case 8: return &w->colour_dark_shadow;
    case 9: return &w->colour_shadow;
    case 10: return &w->colour_face;
    case 11: return &w->colour_light;
    default: return &w->colour_separator;
    }
}

int32_t FontOf(intptr_t value) { return value >= 1 && value <= 5 ? (int32_t)value : 0; }

uint32_t SetWindowAttribute(void *cell, uint32_t property, intptr_t value) {
    KdiWindow *w = Table(cell);
    if (!w)
        return 2;
    CellData *cd = Data(cell);
    if (property > 16 || property == 2 || property == 3 || (property >= 6 && IsOpen(cd)))
        return Refuse(2u);
    switch (property) {
    case 0: w->user_data = (uint32_t)value; break;
    case 1: cell_set_attribute(cd, CELL_ATTR_TITLE, value); break;
    case 4:
        if (w->user_value_free && w->user_value)
            w->user_value_free(w->user_value);
        w->user_value = (uint32_t)value;
        break;
    case 5: w->user_value_free = reinterpret_cast<KdiUserValueFree>(value); break;
    case 6: w->vertical_scroll = value != 0; break;
    case 7: w->horizontal_scroll = value != 0; break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: *ColourField(w, property) = kdi_colour_value((int32_t)value); break;
    case 13: cell_set_attribute(cd, CELL_ATTR_FONT_FAMILY, FontOf(value)); break;
    case 14: cell_set_attribute(cd, CELL_ATTR_SIZE_TO_AREA, value); break;
    case 15: cell_set_attribute(cd, CELL_ATTR_NO_SEPARATORS, value); break;
    case 16:
        if (value) {
            cell_set_attribute(cd, CELL_ATTR_NO_SEPARATORS, 1);
            cell_set_call_back(cd, CELL_CB_JOINED, reinterpret_cast<CellCallbackFn>(kdi_cell_joined), w);
        } else {
            cell_set_call_back(cd, CELL_CB_JOINED, nullptr, nullptr);
        }
        break;
    }
    return 0;
}

intptr_t GetWindowAttribute(void *cell, uint32_t property) {
    KdiWindow *w = Table(cell);
    if (!w)
        return 0;
    CellData *cd = Data(cell);
    if (property > 16 || (property >= 8 && property <= 12) || ((property == 2 || property == 3) && !IsOpen(cd)))
        return Refuse<intptr_t>(0);
    switch (property) {
    case 0: return w->user_data;
    case 1: return cell_get_attribute(cd, CELL_ATTR_TITLE);
    case 2: return cd->window_id;
    case 3: return w->kind;
    case 4: return w->user_value;
    case 5: return reinterpret_cast<intptr_t>(w->user_value_free);
    case 6: return w->vertical_scroll;
    case 7: return w->horizontal_scroll;
    case 13: return FontOf(cell_get_attribute(cd, CELL_ATTR_FONT_FAMILY));
    case 14: return cell_get_attribute(cd, CELL_ATTR_SIZE_TO_AREA);
    case 15: return cell_get_attribute(cd, CELL_ATTR_NO_SEPARATORS);
    default: return cell_get_call_back_data(cd, CELL_CB_JOINED) ? 1 : 0;
    }
}

// --- Toolbar ------------------------------------------------------------------------

int CompareButton(const void *key, const void *value) {
    uint32_t a = static_cast<const KdiButtonAction *>(key)->button_id;
    uint32_t b = static_cast<const KdiButtonAction *>(value)->button_id;
    return a < b ? -1 : a > b ? 1 : 0;
}

KdiButtonAction *FindButton(KdiWindow *w, uint32_t id) {
    KdiButtonAction probe{id, nullptr};
    return static_cast<KdiButtonAction *>(avl_find(w->button_actions, &probe, CompareButton));
}

uint32_t AddButton(void *cell, uint32_t id, uint32_t spacers, uint32_t state, void *action, int kind) {
    KdiWindow *w = Table(cell);
    if (!w)
        return 2;
    KdiButtonAction *b = FindButton(w, id);
    if (!b) {
        b = static_cast<KdiButtonAction *>(calloc(1, sizeof(KdiButtonAction)));
        if (!b) {
            kdi_report(KDI_LEVEL_FATAL, kInternal);
            return 2;
        }
        b->button_id = id;
        w->button_actions = avl_insert(w->button_actions, b, CompareButton);
    }
    b->action = reinterpret_cast<KdiButtonActionFn>(action);
    cell_add_button_record(Data(cell), kind, (int)id, (int)spacers, kdi_map_toggle_state((int32_t)state),
                           kdi_button_dispatch);
    return 0;
}

uint32_t AddPictureButton(void *cell, uint32_t id, uint32_t spacers, uint32_t state, void *action) {
    return AddButton(cell, id, spacers, state, action, CELL_BUTTON_PICTURE);
}

uint32_t AddToggleButton(void *cell, uint32_t id, uint32_t spacers, uint32_t state, void *action) {
    return AddButton(cell, id, spacers, state, action, CELL_BUTTON_TOGGLE);
}

uint32_t GetButtonState(void *cell, uint32_t id) {
    if (!Table(cell))
        return 0;
    int state = cell_get_toggle_button_state(Data(cell), (int)id);
    return state >= 1 && state <= 4 ? (uint32_t)state : 0;
}

uint32_t SetButtonState(void *cell, uint32_t id, uint32_t state) {
    if (!Table(cell))
        return 2;
    cell_set_toggle_button_state(Data(cell), (int)id, kdi_map_toggle_state((int32_t)state));
    return 0;
}

uint32_t GetToolbarMode(void *cell) {
    if (!Table(cell))
        return 0;
    return (uint32_t)kdi_map_toolbar_mode((int32_t)cell_get_attribute(Data(cell), CELL_ATTR_TOOLBAR));
}

uint32_t SetToolbarMode(void *cell, uint32_t mode) {
    if (!Table(cell))
        return 2;
    CellData *cd = Data(cell);
    WINDOW win = WindowOf(cd);
    if (!win) {
        cell_set_attribute(cd, CELL_ATTR_TOOLBAR, mode <= 2 ? mode : 0);
        return 0;
    }
    if (mode > 2)
        return 2;
    uint32_t current = GetToolbarMode(cell);
    if (mode == current)
        return 0;
    if (current == 0 || mode == 0)
        return Refuse(2u);
    cell_toggle_toolbar(win);
    send_same_size_event(win);
    return 0;
}

uint32_t ClearToolbar(void *cell) {
    KdiWindow *w = Table(cell);
    if (!w)
        return 2;
    if (!IsOpen(Data(cell)))
        return Refuse(2u);
    cell_clear_toolbar(Data(cell));
    w->button_actions = avl_destroy_tree(w->button_actions, free);
    return 0;
}

uint32_t ShowToolbarButtons(void *cell) {
    if (!Table(cell))
        return 2;
    if (!IsOpen(Data(cell)))
        return Refuse(2u);
    cell_add_buttons_to_toolbar(Data(cell));
    return 0;
}

// --- Rectangle, lookup, broadcasts, closing, popup items, raising ---------------------

uint32_t SetWindowRect(void *cell, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!Table(cell))
        return 2;
    if (IsOpen(Data(cell)))
        return Refuse(2u);
    RCT r;
    r.left = (short)left;
    r.top = (short)top;
    r.right = (short)right;
    r.bottom = (short)bottom;
    cell_set_initial_rectangle(Data(cell), &r);
    return 0;
}

uint32_t GetWindowRect(void *cell, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    RCT r{};
    bool ok = false;
    if (!cell) {
        kdi_report(KDI_LEVEL_ERROR, kInternal);
    } else if (Table(cell)) {
        ok = true;
        if (WINDOW win = WindowOf(Data(cell))) {
            int flag = 0;
            cell_get_launched_window_geometry(win, &r, &flag);
        } else {
            cell_get_initial_rectangle(Data(cell), &r);
        }
    }
    const int32_t values[] = {r.left, r.top, r.right, r.bottom};
    int32_t *outs[] = {left, top, right, bottom};
    for (int i = 0; i < 4; i++)
        if (outs[i])
            *outs[i] = values[i];
    return ok ? 0 : 2;
}

void *FindWindow(intptr_t id) {
    WINDOW win = window_is_alive((int32_t)id) ? alive_window_from_window_id((int32_t)id) : nullptr;
    return win ? cell_data_of_window(win) : nullptr;
}

struct Broadcast {
    KdiWindowFn fn;
    void *arg;
    bool anyKind;
    uint32_t kind;
    std::set<int32_t> *visited;  // for the once-each walk
};

// The window's table when it is a live KDI window (no reports).
KdiWindow *LiveTable(WINDOW win) {
    CellData *cd = win ? cell_data_of_window(win) : nullptr;
    return cd ? reinterpret_cast<KdiWindow *>(cell_get_attribute(cd, CELL_ATTR_CLIENT_DATA)) : nullptr;
}

void BroadcastStep(WINDOW win, void *data) {
    Broadcast *b = static_cast<Broadcast *>(data);
    KdiWindow *w = LiveTable(win);
    if (w && (b->anyKind || w->kind == b->kind) && b->fn)
        b->fn(cell_data_of_window(win), b->arg);
}

// Each window of the kind is called once: its id goes into the set, the
// windows not yet visited are walked first, then it is called, provided it
// is still open by then (a function called meanwhile may have closed it).
void OnceStep(WINDOW win, void *data) {
    Broadcast *b = static_cast<Broadcast *>(data);
    KdiWindow *w = LiveTable(win);
    if (!w || w->kind != b->kind)
        return;
    CellData *cd = cell_data_of_window(win);
    int32_t id = cd->window_id;
    if (b->visited->count(id))
        return;
    bool walked = false;
    try {
        b->visited->insert(id);
        walked = true;
    } catch (...) {
    }
    if (walked)
        cell_for_all_class_windows(kClass, OnceStep, b);
    if (alive_window_from_window_id(id) != win)
        return;
    if (b->fn)
        b->fn(cd, b->arg);
}

uint32_t ForAllWindows(KdiWindowFn fn, void *arg) {
    Broadcast b{fn, arg, true, 0, nullptr};
    cell_for_all_class_windows(kClass, BroadcastStep, &b);
    return 0;
}

uint32_t ForKind(uint32_t kind, KdiWindowFn fn, void *arg) {
    Broadcast b{fn, arg, false, kind, nullptr};
    cell_for_all_class_windows(kClass, BroadcastStep, &b);
    return 0;
}

uint32_t ForKindOnce(uint32_t kind, KdiWindowFn fn, void *arg) {
    std::set<int32_t> visited;
    Broadcast b{fn, arg, false, kind, &visited};
    cell_for_all_class_windows(kClass, OnceStep, &b);
    return kind;
}

uint32_t CloseWindow(void *cell) {
    if (!Table(cell))
        return 2;
    WINDOW win = WindowOf(Data(cell));
    if (!win)
        return Refuse(2u);
    EVENT ev{};
    ev.type = E_CLOSE;
    if (xvt_win_dispatch_event(win, &ev) == -1)
        return Refuse(2u);
    return 0;
}

uint32_t AddPopupItem(void *cell, const char *text, intptr_t arg, void *state, void *action) {
    KdiWindow *w = Table(cell);
    if (!w)
        return 2;
    w->popup_item_count = (int16_t)(w->popup_item_count + 1);
    KdiPopupAction *item = static_cast<KdiPopupAction *>(calloc(1, sizeof(KdiPopupAction)));
    if (item) {
        item->header.free_function = free;
        item->argument = (uint32_t)arg;
        item->state = reinterpret_cast<KdiPopupStateFn>(state);
        item->action = reinterpret_cast<KdiPopupActionFn>(action);
    }
    cell_add_popup_item(Data(cell), w->popup_item_count, text, kdi_popup_state, kdi_popup_action, item);
    return 0;
}

uint32_t RaiseWindow(void *cell) {
    if (!Table(cell))
        return 2;
    WINDOW win = WindowOf(Data(cell));
    if (!win)
        return Refuse(2u);
    int zoomed = gui_unzoom_topwin();
    xvt_vobj_raise(win);
    xvt_scr_set_focus_vobj(win);
    if (zoomed)
        gui_zoom_window(win);
    return 0;
}

// --- Columns and rows -----------------------------------------------------------------

template <typename T> T *LastValue(dbl_avl_t *c) {
    DLL_list_t *list = c ? list_from_dbl_avl(c) : nullptr;
    void *e = list ? DLL_get_tail(list) : nullptr;
    return e ? static_cast<T *>(dbl_avl_get_value_from_generic(static_cast<dbl_avl_generic_t *>(e))) : nullptr;
}

// A table to append to: the window must not be open yet.
KdiWindow *Appendable(void *cell) {
    KdiWindow *w = Table(cell);
    if (w && IsOpen(Data(cell)))
        return Refuse<KdiWindow *>(nullptr);
    return w;
}

// A table that is open, for the queries and changes after opening.
KdiWindow *Opened(void *cell) {
    KdiWindow *w = Table(cell);
    if (w && !IsOpen(Data(cell)))
        return Refuse<KdiWindow *>(nullptr);
    return w;
}

uint32_t AddColumn(void *cell, const char *title, const char *width, uint32_t id) {
    KdiWindow *w = Appendable(cell);
    if (!w)
        return 2;
    // A second column under one id would retitle the first.
    if (kdi_find_column(w->columns, id))
        return Refuse(2u);
    if (w->columns_added == 0) {
        KdiRow *header = kdi_row_new();
        if (!header)
            return 2;
        header->gap_before = w->pending_row_gap;
        dbl_avl_insert_value_after(w->rows, KDI_HEADER_ROW, header, 0);
        w->pending_row_gap = 0;
    }
    KdiColumn *c = kdi_column_new(title, width);
    if (!c)
        return 2;
    c->gap_before = w->pending_column_gap;
    if (!dbl_avl_insert_value_after(w->columns, id, c, 0))
        return 2;
    w->pending_column_gap = 0;
    if (KdiCell *header = kdi_cell_at_ids(w, KDI_HEADER_ROW, id)) {
        free(header->text);
        header->text = title ? strdup(title) : nullptr;
    }
    w->columns_added++;
    return 0;
}

uint32_t AddColumnGap(void *cell, int32_t pixels) {
    KdiWindow *w = Appendable(cell);
    if (!w)
        return 2;
    w->pending_column_gap += pixels;
    if (KdiColumn *last = LastValue<KdiColumn>(w->columns))
        last->gap_after = w->pending_column_gap;
    return 0;
}

uint32_t AddRow(void *cell, uint32_t id) {
    KdiWindow *w = Appendable(cell);
    if (!w)
        return 2;
    if (kdi_find_row(w->rows, id))
        return Refuse(2u);
    KdiRow *r = kdi_row_new();
    if (!r)
        return 2;
    r->gap_before = w->pending_row_gap;
    dbl_avl_insert_value_after(w->rows, id, r, 0);
    w->pending_row_gap = 0;
    return 0;
}

uint32_t AddRowGap(void *cell, int32_t pixels) {
    KdiWindow *w = Appendable(cell);
    if (!w)
        return 2;
    w->pending_row_gap += pixels;
    if (KdiRow *last = LastValue<KdiRow>(w->rows))
        last->gap_after = w->pending_row_gap;
    return 0;
}

int32_t RowGap(void *cell, uint32_t id, bool before) {
    KdiWindow *w = Opened(cell);
    KdiRow *r = w ? kdi_find_row(w->rows, id) : nullptr;
    return r ? (before ? r->gap_before : r->gap_after) : 0;
}

int32_t GetRowGapBefore(void *cell, uint32_t id) { return RowGap(cell, id, true); }
int32_t GetRowGapAfter(void *cell, uint32_t id) { return RowGap(cell, id, false); }

dbl_avl_generic_t *Generic(void *e) { return static_cast<dbl_avl_generic_t *>(e); }

// The neighbours in order, as the row queries give them.
uint32_t PreviousRow(KdiWindow *w, uint32_t id) {
    DLL_list_t *list = list_from_dbl_avl(w->rows);
    void *e;
    if (id == 0) {
        e = DLL_get_head(list);
        e = e ? DLL_get_next(list, e) : nullptr;
    } else {
        dbl_avl_generic_t *g = dbl_avl_find_generic_by_ID(w->rows, id);
        e = g ? DLL_get_prev(list, g) : nullptr;
    }
    return e ? dbl_avl_get_ID_from_generic(Generic(e)) : 0;
}

uint32_t NextRow(KdiWindow *w, uint32_t id) {
    DLL_list_t *list = list_from_dbl_avl(w->rows);
    if (id == 0) {
        void *e = DLL_get_tail(list);
        uint32_t last = e ? dbl_avl_get_ID_from_generic(Generic(e)) : 0;
        return last == KDI_HEADER_ROW ? 0 : last;
    }
    dbl_avl_generic_t *g = dbl_avl_find_generic_by_ID(w->rows, id);
    void *e = g ? DLL_get_next(list, g) : nullptr;
    return e ? dbl_avl_get_ID_from_generic(Generic(e)) : 0;
}

uint32_t GetPreviousRow(void *cell, uint32_t id) {
    KdiWindow *w = Opened(cell);
    return w ? PreviousRow(w, id) : 0;
}

uint32_t GetNextRow(void *cell, uint32_t id) {
    KdiWindow *w = Opened(cell);
    return w ? NextRow(w, id) : 0;
}

uint32_t DeleteRow(void *cell, uint32_t id, int32_t gap) {
    KdiWindow *w = Opened(cell);
    if (!w)
        return 2;
    if (!kdi_find_row(w->rows, id))
        return Refuse(2u);
    uint32_t before = PreviousRow(w, id), after = NextRow(w, id);
    if (KdiRow *r = before ? kdi_find_row(w->rows, before) : nullptr)
        r->gap_after = gap;
    if (KdiRow *r = after ? kdi_find_row(w->rows, after) : nullptr)
        r->gap_before = gap;
    dbl_avl_delete_value(w->rows, id);
    return 0;
}

uint32_t InsertRow(void *cell, uint32_t id, uint32_t before, int32_t above, int32_t below) {
    KdiWindow *w = Opened(cell);
    if (!w)
        return 2;
    if (kdi_find_row(w->rows, id) || (before && !kdi_find_row(w->rows, before)))
        return Refuse(2u);
    KdiRow *r = kdi_row_new();
    if (!r)
        return 2;
    r->gap_before = above;
    r->gap_after = below;
    if (before == 0) {
        if (KdiRow *last = LastValue<KdiRow>(w->rows))
            last->gap_after = above;
        DLL_list_t *list = list_from_dbl_avl(w->rows);
        void *tail = DLL_get_tail(list);
        uint32_t lastId = tail ? dbl_avl_get_ID_from_generic(Generic(tail)) : 0;
        dbl_avl_insert_value_after(w->rows, id, r, lastId);
        return 0;
    }
    if (KdiRow *prev = kdi_find_row(w->rows, PreviousRow(w, before)))
        prev->gap_after = above;
    dbl_avl_insert_value_before(w->rows, id, r, before);
    kdi_find_row(w->rows, before)->gap_before = below;
    return 0;
}

// Numbers rows and columns and describes the layout for all of them.
void Renumber(KdiWindow *w, CellData *cd) {
    kdi_build_row_order(w);
    kdi_build_column_order(w);
    kdi_describe_layout(cd, w->row_count, w->column_count);
}

uint32_t UpdateLayout(void *cell) {
    KdiWindow *w = Opened(cell);
    if (!w)
        return 2;
    CellData *cd = Data(cell);
    WINDOW win = WindowOf(cd);
    kdi_build_row_order(w);
    kdi_build_column_order(w);
    cell_destroy_editfield(win);
    kdi_describe_layout(cd, w->row_count, w->column_count);
    send_same_size_event(win);
    xvt_dwin_invalidate_rect(win, nullptr);
    return 0;
}

// --- Cells ----------------------------------------------------------------------------

void *GetCell(void *cell, uint32_t row, uint32_t column) {
    KdiWindow *w = Table(cell);
    return w ? kdi_cell_at_ids(w, row, column) : nullptr;
}

void *FindCell(void *cell, uint32_t key) {
    KdiWindow *w = Table(cell);
    return w ? kdi_find_cell_by_key(w, key) : nullptr;
}

uint32_t ResetCell(void *kcell) {
    KdiCell *c = static_cast<KdiCell *>(kcell);
    if (!c)
        return Refuse(2u);
    kdi_cell_unlink_key(c);
    kdi_cell_reset(c);
    return 0;
}

uint32_t SetCellAttribute(void *kcell, uint32_t attribute, intptr_t value) {
    KdiCell *c = static_cast<KdiCell *>(kcell);
    if (!c || attribute > 8)
        return Refuse(2u);
    switch (attribute) {
    case 0: {
        const char *text = reinterpret_cast<const char *>(value);
        char *copy = text ? strdup(text) : nullptr;
        if (text && !copy) {
            kdi_report(KDI_LEVEL_FATAL, kNoMemory);
            return 2;
        }
        free(c->text);
        c->text = copy;
        break;
    }
    case 1: c->style = (int32_t)value; c->flags |= KDI_CELL_STYLE_SET; break;
    case 2: c->alignment = (int32_t)value; c->flags |= KDI_CELL_ALIGNMENT_SET; break;
    case 3: c->foreground = (int32_t)value; c->flags |= KDI_CELL_FOREGROUND_SET; break;
    case 4: c->background = (int32_t)value; c->flags |= KDI_CELL_BACKGROUND_SET; break;
    case 5:
        if (value)
            c->flags |= KDI_CELL_EDITABLE;
        else
            c->flags &= ~(uint32_t)KDI_CELL_EDITABLE;
        break;
    case 6: c->on_edit = reinterpret_cast<KdiCellEditFn>(value); break;
    case 7: c->on_click = reinterpret_cast<KdiCellClickFn>(value); break;
    default: kdi_cell_set_key(c, (uint32_t)value); break;
    }
    return 0;
}

intptr_t GetCellAttribute(void *kcell, uint32_t attribute) {
    const KdiCell *c = static_cast<const KdiCell *>(kcell);
    if (!c || attribute > 8)
        return Refuse<intptr_t>(0);
    switch (attribute) {
    case 0: return reinterpret_cast<intptr_t>(c->text);
    case 1: return c->style;
    case 2: return c->alignment;
    case 3: return c->foreground;
    case 4: return c->background;
    case 5: return (c->flags & KDI_CELL_EDITABLE) ? 1 : 0;
    case 6: return reinterpret_cast<intptr_t>(c->on_edit);
    case 7: return reinterpret_cast<intptr_t>(c->on_click);
    default: return c->key;
    }
}

// The display row and column of the cell's ids when it is in view: the
// header row always, a data row from the first shown up to the last. A row
// scrolled above the view would otherwise take the header's place.
bool InView(KdiWindow *w, uint32_t rowId, uint32_t columnId, int *displayRow, int *column) {
    int32_t r = kdi_row_index(w, rowId);
    int32_t c = r == -1 ? -1 : kdi_column_index(w, columnId);
    if (r == -1 || c == -1)
        return false;
    int d = r == 0 ? 0 : r - w->first_row;
    if (r != 0 && (d < 1 || d >= w->visible_rows))
        return false;
    *displayRow = d;
    *column = c;
    return true;
}

uint32_t RedrawCell(void *cell, void *kcell) {
    KdiWindow *w = Opened(cell);
    KdiCell *c = static_cast<KdiCell *>(kcell);
    if (!w)
        return 2;
    if (!c)
        return Refuse(2u);
    int row = 0, column = 0;
    if (!InView(w, c->row_id, c->column_id, &row, &column))
        return 2;
    CellData *cd = Data(cell);
    RCT r{};
    if (!cd->area || !cell_get_rectangle_from_area_indices(cd->area, &r, 2 * column + 1, 2 * row + 1))
        return 2;
    xvt_dwin_invalidate_rect(WindowOf(cd), &r);
    return 0;
}

uint32_t EditCell(void *cell, uint32_t rowId, uint32_t columnId) {
    KdiWindow *w = Opened(cell);
    if (!w)
        return 2;
    WINDOW win = WindowOf(Data(cell));
    int row = 0, column = 0;
    if (!InView(w, rowId, columnId, &row, &column)) {
        cell_destroy_editfield(win);
        return 2;
    }
    cell_move_editfield(win, column, row, 1);
    return 0;
}

uint32_t EndEdit(void *cell) {
    if (!Opened(cell))
        return 2;
    cell_destroy_editfield(WindowOf(Data(cell)));
    return 0;
}

uint32_t OpenWindow(uint32_t kind, void *cell) {
    KdiWindow *w = Table(cell);
    if (!w)
        return 2;
    CellData *cd = Data(cell);
    // A second toolkit window over one record would be destroyed twice.
    if (IsOpen(cd))
        return Refuse(2u);
    w->kind = kind;
    Renumber(w, cd);
    if (w->vertical_scroll) {
        const int values[] = {0, 16384, 0, 0};
        for (int i = 0; i < 4; i++)
            cell_set_attribute(cd, CELL_ATTR_VRANGE_LOW + i, values[i]);
    }
    if (w->horizontal_scroll) {
        const int values[] = {0, 16384, 0, 0};
        for (int i = 0; i < 4; i++)
            cell_set_attribute(cd, CELL_ATTR_HRANGE_LOW + i, values[i]);
    }
    return invoke_win525(cd, EM_ALL) ? 0 : 2;
}

}  // namespace

void kdi_button_dispatch(WINDOW win, EVENT *, int buttonId) {
    CellData *cd = win ? cell_data_of_window(win) : nullptr;
    KdiWindow *w = cd ? kdi_window_of(cd) : nullptr;
    if (!w)
        return;
    KdiButtonAction *b = FindButton(w, (uint32_t)buttonId);
    if (b && b->action && kdi_calls_allowed())
        b->action(cd, (uint32_t)buttonId);
}

void kdi_install_window_hooks(void) {
    KdiWindowHooks &h = kdi_window_hooks;
    h.new_window_data = [] { return Guard<void *>(nullptr, NewWindowData); };
    h.set_window_attribute = [](void *c, uint32_t p, intptr_t v) {
        return Guard(2u, [&] { return SetWindowAttribute(c, p, v); });
    };
    h.get_window_attribute = [](void *c, uint32_t p) {
        return Guard<intptr_t>(0, [&] { return GetWindowAttribute(c, p); });
    };
    h.add_picture_button = [](void *c, uint32_t id, uint32_t sp, uint32_t st, void *a) {
        return Guard(2u, [&] { return AddPictureButton(c, id, sp, st, a); });
    };
    h.add_toggle_button = [](void *c, uint32_t id, uint32_t sp, uint32_t st, void *a) {
        return Guard(2u, [&] { return AddToggleButton(c, id, sp, st, a); });
    };
    h.get_button_state = [](void *c, uint32_t id) { return Guard(0u, [&] { return GetButtonState(c, id); }); };
    h.set_button_state = [](void *c, uint32_t id, uint32_t st) {
        return Guard(2u, [&] { return SetButtonState(c, id, st); });
    };
    h.get_toolbar_mode = [](void *c) { return Guard(0u, [&] { return GetToolbarMode(c); }); };
    h.set_toolbar_mode = [](void *c, uint32_t m) { return Guard(2u, [&] { return SetToolbarMode(c, m); }); };
    h.clear_toolbar = [](void *c) { return Guard(2u, [&] { return ClearToolbar(c); }); };
    h.show_toolbar_buttons = [](void *c) { return Guard(2u, [&] { return ShowToolbarButtons(c); }); };
    h.add_column = [](void *c, const char *t, const char *wt, uint32_t id) {
        return Guard(2u, [&] { return AddColumn(c, t, wt, id); });
    };
    h.add_column_gap = [](void *c, int32_t px) { return Guard(2u, [&] { return AddColumnGap(c, px); }); };
    h.add_row = [](void *c, uint32_t id) { return Guard(2u, [&] { return AddRow(c, id); }); };
    h.add_row_gap = [](void *c, int32_t px) { return Guard(2u, [&] { return AddRowGap(c, px); }); };
    h.get_row_gap_before = [](void *c, uint32_t id) { return Guard(0, [&] { return GetRowGapBefore(c, id); }); };
    h.get_row_gap_after = [](void *c, uint32_t id) { return Guard(0, [&] { return GetRowGapAfter(c, id); }); };
    h.delete_row = [](void *c, uint32_t id, int32_t g) { return Guard(2u, [&] { return DeleteRow(c, id, g); }); };
    h.insert_row = [](void *c, uint32_t id, uint32_t b, int32_t a, int32_t bl) {
        return Guard(2u, [&] { return InsertRow(c, id, b, a, bl); });
    };
    h.get_previous_row = [](void *c, uint32_t id) { return Guard(0u, [&] { return GetPreviousRow(c, id); }); };
    h.get_next_row = [](void *c, uint32_t id) { return Guard(0u, [&] { return GetNextRow(c, id); }); };
    h.update_layout = [](void *c) { return Guard(2u, [&] { return UpdateLayout(c); }); };
    h.get_cell = [](void *c, uint32_t r, uint32_t col) {
        return Guard<void *>(nullptr, [&] { return GetCell(c, r, col); });
    };
    h.find_cell = [](void *c, uint32_t k) { return Guard<void *>(nullptr, [&] { return FindCell(c, k); }); };
    h.reset_cell = [](void *k) { return Guard(2u, [&] { return ResetCell(k); }); };
    h.set_cell_attribute = [](void *k, uint32_t a, intptr_t v) {
        return Guard(2u, [&] { return SetCellAttribute(k, a, v); });
    };
    h.get_cell_attribute = [](void *k, uint32_t a) {
        return Guard<intptr_t>(0, [&] { return GetCellAttribute(k, a); });
    };
    h.redraw_cell = [](void *c, void *k) { return Guard(2u, [&] { return RedrawCell(c, k); }); };
    h.edit_cell = [](void *c, uint32_t r, uint32_t col) { return Guard(2u, [&] { return EditCell(c, r, col); }); };
    h.end_edit = [](void *c) { return Guard(2u, [&] { return EndEdit(c); }); };
    h.set_window_rect = [](void *c, int32_t l, int32_t t, int32_t r, int32_t b) {
        return Guard(2u, [&] { return SetWindowRect(c, l, t, r, b); });
    };
    h.get_window_rect = [](void *c, int32_t *l, int32_t *t, int32_t *r, int32_t *b) {
        return Guard(2u, [&] { return GetWindowRect(c, l, t, r, b); });
    };
    h.open_window = [](uint32_t kind, void *c) { return Guard(2u, [&] { return OpenWindow(kind, c); }); };
    h.find_window = [](intptr_t id) { return Guard<void *>(nullptr, [&] { return FindWindow(id); }); };
    h.for_all_windows = [](KdiWindowFn f, void *a) { return Guard(0u, [&] { return ForAllWindows(f, a); }); };
    h.for_kind_once = [](uint32_t k, KdiWindowFn f, void *a) {
        return Guard(k, [&] { return ForKindOnce(k, f, a); });
    };
    h.for_kind = [](uint32_t k, KdiWindowFn f, void *a) { return Guard(0u, [&] { return ForKind(k, f, a); }); };
    h.close_window = [](void *c) { return Guard(2u, [&] { return CloseWindow(c); }); };
    h.add_popup_item = [](void *c, const char *t, intptr_t a, void *s, void *ac) {
        return Guard(2u, [&] { return AddPopupItem(c, t, a, s, ac); });
    };
    h.raise_window = [](void *c) { return Guard(2u, [&] { return RaiseWindow(c); }); };
}
