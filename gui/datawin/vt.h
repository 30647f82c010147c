// The terminal emulator behind a terminal window: a character screen with
// per-cell attributes that the target's output is written to (a subset of
// the VT100 control functions, or the bytes shown as codes), the dirty spans
// that tell the window what to redraw, and the keyboard buffer that keys are
// translated into and the target reads from.
//
// It makes no toolkit call: the beep, the redraws and the out-of-memory
// message go through the hooks of the screen record, so the emulator runs
// without a window (unit tests, the fuzz target). The window (termwin.cpp)
// allocates the record zeroed, installs its hooks and its window, calls
// vio_screen_init and then builds the screen with vio_resize_screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/xvt/xvt.h"

enum {
    VIO_KBD_SIZE = 250,     // keyboard buffer capacity, in bytes
    VIO_SEQ_SIZE = 10,      // bytes of an escape sequence kept for showing it
    VIO_MAX_ROWS = 999,
    VIO_MAX_COLUMNS = 999,
    VIO_MAX_PARAM = 9999,   // a sequence's numbers saturate here
};

// Cell attribute bits (current attribute and cells).
enum : uint16_t {
    VIO_BOLD = 1,
    VIO_UNDERLINE = 2,
    VIO_BLINK = 4,
    VIO_REVERSE = 8,
    VIO_CONCEALED = 16,
};

// How output bytes are shown (the setting "output_format").
enum vio_output_format {
    VIO_FORMAT_VT100 = 0,
    VIO_FORMAT_CONTROL_CODES = 1,
    VIO_FORMAT_DECIMAL = 2,
    VIO_FORMAT_OCTAL = 3,
    VIO_FORMAT_HEXADECIMAL = 4,
};

struct TerminalData;

// What the emulator asks of whoever shows the screen. Every entry may be
// null: that request is then dropped.
struct TerminalHooks {
    void (*beep)(TerminalData *t);
    // Draws one whole row now (an erased line).
    void (*draw_row)(TerminalData *t, int row);
    // Draws the dirty spans now (an echoed key).
    void (*draw_dirty)(TerminalData *t);
    // Draws the cursor cell with the cursor colours (1) or as a plain cell (0).
    void (*draw_cursor)(TerminalData *t, int with_cursor);
    // Asks the window to repaint itself.
    void (*repaint)(TerminalData *t);
    // The screen has a new size (cell metrics, off-screen image).
    void (*resized)(TerminalData *t);
    // The view goes back to the first row and column; scroll bars and repaint.
    void (*view_home)(TerminalData *t);
    // A message box of level 2 (an error).
    void (*message)(TerminalData *t, const char *text);
    // Where the screen's blocks come from (malloc when null).
    void *(*alloc)(size_t size);
};

// The emulator's part of a terminal window's record.
struct TerminalData {
    const TerminalHooks *hooks;
    WINDOW win;                  // the window showing the screen, for the hooks

    unsigned char *kbd;          // VIO_KBD_SIZE bytes, oldest first
    int kbd_count;

    int rows, columns;
    char *chars;                 // rows x columns, row-major, then a zero byte
    uint16_t *attrs;             // rows x columns, parallel to chars
    int *dirty_first;            // per row: the span changed since the last
    int *dirty_last;             // redraw (empty while first > last)

    int cursor_row, cursor_col;  // 0-based
    uint16_t attribute;          // written into every cell that gets a character
    int local_echo;
    int cursor_shown;
    int pending_wrap;            // a character went into the last column
    int auto_wrap;
    int map_linefeed;
    int output_format;           // vio_output_format
    int reverse;                 // the window swaps its colours

    int state;                   // parser state, 0 (ground) to 14
    int param1, param2, param3;
    int private_param, private_final;
    unsigned char seq[VIO_SEQ_SIZE];
    int seq_len;
};

// One row of key_defs: a key code and the bytes it sends (zero-padded).
struct KeyDef {
    int32_t key;
    unsigned char seq[8];
};
// Keys that send byte sequences, ended by a row with key code 0.
extern const KeyDef key_defs[];

// Sets up a zeroed record: its keyboard buffer, cursor shown, local echo
// on; no screen yet (vio_resize_screen builds it). 0 on success, -1 when
// memory ran out.
int vio_screen_init(TerminalData *t);
// Frees the keyboard buffer and the screen blocks.
void vio_screen_free(TerminalData *t);

// Writes a byte the target sent (or local echo produced) in the output format.
void vio_output_char(TerminalData *t, unsigned char b);
// The ground-state writer; hands the byte to the parser inside a sequence.
void vio_put_char(TerminalData *t, unsigned char b);
// One step of the escape-sequence parser (parser state not 0).
void vio_process_output_char(TerminalData *t, unsigned char b);
// Writes a byte in visible notation (^M, \x80) through vio_put_char.
void vio_show_raw_char(TerminalData *t, unsigned char b);
// Applies one SGR code to the current attribute.
void vio_set_attribute(TerminalData *t, int code);
// Translates a key code into keyboard-buffer bytes and echoes them.
void vio_process_key(TerminalData *t, int key);
// Rebuilds the screen at rows x columns (each clamped to 1..999), keeping the
// overlap of the old characters and attributes when asked. 0 on success; -1
// when memory ran out: the screen is then missing and output is ignored
// until a resize succeeds (keys still reach the keyboard buffer).
int vio_resize_screen(TerminalData *t, int rows, int columns, int keep_chars, int keep_attrs);
// mode 0 Reset, mode 1 Clear.
enum { VIO_RESET = 0, VIO_CLEAR = 1 };
void vio_reset_screen(TerminalData *t, int mode);
// Appends the size report to the keyboard buffer when it fits.
void vio_send_size_report(TerminalData *t);

// Dirty spans, for the window's redraw: all rows clean again; the span of a
// row (1, with its first and last column) or 0 when the row is clean.
void vio_clear_dirty_spans(TerminalData *t);
int vio_get_dirty_span(const TerminalData *t, int row, int *first, int *last);
