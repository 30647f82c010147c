// The radix-2 transform. Its twiddles come from the library cos and sin of
// m pi / L for every (L, m) and its butterflies do the same arithmetic on the
// same operands as the textbook loop order (m outer, j inner), so a spectrum
// is the same to the last bit on every run. Within a stage the butterflies
// are independent, so each stage is walked block by block over a table of
// twiddles, which keeps the accesses sequential.
#include <cmath>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "plot/qel_fft.h"
#include "plot/qel_window.h"

int qel_fft_length(long count) {
    if (count > QEL_FFT_MAX_COUNT)
        return 0;
    int N = 4;
    while (N < count)
        N *= 2;
    return N;
}

static inline void fft_swap(double *real, double *imag, unsigned i, unsigned j) {
    double t = real[i];
    real[i] = real[j];
    real[j] = t;
    t = imag[i];
    imag[i] = imag[j];
    imag[j] = t;
}

static unsigned fft_reverse_bits(unsigned x, int bits) {
    unsigned r = 0;
    for (int b = 0; b < bits; b++, x >>= 1)
        r = (r << 1) | (x & 1);
    return r;
}

// The bit-reversal permutation: element i changes places with element
// rev(i). An index is split into high, middle and low parts of 3, n - 6 and
// 3 bits; rev maps tile (., b, .) onto tile (., rev b, .) with the outer
// parts reversed and exchanged, so swapping tile against tile touches 8
// cache lines on each side instead of one line per element.
static void fft_bit_reverse(double *real, double *imag, int N) {
    int n = __builtin_ctz((unsigned)N);
    const int q = 3, Q = 1 << q;
    if (n < 2 * q) {
        for (unsigned i = 0; i < (unsigned)N; i++) {
            unsigned j = fft_reverse_bits(i, n);
            if (i < j)
                fft_swap(real, imag, i, j);
        }
        return;
    }
    int mid = n - 2 * q;
    unsigned rq[Q];
    for (unsigned c = 0; c < (unsigned)Q; c++)
        rq[c] = fft_reverse_bits(c, q);
    for (unsigned b = 0; b < (1u << mid); b++) {
        unsigned rb = fft_reverse_bits(b, mid);
        if (rb < b)
            continue; // done with tile rb
        for (unsigned a = 0; a < (unsigned)Q; a++)
            for (unsigned c = 0; c < (unsigned)Q; c++) {
                unsigned i = (a << (n - q)) | (b << q) | c;
                unsigned j = (rq[c] << (n - q)) | (rb << q) | rq[a];
                // Within a tile of its own reverse each pair comes twice.
                if (rb != b || i < j)
                    fft_swap(real, imag, i, j);
            }
    }
}

static inline void fft_butterfly(double *real, double *imag, int j, int L, double wr, double wi) {
    double tr = wr * real[j + L] - wi * imag[j + L];
    double ti = wr * imag[j + L] + wi * real[j + L];
    real[j + L] = real[j] - tr;
    imag[j + L] = imag[j] - ti;
    real[j] = real[j] + tr;
    imag[j] = imag[j] + ti;
}

// Without room for a twiddle table: the textbook order.
static void fft_stages_plain(double *real, double *imag, int N) {
    for (int L = 1; L < N; L *= 2)
        for (int m = 0; m < L; m++) {
            double theta = m * QEL_PI / L;
            double wr = cos(theta), wi = sin(theta);
            for (int j = m; j < N; j += 2 * L)
                fft_butterfly(real, imag, j, L, wr, wi);
        }
}

