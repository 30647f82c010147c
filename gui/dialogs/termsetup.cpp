// The terminal set-up dialog: every defined terminal's settings and the
// defaults group "Default" edited at once, terminals renamed and deleted.
// Nothing reaches the settings before OK; then the open terminal windows
// follow: a deleted terminal's window closes, a changed one reloads its
// settings (and so takes a new name). A dialog of the Motif dialog layer.
#include <Xm/ComboBox.h>
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "exec/ios.h"
#include "gui/datawin/datawin.h"
#include "gui/datawin/termwin.h"
#include "gui/dialogs/dialogs.h"
#include "gui/framework/rgui.h"
#include "gui/shell/app.h"
#include "gui/shell/bfd.h"
#include "gui/shell/help.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/winadm.h"
#include "support/res.h"

namespace {

// The control ids of dialog 179. The gaps in the numbering are ids this code does not address;
// events from them fall through to the default case.
enum {
    kOk = 1, kCancel = 2, kHelp = 3, kList = 4, kDelete = 5, kName = 8, kChannels = 9, kInput = 12, kOutput = 14,
    kLinefeed = 15, kWrap = 16, kBuffered = 17, kClear = 18, kWidth = 20, kHeight = 22, kLog = 24, kLogFile = 25,
    kBrowse = 26, kAppend = 27, kFlush = 28
};

// The keys removed with a deleted terminal's group. The last two are not edited here and SaveEntry
// does not write them, but they have to go too, or a later terminal of the same name would inherit
// them.
const char *const kAllKeys[] = {
    "name", "display_chanels_numbers", "input_format", "output_format", "wrap_lines", "map_linefeed",
    "buffered_line_input", "clear_at_reset", "width", "height", "log_enabled", "log_file",
    "log_append_enabled", "log_flush", "reverse", "local_echo",
};
// The position is the stored number: "output_format" 2 selects "Decimal". Reordering the texts
// would change the meaning of existing settings.
const char *const kOutputFormats[] = {"VT100 Terminal", "Display Control Codes", "Decimal", "Octal", "Hexadecimal"};

// Stands in for events that carry no context. It is set while the dialog runs and reset by
// terminal_setup_state_free.
TerminalSetupState *vState = nullptr;

// Key("T1", "width") gives "terminal.T1.width".
std::string Key(const std::string &group, const char *key) { return "terminal." + group + "." + key; }

// The terminal's own value, else the defaults group's.
std::string Setting(const std::string &group, const char *key) {
    std::string own = Key(group, key);
    // Decided key by key: a terminal with its own width but no height reads "terminal.T1.width"
    // and "terminal.Default.height".
    return ResHasValue(own.c_str()) ? own : Key("Default", key);
}
int ReadInt(const std::string &g, const char *k) { return GetIntRes(Setting(g, k).c_str()); }
int ReadBool(const std::string &g, const char *k) { return GetBoolRes(Setting(g, k).c_str()); }
std::string ReadText(const std::string &g, const char *k) { return GetRes(Setting(g, k).c_str()); }

// Returns null when memory runs out; otherwise the caller owns the entry. The values are the
// effective ones, so after reading it no longer shows which came from the defaults group.
TerminalSetupEntry *ReadEntry(const std::string &stored, int index, int locked) {
    auto *e = new (std::nothrow) TerminalSetupEntry;
    if (!e)
        return nullptr;
    e->index = index;
    // Both names start out equal. name follows the edit field, while stored keeps the name the
    // settings and the open windows know, and a difference between them means a rename.
    e->name = e->stored = stored;
    e->locked = locked;
    e->display_chanels_numbers = ReadBool(stored, "display_chanels_numbers");
    e->input_format = ReadInt(stored, "input_format");
    e->output_format = ReadInt(stored, "output_format");
    e->map_linefeed = ReadBool(stored, "map_linefeed");
    e->wrap_lines = ReadBool(stored, "wrap_lines");
    e->buffered_line_input = ReadBool(stored, "buffered_line_input");
    e->clear_at_reset = ReadBool(stored, "clear_at_reset");
    // A size the window would not take shows as the size the window uses,
    // so that showing an entry never turns into storing a 1 x 1 terminal.
    e->width = ReadInt(stored, "width");
    if (e->width < 1 || e->width > VIO_MAX_COLUMNS)
        e->width = 80;
    e->height = ReadInt(stored, "height");
    if (e->height < 1 || e->height > VIO_MAX_ROWS)
        e->height = 24;
    e->log_enabled = ReadBool(stored, "log_enabled");
    e->log_file = ReadText(stored, "log_file");
    e->log_append_enabled = ReadBool(stored, "log_append_enabled");
    e->log_flush = ReadBool(stored, "log_flush");
    return e;
}

Widget Ctl(Widget dlg, int id) { return dlg ? rgui_window_get_child(dlg, id) : nullptr; }

// A new std::string from a toolkit text (freed); *had tells whether there was one.
std::string Took(char *text, bool *had = nullptr) {
    // An absent text and an empty one both give an empty string; had is the way to tell them
    // apart, which the log file check needs.
    if (had)
        *had = text != nullptr;
    std::string s = text ? text : "";
    if (text)
        XtFree(text);
    return s;
}

// The resource's combo boxes are Motif's own: their list and text field.
void ComboAdd(Widget combo, const char *text) {
    if (!combo)
        return;
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    // Position 0 appends at the end of the list, so the items keep the order of the calls. Motif
    // copies the string, which is why it is freed here.
    XmComboBoxAddItem(combo, s, 0, False);
    XmStringFree(s);
}

void ComboClear(Widget combo) {
    if (combo)
        XtVaSetValues(combo, XmNitems, nullptr, XmNitemCount, 0, nullptr);
}

int ComboSel(Widget combo) {
    Widget list = nullptr;
    if (combo)
        XtVaGetValues(combo, XmNlist, &list, nullptr);
    int *pos = nullptr, n = 0;
    // The selection is read from the list inside the combo box. When nothing is selected the call
    // returns False and there is no array to free.
    if (!list || !XmListGetSelectedPos(list, &pos, &n))
        return -1;
    // Motif counts positions from 1: position 3 becomes index 2, the number the settings hold.
    int first = n > 0 ? pos[0] - 1 : -1;
    XtFree(reinterpret_cast<char *>(pos));
    return first;
}

void ComboSetSel(Widget combo, int index) {
    if (!combo)
        return;
    XmStringTable items = nullptr;
    int n = 0;
    XtVaGetValues(combo, XmNitems, &items, XmNitemCount, &n, nullptr);
    // Motif selects by item text here, not by position, so the item is fetched from the table
    // first. An index outside the table leaves the selection as it was.
    if (items && index >= 0 && index < n)
        XmComboBoxSelectItem(combo, items[index]);
}

Widget ComboField(Widget combo) {
    Widget field = nullptr;
    if (combo)
        XtVaGetValues(combo, XmNtextField, &field, nullptr);
    return field;
}

// A new text (XtFree) of the combo's field, null when it has none.
char *ComboText(Widget combo) {
    Widget field = ComboField(combo);
    return field ? XmTextFieldGetString(field) : nullptr;
}

void ComboSetText(Widget combo, const char *text) {
    if (Widget field = ComboField(combo))
        XmTextFieldSetString(field, const_cast<char *>(text));
}

int Checked(Widget dlg, int id) { return rgui_checkbox_is_checked(Ctl(dlg, id)) ? 1 : 0; }

// The file field and its three companions have a use only while logging is on, so they follow the
// check box.
void EnableLogControls(Widget dlg, int on) {
    for (int id : {kLogFile, kBrowse, kAppend, kFlush})
        rgui_window_enable(Ctl(dlg, id), on);
}

// An empty string counts as blank too, since the search then finds nothing.
bool OnlyBlanks(const std::string &s) { return s.find_first_not_of(" \t") == std::string::npos; }
bool HasControl(const std::string &s) {
    // The characters are taken as unsigned: a byte of 233 stays 233, where a signed char would be
    // negative, fall below 32 and refuse accented names.
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            return true;
    return false;
}

void Refuse(const char *text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text); }

