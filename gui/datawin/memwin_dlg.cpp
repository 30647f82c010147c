// The memory windows' dialogs. A dialog holds one reference to its record
// until it is destroyed; OK takes a second one before closing, so that the
// record survives the close and is consumed by the OK action, or handed to
// the dialog that reopens when the command or the set-up fails. While a
// command runs, OK of a command dialog only beeps: its line would have to
// be queued, and a queued line cannot tell whether it failed.
#include "gui/datawin/memwin_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "exec/cover.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/memwin_int.h"
#include "gui/datawin/memwin_res.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/invoke.h"
#include "gui/shell/openers.h"
#include "support/error.h"
#include "target/target.h"

namespace {

// --- Histories -----------------------------------------------------------------

SLIST startHistory161;
// These lists live as long as the program, so the entries of one dialog are offered again by the
// next. An entry stays null until its field is first shown, when init_ctl_history_list creates the
// list.
SLIST historyCopy[3];               // start, end, destination
SLIST historyFill[3], historySingle[3], historySearch[3];  // start, end, values

// Dialog 163 serves three commands, and only the record tells them apart. Without an end address
// it is the single fill; otherwise the label decides, so the text compared here must stay equal to
// the search label in new_mem_win_dialog_data. The result points at three lists, indexed start,
// end, values.
SLIST *History163(MemWinDialogData *d) {
    if (!d->has_end)
        return historySingle;
    const char *label = d->texts[1];
    return label && std::strcmp(label, "Search for:") == 0 ? historySearch : historyFill;
}

}  // namespace

// Takes the address of the list because the first use has to store a new one there; that leaves
// the control without entries. Later uses copy the stored entries into the control in list order.
WINDOW init_ctl_history_list(WINDOW control, SLIST *list) {
    if (!list)
        return control;
    if (*list) {
        for (SLIST_ELT e = xvt_slist_get_first(*list); e; e = xvt_slist_get_next(*list, e))
            xvt_list_add(control, -1, xvt_slist_get(*list, e, nullptr));
    } else {
        *list = xvt_slist_create();
    }
    return control;
}

// Keeps each text once: equal entries are removed before the sorted insertion, so adding "main" to
// a list that has it leaves one "main". Empty text is not recorded. The control is then refilled
// from the list, so it must still exist at this point.
WINDOW add_to_ctl_history_list(WINDOW control, SLIST list, const char *text) {
    if (!list || !text || !*text)
        return control;
    for (SLIST_ELT e = xvt_slist_get_first(list); e;) {
        // The successor is fetched first, because e is no longer usable once xvt_slist_rem has
        // removed it.
        SLIST_ELT next = xvt_slist_get_next(list, e);
        const char *t = xvt_slist_get(list, e, nullptr);
        if (t && std::strcmp(t, text) == 0)
            xvt_slist_rem(list, e);
        e = next;
    }
    xvt_slist_add_sorted(list, text, 0, true, false);
    xvt_list_clear(control);
    for (SLIST_ELT e = xvt_slist_get_first(list); e; e = xvt_slist_get_next(list, e))
        xvt_list_add(control, -1, xvt_slist_get(list, e, nullptr));
    return control;
}

// --- Dialog records --------------------------------------------------------------

