// The data coverage dialog (165): global variables, or the static variables
// of a module, with the accesses each one had (read, written, executed),
// and the stack and heap use estimated from the coverage of the run-time
// library's areas. The choices are kept for the run; a list made with the
// same choice and filter is shown again without walking the symbols.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/history.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "record/process.h"
#include "support/error.h"
#include "support/util.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "target/target.h"
#include "value/se.h"
#include "value/ty.h"

namespace {

enum {
    kCalculate = 1, kStop = 2, kClose = 3, kHelp = 4, kStackBegin = 10, kHeapBegin = 11, kStackEnd = 12,
    kHeapEnd = 13, kStackResult = 14, kHeapResult = 15, kGlobals = 17, kStatics = 18, kFilter = 20,
    kModules = 22, kRows = 25,
};
const int kRadio[] = {kGlobals, kStatics};

struct VariableList {
    std::vector<std::string> rows;  // in text order
    std::string filter;
    SymModule *module = nullptr;    // statics: the module it was made for
    bool complete = false;
};

// Kept for the run.
int gChoice = kGlobals;
std::string gFilter;
SymModule *gModule = nullptr;
// Kept while the dialog is open.
VariableList gGlobals, gStatics;
std::vector<SymModule *> gModuleRows;
bool gStackDone = false, gHeapDone = false, gBusy = false;
volatile int gStop = 0;

void Events(void *) { EventsZRN(); }

void Busy(WINDOW dlg, bool busy) { covdlg_show_busy(dlg, kCalculate, kClose, kStop, busy); }

bool HasCode(const SymModule *m) {
    if (!m || m == sym_first_module(v))
        return false;
    return codecov_module_has_code(sym_module_start_address(m), sym_module_end_address(m)) != 0;
}

void FillModules(WINDOW dlg) {
    gModuleRows.clear();
    for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m)) {
        if (!HasCode(m))
            continue;
        const char *name = sym_module_name(m) ? sym_module_name(m) : "";
        auto at = std::upper_bound(gModuleRows.begin(), gModuleRows.end(), name, [](const char *n, SymModule *x) {
            return strcasecmp(n, sym_module_name(x) ? sym_module_name(x) : "") < 0;
        });
        if (at != gModuleRows.begin() && strcasecmp(sym_module_name(*(at - 1)) ? sym_module_name(*(at - 1)) : "",
                                                    name) == 0)
            continue;  // each name once
        gModuleRows.insert(at, m);
    }
    WINDOW list = dlg_ctl(dlg, kModules);
    if (!list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    for (SymModule *m : gModuleRows)
        xvt_list_add(list, -1, sym_module_name(m) ? sym_module_name(m) : "");
    xvt_list_resume(list);
    auto it = std::find(gModuleRows.begin(), gModuleRows.end(), gModule);
    if (it != gModuleRows.end())
        xvt_list_set_sel(list, (int)(it - gModuleRows.begin()), true);
}

