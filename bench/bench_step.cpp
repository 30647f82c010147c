// Source-line steps on the demo program in our simulator: "s" (into calls)
// and "S" (over calls) from main's entry to the end of the program, the
// mean time of one step over every line the program passes.
#include <benchmark/benchmark.h>

#include "cmd/cmd.h"
#include "common/bench_demo.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/step.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "symbols/sympos.h"
#include "target/glue.h"
#include "target/reg.h"
#include "target/val.h"

namespace {

// Steps of one pass are bounded, in case a step stops making progress.
constexpr int kStepsMax = 100000;

bool Ready(benchmark::State &state)
{
    std::string why;
    if (!BenchOpenDemo(why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    v = vrgPr[0];
    static bool once;
    if (!once) {
        once = true;
        gdi_DiGdiGetFeatures(&v->features);
        bp_qpk_init_admin(v);
    }
    return true;
}

// The target reset, then run to main's entry.
bool AtMain()
{
    if (gdi_DiExecResetChild() != DI_OK)
        return false;
    mem_invalidate_cache();
    RegValue r{};
    r.value = ValFUInt32(OffsetFAdrt(v->hdr.entrypoint));
    r.ucSize = 24;
    if (PutReg(REG_PC, r) != 1)
        return false;
    ReadState();
    SetPosition(v->adrPC);
    vcmdDef = 4;
    SingleStep(4, 0);
    return v->adrPC == v->adrMainEntry;
}

void Steps(benchmark::State &state, int kind)
{
    if (!Ready(state))
        return;
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!AtMain()) {
            state.SkipWithError("the demo did not reach main");
            return;
        }
        state.ResumeTiming();
        vcmdDef = (int16_t)kind;
        for (int n = 0; n < kStepsMax && !AtProgramExit(v->adrPC); n++, steps++) {
            PrepareExec();
            if (!SingleStep(kind, 0))
                break;
        }
    }
    state.counters["steps"] = benchmark::Counter((double)steps, benchmark::Counter::kAvgIterations);
    state.counters["s_per_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepInto(benchmark::State &state) { Steps(state, 4); }
void BM_StepOver(benchmark::State &state) { Steps(state, 6); }

BENCHMARK(BM_StepInto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
