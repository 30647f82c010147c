// The breakpoint admin at the sizes a large session reaches, over the demo
// program's symbols: the reload after every load (1,000 internal breakpoints
// thrown away, 500 user breakpoints brought back from the settings), saving
// and loading 500 breakpoints as settings, and placing 500 code breakpoints
// in our simulator (and taking them out again); and, at growing sizes,
// every breakpoint looked up by number and by name and the admin copied and
// thrown away as the breakpoint dialog does at each apply: the cost per
// breakpoint stays near flat as the admin grows (no walk per lookup).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/bench_demo.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/bp_res.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "testing/demo.h"

namespace {

const int kUser = 500, kInternal = 1000;

bool Setup(std::string &why)
{
    static bool done;
    if (!BenchOpenDemo(why))
        return false;
    if (!done) {
        gdi_DiGdiGetFeatures(&v->features);
        SetRes("load_application_file", "/home/dsp/demo.abs");
        done = true;
    }
    return true;
}

// The user's breakpoints: source positions, functions and plain addresses,
// a few of them counted or named.
void AddUser(bp_admin_t *admin)
{
    static const char *const kPlaces[] = {"demo.c#25", "demo.c#33", "square", "main", "fill_table"};
    for (int i = 0; i < kUser; i++) {
        std::string addr = i % 2 ? "addr=" + std::to_string(0x200 + i) : std::string("addr=") + kPlaces[i / 2 % 5];
        std::string count = "count=" + std::to_string(1 + i % 7);
        bp_admin_va_add_breakpoint(admin, "code", addr.c_str(), count.c_str(), nullptr);
    }
}

void AddInternal(bp_admin_t *admin)
{
    for (int i = 0; i < kInternal; i++)
        bp_qpk_add_internal_breakpoint_at_ADRT(admin, AdrtFMemSpaceOffset(1, 0x1000 + (uint32_t)i),
                                               "profile");
}

void Fresh()
{
    bp_qpk_free_admin(v);
    bp_qpk_init_admin(v);
}

void BM_ReloadBpAdmin(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Fresh();
    AddUser(v->bpAdmin);
    bp_res_save_to_resources(v);
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        AddUser(v->bpAdmin);
        AddInternal(v->bpAdmin);
        state.ResumeTiming();
        ReloadBpAdmin(v);
    }
    Fresh();
}
BENCHMARK(BM_ReloadBpAdmin)->Unit(benchmark::kMillisecond);

void BM_Save500(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Fresh();
    AddUser(v->bpAdmin);
    for (auto _ : state)
        bp_res_save_to_resources(v);
    Fresh();
}
BENCHMARK(BM_Save500)->Unit(benchmark::kMillisecond);

void BM_Load500(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Fresh();
    AddUser(v->bpAdmin);
    bp_res_save_to_resources(v);
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        bp_res_load_from_resources(v);
    }
    Fresh();
}
BENCHMARK(BM_Load500)->Unit(benchmark::kMillisecond);

void BM_Install500(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Fresh();
    for (int i = 0; i < kUser; i++) {
        std::string addr = "addr=" + std::to_string(0x200 + i);
        bp_admin_va_add_breakpoint(v->bpAdmin, "code", addr.c_str(), nullptr);
    }
    for (auto _ : state) {
        if (bp_admin_install_breakpoints(v->bpAdmin) != 0)
            state.SkipWithError("a placement was refused");
        state.PauseTiming();
        bp_admin_withdraw_breakpoints(v->bpAdmin);
        state.ResumeTiming();
    }
    Fresh();
}
BENCHMARK(BM_Install500)->Unit(benchmark::kMillisecond);

void BM_LookupsAndCopyPerBreakpoint(benchmark::State &state)
{
    const int count = (int)state.range(0);
    bp_admin_t *admin = bp_admin_create();
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        names.push_back("Stop" + std::to_string(i));
        std::string name = "name=" + names.back(), value = "value=" + std::to_string(i + 1);
        bp_admin_va_add_breakpoint(admin, "cycles", name.c_str(), value.c_str(), nullptr);
    }
    for (auto _ : state) {
        for (int i = 0; i < count; i++) {
            benchmark::DoNotOptimize(bp_admin_get_breakpoint_by_number(admin, (uint32_t)i));
            benchmark::DoNotOptimize(bp_admin_get_breakpoint_by_name(admin, names[(size_t)i].c_str()));
        }
        bp_admin_t *copy = bp_admin_duplicate(admin, 2);
        benchmark::DoNotOptimize(bp_admin_breakpoint_with_duplicate_name(copy));
        bp_admin_destroy(copy);
    }
    state.SetItemsProcessed(state.iterations() * count);
    bp_admin_destroy(admin);
}
BENCHMARK(BM_LookupsAndCopyPerBreakpoint)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