// Terminal names become settings group names ("terminal.<name>.key"):
// a '.' would split the group, ':' the store refuses, control characters
// and blank names a settings file cannot give back.
bool NameUsable(const std::string &name) {
    if (OnlyBlanks(name) || HasControl(name) || name.find_first_of(".:") != std::string::npos) {
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
               "Terminal name \"%s\" cannot be used: a name must not be blank nor hold '.', ':' or control "
               "characters.\nEnter new name.",
               name.c_str());
        return false;
    }
    return true;
}

void FillList(Widget dlg, TerminalSetupState *s) {
    Widget list = Ctl(dlg, kList);
    rgui_lbox_clear(list);
    int row = 0, current = 0;
    for (TerminalSetupEntry *e : s->entries) {
        if (e->deleted)
            continue;
        // row counts the visible rows, not the entries, so a deleted entry does not shift the
        // index. If the current entry is not shown, the Default row is selected.
        if (e == s->current)
            current = row;
        // Rows carry the stored name, so a rename does not show in the list before OK. EntryOfRow
        // relies on this when it compares with stored.
        rgui_lbox_insert_text(list, row++, e->stored.c_str());
    }
    rgui_lbox_set_sel(list, current, 1);
    s->current_index = current;
}

// The entry a list row shows: rows list the entries not deleted.
TerminalSetupEntry *EntryOfRow(TerminalSetupState *s, Widget dlg, int row) {
    // A row holds no link to its entry, so the text leads back to it. Deleted entries are skipped
    // and null means no match.
    std::string text = Took(rgui_lbox_get_text(Ctl(dlg, kList), row));
    for (TerminalSetupEntry *e : s->entries)
        if (!e->deleted && e->stored == text)
            return e;
    return nullptr;
}

