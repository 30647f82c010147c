// The terminal emulator: output bytes onto the character screen (VT100
// subset or shown as codes), the escape-sequence parser, the dirty spans,
// and key codes into the keyboard buffer. See vt.h.
//
// Output comes from the target program, so it is outside input: numbers in
// a sequence saturate and every count is capped at what the screen has
// left, so each byte costs at most one pass over the screen.
#include "gui/datawin/vt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The entry with key 0 ends the table, and vio_process_key copies each sequence up to its first
// zero byte or the end of the array, so a sequence cannot contain a zero byte.
const KeyDef key_defs[] = {
    {K_DEL, {0x7F}},
    {K_INS, {0x1B, '[', '2', '~'}},
    {K_PREV, {0x1B, '[', '5', '~'}},
    {K_NEXT, {0x1B, '[', '6', '~'}},
    {K_UP, {0x1B, '[', 'A'}},
    {K_DOWN, {0x1B, '[', 'B'}},
    {K_LEFT, {0x1B, '[', 'D'}},
    {K_RIGHT, {0x1B, '[', 'C'}},
    {0, {0}},
};

namespace {

enum : unsigned char { BEL = 0x07, BS = 0x08, TAB = 0x09, LF = 0x0A, CR = 0x0D, ESC = 0x1B };

const char *const kNoMemoryResize =
    "Cannot resize the virtual I/O window because there is not enough memory. No data will be displayed.";

// The four arrays are allocated and freed together. After a failed resize all are null while rows
// and columns still hold a size, so output code must ask this before it indexes a cell.
bool have_screen(const TerminalData *t)
{
    return t->chars && t->attrs && t->dirty_first && t->dirty_last;
}

void beep(TerminalData *t)
{
    if (t->hooks && t->hooks->beep)
        t->hooks->beep(t);
}

bool is_digit(unsigned char b) { return b >= '0' && b <= '9'; }
bool is_printable(unsigned char b) { return b >= 0x20 && b <= 0x7E; }

// p := p * 10 + digit, saturating: target output may hold any digit run.
int accumulate(int p, unsigned char digit)
{
    // Since p was capped after the previous digit, the multiplication starts from at most
    // VIO_MAX_PARAM however long the digit run is.
    p = p * 10 + (digit - '0');
    return p > VIO_MAX_PARAM ? VIO_MAX_PARAM : p;
}

// Widens the row's one dirty span to take in first..last, both inclusive. A clean row of 80
// columns holds 80 and -1, so marking 5..9 gives 5..9; marking 2..3 next gives 2..9, which also
// covers the untouched cell 4.
void mark(TerminalData *t, int row, int first, int last)
{
    if (first < t->dirty_first[row])
        t->dirty_first[row] = first;
    if (last > t->dirty_last[row])
        t->dirty_last[row] = last;
}

void mark_rows(TerminalData *t, int from, int to)
{
    // An empty range (from > to) marks nothing, which erase_cells relies on when its first and
    // last rows are adjacent.
    for (int r = from; r <= to; r++)
        mark(t, r, 0, t->columns - 1);
}

// Blanks cells [from, from + n) of the grid, counted row-major.
void blank(TerminalData *t, size_t from, size_t n)
{
    // Nothing is checked here: the caller must keep from + n within rows * columns.
    memset(t->chars + from, ' ', n);
    std::fill_n(t->attrs + from, n, uint16_t{0});
}

void move_cells(TerminalData *t, size_t to, size_t from, size_t n)
{
    // The ranges overlap when rows or characters shift by less than the length moved, so this has
    // to be memmove and not memcpy.
    memmove(t->chars + to, t->chars + from, n);
    memmove(t->attrs + to, t->attrs + from, n * sizeof *t->attrs);
}

size_t cell(const TerminalData *t, int row, int col)
{
    // col may equal columns, which gives the index just past the row; count_action uses that to
    // find the row's last k cells.
    return static_cast<size_t>(row) * static_cast<size_t>(t->columns) + static_cast<size_t>(col);
}

// The screen moves up (n > 0) or down (n < 0) by |n| rows; rows coming in
// are blank.
void scroll(TerminalData *t, int from_row, int n)
{
    // Only the rows from from_row to the bottom take part; those above stay, and the cursor is not
    // moved.
    size_t width = static_cast<size_t>(t->columns);
    int count = t->rows - from_row;
    // Capping the count keeps the indices inside the grid. With 24 rows, from_row 20 and n 9,
    // count is 4, k is 4 and kept is 0, so nothing moves and the four rows are blanked.
    int k = std::min(n < 0 ? -n : n, count);
    size_t kept = static_cast<size_t>(count - k) * width;
    if (n > 0) {
        move_cells(t, cell(t, from_row, 0), cell(t, from_row + k, 0), kept);
        blank(t, cell(t, t->rows - k, 0), static_cast<size_t>(k) * width);
    } else {
        move_cells(t, cell(t, from_row + k, 0), cell(t, from_row, 0), kept);
        blank(t, cell(t, from_row, 0), static_cast<size_t>(k) * width);
    }
    // Rows that were only shifted have new contents too, so the whole region is marked and not
    // just the blank rows.
    mark_rows(t, from_row, t->rows - 1);
}

// Moves the cursor down one row and keeps its column; on the last row the whole screen scrolls up
// instead. A wrap still owed from the old row is cancelled.
void index_down(TerminalData *t)
{
    if (t->cursor_row < t->rows - 1)
        t->cursor_row++;
    else
        scroll(t, 0, 1);
    t->pending_wrap = 0;
}

// The mirror of index_down: on the top row the screen scrolls down and a blank row comes in above.
void reverse_index(TerminalData *t)
{
    if (t->cursor_row > 0)
        t->cursor_row--;
    else
        scroll(t, 0, -1);
    t->pending_wrap = 0;
}

void cursor_to(TerminalData *t, int row, int col)
{
    // Clamping is what lets callers pass raw results: the position 0;0 arrives as -1,-1 and
    // becomes the top left cell, and a saturated count stops at the edge.
    t->cursor_row = std::clamp(row, 0, t->rows - 1);
    t->cursor_col = std::clamp(col, 0, t->columns - 1);
    t->pending_wrap = 0;
}

// The letters that take a count: cursor moves, insert and delete.
void count_action(TerminalData *t, unsigned char letter, int c)
{
    int row = t->cursor_row, col = t->cursor_col;
    // A count of 0 moves the cursor by one, but for insert and delete it means no change, hence
    // the separate test after the first switch.
    int move = c == 0 ? 1 : c;
    switch (letter) {
    case 'A': cursor_to(t, row - move, col); return;
    case 'B': cursor_to(t, row + move, col); return;
    case 'C': cursor_to(t, row, col + move); return;
    case 'D': cursor_to(t, row, col - move); return;
    }
    if (c == 0)
        return;
    size_t rest = static_cast<size_t>(t->columns - col);
    switch (letter) {
    case '@':
    case 'P': {
        if (col >= t->columns - 1)
            return;
        // With 80 columns, the cursor at column 70 and a count of 20, rest and k are both 10, so
        // no cell moves and the rest of the row is blanked. Cells never spill into the next row.
        size_t k = std::min(static_cast<size_t>(c), rest);
        if (letter == '@') {
            move_cells(t, cell(t, row, col) + k, cell(t, row, col), rest - k);
            blank(t, cell(t, row, col), k);
        } else {
            move_cells(t, cell(t, row, col), cell(t, row, col) + k, rest - k);
            blank(t, cell(t, row, t->columns) - k, k);
        }
        mark(t, row, col, t->columns - 1);
        return;
    }
    case 'L':
    case 'M':
        if (row >= t->rows - 1)
            return;
        // Inserting rows pushes the cursor's row and those below it down; deleting pulls the rows
        // below up over it. scroll caps the count.
        scroll(t, row, letter == 'L' ? -c : c);
        return;
    }
}

// Blanks one row-major run, both end cells included. With 80 columns, from 2,10 to 4,5 is 325 -
// 170 + 1 = 156 cells: 70 in row 2, 80 in row 3 and 6 in row 4. The start must not lie after the
// end.
void erase_cells(TerminalData *t, int row_from, int col_from, int row_to, int col_to)
{
    blank(t, cell(t, row_from, col_from), cell(t, row_to, col_to) - cell(t, row_from, col_from) + 1);
    if (row_from == row_to) {
        mark(t, row_from, col_from, col_to);
        return;
    }
    mark(t, row_from, col_from, t->columns - 1);
    mark_rows(t, row_from + 1, row_to - 1);
    mark(t, row_to, 0, col_to);
}

// 'J' and 'K' with their parameter; false for a parameter they do not know.
bool erase(TerminalData *t, unsigned char letter, int n)
{
    int row = t->cursor_row, col = t->cursor_col, last_row = t->rows - 1, last_col = t->columns - 1;
    // Checked before anything is blanked, so a rejected sequence leaves the cells as they were and
    // the caller can show its bytes.
    if (n < 0 || n > 2)
        return false;
    if (letter == 'J') {
        if (n == 0)
            erase_cells(t, row, col, last_row, last_col);
        else if (n == 1)
            erase_cells(t, 0, 0, row, col);
        else
            erase_cells(t, 0, 0, last_row, last_col);
        return true;
    }
    // 0 erases from the cursor to the end, 1 from the start through the cursor, 2 everything; here
    // within the cursor's row, above over the whole screen.
    erase_cells(t, row, n == 0 ? col : 0, row, n == 1 ? col : last_col);
    if (t->hooks && t->hooks->draw_row)
        t->hooks->draw_row(t, row);
    return true;
}

// The parameters keep their old values, so the states that begin a number must set or clear it
// themselves.
void end_sequence(TerminalData *t)
{
    t->state = 0;
    t->seq_len = 0;
}

// Shows what was kept of a sequence the parser does not know (ESC as ^[).
void unrecognized(TerminalData *t)
{
    // The bytes are copied and the sequence ended before any is shown, because vio_show_raw_char
    // ends in vio_put_char, which would feed them back to the parser while state is not 0.
    unsigned char kept[VIO_SEQ_SIZE];
    int n = t->seq_len;
    memcpy(kept, t->seq, static_cast<size_t>(n));
    end_sequence(t);
    for (int i = 0; i < n; i++)
        vio_show_raw_char(t, kept[i]);
}

// strchr also finds the terminating zero of its string, so without the first test a zero byte
// would count as a letter.
bool is_count_letter(unsigned char b) { return b && strchr("@ABCDLMP", b); }

void write_char(TerminalData *t, unsigned char b)
{
    int last = t->columns - 1;
    // A character in the last column leaves the cursor there and only notes that a wrap is due;
    // the next character carries it out. So a full row does not scroll the screen until more text
    // comes. Without auto_wrap the last cell is overwritten instead.
    if (t->cursor_col == last && t->pending_wrap) {
        if (t->auto_wrap) {
            index_down(t);
            t->cursor_col = 0;
        } else {
            t->pending_wrap = 0;
        }
    }
    size_t at = cell(t, t->cursor_row, t->cursor_col);
    t->chars[at] = static_cast<char>(is_printable(b) ? b : '.');
    t->attrs[at] = t->attribute;
    mark(t, t->cursor_row, t->cursor_col, t->cursor_col);
    if (t->cursor_col < last)
        t->cursor_col++;
    else
        t->pending_wrap = 1;
}

// Two lowercase hexadecimal digits and a zero byte.
void put_hex(char *to, unsigned char b)
{
    static const char kDigits[] = "0123456789abcdef";
    to[0] = kDigits[b >> 4];
    to[1] = kDigits[b & 15];
    to[2] = '\0';
}

void put_text(TerminalData *t, const char *s)
{
    while (*s)
        vio_put_char(t, static_cast<unsigned char>(*s++));
}

void *screen_alloc(const TerminalData *t, size_t size)
{
    // The arrays are released with free(), so an alloc hook must return memory that free()
    // accepts; null means there is none.
    return t->hooks && t->hooks->alloc ? t->hooks->alloc(size) : malloc(size);
}

void free_screen(TerminalData *t)
{
    free(t->chars);
    free(t->attrs);
    free(t->dirty_first);
    free(t->dirty_last);
    // The nulls make have_screen false and a second call harmless.
    t->chars = nullptr;
    t->attrs = nullptr;
    t->dirty_first = nullptr;
    t->dirty_last = nullptr;
}

} // namespace

