// The profiling results: the profiling data dialog (166), every function's
// and (optionally) every module's without source information count, time
// and share, computed on demand and stoppable; and the function profiling
// results dialog (168), the profile records of the functions profiled at
// their entries and exits, largest total first.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/profile.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/profile_dlgs.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "record/process.h"
#include "support/error.h"
#include "symbols/symbols.h"

namespace {

double InstrumentTotal(void) { return GetTotalExecTime(); }
double InstrumentFunctionTime(const SymProcedure *pd) { return GetFunctionExecTime(pd); }
uint32_t InstrumentFunctionCount(const SymProcedure *pd) { return get_function_exec_count(pd); }
double InstrumentModuleTime(const SymModule *m) { return GetModuleExecTime(m); }
uint32_t InstrumentAddressCount(ADRT adr) { return get_instruction_range_count(adr, 1); }

const ProfileSource kInstrument = {InstrumentTotal,      InstrumentFunctionTime, InstrumentFunctionCount,
                                   InstrumentModuleTime, InstrumentAddressCount, GetCurrentCycles,
                                   GetProfileTimeString};
ProfileSource vSource = kInstrument;

std::string TimeText(double t) {
    char buf[64] = "";
    vSource.time_text(t, buf);
    return buf;
}

int TWidth(WINDOW ctl) { return ctl ? xvt_dwin_get_text_width(ctl, "T", 1) : 0; }

// Shows the rows in the list control.
void ShowRows(WINDOW dlg, int id, const std::vector<ProfileRow> &rows) {
    WINDOW list = dlg_ctl(dlg, id);
    if (!list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    for (const ProfileRow &r : rows)
        xvt_list_add(list, -1, r.text.c_str());
    xvt_list_resume(list);
}

// --- Profiling data (166) ------------------------------------------------------

enum {
    kCalculate = 1, kStop = 2, kClose = 3, kHelp = 4, kByName = 5, kModules = 6, kTotal = 9,
    kHeader = 11, kRows = 12,
};

struct ProfileEntry {
    double time;
    long count;
    int computed;
    ADRT start;
};

// One calculation, hung on the dialog.
struct ProfileCalc {
    double total = 0;
    std::vector<ProfileEntry> entries;  // functions, then modules, in table order
};

bool gByName = false, gWithModules = false;  // kept for the run
std::vector<ProfileRow> gRows;
bool gBusy = false;
volatile int gStop = 0;

ProfileCalc *Calc(WINDOW dlg) { return reinterpret_cast<ProfileCalc *>(xvt_vobj_get_data(dlg)); }

void Busy(WINDOW dlg, bool busy) { covdlg_show_busy(dlg, kCalculate, kClose, kStop, busy); }

std::vector<SymProcedure *> Functions() {
    std::vector<SymProcedure *> fns;
    for (SymProcedure *pd = sym_first_function(v); pd && !sym_is_end_of_functions_table(v, pd);
         pd = sym_next_function(pd))
        fns.push_back(pd);
    return fns;
}

std::vector<SymModule *> Modules() {
    std::vector<SymModule *> mods;
    for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m))
        mods.push_back(m);
    return mods;
}

// A module row needs a known range and no source information.
bool ModuleListed(const SymModule *m) {
    ADRT s = sym_module_start_address(m), e = sym_module_end_address(m);
    return !sym_is_HLL_module(v, m) && codecov_module_words(s, e) > 0;
}

void profile_collect(WINDOW dlg) {
    std::vector<SymProcedure *> fns = Functions();
    std::vector<SymModule *> mods = Modules();
    std::unique_ptr<ProfileCalc> calc(new (std::nothrow) ProfileCalc);
    if (calc) {
        try {
            calc->entries.assign(fns.size() + mods.size(), ProfileEntry{0, 0, 0, ADRT_NONE});
        } catch (const std::bad_alloc &) {
            calc.reset();
        }
    }
    if (!calc) {
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Out of memory");
        return;
    }
    delete Calc(dlg);
    ProfileCalc *c = calc.release();
    xvt_vobj_set_data(dlg, (long)c);
    try {
        RecoveryPoint rp;
        Busy(dlg, true);
        gBusy = true;
        c->total = vSource.total();
        dlg_set_text(dlg, kTotal, TimeText(c->total).c_str());
        for (size_t i = 0; i < fns.size() && !gStop; i++) {
            ProfileEntry &e = c->entries[i];
            e.time = vSource.function_time(fns[i]);
            e.count = (long)vSource.function_count(fns[i]);
            e.computed = 1;
            EventsZRN();
        }
        for (size_t i = 0; i < mods.size() && !gStop; i++) {
            if (!sym_is_HLL_module(v, mods[i])) {
                ProfileEntry &e = c->entries[fns.size() + i];
                e.time = vSource.module_time(mods[i]);
                e.count = (long)vSource.address_count(sym_module_start_address(mods[i]));
                e.computed = 1;
            }
            EventsZRN();
        }
    } catch (const QpkUnwind &) {
    }
    Busy(dlg, false);
    gBusy = false;
    gStop = 0;
}

