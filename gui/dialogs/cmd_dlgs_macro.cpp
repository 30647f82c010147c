// The macro definitions dialog: every macro of the interpreter at once, on a
// copy. New, edited, deleted and imported entries reach the interpreter only
// as "unset"/"set" lines on OK or before a save; the macro file's name and
// its autoload and autosave options are settings.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "expr/token.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/outbuf.h"
#include "gui/shell/services.h"
#include "support/error.h"
#include "support/files.h"
#include "support/res.h"

namespace {

using namespace cmd_dlgs;

// A line of a macro file is read up to this many characters.
constexpr size_t kLineMax = 254;
// The longest body sent, and the room of a whole "set" line.
constexpr size_t kBodyMax = 3996;
constexpr size_t kSetLineMax = 4095;
constexpr size_t kFileMax = 1023;

// These are the control ids of dialog 107, compared with ev->v.ctl.id and passed to
// xvt_win_get_ctl, so they must agree with the dialog's resource.
enum {
    kOk = 1, kCancel = 2, kHelp = 3, kMacrosLabel = 4, kMacros = 5, kLines = 6, kNew = 7, kEdit = 8, kDelete = 9,
    kDeleteAll = 10, kUnused = 11, kFile = 13, kAutoload = 14, kAutosave = 15, kLoad = 16, kSave = 17, kSaveAs = 18
};

// Lives from E_CREATE to E_DESTROY. An entry's index in working is also its row in the kMacros
// list, so whatever adds or removes one must do the same to the other. deleted takes only entries
// marked existing, which wait there for their "unset" line.
struct MacroState {
    WINDOW opener = nullptr;
    WINDOW dlg = nullptr;
    std::vector<UdfEditEntry> working;  // sorted by name, byte-wise
    std::vector<UdfEditEntry> deleted;
};
// One macro dialog at a time.
MacroState *vMacro;

void NotifyError(const std::string &text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text.c_str()); }

// The interpreter's macros in name order; none when they cannot be copied.
std::vector<UdfEditEntry> InterpreterMacros() {
    std::vector<UdfEditEntry> out;
    try {
        RecoveryPoint guard;
        UDFCopy *copy = getUDFs();
        // Entries start with changed false and existing true, so an untouched macro yields no line
        // later. The strings are copied, which is why the list can be freed right after the loop.
        for (UDFCopy *c = copy; c; c = c->next)
            out.push_back({c->name ? c->name : "", c->body ? c->body : "", false, true});
        freeUDFs(copy);
    } catch (const QpkUnwind &) {
    }
    // std::string compares bytes, so "Zed" comes before "abc". InsertPosition and
    // load_macro_definitions search by this same order and would misplace or miss names in a list
    // sorted otherwise.
    std::stable_sort(out.begin(), out.end(),
                     [](const UdfEditEntry &a, const UdfEditEntry &b) { return a.name < b.name; });
    return out;
}