// Allocates just the keyboard buffer; the cells come with the first vio_resize_screen, and until
// then output is dropped. The old kbd pointer is overwritten, so none may be held. On -1 the other
// fields are unchanged.
int vio_screen_init(TerminalData *t)
{
    t->kbd = static_cast<unsigned char *>(screen_alloc(t, VIO_KBD_SIZE));
    if (!t->kbd)
        return -1;
    t->kbd_count = 0;
    t->state = 0;
    t->seq_len = 0;
    t->cursor_shown = 1;
    t->local_echo = 1;
    return 0;
}

void vio_screen_free(TerminalData *t)
{
    free_screen(t);
    free(t->kbd);
    t->kbd = nullptr;
    t->kbd_count = 0;
}

void vio_clear_dirty_spans(TerminalData *t)
{
    if (!have_screen(t))
        return;
    // first > last is the mark of a clean row: any later mark() is below columns and above -1, so
    // it replaces both ends.
    std::fill_n(t->dirty_first, t->rows, t->columns);
    std::fill_n(t->dirty_last, t->rows, -1);
}

// Returns 1 and sets the inclusive, 0-based span when the row has changes. On 0 (clean row, row
// out of range, no screen) *first and *last are left alone.
int vio_get_dirty_span(const TerminalData *t, int row, int *first, int *last)
{
    if (!have_screen(t) || row < 0 || row >= t->rows || t->dirty_first[row] > t->dirty_last[row])
        return 0;
    *first = t->dirty_first[row];
    *last = t->dirty_last[row];
    return 1;
}

