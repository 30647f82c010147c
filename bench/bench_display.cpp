// The value printer over our simulator's memory: 1,000 24-bit items in
// hexadecimal, read straight from the instrument and with the block cache
// holding a declared range around them. Reports items per second and the
// instrument's memory reads per display.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "exec/process.h"
#include "expr/display.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"

namespace {

constexpr int kItems = 1000;
constexpr uint32_t kBase = 0x1000;

long g_reads;
// Must be saved before Setup puts CountingRead in the table; taken afterwards, it would make
// CountingRead call itself without end.
decltype(DigdiEntryTable.DiMemoryRead) g_simRead;

// Counts calls, not units: one block read of 1,000 units adds 1, as does a read of a single unit.
DiReturnT CountingRead(DiAddrT a, DiMemValueT *buf, DiUInt32T n)
{
    g_reads++;
    return g_simRead(a, buf, n);
}

// The text goes nowhere: the printer's own work is measured.
const char *Discard(const char *text, void *)
{
    return text;
}

bool Setup()
{
    static int state;  // 0 not tried, 1 ready, 2 failed
    if (state)
        return state == 1;
    // Marked failed before any work, so an early return leaves 2 behind and the second benchmark
    // reports the failure instead of opening the simulator again.
    state = 2;
    print_hook = Discard;
    InitProcessTable(1);
    InitSe();
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        return false;
    // Item i holds i * 0x1234, so item 3 is 0x369C; the largest, item 999, is 0x4708EC and still
    // fits in 24 bits.
    for (int i = 0; i < kItems; i++)
        PutTargetWord(AdrtFMemSpaceOffset(2, kBase + (uint32_t)i), (uint32_t)(i * 0x1234) & 0xFFFFFF);
    mem_flush_cache();
    mem_invalidate_cache();
    // The hook goes in after the fill, so reads made while filling stay out of the count.
    g_simRead = DigdiEntryTable.DiMemoryRead;
    DigdiEntryTable.DiMemoryRead = CountingRead;
    state = 1;
    return true;
}

SER Items()
{
    // Name, storage class, location and address are set on a local copy, not on the shared vseInt.
    SER se = *vseInt;
    se.name = "buf";
    SetSymTypeSe(&se, stGSep);
    SetLocKindSe(&se, lkData);
    se.adr = AdrtFMemSpaceOffset(2, kBase);
    se.ty[0] &= ~tyConst;
    return se;
}

void Run(benchmark::State &state, bool cached)
{
    if (!Setup()) {
        state.SkipWithError("the simulator library cannot be opened");
        return;
    }
    DisplayMode mode{};
    SetMode(&mode, "x", kItems);
    DiAddrT first = DiAddrTFADRT(AdrtFMemSpaceOffset(2, kBase));
    long reads = 0, displays = 0;
    for (auto _ : state) {
        // Runs in both variants and inside the timed loop, so a display does not start with data
        // cached by the previous one.
        mem_invalidate_cache();
        if (cached)
            mem_set_block_cache(&first, kItems, 0, 0);
        // g_reads runs on across iterations and benchmarks, so each display takes the difference.
        long before = g_reads;
        SER se = Items();
        DisplaySe(&se, &mode, 1, 1, 0);
        reads += g_reads - before;
        displays++;
        if (cached)
            mem_flush_cache();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["reads/display"] = displays ? (double)reads / (double)displays : 0.0;
}

void BM_HexItemsFromTheInstrument(benchmark::State &state)
{
    Run(state, false);
}

void BM_HexItemsThroughTheBlockCache(benchmark::State &state)
{
    Run(state, true);
}

BENCHMARK(BM_HexItemsFromTheInstrument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexItemsThroughTheBlockCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