void AddRow(const char *name, size_t index, const ProfileEntry &e, double total, int width) {
    char share[16], row[kProfRowMax + 1];
    GetProfilePercentageString(e.time, total, share);
    profile_format_row(row, name, e.count, TimeText(e.time).c_str(), share, width);
    gRows.push_back({row, e.time, index});
}

void profile_build_list(WINDOW dlg) {
    ProfileCalc *c = Calc(dlg);
    if (!c)
        return;
    gRows.clear();
    std::vector<SymProcedure *> fns = Functions();
    std::vector<SymModule *> mods = Modules();
    int width = covdlg_list_row_chars(dlg, kRows);
    try {
        RecoveryPoint rp;
        Busy(dlg, true);
        gBusy = true;
        for (size_t i = 0; i < fns.size() && i < c->entries.size() && !gStop; i++) {
            ProfileEntry &e = c->entries[i];
            if (!e.computed) {
                e.time = vSource.function_time(fns[i]);
                e.computed = 1;
            }
            e.start = sym_function_start_address(fns[i]);
            AddRow(sym_function_name(fns[i]), i, e, c->total, width);
            EventsZRN();
        }
        for (size_t i = 0; gWithModules && i < mods.size() && fns.size() + i < c->entries.size() && !gStop;
             i++) {
            ProfileEntry &e = c->entries[fns.size() + i];
            if (!e.computed) {
                e.time = vSource.module_time(mods[i]);
                e.computed = 1;
            }
            e.start = sym_module_start_address(mods[i]);
            if (ModuleListed(mods[i]))
                AddRow(sym_module_name(mods[i]), fns.size() + i, e, c->total, width);
            EventsZRN();
        }
    } catch (const QpkUnwind &) {
    }
    profile_order_rows(gRows, gByName);
    ShowRows(dlg, kRows, gRows);
    Busy(dlg, false);
    gBusy = false;
    gStop = 0;
}

void ShowEntry(WINDOW dlg) {
    WINDOW list = dlg_ctl(dlg, kRows);
    int row = list ? xvt_list_get_sel_index(list) : -1;
    ProfileCalc *c = Calc(dlg);
    if (!c || row < 0 || (size_t)row >= gRows.size() || gRows[(size_t)row].entry >= c->entries.size())
        return;
    ADRT start = c->entries[gRows[(size_t)row].entry].start;
    if (start == ADRT_NONE)
        return;
    char line[64];
    snprintf(line, sizeof line, "0x%lX ei", (unsigned long)OffsetFAdrt(start));
    HandleWinCmdInput(dlg, line);
}

void ProfileCreate(WINDOW dlg) {
    xvt_vobj_set_data(dlg, 0);
    dlg_check(dlg, kByName, gByName);
    dlg_check(dlg, kModules, gWithModules);
    covdlg_list_font(dlg, kRows);
    covdlg_list_font(dlg, kTotal);
    if (v && v->features.fProfileCounts)
        dlg_set_text(dlg, kHeader, "Cycles    % Cycles");
    gRows.clear();
    gBusy = false;
    gStop = 0;
}

void ProfileControl(WINDOW dlg, const EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kCalculate:
        if (!gBusy) {
            profile_collect(dlg);
            profile_build_list(dlg);
        }
        break;
    case kStop:
        if (gBusy) {
            gStop = 1;
            HaltButtonPushed();
        }
        break;
    case kByName:
        toggle_check_button(dlg, kByName);
        gByName = dlg_checked(dlg, kByName);
        break;
    case kModules:
        toggle_check_button(dlg, kModules);
        gWithModules = dlg_checked(dlg, kModules);
        break;
    case kRows:
        ShowEntry(dlg);
        break;
    case kClose:
        if (!gBusy)
            xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(166);
        break;
    default:
        dlg_unrecognized_control("D_PROFILE_DATA", DLG_ROUTE_POST_ERROR);
        break;
    }
}