// Codes add up until taken back: 1, 4 and then 22 leave only the underline. Unknown codes are
// ignored, so the others in a list still take effect.
void vio_set_attribute(TerminalData *t, int code)
{
    switch (code) {
    case 0: t->attribute = 0; break;
    case 1: t->attribute |= VIO_BOLD; break;
    case 4: t->attribute |= VIO_UNDERLINE; break;
    case 5: t->attribute |= VIO_BLINK; break;
    case 7: t->attribute |= VIO_REVERSE; break;
    case 8: t->attribute |= VIO_CONCEALED; break;
    case 22: t->attribute &= static_cast<uint16_t>(~VIO_BOLD); break;
    case 24: t->attribute &= static_cast<uint16_t>(~VIO_UNDERLINE); break;
    case 25: t->attribute &= static_cast<uint16_t>(~VIO_BLINK); break;
    case 27: t->attribute &= static_cast<uint16_t>(~VIO_REVERSE); break;
    case 28: t->attribute &= static_cast<uint16_t>(~VIO_CONCEALED); break;
    default: break;
    }
}

// The answer goes into the keyboard buffer, where the target reads it like typed keys; 24 rows by
// 80 columns gives ESC and "[?24,80c", 9 bytes. It is stored whole or not at all, so the target
// never gets part of one.
void vio_send_size_report(TerminalData *t)
{
    if (!t->kbd)
        return;
    char text[32];
    int n = snprintf(text, sizeof text, "%c[?%d,%dc", ESC, t->rows, t->columns);
    if (n <= 0 || t->kbd_count + n > VIO_KBD_SIZE)
        return;
    memcpy(t->kbd + t->kbd_count, text, static_cast<size_t>(n));
    t->kbd_count += n;
}

