// Plot scripts: a for loop of s = s + i * 2 over 10 million iterations
// (operator evaluations per second; allocations per evaluated node once the
// tuple pool is warm), and parsing a script of 256 KB (MB per second).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "plot/qel_parse.h"
#include "plot/qel_run.h"
#include "plot/qel_warn.h"
#include "support/output.h"

extern "C" void *__libc_malloc(size_t size);

namespace {
long vcMallocs;
}

// Every allocation of the process is counted.
extern "C" void *malloc(size_t size)
{
    vcMallocs++;
    return __libc_malloc(size);
}

namespace {

const char *Quiet(const char *text, void *)
{
    return text;
}

int AddDefaults(qel_block_scope_data *global, void *)
{
    qel_add_default_system_functions_to_scope(global);
    return 1;
}

std::string Loop(long n)
{
    return "{ int s, i; s = 0; for (i = 0; i < " + std::to_string(n) +
           "; i++) { s = s + i * 2; } }";
}

int Run(const std::string &script)
{
    return qel_run_script(script.c_str(), 1024, 0x100000, nullptr, AddDefaults, nullptr, nullptr);
}

// Per iteration: the operators <, =, +, * and ++; the nodes of i < n (3),
// s = s + i * 2 (7) and i++ (2).
constexpr long kOperatorsPerIteration = 5;
constexpr long kNodesPerIteration = 12;

void BM_ForLoop(benchmark::State &state)
{
    print_hook = Quiet;
    const long n = 10000000;
    const std::string script = Loop(n);
    Run(Loop(10)); // warms the tuple pool
    // Allocations that grow with the iterations: the difference of two runs.
    long before = vcMallocs;
    Run(Loop(1000));
    long small = vcMallocs - before;
    before = vcMallocs;
    Run(Loop(11000));
    long large = vcMallocs - before;
    for (auto _ : state)
        benchmark::DoNotOptimize(Run(script));
    state.counters["operators/s"] = benchmark::Counter(
        (double)state.iterations() * n * kOperatorsPerIteration, benchmark::Counter::kIsRate);
    state.counters["allocs/node"] =
        (double)(large - small) / (10000.0 * kNodesPerIteration);
    qel_clear_warnings();
}
BENCHMARK(BM_ForLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

int ParseOnly(qel_tokenizer *t, void *user)
{
    return qel_do_parse_statement(t, user);
}

void BM_Parse256K(benchmark::State &state)
{
    std::string script = "{ int s, i; ";
    while (script.size() < 0x40000 - 40)
        script += "s = s + i * 2; ";
    script += "}";
    for (auto _ : state) {
        qel_parsed_script parsed = {};
        qel_block_entry(&parsed.global, nullptr, 0, 0);
        int ok = qel_set_operators_parse_wrapper(script.c_str(), ParseOnly, &parsed);
        benchmark::DoNotOptimize(ok);
        qel_free_statement_list(parsed.statements);
        qel_free_function_list(parsed.functions);
        qel_block_exit(&parsed.global, nullptr, 0);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)script.size());
    qel_clear_warnings();
}
BENCHMARK(BM_Parse256K)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
