// The rows of the profiling dialogs at the sizes a large program reaches:
// the profiling data and function profiling rows of 10,000 functions, built
// and ordered. (The code coverage sums are timed in the GUI display
// benchmark.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/profile.h"
#include "gui/dialogs/profile_dlgs.h"

namespace {

// Writes at most 16 bytes, the terminator included, so buf must have room for 16; the whole-number
// figure is right-aligned in eight columns.
void Cycles(double t, char *buf) { snprintf(buf, 16, "%8.0f", t); }

void BM_ProfileDataRowsOf10000Functions(benchmark::State &state) {
    std::vector<std::string> names;
    // 7919 shares no factor with 10000, so every number from 0 to 9999 occurs once, but out of
    // order: 0, 7919, 5838 and so on.
    for (int i = 0; i < 10000; i++)
        names.push_back("function_" + std::to_string(i * 7919 % 10000));
    for (auto _ : state) {
        // Built anew in each iteration, so that the ordering starts from unsorted rows every time;
        // the building is timed as well.
        std::vector<ProfileRow> rows;
        rows.reserve(names.size());
        for (size_t i = 0; i < names.size(); i++) {
            char t[16], p[16], row[kProfRowMax + 1];
            // Only 977 different times occur, so about ten rows share each one (rows 0 and 977
            // both have 0) and the ordering meets many ties.
            double time = (double)((i * 31) % 977);
            Cycles(time, t);
            GetProfilePercentageString(time, 977.0 * 10000, p);
            profile_format_row(row, names[i].c_str(), (long)i, t, p, 60);
            rows.push_back({row, time, i});
        }
        profile_order_rows(rows, false);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_ProfileDataRowsOf10000Functions)->Unit(benchmark::kMillisecond);

void BM_FunctionProfileRowsOf10000Functions(benchmark::State &state) {
    const int widths[kFuncprofColumns] = {20, 8, 9, 9, 9, 9, 7};
    // Filled once, outside the timing; only totalCycles is replaced from row to row.
    IpdProfileData rec{};
    rec.calls = 5;
    rec.outerCalls = 3;
    rec.hasSamples = 1;
    rec.totalCycles = 300;
    rec.minCycles = 80;
    rec.maxCycles = 120;
    for (auto _ : state) {
        std::vector<ProfileRow> rows;
        rows.reserve(10000);
        for (size_t i = 0; i < 10000; i++) {
            char row[kProfRowMax + 1];
            rec.totalCycles = (double)((i * 31) % 977);
            funcprof_format_row(row, "function", rec, 5000, 5000, widths, Cycles, GetProfilePercentageString);
            rows.push_back({row, rec.totalCycles, i});
        }
        profile_order_rows(rows, false);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FunctionProfileRowsOf10000Functions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