// Takes one byte of an open sequence; state says what may follow. A return inside the switch keeps
// the sequence open or has already ended it through unrecognized, while a break means it was
// carried out and is ended at the bottom. ESC [ 1 0 ; 5 H goes through states 1, 2, 7, 7, 8 and 9
// and puts the cursor at row 9, column 4, counted from 0.
void vio_process_output_char(TerminalData *t, unsigned char b)
{
    if (!have_screen(t) || t->state == 0)
        return;
    // Bytes beyond the buffer are still parsed but not kept, so an unknown long sequence is shown
    // only by its beginning.
    if (t->seq_len < VIO_SEQ_SIZE)
        t->seq[t->seq_len++] = b;
    switch (t->state) {
    case 1:
        // An omitted first number must read as 0: in ESC [ ; 5 H no digit ever sets param1.
        t->param1 = 0;
        if (b == 'D') {
            index_down(t);
        } else if (b == 'E') {
            t->cursor_col = 0;
            index_down(t);
        } else if (b == 'M') {
            reverse_index(t);
        } else if (b == '[') {
            t->state = 2;
            return;
        } else {
            unrecognized(t);
            return;
        }
        break;
    case 2:
        if (is_digit(b)) {
            t->param1 = b - '0';
            t->state = 7;
            return;
        }
        if (b == ';') {
            t->param2 = 0;
            t->state = 5;
            return;
        }
        if (b == '?') {
            t->param1 = 0;
            t->state = 3;
            return;
        }
        if (is_count_letter(b))
            count_action(t, b, 1);
        else if (b == 'H')
            cursor_to(t, 0, 0);
        else if (b == 'J' || b == 'K')
            erase(t, b, 0);
        else if (b == 'm')
            t->attribute = 0;
        else {
            unrecognized(t);
            return;
        }
        break;
    case 3:
        // At least one digit has to follow the question mark; only then does state 4 accept a
        // final letter.
        if (!is_digit(b)) {
            unrecognized(t);
            return;
        }
        t->param1 = accumulate(t->param1, b);
        t->state = 4;
        return;
    case 4:
        if (is_digit(b)) {
            t->param1 = accumulate(t->param1, b);
            return;
        }
        // Just these pairs of number and letter are known. 7 and 25 are switches that h sets and l
        // clears, while 92 with l is a request, answered through the keyboard buffer.
        if (b == 'h' && t->param1 == 7)
            t->auto_wrap = 1;
        else if (b == 'h' && t->param1 == 25)
            t->cursor_shown = 1;
        else if (b == 'l' && t->param1 == 7)
            t->auto_wrap = 0;
        else if (b == 'l' && t->param1 == 25)
            t->cursor_shown = 0;
        else if (b == 'l' && t->param1 == 92)
            vio_send_size_report(t);
        else {
            unrecognized(t);
            return;
        }
        break;
    // A semicolon has just been read: after an omitted first number in state 5, after a given one
    // in state 8.
    case 5:
    case 8:
        if (is_digit(b)) {
            t->param2 = accumulate(t->param2, b);
            t->state = 9;
            return;
        }
        // The second number is missing and counts as 0. ESC [ 10 ; H goes to row 9, column 0 after
        // clamping, and a final m clears all attributes, just as applying a last code 0 would.
        if (b == 'H')
            cursor_to(t, t->param1 - 1, t->param2 - 1);
        else if (b == 'm')
            t->attribute = 0;
        else {
            unrecognized(t);
            return;
        }
        break;
    case 7:
        if (is_digit(b)) {
            t->param1 = accumulate(t->param1, b);
            return;
        }
        if (b == ';' || b == ',') {
            t->param2 = 0;
            t->state = b == ';' ? 8 : 12;
            return;
        }
        // erase refuses numbers above 2, so ESC [ 3 J appears on screen as ^[[3J. For 12 the sense
        // is reversed: h turns local echo off and l turns it on.
        if (b == 'J' || b == 'K') {
            if (!erase(t, b, t->param1)) {
                unrecognized(t);
                return;
            }
        } else if (is_count_letter(b))
            count_action(t, b, t->param1);
        else if (b == 'm')
            vio_set_attribute(t, t->param1);
        else if (b == 'h' && t->param1 == 12)
            t->local_echo = 0;
        else if (b == 'l' && t->param1 == 12)
            t->local_echo = 1;
        else {
            unrecognized(t);
            return;
        }
        break;
    case 9:
        if (is_digit(b)) {
            t->param2 = accumulate(t->param2, b);
            return;
        }
        if (b == ';') {
            t->param3 = 0;
            t->state = 10;
            return;
        }
        if (b == 'H') {
            cursor_to(t, t->param1 - 1, t->param2 - 1);
        } else if (b == 'm') {
            // Codes apply from left to right, so 0;1 leaves just bold, while 1;0 leaves nothing.
            vio_set_attribute(t, t->param1);
            vio_set_attribute(t, t->param2);
        } else {
            unrecognized(t);
            return;
        }
        break;
    case 10:
    case 11:
        if (is_digit(b)) {
            t->param3 = accumulate(t->param3, b);
            t->state = 11;
            return;
        }
        if (b != ';' && b != 'm') {
            unrecognized(t);
            return;
        }
        // The two earlier codes are applied now because their fields are needed again if the list
        // goes on. For 0;1;4;7 the semicolon after 4 applies 0 and 1 and moves 4 to param1; 7 then
        // lands in param2 and the final m applies both.
        vio_set_attribute(t, t->param1);
        vio_set_attribute(t, t->param2);
        if (b == ';') {
            // A longer list goes on pairwise.
            t->param1 = t->param3;
            t->param2 = 0;
            t->state = 9;
            return;
        }
        vio_set_attribute(t, t->param3);
        break;
    case 12:
        if (!is_digit(b)) {
            unrecognized(t);
            return;
        }
        // The number after the comma reuses param2; a question mark, an optional further number
        // and h must follow, or the bytes are shown as unknown.
        t->param2 = b - '0';
        t->state = 13;
        return;
    case 13:
        if (is_digit(b)) {
            t->param2 = accumulate(t->param2, b);
            return;
        }
        if (b != '?') {
            unrecognized(t);
            return;
        }
        t->private_param = 0;
        // -1 stands until the final h arrives, so an unfinished sequence can be told from a
        // complete one.
        t->private_final = -1;
        t->state = 14;
        return;
    case 14:
        if (is_digit(b)) {
            t->private_param = accumulate(t->private_param, b);
            return;
        }
        if (b != 'h') {
            unrecognized(t);
            return;
        }
        t->private_final = 'h';
        break;
    default:
        // No other state is ever entered; start afresh should one be found.
        unrecognized(t);
        return;
    }
    end_sequence(t);
}