void SelectRow(TerminalSetupState *s, Widget dlg, int row) {
    // Setting the list selection inside can raise another list event; the flag makes that nested
    // call return at once.
    if (s->selecting)
        return;
    s->selecting = 1;
    TerminalSetupEntry *next = row >= 0 ? EntryOfRow(s, dlg, row) : nullptr;
    // Selecting the current row again does nothing, so the fields are neither checked nor
    // overwritten.
    if (row >= 0 && row != s->current_index && next)
        terminal_setup_select(dlg, s, next, row);
    s->selecting = 0;
}

void Browse(Widget dlg) {
    // The present text is where the browser starts, cut to the 1024 bytes that path can hold as
    // well. The result goes into the field alone; the entry takes it when the controls are
    // applied.
    std::string start = Took(ComboText(Ctl(dlg, kLogFile))).substr(0, 1024);
    char path[1025] = "";
    if (rgui_dialog_file_browse(dlg, "Log File", ios_get_root_directory(), start.c_str(), path, sizeof path,
                                nullptr))
        ComboSetText(Ctl(dlg, kLogFile), path);
}

void SaveEntry(const TerminalSetupEntry *e) {
    // After a rename from A to B this leaves "terminal.A.name" = "B", which leads from the old
    // group to the new name, and the full group is then written under B. Without a rename both
    // writes reach the same key.
    SetRes(Key(e->stored, "name").c_str(), e->name.c_str());
    const std::string &g = e->name;
    SetRes(Key(g, "name").c_str(), e->name.c_str());
    SetBoolRes(Key(g, "display_chanels_numbers").c_str(), e->display_chanels_numbers);
    SetIntRes(Key(g, "input_format").c_str(), e->input_format);
    SetIntRes(Key(g, "output_format").c_str(), e->output_format);
    SetBoolRes(Key(g, "map_linefeed").c_str(), e->map_linefeed);
    SetBoolRes(Key(g, "wrap_lines").c_str(), e->wrap_lines);
    SetBoolRes(Key(g, "buffered_line_input").c_str(), e->buffered_line_input);
    SetBoolRes(Key(g, "clear_at_reset").c_str(), e->clear_at_reset);
    SetIntRes(Key(g, "width").c_str(), e->width);
    SetIntRes(Key(g, "height").c_str(), e->height);
    SetBoolRes(Key(g, "log_enabled").c_str(), e->log_enabled);
    SetRes(Key(g, "log_file").c_str(), e->log_file.c_str());
    SetBoolRes(Key(g, "log_append_enabled").c_str(), e->log_append_enabled);
    SetBoolRes(Key(g, "log_flush").c_str(), e->log_flush);
}

}  // namespace

