// The code coverage dialog (164): per module, and for the selected module
// per function, the share of code addresses that ran, computed on demand
// module by module with the GUI kept alive; Stop ends a calculation and the
// next Calculate goes on with the modules not yet done. Selecting a function
// shows its code.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/cover.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/help.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/services.h"
#include "record/process.h"
#include "support/error.h"
#include "support/res.h"
#include "symbols/symbols.h"

namespace {

// The two list ids also choose which row list and which action Control applies to a selection.
enum { kCalculate = 1, kStop = 2, kClose = 3, kHelp = 4, kTitle = 6, kModules = 8, kFunctions = 10 };

// The results of one module, kept for the life of the dialog.
struct ModuleResult {
    SymModule *module;
    // It also stays -1 for a module whose range cannot be computed; such a module is tried again
    // by each Calculate and is left out of the mean.
    int percent;                // -1 while not computed
    std::vector<int> functions; // one per function of the module, empty while not computed
};

// Owned by the dialog: Create hangs it on the window's data and E_DESTROY deletes it, so the
// percentages last exactly as long as the window.
struct CodecovData {
    std::vector<ModuleResult> results;
};

SLIST gModuleRows = nullptr;  // element data: the module
SLIST gFunctionRows = nullptr; // element data: the function
SymModule *gModule = nullptr;
int gModuleRow = 0;  // kept across openings
const SymProcedure *gShown = nullptr;
// Set while Calculate runs. Since Calculate lets events through, handlers can run inside it, and
// this flag keeps them from starting a second calculation or destroying the window.
bool gBusy = false;
// Set by the Stop button's handler, which runs inside the events that Calculate dispatches; the
// module loop tests it before each module.
volatile int gStop = 0;

CodecovData *Data(WINDOW dlg) { return reinterpret_cast<CodecovData *>(xvt_vobj_get_data(dlg)); }

// The pointer points into the results vector, so a later push_back may invalidate it; look it up
// again after adding a module.
ModuleResult *Find(CodecovData *d, const SymModule *m) {
    if (d)
        for (ModuleResult &r : d->results)
            if (r.module == m)
                return &r;
    return nullptr;
}

// The first record of the module table is the loader's placeholder for the
// program as a whole, never listed; records without code are not either.
bool HasCode(const SymModule *m) {
    if (!m || m == sym_first_module(v))
        return false;
    return codecov_module_has_code(sym_module_start_address(m), sym_module_end_address(m)) != 0;
}

// Shows the rows in the list control, the list suspended meanwhile.
void ShowRows(WINDOW dlg, int id, SLIST rows) {
    WINDOW list = dlg_ctl(dlg, id);
    if (!list)
        return;
    xvt_list_suspend(list);
    xvt_list_clear(list);
    // Rows are appended in the order of the row list, so a row's index in the control equals its
    // index there. RowOf and DataOfRow depend on this match.
    for (SLIST_ELT e = xvt_slist_get_first(rows); e; e = xvt_slist_get_next(rows, e))
        xvt_list_add(list, -1, xvt_slist_get(rows, e, nullptr));
    xvt_list_resume(list);
}

void FillModules(WINDOW dlg) {
    xvt_slist_destroy(gModuleRows);
    gModuleRows = xvt_slist_create();
    int width = covdlg_list_row_chars(dlg, kModules);
    char row[kCovRowMax + 1];
    for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m)) {
        if (!HasCode(m))
            continue;
        ModuleResult *r = Find(Data(dlg), m);
        codecov_format_row(row, sym_module_name(m), r ? r->percent : -1, width);
        // Sorting goes by row text, which begins with the name. The module pointer travels as a
        // long, which must therefore be as wide as a pointer.
        xvt_slist_add_sorted(gModuleRows, row, (long)m, true, false);
    }
    ShowRows(dlg, kModules, gModuleRows);
}