// Yields one string more than there are line ends: "a\n" gives "a" and an empty string, and an
// empty body gives one empty string, so Show lists a blank row for it.
std::vector<std::string> SplitLines(const std::string &t) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = t.find('\n', start);
        out.push_back(t.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

WINDOW Ctl(WINDOW dlg, int id) { return xvt_win_get_ctl(dlg, id); }

int Selected(WINDOW dlg) {
    WINDOW list = Ctl(dlg, kMacros);
    int pos = list ? xvt_list_get_sel_index(list) : -1;
    // A row outside the copy counts as no selection, so a result other than -1 can index working.
    return pos >= 0 && pos < (int)vMacro->working.size() ? pos : -1;
}

void ApplyEnabling(WINDOW dlg) {
    bool any = !vMacro->working.empty();
    dlg_enable(dlg, kEdit, any && Selected(dlg) >= 0);
    dlg_enable(dlg, kDelete, any && Selected(dlg) >= 0);
    dlg_enable(dlg, kDeleteAll, any);
    dlg_enable(dlg, kSave, any);
    dlg_enable(dlg, kSaveAs, any);
}

// Selects the entry's row and shows its lines (none for -1).
void Show(WINDOW dlg, int pos) {
    WINDOW list = Ctl(dlg, kMacros);
    if (list && pos >= 0)
        xvt_list_set_sel(list, pos, true);
    if (WINDOW lines = Ctl(dlg, kLines)) {
        xvt_list_clear(lines);
        if (pos >= 0 && pos < (int)vMacro->working.size())
            for (const std::string &l : SplitLines(vMacro->working[pos].body))
                xvt_list_add(lines, -1, l.c_str());
    }
}

void FillNames(WINDOW dlg) {
    WINDOW list = Ctl(dlg, kMacros);
    if (!list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    for (const UdfEditEntry &e : vMacro->working)
        xvt_list_add(list, -1, e.name.c_str());
    xvt_list_resume(list);
    Show(dlg, vMacro->working.empty() ? -1 : 0);
}

// The position a new name takes: before the first name not below it.
size_t InsertPosition(const std::vector<UdfEditEntry> &list, const std::string &name) {
    size_t i = 0;
    while (i < list.size() && list[i].name < name)
        i++;
    return i;
}

void AddEntry(WINDOW dlg, UdfEditEntry entry) {
    // The position is taken before entry is moved from. The row then goes in at the same index,
    // which keeps the list and the copy in step.
    size_t pos = InsertPosition(vMacro->working, entry.name);
    vMacro->working.insert(vMacro->working.begin() + (long)pos, std::move(entry));
    if (WINDOW list = Ctl(dlg, kMacros))
        xvt_list_add(list, (int)pos, vMacro->working[pos].name.c_str());
    Show(dlg, (int)pos);
}

void Create(WINDOW dlg) {
    // State left by an earlier dialog is dropped first. The opener is the window data set by
    // invoke_dlg107; the command lines are later sent on its behalf.
    delete vMacro;
    vMacro = new MacroState;
    vMacro->opener = reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg));
    vMacro->dlg = dlg;
    vMacro->working = InterpreterMacros();
    FillNames(dlg);
    if (WINDOW file = Ctl(dlg, kFile)) {
        history_ctl_add(file, 107, kFile);
        const char *name = GetRes("macro_file");
        xvt_vobj_set_title(file, name ? name : "");
    }
    dlg_check(dlg, kAutoload, GetBoolRes("macro_autoload") != 0);
    dlg_check(dlg, kAutosave, GetBoolRes("macro_autosave") != 0);
    ApplyEnabling(dlg);
}

int NameTaken(WINDOW, const char *name) {
    return vMacro && VerifyUdfName(vMacro->dlg, name);
}

int ValidName(const char *name) { return tk_valid_C_identifier(name); }

void New(WINDOW dlg) {
    EditEntryRequest req{};
    req.parent = dlg;
    req.title = "New Macro";
    req.label = "Macro name:";
    req.check = NameTaken;
    req.validName = ValidName;
    req.isNew = 1;
    invoke(108, &req);
    if (req.confirmed && req.name && req.command)
        AddEntry(dlg, {req.name, req.command, true, false});
    // The strings handed back belong to this function whether confirmed or not, and AddEntry has
    // its own copies by now. free accepts null.
    std::free(req.name);
    std::free(req.command);
}

void Edit(WINDOW dlg) {
    if (vMacro->working.empty()) {
        xvt_dm_post_note("Cannot edit a macro because no macro has been selected.");
        return;
    }
    int pos = Selected(dlg);
    if (pos < 0)
        pos = 0;
    // The request points into local copies, so working changes only on confirmation. The name is
    // not read back, so an edit cannot rename a macro.
    std::string name = vMacro->working[pos].name;
    std::string body = vMacro->working[pos].body;
    EditEntryRequest req{};
    req.parent = dlg;
    req.title = "Edit Macro";
    req.label = "Macro name:";
    req.name = name.data();
    req.command = body.data();
    invoke(108, &req);
    if (req.confirmed && req.command) {
        vMacro->working[pos].body = req.command;
        vMacro->working[pos].changed = true;
        Show(dlg, pos);
    }
    // The request began with a pointer into body, which must not go to free; only a different
    // pointer is a heap string from the dialog.
    if (req.command != body.data())
        std::free(req.command);
}

