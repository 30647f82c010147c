// The sums and rows of the coverage and profiling dialogs at the sizes a
// large program reaches: the code coverage of 200 modules over 65,536
// addresses (against reading the coverage words alone, from a memory of the
// benchmark), and the profiling data and function profiling rows of 10,000
// functions, built and ordered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exec/profile.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/profile_dlgs.h"

namespace {

const uint32_t kAddresses = 65536, kModules = 200, kFunctionsPerModule = 8;

std::vector<uint32_t> &Memory() {
    static std::vector<uint32_t> mem = [] {
        std::vector<uint32_t> m(kAddresses);
        for (uint32_t a = 0; a < kAddresses; a++)
            m[a] = (a * 2654435761u) >> 31;  // about half executed
        return m;
    }();
    return mem;
}

void Read(ADRT start, ADRT end, uint32_t *words) {
    uint32_t s = OffsetFAdrt(start), e = OffsetFAdrt(end);
    memcpy(words, Memory().data() + s, (e - s) * sizeof(uint32_t));
}

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

void BM_CoverageWordsAlone(benchmark::State &state) {
    const uint32_t size = kAddresses / kModules;
    std::vector<uint32_t> words(size);
    for (auto _ : state)
        for (uint32_t m = 0; m < kModules; m++) {
            Read(P(m * size), P((m + 1) * size), words.data());
            benchmark::DoNotOptimize(words.data());
        }
}
BENCHMARK(BM_CoverageWordsAlone);

void BM_CodeCoverageOfAllModules(benchmark::State &state) {
    const uint32_t size = kAddresses / kModules, fsize = size / kFunctionsPerModule;
    std::vector<std::vector<CodecovFunctionRange>> fns(kModules);
    for (uint32_t m = 0; m < kModules; m++)
        for (uint32_t f = 0; f < kFunctionsPerModule; f++)
            fns[m].push_back({P(m * size + f * fsize), P(m * size + (f + 1) * fsize - 1)});
    std::vector<int> pcts(kFunctionsPerModule);
    for (auto _ : state)
        for (uint32_t m = 0; m < kModules; m++)
            benchmark::DoNotOptimize(codecov_compute(P(m * size), P((m + 1) * size), fns[m].data(),
                                                     fns[m].size(), pcts.data(), Read));
}
BENCHMARK(BM_CodeCoverageOfAllModules);

void Cycles(double t, char *buf) { snprintf(buf, 16, "%8.0f", t); }

void BM_ProfileDataRowsOf10000Functions(benchmark::State &state) {
    std::vector<std::string> names;
    for (int i = 0; i < 10000; i++)
        names.push_back("function_" + std::to_string(i * 7919 % 10000));
    for (auto _ : state) {
        std::vector<ProfileRow> rows;
        rows.reserve(names.size());
        for (size_t i = 0; i < names.size(); i++) {
            char t[16], p[16], row[kProfRowMax + 1];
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
