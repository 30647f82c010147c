// The instrument state-set dialog: opens, saves, restores and closes the
// instrument's named state sets with "di_state" lines run like typed ones;
// its list holds the sets open when it opened plus those opened through it.
#include "gui/dialogs/distate.h"

#include <Xm/Xm.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "cmd/targetcmd.h"
#include "gui/shell/bfd.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "support/output.h"

namespace {

enum { kRid = 201, kClose = 1, kName = 12, kOpen = 13, kList = 15, kSave = 16, kRestore = 17, kCloseSet = 18,
       kNumber = 20, kCloseSetKeep = 21, kHelp = 22 };
// "di_state open " and the name within the interpreter's 255-character line.
constexpr size_t kMaxName = 241;

std::vector<std::string> vNames;
int vSelected = -1;
bool vEnabled = false;

void ErrorBox(const char *fmt, const char *arg = nullptr) {
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, fmt, arg);
}

Widget Child(Widget dialog, int id) { return dialog ? rgui_window_get_child(dialog, id) : nullptr; }

// Controls 16, 17, 18 and 21 only while an entry is selected.
void SelectionRule(Widget dialog) {
    vEnabled = vSelected >= 0 && vSelected < static_cast<int>(vNames.size());
    for (int id : {kSave, kRestore, kCloseSet, kCloseSetKeep})
        rgui_window_enable(Child(dialog, id), vEnabled);
}

std::string TextOf(Widget w) {
    char *text = w ? rgui_window_get_text(w) : nullptr;
    std::string s = text ? text : "";
    if (text)
        XtFree(text);
    return s;
}

void Issue(const std::string &line) { HandleWinCmdInput(NULL_WIN, line.c_str()); }

// The selection as the widget shows it, when there is one.
void ReadSelection(Widget dialog) {
    Widget list = Child(dialog, kList);
    if (list)
        vSelected = rgui_lbox_get_first_sel(list);
}

}  // namespace

const char *stringify_t_event_t(int code) {
    static const char *const names[] = {"M_CREATE", "M_DESTROY", "M_SIZE",   "M_CLOSE", "M_CHAR",
                                        "M_CONTROL", "M_NOTIFY", "M_UPDATE", "M_NONE"};
    return code >= 0 && code <= 8 ? names[code] : "UNKNOWN";
}

const std::vector<std::string> &distate_names(void) { return vNames; }
int distate_selected(void) { return vSelected; }
bool distate_controls_enabled(void) { return vEnabled; }

void distate_reset(void) {
    vNames.clear();
    vSelected = -1;
    vEnabled = false;
}

void distate_select(Widget dialog, int index) {
    vSelected = index >= 0 && index < static_cast<int>(vNames.size()) ? index : -1;
    Widget list = Child(dialog, kList);
    if (list && vSelected >= 0)
        rgui_lbox_set_sel(list, vSelected, 1);
    SelectionRule(dialog);
}

void distate_open(Widget dialog, const char *typed) {
    std::string name = typed ? typed : "";
    size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return;
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    for (const std::string &n : vNames)
        if (n == name) {
            ErrorBox("State set name: %s, already defined\nChange name", name.c_str());
            return;
        }
    // The interpreter reads the name up to a blank, ',' or ';' and cuts a
    // long line: such a name would open another set than the one listed.
    if (name.size() > kMaxName || name.find_first_of(" \t,;") != std::string::npos) {
        ErrorBox("State set name: %s\nA name has at most 241 characters and no blank, ',' or ';'", name.c_str());
        return;
    }
    // The list is brought up to date before the line runs: the command
    // pumps events, and a click meanwhile must find the set listed.
    std::string line = "di_state open " + name;
    Widget list = Child(dialog, kList);
    if (list) {
        rgui_lbox_set_sel(list, -1, 0);
        rgui_lbox_insert_text(list, static_cast<int>(vNames.size()), name.c_str());
    }
    vNames.push_back(name);
    distate_select(dialog, static_cast<int>(vNames.size()) - 1);
    rgui_edit_set_text(Child(dialog, kName), "");
    Issue(line);
}

