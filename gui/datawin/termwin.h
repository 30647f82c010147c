// Terminal windows: the window that shows a terminal's screen (vt.h) and
// keeps what the user types until the target reads it, served by the stream
// layer through user events; the terminal names and their per-name settings
// "terminal.<name>.<key>"; the log of the transfers.
//
// The openers the stream layer reaches (openTerminalWindow, ...) are in
// datawin.h; this header adds what the window's own tests and the shell need.
#pragma once

#include <cstdio>
#include <string>

#include "gui/datawin/vt.h"
#include "platform/xvt/xvt.h"

// User events of a terminal window beside the stream requests of exec/ios.h
// (7 input, 8 output, 10 title).
enum { TERMINAL_USER_INPUT = 7, TERMINAL_USER_OUTPUT = 8, TERMINAL_USER_RESET = 9,
       TERMINAL_USER_TITLE = 10, TERMINAL_USER_RELOAD = 11 };
// The popup menu's commands.
enum { TERMINAL_CMD_SETUP = 5000, TERMINAL_CMD_RESET = 5001, TERMINAL_CMD_CLEAR = 5002,
       TERMINAL_CMD_REVERSE = 5003, TERMINAL_CMD_ECHO = 5004 };
// The abstract window id and the resource of terminal windows.
enum { AWI_TERMINAL = 22, TERMINAL_RID = 526 };

// The record behind an open terminal window: its name, the emulator's
// screen and what the window keeps to draw it and log it.
struct TerminalWindow {
    std::string name;
    TerminalData vt{};

    int char_width = 0, line_height = 0, descent = 0;
    COLOR fore = 0, back = 0, hfore = 0, hback = 0, cfore = 0, cback = 0;
    XVT_FNTID font = nullptr;
    XVT_PIXMAP pmap = nullptr;
    int pmap_width = 0, pmap_height = 0;
    int visible_rows = 1, visible_cols = 1;
    int first_row = 1, first_col = 1;  // 1-based scroll position
    bool pmap_stale = true;            // the off-screen image must be drawn whole

    int show_channels = 0;
    int input_format = 0;
    int clear_at_reset = 0;
    int buffered_line_input = 0;
    int log_enabled = 0;
    std::string log_file;
    int log_append = 0;
    int log_flush = 0;
    FILE *log = nullptr;
};

// The terminal window record of win; null for any other window.
TerminalWindow *terminal_window_data(WINDOW win);
// The event handler of terminal windows.
long win_526_eh(WINDOW win, EVENT *ev);
// 1 when a terminal of that name is defined; trailing blanks and tabs are
// cut off the given text in place first. 0 for null.
int terminal_is_defined(char *name);
// Writes the first free generated name ("#0", "#1", ...) into buffer (at
// least 16 bytes) and returns it; a free name does not advance the counter.
char *terminal_get_new_name(char *buffer);
// The screen's text, one line per row with all its columns, each ended by
// a newline.
std::string terminal_screen_text(const TerminalWindow *tw);
// Switches the openers (openTerminalWindow, terminal_find_window,
// vio_get_kbd_buffer_size) from the windowless terminals to the terminal
// windows; the GUI start calls it.
void terminal_install_hooks(void);

// The windowless terminals that serve the openers until then (-nw, the
// core's tests): each is a bare window of the toolkit that keeps its
// keyboard bytes and the output it was given (terminal_feed and its
// siblings in datawin.h read and fill them).
void terminal_nw_open(const char *name, WINDOW *win, int *error);
WINDOW terminal_nw_find(const char *name);
long terminal_nw_keyboard_bytes(WINDOW win);
