// The cell data record: reference counting, attributes, callback slots, the
// window-id counter and the framework's fatal path. A set on a live window
// (one registered in the alive-window registry) also updates the window.
#include "gui/shell/cell/celldata.h"

#include <cstdlib>
#include <cstring>

#include "cmd/os.h"
#include "gui/framework/color.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/notify.h"
#include "support/avl.h"
#include "support/dblavl.h"

namespace {

// Ids only count up from 1, so windows opened later get higher ids and an id is not handed out
// again when its window closes.
int32_t vNextId = 1;
// The function and its data are always replaced together by cell_set_exit_call_back.
CellExitFn vExitFn = nullptr;
void *vExitData = nullptr;

// Memory position of each callback type in the first block; the second
// block holds 37..47 in order.
constexpr int kFirstBlockOrder[CELL_CB_FIRST_BLOCK] = {
    1, 0, 4, 2, 3, 5, 6, 7, 8, 10, 13, 16, 9, 12, 15, 11, 14, 17, 18,
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

// Inverts the table by linear search: type 4 stands at position 2 and type 13 at position 10.
// Types outside the first block give -1, which must not be used as an index.
constexpr int SlotOfType(int type) {
    for (int i = 0; i < CELL_CB_FIRST_BLOCK; i++)
        if (kFirstBlockOrder[i] == type)
            return i;
    return -1;
}
// Evaluated at compile time, so a change to the table that moves one of these entries stops the
// build.
static_assert(SlotOfType(1) == 0 && SlotOfType(10) == 9 && SlotOfType(36) == 36);

const char *const kColorKeys[] = {"3Ddarkshadow",       "3Dshadow",        "3Dface",         "3Dlight",
                                  "text.separatorline", "text.foreground", "text.background"};

// The copy belongs to the caller and is freed with free; null stays null.
char *CopyText(const char *text) { return text ? strdup(text) : nullptr; }

// Runs through release_reference when the record's last reference goes. It gives up everything the
// record holds, so pointers obtained from the record's attributes are dead afterwards.
void FreeRecord(void *object) {
    CellData *r = static_cast<CellData *>(object);
    free(r->class_name);
    free(r->title);
    // Both trees hold the same button records. Only this one is given a free function; passing one
    // to the second tree as well would free each record twice.
    r->buttons_by_command = avl_destroy_tree(r->buttons_by_command, free);
    r->buttons_in_order = avl_destroy_tree(r->buttons_in_order, nullptr);
    r->client_data = release_reference(r->client_data);
    r->area = static_cast<CellArea *>(release_reference(r->area));
    if (r->popup_items)
        destroy_generic_dbl_avl(r->popup_items);
    r->width_description = static_cast<CellDescription *>(release_reference(r->width_description));
    r->height_description = static_cast<CellDescription *>(release_reference(r->height_description));
    // Unused slots hold null data, which release_reference passes over.
    for (CellCallback &cb : r->callbacks_first)
        cb.data = release_reference(cb.data);
    for (CellCallback &cb : r->callbacks_second)
        cb.data = release_reference(cb.data);
    free(r);
}

void FreeAnyVal(void *object) { free(object); }

// A scroll-bar range bound on a live window: a bar that was made without
// range (low not below high) is left alone.
void SetRange(CellData *r, int32_t *field, intptr_t value, int bar) {
    int32_t v = (int32_t)value;
    if (*field == v)
        return;
    int32_t *low = bar == VSCROLL ? &r->vrange_low : &r->hrange_low;
    int32_t *high = bar == VSCROLL ? &r->vrange_high : &r->hrange_high;
    // Must be read before the store below, because field points at one of the two bounds. With low
    // 0 and high 0, setting high to 100 changes only the record; with 0 and 100, setting high to
    // 200 also sends the range 0 to 200 to the bar.
    bool wasEmpty = *low >= *high;
    *field = v;
    WINDOW win = alive_window_from_window_id(r->window_id);
    if (win && !wasEmpty)
        xvt_sbar_set_range(win, bar, *low, *high);
}

// The record is updated whether or not the window is alive; an unchanged value returns early and
// spares the toolkit call.
void SetBarValue(CellData *r, int32_t *field, intptr_t value, int bar, bool proportion) {
    int32_t v = (int32_t)value;
    if (*field == v)
        return;
    *field = v;
    WINDOW win = alive_window_from_window_id(r->window_id);
    if (!win)
        return;
    if (proportion)
        xvt_sbar_set_proportion(win, bar, v);
    else
        xvt_sbar_set_pos(win, bar, v);
}

// On a live window the field is not written here: the difference goes to cell_scroll_area, which
// moves the area and stores the origin itself. From -20 to -50 that is a scroll by -30. Before the
// window is alive the value is simply stored. Either way it is cut to 16 bits.
void SetOrigin(CellData *r, int number, intptr_t value) {
    WINDOW win = alive_window_from_window_id(r->window_id);
    int16_t *field = number == CELL_ATTR_ORIGIN_X ? &r->origin_x : &r->origin_y;
    if (win) {
        int d = (int16_t)value - *field;
        if (number == CELL_ATTR_ORIGIN_X)
            cell_scroll_area(win, d, 0);
        else
            cell_scroll_area(win, 0, d);
    } else {
        *field = (int16_t)value;
    }
}

}  // namespace

// --- Reference counting -------------------------------------------------------

void *increment_reference_count(void *object) {
    // The cast relies on the RefCounted header being the first member of each counted type.
    if (object)
        static_cast<RefCounted *>(object)->reference_count++;
    return object;
}

void *decrement_reference_count(void *object) {
    if (object)
        static_cast<RefCounted *>(object)->reference_count--;
    return object;
}

void *release_reference(void *object) {
    if (!object)
        return nullptr;
    RefCounted *rc = static_cast<RefCounted *>(object);
    // Objects start with count 0, so one that was never referenced drops to -1 here and is still
    // freed; hence the test for 0 or below. The object must not be touched after its free function
    // has run.
    if (--rc->reference_count <= 0 && rc->free_function)
        rc->free_function(object);
    return nullptr;
}

// The holder starts unreferenced. Passing it to cell_set_call_back takes the first reference, and
// replacing that callback later frees the holder.
CellAnyVal *new_destroyable_any_val_handle(intptr_t value) {
    CellAnyVal *h = static_cast<CellAnyVal *>(calloc(1, sizeof *h));
    if (!h) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Out of memory\n");
        return nullptr;
    }
    h->rc.free_function = FreeAnyVal;
    h->value = value;
    return h;
}

