// Dialogs and lists of the toolkit layer on Motif (run under an X server
// such as Xvfb: DISPLAY must name it): a 100-control dialog read from the
// resource file with the file kept open and reopened per read, opened and
// closed as a window, and 10,000 items appended to a list box with its
// redraw suspended (and, to compare, shown item by item).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

bool Ready(benchmark::State &state) {
    static bool open = false;
    if (!open) {
        if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
            state.SkipWithError("needs an X display (Xvfb)");
            return false;
        }
        setenv("UIDPATH", BENCH_UID_DIR "/%U", 1);
        xvt_res_register_base_name("bench_xvt_dlg");
        open = true;
    }
    return true;
}

long Quiet(WINDOW, EVENT *) { return 0; }

void ReadDialog(benchmark::State &state, bool keepOpen) {
    if (!Ready(state))
        return;
    xvt_res_keep_open(keepOpen);
    for (auto _ : state) {
        WIN_DEF *def = xvt_res_get_dlg_def(175);
        if (!def) {
            state.SkipWithError("no dialog 175");
            break;
        }
        xvt_res_free_win_def(def);
    }
    xvt_res_keep_open(true);
}

void BM_ReadDialog175KeptOpen(benchmark::State &state) { ReadDialog(state, true); }
void BM_ReadDialog175Reopened(benchmark::State &state) { ReadDialog(state, false); }

// Read, made as a modeless dialog, shown, and destroyed.
void BM_OpenCloseDialog175(benchmark::State &state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        WIN_DEF *def = xvt_res_get_dlg_def(175);
        if (!def) {
            state.SkipWithError("no dialog 175");
            break;
        }
        def[0].wtype = W_MODELESS;
        WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, Quiet, 0);
        xvt_res_free_win_def(def);
        xvt_app_process_pending_events();
        xvt_vobj_destroy(dlg);
        xvt_app_process_pending_events();
    }
}

void Append(benchmark::State &state, bool suspend) {
    if (!Ready(state))
        return;
    RCT r;
    xvt_rect_set(&r, 10, 10, 300, 400);
    WIN_DEF def[] = {{0, W_MODELESS, r, const_cast<char *>("list"), 0, 0, 0},
                     {0, WC_LBOX, {10, 10, 380, 280}, const_cast<char *>(""), 0, 0, 1},
                     {0, W_NONE, {}, nullptr, 0, 0, 0}};
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, Quiet, 0);
    WINDOW list = xvt_win_get_ctl(dlg, 1);
    char item[32];
    for (auto _ : state) {
        if (suspend)
            xvt_list_suspend(list);
        xvt_list_clear(list);
        for (int i = 0; i < 10000; i++) {
            snprintf(item, sizeof item, "item %d", i);
            xvt_list_add(list, -1, item);
        }
        if (suspend)
            xvt_list_resume(list);
        xvt_app_process_pending_events();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    xvt_vobj_destroy(dlg);
}

void BM_Append10000ItemsSuspended(benchmark::State &state) { Append(state, true); }
// For comparison: each item shown as it comes.
void BM_Append10000Items(benchmark::State &state) { Append(state, false); }

}  // namespace

BENCHMARK(BM_ReadDialog175KeptOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDialog175Reopened)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCloseDialog175)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append10000ItemsSuspended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Append10000Items)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
