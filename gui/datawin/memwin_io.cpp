// Memory windows and the target: every read is a read entry of the
// deferred target-access queue for a run of the window's elements; its
// completion copies the results into the elements, keeps the change
// references and then does one follow-up (redraw, move the edit field,
// scroll). Scrolling shifts the element records at once and reads only the
// rows it brought in; editing writes an element through an assignment and
// re-reads it here and wherever another memory window shows it.
//
// Completions keep window ids, never handles: work for a window that was
// closed meanwhile is dropped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "cmd/cmd.h"
#include "gui/datawin/memwin_int.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/notify.h"
#include "support/error.h"
#include "target/target.h"

namespace {

const char kTooLong[] = "Cannot use a text of more than 200 characters here.";

// Null text is refused with the same notice as text that is too long. Callers count on the limit,
// because the expression buffers further down are sized from MEMORY_TEXT_MAX.
bool Fits(const char *text) {
    if (text && std::strlen(text) <= MEMORY_TEXT_MAX)
        return true;
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", kTooLong);
    return false;
}

// The record is zeroed, so its reference count starts at 0 and whoever takes it must count it. It
// holds the window's id, so the completion has to look the window up again. Column and row are
// grid positions, where a negative value means no edit field.
MemoryReadContext *NewContext(int32_t windowId, uint32_t stamp, int column, int row, int reference, int action) {
    auto *c = static_cast<MemoryReadContext *>(calloc(1, sizeof(MemoryReadContext)));
    if (!c)
        Death("Can't malloc");
    c->rc.free_function = free;
    c->window_id = windowId;
    c->stamp = stamp;
    c->edit_column = column;
    c->edit_row = row;
    c->reference = reference;
    c->action = action;
    return c;
}

// Notes where the edit field stands now, when the read is queued, so that the completion can put
// it back there. The window must have cell data. Callers that scroll adjust the noted row
// afterwards.
MemoryReadContext *ContextOf(WINDOW win, int reference, int action) {
    CellData *r = cell_data_of_window(win);
    return NewContext(r->window_id, cell_get_event_sequence_counter(), r->edit_column, r->edit_row, reference,
                      action);
}

// A read of count elements of the window from element first, offset
// elements before the address text.
void ReadDone(int error, TMA_queue_elem *entry);

TMA_queue_elem *NewRead(MemoryWindowData *d, int first, int offset, int count, const char *address,
                        TmaCompletionFn done, void *context) {
    // No entry will take over the context, so it is disposed of here: a fresh context has count 0,
    // and counting it up once and releasing it frees it. The caller gets null, which Queue
    // ignores.
    if (!Fits(address)) {
        release_reference(increment_reference_count(context));
        return nullptr;
    }
    // The fixed characters of the pattern and the final zero take 11 bytes, within the 16 added
    // here. Type "char" and address "0x100" give *((char *) (0x100)).
    char expression[MEMORY_TYPE_MAX + MEMORY_TEXT_MAX + 16];
    snprintf(expression, sizeof expression, "*((%s *) (%s))", d->type, address);
    TMA_queue_elem *e = new_TMA_read(expression, offset, d->mode, count, done, context);
    // The test casts the context to a MemoryReadContext, which is right only for ReadDone. The
    // creating and changing reads carry a CellData or a MemoryWindowData instead and must not get
    // it.
    if (done == ReadDone)
        e->u.read.wanted = [](void *c) { return window_is_alive(static_cast<MemoryReadContext *>(c)->window_id); };
    // The cell id ties each item to its element. Rows may shift while the read waits, so the
    // completion matches by id and not by position. The elements from first to first + count - 1
    // must lie within the grid.
    for (int k = 0; k < count; k++) {
        e->u.read.items[k].cell_id = d->elements[first + k].cell_id;
        e->u.read.items[k].address = d->elements[first + k].address;
    }
    return e;
}

void Queue(TMA_queue_elem *e) {
    if (e)
        TMA_handler(e);
}

// Cuts the offset to the bus width of its memory space, so that an address running past the top
// compares as the wrapped one.
uint32_t Masked(ADRT a) { return OffsetFAdrt(a) & get_ADDRESS_BUS_MASK(MemSpaceFAdrt(a)); }

typedef std::unordered_map<int32_t, const TMA_read_item *> ItemsById;

// The map points into the entry's own items and must not outlive the entry. If an id occurred
// twice, the later item would win.
ItemsById IndexItems(TMA_queue_elem *e) {
    ItemsById byId;
    for (int i = 0; i < e->u.read.count; i++)
        byId[e->u.read.items[i].cell_id] = &e->u.read.items[i];
    return byId;
}

// Elements whose id is not in the map keep what they have, and results for rows that have scrolled
// out find no element and are dropped. Offset 0 afterwards means that the element's address is its
// own.
void ApplyItems(MemoryWindowData *d, const ItemsById &byId, int reference, int highlight) {
    for (int i = 0; i < d->rows * d->columns; i++) {
        MemoryElement &e = d->elements[i];
        auto found = byId.find(e.cell_id);
        if (found == byId.end())
            continue;
        const TMA_read_item &item = *found->second;
        const char *text = item.text ? item.text : "---";
        e.address = item.address;
        e.end_address = item.end_address;
        e.coverage = item.coverage;
        e.offset = 0;
        // Three cases. A forced or first reference takes the new text, so nothing counts as
        // changed. Otherwise a differing tag moves the present text into the reference, unless
        // changes accumulate. Example: reference and text have tag 7 and tag 9 is read: the
        // reference stays 7 and the text becomes 9. Reading 9 again makes the reference 9 too, so
        // the change is gone; when accumulating it stays 7.
        if (reference || e.reference_tag == 0) {
            free(e.reference);
            e.reference = memwin_copy(text);
            e.reference_tag = item.tag;
        } else if (highlight != MEMORY_HIGHLIGHT_ACCUMULATE && e.reference_tag != item.tag) {
            free(e.reference);
            e.reference = memwin_copy(e.text);
            e.reference_tag = e.tag;
        }
        // The old text may go only now, since the branch above can still copy it into the
        // reference.
        free(e.text);
        e.text = memwin_copy(text);
        e.tag = item.tag;
        // Taken from the first item with a known end, while the step is still 0: an element from
        // 0x1000 to 0x1004 gives 4.
        if (d->column_step == 0 && item.end_address != ADRT_NONE)
            d->column_step = (int32_t)(Masked(item.end_address) - Masked(item.address));
    }
}

void InvalidateCell(WINDOW win, CellData *r, int xIndex, int yIndex) {
    RCT rect;
    if (r->area && cell_get_rectangle_from_area_indices(r->area, &rect, xIndex, yIndex))
        xvt_dwin_invalidate_rect(win, &rect);
}

void RedrawChanged(WINDOW win, CellData *r, MemoryWindowData *d, const ItemsById &byId) {
    for (int i = 0; i < d->rows; i++)
        for (int j = 0; j < d->columns; j++) {
            if (!byId.count(d->elements[i * d->columns + j].cell_id))
                continue;
            // Area indices are twice the grid index plus 1. Grid column 0 holds the row's address
            // and the values start at column 1, so the first element is at (3, 3) and its row's
            // address at (1, 3).
            InvalidateCell(win, r, 2 * j + 3, 2 * i + 3);
            if (j == 0)
                InvalidateCell(win, r, 1, 2 * i + 3);
        }
}

// A negative position takes the field away, which is how a context without a field, or one whose
// row has scrolled off, is carried out.
void MoveField(WINDOW win, int column, int row) {
    if (column < 0 || row < 0)
        cell_destroy_editfield(win);
    else
        cell_move_editfield(win, column, row, 2);
}

void Middle(CellData *r) { cell_set_attribute(r, CELL_ATTR_VPOS, 0x2000); }

void RedrawAll(WINDOW win) { xvt_dwin_invalidate_rect(win, nullptr); }

void TabScroll(WINDOW win, uint32_t stamp);

void ReadDone(int error, TMA_queue_elem *entry) {
    auto *c = static_cast<MemoryReadContext *>(entry->u.read.context);
    if (!c || !window_is_alive(c->window_id))
        return;
    // Taken before the follow-up does anything. If a TAB has to scroll, this number travels with
    // the second read and shows whether the window has seen a later event by then.
    uint32_t before = cell_get_event_sequence_counter();
    WINDOW win = alive_window_from_window_id(c->window_id);
    CellData *r = cell_data_of_window(win);
    MemoryWindowData *d = memory_window_data(win);
    if (!r || !d)
        Death("Internal error on memory window update");
    int n = d->columns, m = d->rows;
    // A failed read leaves the elements as they are. The scrolling actions still have to bring the
    // screen into line, because their records were shifted before the read was queued; the new
    // rows then show as placeholders.
    if (error) {
        switch (c->action) {
        case MEMORY_READ_LINE_DOWN:
            Middle(r);
            cell_scroll_line_down(win, 0, 1, n, m);
            break;
        case MEMORY_READ_LINE_UP:
            Middle(r);
            cell_scroll_line_up(win, 0, 1, n, m);
            break;
        case MEMORY_READ_PAGE:
            MoveField(win, c->edit_column, c->edit_row);
            Middle(r);
            RedrawAll(win);
            break;
        default: break;
        }
        return;
    }
    ItemsById byId = IndexItems(entry);
    MemoryWindowOptions *o = memory_window_options(win);
    ApplyItems(d, byId, c->reference, o ? o->highlight : 0);
    switch (c->action) {
    case MEMORY_READ_REDRAW:
        MoveField(win, c->edit_column, c->edit_row);
        RedrawAll(win);
        break;
    case MEMORY_READ_DROP_FIELD:
        RedrawChanged(win, r, d, byId);
        cell_destroy_editfield(win);
        break;
    case MEMORY_READ_RETURN:
        RedrawChanged(win, r, d, byId);
        MoveField(win, c->edit_column, c->edit_row);
        break;
    case MEMORY_READ_TAB:
        // To the next value, else to the first value of the next row, else scroll. With 4 columns
        // and 8 rows, (4, 3) goes to (1, 4), while (4, 8) needs a new row, so a second read is
        // queued and the field moves when that one completes.
        if (c->edit_column < n) {
            RedrawChanged(win, r, d, byId);
            MoveField(win, c->edit_column + 1, c->edit_row);
        } else if (c->edit_row < m) {
            RedrawChanged(win, r, d, byId);
            MoveField(win, 1, c->edit_row + 1);
        } else {
            TabScroll(win, before);
        }
        break;
    case MEMORY_READ_TAB_SCROLLED:
        // Equal numbers mean that the window has seen no event since the TAB's first read
        // completed, so the scroll and the wrap of the field can be done as one step. Otherwise
        // the field is placed in the last row and everything is redrawn.
        if (cell_highest_event_number_seen(c->window_id) == c->stamp) {
            scroll_TAB_wrap(win, 0, 1, n, m, n, 1);
        } else {
            MoveField(win, 1, m);
            RedrawAll(win);
        }
        break;
    case MEMORY_READ_LINE_DOWN:
        Middle(r);
        cell_scroll_line_down(win, 0, 1, n, m);
        break;
    case MEMORY_READ_LINE_UP:
        Middle(r);
        cell_scroll_line_up(win, 0, 1, n, m);
        break;
    case MEMORY_READ_PAGE:
        MoveField(win, c->edit_column, c->edit_row);
        Middle(r);
        RedrawAll(win);
        break;
    case MEMORY_READ_CELLS: RedrawChanged(win, r, d, byId); break;
    default: break;
    }
}

// Rows move by n towards lower element indices (the window shows higher
// addresses); the last n rows become placeholders n rows further on.
void ShiftUp(MemoryWindowData *d, int n) {
    // With 4 columns, 8 rows and n = 1, elements 0 to 3 are freed, 28 records move down by 4
    // indices, and 28 to 31 become placeholders. Those four still hold the pointers of records
    // that have moved, so their texts must not be freed. They keep their old address with an
    // offset of -4, meaning 4 elements after it. n must not exceed the rows.
    int cols = d->columns, total = d->rows * cols, moved = n * cols;
    for (int i = 0; i < moved; i++)
        memwin_free_texts(&d->elements[i]);
    memmove(d->elements, d->elements + moved, (size_t)(total - moved) * sizeof(MemoryElement));
    for (int i = total - moved; i < total; i++)
        memwin_placeholder(&d->elements[i], -moved);
}

// Rows move by n towards higher indices; the first n rows become
// placeholders n rows before.
void ShiftDown(MemoryWindowData *d, int n) {
    // The mirror of ShiftUp: the last rows are freed before the move overwrites them, and the
    // first slots keep their old address with a positive offset, meaning elements before it.
    int cols = d->columns, total = d->rows * cols, moved = n * cols;
    for (int i = total - moved; i < total; i++)
        memwin_free_texts(&d->elements[i]);
    memmove(d->elements + moved, d->elements, (size_t)(total - moved) * sizeof(MemoryElement));
    for (int i = 0; i < moved; i++)
        memwin_placeholder(&d->elements[i], moved);
}

// One read covers the run, based on the first element's address and offset. If two line scrolls
// follow each other before the first read is answered, the offsets add up (-4, then -8 with 4
// columns), so the base stays right.
void ReadRows(MemoryWindowData *d, int first, int count, MemoryReadContext *c) {
    const MemoryElement &e = d->elements[first];
    Queue(NewRead(d, first, e.offset, count, SbExprFAdr(e.address), ReadDone, c));
}

// The shift comes first, because the read takes the new ids and offset of the placeholders.
// Reference 1 makes the rows brought in their own reference, so they don't show as changed.
void LineDownWith(WINDOW win, MemoryWindowData *d, int action, uint32_t stamp) {
    ShiftUp(d, 1);
    MemoryReadContext *c = ContextOf(win, 1, action);
    c->stamp = stamp;
    ReadRows(d, (d->rows - 1) * d->columns, d->columns, c);
}

void TabScroll(WINDOW win, uint32_t stamp) {
    if (MemoryWindowData *d = memory_window_data(win))
        LineDownWith(win, d, MEMORY_READ_TAB_SCROLLED, stamp);
}

// Scroll commands ask this before shifting anything, so a refused one leaves the records
// untouched.
bool BusyBeep(void) {
    if (!CmdInterpreterBusy())
        return false;
    xvt_scr_beep();
    return true;
}

// The last data row the client area shows, within 1..rows.
int VisibleRows(WINDOW win, MemoryWindowData *d) {
    int lastColumn = -1, lastRow = -1;
    cell_limits(win, &lastColumn, &lastRow);
    return lastRow < 1 ? 1 : lastRow > d->rows ? d->rows : lastRow;
}

void WriteDone(int error, TMA_queue_elem *entry);

}  // namespace

