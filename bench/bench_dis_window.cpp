// A disassembly window of the demo program: 100 lines from the start of its
// code, with symbols and mixed mode on, read from our simulator as the
// debugger reads it (through the instrument, one memory unit per read).
// Reports windows per second and instrument memory reads per line; a line
// may cost at most two reads (one per instruction word).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "common/bench_demo.h"
#include "expr/parser.h"
#include "instrument/mem.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/disfe.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "testing/demo.h"

namespace {

long g_reads;

bool Setup(std::string &why)
{
    static bool done;
    if (!BenchOpenDemo(why))
        return false;
    if (!done) {
        v->timeFile = (uint32_t)time(nullptr) + 3600;
        InstallSrcSearchPath(DemoBuildDir().c_str());
        o_symbols = 1;
        o_mixedasm = 1;
        o_asmhex = 1;
        done = true;
    }
    return true;
}

void BM_DisassemblyWindow(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int kLines = 100;
    long lines = 0, windows = 0;
    g_reads = 0;
    for (auto _ : state) {
        ADRT a = AdrtFMemSpaceOffset(1, 0x100);
        for (int i = 0; i < kLines; i++) {
            PrintPos(a, POS_SHOW | POS_NEWLINE | POS_DISASM | POS_LABEL);
            a = AdrtAddOffset(a, vcbInst);
        }
        lines += kLines;
        windows++;
    }
    double perLine = lines ? (double)g_reads / (double)lines : 0;
    if (perLine > 2)
        state.SkipWithError("more than two instrument reads per line");
    state.counters["windows/s"] = benchmark::Counter((double)windows, benchmark::Counter::kIsRate);
    state.counters["reads/line"] = benchmark::Counter(perLine);
}

}  // namespace

// The instrument's block reads, counted; as the target glue does them.
void GetBlock(ADRT a, DiMemValueT *units, int count)
{
    if (count <= 0)
        return;
    g_reads++;
    if (gdi_DiMemoryRead(DiAddrTFAdrt(a), units, (DiUInt32T)count) != DI_OK)
        UError("GetMemT: cannot read GDI memory");
}

void PutBlock(ADRT a, DiMemValueT *units, int count)
{
    if (count > 0 && gdi_DiMemoryWrite(DiAddrTFAdrt(a), units, (DiUInt32T)count) != DI_OK)
        UError("PutBlock: cannot write GDI memory");
}

BENCHMARK(BM_DisassemblyWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Releasing the program removes the snapshot of demo.c.
    ClearProcesses();
    return 0;
}
