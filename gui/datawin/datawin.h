// Data windows as the core refreshes them: the expression windows and the
// memory windows.
//
// Without a GUI (-nw, and until these windows are built) none is open and a
// refresh does nothing. The real bodies keep that answer while no GUI is up.
#pragma once

#include "platform/xvt/xvt.h"
#include "target/adr.h"

// Re-evaluates the watched items of every GUI data (expression) window.
void InvalidateShowWindow(void);
// Sends every memory window a refresh request (fAutoOnly: only those set to
// refresh automatically).
void refresh_all_data_windows(int fAutoOnly);
// The first hit of a memory search issued from the memory window memWin:
// that window, when it is still open, shows the address.
void first_memory_search_hit(long memWin, ADRT adr);
// Resets every open terminal window (a program reset).
void terminal_reset(void);
// Stores the open memory windows in the settings for the next start.
void set_memory_window_resources(void);

// The data monitor commands: add an item by its expression text, delete the
// item of a label, list the items. Without a data window they are the data
// monitors of the command line.
void ShowAddDataItemByCmd(const char *text);
void ShowDeleteDataItemByCmd(int label);
void ShowDisplayDataItemsByCmd(void);

// --- Terminal windows, by name ----------------------------------------------------
// A terminal window serves the streams mapped to it through user events
// (input, output and mapping-changed requests of exec/ios.h).

// Finds the open terminal window of that name or opens one for it (a null
// name opens one with a fresh name); *error is 1 when no window results.
void openTerminalWindow(const char *name, WINDOW *win, int *error);
// The open terminal window of that name, or null.
WINDOW terminal_find_window(const char *name);
// Keyboard bytes a terminal window holds; -1 without a window.
long vio_get_kbd_buffer_size(WINDOW win);

// Until the terminal windows are built, a terminal keeps what it is given:
// keyboard input is fed to it (the window is opened when missing), output
// and the names of the windows told of a mapping change (one line each, in
// order) can be read back, and all terminals closed.
void terminal_feed(const char *name, const char *bytes, int count);
const char *terminal_output(const char *name);
const char *terminal_notices(void);
void terminal_close_all(void);

// --- Capture of a value display -----------------------------------------------------
struct SER;
struct DisplayMode;
// What displaying the value in the mode (null: its default format) would
// print, as a new text the caller frees (its length in *length when given);
// null when nothing was printed.
char *catch_DisplaySe_output(SER *se, const DisplayMode *mode, int *length);

// A memory window request: "launch_memory_window" and its name=value
// settings, each ended by ';', open a memory window (nonzero); any other
// first word gives 0; a text without a blank gives 1 and does nothing.
int handle_launch_memory_window_by_command(const char *text);
