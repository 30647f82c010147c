// The terminal emulator's output path: 1 MB of text mixed with cursor,
// erase, insert and attribute sequences written byte by byte through
// vio_output_char onto a 24 x 80 screen, as a target's stream delivers it.
// Bytes per second are reported; the window draws afterwards, apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "gui/datawin/vt.h"

namespace {

// Lines of text, some with attributes, now and then a positioned status
// line, an erased line, inserted and deleted cells and lines.
std::string mixed_output(size_t size)
{
    std::string out;
    unsigned n = 0;
    char buf[64];
    while (out.size() < size) {
        n++;
        snprintf(buf, sizeof buf, "line %u: the quick brown fox jumps over the lazy dog ", n);
        out += buf;
        if (n % 3 == 0)
            out += "\x1b[1;4mwarning\x1b[0m ";
        if (n % 5 == 0)
            out += "\x1b[7m reverse \x1b[27m\tend";
        out += "\r\n";
        if (n % 7 == 0) {
            snprintf(buf, sizeof buf, "\x1b[%u;%uH\x1b[Kstatus %u\x1b[24;1H", n % 24 + 1, n % 40 + 1, n);
            out += buf;
        }
        if (n % 11 == 0)
            out += "\x1b[3;5H\x1b[4@\x1b[2P\x1b[2L\x1b[M\x1b[24;1H";
        if (n % 13 == 0)
            out += "\x1b[1;20;5mflash\x1b[m\x1b[J";
    }
    out.resize(size);
    return out;
}

void BM_OutputMixed(benchmark::State &state)
{
    const std::string data = mixed_output(1 << 20);
    TerminalData t{};
    if (vio_screen_init(&t) != 0 || vio_resize_screen(&t, 24, 80, 0, 0) != 0) {
        state.SkipWithError("no memory for the screen");
        return;
    }
    t.auto_wrap = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (unsigned char b : data)
            vio_output_char(&t, b);
        vio_clear_dirty_spans(&t);
        benchmark::DoNotOptimize(t.chars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    vio_screen_free(&t);
}
BENCHMARK(BM_OutputMixed)->ArgName("auto_wrap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same bytes shown in hexadecimal: five cells per byte.
void BM_OutputHexadecimal(benchmark::State &state)
{
    const std::string data = mixed_output(1 << 20);
    TerminalData t{};
    if (vio_screen_init(&t) != 0 || vio_resize_screen(&t, 24, 80, 0, 0) != 0) {
        state.SkipWithError("no memory for the screen");
        return;
    }
    t.output_format = VIO_FORMAT_HEXADECIMAL;
    t.auto_wrap = 1;
    for (auto _ : state) {
        for (unsigned char b : data)
            vio_output_char(&t, b);
        vio_clear_dirty_spans(&t);
        benchmark::DoNotOptimize(t.chars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    vio_screen_free(&t);
}
BENCHMARK(BM_OutputHexadecimal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
