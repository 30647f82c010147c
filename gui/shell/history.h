// Input histories: the values entered before in a dialog's fields, most
// recent first. The fields of a fixed table keep theirs in numbered settings
// from one run to the next (key1 the most recent); every field also has a
// history in memory for the run.
#pragma once

#include <X11/Intrinsic.h>

#include "platform/xvt/xvt.h"
#include "support/vct.h"

// A field whose history persists: its dialog's resource id, its control id
// (for the dialogs opened by a menu item, the item's tag), the settings key
// and the most entries kept (0 or less: 5).
struct HistoryDef {
    int dialog;
    int control;
    const char *key;
    int max;
};
// The table, ended by a row with a null key.
extern const HistoryDef vHistoryDefs[];

// --- The settings side ----------------------------------------------------------

// Makes text entry 1 of the key's history, which keeps at most n entries: an
// equal entry moves to the front, a new one pushes the oldest out; entry 1
// equal to text writes nothing, nor does a text the settings cannot hold (a
// line end). Returns text.
const char *history_push_resource(const char *text, const char *key, int n);
// Entry 1 of the key's history (empty when none).
const char *history_get_latest_resource_entry(const char *key);
// A new string list of the entries 1 .. n of the key's history, up to the
// first empty one; their number goes to *count. Null (count 0, after an
// error box) when the list cannot be made.
SLIST history_get_slist_from_resource(const char *key, int n, int *count);
// The same as a new string vector.
vcts_t *history_get_vct_from_resource(const char *key, int n, int *count);
// Appends those entries to a list control of type WC_LISTEDIT (others and a
// null key are left alone).
void history_ctl_add_from_resource(WINDOW ctl, const char *key, int n);

// --- The memory store and both together -----------------------------------------

// Creates the memory store when it does not exist.
void history_init_admin(void);
// The table row of the field, or null.
const HistoryDef *HistoryDefFIds(int dialog, int control);
// The row's maximum when above 0, else 5 (also for no row).
int HistoryMax(const HistoryDef *row);
// The field's history of the run (index 0 the most recent), made on first
// use and owned by the store; null without the store.
vcts_t *history_get_vct(int dialog, int control);
// A new string list with a copy of it; null without the store or list.
SLIST history_get_slist(int dialog, int control);
// Fills a WC_LISTEDIT control with the field's history: from the settings
// for a field of the table, else from memory.
void history_ctl_add(WINDOW ctl, int dialog, int control);
void history_ctl_add_from_vct(WINDOW ctl, vcts_t *values);
void history_ctl_add_from_slist(WINDOW ctl, const char *text);
// Records a value the user confirmed: an empty one, or one the field's
// history of the run already holds (letter case aside), changes nothing;
// otherwise it goes to the top of the control (when given) and of the
// run's history, and for a field of the table into its settings. Returns
// text.
const char *history_add_value(WINDOW ctl, const char *text, int dialog, int control);

// --- Motif combo boxes of dialogs from the resource file ------------------------

// Appends the field's history of the run, a vector's texts, or one text.
void history_win_ctl_add(Widget combo, int dialog, int control);
void history_win_ctl_add_vct(Widget combo, vcts_t *values);
void history_win_ctl_add_value(Widget combo, const char *text);
// Records a value in the run's history only (rules of history_add_value),
// appending it to the combo box.
void history_win_add_value(Widget combo, const char *text, int dialog, int control);
