// Symbol-table lookups per second over a large program built with the test
// builder: 100,000 functions in 1,000 modules and 1,000,000 line entries.
// Lookups by address (module and function), by line (line of an address,
// address of a source line in a function) and by name (function, global).
#include <benchmark/benchmark.h>

#include <string>

#include "exec/process.h"
#include "symbols/symbols.h"
#include "testing/symbuild.h"

namespace {

// kLines times the step of 4 used in Tables must not exceed kFnSize: ten entries take offsets 0 to
// 36 of a function's 64 bytes, so the last entry also has to cover the tail from 40 to 63.
const int kModules = 1000, kPerModule = 100, kLines = 10;
const uint32_t kFnSize = 0x40;

ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}

// Built once and kept for the life of the process. Every benchmark calls this ahead of its loop,
// so the cost of building stays out of the figures, and all of them read the same tables.
PRR *Tables()
{
    static PRR *prr = nullptr;
    if (prr)
        return prr;
    InitProcessTable(1);
    SymBuild b;
    uint32_t adr = 0x100;
    for (int m = 0; m < kModules; m++) {
        std::string name = "mod" + std::to_string(m);
        // adr still stands at the module's first function here; only the inner loop moves it on.
        // Modules therefore join without gaps, 100 * 0x40 = 0x1900 bytes each: mod0 covers 0x100
        // to 0x1a00, where mod1 begins.
        b.module(name.c_str(), P(adr), P(adr + kPerModule * kFnSize), false, (name + ".c").c_str());
        b.srcfile(P(adr), (name + ".c").c_str());
        for (int f = 0; f < kPerModule; f++, adr += kFnSize) {
            b.function(("fn" + std::to_string(m * kPerModule + f)).c_str(), P(adr), P(adr + kFnSize));
            for (int l = 0; l < kLines; l++)
                b.line(f * 20 + l * 2 + 1, (uint32_t)l * 4);
        }
        b.end_module();
        b.global(("g" + std::to_string(m)).c_str(), AdrtFMemSpaceOffset(2, (uint32_t)m));
    }
    prr = b.build(vrgPr[0]);
    return prr;
}

// A linear congruential generator, wrapping at 32 bits. The low bits of such a sequence repeat
// quickly, so they are shifted out, leaving 0 to 16,777,215. Fixed seeds make each run ask the
// same questions.
uint32_t Next(uint32_t &seed)
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// 6,400,000 bytes, within the reach of Next, so a remainder added to 0x100 falls inside some
// function. Seed 1 first gives 4310654, which is byte 62 of fn67353 in mod673.
const uint32_t kSpan = (uint32_t)(kModules * kPerModule) * kFnSize;

void BM_FunctionByAddress(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(sym_search_function_by_address(prr, P(0x100 + Next(seed) % kSpan)));
    state.SetItemsProcessed(state.iterations());
}

void BM_ModuleByAddress(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(sym_search_module_by_address(prr, P(0x100 + Next(seed) % kSpan)));
    state.SetItemsProcessed(state.iterations());
}

void BM_LineOfAddress(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 3;
    int32_t line, delta;
    for (auto _ : state)
        benchmark::DoNotOptimize(sym_get_function_and_HLL_source_line(prr, &line, &delta, P(0x100 + Next(seed) % kSpan)));
    state.SetItemsProcessed(state.iterations());
}

void BM_AddressOfLine(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 4;
    SymProcedure *pds = (SymProcedure *)prr->pd.base;
    for (auto _ : state) {
        int32_t f = (int32_t)(Next(seed) % (uint32_t)prr->hdr.ipdMax);
        std::string file = "mod" + std::to_string(f / kPerModule) + ".c";
        benchmark::DoNotOptimize(sym_get_source_line_start_address(prr, &pds[f], file.c_str(), (f % kPerModule) * 20 + 6));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FunctionByName(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 5;
    std::vector<std::string> names;
    // The names are made before the loop to keep string building untimed. Their count must stay a
    // power of two, because the loop wraps its index with & 4095.
    for (int i = 0; i < 4096; i++)
        names.push_back("fn" + std::to_string(Next(seed) % (uint32_t)(kModules * kPerModule)));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sym_search_function_by_name(prr, names[i++ & 4095].c_str()));
    state.SetItemsProcessed(state.iterations());
}

void BM_GlobalByName(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 6;
    std::vector<std::string> names;
    for (int i = 0; i < 4096; i++)
        names.push_back("g" + std::to_string(Next(seed) % (uint32_t)kModules));
    size_t i = 0;
    SymRecord *out;
    for (auto _ : state)
        benchmark::DoNotOptimize(sym_search_global_symbol(prr, names[i++ & 4095].c_str(), &out, 0));
    state.SetItemsProcessed(state.iterations());
}

void BM_LabelOfAddress(benchmark::State &state)
{
    PRR *prr = Tables();
    uint32_t seed = 7;
    // The literal 100000 stands for kModules * kPerModule and has to follow them. Each address
    // asked for is the first byte of a function.
    for (auto _ : state)
        benchmark::DoNotOptimize(sym_search_local_label_by_address(prr, P(0x100), P(0x100 + (Next(seed) % 100000) * kFnSize)));
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ModuleByAddress);
BENCHMARK(BM_FunctionByAddress);
BENCHMARK(BM_LineOfAddress);
BENCHMARK(BM_AddressOfLine);
BENCHMARK(BM_FunctionByName);
BENCHMARK(BM_GlobalByName);
BENCHMARK(BM_LabelOfAddress);
BENCHMARK_MAIN();