// Tells whether the ranges a to b and c to d share an address; the ends are exclusive, so
// 0x100-0x104 and 0x104-0x108 do not overlap. The space is taken from a and c alone. An end below
// its start after masking means that the range runs over the top of the space.
int address_ranges_overlap(ADRT a, ADRT b, ADRT c, ADRT d) {
    if (MemSpaceFAdrt(a) != MemSpaceFAdrt(c))
        return 0;
    uint32_t A = Masked(a), B = Masked(b), C = Masked(c), D = Masked(d);
    bool wrapsAB = B < A, wrapsCD = D < C;
    if (!wrapsAB && !wrapsCD)
        return A < D && C < B;
    // The wrapped range leaves only the gap from B to A free, and the other must lie wholly inside
    // it to miss. With 16-bit offsets and 0xFFFE to 2, the range 0x10-0x20 misses and 0-1
    // overlaps. A range ending exactly at the top has end 0 and works the same way.
    if (wrapsAB && !wrapsCD)
        return !(C >= B && D <= A);
    if (!wrapsAB && wrapsCD)
        return !(D <= A && C >= B);
    // Two wrapped ranges both contain the last address of the space.
    return 1;
}

void memory_window_line_up(WINDOW win) {
    MemoryWindowData *d = memory_window_data(win);
    if (!d || BusyBeep())
        return;
    ShiftDown(d, 1);
    ReadRows(d, 0, d->columns, ContextOf(win, 1, MEMORY_READ_LINE_UP));
}

