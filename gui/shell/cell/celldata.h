// The record behind every cell (grid) window: its column and row
// descriptions and the area built from them, scroll and scroll-bar state,
// padding, font metrics, the in-cell edit field, toolbar state, title and
// class name, and the callback slots through which the window's owner
// supplies cell texts and colours and hears of input. Also the
// reference-counting header every heap object of the cell framework
// starts with, the framework's fatal path and the window-id counter.
#pragma once

#include <cstdint>

#include "platform/xvt/xvt.h"

struct AVT;
struct dbl_avl_t;
struct CellArea;
struct CellDescription;

// --- Reference counting -----------------------------------------------------

// Called with the object itself when its last reference goes.
typedef void (*RefFreeFn)(void *object);

// The first two words of every heap object of the framework. Objects are
// made with count 0.
struct RefCounted {
    RefFreeFn free_function;
    int32_t reference_count;
};

// Adds a reference; returns the object (null passes through).
void *increment_reference_count(void *object);
// Takes a reference back without ever freeing; returns the object.
void *decrement_reference_count(void *object);
// Drops a reference: the object is freed once its count is 0 or below.
// Returns null, for the holder to store.
void *release_reference(void *object);

// A plain value passed where a RefCounted object is expected (callback
// data); freeing the holder never touches the value.
struct CellAnyVal {
    RefCounted rc;
    intptr_t value;
};
// A holder with count 0; null after the box "Out of memory\n".
CellAnyVal *new_destroyable_any_val_handle(intptr_t value);
// The holder's value; 0 for none.
intptr_t cell_get_any_val(CellAnyVal *holder);

// --- Attributes and callback slots -------------------------------------------

enum CellAttribute {
    CELL_ATTR_ORIGIN_X = 0,
    CELL_ATTR_ORIGIN_Y = 1,
    CELL_ATTR_PAD_TOP = 2,
    CELL_ATTR_PAD_BOTTOM = 3,
    CELL_ATTR_PAD_LEFT = 4,
    CELL_ATTR_PAD_RIGHT = 5,
    CELL_ATTR_EDIT_TEXT_COLOR = 6,      // "3Ddarkshadow"
    CELL_ATTR_FRAME_DARK_COLOR = 7,     // "3Dshadow"
    CELL_ATTR_EDIT_BACK_COLOR = 8,      // "3Dface"
    CELL_ATTR_WINDOW_BACK_COLOR = 9,    // "3Dlight"
    CELL_ATTR_SEPARATOR_COLOR = 10,     // "text.separatorline"
    CELL_ATTR_TEXT_COLOR = 11,          // "text.foreground"
    CELL_ATTR_AREA_BACK_COLOR = 12,     // "text.background"
    CELL_ATTR_VRANGE_LOW = 13,
    CELL_ATTR_VRANGE_HIGH = 14,
    CELL_ATTR_VPOS = 15,
    CELL_ATTR_VPROP = 16,
    CELL_ATTR_HRANGE_LOW = 17,
    CELL_ATTR_HRANGE_HIGH = 18,
    CELL_ATTR_HPOS = 19,
    CELL_ATTR_HPROP = 20,
    CELL_ATTR_MIN_WIDTH = 21,
    CELL_ATTR_MIN_HEIGHT = 22,
    CELL_ATTR_CLASS_NAME = 23,          // text
    CELL_ATTR_CLIENT_DATA = 24,         // RefCounted object
    CELL_ATTR_TOOLBAR = 25,             // 0 none, 1 hidden, 2 shown
    CELL_ATTR_TOOLBAR_HEIGHT = 26,
    CELL_ATTR_BUTTONS_LENGTH = 27,
    CELL_ATTR_SPARE = 28,
    CELL_ATTR_TITLE = 29,               // text
    CELL_ATTR_SEPARATOR_MARGIN = 30,
    CELL_ATTR_FONT_FAMILY = 31,
    CELL_ATTR_SIZE_TO_AREA = 32,
    CELL_ATTR_NO_SEPARATORS = 33,
    CELL_ATTRIBUTES = 34
};

