// DSP563xx decoder throughput: decodes a few million instruction words from
// a buffer, stepping by each instruction's length, and reports words per
// second. Allocations made while decoding are counted (there must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "target/dis563xx.h"
#include "cpu/disfe.h"

namespace {

std::atomic<long> g_allocations{0};

constexpr uint32_t kWords = 4u << 20;

std::vector<uint32_t> g_buffer;

void fill_random() {
    g_buffer.resize(kWords + 1);
    uint32_t x = 0x2545F491;
    for (uint32_t &w : g_buffer) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        w = x & 0xFFFFFF;
    }
}

// Instruction words read from the buffer at the instruction's offset.
uint32_t get_word(DiAddrT *instr, int index) {
    const uint8_t *b = instr->dvOffset.b;
    uint32_t at = (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
    return g_buffer[at + static_cast<uint32_t>(index)];
}

void decode_buffer(benchmark::State &state, DisReprIntFn reprInt) {
    if (g_buffer.empty()) fill_random();
    char text[256];
    DiAddrT a{};
    a.dnMemSpace = 1;
    long words = 0, instructions = 0;
    disassemble_dsp563xx(text, sizeof text, &a, 24, get_word, reprInt, 0); // compiles the table
    long before = g_allocations.load();
    for (auto _ : state) {
        for (uint32_t at = 0; at < kWords;) {
            a.dvOffset.b[5] = static_cast<uint8_t>(at >> 16);
            a.dvOffset.b[6] = static_cast<uint8_t>(at >> 8);
            a.dvOffset.b[7] = static_cast<uint8_t>(at);
            int len = disassemble_dsp563xx(text, sizeof text, &a, 24, get_word, reprInt, 0);
            benchmark::DoNotOptimize(text[0]);
            at += len > 0 ? static_cast<uint32_t>(len) : 1;
            instructions++;
        }
        words += kWords;
    }
    long allocations = g_allocations.load() - before;
    if (allocations != 0) state.SkipWithError("decoding allocated memory");
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
    state.counters["allocs/instr"] = benchmark::Counter(
        instructions ? static_cast<double>(allocations) / static_cast<double>(instructions) : 0);
}

// The front end's own call-back: with no program loaded it finds no labels
// and writes every operand as a number.
void BM_DecodeWithIntegerCallBack(benchmark::State &state) {
    decode_buffer(state, repr_int);
}
void BM_DecodeWithoutIntegerCallBack(benchmark::State &state) {
    decode_buffer(state, nullptr);
}

} // namespace

// Counts every allocation; the library's operator delete (free) releases it.
__attribute__((noinline)) void *operator new(size_t n) {
    g_allocations++;
    if (void *p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

BENCHMARK(BM_DecodeWithIntegerCallBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWithoutIntegerCallBack)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
