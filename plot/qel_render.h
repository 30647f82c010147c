// The built-in pictures of a graph window's points. Each appends
// drawing-command lines to the running screen script's drawing text and
// makes no toolkit call: the graph window interprets the text later.
//
// The pieces shared by every picture live here too: the two line writers,
// the margin rule, zoom and scroll, the data-to-pixel mapping, segment
// clipping and the axes with their ticks and labels.
#pragma once

#include "plot/qel_builtin.h"

// What "internal" hands to a picture.
struct qel_render_args {
    qel_eval_context *context;
    int count; // view entries
    const compiled_script_arg *view;
    const double *x;
    int x_count;
    const double *y;
    int y_count;
};

// Major tick positions kept per axis; an axis has far fewer.
enum { QEL_RENDER_MAX_TICKS = 64 };

struct qel_render_axes {
    long left, bottom; // margins L and B
    int x_drawn, y_drawn;
    int x_tick_count, y_tick_count;
    long x_ticks[QEL_RENDER_MAX_TICKS];
    long y_ticks[QEL_RENDER_MAX_TICKS];
};

// ---- writers ------------------------------------------------------------------------

// Appends one line (or a piece of one) formatted with only %d, %ld, %s and
// %%: any other character after "%" is copied without the "%", and a "%l"
// not followed by "d" is dropped. At most 1023 characters are kept.
int qel_render_line(qel_eval_context *context, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
// The same with the full printf formatting.
int qel_render_printf(qel_eval_context *context, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// ---- frame pieces ------------------------------------------------------------------

// The margin rule over the data's least and greatest value; also widens a
// range whose high end does not lie above its low end, and keeps both ends
// finite.
void qel_render_margin(double *low, double *high);
// Widens a range with high <= low as a flat one, and keeps both ends finite.
void qel_render_settle(double *low, double *high);
// Least and greatest finite value; 0 and 0 when there is none.
void qel_render_extent(const double *values, int count, double *low, double *high);
// The visible part of [low, high] by the scroll bar of direction 'x' or 'y'.
void qel_render_visible(qel_eval_context *context, char direction, double *low, double *high);
// The pixel of v in the visible range [lo, hi] of a direction whose graph
// area starts at o in a drawing area s pixels long; always a finite pixel.
long qel_render_map(double v, double lo, double hi, long o, long s);
// Truncation of a double to a pixel, clamped so that any sum of a few stays
// within 32 bits; a non-finite value gives 0.
long qel_render_pixel(double v);
// Clips the segment against [ylo, yhi] then [xlo, xhi]; 0 when nothing of it
// is visible (or an end is not finite).
int qel_render_clip(double *x1, double *y1, double *x2, double *y2, double xlo, double xhi,
                    double ylo, double yhi);
// Both axes into a drawing area of width × height.
void qel_render_draw_axes(qel_eval_context *context, double xlo, double xhi, double ylo,
                          double yhi, long width, long height, qel_render_axes *out);
// One axis; the number of labels placed.
int qel_render_axis(qel_eval_context *context, double low, double high, long gap, long start,
                    long length, long position, int is_x, long *label_width, long *label_height,
                    int measure, int *tick_count, long *ticks);
// A window attribute, 0 when it cannot be read.
long qel_render_attribute(qel_eval_context *context, const char *name);

// ---- pictures ------------------------------------------------------------------------

int qel_show_x_t(qel_eval_context *context, int count, const compiled_script_arg *view,
                 const double *x, int x_count, const double *y, int y_count);
int qel_show_x_y(qel_eval_context *context, int count, const compiled_script_arg *view,
                 const double *x, int x_count, const double *y, int y_count);
int qel_show_plus(qel_eval_context *context, int count, const compiled_script_arg *view,
                  const double *x, int x_count, const double *y, int y_count);
int qel_show_cross(qel_eval_context *context, int count, const compiled_script_arg *view,
                   const double *x, int x_count, const double *y, int y_count);
int qel_show_bars(qel_eval_context *context, int count, const compiled_script_arg *view,
                  const double *x, int x_count, const double *y, int y_count);

// A spectrum's magnitude bars under its phase curve, from a pair stream.
int qel_show_fft_pairs(qel_eval_context *context, int count, const compiled_script_arg *view,
                       const double *x, int x_count, const double *y, int y_count);
// A waterfall of spectra from a frame stream: bars, lines, lines with the
// depth grid.
int qel_show_multi_bars(qel_eval_context *context, int count, const compiled_script_arg *view,
                        const double *x, int x_count, const double *y, int y_count);
int qel_show_multi_lines(qel_eval_context *context, int count, const compiled_script_arg *view,
                         const double *x, int x_count, const double *y, int y_count);
int qel_show_multi_grid(qel_eval_context *context, int count, const compiled_script_arg *view,
                        const double *x, int x_count, const double *y, int y_count);

// The waterfall's colour at p (0 <= p < 1) along red, green, blue.
void qel_render_palette(double p, int rgb[3]);