// Builds the state the dialog edits, with a copy of the settings in it. The caller frees it with
// terminal_setup_state_free; null means there was no memory for the state or the defaults.
TerminalSetupState *terminal_setup_state_new(const char *name, int lockNames) {
    auto *s = new (std::nothrow) TerminalSetupState;
    if (!s)
        return nullptr;
    TerminalSetupEntry *def = ReadEntry("Default", 0, 0);
    if (!def) {
        delete s;
        return nullptr;
    }
    // The defaults group has to be the first entry: the code below recognizes it by
    // entries.front() when it protects it from deletion and renaming.
    s->entries.push_back(def);
    // The names are listed under "terminal0", "terminal1" and so on, up to the stored count; an
    // empty name is passed over.
    for (int i = 0, n = GetIntRes("terminal.n_windows"); i < n; i++) {
        std::string stored = GetRes(("terminal" + std::to_string(i)).c_str());
        if (stored.empty())
            continue;
        if (TerminalSetupEntry *e = ReadEntry(stored, i, lockNames))
            s->entries.push_back(e);
    }
    // The defaults are current unless an entry has the wanted name, so a null or unknown name
    // opens the dialog on "Default".
    s->current = def;
    for (TerminalSetupEntry *e : s->entries)
        if (name && e->stored == name)
            s->current = e;
    return s;
}

void terminal_setup_state_free(TerminalSetupState *s) {
    if (!s)
        return;
    for (TerminalSetupEntry *e : s->entries)
        delete e;
    // Keeps the handler from using a freed state: an event without context then finds null and is
    // ignored.
    if (vState == s)
        vState = nullptr;
    delete s;
}

// Fills the controls from e and makes it current without looking at what they held before. A
// caller who wants those values kept calls terminal_setup_apply_controls first.
void terminal_setup_show_entry(Widget dlg, TerminalSetupState *s, TerminalSetupEntry *e) {
    rgui_window_set_text(Ctl(dlg, kName), e->name.c_str());
    rgui_checkbox_set_checked(Ctl(dlg, kChannels), e->display_chanels_numbers);
    rgui_checkbox_set_checked(Ctl(dlg, kLinefeed), e->map_linefeed);
    rgui_checkbox_set_checked(Ctl(dlg, kWrap), e->wrap_lines);
    rgui_checkbox_set_checked(Ctl(dlg, kBuffered), e->buffered_line_input);
    rgui_checkbox_set_checked(Ctl(dlg, kClear), e->clear_at_reset);
    ComboSetSel(Ctl(dlg, kInput), e->input_format);
    ComboSetSel(Ctl(dlg, kOutput), e->output_format);
    rgui_edit_create_spin_control(Ctl(dlg, kWidth), kWidth, e->width);
    rgui_edit_create_spin_control(Ctl(dlg, kHeight), kHeight, e->height);
    rgui_checkbox_set_checked(Ctl(dlg, kLog), e->log_enabled);
    ComboSetText(Ctl(dlg, kLogFile), e->log_file.c_str());
    rgui_checkbox_set_checked(Ctl(dlg, kAppend), e->log_append_enabled);
    rgui_checkbox_set_checked(Ctl(dlg, kFlush), e->log_flush);
    s->current = e;
    bool isDefault = e == s->entries.front();
    // The defaults cannot be deleted, nor can a terminal with streams mapped to it. The stored
    // name is asked for, since an unsaved rename is not known outside this dialog.
    rgui_window_enable(Ctl(dlg, kDelete), !isDefault && !ios_terminal_has_mapped_streams(e->stored.c_str()));
    rgui_window_enable(Ctl(dlg, kName), !isDefault && !e->locked);
    EnableLogControls(dlg, e->log_enabled);
}

