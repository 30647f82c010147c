// The register-window set-up dialog (D_REGWIN_SETUP): which registers each
// register set lists and in which order, the decoded status line, new and
// deleted sets, and the set the register window it was opened for shows. OK
// writes the sets' lists and names, closes the windows of deleted sets and
// rebuilds every register window and the View menu.
//
// Owns the sets while the dialog is open (one dialog at a time).
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cpu/reg.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/app.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "gui/windows/regwin.h"
#include "instrument/session.h"
#include "support/res.h"
#include "target/target.h"
#include "value/se.h"

namespace {

enum {
    ID_OK = 1, ID_CANCEL = 2, ID_HELP = 3, ID_UP = 4, ID_DOWN = 5, ID_AVAIL = 7, ID_ADD = 8, ID_REMOVE = 9,
    ID_ADD_ALL = 10, ID_REMOVE_ALL = 11, ID_SELECTED = 13, ID_NEW = 14, ID_DELETE = 15, ID_SETS = 18, ID_NAME = 19
};

const char kName[] = "D_REGWIN_SETUP";
const char kStatus[] = "Decoded Status";
const size_t kNameMax = 256;

struct RegSet {
    std::string name;                    // empty: the default set
    std::vector<int> entries;            // ended by -1
    bool hasLists = false;               // the lists below were saved
    std::vector<std::string> available, selected;
    bool modified = false;
};

std::vector<RegSet *> vSets, vDeleted;
RegSet *vCurrent;
int vNamedAtOpen;
WINDOW vRaise;
bool vWithoutWindow;

std::string Key(const std::string &set, int n) { return "rwe_" + set + std::to_string(n); }

// Reads the set's list: up to the first value that is neither a register
// index nor the status line, the first entry not stored, or the register
// count + 16 entries; always ended by -1.
void ReadEntries(RegSet *s) {
    int count = vcpuTarget ? vcpuTarget->cReg : 0;
    s->entries.clear();
    for (int n = 0; n < count + 16; n++) {
        int value = 0;
        if (!reg_set_read_entry(s->name.c_str(), n, &value))
            break;
        if (value != REGWIN_STATUS && (value < 0 || value >= count))
            break;
        s->entries.push_back(value);
    }
    s->entries.push_back(-1);
}

bool Has(const std::vector<int> &v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

std::vector<std::string> Items(WINDOW dlg, int id) {
    std::vector<std::string> items;
    WINDOW list = dlg_ctl(dlg, id);
    char buf[300];
    for (int i = 0; list && i < xvt_list_count_all(list); i++)
        items.push_back(xvt_list_get_elt(list, i, buf, sizeof buf) ? buf : "");
    return items;
}

std::vector<std::string> SelectedItems(WINDOW dlg, int id) {
    std::vector<std::string> out;
    SLIST sel = xvt_list_get_sel(dlg_ctl(dlg, id));
    for (SLIST_ELT e = xvt_slist_get_first(sel); e; e = xvt_slist_get_next(sel, e))
        out.push_back(xvt_slist_get(sel, e, nullptr));
    xvt_slist_destroy(sel);
    return out;
}

void Fill(WINDOW dlg, int id, const std::vector<std::string> &items) {
    WINDOW list = dlg_ctl(dlg, id);
    if (!list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    for (const std::string &s : items)
        xvt_list_add(list, -1, s.c_str());
    xvt_list_resume(list);
}

void Select(WINDOW dlg, int id, const std::vector<std::string> &names) {
    WINDOW list = dlg_ctl(dlg, id);
    std::vector<std::string> items = Items(dlg, id);
    for (size_t i = 0; i < items.size(); i++)
        if (std::find(names.begin(), names.end(), items[i]) != names.end())
            xvt_list_set_sel(list, static_cast<int>(i), true);
}

std::vector<std::string> SortedAvailable(const RegSet *s) {
    std::vector<std::string> names;
    int index = 0;
    for (SER *se = RegEntryFrgRegTab(1, &index); se; se = RegEntryFrgRegTab(0, &index)) {
        std::string name = SymTabRegNameWoDollarFSe(se);
        if (name.empty() || Has(s->entries, index))
            continue;
        if (!IsInternalRegisterIndexSupportedByGdi(RegTabIdxFRegName(name.c_str())))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void UpdateButtons(WINDOW dlg) {
    int availSel = xvt_list_count_sel(dlg_ctl(dlg, ID_AVAIL));
    int selSel = xvt_list_count_sel(dlg_ctl(dlg, ID_SELECTED));
    dlg_enable(dlg, ID_OK, vCurrent != nullptr);
    dlg_enable(dlg, ID_UP, selSel > 0);
    dlg_enable(dlg, ID_DOWN, selSel > 0);
    dlg_enable(dlg, ID_ADD, availSel > 0);
    dlg_enable(dlg, ID_REMOVE, selSel > 0);
    dlg_enable(dlg, ID_ADD_ALL, xvt_list_count_all(dlg_ctl(dlg, ID_AVAIL)) > 0);
    dlg_enable(dlg, ID_REMOVE_ALL, xvt_list_count_all(dlg_ctl(dlg, ID_SELECTED)) > 0);
    dlg_enable(dlg, ID_NEW, !dlg_text(dlg, ID_NAME).empty());
    dlg_enable(dlg, ID_DELETE, vCurrent && vCurrent != vSets.front());
}

void SaveLists(WINDOW dlg, RegSet *s) {
    s->available = Items(dlg, ID_AVAIL);
    s->selected = Items(dlg, ID_SELECTED);
    s->hasLists = true;
}

void ShowSet(WINDOW dlg, int pos) {
    if (pos < 0 || pos >= static_cast<int>(vSets.size()))
        return;
    RegSet *s = vSets[static_cast<size_t>(pos)];
    if (s == vCurrent)
        return;
    if (vCurrent && vCurrent->modified)
        SaveLists(dlg, vCurrent);
    if (!s->hasLists) {
        // What the set lists now, and every other register the instrument
        // offers.
        s->available.clear();
        if (!Has(s->entries, REGWIN_STATUS))
            s->available.push_back(kStatus);
        for (const std::string &n : SortedAvailable(s))
            s->available.push_back(n);
        s->selected.clear();
        for (int e : s->entries) {
            if (e == REGWIN_STATUS)
                s->selected.push_back(kStatus);
            else if (e >= 0 && vcpuTarget && e < vcpuTarget->cReg && *SymTabRegNameWoDollarFSe(&vcpuTarget->rgReg[e]))
                s->selected.push_back(SymTabRegNameWoDollarFSe(&vcpuTarget->rgReg[e]));
        }
        s->hasLists = true;
    }
    Fill(dlg, ID_AVAIL, s->available);
    Fill(dlg, ID_SELECTED, s->selected);
    vCurrent = s;
    xvt_list_set_sel(dlg_ctl(dlg, ID_SETS), pos, true);
    UpdateButtons(dlg);
}

void FillSets(WINDOW dlg) {
    std::vector<std::string> names;
    for (RegSet *s : vSets)
        names.push_back(s->name.empty() ? "Default" : s->name);
    Fill(dlg, ID_SETS, names);
}

WINDOW DlgWindow(WINDOW dlg) { return reinterpret_cast<WINDOW>(xvt_vobj_get_data(dlg)); }

const char *WindowSet(WINDOW win) {
    RegWinData *d = win && xvt_win_is_valid(win) ? reinterpret_cast<RegWinData *>(xvt_vobj_get_data(win)) : nullptr;
    return d && d->setName ? d->setName : nullptr;
}

void Create(WINDOW dlg) {
    vSets.clear();
    vDeleted.clear();
    vCurrent = nullptr;
    RegSet *def = new RegSet;
    vSets.push_back(def);
    ReadEntries(def);
    int count = 0;
    SLIST names = slist_from_target_resources("register_set", &count);
    for (SLIST_ELT e = xvt_slist_get_first(names); e; e = xvt_slist_get_next(names, e)) {
        RegSet *s = new RegSet;
        s->name = xvt_slist_get(names, e, nullptr);
        ReadEntries(s);
        vSets.push_back(s);
    }
    xvt_slist_destroy(names);
    vNamedAtOpen = static_cast<int>(vSets.size()) - 1;
    vRaise = nullptr;
    vWithoutWindow = false;
    FillSets(dlg);
    WINDOW win = DlgWindow(dlg);
    if (win) {
        if (const char *set = WindowSet(win))
            for (size_t i = 0; i < vSets.size(); i++)
                if (vSets[i]->name == set) {
                    ShowSet(dlg, static_cast<int>(i));
                    break;
                }
    } else {
        xvt_vobj_set_data(dlg, reinterpret_cast<long>(XvtWinHandleFAbstractWinId(AWI_REGISTER)));
        if (WINDOW name = dlg_ctl(dlg, ID_NAME))
            xvt_scr_set_focus_vobj(name);
        vWithoutWindow = true;
    }
    UpdateButtons(dlg);
}

void FreeSets() {
    for (RegSet *s : vSets)
        delete s;
    for (RegSet *s : vDeleted)
        delete s;
    vSets.clear();
    vDeleted.clear();
    vCurrent = nullptr;
}

// The register index of a name in the selected list; -1 for none.
int IndexOfName(const std::string &name) {
    if (name == kStatus)
        return REGWIN_STATUS;
    int index = 0;
    for (SER *se = RegEntryFrgRegTab(1, &index); se; se = RegEntryFrgRegTab(0, &index))
        if (name == SymTabRegNameWoDollarFSe(se))
            return index;
    return -1;
}

std::vector<WINDOW> RegisterWindowsShowing(const std::string &set) {
    std::vector<WINDOW> wins;
    OpenWindowIter it;
    for (OpenWindowNode *n = GetFirstOpenWindow(&it); n; n = GetNextOpenWindow(&it))
        if (n->id == AWI_REGISTER) {
            const char *s = WindowSet(n->win);
            if (s && set == s)
                wins.push_back(n->win);
        }
    return wins;
}

void Ok(WINDOW dlg) {
    if (vCurrent && vCurrent->modified)
        SaveLists(dlg, vCurrent);
    bool change = false;
    for (RegSet *s : vSets) {
        if (!s->modified)
            continue;
        change = true;
        int n = 0;
        for (const std::string &name : s->selected) {
            int index = IndexOfName(name);
            if (index >= 0)
                SetPersistentTargetConfigIntRes(Key(s->name, n++).c_str(), index);
        }
        SetPersistentTargetConfigIntRes(Key(s->name, n).c_str(), -1);
    }
    WINDOW win = DlgWindow(dlg);
    if (vCurrent && win && xvt_win_is_valid(win)) {
        if (vWithoutWindow)
            for (WINDOW other : RegisterWindowsShowing(vCurrent->name))
                if (other != win) {
                    vRaise = other;
                    break;
                }
        RegWinData *d = reinterpret_cast<RegWinData *>(xvt_vobj_get_data(win));
        if (d && (!d->setName || vCurrent->name != d->setName)) {
            char *copy = strdup(vCurrent->name.c_str());
            if (copy) {
                free(d->setName);
                d->setName = copy;
            }
            change = true;
        }
        if (vRaise) {
            xvt_vobj_destroy(win);
            vWithoutWindow = false;
        }
    }
    if (change || vWithoutWindow)
        send_user_event2abstract_window(AWI_REGISTER, REGWIN_REBUILD, nullptr);
    int count = vcpuTarget ? vcpuTarget->cReg : 0;
    std::set<WINDOW> doomed;
    for (RegSet *s : vDeleted) {
        if (s->name.empty())
            continue;
        for (int n = 0; n <= count; n++)
            DeletePersistentTargetConfigRes(Key(s->name, n).c_str());
        for (WINDOW w : RegisterWindowsShowing(s->name))
            doomed.insert(w);
    }
    for (WINDOW w : doomed)
        gui_destroy_window(w);
    int i = 1;
    for (size_t k = 1; k < vSets.size(); k++, i++)
        SetRes(("register_set" + std::to_string(i)).c_str(), vSets[k]->name.c_str());
    for (; i <= vNamedAtOpen; i++)
        DeleteRes(("register_set" + std::to_string(i)).c_str());
    UpdateGuiMenu();
    xvt_vobj_destroy(dlg);
}

void Cancel(WINDOW dlg) {
    WINDOW win = DlgWindow(dlg);
    if (vWithoutWindow && win && xvt_win_is_valid(win))
        xvt_vobj_destroy(win);
    xvt_vobj_destroy(dlg);
}

void NewSet(WINDOW dlg) {
    std::string text = dlg_text(dlg, ID_NAME);
    if (text.size() > kNameMax)
        text.resize(kNameMax);
    size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    if (a == std::string::npos)
        return;
    std::string name = text.substr(a, b - a + 1);
    for (RegSet *s : vSets) {
        std::string shown = s->name.empty() ? "Default" : s->name;
        if (strcasecmp(shown.c_str(), name.c_str()) == 0) {
            notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Register set name: %s, already defined\nChange name",
                   name.c_str());
            gui_ctl_set_text_sel(dlg_ctl(dlg, ID_NAME), 0, 32767);
            return;
        }
    }
    RegSet *s = nullptr;
    for (auto it = vDeleted.begin(); it != vDeleted.end(); ++it)
        if ((*it)->name == name) {
            s = *it;
            vDeleted.erase(it);
            break;
        }
    if (!s) {
        s = new RegSet;
        s->name = name;
    }
    s->entries = {-1};
    s->hasLists = false;
    vSets.push_back(s);
    FillSets(dlg);
    ShowSet(dlg, static_cast<int>(vSets.size()) - 1);
    dlg_set_text(dlg, ID_NAME, "");
    if (WINDOW ok = dlg_ctl(dlg, ID_OK))
        xvt_scr_set_focus_vobj(ok);
    SetPersistentTargetConfigIntRes(Key(name, 0).c_str(), -1);
    UpdateButtons(dlg);
}

void DeleteSet(WINDOW dlg) {
    if (!vCurrent || vCurrent == vSets.front())
        return;
    auto it = std::find(vSets.begin(), vSets.end(), vCurrent);
    if (it == vSets.end())
        return;
    vSets.erase(it);
    vCurrent->entries.clear();
    vCurrent->available.clear();
    vCurrent->selected.clear();
    vCurrent->hasLists = false;
    vCurrent->modified = false;
    vDeleted.push_back(vCurrent);
    vCurrent = nullptr;
    FillSets(dlg);
    ShowSet(dlg, static_cast<int>(vSets.size()) - 1);
}

// Names moved from one list into the selected list before its first selected
// name (or at its end).
void AddNames(WINDOW dlg, const std::vector<std::string> &names) {
    std::vector<std::string> avail = Items(dlg, ID_AVAIL), sel = Items(dlg, ID_SELECTED);
    std::vector<std::string> marked = SelectedItems(dlg, ID_SELECTED);
    for (const std::string &n : names)
        avail.erase(std::remove(avail.begin(), avail.end(), n), avail.end());
    size_t at = sel.size();
    if (!marked.empty())
        at = static_cast<size_t>(std::find(sel.begin(), sel.end(), marked.front()) - sel.begin());
    sel.insert(sel.begin() + static_cast<long>(at), names.begin(), names.end());
    Fill(dlg, ID_AVAIL, avail);
    Fill(dlg, ID_SELECTED, sel);
    Select(dlg, ID_SELECTED, marked);
    vCurrent->modified = true;
}

void RemoveNames(WINDOW dlg, const std::vector<std::string> &names) {
    std::vector<std::string> avail = Items(dlg, ID_AVAIL), sel = Items(dlg, ID_SELECTED);
    bool status = false;
    for (const std::string &n : names) {
        sel.erase(std::remove(sel.begin(), sel.end(), n), sel.end());
        if (n == kStatus)
            status = true;
    }
    std::vector<std::string> rest;
    for (const std::string &n : avail)
        if (n != kStatus)
            rest.push_back(n);
    for (const std::string &n : names)
        if (n != kStatus)
            rest.insert(std::upper_bound(rest.begin(), rest.end(), n), n);
    bool hadStatus = !avail.empty() && avail.front() == kStatus;
    std::vector<std::string> out;
    if (status || hadStatus)
        out.push_back(kStatus);
    out.insert(out.end(), rest.begin(), rest.end());
    Fill(dlg, ID_AVAIL, out);
    Fill(dlg, ID_SELECTED, sel);
    vCurrent->modified = true;
}

void Move(WINDOW dlg, bool up) {
    std::vector<std::string> sel = Items(dlg, ID_SELECTED), marked = SelectedItems(dlg, ID_SELECTED);
    if (marked.empty())
        return;
    if (up) {
        int taken = -1;
        for (const std::string &n : marked) {
            int i = static_cast<int>(std::find(sel.begin(), sel.end(), n) - sel.begin());
            if (i - 1 > taken) {
                std::swap(sel[static_cast<size_t>(i)], sel[static_cast<size_t>(i - 1)]);
                taken = i - 1;
            } else {
                taken = i;
            }
        }
    } else {
        int taken = static_cast<int>(sel.size());
        for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
            int i = static_cast<int>(std::find(sel.begin(), sel.end(), *it) - sel.begin());
            if (i + 1 < taken) {
                std::swap(sel[static_cast<size_t>(i)], sel[static_cast<size_t>(i + 1)]);
                taken = i + 1;
            } else {
                taken = i;
            }
        }
    }
    Fill(dlg, ID_SELECTED, sel);
    Select(dlg, ID_SELECTED, marked);
    vCurrent->modified = true;
}

void Control(WINDOW dlg, EVENT *ev) {
    int id = ev->v.ctl.id;
    bool dbl = ev->v.ctl.ci.v.lbox.dbl_click;
    static const int kKnown[] = {ID_OK, ID_CANCEL, ID_HELP, ID_UP, ID_DOWN, ID_AVAIL, ID_ADD, ID_REMOVE,
                                 ID_ADD_ALL, ID_REMOVE_ALL, ID_SELECTED, ID_NEW, ID_DELETE, ID_SETS, ID_NAME};
    if (std::find(std::begin(kKnown), std::end(kKnown), id) == std::end(kKnown)) {
        dlg_unrecognized_control(kName, DLG_ROUTE_NOTIFY);
        return;
    }
    // The list editing needs a set shown.
    bool editing = id == ID_UP || id == ID_DOWN || id == ID_AVAIL || id == ID_ADD || id == ID_REMOVE ||
                   id == ID_ADD_ALL || id == ID_REMOVE_ALL || id == ID_SELECTED;
    if (editing && !vCurrent) {
        UpdateButtons(dlg);
        return;
    }
    switch (id) {
    case ID_OK: if (vCurrent) Ok(dlg); return;
    case ID_CANCEL: Cancel(dlg); return;
    case ID_HELP: qpk_help(REGSETUP_RID); return;
    case ID_UP: Move(dlg, true); break;
    case ID_DOWN: Move(dlg, false); break;
    case ID_AVAIL:
        if (dbl)
            AddNames(dlg, SelectedItems(dlg, ID_AVAIL));
        break;
    case ID_ADD: AddNames(dlg, SelectedItems(dlg, ID_AVAIL)); break;
    case ID_ADD_ALL: AddNames(dlg, Items(dlg, ID_AVAIL)); break;
    case ID_SELECTED:
        if (dbl)
            RemoveNames(dlg, SelectedItems(dlg, ID_SELECTED));
        break;
    case ID_REMOVE: RemoveNames(dlg, SelectedItems(dlg, ID_SELECTED)); break;
    case ID_REMOVE_ALL: RemoveNames(dlg, Items(dlg, ID_SELECTED)); break;
    case ID_NEW: NewSet(dlg); break;
    case ID_DELETE: DeleteSet(dlg); break;
    case ID_SETS: ShowSet(dlg, xvt_list_get_sel_index(dlg_ctl(dlg, ID_SETS))); break;
    default: break;
    }
    UpdateButtons(dlg);
}

}  // namespace

long D_REGWIN_SETUP_eh(WINDOW dlg, EVENT *ev) {
    if (!ev)
        return 0;
    switch (ev->type) {
    case E_CREATE: Create(dlg); break;
    case E_DESTROY: FreeSets(); break;
    case E_CLOSE: xvt_vobj_destroy(dlg); break;
    case E_CONTROL: Control(dlg, ev); break;
    default: break;
    }
    return 0;
}

long invoke_dlg514(void *window) {
    WINDOW win = static_cast<WINDOW>(window);
    WINDOW result = dlg_open(REGSETUP_RID, win, DLG_BESIDE_PARENT, D_REGWIN_SETUP_eh, reinterpret_cast<long>(win));
    if (vRaise && xvt_win_is_valid(vRaise))
        BringWindowInFocus(vRaise);
    vRaise = nullptr;
    return reinterpret_cast<long>(result);
}