namespace {

// Runs through rc.free_function when the last reference goes. The record owns its six texts, which
// may be null, and one reference to ok_data.
void FreeDialogData(void *p) {
    auto *d = static_cast<MemWinDialogData *>(p);
    for (char *t : d->texts)
        free(t);
    release_reference(d->ok_data);
    free(d);
}

// Maps a null slot to an empty string, since a std::string must not be built from a null pointer.
std::string Text(MemWinDialogData *d, int which) { return d->texts[which] ? d->texts[which] : ""; }

// The line run; reopened with the record when it did not run.
int RunLine(MemWinDialogData *d, const std::string &line, bool search) {
    // The window is looked up again by its id, because it may have been closed while the dialog
    // was open. The line then runs with a null window, as it does for a dialog launched without a
    // memory window.
    WINDOW win = d->window_id ? alive_window_from_window_id(d->window_id) : nullptr;
    if (search)
        SetExtraCommandArgument(d->window_id);
    if (!HandleWinCmdInput(win, line.c_str())) {
        // RunLine consumes the reference that RunOk took. After a failed line that reference
        // passes to the reopened dialog, which shows the texts as typed; it is released here only
        // when no dialog opens.
        if (!invoke(d->dialog, d))
            release_reference(d);
        return 0;
    }
    if (!search) {
        MemoryWindowOptions *o = win ? memory_window_options(win) : nullptr;
        // Bit 31 is auto refresh. The dialog's own window is re-read here only when that bit is
        // clear, because refresh_all_data_windows(1) below covers the windows that have it set. A
        // search skips all this, as it changes no memory.
        if (o && !(o->flags & 0x80000000u))
            refresh_data_window(win, nullptr);
        refresh_all_data_windows(1);
    }
    release_reference(d);
    return 1;
}

// Start and values only: "0x100" and "1,2" become "0x100 mF 1,2". The end slot is not used.
int SingleFill(MemWinDialogData *d, void *, const char *) {
    return RunLine(d, Text(d, 2) + " mF " + Text(d, 5), false);
}
// Start, end, values: "0x100", "0x1ff" and "0" become "0x100 mf 0x1ff,0".
int Fill(MemWinDialogData *d, void *, const char *) {
    return RunLine(d, Text(d, 2) + " mf " + Text(d, 3) + "," + Text(d, 5), false);
}
// The destination comes from slot 4, whereas the fills and the search take their values from slot
// 5.
int Copy(MemWinDialogData *d, void *, const char *) {
    return RunLine(d, Text(d, 2) + " mcp " + Text(d, 3) + "," + Text(d, 4), false);
}
int Search(MemWinDialogData *d, void *, const char *) {
    return RunLine(d, Text(d, 2) + " ms " + Text(d, 3) + "," + Text(d, 5), true);
}

}  // namespace

// Builds the record for kinds 1 to 4; kind 0, the set-up dialog, has a record of its own and gives
// null here. No reference is taken for the caller, so the launcher must take the first one before
// it opens the dialog.
MemWinDialogData *new_mem_win_dialog_data(WINDOW win, int kind) {
    struct Kind {
        int dialog, hasEnd;
        const char *title, *label;
        MemWinDialogAction ok;
    };
    // Indexed by kind - 1: kind 2 selects the second row, dialog 163 without an end address. The
    // rows for 163 differ in end flag, title, label and action, which is all that separates the
    // two fills from the search.
    static const Kind kinds[] = {
        {162, 1, "Memory Copy", "Expression(s):", Copy},
        {163, 0, "Memory Single Fill", "Expression(s):", SingleFill},
        {163, 1, "Memory Fill", "Expression(s):", Fill},
        {163, 1, "Memory Search", "Search for:", Search},
    };
    if (kind < 1 || kind > 4)
        return nullptr;
    const Kind &k = kinds[kind - 1];
    auto *d = static_cast<MemWinDialogData *>(calloc(1, sizeof(MemWinDialogData)));
    if (!d)
        Death("Can't malloc");
    d->rc.free_function = FreeDialogData;
    d->dialog = k.dialog;
    d->has_end = k.hasEnd;
    d->ok = k.ok;
    d->texts[0] = memwin_copy(k.title);
    d->texts[1] = memwin_copy(k.label);
    // Only a memory window is remembered, and its active cell supplies the start address offered.
    // For any other window the id stays 0 and the start field begins empty.
    if (win && memory_window_data(win)) {
        d->window = win;
        d->window_id = cell_WINDOW2window(win, kMemoryWindowClass);
        d->texts[2] = memwin_copy(SbExprFAdr(data_window_active_cell_address(win)));
    } else {
        d->texts[2] = memwin_copy("");
    }
    for (int i = 3; i < 6; i++)
        d->texts[i] = memwin_copy("");
    return d;
}

void mem_win_dialog_launch(WINDOW win, int kind) {
    if (kind == 0) {
        MemWinSetupData *s = new_memory_window_setup(win, 161);
        // The reference is taken before the dialog opens because the dialog releases it in
        // E_DESTROY. If invoke fails, no dialog will do so, and the release here frees the record.
        increment_reference_count(s);
        if (!invoke(161, s))
            release_reference(s);
        return;
    }
    MemWinDialogData *d = new_mem_win_dialog_data(win, kind);
    if (!d)
        return;
    increment_reference_count(d);
    if (!invoke(d->dialog, d))
        release_reference(d);
}

