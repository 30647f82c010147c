// Fuzz target of the terminal emulator: target output, keys, resizes (some
// of them running out of memory), resets and the window taking keyboard
// bytes, in any order.
//
// The input starts with three bytes: rows, columns and modes (output
// format, auto wrap, map linefeed, local echo). Then each byte is output,
// except:
//   0xFF a b   a key: b, its negative (a & 2), or 256 + b (a & 1)
//   0xFE r c f a resize to r % 64 x c % 160 (0 is clamped), keeping
//              characters (f & 1) and attributes (f & 2); with f & 4 the
//              allocation number f >> 3 & 3 and those after it fail
//   0xFD m     Reset (m even) or Clear (m odd)
//   0xFC n     the window takes up to n keyboard bytes from the front
//   0xFB       the dirty spans are emptied
//   0xFA b     b is output as it is
// After every step the cursor is on the screen, the dirty spans lie inside
// it, the keyboard buffer holds at most 250 bytes and the parser is in a
// known state.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gui/datawin/vt.h"

namespace {

int vAllocsBeforeFailure = -1;  // -1: allocations succeed

void check(bool ok)
{
    if (!ok)
        abort();
}

void check_terminal(const TerminalData *t)
{
    check(t->kbd_count >= 0 && t->kbd_count <= VIO_KBD_SIZE);
    check(t->state >= 0 && t->state <= 14);
    check(t->seq_len >= 0 && t->seq_len <= VIO_SEQ_SIZE);
    check(t->rows >= 1 && t->rows <= VIO_MAX_ROWS && t->columns >= 1 && t->columns <= VIO_MAX_COLUMNS);
    check(t->cursor_row >= 0 && t->cursor_row < t->rows);
    check(t->cursor_col >= 0 && t->cursor_col < t->columns);
    if (!t->chars)
        return;
    check(t->chars[static_cast<size_t>(t->rows) * static_cast<size_t>(t->columns)] == '\0');
    for (int r = 0; r < t->rows; r++) {
        int first, last;
        if (vio_get_dirty_span(t, r, &first, &last))
            check(first >= 0 && first <= last && last < t->columns);
    }
}

void hook_check(TerminalData *t) { check_terminal(t); }
void hook_row(TerminalData *t, int row)
{
    check(row >= 0 && row < t->rows);
    check_terminal(t);
}
void hook_cursor(TerminalData *t, int) { check_terminal(t); }
void hook_message(TerminalData *, const char *text) { check(text && *text); }
void *hook_alloc(size_t size)
{
    if (vAllocsBeforeFailure == 0)
        return nullptr;
    if (vAllocsBeforeFailure > 0)
        vAllocsBeforeFailure--;
    return malloc(size);
}

const TerminalHooks kHooks = {hook_check, hook_row,   hook_check,   hook_cursor, hook_check,
                              hook_check, hook_check, hook_message, hook_alloc};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    vAllocsBeforeFailure = -1;
    TerminalData t{};
    t.hooks = &kHooks;
    if (vio_screen_init(&t) != 0)
        return 0;
    vio_resize_screen(&t, 1 + data[0] % 48, 1 + data[1] % 132, 0, 0);
    t.output_format = data[2] % 5;
    t.auto_wrap = (data[2] >> 3) & 1;
    t.map_linefeed = (data[2] >> 4) & 1;
    t.local_echo = (data[2] >> 5) & 1;

    size_t i = 3;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        uint8_t b = data[i++];
        switch (b) {
        case 0xFF: {
            uint8_t a = next(), k = next();
            vio_process_key(&t, (a & 1) ? 256 + k : (a & 2) ? -k : k);
            break;
        }
        case 0xFE: {
            uint8_t r = next(), c = next(), f = next();
            vAllocsBeforeFailure = (f & 4) ? (f >> 3) & 3 : -1;
            vio_resize_screen(&t, r % 64, c % 160, f & 1, f & 2);
            vAllocsBeforeFailure = -1;
            break;
        }
        case 0xFD:
            vio_reset_screen(&t, next() & 1 ? VIO_CLEAR : VIO_RESET);
            break;
        case 0xFC: {
            int n = next();
            if (n > t.kbd_count)
                n = t.kbd_count;
            memmove(t.kbd, t.kbd + n, static_cast<size_t>(t.kbd_count - n));
            t.kbd_count -= n;
            break;
        }
        case 0xFB:
            vio_clear_dirty_spans(&t);
            break;
        case 0xFA:
            vio_output_char(&t, next());
            break;
        default:
            vio_output_char(&t, b);
            break;
        }
        check_terminal(&t);
    }
    vio_screen_free(&t);
    return 0;
}