intptr_t cell_get_any_val(CellAnyVal *holder) { return holder ? holder->value : 0; }

// --- Fatal path and ids ---------------------------------------------------------------

int32_t cell_generate_unique_id(void) { return vNextId++; }

void cell_set_exit_call_back(CellExitFn function, void *data) {
    vExitFn = function;
    vExitData = data;
}

void cell_die(int code, const char *text) {
    // The exit callback runs before the box appears, so it does its work without waiting for the
    // user to answer.
    if (vExitFn)
        vExitFn(code, vExitData);
    // The text goes through a format of its own so that percent signs in it are shown as they are.
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text ? text : "");
    CleanExit(code);
}

// --- The record -----------------------------------------------------------------------

CellData *new_cell_data(void) {
    // The three allocations are checked together, so the failure branch has to undo whichever of
    // them succeeded. The record's free function is not used there, since it is not yet set.
    CellData *r = static_cast<CellData *>(calloc(1, sizeof *r));
    char *title = strdup("cells");
    dbl_avl_t *items = create_generic_dbl_avl(cell_free_popup_item);
    if (!r || !title || !items) {
        free(r);
        free(title);
        if (items)
            destroy_generic_dbl_avl(items);
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Cannot open the window because there is not enough memory.");
        return nullptr;
    }
    r->rc.free_function = FreeRecord;
    r->title = title;
    r->popup_items = items;
    // The zeroes from calloc would name the cell at column 0, row 0 as the one being edited.
    r->edit_column = -1;
    r->edit_row = -1;
    r->initial_rect[0] = 100;  // top, left, bottom, right
    r->initial_rect[1] = 100;
    r->initial_rect[2] = 300;
    r->initial_rect[3] = 300;
    r->window_id = cell_generate_unique_id();
    return r;
}