void vio_put_char(TerminalData *t, unsigned char b)
{
    if (!have_screen(t))
        return;
    // While a sequence is open even control codes go to the parser: a line feed after ESC [ makes
    // it unknown and shows ^[[^J instead of moving the cursor.
    if (t->state != 0) {
        vio_process_output_char(t, b);
        return;
    }
    switch (b) {
    case BEL:
        beep(t);
        return;
    case BS:
        // Backspace only moves the cursor; the cell it reaches keeps its character. At column 0
        // nothing happens.
        if (t->cursor_col > 0) {
            t->cursor_col--;
            t->pending_wrap = 0;
        }
        return;
    case TAB:
        // Goes to the next multiple of 8 without writing cells: from column 3 to 8, from 8 to 16.
        // In 80 columns, 75 leads to 80 and is pulled back to 79.
        t->cursor_col += 8 - t->cursor_col % 8;
        if (t->cursor_col >= t->columns) {
            t->cursor_col = t->columns - 1;
            t->pending_wrap = 0;
        }
        return;
    case LF:
        // The column stays, so text after a bare line feed goes on below the place where it
        // stopped.
        index_down(t);
        return;
    case CR:
        t->cursor_col = 0;
        t->pending_wrap = 0;
        return;
    case ESC:
        // ESC itself is kept as the first byte, so unrecognized can show the sequence from its
        // start.
        t->seq[0] = ESC;
        t->seq_len = 1;
        t->state = 1;
        return;
    default:
        write_char(t, b);
        return;
    }
}