int mem_win_dialog_has_end_address(MemWinDialogData *d) { return d ? d->has_end : 0; }

// Slots are 0 title, 1 label, 2 start, 3 end, 4 destination, 5 values; other numbers are ignored.
// A null text empties the slot to null.
void mem_win_dialog_set_string(MemWinDialogData *d, int which, const char *text) {
    if (!d || which < 0 || which > 5)
        return;
    // Copied before the old text is freed, so that text may point at the very slot being replaced.
    char *copy = text ? memwin_copy(text) : nullptr;
    free(d->texts[which]);
    d->texts[which] = copy;
}

// The pointer still belongs to the record and ends with the next mem_win_dialog_set_string on the
// same slot.
const char *mem_win_dialog_get_string(MemWinDialogData *d, int which) {
    return d && which >= 0 && which <= 5 ? d->texts[which] : nullptr;
}

// Returns 1 when the line ran or there is no action, 0 when it failed. The action consumes a
// reference, so the caller must not use d afterwards unless it holds another.
int mem_win_dialog_do_callback(MemWinDialogData *d, void *, const char *text) {
    if (!d || !d->ok)
        return 1;
    return d->ok(d, d->ok_data, text);
}

WINDOW mem_win_dialog_get_parent(MemWinDialogData *d) { return d && d->ok ? d->window : nullptr; }

void clean_mem_win_dialog_data(MemWinDialogData *d) { release_reference(d); }

// Moves the window that started a search to the hit. The id may outlive its window, hence the
// check; a window without auto refresh keeps its position.
void first_memory_search_hit(long windowId, ADRT address) {
    if (!window_is_alive((int32_t)windowId))
        return;
    WINDOW win = alive_window_from_window_id((int32_t)windowId);
    MemoryWindowOptions *o = memory_window_options(win);
    if (o && (o->flags & 0x80000000u))
        refresh_data_window(win, &address);
}

// --- The set-up dialog (161) -------------------------------------------------------