// Plain numbers are just stored; scroll origin, bar values and title also reach the window when it
// is alive. Colours can be read but not set here.
void cell_set_attribute(CellData *r, int number, intptr_t value) {
    if (!r)
        return;
    if (number < 0 || number >= CELL_ATTRIBUTES)
        cell_die(1, "Illegal attribute type\n");
    // Only for the numeric attributes. Those that carry a pointer must use the full value, since
    // 32 bits would cut a 64-bit pointer.
    int32_t v = (int32_t)value;
    switch (number) {
    case CELL_ATTR_ORIGIN_X:
    case CELL_ATTR_ORIGIN_Y: SetOrigin(r, number, value); break;
    case CELL_ATTR_PAD_TOP: r->pad_top = v; break;
    case CELL_ATTR_PAD_BOTTOM: r->pad_bottom = v; break;
    case CELL_ATTR_PAD_LEFT: r->pad_left = v; break;
    case CELL_ATTR_PAD_RIGHT: r->pad_right = v; break;
    case CELL_ATTR_VRANGE_LOW: SetRange(r, &r->vrange_low, value, VSCROLL); break;
    case CELL_ATTR_VRANGE_HIGH: SetRange(r, &r->vrange_high, value, VSCROLL); break;
    case CELL_ATTR_VPOS: SetBarValue(r, &r->vpos, value, VSCROLL, false); break;
    case CELL_ATTR_VPROP: SetBarValue(r, &r->vprop, value, VSCROLL, true); break;
    case CELL_ATTR_HRANGE_LOW: SetRange(r, &r->hrange_low, value, HSCROLL); break;
    case CELL_ATTR_HRANGE_HIGH: SetRange(r, &r->hrange_high, value, HSCROLL); break;
    case CELL_ATTR_HPOS: SetBarValue(r, &r->hpos, value, HSCROLL, false); break;
    case CELL_ATTR_HPROP: SetBarValue(r, &r->hprop, value, HSCROLL, true); break;
    case CELL_ATTR_MIN_WIDTH: r->min_width = v; break;
    case CELL_ATTR_MIN_HEIGHT: r->min_height = v; break;
    case CELL_ATTR_CLASS_NAME: {
        // Copied before the old text is freed, because value may be the very pointer that
        // cell_get_attribute returned for this field.
        char *copy = CopyText(reinterpret_cast<const char *>(value));
        free(r->class_name);
        r->class_name = copy;
        break;
    }
    case CELL_ATTR_CLIENT_DATA: {
        // The new reference comes first: setting the object already held goes from count 1 to 2
        // and back to 1, where the reverse order would free it.
        void *data = increment_reference_count(reinterpret_cast<void *>(value));
        release_reference(r->client_data);
        r->client_data = data;
        break;
    }
    case CELL_ATTR_TOOLBAR: r->toolbar_state = v; break;
    case CELL_ATTR_TOOLBAR_HEIGHT: r->toolbar_height = v; break;
    case CELL_ATTR_BUTTONS_LENGTH: r->buttons_length = v; break;
    case CELL_ATTR_SPARE: r->spare = v; break;
    case CELL_ATTR_TITLE: {
        char *copy = CopyText(reinterpret_cast<const char *>(value));
        free(r->title);
        r->title = copy;
        WINDOW win = alive_window_from_window_id(r->window_id);
        // A null title is kept as null in the record, but the window is given an empty text.
        if (win)
            xvt_win_set_doc_title(win, r->title ? r->title : "");
        break;
    }
    // The stored flag is the inverse of the value: setting 0 stores 1, and any other value stores
    // 0. Reading the attribute returns the stored flag.
    case CELL_ATTR_SEPARATOR_MARGIN: r->separator_margin = v == 0 ? 1 : 0; break;
    case CELL_ATTR_FONT_FAMILY: r->font_family = v; break;
    case CELL_ATTR_SIZE_TO_AREA: r->size_to_area = v; break;
    case CELL_ATTR_NO_SEPARATORS: r->no_separators = v; break;
    default: cell_die(1, "Read-only attribute type\n");  // the colours 6..12
    }
}

