// "show_x_t" over 1,048,576 points in the no-GUI drawing area of 400 x 300
// pixels, beside the same picture of 4,096 points: the time per picture and
// the size of its drawing text, which follows the width, not the points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gui/analysis/sgw.h"
#include "plot/qel_graph.h"
#include "plot/qel_render.h"
#include "plot/qel_vstr.h"

namespace {

void BM_ShowXT(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; i++) {
        x[i] = i;
        y[i] = sin(i * 0.001) + 0.1 * sin(i * 0.37);
    }
    graph_win_data record{};
    qel_var_sized_string text;
    qel_init_var_sized_string(&text, 128);
    screen_run_data run{QEL_RUN_SCREEN, &record, &text, nullptr};
    qel_eval_context context;
    qel_init_eval_context(&context, 1024, 1 << 20, &run);
    long lines = 0;
    for (auto _ : state) {
        text.length = 0;
        qel_show_x_t(&context, 0, nullptr, x.data(), n, y.data(), n);
        benchmark::DoNotOptimize(text.buffer);
    }
    for (int i = 0; i < text.length; i++)
        lines += text.buffer[i] == '\n';
    state.counters["text_bytes"] = text.length;
    state.counters["lines"] = (double)lines;
    state.counters["points"] = n;
    qel_free_var_sized_string(&text);
}
BENCHMARK(BM_ShowXT)->Arg(4096)->Arg(1048576)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