void Delete(WINDOW dlg, int pos) {
    // Copied first because erase destroys the element. An entry the interpreter never had is
    // simply dropped, as there is nothing to unset.
    UdfEditEntry e = vMacro->working[pos];
    vMacro->working.erase(vMacro->working.begin() + pos);
    if (e.existing)
        vMacro->deleted.push_back(e);
    if (WINDOW list = Ctl(dlg, kMacros))
        xvt_list_rem(list, pos);
}

void Load(WINDOW dlg) {
    std::string current;
    ReadText(dlg, kFile, &current);
    char path[kFileMax + 1] = "";
    int rc = browse_for_filename("Open Macro File", current.c_str(), current.c_str(), path, sizeof path, "mac", 0, 0);
    if (rc == -1) {
        NotifyError("Cannot load the macro definitions because the returned filename is not legal.");
        return;
    }
    if (rc != 1)
        return;
    // The field takes the chosen path before the file is opened, so it stays there even when
    // opening fails.
    SetText(dlg, kFile, path);
    FILE *fp = std::fopen(path, "r");
    if (!fp) {
        xvt_dm_post_note("Cannot open macro definitions file: \"%s\".", path);
        return;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
        text.append(buf, n);
    std::fclose(fp);
    std::vector<std::string> messages;
    load_macro_definitions(text, &vMacro->working, &messages);
    for (const std::string &m : messages)
        NotifyError(m);
    FillNames(dlg);
}

// After the lines went out, the copy is what the interpreter holds: nothing
// is sent twice.
void MarkApplied() {
    vMacro->deleted.clear();
    for (UdfEditEntry &e : vMacro->working) {
        e.changed = false;
        e.existing = true;
    }
}

// ask forces the file dialog; without it the dialog appears only when the field is empty. Pending
// changes go out first, so that "save" finds them in the interpreter, and they are not taken back
// when the file choice is cancelled.
void Save(WINDOW dlg, bool ask) {
    apply_udf_changes(dlg);
    std::string file;
    if (!ask && !ReadBounded(dlg, kFile, kFileMax, &file))
        return;
    if (file.empty()) {
        FILE_SPEC fs{};
        char cwd[SZ_FDIR + 1] = "";
        if (getcwd(cwd, sizeof cwd))
            std::snprintf(fs.dir.path, sizeof fs.dir.path, "%s", cwd);
        std::snprintf(fs.type, sizeof fs.type, "mac");
        int rc = xvt_dm_post_file_save(&fs, "Save Macro File");
        if (rc == FL_CANCEL)
            return;
        if (rc != FL_OK) {
            NotifyError("error in getting file name");
            return;
        }
        file = fs.dir.path;
        if (file.empty() || file.back() != '/')
            file += '/';
        file += fs.name;
        SetText(dlg, kFile, file);
    }
    if (!FileNameFitsCommand(file))
        return;
    // Must be asked before the command is handed over. After an idle interpreter the copy is
    // replaced by what it now holds; after a busy one the lines may still be waiting, and a reread
    // could bring back old bodies. vMacro is tested again in case the command ended the dialog.
    bool atOnce = !CmdInterpreterBusy();
    HandleWinCmdInput(vMacro->opener, ("save " + file).c_str());
    if (atOnce && vMacro) {
        vMacro->working = InterpreterMacros();
        vMacro->deleted.clear();
        FillNames(dlg);
    }
}

void Ok(WINDOW dlg) {
    std::string file;
    // Reading comes first: if the name is too long, nothing is sent or stored and the dialog stays
    // open.
    if (!ReadBounded(dlg, kFile, kFileMax, &file))
        return;
    apply_udf_changes(dlg);
    std::string stored = file;
    if (!file.empty()) {
        // A relative name is stored as an absolute path, so it still means the same file when a
        // later run starts in another directory. Without a result the typed name is kept.
        char *abs = AbsPathName(file.c_str());
        if (abs)
            stored = abs;
        std::free(abs);
    }
    SetRes("macro_file", stored.c_str());
    history_add_value(Ctl(dlg, kFile), stored.c_str(), 107, kFile);
    SetBoolRes("macro_autoload", dlg_checked(dlg, kAutoload));
    SetBoolRes("macro_autosave", dlg_checked(dlg, kAutosave));
    xvt_vobj_destroy(dlg);
}

void Control(WINDOW dlg, EVENT *ev) {
    int id = ev->v.ctl.id;
    switch (id) {
    case kOk:
        Ok(dlg);
        return;
    case kCancel:
        xvt_vobj_destroy(dlg);
        return;
    case kHelp:
        qpk_help(107);
        break;
    case kMacros:
        Show(dlg, Selected(dlg));
        break;
    case kNew:
        New(dlg);
        break;
    case kEdit:
        Edit(dlg);
        break;
    case kDelete: {
        int pos = Selected(dlg);
        if (pos < 0)
            break;
        Delete(dlg, pos);
        Show(dlg, vMacro->working.empty() ? -1 : 0);
        break;
    }
    case kDeleteAll:
        // Each pass removes row 0 from both the list and the copy, so existing macros gather in
        // deleted in name order.
        while (!vMacro->working.empty())
            Delete(dlg, 0);
        Show(dlg, -1);
        break;
    // Only the check mark flips here; Ok writes the setting, so Cancel leaves it unchanged.
    case kAutoload:
    case kAutosave:
        toggle_check_button(dlg, id);
        break;
    case kLoad:
        Load(dlg);
        break;
    case kSave:
    case kSaveAs:
        Save(dlg, id == kSaveAs);
        break;
    case kMacrosLabel:
    case kLines:
    case kUnused:
    case kFile:
        break;
    default:
        dlg_unrecognized_control("D_UDFS_DEF", DLG_ROUTE_NOTIFY);
        break;
    }
    // OK and Cancel have returned already, since they destroy the dialog. The test covers an
    // action that ended it on the way.
    if (vMacro)
        ApplyEnabling(dlg);
}

// The body as it goes between the quotes of a "set" line: one line of
// printable bytes, every quote escaped that is not already.
std::string QuotedBody(const std::string &body, size_t room) {
    std::string out;
    // Control bytes and bytes above 127 become blanks. The body p "x", a line end and q comes out
    // as p \"x\" q, seven bytes grown to nine, which is why the room is checked only after the
    // loop.
    for (size_t i = 0; i < body.size(); i++) {
        unsigned char c = (unsigned char)body[i];
        if (c < 32 || c > 127)
            c = ' ';
        if (c == '"' && (i == 0 || body[i - 1] != '\\'))
            out += '\\';
        out += (char)c;
    }
    if (out.size() > room) {
        out.resize(room);
        // A cut between a backslash and its quote would escape the closing one.
        size_t slashes = 0;
        while (slashes < out.size() && out[out.size() - 1 - slashes] == '\\')
            slashes++;
        if (slashes % 2)
            out.pop_back();
    }
    return out;
}

}  // namespace

