// The entry editor (a name and a command text, for macros and assertions),
// calling a function of the target program, and editing the process's
// assertions on a copy whose differences OK sends as assertion commands.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/asrt.h"
#include "expr/lookup.h"
#include "expr/token.h"
#include "gui/datawin/datawin.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "platform/xvt/xvt_tx.h"
#include "record/process.h"

namespace {

using namespace cmd_dlgs;

constexpr size_t kEntryMax = 254;
constexpr size_t kCallMax = 1023;

char *Copy(const std::string &s) {
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

void NotifyError(const std::string &text) { notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "%s", text.c_str()); }

long Handler(WINDOW dlg, EVENT *ev, void (*create)(WINDOW), void (*control)(WINDOW, EVENT *)) {
    switch (ev->type) {
    case E_CREATE:
        create(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        control(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long Open(int rid, WINDOW parent, EVENT_HANDLER handler, long data) {
    return reinterpret_cast<long>(dlg_open(rid, parent, DLG_BESIDE_PARENT, handler, data));
}

// --- The entry editor ---------------------------------------------------------------

enum { kEdOk = 1, kEdCancel = 2, kEdHelp = 3, kEdLabel = 4, kEdName = 5, kEdCommand = 6, kEdOther = 7 };

EditEntryRequest *EditRequest(WINDOW dlg) { return reinterpret_cast<EditEntryRequest *>(xvt_vobj_get_data(dlg)); }

const char kIllegal[] = "Edit Dialog called with illegal document structure";

void EditCreate(WINDOW dlg) {
    EditEntryRequest *req = EditRequest(dlg);
    if (!req || !req->label || (!req->isNew && !req->name)) {
        NotifyError(kIllegal);
        xvt_vobj_destroy(dlg);
        return;
    }
    xvt_vobj_set_title(dlg, req->title ? req->title : "");
    SetText(dlg, kEdLabel, req->label);
    if (req->isNew) {
        if (WINDOW c = xvt_win_get_ctl(dlg, kEdName))
            xvt_ctl_set_text_sel(c, 0, SHRT_MAX);
    } else {
        SetText(dlg, kEdName, req->name);
        dlg_enable(dlg, kEdLabel, false);
        dlg_enable(dlg, kEdName, false);
    }
    if (req->command) {
        SetText(dlg, kEdCommand, req->command);
        if (!req->isNew) {
            TXEDIT tx = xvt_tx_get_tx(dlg, kEdCommand);
            if (tx != BAD_TXEDIT)
                xvt_tx_set_sel(tx, 0, 0, 0);
            else if (WINDOW c = xvt_win_get_ctl(dlg, kEdCommand))
                xvt_ctl_set_text_sel(c, 0, 0);
        }
    }
}

void EditOk(WINDOW dlg) {
    EditEntryRequest *req = EditRequest(dlg);
    if (!req)
        return;
    std::string name;
    if (req->isNew) {
        if (!ReadBounded(dlg, kEdName, kEntryMax, &name))
            return;
        if (name.empty()) {
            NotifyError(std::string("No ") + req->label + " name supplied");
            return;
        }
        if (req->validName && !req->validName(name.c_str())) {
            NotifyError(std::string(req->label) + " " + name + " is not a valid name");
            return;
        }
        if (req->check && req->check(req->parent, name.c_str())) {
            NotifyError(std::string(req->label) + " " + name + ", already defined\nChange name");
            return;
        }
    }
    std::string command;
    if (!ReadBounded(dlg, kEdCommand, kEntryMax, &command))
        return;
    if (command.empty()) {
        NotifyError("Command field is empty\nEnter a command or click the Cancel button");
        return;
    }
    if (req->isNew)
        req->name = Copy(name);
    req->command = Copy(command);
    req->confirmed = 1;
    xvt_vobj_destroy(dlg);
}

void EditControl(WINDOW dlg, EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kEdOk:
        EditOk(dlg);
        break;
    case kEdCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kEdHelp:
        qpk_help(108);
        break;
    case kEdName:
    case kEdCommand:
    case kEdOther:
        break;
    default:
        dlg_unrecognized_control("D_EDIT", DLG_ROUTE_NOTIFY);
        break;
    }
}

// --- The function call ----------------------------------------------------------------

enum { kFnOk = 1, kFnCancel = 2, kFnBrowse = 3, kFnHelp = 4, kFnName = 6, kFnArgs = 8 };

struct CallState {
    std::string function, arguments;
} vCall;

int FunctionExists(const char *name) { return v && is_valid_function_name(v, name); }

WINDOW Opener(WINDOW dlg) { return reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg)); }

void CallCreate(WINDOW dlg) {
    if (WINDOW c = xvt_win_get_ctl(dlg, kFnName)) {
        xvt_vobj_set_title(c, vCall.function.c_str());
        history_ctl_add(c, 117, kFnName);
    }
    if (WINDOW c = xvt_win_get_ctl(dlg, kFnArgs)) {
        xvt_vobj_set_title(c, vCall.arguments.c_str());
        history_ctl_add(c, 117, kFnArgs);
    }
}

void CallOk(WINDOW dlg) {
    std::string function, arguments;
    if (!ReadBounded(dlg, kFnName, kCallMax, &function) || !ReadBounded(dlg, kFnArgs, kCallMax, &arguments))
        return;
    vCall.function = function;
    vCall.arguments = arguments;
    if (function.empty())
        return;
    if (!cmd_dlgs_function_exists(function.c_str())) {
        xvt_dm_post_error("The function \"%s\" does not exist or is not translated with the \"-g\" option.",
                          function.c_str());
        return;
    }
    std::string line = function + "(" + arguments + ")";
    HandleWinCmdInput(Opener(dlg), line.c_str());
    history_add_value(xvt_win_get_ctl(dlg, kFnName), function.c_str(), 117, kFnName);
    history_add_value(xvt_win_get_ctl(dlg, kFnArgs), arguments.c_str(), 117, kFnArgs);
    xvt_vobj_destroy(dlg);
}

// A name the browser hands back goes in only when it is one name of the
// target program: anything else would run as more of the command.
bool IsTargetName(const char *name) {
    if (!name || !*name)
        return false;
    for (const char *p = name; *p; p++)
        if (!FTkIdentChar((unsigned char)*p))
            return false;
    return true;
}

void BrowseFunction(WINDOW dlg) {
    char *name = cmd_dlgs_symbol_browser(xvt_vobj_get_attr(dlg, ATTR_NATIVE_WINDOW), "Select Function", 6, 0);
    if (IsTargetName(name))
        SetText(dlg, kFnName, name);
    std::free(name);
}

void CallControl(WINDOW dlg, EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kFnOk:
        CallOk(dlg);
        break;
    case kFnCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kFnHelp:
        qpk_help(117);
        break;
    case kFnBrowse:
        BrowseFunction(dlg);
        break;
    case kFnName:
    case kFnArgs:
        break;
    default:
        dlg_unrecognized_control("D_EXEC_FUNC", DLG_ROUTE_NOTIFY);
        break;
    }
}

// --- The assertions ------------------------------------------------------------------

enum { kAsOk = 1, kAsCancel = 2, kAsNew = 3, kAsEdit = 4, kAsDelete = 5, kAsHelp = 6, kAsList = 7, kAsActive = 8,
       kAsLines = 10 };

struct AssertWork {
    int number;        // the process's number; -1 for one made in the dialog
    std::string text;  // the command lines joined with line ends
    int state;         // 1 active, 2 suspended
};

struct AssertState {
    WINDOW opener = nullptr;
    std::vector<AssertWork> entries;
    std::vector<int> deleted;  // by the process's assertion number
    int overall = 1;
    int limit = 0;
};
// One assertions dialog at a time.
AssertState *vAssert;

std::string Row(const AssertWork &e, size_t pos) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%2d", e.state == ASSERT_ACTIVE ? '*' : ' ', (int)pos);
    return buf;
}

