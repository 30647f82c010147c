// Source-line steps on the demo program in our simulator: "s" (into calls)
// and "S" (over calls) over every line of the demo; the counter s_per_step
// is the mean time of one step.
#include <benchmark/benchmark.h>

#include "cmd/cmd.h"
#include "common/bench_demo.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/step.h"
#include "instrument/gdi.h"
#include "instrument/run.h"
#include "instrument/memcache.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/val.h"

namespace {

// On from main's entry to the first visit of the function's body, through
// a temporary breakpoint.
bool RunToBody(SymProcedure *pd)
{
    ADRT body = sym_get_function_HLL_start_address(v, pd);
    if (v->adrPC == body)
        return true;
    if (!bp_qpk_add_temporary_breakpoint_at_ADRT(v->bpAdmin, body))
        return false;
    vcmdDef = 0;
    int stopped = 0;
    if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr))
        GdiWaiter(4, v->pid, 0, nullptr);
    return v->adrPC == body;
}

// Steps of one pass are bounded, in case a step stops making progress.
constexpr int kStepsMax = 100000;

bool Ready(benchmark::State &state)
{
    std::string why;
    if (BenchOpenDemoForRuns(why))
        return true;
    state.SkipWithError(why.c_str());
    return false;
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

// "s" from main's entry to the program's end passes every line of every
// function.
void BM_StepInto(benchmark::State &state)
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
        vcmdDef = 4;
        for (int n = 0; n < kStepsMax && !AtProgramExit(v->adrPC); n++, steps++) {
            PrepareExec();
            if (!SingleStep(4, 0))
                break;
        }
    }
    state.counters["steps"] = benchmark::Counter((double)steps, benchmark::Counter::kAvgIterations);
    state.counters["s_per_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// "S" through each function from the first entry into its body until it
// returns: every line of the demo once, calls stepped over.
void BM_StepOver(benchmark::State &state)
{
    if (!Ready(state))
        return;
    static const char *const functions[] = {"main", "fill_table", "sum_squares", "square"};
    int64_t steps = 0;
    for (auto _ : state) {
        for (const char *name : functions) {
            state.PauseTiming();
            SymProcedure *pd = sym_search_function_by_name(v, name);
            if (!pd || !AtMain() || !RunToBody(pd)) {
                state.SkipWithError("the demo did not reach a function's body");
                return;
            }
            state.ResumeTiming();
            vcmdDef = 6;
            for (int n = 0; n < kStepsMax && sym_search_function_by_address(v, v->adrPC) == pd;
                 n++, steps++) {
                PrepareExec();
                if (!SingleStep(6, 0))
                    break;
            }
        }
    }
    state.counters["steps"] = benchmark::Counter((double)steps, benchmark::Counter::kAvgIterations);
    state.counters["s_per_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_StepInto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