// Writes a byte as printable text only, so the result cannot itself act as a control code: 0x1B
// becomes ^[ (27 + 64 is the code of '['), 0x7F becomes \x7f.
void vio_show_raw_char(TerminalData *t, unsigned char b)
{
    char text[8];
    if (is_printable(b)) {
        text[0] = static_cast<char>(b), text[1] = '\0';
    } else if (b < 0x20) {
        text[0] = '^', text[1] = static_cast<char>(b + 64), text[2] = '\0';
    } else {
        text[0] = '\\', text[1] = 'x';
        put_hex(text + 2, b);
    }
    put_text(t, text);
}

void vio_output_char(TerminalData *t, unsigned char b)
{
    if (!have_screen(t))
        return;
    // The codes are formatted by hand: this runs for every byte of a write.
    char text[8] = {};
    // The code formats show every byte, control codes included, and move the cursor only by the
    // text they write. A line feed comes out as "d010 ", "o012 " or "0x0a ".
    switch (t->output_format) {
    case VIO_FORMAT_CONTROL_CODES:
        vio_show_raw_char(t, b);
        return;
    case VIO_FORMAT_DECIMAL:
        text[0] = 'd', text[1] = static_cast<char>('0' + b / 100);
        text[2] = static_cast<char>('0' + b / 10 % 10), text[3] = static_cast<char>('0' + b % 10);
        text[4] = ' ';
        break;
    case VIO_FORMAT_OCTAL:
        text[0] = 'o', text[1] = static_cast<char>('0' + (b >> 6));
        text[2] = static_cast<char>('0' + (b >> 3 & 7)), text[3] = static_cast<char>('0' + (b & 7));
        text[4] = ' ';
        break;
    case VIO_FORMAT_HEXADECIMAL:
        text[0] = '0', text[1] = 'x';
        put_hex(text + 2, b);
        text[4] = ' ';
        break;
    default:
        vio_put_char(t, b);
        // The carriage return is added after the line feed, so the next text starts at column 0 of
        // the new row.
        if (b == LF && t->map_linefeed)
            vio_put_char(t, CR);
        return;
    }
    put_text(t, text);
}

