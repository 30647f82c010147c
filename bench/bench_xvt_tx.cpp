// Text-edit objects on the recording back end (log off, as without a
// display): 10,000 paragraphs appended and the view scrolled to the end,
// once in one go and once the way a log pane takes its lines (each append
// followed by a one-line scroll), with and without wrapping.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_tx.h"

namespace {

long PassOn(WINDOW win, EVENT *ev) {
    xvt_tx_process_event(win, ev);
    return 0;
}

void Run(benchmark::State &state, unsigned long attrs, bool scrollEach) {
    xvt_test_reset(false);
    RCT r;
    xvt_rect_set(&r, 10, 10, 650, 410);
    WINDOW win = xvt_win_create(W_DOC, &r, "bench", 0, nullptr, 0, EM_ALL, PassOn, 0);
    RCT v;
    xvt_rect_set(&v, 0, 0, 640, 390);
    const int n = 10000;
    char line[128];
    for (auto _ : state) {
        TXEDIT tx = xvt_tx_create(win, &v, attrs, nullptr, 0);
        for (int i = 0; i < n; i++) {
            snprintf(line, sizeof line, "%6d  0x00012c  move x:(r0)+,x0  ; the quick brown fox jumps over the lazy dog", i);
            xvt_tx_add_par(tx, -1, line);
            if (scrollEach)
                xvt_tx_scroll_vert(tx, -1);
        }
        int inView = 390 / 13;
        int e = xvt_tx_get_num_lines(tx) - inView - xvt_tx_get_origin(tx);
        if (e > 0)
            xvt_tx_scroll_vert(tx, -e);
        xvt_dwin_update(win);
        benchmark::DoNotOptimize(xvt_tx_get_origin(tx));
        xvt_tx_destroy(tx);
    }
    state.SetItemsProcessed(state.iterations() * n);
    xvt_vobj_destroy(win);
    xvt_test_reset(false);
}

void BM_TxAppendThenScrollToEnd(benchmark::State &state) { Run(state, TX_NONE, false); }
void BM_TxAppendScrollingEachLine(benchmark::State &state) { Run(state, TX_NONE, true); }
void BM_TxWrappedAppendThenScrollToEnd(benchmark::State &state) { Run(state, TX_WRAP, false); }

}  // namespace

BENCHMARK(BM_TxAppendThenScrollToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TxAppendScrollingEachLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TxWrappedAppendThenScrollToEnd)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
