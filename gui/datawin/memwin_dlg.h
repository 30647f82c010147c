// The memory windows' dialogs: the set-up (161), the copy (162) and the
// fill, single fill and search dialog (163). Copy, fill and search turn
// their fields into a command line of the memory commands and run it; each
// address and values field keeps a history of what was entered during the
// run (the control history lists, also used by the register windows).
#pragma once

#include <string>

#include "gui/shell/cell/celldata.h"
#include "platform/xvt/xvt.h"

struct MemWinDialogData;
typedef int (*MemWinDialogAction)(MemWinDialogData *record, void *actionData, const char *text);

struct MemWinDialogData {
    RefCounted rc;
    WINDOW window;        // the memory window it was opened from, or null
    int32_t window_id;    // its registry id; 0 without a window
    int32_t dialog;       // 162 or 163
    int32_t has_end;      // 0 for the single fill
    char *texts[6];       // title, values label, start, end, destination, values
    MemWinDialogAction ok;
    void *ok_data;
};

// Kind 0 set-up, 1 copy, 2 single fill, 3 fill, 4 search; other kinds
// nothing. (Declared for the menus in gui/datawin/datawin.h.)
// void mem_win_dialog_launch(WINDOW win, int kind);

long D_MEMCFG_eh(WINDOW dlg, EVENT *ev);
long D_BLOCK_TRANSFER_eh(WINDOW dlg, EVENT *ev);
long D_BFILL_SEARCH_eh(WINDOW dlg, EVENT *ev);

int mem_win_dialog_has_end_address(MemWinDialogData *record);
void mem_win_dialog_set_string(MemWinDialogData *record, int which, const char *text);
const char *mem_win_dialog_get_string(MemWinDialogData *record, int which);
int mem_win_dialog_do_callback(MemWinDialogData *record, void *ignored, const char *text);
WINDOW mem_win_dialog_get_parent(MemWinDialogData *record);
void clean_mem_win_dialog_data(MemWinDialogData *record);
// A dialog record for the kind (1 to 4) with count 0; null for another kind.
MemWinDialogData *new_mem_win_dialog_data(WINDOW win, int kind);

// The list control filled from the history (a new empty one is made into
// *list when it holds none); the control.
WINDOW init_ctl_history_list(WINDOW control, SLIST *list);
// The text into the history once, whatever its case, in alphabetical
// order; the control refilled from it. The control.
WINDOW add_to_ctl_history_list(WINDOW control, SLIST list, const char *text);
