// Command dispatch over the demo program in our simulator: 100,000 command
// lines of the kinds a played-back command file holds (string constants,
// expressions on the demo's globals, registers, "n", empty lines that show
// the next item) run one by one through FDoCommand, with all output
// discarded. Every instrument entry point is counted, so the figures are
// lines per second and instrument calls per line, without and with a code
// breakpoint set (each admitted word asks for the execution state, each
// command withdraws the breakpoints).
#include <benchmark/benchmark.h>

#include <string>
#include <type_traits>
#include <vector>

#include "cmd/cmd.h"
#include "common/bench_demo.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "symbols/sympos.h"
#include "cpu/reg.h"
#include "target/val.h"

namespace {

const int kLines = 100000;

long vcCalls, vcStates, vcReads;
DigdiEntryTableT vsim;  // the simulator's own entry points

template <auto Slot, auto Other>
constexpr bool Is()
{
    if constexpr (std::is_same_v<decltype(Slot), decltype(Other)>)
        return Slot == Other;
    return false;
}

// A counting stand-in for every entry point, whatever its signature; the
// execution-state queries and memory reads are counted apart as well.
template <typename Fn>
struct Counted;
template <typename R, typename... A>
struct Counted<R (*)(A...)> {
    template <auto Slot>
    static R Call(A... a)
    {
        vcCalls++;
        if constexpr (Is<Slot, &DigdiEntryTableT::DiExecGetStatus>())
            vcStates++;
        if constexpr (Is<Slot, &DigdiEntryTableT::DiMemoryRead>())
            vcReads++;
        return (vsim.*Slot)(a...);
    }
};

void CountEveryCall()
{
#define QPK_COUNT(name) \
    DigdiEntryTable.name = &Counted<decltype(&::name)>::template Call<&DigdiEntryTableT::name>;
    DI_ENTRY_POINTS(QPK_COUNT)
#undef QPK_COUNT
}

// The lines of the file, the kinds in turn.
const std::vector<std::string> &Lines()
{
    static std::vector<std::string> lines;
    if (lines.empty()) {
        static const char *const kinds[] = {
            "\"step 1 done\"", "g_pt.x + g_pt.y", "g_table[3] * 2", "", "$pc", "$r6", "n",
            "g_color", "", "\"next\"",
        };
        const size_t n = sizeof kinds / sizeof kinds[0];
        for (int i = 0; i < kLines; i++)
            lines.push_back(kinds[(size_t)i % n]);
    }
    return lines;
}

bool Setup(std::string &why)
{
    static int state;  // 0 not tried, 1 ready, 2 failed
    static std::string reason;
    if (state) {
        why = reason;
        return state == 1;
    }
    state = 2;
    if (!BenchOpenDemo(reason)) {
        why = reason;
        return false;
    }
    gdi_DiGdiGetFeatures(&v->features);
    // Stopped at the entry point, the position there.
    RegValue pc{};
    pc.ucSize = 32;
    pc.value = ValFUInt32(OffsetFAdrt(v->hdr.entrypoint));
    if (PutReg(REG_PC, pc) != 1) {
        reason = "the program counter cannot be set";
        why = reason;
        return false;
    }
    SetPosition(v->adrPC);
    vsim = DigdiEntryTable;
    state = 1;
    return true;
}

void Dispatch(benchmark::State &state, bool withBreakpoint)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    bp_qpk_free_admin(v);
    bp_qpk_init_admin(v);
    if (withBreakpoint && !bp_admin_va_add_breakpoint(v->bpAdmin, "code", "addr=square", nullptr)) {
        state.SkipWithError("no breakpoint at square");
        return;
    }
    CountEveryCall();
    const std::vector<std::string> &lines = Lines();
    vcCalls = vcStates = vcReads = 0;
    long done = 0, failed = 0;
    for (auto _ : state) {
        vcmdDef = 0;
        for (const std::string &line : lines) {
            try {
                RecoveryPoint rp;
                FDoCommand(line.c_str());
            } catch (const QpkUnwind &) {
                failed++;
            }
            done++;
        }
    }
    DigdiEntryTable = vsim;
    bp_qpk_free_admin(v);
    bp_qpk_init_admin(v);
    if (failed)
        state.SkipWithError("a line was refused");
    state.counters["lines/s"] = benchmark::Counter((double)done, benchmark::Counter::kIsRate);
    double per = done ? (double)done : 1;
    state.counters["calls/line"] = (double)vcCalls / per;
    state.counters["states/line"] = (double)vcStates / per;
    state.counters["reads/line"] = (double)vcReads / per;
}

void BM_DispatchLines(benchmark::State &s) { Dispatch(s, false); }
void BM_DispatchLinesBreakpointSet(benchmark::State &s) { Dispatch(s, true); }

}  // namespace

BENCHMARK(BM_DispatchLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchLinesBreakpointSet)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