void FillFunctions(WINDOW dlg) {
    xvt_slist_destroy(gFunctionRows);
    gFunctionRows = xvt_slist_create();
    int width = covdlg_list_row_chars(dlg, kModules);
    char row[kCovRowMax + 1];
    SymProcedure *first = nullptr, *lim = nullptr;
    if (gModule)
        sym_get_function_range_of_module(v, gModule, &first, &lim);
    ModuleResult *r = Find(Data(dlg), gModule);
    // i counts functions in table order, the order in which Compute stored the percentages. It
    // must advance with every function, because the sorted rows have a different order.
    size_t i = 0;
    for (SymProcedure *pd = first; pd && pd != lim; pd = sym_next_function(pd), i++) {
        int pct = r && i < r->functions.size() ? r->functions[i] : -1;
        codecov_format_row(row, sym_function_name(pd), pct, width);
        xvt_slist_add_sorted(gFunctionRows, row, (long)pd, true, false);
    }
    ShowRows(dlg, kFunctions, gFunctionRows);
}

// The row of the list whose element data is p; -1 when none.
int RowOf(SLIST rows, const void *p) {
    int i = 0;
    for (SLIST_ELT e = xvt_slist_get_first(rows); e; e = xvt_slist_get_next(rows, e), i++) {
        long data = 0;
        xvt_slist_get(rows, e, &data);
        if ((const void *)data == p)
            return i;
    }
    return -1;
}

// Null for a negative index, which is how an empty selection arrives, and for an index without an
// element; callers test for null before using it.
void *DataOfRow(SLIST rows, int index) {
    SLIST_ELT e = index >= 0 ? xvt_slist_get_elt(rows, index) : nullptr;
    long data = 0;
    if (e)
        xvt_slist_get(rows, e, &data);
    return (void *)data;
}

void Select(WINDOW dlg, int id, int row) {
    if (WINDOW list = dlg_ctl(dlg, id); list && row >= 0)
        xvt_list_set_sel(list, row, true);
}

// The lists are disabled too, because a selection made during the calculation would change gModule
// and rebuild the function rows while Calculate is still working.
void Busy(WINDOW dlg, bool busy) {
    dlg_enable(dlg, kModules, !busy);
    dlg_enable(dlg, kFunctions, !busy);
    covdlg_show_busy(dlg, kCalculate, kClose, kStop, busy);
}

const char *ProgramName() {
    if (v && v->sbProgram)
        return v->sbProgram;
    return v && v->sbSymFile ? v->sbSymFile : "";
}

void Create(WINDOW dlg) {
    xvt_vobj_set_data(dlg, (long)new CodecovData);
    // The fonts come before the rows are filled: the row width is measured with the list's font,
    // so a later font change would leave the padding wrong.
    covdlg_list_font(dlg, kModules);
    covdlg_list_font(dlg, kFunctions);
    char title[600];
    snprintf(title, sizeof title, "%s %8s", ProgramName(), "---");
    dlg_set_text(dlg, kTitle, title);
    gModule = v ? v->pfdCur : nullptr;
    // The current module may be one the list leaves out; then the first listed module is taken, or
    // none, which gives an empty function list.
    if (!gModule || !HasCode(gModule)) {
        gModule = nullptr;
        for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m))
            if (HasCode(m)) {
                gModule = m;
                break;
            }
    }
    FillModules(dlg);
    gModuleRow = RowOf(gModuleRows, gModule);
    Select(dlg, kModules, gModuleRow);
    FillFunctions(dlg);
    gShown = v ? v->ppdCur : nullptr;
    // When the current function belongs to another module, RowOf gives -1 and Select leaves the
    // list without a selection.
    Select(dlg, kFunctions, RowOf(gFunctionRows, gShown));
    gBusy = false;
    gStop = 0;
}

