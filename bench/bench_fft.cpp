// The spectrum transform of 65,536 points beside FFTW in the same run:
// FFTW's execution alone (estimating and measuring plans) and with its plan
// made per call, so the ratios can be read off one report.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "plot/qel_fft.h"
#include "plot/qel_window.h"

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

}  // namespace

BENCHMARK_MAIN();