namespace {

// The numbers carry structure: the mode ids are contiguous, so they index kModeLetters, and each
// scroll bar is its count field plus one (26 and 27, 29 and 30), which CountScroll relies on.
enum { kTypeFirst = 5, kUnsigned = 14, kModeFirst = 16, kModeLast = 23, kRows = 26, kRowsBar = 27,
       kColumns = 29, kColumnsBar = 30, kStart = 32, kAuto = 33, kCoverage = 34, kChanges = 35 };

// Runs parallel to kTypeNames: id 12 is at index 6 in both, "_fract". The ids skip 11, so a name
// cannot be found by subtracting kTypeFirst.
const int kTypeIds[] = {5, 6, 7, 8, 9, 10, 12, 13};
const char *const kTypeNames[] = {"char", "short", "int", "long", "float", "double", "_fract", "long _fract"};
const char kModeLetters[] = "xocdefgr";  // ids 16 to 23

// 0 integer, 1 floating, 2 fractional.
int TypeClass(int id) { return id <= 8 ? 0 : id <= 10 ? 1 : 2; }
// Uses the same class numbers as TypeClass, which lets one class value select both the enabled
// modes and the entry of remembered: 16 to 19 integer, 20 to 22 floating, 23 fractional.
int ModeClass(int id) { return id <= 19 ? 0 : id <= 22 ? 1 : 2; }

// The modes remembered per class while a set-up dialog is open (one at a
// time is enough: they start again whenever one opens).
int remembered[3] = {16, 20, 23};

MemWinSetupData *SetupOf(WINDOW dlg) { return reinterpret_cast<MemWinSetupData *>(xvt_vobj_get_data(dlg)); }

// Makes the check marks behave as one group by setting every member; an id outside the list clears
// them all.
void CheckOne(WINDOW dlg, const int *ids, int n, int id) {
    for (int i = 0; i < n; i++)
        dlg_check(dlg, ids[i], ids[i] == id);
}

void CheckMode(WINDOW dlg, int id) {
    for (int m = kModeFirst; m <= kModeLast; m++)
        dlg_check(dlg, m, m == id);
}

// Only modes of the type's class can be chosen. The unsigned mark is also cleared for other
// classes, because SetupOk reads it whether or not the control is enabled.
void EnableClass(WINDOW dlg, int typeClass) {
    for (int m = kModeFirst; m <= kModeLast; m++)
        dlg_enable(dlg, m, ModeClass(m) == typeClass);
    dlg_enable(dlg, kUnsigned, typeClass == 0);
    if (typeClass != 0)
        dlg_check(dlg, kUnsigned, false);
}

// Names must match exactly; a null or unknown one falls back to id 5, char.
int TypeId(const char *type) {
    for (int i = 0; i < 8; i++)
        if (type && std::strcmp(type, kTypeNames[i]) == 0)
            return kTypeIds[i];
    return 5;
}

// Only the first letter counts, and anything unknown, empty or null becomes 16, hexadecimal. 'r'
// and 'R' share id 23; SetupOk tells them apart again by the type.
int ModeId(const char *mode) {
    switch (mode ? mode[0] : 0) {
    case 'R':
    case 'r': return 23;
    case 'c': return 18;
    case 'd': return 19;
    case 'e': return 20;
    case 'f': return 21;
    case 'g': return 22;
    case 'o': return 17;
    default: return 16;
    }
}

int Limit(int value) { return value < 1 ? 1 : value > MEMORY_MAX_COUNT ? MEMORY_MAX_COUNT : value; }

void SetCount(WINDOW dlg, int field, int bar, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    dlg_set_text(dlg, field, text);
    // The bar runs opposite to the count, so that a larger count puts the thumb nearer the top: 8
    // rows give position 92, 100 rows give position 0.
    int pos = value < 0 ? 0 : value > 100 ? 100 : value;
    if (WINDOW b = dlg_ctl(dlg, bar))
        xvt_sbar_set_pos(b, HVSCROLL, 100 - pos);
}

void SetupCreate(WINDOW dlg) {
    MemWinSetupData *s = SetupOf(dlg);
    dlg_set_text(dlg, kStart, mem_win_setup_get_string(s, 2) ? mem_win_setup_get_string(s, 2) : "");
    init_ctl_history_list(dlg_ctl(dlg, kStart), &startHistory161);
    // Starts from x, e and r for the three classes; the record's own mode then replaces the entry
    // of its class further down.
    remembered[0] = 16, remembered[1] = 20, remembered[2] = 23;
    int type = TypeId(mem_win_setup_get_string(s, 0));
    CheckOne(dlg, kTypeIds, 8, type);
    EnableClass(dlg, TypeClass(type));
    if (TypeClass(type) == 0)
        dlg_check(dlg, kUnsigned, mem_win_setup_get_int(s, 0) != 0);
    int mode = ModeId(mem_win_setup_get_string(s, 1));
    CheckMode(dlg, mode);
    remembered[ModeClass(mode)] = mode;
    // The range has to be set before SetCount places the thumbs, as its positions are meant for 0
    // to 100.
    for (int bar : {kRowsBar, kColumnsBar})
        if (WINDOW b = dlg_ctl(dlg, bar))
            xvt_sbar_set_range(b, HVSCROLL, 0, 100);
    // A count of 0 means none is given, and the field keeps what the dialog resource put there.
    if (int rows = mem_win_setup_get_int(s, 1))
        SetCount(dlg, kRows, kRowsBar, Limit(rows));
    if (int columns = mem_win_setup_get_int(s, 2))
        SetCount(dlg, kColumns, kColumnsBar, Limit(columns));
    dlg_check(dlg, kAuto, mem_win_setup_get_int(s, 3) != 0);
    int highlight = mem_win_setup_get_int(s, 4);
    if (CoverageAvailable()) {
        dlg_enable(dlg, kCoverage, true);
        dlg_check(dlg, kCoverage, highlight == MEMORY_HIGHLIGHT_COVERAGE);
    } else {
        dlg_enable(dlg, kCoverage, false);
    }
    dlg_check(dlg, kChanges, highlight == MEMORY_HIGHLIGHT_CHANGES);
    if (WINDOW f = dlg_ctl(dlg, kStart))
        xvt_scr_set_focus_vobj(f);
}

// A count field: 1 when unreadable, 100 (with the message) above 100.
int ReadCount(WINDOW dlg, int field, const char *what) {
    // With "rows", "250" posts the message and gives 100, "-3" gives 1 and "abc" gives 1. Text
    // after a leading number is ignored, so "12x" is 12.
    std::string text = dlg_text(dlg, field).substr(0, 15);
    int n = 0;
    if (sscanf(text.c_str(), "%d", &n) != 1)
        return 1;
    if (n > MEMORY_MAX_COUNT) {
        xvt_dm_post_message("Maximally 100 %s allowed - set to 100", what);
        return MEMORY_MAX_COUNT;
    }
    return n < 1 ? 1 : n;
}

void SetupOk(WINDOW dlg) {
    MemWinSetupData *s = SetupOf(dlg);
    std::string start;
    // Checked before anything is stored: a start address that is too long leaves the dialog open
    // and the record as it was.
    if (!dlg_text_within(dlg, kStart, 127, "start address", &start))
        return;
    int type = 0, mode = 0;
    for (int id : kTypeIds)
        if (dlg_checked(dlg, id))
            type = id;
    for (int m = kModeFirst; m <= kModeLast; m++)
        if (dlg_checked(dlg, m))
            mode = m;
    // The id's place in kTypeIds picks the name: 13 is at index 7, "long _fract". With nothing
    // checked the result is char in mode x.
    const char *typeName = type ? kTypeNames[std::find(kTypeIds, kTypeIds + 8, type) - kTypeIds] : "char";
    char letter[2] = {mode ? kModeLetters[mode - kModeFirst] : 'x', 0};
    // No control stands for 'R'. It is the fractional mode combined with long _fract; with _fract
    // the same control means 'r'.
    if (mode == 23 && type == 13)
        letter[0] = 'R';
    mem_win_setup_set_string(s, 0, typeName);
    mem_win_setup_set_string(s, 1, letter);
    mem_win_setup_set_int(s, 1, ReadCount(dlg, kRows, "rows"));
    mem_win_setup_set_int(s, 2, ReadCount(dlg, kColumns, "columns"));
    mem_win_setup_set_int(s, 3, dlg_checked(dlg, kAuto));
    mem_win_setup_set_int(s, 0, dlg_checked(dlg, kUnsigned));
    // Coverage goes before changes, and counts only while coverage is available.
    int highlight = CoverageAvailable() && dlg_checked(dlg, kCoverage) ? MEMORY_HIGHLIGHT_COVERAGE
                    : dlg_checked(dlg, kChanges)                        ? MEMORY_HIGHLIGHT_CHANGES
                                                                        : MEMORY_HIGHLIGHT_NONE;
    mem_win_setup_set_int(s, 4, highlight);
    mem_win_setup_set_string(s, 2, start.c_str());
    // Must come before the dialog is destroyed, since it refills the list of the start control.
    add_to_ctl_history_list(dlg_ctl(dlg, kStart), startHistory161, start.c_str());
    increment_reference_count(s);
    xvt_vobj_destroy(dlg);
    mem_win_setup_do_callback(s, nullptr, start.c_str());
}

// Only the line codes change the count. Any other scroll code writes the current count back, which
// returns the thumb to its place. At 100, a line up gives 101, limited to 100 again; an unreadable
// field counts as 1, so a line up makes it 2.
void CountScroll(WINDOW dlg, EVENT *ev, int field) {
    int what = ev->v.ctl.ci.v.scroll.what, n = 0;
    if (sscanf(dlg_text(dlg, field).c_str(), "%d", &n) != 1)
        n = 1;
    if (what == SC_LINE_UP)
        n++;
    else if (what == SC_LINE_DOWN)
        n--;
    SetCount(dlg, field, field + 1, Limit(n));
    if (WINDOW f = dlg_ctl(dlg, field))
        xvt_scr_set_focus_vobj(f);
}

void SetupControl(WINDOW dlg, EVENT *ev) {
    int id = ev->v.ctl.id;
    switch (id) {
    case 1: SetupOk(dlg); return;
    case 2: xvt_vobj_destroy(dlg); return;
    case 3: qpk_help(161); return;
    case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 13:
        CheckOne(dlg, kTypeIds, 8, id);
        EnableClass(dlg, TypeClass(id));
        // Switching class brings back the mode last used there: with d checked for int, a click on
        // float shows e, and a click back on int shows d again.
        CheckMode(dlg, remembered[TypeClass(id)]);
        return;
    case kUnsigned: dlg_check(dlg, id, !dlg_checked(dlg, id)); return;
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
        CheckMode(dlg, id);
        remembered[ModeClass(id)] = id;
        return;
    case kRows: case kColumns: case kStart: return;
    case kRowsBar: CountScroll(dlg, ev, kRows); return;
    case kColumnsBar: CountScroll(dlg, ev, kColumns); return;
    case kAuto: dlg_check(dlg, id, !dlg_checked(dlg, id)); return;
    // Coverage and changes exclude each other, so turning either one on or off clears the other;
    // both may be off.
    case kCoverage:
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        dlg_check(dlg, kChanges, false);
        return;
    case kChanges:
        dlg_check(dlg, id, !dlg_checked(dlg, id));
        // Without coverage its control is disabled and never gets checked, so there is nothing to
        // clear.
        if (CoverageAvailable())
            dlg_check(dlg, kCoverage, false);
        return;
    default: dlg_unrecognized_control("D_MEMCFG", DLG_ROUTE_POST_ERROR); return;
    }
}

// --- The copy, fill and search dialogs (162, 163) ------------------------------------

MemWinDialogData *DialogOf(WINDOW dlg) { return reinterpret_cast<MemWinDialogData *>(xvt_vobj_get_data(dlg)); }

// Needs the address of the list, as the first use creates it. TakeField can take the list by value
// because E_CREATE has run this for the same field.
void FillField(WINDOW dlg, int id, MemWinDialogData *d, int which, SLIST *history) {
    dlg_set_text(dlg, id, d->texts[which] ? d->texts[which] : "");
    init_ctl_history_list(dlg_ctl(dlg, id), history);
}

// The field into the text and its history; false when it is too long.
bool TakeField(WINDOW dlg, int id, MemWinDialogData *d, int which, SLIST history, const char *what) {
    std::string text;
    if (!dlg_text_within(dlg, id, 127, what, &text))
        return false;
    // Stored as soon as the field passes, so when a later field is too long, the earlier ones are
    // already in the record and the history while the dialog stays open.
    mem_win_dialog_set_string(d, which, text.c_str());
    add_to_ctl_history_list(dlg_ctl(dlg, id), history, text.c_str());
    return true;
}

// The dialog is gone before the command runs, so the fields must already be in the record. The
// action uses up the reference taken here; neither dlg nor d may be touched after this call.
void RunOk(WINDOW dlg, MemWinDialogData *d) {
    increment_reference_count(d);
    xvt_vobj_destroy(dlg);
    mem_win_dialog_do_callback(d, nullptr, nullptr);
}

bool BusyBeep(void) {
    if (!CmdInterpreterBusy())
        return false;
    xvt_scr_beep();
    return true;
}

}  // namespace

