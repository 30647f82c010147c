// The GUI framework's spine: a forced set of a variable with 10 listeners,
// a lookup among 10,000 variables, one tick of the framework timers with
// 100 queued (against the 10 ms toolkit tick that drives it) and the
// get/put pairs of an integer pool.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gui/framework/timer.h"
#include "gui/framework/unq.h"
#include "gui/framework/vr.h"

namespace {

void Listener(const char *, str_t *value, void *data) { *(long *)data += value ? 1 : 0; }

void BM_VrSetfTenListeners(benchmark::State &state) {
    vr_delete(nullptr);
    long calls = 0;
    long data[10];
    for (long &d : data) {
        d = 0;
        vr_listen("gui.event", Listener, &d);
    }
    for (auto _ : state)
        vr_setf("gui.event", "start");
    for (long d : data)
        calls += d;
    benchmark::DoNotOptimize(calls);
    vr_delete(nullptr);
}
BENCHMARK(BM_VrSetfTenListeners);

void BM_VrGetAmongTenThousand(benchmark::State &state) {
    vr_delete(nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 10000; i++) {
        names.push_back("gui.window.Memory " + std::to_string(i) + ".rect");
        vr_set(names.back().c_str(), "(10,20,30,40)");
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vr_get(names[i].c_str()));
        i = (i + 7919) % names.size();
    }
    vr_delete(nullptr);
}
BENCHMARK(BM_VrGetAmongTenThousand);

long long vNow;
long long Clock() { return vNow; }
void Handler(void *data, int) { ++*(long *)data; }

// 100 repeating timers of 20 ms to 1 s: each 10 ms tick fires a few of them
// and re-queues them.
void BM_TimerTickHundredQueued(benchmark::State &state) {
    timer_use_clock(Clock);
    long fired = 0;
    for (int i = 0; i < 100; i++)
        timer_call(20 + i * 10, 1, Handler, &fired);
    for (auto _ : state) {
        vNow += 10 * 1000000;
        timer_tick();
    }
    while (timer_kill_first_with_handler(Handler)) {
    }
    timer_use_clock(nullptr);
    state.counters["fired_per_tick"] = benchmark::Counter((double)fired / (double)state.iterations());
}
BENCHMARK(BM_TimerTickHundredQueued);

// A pool whose free values lie in ranges of their own (every second value
// taken) or in one range.
void BM_UnqGetPutPairs(benchmark::State &state) {
    bool fragmented = state.range(0) != 0;
    unq_pool_t *pool = unq_new(1, 20000);
    std::vector<int> taken(10000);
    for (int &v : taken)
        unq_get(pool, &v);
    if (fragmented)
        for (int v = 1; v <= 10000; v += 2)
            unq_put(pool, v);
    for (auto _ : state) {
        for (int n = 0; n < 10000; n++) {
            int v;
            unq_get(pool, &v);
            unq_put(pool, v);
        }
    }
    state.SetItemsProcessed((long)state.iterations() * 10000);
    unq_delete(pool);
}
BENCHMARK(BM_UnqGetPutPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
