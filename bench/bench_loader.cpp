// Speed of the IEEE-695 loader: a large absolute file (100,000 symbols,
// 1,000,000 line entries) written once with the fixture writer, then loaded
// through both passes of the process-record load per iteration. Reports
// megabytes and symbols per second. Links the fixture writer library
// (qpk_ieee695w).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "loader/ieee.h"
#include "support/error.h"
#include "support/output.h"
#include "common/bench_bigprog.h"

namespace {

enum { MODULES = 2000 };

std::string WriteLargeFile(size_t *bytes)
{
    I3wBytes b = bench_big_program(MODULES, "m", "f", "v");
    *bytes = b.size();
    std::string path = "/tmp/qpk_bench_loader_" + std::to_string(getpid()) + ".abs";
    if (!i3w_save(path, b))
        return "";
    return path;
}

void BM_LoadLargeFile(benchmark::State &state)
{
    size_t bytes = 0;
    std::string path = WriteLargeFile(&bytes);
    if (path.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    PrintCapture quiet{};
    PrintHookFn savedHook = print_hook;
    void *savedData = print_hook_data;
    print_hook = print_hook_capture_output;
    print_hook_data = &quiet;
    int64_t records = 0, lines = 0;
    // Named symbols: every function and its local.
    const int64_t symbols = 2 * MODULES * BENCH_BIGPROG_FUNCTIONS;
    for (auto _ : state) {
        PRR *prr = new PRR;
        InitProcessRecord(prr);
        prr->sbProgram = strdup(path.c_str());
        PRR *saved = v;
        try {
            RecoveryPoint rp;
            PrLoadSymbols(prr, PR_FORMAT_IEEE695);
        } catch (const QpkUnwind &) {
            state.SkipWithError("the load failed");
        }
        records = prr->hdr.isymMax;
        lines = prr->line.cacheMax - 1;
        quiet.length = 0;
        PrFreeSymbolTables(prr);
        free(prr->sbProgram);
        free(prr->sbSymFile);
        free(prr->pseSpare);
        delete prr;
        v = saved;
        ieee_init(0);
    }
    print_hook = savedHook;
    print_hook_data = savedData;
    free(quiet.text);
    remove(path.c_str());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    state.counters["symbols/s"] = benchmark::Counter((double)symbols * (double)state.iterations(),
                                                     benchmark::Counter::kIsRate);
    state.counters["symbols"] = (double)symbols;
    state.counters["records"] = (double)records;
    state.counters["lines"] = (double)lines;
    state.counters["MB"] = (double)bytes / 1e6;
}
BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
