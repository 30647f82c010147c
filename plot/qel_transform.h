// The built-in transforms and their access to the argument view that
// "internal" builds from the calling script's arguments. Each built-in
// returns 1 when its arguments are acceptable (even when it then adds no
// point) and 0 when they are not.
#pragma once

#include "plot/qel_builtin.h"

// Entry n (from 1) of the view when n lies within the count and the entry
// has the kind asked for; otherwise none, and the entry counts as absent.
const compiled_script_arg *qel_view_entry(int count, const compiled_script_arg *view, int n,
                                          int kind);
// 1 when entry n is present with that kind.
int qel_view_has(int count, const compiled_script_arg *view, int n, int kind);
// The number of entry n; 0 when absent.
double qel_view_number(int count, const compiled_script_arg *view, int n);
// The values of buffer entry n and their count; none and 0 when absent.
int qel_view_buffer(int count, const compiled_script_arg *view, int n, const double **values);

// Points (start + j increment, value j) of a buffer; (x j, y j) of two.
int qel_builtin_x_t(qel_eval_context *context, int count, const compiled_script_arg *view);
int qel_builtin_x_y(qel_eval_context *context, int count, const compiled_script_arg *view);

// Level per bin; a header point and (level, phase) per bin; one spectrum per
// frame with the frame's header, bounds and a trailer.
int qel_builtin_fft(qel_eval_context *context, int count, const compiled_script_arg *view);
int qel_builtin_fft_pairs(qel_eval_context *context, int count, const compiled_script_arg *view);
int qel_builtin_complex_fft(qel_eval_context *context, int count, const compiled_script_arg *view);
int qel_builtin_complex_fft_pairs(qel_eval_context *context, int count,
                                  const compiled_script_arg *view);
int qel_builtin_multi_fft(qel_eval_context *context, int count, const compiled_script_arg *view);
int qel_builtin_multi_complex_fft(qel_eval_context *context, int count,
                                  const compiled_script_arg *view);
