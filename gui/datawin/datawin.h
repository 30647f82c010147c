// Data windows as the core refreshes them: the expression windows and the
// memory windows.
//
// Without a GUI (-nw, and until these windows are built) none is open and a
// refresh does nothing. The real bodies keep that answer while no GUI is up.
#pragma once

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