void memory_window_line_down(WINDOW win) {
    MemoryWindowData *d = memory_window_data(win);
    if (!d || BusyBeep())
        return;
    LineDownWith(win, d, MEMORY_READ_LINE_DOWN, cell_get_event_sequence_counter());
}

void memory_window_page_up(WINDOW win) {
    MemoryWindowData *d = memory_window_data(win);
    if (!d || BusyBeep())
        return;
    // A page is one row less than what is visible, so one row stays in view: 9 visible rows move
    // by 8. This also keeps n below the row count, as the shift requires. With a single visible
    // row it becomes a line step.
    int n = VisibleRows(win, d) - 1;
    if (n < 1) {
        memory_window_line_up(win);
        return;
    }
    ShiftDown(d, n);
    MemoryReadContext *c = ContextOf(win, 1, MEMORY_READ_PAGE);
    // The field follows the value it was on: with n = 8, row 1 becomes row 9. Without a field the
    // row stays negative.
    if (c->edit_row >= 0)
        c->edit_row += n;
    ReadRows(d, 0, n * d->columns, c);
}

void memory_window_page_down(WINDOW win) {
    MemoryWindowData *d = memory_window_data(win);
    if (!d || BusyBeep())
        return;
    int n = VisibleRows(win, d) - 1;
    if (n < 1) {
        memory_window_line_down(win);
        return;
    }
    ShiftUp(d, n);
    MemoryReadContext *c = ContextOf(win, 1, MEMORY_READ_PAGE);
    if (c->edit_row >= 0) {
        // With n = 7, a field in row 9 goes to row 2, while one in row 3 would land at -4. It has
        // left the window, so both numbers become -1 and the completion removes the field.
        c->edit_row -= n;
        if (c->edit_row <= 0)
            c->edit_column = c->edit_row = -1;
    }
    ReadRows(d, (d->rows - n) * d->columns, n * d->columns, c);
}