// Texts and client data come back as the record's own pointers, with no copy and no added
// reference. A text is valid until that attribute is set again or the record is freed.
intptr_t cell_get_attribute(CellData *r, int number) {
    if (!r)
        return 0;
    if (number < 0 || number >= CELL_ATTRIBUTES)
        cell_die(1, "Illegal attribute type\n");
    switch (number) {
    case CELL_ATTR_ORIGIN_X: return r->origin_x;
    case CELL_ATTR_ORIGIN_Y: return r->origin_y;
    case CELL_ATTR_PAD_TOP: return r->pad_top;
    case CELL_ATTR_PAD_BOTTOM: return r->pad_bottom;
    case CELL_ATTR_PAD_LEFT: return r->pad_left;
    case CELL_ATTR_PAD_RIGHT: return r->pad_right;
    case CELL_ATTR_VRANGE_LOW: return r->vrange_low;
    case CELL_ATTR_VRANGE_HIGH: return r->vrange_high;
    case CELL_ATTR_VPOS: return r->vpos;
    case CELL_ATTR_VPROP: return r->vprop;
    case CELL_ATTR_HRANGE_LOW: return r->hrange_low;
    case CELL_ATTR_HRANGE_HIGH: return r->hrange_high;
    case CELL_ATTR_HPOS: return r->hpos;
    case CELL_ATTR_HPROP: return r->hprop;
    case CELL_ATTR_MIN_WIDTH: return r->min_width;
    case CELL_ATTR_MIN_HEIGHT: return r->min_height;
    case CELL_ATTR_CLASS_NAME: return reinterpret_cast<intptr_t>(r->class_name);
    case CELL_ATTR_CLIENT_DATA: return reinterpret_cast<intptr_t>(r->client_data);
    case CELL_ATTR_TOOLBAR: return r->toolbar_state;
    case CELL_ATTR_TOOLBAR_HEIGHT: return r->toolbar_height;
    case CELL_ATTR_BUTTONS_LENGTH: return r->buttons_length;
    case CELL_ATTR_SPARE: return r->spare;
    case CELL_ATTR_TITLE: return reinterpret_cast<intptr_t>(r->title);
    case CELL_ATTR_SEPARATOR_MARGIN: return r->separator_margin;
    case CELL_ATTR_FONT_FAMILY: return r->font_family;
    case CELL_ATTR_SIZE_TO_AREA: return r->size_to_area;
    case CELL_ATTR_NO_SEPARATORS: return r->no_separators;
    default: {  // the colours 6..12
        // The owner's provider takes precedence over the colour table. Without one, the number
        // less 6 picks the key: attribute 10 reads entry 4, "text.separatorline". The keys must
        // therefore stay in the order of the attribute numbers.
        CellCallback *provider = cell_call_back_slot(r, CELL_CB_COLOR_PROVIDER);
        if (provider->function)
            return (intptr_t)reinterpret_cast<CellColorProviderCb>(provider->function)(r, number);
        return (intptr_t)gui_color("cell", kColorKeys[number - CELL_ATTR_EDIT_TEXT_COLOR]);
    }
    }
}

// --- Callback slots --------------------------------------------------------------------

CellCallback *cell_call_back_slot(CellData *r, int type) {
    if (!r)
        return nullptr;
    if (type < 0 || type >= CELL_CALLBACK_TYPES)
        cell_die(1, "Illegal callback type\n");
    // Type 40 is entry 3 of the second block; type 13 goes through the table to entry 10 of the
    // first.
    if (type >= CELL_CB_FIRST_BLOCK)
        return &r->callbacks_second[type - CELL_CB_FIRST_BLOCK];
    return &r->callbacks_first[SlotOfType(type)];
}

// Data must be null or begin with a RefCounted header, because its count is changed here. A plain
// number has to be wrapped with new_destroyable_any_val_handle. A null function leaves the slot
// unused, though it still holds the data.
void cell_set_call_back(CellData *r, int type, CellCallbackFn function, void *data) {
    CellCallback *slot = cell_call_back_slot(r, type);
    if (!slot)
        return;
    // The new reference first: the same object set again stays alive.
    void *held = increment_reference_count(data);
    release_reference(slot->data);
    slot->function = function;
    slot->data = held;
}

void *cell_get_call_back_data(CellData *r, int type) {
    CellCallback *slot = cell_call_back_slot(r, type);
    return slot ? slot->data : nullptr;
}

void cell_get_text(CellData *r, int column, int row, char *buffer) {
    // Cleared first, so that a missing callback, or one that writes nothing, yields an empty text.
    // The buffer must have the full CELL_TEXT_MAX bytes, since the last of them is written below.
    buffer[0] = '\0';
    CellCallback *cb = cell_call_back_slot(r, CELL_CB_TEXT);
    if (cb && cb->function)
        reinterpret_cast<CellTextCb>(cb->function)(column, row, buffer, cb->data);
    // Whatever the owner wrote, the text ends inside the buffer.
    buffer[CELL_TEXT_MAX - 1] = '\0';
}

// The pointer is borrowed: no reference is taken for the caller.
CellData *cell_data_of_window(WINDOW win) { return reinterpret_cast<CellData *>(xvt_vobj_get_data(win)); }
