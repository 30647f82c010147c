// The radix-2 transform behind the spectrum transforms, its windowed and
// scaled form, and the rules that turn a bin into a level and a phase.
#pragma once

// Counts above this give a transform length an int cannot hold.
enum { QEL_FFT_MAX_COUNT = 1 << 30 };

// The transform length for count samples: the power of two >= count, at
// least 4; 0 when count exceeds QEL_FFT_MAX_COUNT.
int qel_fft_length(long count);

// In-place radix-2 transform of N complex values (N a power of two) with the
// positive exponent: X[k] = sum x(n) e^(+2 pi i nk/N), unscaled.
void qel_fft(double *real, double *imag, int N);

// The scaled spectrum of count samples (imag_in may be none) under the
// window of the given kind, zero-padded to the transform length N, in
// real_out and imag_out (room for N each): c(k) sum w(n) x(n) e^(+2 pi i nk/N),
// c(k) = 2/N inside, 1/N at bins 0 and N/2. Returns N; 0 and nothing written
// when count exceeds QEL_FFT_MAX_COUNT.
int qel_windowed_fft(const double *real_in, const double *imag_in, int count, int window_kind,
                     double *real_out, double *imag_out);

// The level in dB of magnitude m against reference r > 0; a bin of no
// magnitude lies 200 dB below the reference.
double qel_fft_level(double magnitude, double reference);

// atan2(imag, real), 0 for a bin of no magnitude.
double qel_fft_phase(double real, double imag);
