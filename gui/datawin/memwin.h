// Memory windows: target memory as a grid of elements of one C base type in
// one display mode of the command language, an address column before the
// elements and a header row of column offsets. Cell windows of the class
// "memory_window". A memory window never calls the instrument: it reads and
// writes through the deferred target-access queue (tma.h) with expression
// texts, so every element shows what the display command would print.
#pragma once

#include <cstdint>

#include "gui/datawin/tma.h"
#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"
#include "target/adr.h"

extern const char kMemoryWindowClass[];  // "memory_window"

// --- Types and display modes ---------------------------------------------------

enum { MEMORY_TYPES = 12, MEMORY_MODES = 9 };
struct MemoryTypeMode {
    const char *type;
    char modes[MEMORY_MODES];  // x c o d e f g r R: 1 accepted
};
extern const MemoryTypeMode MemoryTypeModeTable[MEMORY_TYPES];
// 1 when the type name (exactly) and the mode letter form an accepted pair.
int memory_type_mode_valid(const char *type, const char *mode);

// --- The records -------------------------------------------------------------------

enum MemoryHighlightMode { MEMORY_HIGHLIGHT_NONE = 0, MEMORY_HIGHLIGHT_CHANGES = 1,
                           MEMORY_HIGHLIGHT_ACCUMULATE = 2, MEMORY_HIGHLIGHT_COVERAGE = 3 };
enum { MEMORY_MAX_COUNT = 100, MEMORY_TYPE_MAX = 31, MEMORY_MODE_MAX = 7, MEMORY_TEXT_MAX = 200 };

struct MemoryElement {
    int32_t cell_id;
    ADRT address;        // as last read, or as recycled from
    ADRT end_address;    // all-ones while unknown
    uint32_t coverage;
    int32_t offset;      // elements between the address word and the element; -1 never read
    char *text;          // "---" until read
    int32_t tag;
    char *reference;     // change highlighting compares against it; null: none
    int32_t reference_tag;
};

struct MemoryWindowData {
    RefCounted rc;
    char type[MEMORY_TYPE_MAX + 1];
    char mode[MEMORY_MODE_MAX + 1];
    int32_t columns, rows;
    int32_t column_step;   // units between neighbouring columns; 0 until known
    int32_t window_id;     // the window a reconfiguration replaces the record of
    CellData *cell_data;   // not referenced
    MemoryElement *elements;  // rows x columns, row order
};

struct MemoryWindowOptions {
    RefCounted rc;
    uint32_t flags;        // bit 31: auto refresh
    int32_t highlight;
};

// The read's follow-up (MemoryReadContext::action).
enum {
    MEMORY_READ_REDRAW = 0, MEMORY_READ_DROP_FIELD = 1, MEMORY_READ_RETURN = 2, MEMORY_READ_TAB = 3,
    MEMORY_READ_TAB_SCROLLED = 4, MEMORY_READ_LINE_DOWN = 5, MEMORY_READ_LINE_UP = 6, MEMORY_READ_PAGE = 7,
    MEMORY_READ_CELLS = 8
};

struct MemoryReadContext {
    RefCounted rc;
    int32_t window_id;
    uint32_t stamp;
    int32_t edit_column, edit_row;
    int32_t reference;
    int32_t action;
};

// --- Windows ---------------------------------------------------------------------------

// Queues the first read of a new window, which opens when it completes
// ("Cannot create memory window" when the address does not evaluate). Counts
// are kept within 1..100, texts longer than the record holds are cut.
void new_raw_data_window(ADRT address, const char *type, const char *mode, int rows, int columns,
                         const RCT *rect, int autoRefresh, int toolbarState, int highlight);
// Reconfigures an open window; the new record takes over when its read
// completes. 0 for a window that is not a memory window.
int raw_data_change_values(WINDOW win, ADRT address, const char *type, const char *mode,
                                       int highlight, int rows, int columns, int autoRefresh);
// No window: every memory window (not during a single write). With a
// window: a re-read at its position, or at the address (forgetting the
// change references).
void refresh_data_window(WINDOW win, const ADRT *address);
// Every memory window, or only those refreshing automatically.
void refresh_all_data_windows(int onlyAuto);
void set_all_data_windows_refresh_mode(int flag);
// Attributes 0 type, 1 mode (texts), 2 rows, 3 columns, 4 auto refresh, 5
// highlight mode.
intptr_t data_window_get_attribute(WINDOW win, int attribute);
void data_window_set_attribute(WINDOW win, int attribute, intptr_t value);
ADRT data_window_get_first_address(WINDOW win);
ADRT data_window_active_cell_address(WINDOW win);
int dwin_n_coverage_buttons_down(void);
int dwin_feature_restricted_highlight_mode(int mode);
int dwin_feature_restricted_resource_highlight_mode(int mode);
void memory_window_set_highlight_mode(WINDOW win, int mode);

// The records of an open memory window; null for any other window.
MemoryWindowData *memory_window_data(WINDOW win);
MemoryWindowOptions *memory_window_options(WINDOW win);
// The open memory windows, in the framework's order.
int memory_window_count(void);
WINDOW memory_window_nth(int i);

// --- Reading, scrolling and editing -----------------------------------------------

// Whether [a, b) and [c, d) overlap; a range whose end lies below its start
// wraps through the top of its space.
int address_ranges_overlap(ADRT a, ADRT b, ADRT c, ADRT d);
void memory_window_line_up(WINDOW win);
void memory_window_line_down(WINDOW win);
void memory_window_page_up(WINDOW win);
void memory_window_page_down(WINDOW win);
// Writes the typed text into the element of a data cell, or moves the rows
// to the address typed into the address column; action 2 (Return) or 3
// (Tab).
void memory_window_commit_edit(WINDOW win, int column, int row, const char *text, int action);
// The window's rows as tab-separated lines on the clipboard.
void memory_window_copy_rows(WINDOW win, void *data);
