// The data windows' refresh after a stop: 100 watched items, one of them an
// array of 512 elements shown expanded, re-evaluated from our simulator's
// memory in one refresh (redraw suspended while the lines change).
#include <benchmark/benchmark.h>

#include <string>

#include "common/bench_demo.h"
#include "gui/datawin/showitem.h"
#include "record/process.h"
#include "symbols/symbols.h"

namespace {

ShowWinData *Window(std::string &why) {
    static ShowWinData wd;
    static bool made;
    if (!BenchOpenDemo(why))
        return nullptr;
    if (!made) {
        // g_table's symbol made 512 elements long (its bound follows its type).
        SymRecord *sym = nullptr;
        if (!sym_search_global_symbol(v, "g_table", &sym, 0)) {
            why = "no g_table";
            return nullptr;
        }
        AuxFIaux((long)sym->aux + 1)->w[0] = 511;
        wd.rows = 40;
        ShowAttach(&wd);
        for (int i = 0; i < 99; i++)
            ShowCreateItem(&wd, i % 2 ? "g_pt.x" : "g_pt", nullptr, nullptr, nullptr, 1, 0, 0);
        ShowCreateItem(&wd, "g_table", nullptr, nullptr, nullptr, 1, 0, 1);
        made = true;
    }
    return &wd;
}

void BM_Refresh100WatchedWithA512Array(benchmark::State &state) {
    std::string why;
    ShowWinData *wd = Window(why);
    if (!wd) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        InvalidateShowWindow();
    state.counters["lines"] = wd->total;
}
BENCHMARK(BM_Refresh100WatchedWithA512Array)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