void distate_save_restore(Widget dialog, int save, const char *number) {
    if (vSelected < 0 || vSelected >= static_cast<int>(vNames.size())) {
        ErrorBox("Error getting state name");
        return;
    }
    if (!number) {
        ErrorBox("Error getting state number");
        return;
    }
    // A slot is a decimal number: anything else would be cut or split by
    // the interpreter into another slot than the one typed.
    std::string n = number;
    bool decimal = !n.empty();
    for (char ch : n)
        decimal = decimal && isdigit(static_cast<unsigned char>(ch));
    if (!decimal) {
        ErrorBox("State number: %s\nA state number is a decimal number", n.c_str());
        return;
    }
    (void)dialog;
    Issue(std::string(save ? "di_state save" : "di_state restore") + " " + vNames[(size_t)vSelected] + "," + n);
}

void distate_close(Widget dialog, int flag) {
    if (vSelected < 0 || vSelected >= static_cast<int>(vNames.size())) {
        ErrorBox("Error getting state name");
        return;
    }
    // The set leaves the list before the line runs: the command pumps
    // events, and Save or Restore clicked meanwhile must not act on it.
    std::string line = "di_state close " + vNames[(size_t)vSelected] + "," + (flag ? "1" : "0");
    rgui_lbox_delete(Child(dialog, kList), vSelected);
    vNames.erase(vNames.begin() + vSelected);
    vSelected = -1;
    SelectionRule(dialog);
    Issue(line);
}

int handle_di_state(Widget dialog, rgui_event_t *ev) {
    switch (ev->type) {
    case M_CREATE: {
        distate_reset();
        Widget list = Child(dialog, kList);
        for (int i = 0; i < StateNameCount(); i++)
            if (const char *name = StateNameAt(i)) {
                rgui_lbox_insert_text(list, static_cast<int>(vNames.size()), name);
                vNames.emplace_back(name);
            }
        SelectionRule(dialog);
        rgui_window_enable(Child(dialog, kOpen), 0);
        break;
    }
    case M_CONTROL:
        switch (ev->id) {
        case kClose:
            rgui_dialog_destroy(dialog);
            distate_reset();
            return 1;
        case kName:
            rgui_window_enable(Child(dialog, kOpen), !TextOf(Child(dialog, kName)).empty());
            break;
        case kOpen: distate_open(dialog, TextOf(Child(dialog, kName)).c_str()); break;
        case kList:
            ReadSelection(dialog);
            SelectionRule(dialog);
            break;
        case kSave:
        case kRestore: {
            ReadSelection(dialog);
            Widget field = Child(dialog, kNumber);
            std::string number = TextOf(field);
            distate_save_restore(dialog, ev->id == kSave, field ? number.c_str() : nullptr);
            break;
        }
        case kCloseSet:
        case kCloseSetKeep:
            ReadSelection(dialog);
            distate_close(dialog, ev->id == kCloseSetKeep);
            break;
        case kNumber: break;
        case kHelp: qpk_help(kRid); break;
        default: WriteMsg("handle_di_state: Sorry missed M_CONTROL for (%d)\n", ev->id); break;
        }
        break;
    case M_CLOSE:
        rgui_dialog_destroy(dialog);
        distate_reset();
        return 1;
    case M_DESTROY:
    case M_UPDATE: break;
    default: WriteMsg("handle_di_state: Sorry missed event %s\n", stringify_t_event_t(ev->type)); break;
    }
    return 0;
}

long invoke_dlg201(void *parent) {
    Widget made = rgui_dialog_create(rgui_xvt_native_handle(static_cast<WINDOW>(parent)), kRid, handle_di_state, 0);
    if (!made)
        ErrorBox("%s", "Error creating 'DI State Control'");
    distate_reset();
    return reinterpret_cast<long>(parent);
}