long D_MEMCFG_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE: SetupCreate(dlg); break;
    // OK, Cancel and the close box all end in xvt_vobj_destroy, so the dialog's reference is
    // released in this one place.
    case E_DESTROY: clean_mem_win_setup_data(SetupOf(dlg)); break;
    case E_CLOSE: xvt_vobj_destroy(dlg); break;
    case E_CONTROL: SetupControl(dlg, ev); break;
    default: break;
    }
    return 0;
}

long D_BLOCK_TRANSFER_eh(WINDOW dlg, EVENT *ev) {
    MemWinDialogData *d = DialogOf(dlg);
    switch (ev->type) {
    case E_CREATE:
        // Controls 6, 8 and 10 show slots 2, 3 and 4. Dialog 163 has the same control numbers, but
        // its control 10 shows slot 5.
        FillField(dlg, 6, d, 2, &historyCopy[0]);
        FillField(dlg, 8, d, 3, &historyCopy[1]);
        FillField(dlg, 10, d, 4, &historyCopy[2]);
        break;
    case E_DESTROY: clean_mem_win_dialog_data(d); break;
    case E_CLOSE: xvt_vobj_destroy(dlg); break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case 1:
            if (BusyBeep())
                break;
            // The chain stops at the first field that is too long, and the command runs only when
            // all three were taken.
            if (TakeField(dlg, 6, d, 2, historyCopy[0], "start address") &&
                TakeField(dlg, 8, d, 3, historyCopy[1], "end address") &&
                TakeField(dlg, 10, d, 4, historyCopy[2], "destination address"))
                RunOk(dlg, d);
            break;
        case 2: xvt_vobj_destroy(dlg); break;
        case 3: qpk_help(162); break;
        case 6: case 8: case 10: break;
        default: dlg_unrecognized_control("D_BLOCK_TRANSFER", DLG_ROUTE_POST_ERROR); break;
        }
        break;
    default: break;
    }
    return 0;
}