void ShowRows(WINDOW dlg, const VariableList &l) {
    WINDOW list = dlg_ctl(dlg, kRows);
    if (!list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    for (const std::string &r : l.rows)
        xvt_list_add(list, -1, r.c_str());
    xvt_list_resume(list);
}

// One run-time area: its two ends' globals, the first used address scanned
// from `from`'s end.
void ScanArea(WINDOW dlg, const char *beginName, const char *endName, int beginId, int endId, int resultId,
              bool fromEnd, bool *done) {
    if (*done)
        return;
    gBusy = true;
    SymModule *lc = nullptr;
    try {
        RecoveryPoint rp;
        lc = sym_search_module_by_name(v, "F_lc_");
    } catch (const QpkUnwind &) {
        lc = nullptr;
    }
    if (!lc) {
        *done = true;
        gBusy = false;
        return;
    }
    SymModule *saved = v ? v->pfdCur : nullptr;
    OpenIfdSource(lc, nullptr);
    SER b{}, e{};
    bool haveBegin = sym_search_global(v, beginName, &b) == 1;
    bool haveEnd = sym_search_global(v, endName, &e) == 1;
    if (haveBegin)
        dlg_set_text(dlg, beginId, SbFAdr(b.adr));
    if (haveEnd)
        dlg_set_text(dlg, endId, SbFAdr(e.adr));
    int stopped = 0;
    if (haveBegin && haveEnd) {
        Busy(dlg, true);
        ADRT reached = fromEnd ? datacov_scan(e.adr, b.adr, covdlg_word_reader(), Events, nullptr, &gStop, &stopped)
                               : datacov_scan(b.adr, e.adr, covdlg_word_reader(), Events, nullptr, &gStop, &stopped);
        Busy(dlg, false);
        if (!stopped)
            dlg_set_text(dlg, resultId, SbFAdr(reached));
    }
    if (saved)
        OpenIfdSource(saved, nullptr);
    *done = !stopped;
    gStop = 0;
    gBusy = false;
}

bool HasAddress(const SER &se) {
    int lk = LocKindFSe(&se);
    return se.adr != ADRT_NONE && (lk == lkText || lk == lkData || lk == lkBss);
}

void AddVariable(VariableList &l, SymRecord *sym) {
    const char *name = sym_plain_symbol_name(sym);
    if (!name || !datacov_filter_matches(name, l.filter.c_str(), vcaseMod))
        return;
    for (const std::string &r : l.rows)
        if (r.size() >= 5 && r.compare(5, std::string::npos, name) == 0)
            return;
    SER se{};
    sym_get_SER_of_symbol(v, &se, sym, 1, 0, v->adrPC);
    long bits = -1;
    if (HasAddress(se)) {
        // In address units: CbFSe counts bytes.
        int size = MauFSe(&se, 0);
        uint32_t or_ = 0;
        if (datacov_access_bits(se.adr, size > 0 ? (uint32_t)size : 0, covdlg_range_reader(), &or_))
            bits = (long)or_;
    }
    char row[kCovRowMax + 1];
    datacov_format_row(row, name, bits);
    auto at = std::upper_bound(l.rows.begin(), l.rows.end(), std::string(row));
    l.rows.insert(at, row);
    EventsZRN();
}

void MakeList(WINDOW dlg) {
    bool statics = gChoice == kStatics;
    VariableList &l = statics ? gStatics : gGlobals;
    if (l.complete && l.filter == gFilter && (!statics || l.module == gModule)) {
        ShowRows(dlg, l);
        return;
    }
    l = VariableList{};
    l.filter = gFilter;
    l.module = gModule;
    gBusy = true;
    Busy(dlg, true);
    ShowRows(dlg, l);
    if (statics) {
        SymRecord *s = gModule ? sym_symbol_of_module(gModule) : nullptr;
        SymRecord *found = nullptr;
        while (s && !gStop && sym_next_global_static_variable(v, s, &found) && found) {
            AddVariable(l, found);
            s = found;
        }
    } else {
        SymRecord *s = sym_first_global_symbol(v);
        SymRecord *found = nullptr;
        while (s && !sym_is_end_of_all_symbols(v, s) && !gStop && sym_search_global_variable(v, s, &found) &&
               found) {
            AddVariable(l, found);
            s = found + 1;
        }
    }
    ShowRows(dlg, l);
    Busy(dlg, false);
    l.complete = !gStop;
    gStop = 0;
    gBusy = false;
}

void Calculate(WINDOW dlg) {
    std::string filter;
    if (!dlg_text_within(dlg, kFilter, kDatacovFilterMax, "filter", &filter))
        return;
    gFilter = filter;
    try {
        RecoveryPoint rp;
        Busy(dlg, true);
        gBusy = true;
        ScanArea(dlg, "F_lc_bs", "F_lc_es", kStackBegin, kStackEnd, kStackResult, false, &gStackDone);
        ScanArea(dlg, "F_lc_bh", "F_lc_eh", kHeapBegin, kHeapEnd, kHeapResult, true, &gHeapDone);
        MakeList(dlg);
    } catch (const QpkUnwind &) {
    }
    Busy(dlg, false);
    gBusy = false;
    gStop = 0;
    history_add_value(dlg_ctl(dlg, kFilter), gFilter.c_str(), 165, kFilter);
}

void Create(WINDOW dlg) {
    gStackDone = gHeapDone = gBusy = false;
    gStop = 0;
    gGlobals = VariableList{};
    gStatics = VariableList{};
    gModule = v ? v->pfdCur : nullptr;
    FillModules(dlg);
    if (WINDOW rows = dlg_ctl(dlg, kRows)) {
        SetCtrlFont(rows);
        if (XVT_FNTID f = xvt_ctl_get_font(rows)) {
            xvt_font_set_size(f, 12);
            xvt_ctl_set_font(rows, f);
            xvt_font_destroy(f);
        }
    }
    check_radio_buttons(dlg, gChoice, kRadio, 2);
    if (WINDOW field = dlg_ctl(dlg, kFilter))
        history_ctl_add(field, 165, kFilter);
    dlg_set_text(dlg, kFilter, gFilter.c_str());
    dlg_select_all(dlg, kFilter);
    Busy(dlg, false);
}

void Control(WINDOW dlg, const EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kCalculate:
        if (!gBusy)
            Calculate(dlg);
        break;
    case kStop:
        if (gBusy) {
            gStop = 1;
            HaltButtonPushed();
        }
        break;
    case kClose:
        if (!gBusy)
            xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(165);
        break;
    case kGlobals:
    case kStatics:
        if (gChoice != ev->v.ctl.id) {
            gChoice = ev->v.ctl.id;
            check_radio_buttons(dlg, gChoice, kRadio, 2);
        }
        break;
    case kFilter: {
        // A text too long is refused when Calculate reads it, never cut.
        std::string text = dlg_text(dlg, kFilter);
        if (text.size() <= kDatacovFilterMax)
            gFilter = text;
        break;
    }
    case kModules: {
        WINDOW list = dlg_ctl(dlg, kModules);
        int row = list ? xvt_list_get_sel_index(list) : -1;
        if (row >= 0 && (size_t)row < gModuleRows.size())
            gModule = gModuleRows[(size_t)row];
        break;
    }
    case kRows:
        break;
    default:
        dlg_unrecognized_control("D_DATACOV", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

long D_DATACOV_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_CLOSE:
        if (!gBusy)
            xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        gModuleRows.clear();
        gGlobals = VariableList{};
        gStatics = VariableList{};
        break;
    case E_CONTROL:
        Control(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg165(void *parent) {
    return (long)dlg_open(165, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_DATACOV_eh, 0);
}