// Takes the controls into the current entry. The checks that can refuse run before the first
// assignment, so a return of 0 leaves the entry as it was.
int terminal_setup_apply_controls(Widget dlg, TerminalSetupState *s) {
    TerminalSetupEntry *e = s->current;
    if (!e)
        return 0;
    // 1. The name.
    std::string name = Took(rgui_window_get_text(Ctl(dlg, kName)));
    // An unchanged name is not checked, so a terminal whose old name breaks the rules can still
    // have its other settings edited.
    if (name != e->name) {
        // Compared with the edited names of the entries still present, "Default" included. The
        // name of a terminal deleted in this session is therefore free again.
        for (TerminalSetupEntry *o : s->entries)
            if (o != e && !o->deleted && o->name == name) {
                notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                       "Terminal window %s is already defined.\nEnter new name.", name.c_str());
                return 0;
            }
        if (!NameUsable(name))
            return 0;
    }
    // 5. The log file, checked before anything is taken.
    int logEnabled = Checked(dlg, kLog);
    bool hadFile = false;
    std::string logFile = Took(ComboText(Ctl(dlg, kLogFile)), &hadFile);
    // The file name is checked only while logging is on; with logging off, any text in the field
    // is accepted.
    if (logEnabled && !hadFile) {
        Refuse("There is no log file is specifed.");
        return 0;
    }
    if (logEnabled && (OnlyBlanks(logFile) || HasControl(logFile))) {
        Refuse("Invalid log file specified.");
        return 0;
    }
    // Marks the entry as changed only on a real difference. That mark decides whether
    // terminal_setup_store_all writes it and whether its window reloads.
    auto take = [&](int &field, int value) {
        if (field != value) {
            field = value;
            e->changed = 1;
        }
    };
    if (name != e->name) {
        e->name = name;
        e->changed = 1;
    }
    // 2. Check boxes and the two formats.
    take(e->display_chanels_numbers, Checked(dlg, kChannels));
    take(e->map_linefeed, Checked(dlg, kLinefeed));
    take(e->wrap_lines, Checked(dlg, kWrap));
    take(e->buffered_line_input, Checked(dlg, kBuffered));
    take(e->clear_at_reset, Checked(dlg, kClear));
    int input = ComboSel(Ctl(dlg, kInput)), output = ComboSel(Ctl(dlg, kOutput));
    // Without a selection the index is -1, and the entry keeps its former format.
    if (input >= 0)
        take(e->input_format, input);
    if (output >= 0)
        take(e->output_format, output);
    // 3. The size, its leading integer within 1 to 999.
    auto size = [&](int id) {
        // atoi reads the leading digits and gives 0 for none: "80x" becomes 80, "abc" and "0"
        // become 1, "1200" becomes 999. A bad size is thus corrected without a message.
        int n = std::atoi(Took(rgui_window_get_text(Ctl(dlg, id))).c_str());
        return n < 1 ? 1 : n > 999 ? 999 : n;
    };
    take(e->width, size(kWidth));
    take(e->height, size(kHeight));
    // 4 to 6.
    take(e->log_enabled, logEnabled);
    // With no text at all, possible here only while logging is off, the former file name is kept.
    if (hadFile && logFile != e->log_file) {
        e->log_file = logFile;
        e->changed = 1;
    }
    take(e->log_append_enabled, Checked(dlg, kAppend));
    take(e->log_flush, Checked(dlg, kFlush));
    return 1;
}