// Column 0 is the address cell and 1 to columns are the values; rows count from 1. Anything
// outside is ignored. The action says what the completion does with the edit field.
void memory_window_commit_edit(WINDOW win, int column, int row, const char *text, int action) {
    MemoryWindowData *d = memory_window_data(win);
    CellData *r = cell_data_of_window(win);
    if (!d || !r || !text || column < 0 || column > d->columns || row < 1 || row > d->rows)
        return;
    if (column == 0) {
        // The typed address is to appear in the row where it was entered, so the whole window is
        // read from that many elements before it: row 3 with 4 columns starts 8 elements earlier.
        Queue(NewRead(d, 0, (row - 1) * d->columns, d->rows * d->columns, text, ReadDone,
                      ContextOf(win, 1, action)));
        return;
    }
    const MemoryElement &e = d->elements[(row - 1) * d->columns + column - 1];
    // An element with an offset has not been read yet and its address is only a base, so writing
    // there would hit another place.
    if (e.offset != 0 || !Fits(text))
        return;
    int index = (int)(&e - d->elements);
    // The re-read is built before the write and held by it, so that WriteDone finds the window and
    // the action in it. Reference 0 lets the written value show as a change. A non-null result
    // also proves that the address text fits the line buffer below.
    TMA_queue_elem *follow = NewRead(d, index, 0, 1, SbExprFAdr(e.address), ReadDone, ContextOf(win, 0, action));
    if (!follow)
        return;
    char line[MEMORY_TYPE_MAX + 2 * MEMORY_TEXT_MAX + 32];
    snprintf(line, sizeof line, "*((%s *) (%s)) = %s", d->type, SbExprFAdr(e.address), text);
    // The element's range goes along as two numbers, from which WriteDone finds the elements to
    // re-read in other windows.
    Queue(new_TMA_expression(line, (intptr_t)e.address, (intptr_t)e.end_address, WriteDone, follow));
}

