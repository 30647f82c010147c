// The dump command over 65,536 units of our simulator's X memory, written
// to a file as hexadecimal lines and as S-records. Reports units per second
// and the instrument's memory reads per dump: the range is declared to the
// block cache first, so the reads follow the range divided by the cache's
// chunk, not the units.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cmd/cmd.h"
#include "common/bench_demo.h"
#include "instrument/bind.h"
#include "support/output.h"

namespace {

constexpr long kUnits = 65536;

long g_reads;
decltype(DigdiEntryTable.DiMemoryRead) g_simRead;

DiReturnT CountingRead(DiAddrT a, DiMemValueT *buf, DiUInt32T n)
{
    g_reads++;
    return g_simRead(a, buf, n);
}

void Dump(benchmark::State &state, const char *form)
{
    std::string why;
    if (!BenchOpenDemo(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    char path[] = "/tmp/qpk_bench_dump_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no scratch file");
        return;
    }
    close(fd);
    std::string line = "dump _X:0, #" + std::to_string(kUnits) + ", " + form + ", " + path;
    // The dump installs its own output hook; the general one must be free.
    PrintHookFn savedHook = print_hook;
    print_hook = nullptr;
    g_simRead = DigdiEntryTable.DiMemoryRead;
    DigdiEntryTable.DiMemoryRead = CountingRead;
    g_reads = 0;
    long dumps = 0;
    for (auto _ : state) {
        if (HandleCmdInputWoLockingGdi(line.c_str()) != 1) {
            state.SkipWithError("the dump failed");
            break;
        }
        dumps++;
    }
    DigdiEntryTable.DiMemoryRead = g_simRead;
    print_hook = savedHook;
    unlink(path);
    state.SetItemsProcessed(dumps * kUnits);
    state.counters["reads_per_dump"] = dumps ? (double)g_reads / (double)dumps : 0;
}

void BM_DumpLinesToFile(benchmark::State &state) { Dump(state, ""); }
void BM_DumpSRecordsToFile(benchmark::State &state) { Dump(state, "M"); }

}  // namespace

BENCHMARK(BM_DumpLinesToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpSRecordsToFile)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