int terminal_setup_select(Widget dlg, TerminalSetupState *s, TerminalSetupEntry *next, int row) {
    if (!terminal_setup_apply_controls(dlg, s)) {
        // The user's click has already moved the selection, so it is put back on the row whose
        // fields are still shown.
        rgui_lbox_set_sel(Ctl(dlg, kList), s->current_index, 1);
        return 0;
    }
    terminal_setup_show_entry(dlg, s, next);
    // Set after the entry is shown, so a refused change leaves current and current_index on the
    // same terminal.
    s->current_index = row;
    return 1;
}

void terminal_setup_save_entry(const TerminalSetupEntry *e) { SaveEntry(e); }

void terminal_setup_store_all(TerminalSetupState *s) {
    // The deleted groups go first: a terminal may have been renamed to the
    // name of one deleted, whose group is then its own.
    for (TerminalSetupEntry *e : s->entries)
        if (e != s->entries.front() && e->deleted)
            for (const char *k : kAllKeys)
                DeleteRes(Key(e->stored, k).c_str());
    // The defaults are written whether changed or not.
    SaveEntry(s->entries.front());
    int written = 0;
    for (TerminalSetupEntry *e : s->entries) {
        if (e == s->entries.front() || e->deleted)
            continue;
        // Unchanged terminals are not written. Their entries hold values filled in from the
        // defaults, and saving those would fix them in the terminal's own group and cut it off
        // from later changes of "Default".
        if (e->changed)
            SaveEntry(e);
        // The names are numbered anew without gaps: with A, B and C and B deleted, "terminal0" is
        // A, "terminal1" is C and the count is 2.
        SetRes(("terminal" + std::to_string(written++)).c_str(), e->name.c_str());
    }
    SetIntRes("terminal.n_windows", written);
}

void terminal_setup_update_windows(TerminalSetupState *s) {
    // Every window is found by the name it had before any of them reloads:
    // a reloaded window may take the name of a deleted one.
    std::vector<std::pair<TerminalSetupEntry *, WINDOW>> touched;
    for (TerminalSetupEntry *e : s->entries) {
        if (e == s->entries.front() || (!e->deleted && !e->changed))
            continue;
        // Searched by the stored name, the one the window was opened under. Terminals without an
        // open window are left out.
        if (WINDOW win = terminal_find_window(e->stored.c_str()))
            touched.emplace_back(e, win);
    }
    for (auto &[e, win] : touched) {
        if (e->deleted)
            continue;
        xvt_win_set_cursor(win, 0);
        EVENT ev{};
        ev.type = E_USER;
        // The window is told to read its settings again, which requires terminal_setup_store_all
        // to have run before.
        ev.v.user.id = TERMINAL_USER_RELOAD;
        xvt_win_dispatch_event(win, &ev);
    }
    for (auto &[e, win] : touched)
        if (e->deleted && xvt_win_is_valid(win))
            xvt_vobj_destroy(win);
    // The View menu's entries open terminals by their place in the name
    // list: a deletion or a new name moves them even without a window open.
    bool renamed = false;
    for (const TerminalSetupEntry *e : s->entries)
        if (e != s->entries.front() && (e->deleted || e->name != e->stored))
            renamed = true;
    if (!touched.empty() || renamed)
        UpdateGuiMenu();
}

