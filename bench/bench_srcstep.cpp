// Source-line and instruction steps of the demo through the command
// interpreter: "rst", then "s" (or "si") typed again and again through
// FDoCommand until the program's end. s_per_step is the mean time of one
// step command; calls_per_step counts the instrument calls of one step (one
// pass made apart with the call log's line start counted, so that the
// counting costs no timed step anything).
#include <benchmark/benchmark.h>

#include "calllog/buffer.h"
#include "cmd/cmd.h"
#include "common/bench_demo.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/step.h"
#include "instrument/gdi.h"
#include "support/error.h"

static long vcInstrumentCalls;

// Every logged instrument call begins its line here.
extern "C" void __real__Z17gdilog_begin_callPKc(const char *name);
extern "C" void __wrap__Z17gdilog_begin_callPKc(const char *name) {
    vcInstrumentCalls++;
    __real__Z17gdilog_begin_callPKc(name);
}

namespace {

constexpr int kStepsMax = 100000;

bool Ready(benchmark::State &state)
{
    std::string why;
    if (BenchOpenDemoForRuns(why))
        return true;
    state.SkipWithError(why.c_str());
    return false;
}

bool Command(const char *line) {
    try {
        RecoveryPoint rp;
        FDoCommand(line);
    } catch (const QpkUnwind &) {
        return false;
    }
    return true;
}

// "rst" and the given step command to the end; the number of steps, -1
// when a command failed.
long StepsToEnd(const char *step) {
    if (!Command("rst"))
        return -1;
    long n = 0;
    while (n < kStepsMax && !AtProgramExit(v->adrPC)) {
        if (!Command(step))
            return -1;
        n++;
    }
    return n;
}

void StepToEnd(benchmark::State &state, const char *step) {
    if (!Ready(state))
        return;
    int64_t steps = 0;
    for (auto _ : state) {
        long n = StepsToEnd(step);
        if (n <= 0) {
            state.SkipWithError("the demo did not step to its end");
            return;
        }
        steps += n;
    }
    state.counters["steps"] = benchmark::Counter((double)steps, benchmark::Counter::kAvgIterations);
    state.counters["s_per_step"] =
        benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The counting pass: the call log on, writing nowhere.
    vGdiLogState.on = 1;
    vGdiLogState.suspended = 0;
    vcInstrumentCalls = 0;
    long n = StepsToEnd(step);
    long calls = vcInstrumentCalls;
    vGdiLogState.on = 0;
    vGdiLogState.length = 0;
    if (n > 0)
        state.counters["calls_per_step"] = (double)calls / (double)n;
}

void BM_CommandStepInto(benchmark::State &state) { StepToEnd(state, "s"); }
void BM_CommandStepInstruction(benchmark::State &state) { StepToEnd(state, "si"); }

// Wall-clock time: the simulator steps on its own thread.
BENCHMARK(BM_CommandStepInto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandStepInstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