// One stage of butterflies over the contiguous twiddles of the stage. SSE2
// does two butterflies at once with the same IEEE operations, so the result
// does not change.
static void fft_stage(double *__restrict real, double *__restrict imag, int N, int L,
                      const double *__restrict wr, const double *__restrict wi) {
    for (int block = 0; block < N; block += 2 * L) {
        double *ar = real + block, *ai = imag + block, *br = ar + L, *bi = ai + L;
        int m = 0;
#ifdef __SSE2__
        for (; m + 2 <= L; m += 2) {
            __m128d c = _mm_loadu_pd(wr + m), s = _mm_loadu_pd(wi + m);
            __m128d xr = _mm_loadu_pd(br + m), xi = _mm_loadu_pd(bi + m);
            __m128d tr = _mm_sub_pd(_mm_mul_pd(c, xr), _mm_mul_pd(s, xi));
            __m128d ti = _mm_add_pd(_mm_mul_pd(c, xi), _mm_mul_pd(s, xr));
            __m128d yr = _mm_loadu_pd(ar + m), yi = _mm_loadu_pd(ai + m);
            _mm_storeu_pd(br + m, _mm_sub_pd(yr, tr));
            _mm_storeu_pd(bi + m, _mm_sub_pd(yi, ti));
            _mm_storeu_pd(ar + m, _mm_add_pd(yr, tr));
            _mm_storeu_pd(ai + m, _mm_add_pd(yi, ti));
        }
#endif
        for (; m < L; m++)
            fft_butterfly(real, imag, block + m, L, wr[m], wi[m]);
    }
}

void qel_fft(double *real, double *imag, int N) {
    if (N < 2)
        return;
    fft_bit_reverse(real, imag, N);
    // The last stage's twiddles hold every earlier stage's: (2m pi) / (2L)
    // rounds exactly as (m pi) / L does, doubling being exact, so stage L
    // takes every (N/2L)-th entry and the library is asked for each angle once.
    int half = N / 2;
    double *table = (double *)malloc(sizeof(double) * 2 * (size_t)N);
    if (!table) {
        fft_stages_plain(real, imag, N);
        return;
    }
    double *tw_re = table, *tw_im = table + half;
    double *stage_re = table + N, *stage_im = stage_re + half;
    for (int m = 0; m < half; m++) {
        double theta = m * QEL_PI / half;
        tw_re[m] = cos(theta);
        tw_im[m] = sin(theta);
    }
    for (int L = 1; L < N; L *= 2) {
        const double *wr = tw_re, *wi = tw_im;
        if (L < half) {
            int stride = half / L;
            for (int m = 0; m < L; m++) {
                stage_re[m] = tw_re[m * stride];
                stage_im[m] = tw_im[m * stride];
            }
            wr = stage_re;
            wi = stage_im;
        }
        fft_stage(real, imag, N, L, wr, wi);
    }
    free(table);
}

int qel_windowed_fft(const double *real_in, const double *imag_in, int count, int window_kind,
                     double *real_out, double *imag_out) {
    int N = qel_fft_length(count);
    if (N == 0)
        return 0;
    if (count < 0)
        count = 0;
    memset(real_out, 0, sizeof(double) * (size_t)N);
    memset(imag_out, 0, sizeof(double) * (size_t)N);
    if (count > 0)
        memcpy(real_out, real_in, sizeof(double) * (size_t)count);
    qel_apply_window(window_kind, real_out, N);
    if (imag_in) {
        if (count > 0)
            memcpy(imag_out, imag_in, sizeof(double) * (size_t)count);
        qel_apply_window(window_kind, imag_out, N);
    }
    qel_fft(real_out, imag_out, N);
    for (int k = 0; k < N; k++) {
        real_out[k] = real_out[k] * 2 / N;
        imag_out[k] = imag_out[k] * 2 / N;
    }
    real_out[0] /= 2;
    imag_out[0] /= 2;
    real_out[N / 2] /= 2;
    imag_out[N / 2] /= 2;
    return N;
}

double qel_fft_level(double magnitude, double reference) {
    if (magnitude > 0)
        return 20 * (log10(magnitude) - log10(reference));
    return 20 * (-10 - log10(reference));
}

double qel_fft_phase(double real, double imag) {
    if (real == 0 && imag == 0)
        return 0;
    return atan2(imag, real);
}
