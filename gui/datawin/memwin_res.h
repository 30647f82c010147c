// Memory windows kept from one run to the next through the settings, the
// set-up record every new or reconfigured memory window is made from, and
// the launch command a kernel-awareness library sends.
#pragma once

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"

struct MemWinSetupData;
typedef int (*MemWinSetupAction)(MemWinSetupData *record, void *actionData, const char *text);

struct MemWinSetupData {
    RefCounted rc;
    WINDOW window;        // the window reconfigured; null: a new one
    int32_t dialog;       // reopened on an error (161)
    int32_t is_unsigned;
    char *type;           // without "unsigned "
    char *mode;
    int32_t rows, columns;
    char *start;          // an address expression
    int32_t auto_refresh;
    int32_t highlight;
    MemWinSetupAction ok;
    void *ok_data;        // RefCounted or null
};

// A record with count 0: from the window's settings, or (no window) from
// the stored defaults when they are complete, else the built-in ones.
MemWinSetupData *new_memory_window_setup(WINDOW win, int dialog);
// The OK action: checks the start address and the type and mode, stores the
// defaults and opens (or reconfigures) the window. On an error the box and
// the set-up dialog again, which then owns the record. Consumes one
// reference; 1 when the window was asked for.
int memory_window_setup_apply(MemWinSetupData *record, void *actionData, const char *text);
// A base type name: a leading "unsigned " sets the flag and is removed.
void mem_win_setup_set_base_type(MemWinSetupData *record, const char *type);
// Which: 0 type, 1 mode, 2 start address.
void mem_win_setup_set_string(MemWinSetupData *record, int which, const char *text);
const char *mem_win_setup_get_string(MemWinSetupData *record, int which);
// Which: 0 unsigned flag, 1 rows, 2 columns, 3 auto refresh, 4 highlight.
void mem_win_setup_set_int(MemWinSetupData *record, int which, int value);
int mem_win_setup_get_int(MemWinSetupData *record, int which);
int mem_win_setup_do_callback(MemWinSetupData *record, void *ignored, const char *text);
WINDOW mem_win_setup_get_parent(MemWinSetupData *record);
void clean_mem_win_setup_data(MemWinSetupData *record);

// The open memory windows into the settings (memory_window<i>.*).
void set_memory_window_resources(void);
