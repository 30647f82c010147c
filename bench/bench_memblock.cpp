// The memory search (ms) of a 4-value pattern over 65,536 units of our
// simulator's X memory, unit by unit from the instrument and with the block
// cache holding a declared range. Reports units per second and the
// instrument's memory reads per search.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "exec/process.h"
#include "cpu/cpu.h"
#include "expr/parser.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memblock.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"

namespace {

constexpr uint32_t kUnits = 65536;

long g_reads;
decltype(DigdiEntryTable.DiMemoryRead) g_simRead;

DiReturnT CountingRead(DiAddrT a, DiMemValueT *buf, DiUInt32T n)
{
    g_reads++;
    return g_simRead(a, buf, n);
}

const char *Discard(const char *text, void *)
{
    return text;
}

bool Setup()
{
    static int state;  // 0 not tried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    print_hook = print_uerror_hook = Discard;
    InitProcessTable(1);
    load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        return false;
    // Values 0..6 repeating: the pattern's first values match often, the
    // whole pattern (1, 2, 3, 9) never, so the failure table does real work.
    for (uint32_t i = 0; i < kUnits; i++)
        PutTargetWord(AdrtFMemSpaceOffset(2, i), i % 7);
    mem_flush_cache();
    mem_invalidate_cache();
    g_simRead = DigdiEntryTable.DiMemoryRead;
    DigdiEntryTable.DiMemoryRead = CountingRead;
    state = 1;
    return true;
}

void Run(benchmark::State &state, bool cached)
{
    if (!Setup()) {
        state.SkipWithError("the simulator library cannot be opened");
        return;
    }
    DiAddrT first = DiAddrTFADRT(AdrtFMemSpaceOffset(2, 0));
    long reads = 0, searches = 0;
    for (auto _ : state) {
        mem_invalidate_cache();
        if (cached)
            mem_set_block_cache(&first, kUnits, 0, 0);
        long before = g_reads;
        SER start{};
        ParseExpr("_X:0", &start, 1);
        try {
            RecoveryPoint rp;
            block_fill_or_find(&start, "_X:0xFFFF, 1, 2, 3, 9", 's', 0);
        } catch (const QpkUnwind &) {
            state.SkipWithError("the search failed");
            break;
        }
        reads += g_reads - before;
        searches++;
        if (cached)
            mem_delete_last_data_block_from_cache();
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
    state.counters["reads/search"] = searches ? (double)reads / (double)searches : 0.0;
}

void BM_SearchFromTheInstrument(benchmark::State &state)
{
    Run(state, false);
}

void BM_SearchThroughTheBlockCache(benchmark::State &state)
{
    Run(state, true);
}

BENCHMARK(BM_SearchFromTheInstrument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchThroughTheBlockCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