// Reads the module's coverage; false when its words could not be allocated.
bool Compute(ModuleResult &r) {
    SymProcedure *first = nullptr, *lim = nullptr;
    sym_get_function_range_of_module(v, r.module, &first, &lim);
    std::vector<CodecovFunctionRange> ranges;
    for (SymProcedure *pd = first; pd && pd != lim; pd = sym_next_function(pd))
        ranges.push_back({sym_function_start_address(pd), sym_get_function_end_address(pd)});
    std::vector<int> pcts(ranges.size(), 0);
    int pct = codecov_compute(sym_module_start_address(r.module), sym_module_end_address(r.module),
                              ranges.data(), ranges.size(), pcts.data(), covdlg_range_reader());
    if (pct == kCodecovOutOfMemory)
        return false;
    // For an unknown range pct is -1 and functions stays empty, so FillFunctions shows dashes
    // instead of the zeros pcts was filled with.
    r.percent = pct;
    if (pct >= 0)
        r.functions = std::move(pcts);
    return true;
}

void Calculate(WINDOW dlg) {
    if (!GetBoolRes("coverage_is_on")) {
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "There is no coverage data available.");
        return;
    }
    CodecovData *d = Data(dlg);
    if (!d)
        return;
    ModuleResult *current = nullptr;
    bool finished = false;
    try {
        RecoveryPoint rp;
        Busy(dlg, true);
        gBusy = true;
        // The selected module first, then every module in table order.
        std::vector<SymModule *> order;
        if (gModule)
            order.push_back(gModule);
        for (SymModule *m = sym_first_module(v); m && !sym_is_end_of_modules(v, m); m = sym_next_module(m))
            if (m != gModule && HasCode(m))
                order.push_back(m);
        size_t i = 0;
        // With modules A, B and C and B selected, the order is B, A, C. If Stop comes after A, the
        // next Calculate skips B and A by their stored percentages and computes only C.
        for (; i < order.size() && !gStop; i++) {
            ModuleResult *r = Find(d, order[i]);
            if (!r) {
                d->results.push_back({order[i], -1, {}});
                r = &d->results.back();
            }
            if (r->percent != -1)
                continue;
            // Marks the module in work, so that an unwind out of Compute can be told from one
            // between modules, where no result needs to be discarded.
            current = r;
            if (!Compute(*r))
                notify(NOTIFY_ERROR, NOTIFY_BTN_OK, NOTIFY_BTN_OK, "Out of memory: module %s not processed.",
                       sym_module_name(r->module));
            current = nullptr;
            // Lets pending events run between modules; a press of Stop handled here sets gStop
            // before the loop tests it again.
            EventsZRN();
        }
        // A stop during the events after the last module still counts as unfinished, so the title
        // gets no mean.
        finished = i == order.size() && !gStop;
    } catch (const QpkUnwind &) {
        // The interrupted module goes back to not computed, so the next Calculate does it again;
        // modules completed earlier keep their results.
        if (current) {
            current->percent = -1;
            current->functions.clear();
        }
    }
    FillModules(dlg);
    FillFunctions(dlg);
    Busy(dlg, false);
    if (finished) {
        std::vector<int> pcts;
        for (const ModuleResult &r : d->results)
            pcts.push_back(r.percent);
        char title[600];
        // Each module weighs the same whatever its size: 50, 100 and an uncomputed -1 give 75.
        snprintf(title, sizeof title, "%s %8d%%", ProgramName(), codecov_mean(pcts.data(), pcts.size()));
        dlg_set_text(dlg, kTitle, title);
        // This has to follow Busy, which has just enabled Calculate again.
        dlg_enable(dlg, kCalculate, false);
        dlg_enable(dlg, kStop, false);
    }
    gBusy = false;
    // Left set, it would end the next calculation before its first module.
    gStop = 0;
}