std::vector<std::string> udf_change_lines(const std::vector<UdfEditEntry> &working,
                                          const std::vector<UdfEditEntry> &deleted) {
    std::vector<std::string> lines;
    // The "unset" lines must come first: a macro deleted and created again under the same name is
    // in both lists, and the other order would remove the new definition.
    for (const UdfEditEntry &e : deleted)
        lines.push_back("unset " + e.name + "!");
    for (const UdfEditEntry &e : working) {
        if (!e.changed)
            continue;
        std::string head = "set " + e.name + (e.existing ? "!" : "") + " \"";
        // The head and the closing quote reduce the room. For set foo! " the head has 10
        // characters and would leave 4084, so the body limit of 3996 applies; the line limit takes
        // over once the head exceeds 98 characters.
        size_t room = head.size() + 1 < kSetLineMax ? std::min(kBodyMax, kSetLineMax - head.size() - 1) : 0;
        lines.push_back(head + QuotedBody(e.body, room) + "\"");
    }
    return lines;
}

void load_macro_definitions(const std::string &text, std::vector<UdfEditEntry> *working,
                            std::vector<std::string> *messages) {
    static const char kSyntax[] = "\n Macro syntax:\n   set macro_name \"commands\"";
    size_t at = 0;
    // A line end at the very end of the text starts no further line, but a blank line before that
    // has no name and ends the reading.
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        bool tooLong = line.size() > kLineMax;
        // " set NAME \"TEXT": blanks, the word, blanks, a name, blanks, a quote.
        size_t p = line.find_first_not_of(" \t\r\f\v");
        std::string name;
        size_t quote = std::string::npos;
        if (p != std::string::npos && line.compare(p, 3, "set") == 0) {
            // A blank must follow the word, so "setfoo" gives no name. The quote counts only as
            // the first thing after the name.
            size_t n = line.find_first_not_of(" \t\r\f\v", p + 3);
            if (n != std::string::npos && n > p + 3) {
                size_t ne = line.find_first_of(" \t\r\f\v", n);
                name = line.substr(n, ne == std::string::npos ? std::string::npos : ne - n);
                size_t q = ne == std::string::npos ? ne : line.find_first_not_of(" \t\r\f\v", ne);
                if (q != std::string::npos && line[q] == '"')
                    quote = q;
            }
        }
        if (name.empty()) {
            messages->push_back(std::string("Corrupt macro file, stop reading file") + kSyntax);
            return;
        }
        // The body runs to the last quote of the line: set a "p "x"" z yields p "x". Requiring
        // close beyond quote + 1 refuses a lone quote and an empty pair.
        size_t close = line.find_last_of('"');
        bool body = !tooLong && quote != std::string::npos && close > quote + 1 && line[quote + 1] != '"';
        if (!body) {
            messages->push_back("Skipping macro '" + name.substr(0, kLineMax) + "': empty or invalid definition." +
                                kSyntax);
            continue;
        }
        // The search needs working sorted, and inserting at the position found keeps it so. A name
        // already there, even from an earlier line of the same text, keeps its first definition.
        auto pos = std::lower_bound(working->begin(), working->end(), name,
                                    [](const UdfEditEntry &e, const std::string &n) { return e.name < n; });
        if (pos != working->end() && pos->name == name) {
            messages->push_back("Macro '" + name + "' is already defined.\nRetaining old macro definition");
            continue;
        }
        working->insert(pos, UdfEditEntry{name, line.substr(quote + 1, close - quote - 1), true, false});
    }
}

