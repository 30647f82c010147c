// The shell's services: formatting a message (goal: under 2 µs; a box costs
// far more), a megabyte through the clipboard and back (on Motif when
// DISPLAY names an X server, else the recording back end), and recording
// a confirmed value in a field whose history holds 5 or 1,000 entries.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "gui/shell/clipboard.h"
#include "gui/shell/history.h"
#include "gui/shell/notify.h"
#include "platform/xvt/xvt_test.h"

BENCHMARK_MAIN();

namespace {

const char *Format(const char *fmt, ...) QPK_PRINTF(1, 2);
const char *Format(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const char *text = notify_format_message(fmt, ap);
    va_end(ap);
    return text;
}

void BM_NotifyFormat(benchmark::State &state) {
    std::string name(60, 'n');
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Format("File \"%s\" not found at line %d (%.2f%%, %ld)", name.c_str(), 42, 99.5, 123456L));
}
BENCHMARK(BM_NotifyFormat);

void BM_NotifyFormatLongString(benchmark::State &state) {
    std::string name(1000, 'n');
    for (auto _ : state)
        benchmark::DoNotOptimize(Format("%s", name.c_str()));
}
BENCHMARK(BM_NotifyFormatLongString);

void BM_ClipboardMegabyteRoundTrip(benchmark::State &state) {
    static bool motif = getenv("DISPLAY") && xvt_test_open_motif();
    std::string big(1 << 20, 'c');
    const char *lines[] = {big.c_str(), nullptr};
    for (auto _ : state) {
        clipboard_put_text(lines, 0, 0);
        char *back = clipboard_get_text_data(0);
        benchmark::DoNotOptimize(back);
        clipboard_free_gotten_data(back);
    }
    state.SetLabel(motif ? "motif" : "recording");
    state.SetBytesProcessed((int64_t)state.iterations() * (1 << 20));
}
BENCHMARK(BM_ClipboardMegabyteRoundTrip)->Unit(benchmark::kMillisecond);

// A field outside the settings table, so that only the memory store counts;
// each round adds a value that is new and then drops it again.
void BM_HistoryAddValue(benchmark::State &state) {
    history_init_admin();
    int control = (int)state.range(0);
    vcts_t *values = history_get_vct(990, control);
    while (vct_size(values) < state.range(0))
        history_add_value(nullptr, ("value " + std::to_string(vct_size(values))).c_str(), 990, control);
    for (auto _ : state) {
        history_add_value(nullptr, "a brand new value", 990, control);
        state.PauseTiming();
        vcts_remove(values, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryAddValue)->Arg(5)->Arg(1000);

}  // namespace
