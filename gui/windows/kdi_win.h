// The table behind a window a kernel-awareness library opens (a KDI window):
// rows and columns kept under ids the library chooses, cells made on demand
// for a (row id, column id) pair, keyed cells found by the library's key,
// and the display order that maps display rows and columns to ids. The
// table is the client data of the window's cell record (attribute 24); the
// cell framework draws it through the slot handlers of kdi_win_draw.cpp.
// Every failure is reported through the client's reporter (rtos/kdi.h):
// level 1 "Internal error" gives up, level 2 ends the program.
#pragma once

#include <cstdint>

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"
#include "rtos/kdi_api.h"

struct AVT;
struct dbl_avl_t;

// The id of the header row, made with the first column.
enum : uint32_t { KDI_HEADER_ROW = 0xFFFFFFFFu };

// The library's colour codes; any other code stands for black.
enum KdiColour {
    KDI_RED = 0, KDI_GREEN = 1, KDI_BLUE = 2, KDI_CYAN = 3, KDI_MAGENTA = 4, KDI_YELLOW = 5,
    KDI_BLACK = 6, KDI_DARK_GREY = 7, KDI_GREY = 8, KDI_LIGHT_GREY = 9, KDI_WHITE = 10
};

typedef void (*KdiUserValueFree)(uint32_t value);

struct KdiWindow {
    RefCounted header;           // frees through kdi_window_release
    dbl_avl_t *rows;             // KdiRow by row id, in display order
    AVT *cells_by_key;           // keyed KdiCell by key (refers only)
    dbl_avl_t *columns;          // KdiColumn by column id, in display order
    CellData *cell_data;         // the window; the library's handle of it
    uint32_t *row_order;         // row ids by display index, header first
    uint32_t *column_order;      // column ids by display index
    int32_t row_count;
    int32_t column_count;
    int32_t visible_rows;        // display rows shown, header included
    int32_t first_row;           // data rows scrolled above the first shown
    uint32_t kind;
    AVT *button_actions;         // KdiButtonAction by button id
    uint32_t user_data;
    uint32_t user_value;
    KdiUserValueFree user_value_free;
    int32_t vertical_scroll;
    int32_t horizontal_scroll;
    int32_t pending_row_gap;
    int32_t pending_column_gap;
    int32_t columns_added;
    int16_t popup_item_count;
    COLOR colour_separator;
    COLOR colour_light;
    COLOR colour_face;
    COLOR colour_shadow;
    COLOR colour_dark_shadow;
};

struct KdiRow {
    AVT *cells;                  // KdiCell by column id
    int32_t gap_before;
    int32_t gap_after;
    int32_t index;               // display index of the last numbering, -1 before
};

struct KdiColumn {
    char *title;
    char *width_text;
    int32_t gap_before;
    int32_t gap_after;
    int32_t index;
};


// The flags, top bit down.
enum : uint32_t {
    KDI_CELL_STYLE_SET = 1u << 31,
    KDI_CELL_ALIGNMENT_SET = 1u << 30,
    KDI_CELL_FOREGROUND_SET = 1u << 29,
    KDI_CELL_BACKGROUND_SET = 1u << 28,
    KDI_CELL_EDITABLE = 1u << 27,
    KDI_CELL_KEYED = 1u << 26
};

struct KdiCell {
    KdiWindow *window;
    uint32_t row_id;
    uint32_t column_id;
    uint32_t key;
    uint32_t flags;
    int32_t style;
    int32_t alignment;
    int32_t foreground;          // KdiColour
    int32_t background;          // KdiColour
    char *text;                  // null: empty
    KdiCellEditFn on_edit;
    KdiCellClickFn on_click;
};

struct KdiButtonAction {
    uint32_t button_id;
    KdiButtonActionFn action;
};

// One item of a KDI window's popup menu; freed with free().
struct KdiPopupAction {
    RefCounted header;
    uint32_t argument;
    KdiPopupStateFn state;
    KdiPopupActionFn action;
};

// The payload of a user event that runs a library function on the window.
struct KdiCallRequest {
    RefCounted header;
    KdiCallFn function;
    uint32_t argument;
};

// --- Construction and release --------------------------------------------------

// A table with its initial values (count 0, default colours); null after a
// level-2 report when memory runs out.
KdiWindow *kdi_window_new(void);
// The header's free function: button actions, the key tree's nodes, rows
// and columns with their cells, the order arrays, the library's last
// user_value (through its free function), the record.
void kdi_window_release(void *window);
KdiRow *kdi_row_new(void);
// Unkeys the row's cells (where the key tree holds that very cell), frees
// them and the row; null is ignored.
void kdi_row_free(void *row);
// Heap copies of both texts (null: empty).
KdiColumn *kdi_column_new(const char *title, const char *widthText);
void kdi_column_free(void *column);
KdiCell *kdi_cell_new(KdiWindow *window, uint32_t rowId, uint32_t columnId);
void kdi_cell_free(KdiCell *cell);
// Back to the initial values, text freed (the caller unkeys it first).
void kdi_cell_reset(KdiCell *cell);

// --- Lookup ----------------------------------------------------------------------

