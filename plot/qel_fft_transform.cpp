// The six spectrum transforms over named data buffers: one spectrum of a
// whole buffer ("fft", "complex_fft" and their "_pairs" forms, which add the
// phase), or one per frame of a long buffer ("multi_fft",
// "multi_complex_fft"). Lack of memory, and a buffer too long for the
// transform's arithmetic, add nothing but still accept the call: the
// arguments were right.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plot/qel_fft.h"
#include "plot/qel_graph.h"
#include "plot/qel_transform.h"
#include "plot/qel_window.h"

namespace {

// Frames are clamped to this length, and to at least 4 samples.
constexpr int FFT_MIN_FRAME = 4, FFT_MAX_FRAME = 16384;

struct fft_arrays {
    double *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ~fft_arrays() {
        free(a);
        free(b);
        free(c);
        free(d);
    }
};

double *fft_alloc(size_t doubles) { return (double *)malloc(sizeof(double) * doubles); }

// The reference of the levels: the argument when it is a number above 0,
// else the largest magnitude, and 1 when that is none above 0.
double fft_reference(int count, const compiled_script_arg *view, int n, double largest) {
    if (qel_view_has(count, view, n, QEL_VIEW_NUMBER) && qel_view_number(count, view, n) > 0)
        return qel_view_number(count, view, n);
    return largest > 0 ? largest : 1;
}

// Turns bins 0 ... bins-1 into magnitudes in re (and phases in im when
// asked); the largest magnitude.
double fft_magnitudes(double *re, double *im, int bins, bool phases) {
    double largest = 0;
    for (int k = 0; k < bins; k++) {
        double m = sqrt(re[k] * re[k] + im[k] * im[k]);
        if (phases)
            im[k] = qel_fft_phase(re[k], im[k]);
        re[k] = m;
        if (m > largest)
            largest = m;
    }
    return largest;
}

// Entries: buffer, [imaginary buffer], window kind, step, [reference].
int fft_single(qel_eval_context *context, int count, const compiled_script_arg *view, bool complex,
               bool pairs) {
    int base = complex ? 2 : 1;
    if (count < base + 2 || !qel_view_has(count, view, 1, QEL_VIEW_BUFFER) ||
        (complex && !qel_view_has(count, view, 2, QEL_VIEW_BUFFER)) ||
        !qel_view_has(count, view, base + 1, QEL_VIEW_NUMBER) ||
        !qel_view_has(count, view, base + 2, QEL_VIEW_NUMBER))
        return 0;
    const double *re, *im = nullptr;
    int n = qel_view_buffer(count, view, 1, &re);
    if (complex && qel_view_buffer(count, view, 2, &im) < n)
        return 1;
    if (n > QEL_FFT_MAX_COUNT)
        return 1;
    fft_arrays arrays;
    size_t room = 2 * (size_t)n + 16;
    arrays.a = fft_alloc(room);
    arrays.b = fft_alloc(room);
    if (!arrays.a || !arrays.b)
        return 1;
    int kind = qel_window_kind_of(qel_view_number(count, view, base + 1));
    double step = qel_view_number(count, view, base + 2);
    int N = qel_windowed_fft(re, im, n, kind, arrays.a, arrays.b);
    int bins = N / 2 + 1;
    double largest = fft_magnitudes(arrays.a, arrays.b, bins, pairs);
    double reference = fft_reference(count, view, base + 3, largest);
    if (pairs) {
        qel_add_data_pair(context, bins, step);
        for (int k = 0; k < bins; k++)
            qel_add_data_pair(context, qel_fft_level(arrays.a[k], reference), arrays.b[k]);
    } else {
        for (int k = 0; k < bins; k++)
            qel_add_data_pair(context, k * step, qel_fft_level(arrays.a[k], reference));
    }
    return 1;
}

// Entries: buffer, [imaginary buffer], window kind, step, frame length,
// [overlap], [reference].
int fft_frames(qel_eval_context *context, int count, const compiled_script_arg *view, bool complex) {
    int base = complex ? 2 : 1;
    if (count < base + 3 || !qel_view_has(count, view, 1, QEL_VIEW_BUFFER) ||
        (complex && !qel_view_has(count, view, 2, QEL_VIEW_BUFFER)) ||
        !qel_view_has(count, view, base + 1, QEL_VIEW_NUMBER) ||
        !qel_view_has(count, view, base + 2, QEL_VIEW_NUMBER) ||
        !qel_view_has(count, view, base + 3, QEL_VIEW_NUMBER))
        return 0;
    const double *re, *im = nullptr;
    int n = qel_view_buffer(count, view, 1, &re);
    int kind = qel_window_kind_of(qel_view_number(count, view, base + 1));
    double step = qel_view_number(count, view, base + 2);
    double frame_arg = qel_view_number(count, view, base + 3);
    int F = !(frame_arg >= FFT_MIN_FRAME) ? FFT_MIN_FRAME
            : frame_arg > FFT_MAX_FRAME   ? FFT_MAX_FRAME
                                          : (int)frame_arg;
    // A negative overlap leaves gaps; one beyond any buffer's length makes
    // a single frame, so it is bounded where the frame walk cannot overflow.
    long long overlap = 0;
    if (qel_view_has(count, view, base + 4, QEL_VIEW_NUMBER)) {
        double o = qel_view_number(count, view, base + 4);
        if (o < F)
            overlap = o < -2147483647.0 ? -2147483647LL : (long long)o;
    }
    long long hop = F - overlap;
    if (complex && qel_view_buffer(count, view, 2, &im) < n)
        return 1;
    fft_arrays arrays;
    size_t room = 2 * (size_t)F;
    arrays.a = fft_alloc(room);
    arrays.b = complex ? fft_alloc(room) : nullptr;
    arrays.c = fft_alloc(room);
    arrays.d = fft_alloc(room);
    if (!arrays.a || (complex && !arrays.b) || !arrays.c || !arrays.d)
        return 1;
    long frames = 0;
    for (long long t = 0; t < n; t += hop) {
        long long left = n - t;
        int take = left < F ? (int)left : F;
        memcpy(arrays.a, re + t, sizeof(double) * (size_t)take);
        memset(arrays.a + take, 0, sizeof(double) * (size_t)(F - take));
        if (complex) {
            memcpy(arrays.b, im + t, sizeof(double) * (size_t)take);
            memset(arrays.b + take, 0, sizeof(double) * (size_t)(F - take));
        }
        int N = qel_windowed_fft(arrays.a, arrays.b, F, kind, arrays.c, arrays.d);
        int bins = N / 2 + 1;
        double largest = fft_magnitudes(arrays.c, arrays.d, bins, false);
        double reference = fft_reference(count, view, base + 5, largest);
        qel_add_data_pair(context, bins, 0);
        double least_x = 0, least_y = 0, greatest_x = 0, greatest_y = 0;
        for (int k = 0; k < bins; k++) {
            double x = k * step, y = qel_fft_level(arrays.c[k], reference);
            qel_add_data_pair(context, x, y);
            if (k == 0 || x < least_x)
                least_x = x;
            if (k == 0 || x > greatest_x)
                greatest_x = x;
            if (k == 0 || y < least_y)
                least_y = y;
            if (k == 0 || y > greatest_y)
                greatest_y = y;
        }
        qel_add_data_pair(context, least_x, least_y);
        qel_add_data_pair(context, greatest_x, greatest_y);
        frames++;
    }
    qel_add_data_pair(context, frames, 0);
    return 1;
}

}  // namespace

int qel_builtin_fft(qel_eval_context *context, int count, const compiled_script_arg *view) {
    return fft_single(context, count, view, false, false);
}

int qel_builtin_fft_pairs(qel_eval_context *context, int count, const compiled_script_arg *view) {
    return fft_single(context, count, view, false, true);
}

int qel_builtin_complex_fft(qel_eval_context *context, int count, const compiled_script_arg *view) {
    return fft_single(context, count, view, true, false);
}

int qel_builtin_complex_fft_pairs(qel_eval_context *context, int count,
                                  const compiled_script_arg *view) {
    return fft_single(context, count, view, true, true);
}

int qel_builtin_multi_fft(qel_eval_context *context, int count, const compiled_script_arg *view) {
    return fft_frames(context, count, view, false);
}

int qel_builtin_multi_complex_fft(qel_eval_context *context, int count,
                                  const compiled_script_arg *view) {
    return fft_frames(context, count, view, true);
}