// Looks in the copy, not in the interpreter: a macro deleted in the dialog frees its name at once,
// and one just added holds it.
int VerifyUdfName(WINDOW, const char *name) {
    if (!vMacro || !name)
        return 0;
    for (const UdfEditEntry &e : vMacro->working)
        if (e.name == name)
            return 1;
    return 0;
}

void apply_udf_changes(WINDOW) {
    if (!vMacro)
        return;
    // The opener and the lines are taken out, and the entries marked, before anything is sent. The
    // loop therefore does not need vMacro, and a nested call made while a line runs finds nothing
    // left to send.
    WINDOW opener = vMacro->opener;
    std::vector<std::string> lines = udf_change_lines(vMacro->working, vMacro->deleted);
    MarkApplied();
    for (const std::string &line : lines)
        HandleWinCmdInput(opener, line.c_str());
}

long D_UDFS_DEF_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        // Only the dialog that owns the state frees it; the destruction of another one leaves it
        // alone.
        if (vMacro && vMacro->dlg == dlg) {
            delete vMacro;
            vMacro = nullptr;
        }
        break;
    case E_CONTROL:
        if (vMacro)
            Control(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

// parent serves twice: as the window to open beside and as the window data in which Create finds
// the opener.
long invoke_dlg107(void *parent) {
    WINDOW dlg =
        dlg_open(107, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_UDFS_DEF_eh, reinterpret_cast<long>(parent));
    return reinterpret_cast<long>(dlg);
}
