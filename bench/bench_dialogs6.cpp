// The dialogs of the loader's road and the toolbox: a refresh of the open
// load statistics dialog when nothing changed (the loader calls it very
// often), and the toolbox's relayout on a resize, the arithmetic alone and
// with its 16 buttons moved (recording back end with the resource file,
// which needs DISPLAY for the file's reader).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "exec/process.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/res.h"

namespace {

bool WithResources(benchmark::State &state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the resource file");
        return false;
    }
    xvt_test_reset(false);
    xvt_res_register_base_name(QPK_BENCH_UID "/qpk");
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    return true;
}

void BM_LoadStatisticsRefreshWithNothingChanged(benchmark::State &state) {
    if (!WithResources(state))
        return;
    v->loadStats[PR_STAT_LOCALS] = 1234;
    invoke_dlg152(nullptr, 1);
    if (!LDSTAT_DLG) {
        state.SkipWithError("no dialog 152");
        return;
    }
    for (auto _ : state)
        DispLoadStatistics();
    xvt_vobj_destroy(LDSTAT_DLG);
}
BENCHMARK(BM_LoadStatisticsRefreshWithNothingChanged);

void BM_ToolboxLayoutArithmetic16Buttons(benchmark::State &state) {
    RCT rects[16];
    int height = 200;
    for (auto _ : state) {
        toolbox_layout(16, 420, height, rects);
        benchmark::DoNotOptimize(rects);
        height = height == 200 ? 64 : 200;
    }
}
BENCHMARK(BM_ToolboxLayoutArithmetic16Buttons);

void BM_ToolboxRelayoutOnAResize16Buttons(benchmark::State &state) {
    if (!WithResources(state))
        return;
    char key[32];
    for (int i = 1; i <= 16; i++) {
        std::snprintf(key, sizeof key, "R_TBOX_%02d", i);
        SetRes(key, ("macro_" + std::to_string(i)).c_str());
    }
    WINDOW win = reinterpret_cast<WINDOW>(invoke_dlg110(nullptr));
    if (!win) {
        state.SkipWithError("no window 110");
        return;
    }
    int height = 200;
    for (auto _ : state) {
        EVENT ev{};
        ev.type = E_SIZE;
        ev.v.size.width = 420;
        ev.v.size.height = (short)height;
        W_TBOX_eh(win, &ev);
        height = height == 200 ? 64 : 200;
    }
    xvt_vobj_destroy(win);
}
BENCHMARK(BM_ToolboxRelayoutOnAResize16Buttons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