enum CellCallbackType {
    CELL_CB_BACK_COLOR = 0,     // COLOR (column, row, data)
    CELL_CB_TEXT_COLOR = 1,     // COLOR (column, row, data)
    CELL_CB_TEXT_STYLE = 2,     // int (column, row, data)
    CELL_CB_ALIGNMENT = 3,      // int (column, row, data): 0 left, 1 centred, 2 right
    CELL_CB_TEXT = 4,           // void (column, row, buffer of 1024, data)
    CELL_CB_EDIT_RETURN = 5,    // (window, column, row, text, data)
    CELL_CB_EDIT_TAB = 6,
    CELL_CB_EDIT_BACKTAB = 7,
    CELL_CB_EDIT_ESCAPE = 8,
    CELL_CB_DOWN_0 = 9,         // (window, column, row, control, shift, data)
    CELL_CB_UP_0 = 10,
    CELL_CB_DBL_0 = 11,
    CELL_CB_DOWN_1 = 12,
    CELL_CB_UP_1 = 13,
    CELL_CB_DBL_1 = 14,
    CELL_CB_DOWN_2 = 15,
    CELL_CB_UP_2 = 16,
    CELL_CB_DBL_2 = 17,
    CELL_CB_MOUSE_MOVE = 18,    // (window, x, y, control, shift, data)
    CELL_CB_FOCUS_GAINED = 19,  // (window, data)
    CELL_CB_FOCUS_LOST = 20,
    CELL_CB_HSCROLL_LINE_LEFT = 21,  // (window, position, data), up to 32
    CELL_CB_HSCROLL_LINE_RIGHT = 22,
    CELL_CB_HSCROLL_PAGE_LEFT = 23,
    CELL_CB_HSCROLL_PAGE_RIGHT = 24,
    CELL_CB_HSCROLL_THUMB = 25,
    CELL_CB_HSCROLL_THUMBTRACK = 26,
    CELL_CB_VSCROLL_LINE_UP = 27,
    CELL_CB_VSCROLL_LINE_DOWN = 28,
    CELL_CB_VSCROLL_PAGE_UP = 29,
    CELL_CB_VSCROLL_PAGE_DOWN = 30,
    CELL_CB_VSCROLL_THUMB = 31,
    CELL_CB_VSCROLL_THUMBTRACK = 32,
    CELL_CB_RESIZED = 33,       // (window, width, height, data)
    CELL_CB_USER_EVENT = 34,    // long (window, event, data)
    CELL_CB_CREATE_TOOLBAR = 35,  // (window, record, data)
    CELL_CB_MOUSE_PREFILTER = 36,  // long (window, event, data)
    CELL_CB_KEY_UP = 37,        // (window, event, data), up to 40
    CELL_CB_KEY_DOWN = 38,
    CELL_CB_KEY_PAGE_UP = 39,
    CELL_CB_KEY_PAGE_DOWN = 40,
    CELL_CB_DESTROYED = 41,     // (window, data)
    CELL_CB_HELP = 42,          // (window, data)
    CELL_CB_CLOSE = 43,         // long (window, event, data): nonzero keeps it open
    CELL_CB_JOINED = 44,        // int (column, row, data): continues the cell on its left
    CELL_CB_COPY = 45,          // (window, data)
    CELL_CB_COLOR_PROVIDER = 46,  // COLOR (record, attribute number)
    CELL_CB_BUTTON_ROW_VETO = 47,  // int (record, data)
    CELL_CALLBACK_TYPES = 48
};

// A slot's function, cast to its type's signature when called.
typedef void (*CellCallbackFn)(void);
struct CellData;
typedef COLOR (*CellColorCb)(int column, int row, void *data);
typedef int (*CellCellIntCb)(int column, int row, void *data);
typedef void (*CellTextCb)(int column, int row, char *buffer, void *data);
typedef COLOR (*CellColorProviderCb)(CellData *record, int attribute);

struct CellCallback {
    CellCallbackFn function;
    void *data;  // RefCounted, reference held
};

// Metrics of one style of the window font.
struct CellStyleMetrics {
    int32_t leading, ascent, descent;
};

// Slots of the first block of callbacks, in memory order.
enum { CELL_CB_FIRST_BLOCK = 37, CELL_CB_SECOND_BLOCK = 11 };

struct CellData {
    RefCounted rc;
    int32_t separator_margin;        // 0: separators grown by 2, lines inset
    CellDescription *width_description;
    CellDescription *height_description;
    CellArea *area;
    char *class_name;
    void *client_data;               // RefCounted
    int32_t font_family;
    int32_t size_to_area;
    int32_t no_separators;
    dbl_avl_t *popup_items;          // by menu tag, in order of addition
    int32_t window_id;
    int32_t edit_column, edit_row;   // -1 when no edit field is open
    int16_t origin_x, origin_y;
    WINDOW edit_field;
    int32_t max_leading, max_ascent, max_descent;
    CellStyleMetrics style_metrics[4];
    int32_t pad_top, pad_bottom, pad_left, pad_right;
    int32_t vrange_low, vrange_high, vpos, vprop;
    int32_t hrange_low, hrange_high, hpos, hprop;
    int32_t min_width, min_height;
    AVT *buttons_by_command;         // frees its records
    AVT *buttons_in_order;           // the same records
    int32_t toolbar_state;
    WINDOW toolbar;
    int32_t buttons_length;          // attribute 27
    int32_t toolbar_height;          // attribute 26
    char *title;
    int32_t spare;
    CellCallback callbacks_first[CELL_CB_FIRST_BLOCK];
    int16_t initial_rect[4];         // top, left, bottom, right
    CellCallback callbacks_second[CELL_CB_SECOND_BLOCK];
};

// A new record with count 0; null after the box "Cannot open the window
// because there is not enough memory.".
CellData *new_cell_data(void);
// Attribute numbers 0 to 33; a null record is ignored (reads 0).
void cell_set_attribute(CellData *record, int number, intptr_t value);
intptr_t cell_get_attribute(CellData *record, int number);
// Stores the function and takes a reference to data, releasing the old.
void cell_set_call_back(CellData *record, int type, CellCallbackFn function, void *data);
void *cell_get_call_back_data(CellData *record, int type);
// The slot of a callback type; null for a null record or a type outside
// 0..47 (after the fatal path for the latter).
CellCallback *cell_call_back_slot(CellData *record, int type);

// The next value of the process-wide window-id counter (1 at start).
int32_t cell_generate_unique_id(void);
// The fatal path's exit callback, called first with (code, data).
typedef void (*CellExitFn)(int code, void *data);
void cell_set_exit_call_back(CellExitFn function, void *data);
// The fatal path: exit callback, the text in an error box, CleanExit.
[[noreturn]] void cell_die(int code, const char *text);

// The cell text of (column, row) into a buffer of CELL_TEXT_MAX bytes,
// always terminated (empty without a text callback).
enum { CELL_TEXT_MAX = 1024 };
void cell_get_text(CellData *record, int column, int row, char *buffer);
// The record attached to a window as its data (null for none).
CellData *cell_data_of_window(WINDOW win);
