// The radix-2 transform, its windows and scaling, and the level and phase
// rules: known spectra, the textbook loop order bit for bit, and FFTW as the
// oracle of random inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "plot/qel_fft.h"
#include "plot/qel_window.h"

#ifdef QPK_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

// The expected angles use this constant, while textbook_fft takes QEL_PI from the plot headers,
// because a comparison bit for bit tolerates no difference in the angle.
const double kTruePi = 3.14159265358979323846;

// N is what the transform returned. The two arrays are longer than N, so loops over bins must stop
// at N and not at re.size().
struct Spectrum {
    int N = 0;
    std::vector<double> re, im;
    double magnitude(int k) const { return std::hypot(re[k], im[k]); }
};

Spectrum windowed(const std::vector<double> &real, const std::vector<double> *imag, int kind)
{
    Spectrum s;
    // The next power of two stays below twice the count, and the 16 covers the minimum length of 4
    // for tiny inputs: 5 samples get 26 slots for 8 bins.
    size_t room = 2 * real.size() + 16;
    // NAN compares equal or near to nothing, so a bin that the transform leaves unwritten fails
    // the test that reads it.
    s.re.assign(room, NAN);
    s.im.assign(room, NAN);
    s.N = qel_windowed_fft(real.data(), imag ? imag->data() : nullptr, (int)real.size(), kind,
                           s.re.data(), s.im.data());
    return s;
}