// --- Function profiling results (168) -------------------------------------------

enum { kFpClose1 = 1, kFpClose2 = 2, kFpHelp = 3, kFpOverall = 5, kFpHeader0 = 6, kFpRows = 13 };

std::vector<ProfileRow> gFpRows;
std::vector<SymProcedure *> gFpFunctions;  // by ProfileRow::entry
int gFpWidths[kFuncprofColumns];
bool gFpWidthsKnown = false;  // once per run

void FuncprofCreate(WINDOW dlg) {
    covdlg_list_font(dlg, kFpRows);
    covdlg_list_font(dlg, kFpOverall);
    int charPx = TWidth(dlg_ctl(dlg, kFpRows));
    double overall = vSource.cycles();
    dlg_set_text(dlg, kFpOverall, TimeText(overall).c_str());
    gFpRows.clear();
    gFpFunctions.clear();
    for (SymProcedure *pd : Functions()) {
        IpdProfileData *rec = sym_profile_of_function(pd);
        if (!rec)
            continue;
        if (!gFpWidthsKnown) {
            int px[kFuncprofColumns];
            for (int i = 0; i < kFuncprofColumns; i++) {
                RCT r{};
                WINDOW h = dlg_ctl(dlg, kFpHeader0 + i);
                if (h)
                    xvt_vobj_get_client_rect(h, &r);
                px[i] = r.right - r.left;
            }
            funcprof_column_widths(px, charPx, gFpWidths);
            gFpWidthsKnown = true;
        }
        char row[kProfRowMax + 1];
        funcprof_format_row(row, sym_function_name(pd), *rec, overall, overall, gFpWidths, vSource.time_text,
                            GetProfilePercentageString);
        gFpRows.push_back({row, funcprof_total(*rec, overall), gFpFunctions.size()});
        gFpFunctions.push_back(pd);
    }
    profile_order_rows(gFpRows, false);
    ShowRows(dlg, kFpRows, gFpRows);
}

void FuncprofControl(WINDOW dlg, const EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kFpRows: {
        WINDOW list = dlg_ctl(dlg, kFpRows);
        int row = list ? xvt_list_get_sel_index(list) : -1;
        if (row >= 0 && (size_t)row < gFpRows.size())
            SetViewPosToFunc(dlg, gFpFunctions[gFpRows[(size_t)row].entry]);
        break;
    }
    case kFpClose1:
    case kFpClose2:
        xvt_vobj_destroy(dlg);
        break;
    case kFpHelp:
        qpk_help(168);
        break;
    default:
        dlg_unrecognized_control("D_FUNPROF_DATA", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

ProfileSource profdlg_source(void) { return vSource; }

ProfileSource profdlg_set_source(const ProfileSource &source) {
    ProfileSource old = vSource;
    vSource.total = source.total ? source.total : kInstrument.total;
    vSource.function_time = source.function_time ? source.function_time : kInstrument.function_time;
    vSource.function_count = source.function_count ? source.function_count : kInstrument.function_count;
    vSource.module_time = source.module_time ? source.module_time : kInstrument.module_time;
    vSource.address_count = source.address_count ? source.address_count : kInstrument.address_count;
    vSource.cycles = source.cycles ? source.cycles : kInstrument.cycles;
    vSource.time_text = source.time_text ? source.time_text : kInstrument.time_text;
    return old;
}

long D_PROFILE_DATA_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        ProfileCreate(dlg);
        break;
    case E_CLOSE:
        if (!gBusy)
            xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        gRows.clear();
        delete Calc(dlg);
        xvt_vobj_set_data(dlg, 0);
        break;
    case E_CONTROL:
        ProfileControl(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long D_FUNPROF_DATA_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        FuncprofCreate(dlg);
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        gFpRows.clear();
        gFpFunctions.clear();
        break;
    case E_CONTROL:
        FuncprofControl(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg166(void *parent) {
    return (long)dlg_open(166, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_PROFILE_DATA_eh, 0);
}

long invoke_dlg168(void *parent) {
    WINDOW p = static_cast<WINDOW>(parent);
    return (long)dlg_open(168, p, DLG_BESIDE_PARENT, D_FUNPROF_DATA_eh, (long)p);
}