int terminal_setup_dialog_eh(Widget dlg, rgui_event_t *ev) {
    // The event's own context comes first, then vState; with neither there is nothing to work on
    // and the event is ignored.
    auto *s = static_cast<TerminalSetupState *>(ev->context ? ev->context : vState);
    if (!s)
        return 0;
    switch (ev->type) {
    case M_CREATE: {
        // The size fields get their spin controls before the entry is shown, and the combo boxes
        // get their items, because an index can be selected only once the items exist.
        rgui_edit_create_spin_control(Ctl(dlg, kWidth), kWidth, s->current->width);
        rgui_edit_create_spin_control(Ctl(dlg, kHeight), kHeight, s->current->height);
        ComboClear(Ctl(dlg, kInput));
        ComboAdd(Ctl(dlg, kInput), "VT100-like Terminal");
        ComboClear(Ctl(dlg, kOutput));
        for (const char *f : kOutputFormats)
            ComboAdd(Ctl(dlg, kOutput), f);
        terminal_setup_show_entry(dlg, s, s->current);
        FillList(dlg, s);
        break;
    }
    case M_CONTROL:
        switch (ev->id) {
        case kList:
            SelectRow(s, dlg, rgui_lbox_get_first_sel(Ctl(dlg, kList)));
            break;
        case kDelete: {
            TerminalSetupEntry *gone = s->current;
            // The defaults stay even if the event arrives while the button is disabled.
            if (!gone || gone == s->entries.front())
                break;
            Widget list = Ctl(dlg, kList);
            // The Default row comes back first: the deleted entry's fields
            // are not checked, it goes whatever they hold.
            gone->deleted = 1;
            // With rows Default, A, B and A current, row 1 is selected and removed, B moves up to
            // row 1 and Default is shown as row 0. The settings still hold A until OK.
            rgui_lbox_set_sel(list, s->current_index, 1);
            rgui_lbox_delete_sel(list);
            terminal_setup_show_entry(dlg, s, s->entries.front());
            s->current_index = 0;
            rgui_lbox_set_sel(list, 0, 1);
            break;
        }
        case kLog:
            // Switches the file controls at once; the entry itself takes the box when the controls
            // are applied.
            EnableLogControls(dlg, Checked(dlg, kLog));
            break;
        case kBrowse:
            Browse(dlg);
            break;
        case kHelp:
            qpk_help(179);
            break;
        case kCancel:
            // confirmed stays unset, so the edits are dropped together with the state.
            rgui_dialog_destroy(dlg);
            break;
        case kOk:
            // A refused field keeps the dialog open with nothing stored. Entries left earlier were
            // checked when another row was selected.
            if (!terminal_setup_apply_controls(dlg, s))
                break;
            terminal_setup_store_all(s);
            // Tells terminal_setup_dialog, after the dialog has closed, that the windows are to
            // follow.
            s->confirmed = 1;
            rgui_dialog_destroy(dlg);
            break;
        default:
            break;
        }
        break;
    case M_CLOSE:
        rgui_dialog_destroy(dlg);
        break;
    default:
        break;
    }
    return 0;
}

int terminal_setup_dialog(Widget parent, const char *name, int lockNames) {
    TerminalSetupState *s = terminal_setup_state_new(name, lockNames);
    if (!s)
        return 0;
    vState = s;
    // Returns once the dialog is closed; the state is read and freed right after it, so no event
    // may come later with this context.
    rgui_dialog_create_param(parent, 179, terminal_setup_dialog_eh, 0, s);
    if (s->confirmed)
        terminal_setup_update_windows(s);
    terminal_setup_state_free(s);
    return 0;
}

long invoke_dlg179(void *arg) {
    WINDOW win = static_cast<WINDOW>(arg);
    std::string name;
    // Only a terminal window supplies a name. For another window, or none, the name stays empty
    // and the dialog opens on the defaults.
    if (win && AbstractWinIdFXvtWinHandle(win) == AWI_TERMINAL)
        if (TerminalWindow *tw = terminal_window_data(win))
            name = tw->name;
    // Without a window the dialog stands over the task window.
    WINDOW over = win ? win : reinterpret_cast<WINDOW>(xvt_vobj_get_attr(NULL_WIN, ATTR_TASK_WINDOW));
    terminal_setup_dialog(rgui_xvt_native_handle(over), name.empty() ? nullptr : name.c_str(), 0);
    UpdateControls(nullptr);
    return 0;
}
