// The weighting windows of the spectrum transforms. A window spans the whole
// transform length, the zero padding included.
#pragma once

// The value of pi the transforms and their windows use throughout: a
// spectrum must come out the same to the last bit wherever it is computed.
#define QEL_PI 3.141592653589

enum qel_window_kind {
    QEL_WINDOW_RECTANGULAR = 0, // and every kind not listed
    QEL_WINDOW_TRIANGULAR = 1,
    QEL_WINDOW_HANN = 2,
    QEL_WINDOW_BLACKMAN_HARRIS = 3,
};

// w(n) of the window of the given kind over length N (N > 0, 0 <= n < N).
double qel_window_value(int kind, int n, int N);

// Multiplies element n of values by w(n) for n = 0 ... N-1.
void qel_apply_window(int kind, double *values, int N);

// A window kind as a script gives it, a number truncated toward zero; a
// number no int can hold (or none at all) is no kind, thus rectangular.
int qel_window_kind_of(double number);
