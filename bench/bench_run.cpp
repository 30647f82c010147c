// Runs to a breakpoint in our simulator, started and waited for as the
// debugger does it (GdiPTrace, GdiWaiter with its growing sleeps): runs of
// about 10 ms, 100 ms and 1 s of target time. The target time of each run is
// measured first with the status polled without sleeping; the run's own
// time beyond it is the host time from the target's stop to GdiWaiter's
// return. Reports that time, the part of it after the stop was seen, and
// the status polls per run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "cmd/output.h"
#include "exec/process.h"
#include "expr/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/run.h"
#include "support/res.h"
#include "target/reg.h"
#include "target/target.h"
#include "target/val.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The status polls of a wait and when the stop was first seen.
long g_polls;
Clock::time_point g_seen;
bool g_seenSet;
decltype(DigdiEntryTable.DiExecGetStatus) g_simStatus;

DiReturnT CountingStatus(DiExitStatusT *status) {
    g_polls++;
    DiReturnT rc = g_simStatus(status);
    if (rc == DI_OK && status->dnCause != DI_WAIT_RUNNING && !g_seenSet) {
        g_seen = Clock::now();
        g_seenSet = true;
    }
    return rc;
}

const char *Discard(const char *text, void *) {
    return text;
}

bool Setup() {
    static int state; // 0 not tried, 1 ready, 2 failed
    if (state) return state == 1;
    state = 2;
    print_hook = Discard;
    InitProcessTable(1);
    InitSe();
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK ||
        gdi_DiGdiGetFeatures(&v->features) != DI_OK)
        return false;
    g_simStatus = DigdiEntryTable.DiExecGetStatus;
    DigdiEntryTable.DiExecGetStatus = CountingStatus;
    state = 1;
    return true;
}

void Put(uint32_t adr, std::initializer_list<uint32_t> words) {
    std::vector<DiMemValueT> units;
    for (uint32_t w : words) {
        DiMemValueT u{};
        u.dvValue = ValFUInt32(w);
        units.push_back(u);
    }
    GdiPutBlock(AdrtFMemSpaceOffset(1, adr), units.data(), (int)units.size());
}

// Two nested counting loops, then the breakpoint's nop at P:$20C:
//   move #>outer,b / move #>1,x0 / outer: move #>inner,a
//   inner: sub x0,a / jne inner / sub x0,b / jne outer / nop
void Program(uint32_t outer, uint32_t inner) {
    Put(0x200, {0x57F400, outer, 0x44F400, 0x000001, 0x56F400, inner, 0x200044, 0x0AF0A2, 0x000206,
                0x20004C, 0x0AF0A2, 0x000204, 0x000000, 0x0C020C});
    RegValue pc{};
    pc.value = ValFUInt32(0x200);
    pc.ucSize = 24;
    PutReg(REG_PC, pc);
}

uint32_t g_bpId;

void Breakpoint() {
    if (g_bpId) return;
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFAdrt(AdrtFMemSpaceOffset(1, 0x20C));
    DiBreakpointIdT id{};
    if (gdi_DiBreakpointSet(&id, bp) == DI_OK) g_bpId = id.dnBpId;
}

// Target time of the program, the status polled without sleeping.
double TargetMs(uint32_t outer, uint32_t inner) {
    Program(outer, inner);
    Clock::time_point t0 = Clock::now();
    gdi_DiExecContinue();
    DiExitStatusT status{};
    do
        gdi_DiExecGetStatus(&status);
    while (status.dnCause == DI_WAIT_RUNNING);
    return Ms(Clock::now() - t0);
}

// Loop counts for about ms of target time.
void Counts(long ms, uint32_t *outer, uint32_t *inner) {
    static double perMs; // inner iterations per millisecond
    if (perMs == 0) perMs = 0x100000 / TargetMs(1, 0x100000);
    double iterations = perMs * (double)ms;
    *outer = 1;
    while (iterations / *outer > 0x7FFFFF)
        (*outer)++;
    *inner = (uint32_t)(iterations / *outer);
    if (*inner == 0) *inner = 1;
}

void BM_RunToBreakpoint(benchmark::State &state) {
    if (!Setup()) {
        state.SkipWithError("the simulator did not open");
        return;
    }
    Breakpoint();
    uint32_t outer, inner;
    Counts(state.range(0), &outer, &inner);
    double target = TargetMs(outer, inner);
    double stopToReturn = 0, seenToReturn = 0;
    long polls = 0;
    for (auto _ : state) {
        Program(outer, inner);
        g_polls = 0;
        g_seenSet = false;
        Clock::time_point t0 = Clock::now();
        GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0);
        GdiWaiter(0, 0, 1, nullptr);
        Clock::time_point t1 = Clock::now();
        stopToReturn += Ms(t1 - t0) - target;
        seenToReturn += g_seenSet ? Ms(t1 - g_seen) : 0;
        polls += g_polls;
    }
    double n = (double)state.iterations();
    state.counters["target_ms"] = target;
    state.counters["stop_to_return_ms"] = stopToReturn / n;
    state.counters["seen_to_return_ms"] = seenToReturn / n;
    state.counters["polls"] = (double)polls / n;
}

BENCHMARK(BM_RunToBreakpoint)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
