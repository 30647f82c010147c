// Memory windows on the demo in our simulator, on the recording back end:
// a window of 4,096 elements read and drawn, one row scrolled in a 64-row
// window, and eight open windows refreshed as after a step. Instrument
// memory transfers are counted beside the times.
#include <benchmark/benchmark.h>

#include <string>

#include "common/bench_demo.h"
#include "gui/datawin/memwin.h"
#include "instrument/bind.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "target/adr.h"
#include "testing/countmem.h"

namespace {

// Runs at the start of each benchmark and again for each repetition. The demo is requested on
// every call, but the back end reset and the counter installation happen once, after the first
// success, so a failed try leaves them to the next call.
bool Setup(std::string &why) {
    static bool done;
    if (!BenchOpenDemo(why))
        return false;
    if (!done) {
        xvt_test_reset(false);
        countmem::Install();
        done = true;
    }
    return true;
}

// Gives back a window only if the count grew by exactly one. New windows are taken to join the end
// of the list, so the old count is the new index: with 3 open before, the new one is number 3.
WINDOW Open(ADRT at, int rows, int columns) {
    int before = memory_window_count();
    new_raw_data_window(at, "unsigned int", "x", rows, columns, nullptr, 1, 2, 0);
    return memory_window_count() == before + 1 ? memory_window_nth(before) : nullptr;
}

void CloseAll() {
    // Counts down from the last index, so a window leaving the list cannot shift those still to be
    // closed.
    for (int i = memory_window_count() - 1; i >= 0; i--)
        xvt_vobj_destroy(memory_window_nth(i));
}

void Report(benchmark::State &state, long transfers, long operations) {
    state.counters["transfers/op"] = benchmark::Counter(operations ? (double)transfers / (double)operations : 0);
}

void BM_OpenAndDraw4096(benchmark::State &state) {
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    long ops = 0;
    countmem::reads = 0;
    for (auto _ : state) {
        WINDOW w = Open(AdrtFMemSpaceOffset(2, 0), 64, 64);
        if (!w) {
            state.SkipWithError("no window");
            return;
        }
        xvt_dwin_update(w);
        ops++;
        state.PauseTiming();
        // Closing stays out of both results: the clock is paused, and the counter is put back to
        // its value before the close.
        long reads = countmem::reads;
        CloseAll();
        countmem::reads = reads;
        state.ResumeTiming();
    }
    Report(state, countmem::reads, ops);
}
BENCHMARK(BM_OpenAndDraw4096)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OneRowScroll64(benchmark::State &state) {
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    WINDOW w = Open(AdrtFMemSpaceOffset(2, 0), 64, 8);
    if (!w) {
        state.SkipWithError("no window");
        return;
    }
    long ops = 0;
    // Zeroed once the window is open, so transfers made while opening it are not charged to the
    // scrolls.
    countmem::reads = 0;
    for (auto _ : state) {
        memory_window_line_down(w);
        xvt_dwin_update(w);
        ops++;
    }
    Report(state, countmem::reads, ops);
    CloseAll();
}
BENCHMARK(BM_OneRowScroll64)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RefreshEight(benchmark::State &state) {
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Eight windows of 48 elements each, at offsets 0, 0x100 and so on up to 0x700.
    for (int i = 0; i < 8; i++)
        Open(AdrtFMemSpaceOffset(2, 0x100 * (uint32_t)i), 6, 8);
    long ops = 0;
    countmem::reads = 0;
    for (auto _ : state) {
        refresh_all_data_windows(0);
        ops++;
    }
    Report(state, countmem::reads, ops);
    CloseAll();
}
BENCHMARK(BM_RefreshEight)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
