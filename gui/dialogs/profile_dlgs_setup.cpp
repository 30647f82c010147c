// The function profiling set-up dialog (167): the functions not profiled and
// those profiled (at most 20), moved between the two lists by selection, all
// at once or by a double click; a selected function's entry and exit
// addresses; OK switches profiling off and on as the lists say.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "exec/fprof.h"
#include "exec/sio.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/profile_dlgs.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "record/process.h"
#include "symbols/symbols.h"
#include "target/target.h"

namespace {

const FunprofServices kServices = {AddProfileBp, InitIpdProfileData, ClearIpdProfileData, RemIpdAllProfileBp,
                                   GetProcExitAdrs, SioInputRoutineAdr, SioOutputRoutineAdr};
FunprofServices vServices = kServices;

enum {
    kOk = 1, kCancel = 2, kHelp = 3, kNotProfiled = 5, kProfiled = 7, kAddSelected = 8, kRemoveSelected = 9,
    kAddAll = 10, kRemoveAll = 11, kEntry = 14, kExits = 16,
};

struct FunctionRecord {
    SymProcedure *function;
    ProcExitAdr *exits;
};

// Per dialog: one record per function in table order.
struct SetupData {
    std::vector<FunctionRecord> records;
    std::vector<size_t> lists[2];  // not profiled, profiled: record indices in name order
};

SetupData *Data(WINDOW dlg) { return reinterpret_cast<SetupData *>(xvt_vobj_get_data(dlg)); }

const char *Name(const SetupData *d, size_t r) {
    const char *n = sym_function_name(d->records[r].function);
    return n ? n : "";
}

// Adds after the equal names already there (case-sensitive order).
void AddSorted(SetupData *d, std::vector<size_t> &list, size_t r) {
    auto at = std::upper_bound(list.begin(), list.end(), r, [&](size_t a, size_t b) {
        return strcmp(Name(d, a), Name(d, b)) < 0;
    });
    list.insert(at, r);
}

int ListId(int which) { return which == 0 ? kNotProfiled : kProfiled; }

void Show(WINDOW dlg, int which) {
    SetupData *d = Data(dlg);
    WINDOW list = dlg_ctl(dlg, ListId(which));
    if (!d || !list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    for (size_t r : d->lists[which])
        xvt_list_add(list, -1, Name(d, r));
    xvt_list_resume(list);
}

// The selected rows of a list control, in list order.
std::vector<size_t> SelectedRows(WINDOW dlg, int which) {
    std::vector<size_t> rows;
    WINDOW list = dlg_ctl(dlg, ListId(which));
    SetupData *d = Data(dlg);
    if (!list || !d)
        return rows;
    SLIST sel = xvt_list_get_sel(list);
    SLIST_ELT e = xvt_slist_get_first(sel);
    for (size_t i = 0; e && i < d->lists[which].size(); i++)
        if (strcmp(Name(d, d->lists[which][i]), xvt_slist_get(sel, e, nullptr)) == 0) {
            rows.push_back(i);
            e = xvt_slist_get_next(sel, e);
        }
    xvt_slist_destroy(sel);
    return rows;
}

void ButtonRules(WINDOW dlg) {
    SetupData *d = Data(dlg);
    if (!d)
        return;
    WINDOW l5 = dlg_ctl(dlg, kNotProfiled), l7 = dlg_ctl(dlg, kProfiled);
    FunprofButtons b = funprof_button_rules(l5 && xvt_list_count_sel(l5) > 0, !d->lists[0].empty(),
                                            l7 && xvt_list_count_sel(l7) > 0, (int)d->lists[1].size());
    dlg_enable(dlg, kAddSelected, b.add_selected);
    dlg_enable(dlg, kAddAll, b.add_all);
    dlg_enable(dlg, kRemoveSelected, b.remove_selected);
    dlg_enable(dlg, kRemoveAll, b.remove_all);
    dlg_enable(dlg, kNotProfiled, b.not_profiled_list);
}

// Moves the rows (positions in list `from`, ascending) to the other list.
void Move(WINDOW dlg, int from, std::vector<size_t> rows) {
    SetupData *d = Data(dlg);
    if (!d)
        return;
    int to = 1 - from;
    if (to == 1)
        rows.resize((size_t)funprof_take_count((int)rows.size(), (int)d->lists[1].size()));
    for (size_t row : rows)
        AddSorted(d, d->lists[to], d->lists[from][row]);
    for (size_t k = rows.size(); k-- > 0;)
        d->lists[from].erase(d->lists[from].begin() + (long)rows[k]);
    Show(dlg, 0);
    Show(dlg, 1);
    if (from == 1)
        dlg_set_text(dlg, kEntry, "");
}

std::vector<size_t> AllRows(WINDOW dlg, int which) {
    std::vector<size_t> rows(Data(dlg) ? Data(dlg)->lists[which].size() : 0);
    for (size_t i = 0; i < rows.size(); i++)
        rows[i] = i;
    return rows;
}

void ExitsUnknown(const SymProcedure *pd) {
    notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "The exit points of the function \"%s\" could not be determined.",
           sym_function_name(pd));
}

void ShowAddresses(WINDOW dlg, int which) {
    SetupData *d = Data(dlg);
    dlg_set_text(dlg, kEntry, "");
    WINDOW exits = dlg_ctl(dlg, kExits);
    if (exits)
        xvt_list_clear(exits);
    std::vector<size_t> rows = SelectedRows(dlg, which);
    if (!d || rows.empty())
        return;
    FunctionRecord &rec = d->records[d->lists[which][rows[0]]];
    dlg_set_text(dlg, kEntry, SbFAdr(sym_function_start_address(rec.function)));
    if (!rec.exits && !vServices.exits(rec.function, &rec.exits)) {
        FreeProcExitAdrList(&rec.exits);
        ExitsUnknown(rec.function);
        return;
    }
    SLIST texts = xvt_slist_create();
    for (ProcExitAdr *e = rec.exits; e; e = e->next)
        xvt_slist_add_sorted(texts, SbFAdr(e->adr), 0, false, true);
    if (exits) {
        for (SLIST_ELT e = xvt_slist_get_first(texts); e; e = xvt_slist_get_next(texts, e))
            xvt_list_add(exits, -1, xvt_slist_get(texts, e, nullptr));
        if (xvt_list_count_all(exits) > 0)
            xvt_list_set_sel(exits, 0, true);
    }
    xvt_slist_destroy(texts);
}

void Create(WINDOW dlg) {
    auto *d = new SetupData;
    xvt_vobj_set_data(dlg, (long)d);
    for (SymProcedure *pd = sym_first_function(v); pd && !sym_is_end_of_functions_table(v, pd);
         pd = sym_next_function(pd)) {
        d->records.push_back({pd, nullptr});
        AddSorted(d, d->lists[sym_profile_of_function(pd) ? 1 : 0], d->records.size() - 1);
    }
    Show(dlg, 0);
    Show(dlg, 1);
    ButtonRules(dlg);
}

void Accept(WINDOW dlg) {
    SetupData *d = Data(dlg);
    if (d) {
        for (size_t r : d->lists[0]) {
            vServices.clear(d->records[r].function);
            vServices.remove_all(d->records[r].function);
        }
        for (size_t r : d->lists[1])
            funcprof_enable(d->records[r].function, &d->records[r].exits);
    }
    xvt_vobj_destroy(dlg);
}

void SelectionIn(WINDOW dlg, int which, const EVENT *ev) {
    if (WINDOW other = dlg_ctl(dlg, ListId(1 - which)))
        xvt_list_set_all_sel(other, false);
    if (ev->v.ctl.ci.v.lbox.dbl_click) {
        Move(dlg, which, SelectedRows(dlg, which));
        if (WINDOW list = dlg_ctl(dlg, ListId(which)))
            xvt_list_set_all_sel(list, false);
    } else {
        ShowAddresses(dlg, which);
    }
    ButtonRules(dlg);
}

void Control(WINDOW dlg, const EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kNotProfiled:
        SelectionIn(dlg, 0, ev);
        break;
    case kProfiled:
        SelectionIn(dlg, 1, ev);
        break;
    case kAddSelected:
    case kAddAll:
    case kRemoveSelected:
    case kRemoveAll: {
        int from = ev->v.ctl.id == kAddSelected || ev->v.ctl.id == kAddAll ? 0 : 1;
        bool all = ev->v.ctl.id == kAddAll || ev->v.ctl.id == kRemoveAll;
        Move(dlg, from, all ? AllRows(dlg, from) : SelectedRows(dlg, from));
        if (WINDOW list = dlg_ctl(dlg, ListId(from)))
            xvt_list_set_all_sel(list, false);
        ButtonRules(dlg);
        break;
    }
    case kEntry:
    case kExits:
        break;
    case kOk:
        Accept(dlg);
        break;
    case kCancel:
        xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(167);
        break;
    default:
        dlg_unrecognized_control("D_FUNPROF_SETUP", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

FunprofServices funprof_set_services(const FunprofServices &s) {
    FunprofServices old = vServices;
    vServices.add_bp = s.add_bp ? s.add_bp : kServices.add_bp;
    vServices.init = s.init ? s.init : kServices.init;
    vServices.clear = s.clear ? s.clear : kServices.clear;
    vServices.remove_all = s.remove_all ? s.remove_all : kServices.remove_all;
    vServices.exits = s.exits ? s.exits : kServices.exits;
    vServices.sio_in = s.sio_in ? s.sio_in : kServices.sio_in;
    vServices.sio_out = s.sio_out ? s.sio_out : kServices.sio_out;
    return old;
}

int funcprof_enable(SymProcedure *pd, ProcExitAdr **exits) {
    ADRT start = sym_function_start_address(pd), last = sym_get_function_end_address(pd);
    switch (funprof_check(start, last, vServices.sio_in(), vServices.sio_out())) {
    case kFunprofSimulatedIo:
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Simulated I/O functions are not profiled.");
        return 0;
    case kFunprofDummy:
        notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Dummy function \"%s\" can not be profiled.",
               sym_function_name(pd));
        return 0;
    case kFunprofOk:
        break;
    }
    if (!vServices.add_bp(start))
        return 0;
    vServices.init(pd);
    if (!*exits && !vServices.exits(pd, exits)) {
        FreeProcExitAdrList(exits);
        vServices.clear(pd);
        vServices.remove_all(pd);
        ExitsUnknown(pd);
        return 0;
    }
    for (ProcExitAdr *e = *exits; e; e = e->next)
        if (!vServices.add_bp(e->adr)) {
            vServices.clear(pd);
            vServices.remove_all(pd);
            return 0;
        }
    return 1;
}

long D_FUNPROF_SETUP_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        if (SetupData *d = Data(dlg)) {
            for (FunctionRecord &r : d->records)
                FreeProcExitAdrList(&r.exits);
            delete d;
            xvt_vobj_set_data(dlg, 0);
        }
        break;
    case E_CONTROL:
        Control(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg167(void *parent) {
    WINDOW p = static_cast<WINDOW>(parent);
    return (long)dlg_open(167, p, DLG_BESIDE_PARENT, D_FUNPROF_SETUP_eh, (long)p);
}
