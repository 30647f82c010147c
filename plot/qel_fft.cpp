// The radix-2 transform. Its twiddles come from the library cos and sin of
// m pi / L for every (L, m) and its butterflies do the same arithmetic on the
// same operands as the textbook loop order (m outer, j inner), so a spectrum
// is the same to the last bit on every run. Within a stage the butterflies
// are independent, so each stage is walked block by block over a table of
// twiddles, which keeps the accesses sequential.
#include <cmath>
#include <cstdlib>
#include <cstring>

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

static void fft_bit_reverse(double *real, double *imag, int N) {
    int j = 0;
    for (int i = 0; i < N; i++) {
        if (i < j) {
            double t = real[i];
            real[i] = real[j];
            real[j] = t;
            t = imag[i];
            imag[i] = imag[j];
            imag[j] = t;
        }
        int bit = N >> 1;
        while (bit >= 1 && (j & bit)) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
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

void qel_fft(double *real, double *imag, int N) {
    if (N < 2)
        return;
    fft_bit_reverse(real, imag, N);
    // The last stage's twiddles hold every earlier stage's: (2m pi) / (2L)
    // rounds exactly as (m pi) / L does, doubling being exact, so stage L
    // takes every (N/2L)-th entry and the library is asked for each angle once.
    int half = N / 2;
    double *table = (double *)malloc(sizeof(double) * (size_t)N);
    if (!table) {
        fft_stages_plain(real, imag, N);
        return;
    }
    double *tw_re = table, *tw_im = table + half;
    for (int m = 0; m < half; m++) {
        double theta = m * QEL_PI / half;
        tw_re[m] = cos(theta);
        tw_im[m] = sin(theta);
    }
    for (int L = 1; L < N; L *= 2) {
        int stride = half / L;
        for (int block = 0; block < N; block += 2 * L)
            for (int m = 0; m < L; m++)
                fft_butterfly(real, imag, block + m, L, tw_re[m * stride], tw_im[m * stride]);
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