void Control(WINDOW dlg, const EVENT *ev) {
    switch (ev->v.ctl.id) {
    case kModules: {
        WINDOW list = dlg_ctl(dlg, kModules);
        int row = list ? xvt_list_get_sel_index(list) : -1;
        auto *m = static_cast<SymModule *>(DataOfRow(gModuleRows, row));
        // Selecting the same module again does nothing; another one only refills the function rows
        // from stored results, without reading coverage.
        if (m && m != gModule) {
            gModule = m;
            gModuleRow = row;
            FillFunctions(dlg);
        }
        break;
    }
    case kFunctions: {
        WINDOW list = dlg_ctl(dlg, kFunctions);
        auto *pd = static_cast<const SymProcedure *>(
            DataOfRow(gFunctionRows, list ? xvt_list_get_sel_index(list) : -1));
        if (pd && pd != gShown) {
            gShown = pd;
            SetViewPosToFunc(dlg, pd);
        }
        break;
    }
    case kCalculate:
        if (!gBusy) {
            Calculate(dlg);
            // Calculate has cleared and refilled the list, so the selection is put back.
            Select(dlg, kModules, gModuleRow);
        }
        break;
    case kStop:
        if (gBusy) {
            gStop = 1;
            HaltButtonPushed();
        }
        break;
    case kClose:
        // Destroying the window deletes the results that a running Calculate still points into, so
        // a close is ignored while busy; E_CLOSE follows the same rule.
        if (!gBusy)
            xvt_vobj_destroy(dlg);
        break;
    case kHelp:
        qpk_help(164);
        break;
    default:
        dlg_unrecognized_control("D_CODECOV", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

WINDOW SetViewPosToFunc(WINDOW win, const SymProcedure *function) {
    if (!function)
        return win;
    char line[64];
    // The offset alone: the command reads a number as a program address.
    snprintf(line, sizeof line, "0x%lX ei", (unsigned long)OffsetFAdrt(sym_function_start_address(function)));
    HandleWinCmdInput(win, line);
    return win;
}

int covdlg_list_row_chars(WINDOW dlg, int id) {
    WINDOW list = dlg_ctl(dlg, id);
    if (!list)
        return 0;
    RCT r{};
    xvt_vobj_get_client_rect(list, &r);
    // Room for the list's scroll bar.
    int reserved = (int)xvt_vobj_get_attr(NULL_WIN, ATTR_CTL_VSCROLL_WIDTH);
    // One letter's width stands for all, which suits a fixed-pitch font. A client width of 400
    // with 16 reserved and 8 per character gives 48 characters, of which codecov_format_row leaves
    // 40 for the name.
    return covdlg_row_chars(r.right - r.left, reserved, xvt_dwin_get_text_width(list, "T", 1));
}

void covdlg_list_font(WINDOW dlg, int id) {
    WINDOW ctl = dlg_ctl(dlg, id);
    if (!ctl)
        return;
    SetCtrlFont(ctl);
    if (XVT_FNTID f = xvt_ctl_get_font(ctl)) {
        xvt_font_set_size(f, 12);
        xvt_ctl_set_font(ctl, f);
        xvt_font_destroy(f);
    }
}

void covdlg_show_busy(WINDOW dlg, int calculate, int close, int stop, bool busy) {
    dlg_enable(dlg, calculate, !busy);
    dlg_enable(dlg, close, !busy);
    dlg_enable(dlg, stop, busy);
    // Focus moves only after the enabling above, so that it goes to a control that is already
    // enabled.
    if (WINDOW focus = dlg_ctl(dlg, busy ? stop : calculate))
        xvt_scr_set_focus_vobj(focus);
}

long D_CODECOV_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        Create(dlg);
        break;
    case E_CLOSE:
        if (!gBusy)
            xvt_vobj_destroy(dlg);
        break;
    case E_DESTROY:
        xvt_slist_destroy(gModuleRows);
        xvt_slist_destroy(gFunctionRows);
        // The row lists outlive the window as globals; nulling them keeps the next opening, whose
        // fill functions first destroy the old lists, from freeing these twice.
        gModuleRows = gFunctionRows = nullptr;
        delete Data(dlg);
        xvt_vobj_set_data(dlg, 0);
        break;
    case E_CONTROL:
        Control(dlg, ev);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg164(void *parent) {
    return (long)dlg_open(164, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, D_CODECOV_eh, 0);
}
