// The weighting windows: each value from the library cosine per sample, so
// that a window over the same length is the same to the last bit every time.
#include <cmath>

#include "plot/qel_window.h"

double qel_window_value(int kind, int n, int N) {
    switch (kind) {
    case QEL_WINDOW_TRIANGULAR:
        if (n < N / 2.0)
            return 2.0 * n / N;
        return 2.0 * (N - n) / N;
    case QEL_WINDOW_HANN:
        return 0.5 * (1.0 - cos(2.0 * QEL_PI * n / N));
    case QEL_WINDOW_BLACKMAN_HARRIS:
        return 0.35875 - 0.48829 * cos(2.0 * QEL_PI * n / N) + 0.14128 * cos(4.0 * QEL_PI * n / N) -
               0.01168 * cos(6.0 * QEL_PI * n / N);
    default:
        return 1.0;
    }
}

void qel_apply_window(int kind, double *values, int N) {
    if (kind != QEL_WINDOW_TRIANGULAR && kind != QEL_WINDOW_HANN && kind != QEL_WINDOW_BLACKMAN_HARRIS)
        return; // rectangular: multiplying by 1 changes nothing
    for (int n = 0; n < N; n++)
        values[n] *= qel_window_value(kind, n, N);
}

int qel_window_kind_of(double number) {
    if (!(number > -2147483648.0 && number < 2147483648.0))
        return QEL_WINDOW_RECTANGULAR;
    return (int)number;
}