namespace {

// The written range, end exclusive, and the id of the window that wrote it.
struct Written {
    ADRT address, end;
    int32_t writer;
};

void RereadWritten(int32_t windowId, void *data) {
    // The writing window is left out, as its own re-read is the one held by the write.
    auto *w = static_cast<const Written *>(data);
    if (windowId == w->writer)
        return;
    WINDOW win = alive_window_from_window_id(windowId);
    MemoryWindowData *d = memory_window_data(win);
    CellData *r = cell_data_of_window(win);
    if (!d || !r)
        return;
    for (int i = 0; i < d->rows; i++)
        for (int j = 0; j < d->columns; j++) {
            // Each read may run at once and move the window's records.
            d = memory_window_data(win);
            if (!d || !window_is_alive(windowId))
                return;
            const MemoryElement &e = d->elements[i * d->columns + j];
            if (e.offset != 0 || !address_ranges_overlap(e.address, e.end_address, w->address, w->end))
                continue;
            // Re-reading the cell under the edit field also moves the field back onto it;
            // elsewhere only the cell is redrawn and the field is left alone.
            bool onField = r->edit_field && r->edit_column == j + 1 && r->edit_row == i + 1;
            Queue(NewRead(d, i * d->columns + j, 0, 1, SbExprFAdr(e.address), ReadDone,
                          ContextOf(win, 0, onField ? MEMORY_READ_RETURN : MEMORY_READ_CELLS)));
        }
}

// Other windows are re-read first, even if the writer was closed meanwhile. The writer is checked
// after that, since those reads may run at once. After a failed write the held re-read is not
// queued.
void WriteDone(int error, TMA_queue_elem *entry) {
    auto *follow = static_cast<TMA_queue_elem *>(entry->u.expr.held);
    auto *c = follow ? static_cast<MemoryReadContext *>(follow->u.read.context) : nullptr;
    if (!c)
        return;
    if (!error) {
        Written w{(ADRT)entry->u.expr.value1, (ADRT)entry->u.expr.value2, c->window_id};
        for_all_alive_window_ids(RereadWritten, &w);
    }
    if (!window_is_alive(c->window_id))
        return;
    if (!cell_data_of_window(alive_window_from_window_id(c->window_id)))
        Death("Internal error on memory window update");
    if (!error)
        TMA_handler(follow);
}

// The window is made only when its values have arrived, so a failed read leaves a notice and no
// window. The context is therefore the cell data itself and not a window id.
void CreateDone(int error, TMA_queue_elem *entry) {
    auto *r = static_cast<CellData *>(entry->u.read.context);
    if (!r)
        Death("Internal error on memory window creation");
    if (error) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", "Cannot create memory window");
        return;
    }
    auto *d = static_cast<MemoryWindowData *>(cell_get_call_back_data(r, CELL_CB_TEXT));
    if (!d)
        Death("Internal error on memory window creation");
    ApplyItems(d, IndexItems(entry), 1, 0);
    RCT at;
    cell_get_initial_rectangle(r, &at);
    bool atDefault = at.left == kMemwinDefaultRect[0] && at.top == kMemwinDefaultRect[1] &&
                     at.right == kMemwinDefaultRect[2] && at.bottom == kMemwinDefaultRect[3];
    WINDOW win = invoke_win525(r, EM_ALL);
    // The default rectangle knows nothing of the grid: the window widens
    // until its last column shows, as far as the screen allows. A stored
    // rectangle is the user's own size and stays.
    if (win && atDefault) {
        int screen = static_cast<int>(xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WIDTH));
        // With a screen 1920 wide and left at 200, the window may grow to 1680. An unknown width
        // sets no practical limit, and a screen too narrow gives 0 instead of a negative width.
        int room = screen > 0 ? screen - at.left - 40 : 32767;
        size_only_grow_function(win, std::max(room, 0), 0);
    }
}