void vio_process_key(TerminalData *t, int key)
{
    if (!t->kbd)
        return;
    unsigned char bytes[8];
    int n = 0;
    const KeyDef *def = key_defs;
    // The table is searched first, so its keys win over the plain byte range. Key 0 stops at the
    // end entry and is then stored as a zero byte; codes outside 0..255 that are not in the table
    // are ignored.
    while (def->key != 0 && def->key != key)
        def++;
    if (def->key != 0) {
        while (n < static_cast<int>(sizeof def->seq) && def->seq[n])
            bytes[n] = def->seq[n], n++;
    } else if (key >= 0 && key <= 255) {
        bytes[n++] = static_cast<unsigned char>(key);
    } else {
        return;
    }
    // A key is stored with all its bytes or refused with a beep, since half an escape sequence
    // would reach the target as different keys.
    if (t->kbd_count + n > VIO_KBD_SIZE) {
        beep(t);
        return;
    }
    memcpy(t->kbd + t->kbd_count, bytes, static_cast<size_t>(n));
    t->kbd_count += n;
    const TerminalHooks *h = t->hooks;
    if (t->local_echo) {
        // The echo runs through the emulator like target output, so in VT100 format an echoed K_UP
        // moves the cursor up a row. The cursor is taken off before each byte and drawn after it,
        // as the byte may move it.
        for (int i = 0; i < n; i++) {
            if (h && h->draw_cursor)
                h->draw_cursor(t, 0);
            // Leaves draw_dirty with the change of this one byte; earlier changes must have been
            // drawn by now, as their spans are forgotten.
            vio_clear_dirty_spans(t);
            // A typed Return starts a new line on the screen.
            if (bytes[i] == CR && t->output_format == VIO_FORMAT_VT100)
                vio_output_char(t, LF);
            vio_output_char(t, bytes[i]);
            if (h && h->draw_dirty)
                h->draw_dirty(t);
            if (t->cursor_shown && h && h->draw_cursor)
                h->draw_cursor(t, 1);
        }
    }
    if (h && h->repaint)
        h->repaint(t);
}

