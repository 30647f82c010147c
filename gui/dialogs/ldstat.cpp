// The load statistics dialog: how far the loading of a program's debug
// information has come and how much memory its symbol tables take, for the
// current program and summed over all programs. The loader refreshes it
// very often while it works, so a refresh formats and writes only the
// figures that changed since the one before.
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/shell_hooks.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/shell/geometry.h"
#include "gui/shell/help.h"
#include "gui/shell/openers.h"
#include "record/process.h"
#include "symbols/symbols.h"

WINDOW LDSTAT_DLG = nullptr;

namespace {

// Words of the statistics record: three percentages, then the twelve
// figures of the current program from word 3, the twelve totals from 19.
constexpr int kCurrent = 3, kTotal = 19, kFigures = 12;

SymLoadStatistics vShown{};
unsigned long vShownCurrentSum = 0, vShownTotalSum = 0;

// One row: the control of the current program's figure and of the total,
// and the figures (0-based) it adds up.
struct Row {
    int current, total;
    int first, second;  // second -1: one figure
};
constexpr Row kRows[] = {
    {12, 13, 0, -1}, {15, 32, 1, -1},  {18, 19, 2, -1},  {21, 22, 3, -1},  {26, 27, 4, 11}, {29, 30, 5, -1},
    {33, 16, 6, -1}, {35, 36, 7, -1},  {38, 39, 8, -1},  {41, 42, 9, -1},  {44, 45, 10, -1},
};
constexpr int kPercentIds[] = {4, 6, 8};
constexpr int kCurrentSumId = 47, kTotalSumId = 48, kStackDeltaId = 37, kProgramId = 49;

unsigned long RowValue(const SymLoadStatistics &s, int base, const Row &r) {
    unsigned long value = s.w[base + r.first];
    if (r.second >= 0)
        value += s.w[base + r.second];
    return value;
}

// Figures 5 to 12: the memory the tables take in all.
unsigned long MemorySum(const SymLoadStatistics &s, int base) {
    unsigned long sum = 0;
    for (int i = 4; i < kFigures; i++)
        sum += s.w[base + i];
    return sum;
}

void SetFigure(int id, unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lu", value);
    dlg_set_text(LDSTAT_DLG, id, text);
}

// Its resource text, " - " and the program's file name cut at its start so
// that the title stays within 299 characters; "---" without a program.
void SetProgramTitle(WINDOW dlg) {
    constexpr std::size_t kOwnMax = 296, kTitleMax = 299;
    std::string title = dlg_text(dlg, kProgramId).substr(0, kOwnMax) + " - ";
    const char *file = v && application_is_loaded(v) ? v->sbProgram : nullptr;
    if (file && *file) {
        std::size_t room = kTitleMax - title.size(), len = std::strlen(file);
        title += len > room ? file + (len - room) : file;
    } else {
        title += "---";
    }
    dlg_set_text(dlg, kProgramId, title.c_str());
}

void LoadStatsControl(WINDOW dlg, int id) {
    switch (id) {
    case 1:
        xvt_vobj_destroy(dlg);
        break;
    case 2:
        qpk_help(152);
        break;
    default:
        dlg_unrecognized_control("D_LOADSTATS", DLG_ROUTE_POST_ERROR);
        break;
    }
}

}  // namespace

void DispLoadStatistics(void) {
    if (!LDSTAT_DLG)
        return;
    SymLoadStatistics fresh{};
    sym_GetLoadStatistics(&fresh);
    for (int i = 0; i < 3; i++)
        if (fresh.w[i] != vShown.w[i]) {
            char text[32];
            std::snprintf(text, sizeof text, "%u %%", (unsigned)fresh.w[i]);
            dlg_set_text(LDSTAT_DLG, kPercentIds[i], text);
        }
    for (const Row &r : kRows) {
        unsigned long now = RowValue(fresh, kCurrent, r), total = RowValue(fresh, kTotal, r);
        if (now != RowValue(vShown, kCurrent, r))
            SetFigure(r.current, now);
        if (total != RowValue(vShown, kTotal, r))
            SetFigure(r.total, total);
    }
    unsigned long currentSum = MemorySum(fresh, kCurrent), totalSum = MemorySum(fresh, kTotal);
    if (currentSum != vShownCurrentSum) {
        SetFigure(kCurrentSumId, currentSum);
        vShownCurrentSum = currentSum;
    }
    if (totalSum != vShownTotalSum) {
        SetFigure(kTotalSumId, totalSum);
        vShownTotalSum = totalSum;
    }
    vShown = fresh;
}

long load_statistics_eh(WINDOW dlg, EVENT *ev) {
    switch (ev->type) {
    case E_CREATE:
        dlg_set_text(dlg, kStackDeltaId, "Stack delta :");
        SetProgramTitle(dlg);
        vShown = SymLoadStatistics{};
        vShownCurrentSum = vShownTotalSum = 0;
        LDSTAT_DLG = dlg;
        DispLoadStatistics();
        break;
    case E_DESTROY:
        if (LDSTAT_DLG == dlg)
            LDSTAT_DLG = nullptr;
        break;
    case E_CLOSE:
        xvt_vobj_destroy(dlg);
        break;
    case E_CONTROL:
        LoadStatsControl(dlg, ev->v.ctl.id);
        break;
    default:
        break;
    }
    return 0;
}

long invoke_dlg152(void *parent, long mode) {
    if (mode == 0 && LDSTAT_DLG) {
        xvt_vobj_destroy(LDSTAT_DLG);
        xvt_app_process_pending_events();
    }
    if (mode != 0 && LDSTAT_DLG) {
        xvt_vobj_raise(LDSTAT_DLG);
        return reinterpret_cast<long>(LDSTAT_DLG);
    }
    WIN_DEF *def = xvt_res_get_dlg_def(152);
    if (!def)
        return 0;
    // The loader goes on while the dialog shows the figures grow.
    if (mode != 0)
        def[0].wtype = W_MODELESS;
    WINDOW dlg = dlg_open_def(def, static_cast<WINDOW>(parent), DLG_BESIDE_PARENT, load_statistics_eh, 0);
    xvt_res_free_win_def(def);
    return reinterpret_cast<long>(dlg);
}