// The context is the new record, which has been filled apart from the window. The window keeps its
// old one until the user event hands this over, and if it was closed meanwhile the result is
// dropped.
void ChangeDone(int error, TMA_queue_elem *entry) {
    auto *d = static_cast<MemoryWindowData *>(entry->u.read.context);
    if (!d)
        Death("Internal error on memory window modification");
    if (error) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", "Quorvex internal error: Cannot change memory window");
        return;
    }
    if (!window_is_alive(d->window_id))
        return;
    ApplyItems(d, IndexItems(entry), 1, 0);
    if (!memwin_send_new_data(alive_window_from_window_id(d->window_id), d))
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s",
               "Quorvex internal error: USER event failed on memory window.");
}

}  // namespace

void new_raw_data_window(ADRT address, const char *type, const char *mode, int rows, int columns,
                         const RCT *rect, int autoRefresh, int toolbarState, int highlight) {
    highlight = dwin_feature_restricted_highlight_mode(highlight);
    MemoryWindowData *d = memwin_new_window_data(type, mode, rows, columns);
    // The new record has count 0. The count held across the call keeps it alive while the cell
    // data is set up; releasing it afterwards frees the record if nothing else took it. The read
    // below relies on the cell data holding it.
    increment_reference_count(d);
    CellData *r = memory_window_new_data(d, autoRefresh, highlight, toolbarState);
    release_reference(d);
    if (!r)
        return;
    if (rect)
        cell_set_initial_rectangle(r, rect);
    Queue(NewRead(d, 0, 0, d->rows * d->columns, SbExprFAdr(address), CreateDone, r));
}

