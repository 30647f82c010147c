// Sampling 65,536 consecutive words of our simulator's X memory into a
// named data buffer through the expression language ("rawmemget" of an int
// array). Reports elements per second and the instrument's memory reads per
// sampling: the element reader declares the span to the block cache, so the
// reads follow the span divided by the cache's chunk of 4,096 units (plus
// the few single-unit fetches the evaluator makes while it takes the first
// elements' address and size).
#include <benchmark/benchmark.h>

#include <string>

#include "common/bench_demo.h"
#include "instrument/bind.h"
#include "plot/qel_buffer.h"
#include "support/output.h"

namespace {

constexpr long kElements = 65536;

long g_reads;
decltype(DigdiEntryTable.DiMemoryRead) g_simRead;

DiReturnT CountingRead(DiAddrT a, DiMemValueT *buf, DiUInt32T n)
{
    g_reads++;
    return g_simRead(a, buf, n);
}

void BM_MemgetConsecutiveWords(benchmark::State &state)
{
    std::string why;
    if (!BenchOpenDemo(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string count = std::to_string(kElements);
    g_simRead = DigdiEntryTable.DiMemoryRead;
    DigdiEntryTable.DiMemoryRead = CountingRead;
    g_reads = 0;
    long samplings = 0;
    for (auto _ : state) {
        if (!qel_buffer_raw_memory_get("_X:0", "int", count.c_str(), "$bench", nullptr)) {
            state.SkipWithError("the sampling failed");
            break;
        }
        samplings++;
    }
    DigdiEntryTable.DiMemoryRead = g_simRead;
    qel_buffer_delete("$bench");
    state.SetItemsProcessed(samplings * kElements);
    state.counters["reads_per_memget"] = samplings ? (double)g_reads / (double)samplings : 0;
}

}  // namespace

BENCHMARK(BM_MemgetConsecutiveWords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