long D_BFILL_SEARCH_eh(WINDOW dlg, EVENT *ev) {
    MemWinDialogData *d = DialogOf(dlg);
    // Chosen anew for each event from the record, as one handler serves both fills and the search.
    SLIST *history = d ? History163(d) : nullptr;
    switch (ev->type) {
    case E_CREATE:
        xvt_vobj_set_title(dlg, d->texts[0] ? d->texts[0] : "");
        FillField(dlg, 6, d, 2, &history[0]);
        if (d->has_end) {
            FillField(dlg, 8, d, 3, &history[1]);
        } else {
            // A single fill has no end address, so controls 7 and 8 are disabled; OK skips the
            // field as well, and slot 3 keeps its text.
            dlg_enable(dlg, 7, false);
            dlg_enable(dlg, 8, false);
        }
        FillField(dlg, 10, d, 5, &history[2]);
        dlg_set_label(dlg, 9, d->texts[1] ? d->texts[1] : "");
        break;
    case E_DESTROY: clean_mem_win_dialog_data(d); break;
    case E_CLOSE: xvt_vobj_destroy(dlg); break;
    case E_CONTROL:
        switch (ev->v.ctl.id) {
        case 1:
            if (BusyBeep())
                break;
            if (TakeField(dlg, 6, d, 2, history[0], "start address") &&
                (!d->has_end || TakeField(dlg, 8, d, 3, history[1], "end address")) &&
                TakeField(dlg, 10, d, 5, history[2], "values"))
                RunOk(dlg, d);
            break;
        case 2: xvt_vobj_destroy(dlg); break;
        // The search has its own help page; both fills share 220.
        case 3: qpk_help(History163(d) == historySearch ? 221 : 220); break;
        case 6: case 7: case 8: case 9: case 10: break;
        default: dlg_unrecognized_control("D_BFILL_SEARCH", DLG_ROUTE_POST_ERROR); break;
        }
        break;
    default: break;
    }
    return 0;
}

