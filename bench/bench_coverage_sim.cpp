// The code coverage of 200 modules over 65,536 addresses of P memory, read
// from our simulator through the instrument as the code coverage dialog reads
// it (goal: at most 1.2 times the time of reading the coverage words alone),
// medians of 5.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/bench_demo.h"
#include "exec/cover.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "target/adr.h"

namespace {

// The division leaves 327 addresses per module, so the modules together cover 0 to 65399 and the
// last 136 addresses are not read.
const uint32_t kAddresses = 65536, kModules = 200, kFunctionsPerModule = 8;

ADRT P(uint32_t off) { return AdrtFMemSpaceOffset(1, off); }

bool Setup(std::string &why)
{
    // Shared by both benchmarks and their repetitions, so that coverage is enabled once per run of
    // the program. It is set only after the demo has opened, so a failed opening is tried again by
    // the next call.
    static bool done;
    if (!BenchOpenDemo(why))
        return false;
    if (!done) {
        EnableCoverage();
        done = true;
    }
    return true;
}

void BM_SimCoverageWordsAlone(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const uint32_t size = kAddresses / kModules;
    // One word per address of a module; the modules take turns in the same buffer, so its
    // allocation is not timed.
    std::vector<uint32_t> words(size);
    for (auto _ : state)
        for (uint32_t m = 0; m < kModules; m++) {
            GetCoverageInfoFAdrRange(P(m * size), P((m + 1) * size), words.data());
            benchmark::DoNotOptimize(words.data());
        }
}
BENCHMARK(BM_SimCoverageWordsAlone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SimCodeCoverageOfAllModules(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // 327 / 8 gives functions of 40 addresses, which leaves the last 7 of each module in no
    // function. A function's range ends on its own last address, but a module's end is given as
    // the next module's first: module 1 is passed as 327 to 654, its first function as 327 to 366.
    const uint32_t size = kAddresses / kModules, fsize = size / kFunctionsPerModule;
    std::vector<std::vector<CodecovFunctionRange>> fns(kModules);
    for (uint32_t m = 0; m < kModules; m++)
        for (uint32_t f = 0; f < kFunctionsPerModule; f++)
            fns[m].push_back({P(m * size + f * fsize), P(m * size + (f + 1) * fsize - 1)});
    std::vector<int> pcts(kFunctionsPerModule);
    for (auto _ : state)
        for (uint32_t m = 0; m < kModules; m++)
            benchmark::DoNotOptimize(codecov_compute(P(m * size), P((m + 1) * size), fns[m].data(), fns[m].size(),
                                                     pcts.data(), covdlg_range_reader()));
}
BENCHMARK(BM_SimCodeCoverageOfAllModules)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