TEST(QelFft, TransformLengthIsThePowerOfTwoAtLeastTheCountAndFour)
{
    // The largest count is itself a power of two and so its own length; one more gives 0, the sign
    // of refusal. The 1L does that addition in long.
    const struct {
        long count;
        int N;
    } cases[] = {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {1023, 1024}, {1024, 1024},
                 {1025, 2048}, {QEL_FFT_MAX_COUNT, QEL_FFT_MAX_COUNT}, {QEL_FFT_MAX_COUNT + 1L, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(qel_fft_length(c.count), c.N) << c.count;
    for (int count : {5, 3, 1024})
        EXPECT_EQ(windowed(std::vector<double>(count, 0.25), nullptr, 0).N, qel_fft_length(count));
}

TEST(QelFft, ConstantOneGivesBinZeroOne)
{
    Spectrum s = windowed(std::vector<double>(8, 1.0), nullptr, QEL_WINDOW_RECTANGULAR);
    ASSERT_EQ(s.N, 8);
    // The eight ones sum to 8, and bin zero is scaled by 1/8.
    EXPECT_DOUBLE_EQ(s.re[0], 1.0);
    EXPECT_EQ(s.im[0], 0.0);
    for (int k = 1; k < 8; k++)
        EXPECT_NEAR(s.magnitude(k), 0.0, 1e-15) << k;
}

TEST(QelFft, CosineOnABinSpreadsByItsWindow)
{
    const int N = 64, k = 11;
    const double A = 0.75;
    std::vector<double> x(N);
    // The cosine makes 11 whole cycles in 64 samples, so without a window it falls on bin 11 and
    // its mirror, bin 53, with no leakage between.
    for (int n = 0; n < N; n++)
        x[n] = A * cos(2 * kTruePi * k * n / N);
    const struct {
        int kind;
        // These are the halved coefficients of the window's cosine terms. Hann is 0.5 - 0.5 cos,
        // which leaves 0.5 on the bin and 0.25 on either neighbour.
        std::vector<double> by_offset; // |X[k ± d]| / A for d = 0, 1, ...; 0 beyond
    } cases[] = {
        {QEL_WINDOW_RECTANGULAR, {1.0}},
        {QEL_WINDOW_HANN, {0.5, 0.25}},
        {QEL_WINDOW_BLACKMAN_HARRIS, {0.35875, 0.244145, 0.07064, 0.00584}},
    };
    for (const auto &c : cases) {
        Spectrum s = windowed(x, nullptr, c.kind);
        ASSERT_EQ(s.N, N);
        // The loop stops at N/2 because the mirror image around bin 53 would not match these
        // offsets.
        for (int b = 0; b <= N / 2; b++) {
            size_t d = (size_t)std::abs(b - k);
            // For example, bin 13 under Blackman-Harris has d = 2 and expects 0.75 * 0.07064 =
            // 0.05298.
            double want = d < c.by_offset.size() ? A * c.by_offset[d] : 0.0;
            EXPECT_NEAR(s.magnitude(b), want, 1e-9) << "window " << c.kind << " bin " << b;
        }
    }
}

TEST(QelFft, SineOnABinHasPhasePlusHalfPi)
{
    const int N = 32, k = 5;
    std::vector<double> x(N);
    for (int n = 0; n < N; n++)
        x[n] = sin(2 * kTruePi * k * n / N);
    Spectrum s = windowed(x, nullptr, QEL_WINDOW_RECTANGULAR);
    EXPECT_NEAR(s.magnitude(k), 1.0, 1e-9);
    // The plus sign fixes the direction of the transform: with the exponent +i the sine sums to +i
    // times N/2, with -i the phase would be -pi/2.
    EXPECT_NEAR(qel_fft_phase(s.re[k], s.im[k]), kTruePi / 2, 1e-9);
}

TEST(QelFft, LevelAndPhaseRules)
{
    // The level is 20 log10(magnitude / reference), so 2 against 0.2 gives 20. A magnitude of zero
    // or below counts as 1e-10, which gives -200 against 1 and -220 against 10.
    const struct {
        double magnitude, reference, level;
    } levels[] = {{1, 1, 0}, {0.1, 1, -20}, {2, 0.2, 20}, {0, 1, -200}, {0, 10, -220}, {-1, 1, -200}};
    for (const auto &c : levels)
        EXPECT_NEAR(qel_fft_level(c.magnitude, c.reference), c.level, 1e-12)
            << c.magnitude << " against " << c.reference;
    EXPECT_EQ(qel_fft_phase(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(qel_fft_phase(-1, 0), kTruePi);
    EXPECT_DOUBLE_EQ(qel_fft_phase(0, -2), -kTruePi / 2);
}

TEST(QelWindow, ValuesOverTheTransformLength)
{
    // The period is 8 and not 7: the peak is at n = 4, and the last value is not back at zero.
    const double hann8[] = {0, 0.1464466, 0.5, 0.8535534, 1, 0.8535534, 0.5, 0.1464466};
    const double tri8[] = {0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25};
    for (int n = 0; n < 8; n++) {
        EXPECT_NEAR(qel_window_value(QEL_WINDOW_HANN, n, 8), hann8[n], 1e-7) << n;
        EXPECT_DOUBLE_EQ(qel_window_value(QEL_WINDOW_TRIANGULAR, n, 8), tri8[n]) << n;
        for (int kind : {0, 4, -1, 1000})
            EXPECT_EQ(qel_window_value(kind, n, 8), 1.0) << kind;
    }
    // At n = 0 the four terms nearly cancel: 0.35875 - 0.48829 + 0.14128 - 0.01168 = 0.00006.
    EXPECT_NEAR(qel_window_value(QEL_WINDOW_BLACKMAN_HARRIS, 0, 64), 0.00006, 1e-12);
    EXPECT_NEAR(qel_window_value(QEL_WINDOW_BLACKMAN_HARRIS, 32, 64), 1.0, 1e-12);
    // The window spans the zero padding: 5 samples of 1 under Hann over 8.
    Spectrum s = windowed(std::vector<double>(5, 1.0), nullptr, QEL_WINDOW_HANN);
    double dc = 0;
    for (int n = 0; n < 5; n++)
        dc += qel_window_value(QEL_WINDOW_HANN, n, 8);
    // The first five Hann weights sum to 2.5, and the scale is the padded length, so the bin holds
    // 2.5 / 8 = 0.3125 and not 2.5 / 5.
    EXPECT_NEAR(s.re[0], dc / 8, 1e-15);
}

TEST(QelWindow, KindOfAScriptNumber)
{
    // Fractions are cut towards zero, so -3.7 gives -3. NAN, infinity and values outside int
    // become 0, while the largest int still passes.
    const struct {
        double number;
        int kind;
    } cases[] = {{2.9, 2}, {-0.5, 0}, {3, 3}, {-3.7, -3}, {NAN, 0}, {INFINITY, 0}, {-1e300, 0},
                 {2147483647.0, 2147483647}};
    for (const auto &c : cases)
        EXPECT_EQ(qel_window_kind_of(c.number), c.kind) << c.number;
}

// The library's own cos and sin, called apart (the compiler may not merge
// them into one sincos here).
double (*volatile library_cos)(double) = cos;
double (*volatile library_sin)(double) = sin;

// The transform in the textbook order: m outer, j inner, the twiddle of
// every (L, m) from the library.
void textbook_fft(double *re, double *im, int N)
{
    // j is i with its bits reversed. Swapping where i < j exchanges a pair once: for N = 8, i = 1
    // meets j = 4 and swaps, and i = 4 meets j = 1 and does not.
    for (int i = 0, j = 0; i < N; i++) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        // This adds one to j from the top bit down: leading ones are cleared and the next zero is
        // set. For N = 8, j = 4 becomes 2. With all bits set, or N = 1, bit ends at 0 and j at 0.
        int bit = N >> 1;
        for (; bit >= 1 && (j & bit); bit >>= 1)
            j ^= bit;
        j |= bit;
    }
    for (int L = 1; L < N; L *= 2)
        for (int m = 0; m < L; m++) {
            double theta = m * QEL_PI / L;
            double wr = library_cos(theta), wi = library_sin(theta);
            for (int j = m; j < N; j += 2 * L) {
                // Both products are taken before re[j + L] and im[j + L] are overwritten. Keep the
                // shape of these expressions, since regrouping them changes the rounding and with
                // it the last bits.
                double tr = wr * re[j + L] - wi * im[j + L];
                double ti = wr * im[j + L] + wi * re[j + L];
                re[j + L] = re[j] - tr;
                im[j + L] = im[j] - ti;
                re[j] = re[j] + tr;
                im[j] = im[j] + ti;
            }
        }
}

TEST(QelFft, BitForBitTheTextbookOrder)
{
    std::mt19937_64 rng(56);
    std::uniform_real_distribution<double> u(-1, 1);
    // qel_fft is called directly here, so lengths 1 and 2, below the minimum of qel_fft_length,
    // are covered too.
    for (int N = 1; N <= 65536; N *= 2) {
        std::vector<double> re(N), im(N);
        for (int i = 0; i < N; i++) {
            re[i] = u(rng);
            im[i] = u(rng);
        }
        std::vector<double> re2 = re, im2 = im;
        qel_fft(re.data(), im.data(), N);
        textbook_fft(re2.data(), im2.data(), N);
        // Comparing bytes also tells 0.0 from -0.0, which == would accept as equal.
        EXPECT_EQ(memcmp(re.data(), re2.data(), sizeof(double) * N), 0) << N;
        EXPECT_EQ(memcmp(im.data(), im2.data(), sizeof(double) * N), 0) << N;
    }
}

TEST(QelFft, AgreesWithFftw)
{
#ifndef QPK_HAVE_FFTW
    GTEST_SKIP() << "FFTW is not installed";
#else
    std::mt19937_64 rng(695);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<int> counts = {1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 1000, 4096, 4097, 65535, 65536};
    std::uniform_int_distribution<int> any(1, 65536);
    for (int i = 0; i < 4; i++)
        counts.push_back(any(rng));
    for (int count : counts)
        for (int kind = 0; kind <= 3; kind++)
            for (bool complex : {false, true}) {
                std::vector<double> re(count), im(count);
                for (int n = 0; n < count; n++) {
                    re[n] = u(rng);
                    im[n] = complex ? u(rng) : 0;
                }
                Spectrum s = windowed(re, complex ? &im : nullptr, kind);
                int N = s.N;
                ASSERT_EQ(N, qel_fft_length(count));
                fftw_complex *in = fftw_alloc_complex(N), *out = fftw_alloc_complex(N);
                for (int n = 0; n < N; n++) {
                    // The window is laid over N, not over count, and the samples past count are
                    // zero, the same padding rule as in the library.
                    double w = qel_window_value(kind, n, N);
                    in[n][0] = n < count ? re[n] * w : 0;
                    in[n][1] = n < count ? im[n] * w : 0;
                }
                // The arrays are already filled, so the plan must be FFTW_ESTIMATE: a measuring
                // plan would overwrite them. FFTW_BACKWARD has the exponent +i and does not
                // normalise.
                fftw_plan plan = fftw_plan_dft_1d(N, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
                fftw_execute(plan);
                double largest = 0, worst = 0;
                for (int k = 0; k < N; k++) {
                    // Bins 0 and N/2 have no mirror and take 1/N. The others take 2/N, so that a
                    // real cosine of amplitude A reads A in its bin.
                    double c = (k == 0 || k == N / 2) ? 1.0 / N : 2.0 / N;
                    std::complex<double> want(out[k][0] * c, out[k][1] * c);
                    // The error is measured against the largest bin, because a bin near zero has
                    // no meaningful relative error of its own.
                    largest = std::max(largest, std::abs(want));
                    worst = std::max(worst, std::abs(want - std::complex<double>(s.re[k], s.im[k])));
                }
                EXPECT_LE(worst, 1e-9 * largest) << count << " samples, window " << kind
                                                 << (complex ? ", complex" : "");
                fftw_destroy_plan(plan);
                fftw_free(in);
                fftw_free(out);
            }
#endif
}

TEST(QelFft, TooLongACountWritesNothing)
{
    // The count is far beyond these four elements, so the refusal has to come before a sample is
    // read or a bin written.
    double re[4] = {7, 7, 7, 7}, im[4] = {7, 7, 7, 7};
    EXPECT_EQ(qel_windowed_fft(re, im, QEL_FFT_MAX_COUNT + 1, 0, re, im), 0);
    EXPECT_EQ(re[0], 7.0);
}

}  // namespace