// Builds a new grid of the clamped size and copies the common top left part of the characters and
// attributes as asked. Returns 0, or -1 without memory; then the old grid is gone too and output
// is dropped until a later resize succeeds.
int vio_resize_screen(TerminalData *t, int rows, int columns, int keep_chars, int keep_attrs)
{
    // Taken before the fields change, because the old cells can only be found with the old row
    // width.
    int old_rows = t->rows, old_columns = t->columns;
    t->rows = std::clamp(rows, 1, static_cast<int>(VIO_MAX_ROWS));
    t->columns = std::clamp(columns, 1, static_cast<int>(VIO_MAX_COLUMNS));
    t->cursor_col = std::clamp(t->cursor_col, 0, t->columns - 1);
    t->cursor_row = std::clamp(t->cursor_row, 0, t->rows - 1);

    size_t cells = static_cast<size_t>(t->rows) * static_cast<size_t>(t->columns);
    size_t rows_size = static_cast<size_t>(t->rows) * sizeof(int);
    char *chars = static_cast<char *>(screen_alloc(t, cells + 1));
    auto *attrs = static_cast<uint16_t *>(screen_alloc(t, cells * sizeof(uint16_t)));
    auto *first = static_cast<int *>(screen_alloc(t, rows_size));
    auto *last = static_cast<int *>(screen_alloc(t, rows_size));
    bool ok = chars && attrs && first && last;
    if (ok) {
        memset(chars, ' ', cells);
        chars[cells] = '\0';
        std::fill_n(attrs, cells, uint16_t{0});
        int common_rows = std::min(old_rows, t->rows);
        size_t common_cols = static_cast<size_t>(std::min(old_columns, t->columns));
        for (int r = 0; r < common_rows; r++) {
            size_t to = cell(t, r, 0);
            // cell() cannot serve here: it would use the new column count. Going from 80 to 100
            // columns, row 2 is read from 160 and written to 200.
            size_t from = static_cast<size_t>(r) * static_cast<size_t>(old_columns);
            if (keep_chars && t->chars)
                memcpy(chars + to, t->chars + from, common_cols);
            if (keep_attrs && t->attrs)
                memcpy(attrs + to, t->attrs + from, common_cols * sizeof(uint16_t));
        }
    } else {
        // Some of the four may have been allocated; free() accepts null for the rest.
        free(chars);
        free(attrs);
        free(first);
        free(last);
    }
    // The old arrays go even on failure: they no longer match rows and columns, and indexing them
    // with the new size could run past their end.
    free_screen(t);
    if (ok) {
        t->chars = chars;
        t->attrs = attrs;
        t->dirty_first = first;
        t->dirty_last = last;
        // The span arrays come uninitialised from the allocator and must be set to clean before
        // any mark().
        vio_clear_dirty_spans(t);
    }
    const TerminalHooks *h = t->hooks;
    // Called on failure as well, with the new size set but no cells, so the hook must cope with
    // null arrays.
    if (h && h->resized)
        h->resized(t);
    if (ok)
        return 0;
    if (h && h->message)
        h->message(t, kNoMemoryResize);
    return -1;
}

// Any mode homes the cursor and blanks the cells; VIO_RESET also drops an open sequence and
// restores echo, cursor and normal colours. Resizing to the current size supplies the blank grid,
// and it also tries the allocation again if an earlier one failed.
void vio_reset_screen(TerminalData *t, int mode)
{
    t->cursor_row = 0;
    t->cursor_col = 0;
    if (mode == VIO_RESET) {
        t->local_echo = 1;
        t->cursor_shown = 1;
        t->pending_wrap = 0;
        t->state = 0;
        t->param1 = t->param2 = t->param3 = 0;
        t->private_param = t->private_final = 0;
        t->seq_len = 0;
        t->reverse = 0;
    }
    // Neither keeps the old cells' attributes: blank cells left reverse or
    // highlighted would stay on screen as coloured blocks.
    vio_resize_screen(t, t->rows, t->columns, 0, 0);
    if (t->hooks && t->hooks->view_home)
        t->hooks->view_home(t);
}