void ShowLines(WINDOW dlg, int pos) {
    WINDOW lines = xvt_win_get_ctl(dlg, kAsLines);
    if (!lines)
        return;
    xvt_list_clear(lines);
    if (!vAssert || pos < 0 || pos >= (int)vAssert->entries.size())
        return;
    const std::string &t = vAssert->entries[pos].text;
    size_t start = 0;
    for (;;) {
        size_t end = t.find('\n', start);
        xvt_list_add(lines, -1, t.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

void Select(WINDOW dlg, int pos) {
    if (WINDOW list = xvt_win_get_ctl(dlg, kAsList))
        xvt_list_set_sel(list, pos, true);
    ShowLines(dlg, pos);
}

void Rows(WINDOW dlg) {
    WINDOW list = xvt_win_get_ctl(dlg, kAsList);
    if (!list)
        return;
    xvt_list_clear(list);
    for (size_t i = 0; i < vAssert->entries.size(); i++)
        xvt_list_add(list, -1, Row(vAssert->entries[i], i).c_str());
}

void ApplyEnabling(WINDOW dlg) {
    int count = (int)vAssert->entries.size();
    dlg_enable(dlg, kAsEdit, count > 0);
    dlg_enable(dlg, kAsDelete, count > 0);
    dlg_enable(dlg, kAsNew, count < vAssert->limit);
    dlg_check(dlg, kAsActive, vAssert->overall == ASSERT_ACTIVE);
}

void AssertCreate(WINDOW dlg) {
    delete vAssert;
    vAssert = new AssertState;
    vAssert->opener = Opener(dlg);
    vAssert->limit = MaxAssertFPr();
    int highest = -1;
    if (v) {
        const PrAssertTable &t = v->asrt;
        for (int i = 0; i < t.count && t.rgEntries; i++) {
            const AssertEntry &a = t.rgEntries[i];
            vAssert->entries.push_back({i, a.sbText ? a.sbText : "", a.state});
            highest = i;
        }
        vAssert->overall = t.state;
    }
    // Sized for every number the process can name, whatever the limit says now.
    vAssert->deleted.assign(std::max({vAssert->limit, (int)vAssert->entries.size(), highest + 1}), 0);
    Rows(dlg);
    if (!vAssert->entries.empty())
        Select(dlg, 0);
    ApplyEnabling(dlg);
}

int SelectedEntry(WINDOW dlg) {
    WINDOW list = xvt_win_get_ctl(dlg, kAsList);
    int pos = list ? xvt_list_get_sel_index(list) : -1;
    if (pos < 0 && !vAssert->entries.empty()) {
        Select(dlg, 0);
        pos = 0;
    }
    return pos < (int)vAssert->entries.size() ? pos : -1;
}

void MarkDeleted(int number) {
    if (number >= 0 && number < (int)vAssert->deleted.size())
        vAssert->deleted[number] = 1;
}

// The editor for an assertion at a position; true with the typed text.
bool EditAssertion(WINDOW dlg, const char *title, int pos, const std::string *text, std::string *typed) {
    std::string name = "#" + std::to_string(pos);
    EditEntryRequest req{};
    req.parent = dlg;
    req.title = title;
    req.label = "Assertion id:";
    req.name = name.data();
    char *given = text ? Copy(*text) : nullptr;
    req.command = given;
    invoke(108, &req);
    bool ok = req.confirmed && req.command;
    if (ok)
        *typed = req.command;
    if (req.command != given)
        std::free(req.command);
    std::free(given);
    return ok;
}

void AssertControl(WINDOW dlg, EVENT *ev) {
    int id = ev->v.ctl.id;
    if (!vAssert)
        return;
    int pos = SelectedEntry(dlg);
    switch (id) {
    case kAsNew: {
        int count = (int)vAssert->entries.size();
        std::string typed;
        if (count >= vAssert->limit || !EditAssertion(dlg, "New Assertion", count, nullptr, &typed))
            break;
        vAssert->entries.push_back({-1, typed, ASSERT_ACTIVE});
        Rows(dlg);
        Select(dlg, count);
        break;
    }
    case kAsEdit: {
        if (pos < 0)
            break;
        std::string typed;
        if (!EditAssertion(dlg, "Edit Assertion", pos, &vAssert->entries[pos].text, &typed))
            break;
        AssertWork &e = vAssert->entries[pos];
        if (e.number >= 0) {
            MarkDeleted(e.number);
            e.number = -1;
        }
        e.text = typed;
        Select(dlg, pos);
        break;
    }
    case kAsDelete: {
        if (pos < 0)
            break;
        MarkDeleted(vAssert->entries[pos].number);
        vAssert->entries[pos] = vAssert->entries.back();
        vAssert->entries.pop_back();
        Rows(dlg);
        if (!vAssert->entries.empty())
            Select(dlg, 0);
        else
            ShowLines(dlg, -1);
        break;
    }
    case kAsList: {
        WINDOW list = xvt_win_get_ctl(dlg, kAsList);
        int chosen = list ? xvt_list_get_sel_index(list) : -1;
        if (chosen < 0 || chosen >= (int)vAssert->entries.size())
            break;
        if (ev->v.ctl.ci.v.lbox.dbl_click) {
            AssertWork &e = vAssert->entries[chosen];
            e.state = e.state == ASSERT_ACTIVE ? ASSERT_SUSPENDED : ASSERT_ACTIVE;
            Rows(dlg);
        }
        Select(dlg, chosen);
        break;
    }
    case kAsActive:
        toggle_check_button(dlg, kAsActive);
        vAssert->overall = dlg_checked(dlg, kAsActive) ? ASSERT_ACTIVE : ASSERT_SUSPENDED;
        break;
    case kAsLines:
        if (WINDOW lines = xvt_win_get_ctl(dlg, kAsLines))
            xvt_list_set_all_sel(lines, false);
        break;
    case kAsOk:
        apply_assertion_changes();
        xvt_vobj_destroy(dlg);
        return;
    case kAsCancel:
        xvt_vobj_destroy(dlg);
        return;
    case kAsHelp:
        qpk_help(127);
        break;
    default:
        dlg_unrecognized_control("D_ASSERT", DLG_ROUTE_POST_ERROR);
        break;
    }
    ApplyEnabling(dlg);
}

}  // namespace

int (*cmd_dlgs_function_exists)(const char *name) = FunctionExists;
char *(*cmd_dlgs_symbol_browser)(long parent, const char *title, int kind, int modal) = symbol_browser;

long D_EDIT_eh(WINDOW dlg, EVENT *ev) { return Handler(dlg, ev, EditCreate, EditControl); }

long D_EXEC_FUNC_eh(WINDOW dlg, EVENT *ev) { return Handler(dlg, ev, CallCreate, CallControl); }

long D_ASSERT_eh(WINDOW dlg, EVENT *ev) {
    if (ev->type == E_DESTROY) {
        delete vAssert;
        vAssert = nullptr;
        return 0;
    }
    return Handler(dlg, ev, AssertCreate, AssertControl);
}

void apply_assertion_changes(void) {
    if (!vAssert)
        return;
    WINDOW opener = vAssert->opener;
    std::vector<std::string> lines;
    for (int n = (int)vAssert->deleted.size() - 1; n >= 0; n--)
        if (vAssert->deleted[n])
            lines.push_back(std::to_string(n) + " a d");
    for (const AssertWork &e : vAssert->entries) {
        if (e.number < 0) {
            std::string text = e.text;
            for (char &c : text)
                if ((unsigned char)c < 32 || (unsigned char)c > 127)
                    c = ' ';
            lines.push_back("a " + text);
        } else if (v && e.number < v->asrt.count && v->asrt.rgEntries &&
                   v->asrt.rgEntries[e.number].state != e.state) {
            lines.push_back(std::to_string(e.number) + " a " + (e.state == ASSERT_ACTIVE ? 'a' : 's'));
        }
    }
    if (v && vAssert->overall != v->asrt.state)
        lines.push_back("A");
    // The lines are composed before any runs: a line may change the process's table.
    for (const std::string &line : lines)
        HandleWinCmdInput(opener, line.c_str());
}

long invoke_dlg108(void *arg) {
    auto *req = static_cast<EditEntryRequest *>(arg);
    if (!req)
        return 0;
    return Open(108, req->parent, D_EDIT_eh, reinterpret_cast<long>(req));
}

long invoke_dlg117(void *parent) {
    return Open(117, static_cast<WINDOW>(parent), D_EXEC_FUNC_eh, reinterpret_cast<long>(parent));
}

long invoke_dlg127(void *parent) {
    return Open(127, static_cast<WINDOW>(parent), D_ASSERT_eh, reinterpret_cast<long>(parent));
}
