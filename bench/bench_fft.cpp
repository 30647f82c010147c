// The spectrum transform of 65,536 points beside FFTW in the same run:
// FFTW's execution alone (estimating and measuring plans) and with its plan
// made per call, so the ratios can be read off one report. Then multi_fft
// over 1,048,576 samples in frames of 16,384, to be read against the graph
// windows' refresh of 2 s, and 65,536 points added by a transform script's
// add_point loop against the same points from "x_t".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exec/process.h"
#include "value/se.h"
#include "gui/analysis/sgw.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "plot/qel_buffer.h"
#include "plot/qel_builtin.h"
#include "plot/qel_fft.h"
#include "plot/qel_graph.h"
#include "plot/qel_warn.h"
#include "plot/qel_window.h"
#include "support/output.h"

#ifdef QPK_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

const int kPoints = 65536;

std::vector<double> random_signal(int n)
{
    std::mt19937_64 rng(56);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(n);
    for (double &x : v)
        x = u(rng);
    return v;
}

void BM_QelWindowedFft(benchmark::State &state)
{
    int kind = (int)state.range(0);
    std::vector<double> in = random_signal(kPoints), re(2 * kPoints + 16), im(2 * kPoints + 16);
    for (auto _ : state) {
        qel_windowed_fft(in.data(), nullptr, kPoints, kind, re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BM_QelWindowedFft)->Arg(QEL_WINDOW_RECTANGULAR)->Arg(QEL_WINDOW_HANN)
    ->Arg(QEL_WINDOW_BLACKMAN_HARRIS)->Unit(benchmark::kMicrosecond);

void BM_QelFftAlone(benchmark::State &state)
{
    std::vector<double> in = random_signal(kPoints), re(kPoints), im(kPoints);
    for (auto _ : state) {
        state.PauseTiming();
        re = in;
        std::fill(im.begin(), im.end(), 0.0);
        state.ResumeTiming();
        qel_fft(re.data(), im.data(), kPoints);
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BM_QelFftAlone)->Unit(benchmark::kMicrosecond);

#ifdef QPK_HAVE_FFTW
// Execution alone: the plan is made once (FFTW_ESTIMATE or FFTW_MEASURE).
void BM_FftwExecute(benchmark::State &state)
{
    unsigned flags = state.range(0) ? FFTW_MEASURE : FFTW_ESTIMATE;
    fftw_complex *in = fftw_alloc_complex(kPoints), *out = fftw_alloc_complex(kPoints);
    fftw_plan plan = fftw_plan_dft_1d(kPoints, in, out, FFTW_BACKWARD, flags);
    std::vector<double> signal = random_signal(kPoints);
    for (int n = 0; n < kPoints; n++) {
        in[n][0] = signal[n];
        in[n][1] = 0;
    }
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}
BENCHMARK(BM_FftwExecute)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An estimating plan made and destroyed on every call, as a transform that
// keeps nothing between calls would have to.
void BM_FftwPlanPerCall(benchmark::State &state)
{
    fftw_complex *in = fftw_alloc_complex(kPoints), *out = fftw_alloc_complex(kPoints);
    std::vector<double> signal = random_signal(kPoints);
    for (auto _ : state) {
        fftw_plan plan = fftw_plan_dft_1d(kPoints, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
        for (int n = 0; n < kPoints; n++) {
            in[n][0] = signal[n];
            in[n][1] = 0;
        }
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
}
BENCHMARK(BM_FftwPlanPerCall)->Unit(benchmark::kMicrosecond);
#endif

void BM_MultiFft(benchmark::State &state)
{
    std::vector<double> in = random_signal(1 << 20);
    compiled_script_arg view[5] = {};
    view[1].kind = QEL_VIEW_BUFFER;
    view[1].values = in.data();
    view[1].count = (int)in.size();
    const double numbers[] = {QEL_WINDOW_HANN, 1, 16384};
    for (int i = 2; i <= 4; i++) {
        view[i].kind = QEL_VIEW_NUMBER;
        view[i].number = numbers[i - 2];
    }
    for (auto _ : state) {
        transform_run_data run{};
        run.kind = QEL_RUN_TRANSFORM;
        run.points = (graph_points *)calloc(1, sizeof(graph_points));
        qel_eval_context context;
        qel_init_eval_context(&context, 1024, 0x100000, &run);
        qel_do_compiled_transform_script(&context, 4, view, "multi_fft");
        state.counters["points"] = run.points ? run.points->count : 0;
        qel_free_graph_points(run.points);
    }
}
BENCHMARK(BM_MultiFft)->Unit(benchmark::kMillisecond);

const char *Quiet(const char *text, void *)
{
    return text;
}

// "graph" of a transform script over a buffer of 65,536 values in a window
// of the toolkit's recording back end; each run's points reach the window.
void GraphScript(benchmark::State &state, const char *script, std::vector<std::string> args)
{
    char dir[] = "/tmp/bench_fft_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch directory");
        return;
    }
    std::string path = std::string(dir) + "/t.qel";
    FILE *f = fopen(path.c_str(), "w");
    fputs(script, f);
    fclose(f);
    InitSe();
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    xvt_test_reset(false);
    PrintHookFn saved = print_hook;
    print_hook = Quiet;
    qel_buffer *b = qel_buffer_create("$bench", 65536);
    std::vector<double> signal = random_signal(65536);
    memcpy(b->values, signal.data(), sizeof(double) * signal.size());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    for (auto _ : state) {
        if (!qel_graph_window_set("bench", path.c_str(), argv.data(), (int)argv.size()))
            state.SkipWithError("the transform failed");
        xvt_app_process_pending_events();
    }
    graph_win_data *w = sgw_get_window("bench", nullptr);
    state.counters["points"] = w && w->points ? w->points->count : 0;
    sgw_close_window("bench");
    xvt_app_process_pending_events();
    qel_buffer_remove("$bench");
    qel_clear_warnings();
    print_hook = saved;
    unlink(path.c_str());
    rmdir(dir);
}

void BM_ScriptAddPointLoop(benchmark::State &state)
{
    GraphScript(state,
                "{ int j; int n; n = upperbound(arg1);"
                " for (j = 0; j < n; j++) { add_point(j * 0.5, arg1[j]); } }",
                {"$bench"});
}
BENCHMARK(BM_ScriptAddPointLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptXt(benchmark::State &state)
{
    GraphScript(state, "{ internal(\"x_t\"); }", {"$bench", "0", "0.5"});
}
BENCHMARK(BM_ScriptXt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