namespace {

// 0 when the resource holds no such dialog (the caller keeps the record's
// reference); otherwise the dialog owns it.
long Open(long rid, WINDOW parent, EVENT_HANDLER handler, void *record) {
    bool found = false;
    WINDOW dlg = dlg_open(rid, parent, DLG_BESIDE_PARENT, handler, reinterpret_cast<long>(record), &found);
    if (!found)
        return 0;
    // A dialog that was found but has no window to report gives 1, because 0 would make the caller
    // release a reference that is no longer its own.
    return dlg ? reinterpret_cast<long>(dlg) : 1;
}

}  // namespace

// The argument's type goes with the dialog number: 161 takes a set-up record, 162 and 163 take a
// MemWinDialogData. The cast cannot check this.
long invoke_dlg161(void *arg) {
    auto *s = static_cast<MemWinSetupData *>(arg);
    return Open(161, mem_win_setup_get_parent(s), D_MEMCFG_eh, s);
}

long invoke_dlg162(void *arg) {
    auto *d = static_cast<MemWinDialogData *>(arg);
    return Open(162, mem_win_dialog_get_parent(d), D_BLOCK_TRANSFER_eh, d);
}

long invoke_dlg163(void *arg) {
    auto *d = static_cast<MemWinDialogData *>(arg);
    return Open(163, mem_win_dialog_get_parent(d), D_BFILL_SEARCH_eh, d);
}