// The table of a KDI window's cell record (null after the report).
KdiWindow *kdi_window_of(CellData *cellData);
KdiRow *kdi_find_row(dbl_avl_t *rows, uint32_t id);
KdiColumn *kdi_find_column(dbl_avl_t *columns, uint32_t id);
KdiCell *kdi_find_cell_by_key(KdiWindow *window, uint32_t key);
// Gives the cell a key and enters it under it unless another cell holds it.
void kdi_cell_set_key(KdiCell *cell, uint32_t key);
void kdi_cell_unlink_key(KdiCell *cell);
// The cell of the row and column ids, made when absent (null after a
// report for an unknown row).
KdiCell *kdi_cell_at_ids(KdiWindow *window, uint32_t rowId, uint32_t columnId);
// The cell shown at a column and display row (0 the header), made when
// absent; null outside the numbered table.
KdiCell *kdi_cell_at(KdiWindow *window, int column, int displayRow);
int32_t kdi_row_index(KdiWindow *window, uint32_t rowId);
int32_t kdi_column_index(KdiWindow *window, uint32_t columnId);
// The display row (index less first_row) and column; 0 and -1, -1 when one
// of the two is not numbered.
int kdi_cell_position(KdiWindow *window, uint32_t rowId, uint32_t columnId, int32_t *displayRow,
                      int32_t *column);

// --- Numbering --------------------------------------------------------------------

int32_t kdi_count_rows(KdiWindow *window);
int32_t kdi_count_columns(KdiWindow *window);
void kdi_build_row_order(KdiWindow *window);
void kdi_build_column_order(KdiWindow *window);

// --- Values across the library interface ------------------------------------------

// The toolkit colour of a KdiColour (black for unknown codes).
COLOR kdi_colour_value(int32_t code);
// Enumerations coming from the library: known members pass, anything else
// becomes the default (style and alignment after a level-2 report).
int32_t kdi_map_style(int32_t style);
int32_t kdi_map_alignment(int32_t alignment);
int32_t kdi_map_toggle_state(int32_t state);
int32_t kdi_map_toolbar_mode(int32_t mode);
int32_t kdi_map_popup_state(int32_t state);

// --- Layout, drawing and scrolling (kdi_win_draw.cpp) -----------------------------

// Rebuilds the cell record's width and height descriptions from the first
// columnLimit columns and rowLimit rows in display order.
void kdi_describe_layout(CellData *cellData, int rowLimit, int columnLimit);
void kdi_update_hscroll(CellData *cellData, int clientWidth);
void kdi_update_hscroll_for_window(WINDOW win);
void kdi_update_vscroll(CellData *cellData);
void kdi_update_scroll_bars(WINDOW win);
// Moves the area by fraction of the client width, never past its edges.
void kdi_hscroll_by(WINDOW win, double fraction);

// Slot handlers (data: the KdiWindow's record, unused beyond the check).
COLOR kdi_cell_back_colour(int column, int row, void *data);
COLOR kdi_cell_text_colour(int column, int row, void *data);
int kdi_cell_style(int column, int row, void *data);
int kdi_cell_alignment(int column, int row, void *data);
void kdi_cell_text(int column, int row, char *buffer, void *data);
int kdi_cell_joined(int column, int row, void *data);
void kdi_hscroll_line_left(WINDOW win, int pos, void *data);
void kdi_hscroll_line_right(WINDOW win, int pos, void *data);
void kdi_hscroll_page_left(WINDOW win, int pos, void *data);
void kdi_hscroll_page_right(WINDOW win, int pos, void *data);
void kdi_hscroll_thumb(WINDOW win, int pos, void *data);
void kdi_vscroll_line_up(WINDOW win, int pos, void *data);
void kdi_vscroll_line_down(WINDOW win, int pos, void *data);
void kdi_vscroll_page_up(WINDOW win, int pos, void *data);
void kdi_vscroll_page_down(WINDOW win, int pos, void *data);
void kdi_vscroll_thumb(WINDOW win, int pos, void *data);
void kdi_size_changed(WINDOW win, int width, int height, void *data);
void kdi_key_page_up(WINDOW win, EVENT *ev, void *data);
void kdi_key_page_down(WINDOW win, EVENT *ev, void *data);

COLOR kdi_colour_provider(CellData *cellData, int attribute);
void kdi_set_colour(KdiWindow *window, int attribute, COLOR colour);
void kdi_window_default_colours(KdiWindow *window);
// Installs the drawing and scrolling slots above on the record, each with
// the table as its data.
void kdi_install_draw_slots(CellData *cellData, KdiWindow *window);

// --- Input and lifetime (kdi_win_input.cpp) ----------------------------------------

// Makes the table the record's client data and installs every slot of a KDI
// window: drawing and scrolling, clicks, the edit keys, the popup filter,
// user events, help and destruction; then sets the table's cell_data.
void kdi_window_install(CellData *cellData, KdiWindow *window);
// 1 unless GUI events are being pumped from inside a running command: no
// library function is called while this is 0.
int kdi_calls_allowed(void);
// The popup adapters a library's items are registered with.
int kdi_popup_state(WINDOW win, int tag, void *data);
void kdi_popup_action(WINDOW win, int shift, int control, int tag, void *data);
// The action of every KDI toolbar button: the library's function of the id.
void kdi_button_dispatch(WINDOW win, EVENT *ev, int buttonId);

// --- The library's window call-backs (kdi_win_cb.cpp) -------------------------------

// Installs the bodies below into the kernel-window hook table.
void kdi_install_window_hooks(void);