// Returns 1 once the read is queued, not when the window has changed; 0 if the window has no
// options or cell data. Refresh flag and highlight mode change at once, the grid only in
// ChangeDone.
int raw_data_change_values(WINDOW win, ADRT address, const char *type, const char *mode, int highlight, int rows,
                           int columns, int autoRefresh) {
    MemoryWindowOptions *o = memory_window_options(win);
    CellData *r = cell_data_of_window(win);
    if (!o || !r)
        return 0;
    // The top bit is the automatic refresh; the other flag bits must be kept.
    o->flags = autoRefresh ? (o->flags | 0x80000000u) : (o->flags & ~0x80000000u);
    memory_window_set_highlight_mode(win, highlight);
    MemoryWindowData *d = memwin_new_window_data(type, mode, rows, columns);
    // ChangeDone gets nothing but this record, so the record has to know its window.
    d->window_id = r->window_id;
    Queue(NewRead(d, 0, 0, d->rows * d->columns, SbExprFAdr(address), ChangeDone, d));
    return 1;
}

void refresh_data_window(WINDOW win, const ADRT *address) {
    if (!win) {
        // Without a window all data windows are refreshed, but not from within a single write.
        if (!TMA_inside_single_write())
            refresh_all_data_windows(0);
        return;
    }
    MemoryWindowData *d = memory_window_data(win);
    if (!d)
        return;
    // A given address starts afresh, with new references and no changes shown. Without one the
    // same elements are read again against their references. The first element's offset must go
    // along, as it is not 0 while a scroll's read is still pending.
    if (address)
        Queue(NewRead(d, 0, 0, d->rows * d->columns, SbExprFAdr(*address), ReadDone,
                      ContextOf(win, 1, MEMORY_READ_REDRAW)));
    else
        Queue(NewRead(d, 0, d->elements[0].offset, d->rows * d->columns, SbExprFAdr(d->elements[0].address),
                      ReadDone, ContextOf(win, 0, MEMORY_READ_REDRAW)));
}
