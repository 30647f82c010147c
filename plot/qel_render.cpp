// The point pictures of a graph window (time and x-y plots, "+" and "x"
// marks, bars) and the frame they share: range finding, zoom and scroll,
// axes with ticks and labels, and the graph area. Everything is written as
// drawing-command text; the window draws it later.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "plot/qel_graph.h"
#include "plot/qel_render.h"
#include "plot/qel_transform.h"

namespace {

// Size of one command with its terminator; both writers cut longer text at 1023 characters.
enum { LINE_MAX = 1024 };

// Pixels stay far inside 32 bits, so sums of a few of them cannot overflow.
constexpr double kPixelLimit = 1e6;
// Ranges stay finite, so their widths and mid values are finite too.
constexpr double kRangeLimit = 1e300;
// Beyond this a tick index no longer has a neighbour in doubles.
constexpr double kTickResolution = 4503599627370496.0; // 2^52

} // namespace

// ---- writers ------------------------------------------------------------------------

int qel_render_line(qel_eval_context *context, const char *format, ...) {
    char line[LINE_MAX];
    // A small formatter that knows %d, %ld and %s and ignores the locale. Characters past the end
    // of the buffer are dropped, but their arguments are still fetched, so later ones stay in
    // step.
    size_t n = 0;
    auto put = [&](char c) {
        if (n < LINE_MAX - 1)
            line[n++] = c;
    };
    va_list ap;
    va_start(ap, format);
    for (const char *f = format; *f; f++) {
        if (*f != '%') {
            put(*f);
            continue;
        }
        f++;
        if (!*f)
            break;
        if (*f == 'd' || (*f == 'l' && f[1] == 'd')) {
            // The argument must be fetched with the type the caller passed, int for %d and long
            // for %ld; mixing them is undefined behaviour in a variadic call.
            long v = *f == 'd' ? va_arg(ap, int) : va_arg(ap, long);
            if (*f == 'l')
                f++;
            char digits[24];
            snprintf(digits, sizeof digits, "%ld", v);
            for (const char *d = digits; *d; d++)
                put(*d);
        } else if (*f == 'l') {
            // "%l" without "d" is dropped whole.
        } else if (*f == 's') {
            // A null string prints as nothing.
            const char *s = va_arg(ap, const char *);
            for (; s && *s; s++)
                put(*s);
        } else {
            // Any other letter is copied without taking an argument: "%%" gives "%", and "%e"
            // would give a bare "e". Commands with doubles therefore go through qel_render_printf.
            put(*f);
        }
    }
    va_end(ap);
    line[n] = 0;
    return qel_script_append(context, line);
}

int qel_render_printf(qel_eval_context *context, const char *format, ...) {
    char line[LINE_MAX];
    va_list ap;
    va_start(ap, format);
    vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    return qel_script_append(context, line);
}

// ---- ranges and pixels ----------------------------------------------------------------

void qel_render_settle(double *low, double *high) {
    // Turns any pair into a usable range with low below high, so later divisions by the width are
    // defined. (0, 0) becomes -1..1, (5, 5) becomes 4.5..5.5, and an inverted (7, 3) is treated as
    // flat at 7 and becomes 6.3..7.7.
    double lo = *low, hi = *high;
    // NaN fails both comparisons, so a NaN low end becomes -1e300 and a NaN high end becomes
    // 1e300.
    if (!std::isfinite(lo))
        lo = lo > 0 ? kRangeLimit : -kRangeLimit;
    if (!std::isfinite(hi))
        hi = hi < 0 ? -kRangeLimit : kRangeLimit;
    lo = fmax(fmin(lo, kRangeLimit), -kRangeLimit);
    hi = fmax(fmin(hi, kRangeLimit), -kRangeLimit);
    if (!(hi > lo)) {
        // As a flat range: around the low end.
        double v = lo;
        if (v == 0) {
            lo = -1;
            hi = 1;
        } else {
            lo = v - 0.1 * fabs(v);
            hi = v + 0.1 * fabs(v);
            // For the tiniest denormal values a tenth of the value rounds to zero and the range
            // would stay flat, so a fixed width is used.
            if (!(hi > lo)) {
                lo = v - 1;
                hi = v + 1;
            }
        }
    }
    *low = lo;
    *high = hi;
}

// Widens a range by a tenth of its half width on both sides: 0..10 has its middle at 5 and becomes
// -0.5..10.5. A nearly flat range moves by a tenth of its own values instead, so 100..100 becomes
// 90..110.
void qel_render_margin(double *low, double *high) {
    double lo = *low, hi = *high;
    // Tested first because the relative width below would be 0 / 0 here.
    if (lo == 0 && hi == 0) {
        lo = -1;
        hi = 1;
    } else if (fabs(hi - lo) / (fabs(lo) + fabs(hi)) < 0.000001) {
        lo = lo - 0.1 * fabs(lo);
        hi = hi + 0.1 * fabs(hi);
    } else {
        double c = (lo + hi) / 2;
        lo = c - 1.1 * (c - lo);
        hi = c + 1.1 * (hi - c);
    }
    *low = lo;
    *high = hi;
    // With huge ends the sums above can overflow to infinity or NaN; settling brings the result
    // back to finite, ordered ends.
    qel_render_settle(low, high);
}

// Smallest and largest finite value. A null array, a zero count or values that are all NaN or
// infinite give 0..0, which the caller must widen before dividing by its width.
void qel_render_extent(const double *values, int count, double *low, double *high) {
    bool any = false;
    double lo = 0, hi = 0;
    for (int i = 0; values && i < count; i++) {
        double v = values[i];
        if (!std::isfinite(v))
            continue;
        // The first finite value sets both ends, so the starting zeros don't leak into the result.
        if (!any || v < lo)
            lo = v;
        if (!any || v > hi)
            hi = v;
        any = true;
    }
    *low = lo;
    *high = hi;
}

// A failed lookup reads as 0, which callers take as "absent" or "no size".
long qel_render_attribute(qel_eval_context *context, const char *name) {
    long v = 0;
    return qel_get_attribute(context, name, &v) ? v : 0;
}

// Narrows a range to the part selected by the scroll bar of that direction. With size 1000, low
// 250 and high 500, the range 0..8 becomes 2..4. Without a scroll bar, or with a size that isn't
// positive, the range stays as it was.
void qel_render_visible(qel_eval_context *context, char direction, double *low, double *high) {
    char name[32];
    snprintf(name, sizeof name, "%c-scrollbar-present", direction);
    if (!qel_render_attribute(context, name))
        return;
    snprintf(name, sizeof name, "%c-scrollbar-size", direction);
    double size = (double)qel_render_attribute(context, name);
    snprintf(name, sizeof name, "%c-scrollbar-low", direction);
    double a = (double)qel_render_attribute(context, name);
    snprintf(name, sizeof name, "%c-scrollbar-high", direction);
    double b = (double)qel_render_attribute(context, name);
    if (!(size > 0))
        return;
    // A view outside the scroll bar's range keeps to its ends.
    a = fmin(fmax(a / size, 0.0), 1.0);
    b = fmin(fmax(b / size, 0.0), 1.0);
    // Both ends are computed from the old range before either is stored.
    double lo = *low + (*high - *low) * a, hi = *low + (*high - *low) * b;
    // A selection of no width, or an inverted one, keeps the full range, so the result still has
    // low below high.
    if (hi > lo) {
        *low = lo;
        *high = hi;
    }
}

long qel_render_pixel(double v) {
    if (!std::isfinite(v))
        return 0;
    // Clamped before the cast, because converting a double outside the range of long is undefined.
    // The cast truncates toward zero.
    v = fmax(fmin(v, kPixelLimit), -kPixelLimit);
    return (long)v;
}

// Linear map that sends lo to pixel o and hi to pixel s; s is an end coordinate, not a length.
// With lo 0, hi 10, o 40 and s 240, the value 5 lands on 140.
long qel_render_map(double v, double lo, double hi, long o, long s) {
    return qel_render_pixel((double)o + (v - lo) * (double)(s - o) / (hi - lo));
}

namespace {

// One direction of the clip: a is the coordinate clipped, b the other one.
bool clip_one(double *a1, double *b1, double *a2, double *b2, double lo, double hi) {
    // Works on the ends ordered by a, so one test per border is enough; the original direction is
    // restored at the end.
    bool swap = *a1 > *a2;
    double sa = swap ? *a2 : *a1, sb = swap ? *b2 : *b1;
    double la = swap ? *a1 : *a2, lb = swap ? *b1 : *b2;
    if (sa > hi || la < lo)
        return false;
    // Both cuts interpolate along the uncut segment, so cutting at the low border doesn't disturb
    // the cut at the high one. For a 0..10 and b 0..20 with borders 2 and 5, b becomes 4 and 10.
    double a0 = sa, b0 = sb, a9 = la, b9 = lb;
    if (sa < lo) {
        // The divisor cannot be zero: a0 is below lo here, and a9 is at least lo because of the
        // early return. The same reasoning holds for the cut at hi.
        sb = b0 + (b9 - b0) * (lo - a0) / (a9 - a0);
        sa = lo;
    }
    if (la > hi) {
        lb = b0 + (b9 - b0) * (hi - a0) / (a9 - a0);
        la = hi;
    }
    if (swap) {
        *a1 = la, *b1 = lb, *a2 = sa, *b2 = sb;
    } else {
        *a1 = sa, *b1 = sb, *a2 = la, *b2 = lb;
    }
    return true;
}

} // namespace

// Clips a segment in place, first against y and then, with the shortened segment, against x.
// Returns 0 when nothing is left or a coordinate isn't finite; the points may already have been
// cut in y by then, so callers must not use them after a 0.
int qel_render_clip(double *x1, double *y1, double *x2, double *y2, double xlo, double xhi,
                    double ylo, double yhi) {
    if (!std::isfinite(*x1) || !std::isfinite(*y1) || !std::isfinite(*x2) || !std::isfinite(*y2))
        return 0;
    if (!clip_one(y1, x1, y2, x2, ylo, yhi))
        return 0;
    if (!clip_one(x1, y1, x2, y2, xlo, xhi))
        return 0;
    return 1;
}

// ---- axes ----------------------------------------------------------------------------

namespace {

// Raises by repeated squaring, with recursion depth growing as the logarithm of n: power(x, 5)
// squares x*x and multiplies by x once more. Negative exponents go through the reciprocal.
double power(double x, long n) {
    if (n < 0)
        return 1 / power(x, -n);
    if (n == 0)
        return 1;
    double half = power(x, n / 2);
    return n % 2 ? half * half * x : half * half;
}

long text_measure(qel_eval_context *context, const char *name, const char *text) {
    long v = 0;
    return qel_get_text_attribute(context, name, text, &v) ? v : 0;
}

long text_height(qel_eval_context *context, const char *text) {
    return text_measure(context, "ascent", text) + text_measure(context, "descent", text);
}

// k counts units of 10^(e-1), and the small exponents scale it back to the real value. The default
// case prints a mantissa to be read with the "x1e" text of the axis: e = 3 and k = 25 give "2.5",
// meaning 2500. Its cases must stay in line with the test for that text in qel_render_axis.
void format_label(char *text, size_t size, long e, double k) {
    switch (e) {
    case -2: snprintf(text, size, "%.3f", k * 0.001); break;
    case -1: snprintf(text, size, "%.2f", k * 0.01); break;
    case 0: snprintf(text, size, "%.1f", k * 0.1); break;
    case 1: snprintf(text, size, "%.0f", k); break;
    case 2: snprintf(text, size, "%.0f", k * 10); break;
    default: snprintf(text, size, "%.1f", k / 10); break;
    }
}

} // namespace

// Lays out one axis between pixels start and length and returns how many labels fit without
// overlap. With measure set it writes no commands but still reports label sizes and ticks, so a
// caller can decide on the layout before drawing. ticks needs room for QEL_RENDER_MAX_TICKS
// entries.
int qel_render_axis(qel_eval_context *context, double low, double high, long gap, long start,
                    long length, long position, int is_x, long *label_width, long *label_height,
                    int measure, int *tick_count, long *ticks) {
    *label_width = *label_height = 0;
    *tick_count = 0;
    double span = high - low;
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    // Splits the span into r times 10^e. For 0..40, e is 1 and r is 4, so d is 5, the unit is 1
    // and ticks fall on 0, 5, 10 up to 40. If rounding puts e one too low for an exact power of
    // ten, r is 10 and the step of 10 still fits.
    long e = (long)floor(log(span) / log(10.0));
    double r = span / power(10, e);
    double d = r <= 2 ? 2 : r <= 5 ? 5 : 10;
    double unit = power(10, e - 1);
    double lo = low / unit, hi = high / unit;
    // Tick indices are rounded outward, so the first and last may lie outside the range; the loop
    // tests them again.
    double first = floor(lo / d), last = ceil(hi / d);
    if (!std::isfinite(first) || !std::isfinite(last) || fabs(first) >= kTickResolution ||
        fabs(last) >= kTickResolution)
        return 0;
    // Ticks keep scaling by the full length, while the exponent text below shortens only the room
    // left for labels.
    long length0 = length;
    if (e <= -3 || e >= 3) {
        char text[32];
        snprintf(text, sizeof text, "x1e%ld", e);
        long w = text_measure(context, "width", text), h = text_height(context, text);
        *label_width = w;
        *label_height = h;
        if (is_x) {
            if (!measure)
                qel_render_line(context, "text %ld,%ld,%ld,\"%s\"\n", length - 1, position - 5,
                                3L, text);
            length -= w;
        } else {
            if (!measure)
                qel_render_line(context, "text %ld,%ld,%ld,\"%s\"\n", position - 5, length - 1,
                                3L, text);
            length -= h;
        }
    }
    // The first pixel a label may occupy. It starts up to gap pixels before the axis, so the first
    // label can stick out a little, but not below 0.
    long boundary = start - gap < 0 ? 0 : start - gap;
    double scale = (double)(length0 - start);
    int labels = 0, ticked = 0;
    // Counted, not stepped: a span of 10 r units holds a dozen steps at most.
    for (int i = 0; i <= 1000 && first + i <= last; i++) {
        double k = d * (first + i);
        // The range is 10 r units wide, hence the division by r and by 10. With lo 0, r 4 and
        // scale 200, k = 20 lands 100 pixels after start, halfway.
        long p = start + qel_render_pixel((k - lo) * scale / r / 10);
        if (lo <= k && k <= hi) {
            if (!measure) {
                if (is_x)
                    qel_render_line(context, "line %ld,%ld,%ld,%ld\n", p, position, p,
                                    position - 5);
                else
                    qel_render_line(context, "line %ld,%ld,%ld,%ld\n", position, p, position - 5,
                                    p);
            }
            if (ticked < QEL_RENDER_MAX_TICKS)
                ticks[ticked++] = p;
        }
        // Labels get a tolerance of a tenth of a unit, so rounding at an end of the range doesn't
        // lose the label there.
        if (lo - 0.1 <= k && k <= hi + 0.1) {
            char text[64];
            format_label(text, sizeof text, e, k);
            long w = text_measure(context, "width", text) + 2;
            long h = text_height(context, text) + 2;
            long extent = is_x ? w : h;
            // A label that would touch the previous one or run past the remaining length is
            // skipped; its tick stays. The 2 added to its size keeps neighbours apart.
            if (p - extent / 2 >= boundary && p + extent / 2 <= length) {
                boundary = p + extent / 2;
                labels++;
                if (w > *label_width)
                    *label_width = w;
                if (h > *label_height)
                    *label_height = h;
                if (!measure) {
                    if (is_x)
                        qel_render_line(context, "text %ld,%ld,%ld,\"%s\"\n", p, position - 5, 2L,
                                        text);
                    else
                        qel_render_line(context, "text %ld,%ld,%ld,\"%s\"\n", position - 5, p, 6L,
                                        text);
                }
            }
        }
        if (lo <= k + d / 2 && k + d / 2 <= hi && !measure) {
            // The minor tick lies at k + d / 2. The numerator is doubled to hold that half, so the
            // divisor is 20 instead of 10.
            long m = start + qel_render_pixel((2 * (k - lo) + d) * scale / r / 20);
            if (is_x)
                qel_render_line(context, "line %ld,%ld,%ld,%ld\n", m, position, m, position - 3);
            else
                qel_render_line(context, "line %ld,%ld,%ld,%ld\n", position, m, position - 3, m);
        }
    }
    // Adds the 5 pixels between the axis line and its labels, which the long ticks fill.
    if (is_x)
        *label_height += 5;
    else
        *label_width += 5;
    *tick_count = ticked;
    return labels;
}

// Measures first and draws afterwards, because the two axes depend on each other: the x labels'
// height sets where y starts, and the y labels' width sets where x starts. An axis is kept if at
// least 3 labels fit and more than 75 pixels remain beside its labels.
void qel_render_draw_axes(qel_eval_context *context, double xlo, double xhi, double ylo,
                          double yhi, long width, long height, qel_render_axes *out) {
    memset(out, 0, sizeof *out);
    // How far the first label may reach back before the start of its axis: about two thirds of a
    // typical x label's width, and half a label's height for y.
    long xgap = text_measure(context, "width", "-0.0") * 2 / 3 + 1;
    long ygap = text_height(context, "0.0") / 2 + 1;
    long lw, lh;
    int ticks;
    long pos[QEL_RENDER_MAX_TICKS];

    int n = qel_render_axis(context, xlo, xhi, xgap, 0, width, 0, 1, &lw, &lh, 1, &ticks, pos);
    bool x_counts = n >= 3 && height - lh > 75;
    long ystart = x_counts ? lh : 0;

    n = qel_render_axis(context, ylo, yhi, ygap, ystart, height, 0, 0, &lw, &lh, 1, &ticks, pos);
    bool y_counts = n >= 3 && width - lw > 75;
    long left = y_counts ? lw : 0, bottom = 0;

    // The first x result assumed no y axis, so x is measured again from the real left edge. The x
    // axis appears only together with a y axis; otherwise bottom stays 0 and the graph takes the
    // full height.
    x_counts = false;
    if (y_counts && left > 0) {
        n = qel_render_axis(context, xlo, xhi, xgap, left, width, 0, 1, &lw, &lh, 1, &ticks, pos);
        x_counts = n >= 3 && height - lh > 75;
        if (x_counts)
            bottom = lh;
    }
    if (x_counts) {
        qel_render_line(context, "line %ld,%ld,%ld,%ld\n", left - 1, bottom - 1, width - 1,
                        bottom - 1);
        // The drawing pass repeats the last measurement with the same ranges and extents, so the
        // labels fit the space reserved for them. It also fills the tick positions handed to the
        // caller.
        qel_render_axis(context, xlo, xhi, xgap, left, width, bottom - 1, 1, &lw, &lh, 0,
                        &out->x_tick_count, out->x_ticks);
    }
    if (y_counts) {
        qel_render_line(context, "line %ld,%ld,%ld,%ld\n", left - 1, bottom - 1, left - 1,
                        height - 1);
        qel_render_axis(context, ylo, yhi, ygap, bottom, height, left - 1, 0, &lw, &lh, 0,
                        &out->y_tick_count, out->y_ticks);
    }
    out->left = left;
    out->bottom = bottom;
    out->x_drawn = x_counts;
    out->y_drawn = y_counts;
}

// ---- the common frame -------------------------------------------------------------------

namespace {

// The visible range and the pixels it maps to: xlo..xhi onto left..width and ylo..yhi onto
// bottom..height. width and height are thus end coordinates, not the size of the graph area.
struct Frame {
    double xlo, xhi, ylo, yhi; // visible
    long width, height, left, bottom;
};

typedef void (*PointDrawer)(const qel_render_args &a, const Frame &f);
// Changes the ranges in place before they are settled, so it may leave them flat or not finite.
typedef void (*RangeAdjuster)(const qel_render_args &a, double *xlo, double *xhi, double *ylo,
                              double *yhi);

// Entries first and second fix a range when both are finite numbers in order.
bool view_range(const qel_render_args &a, int first, double *lo, double *hi) {
    if (a.count < first + 1 || !qel_view_has(a.count, a.view, first, QEL_VIEW_NUMBER) ||
        !qel_view_has(a.count, a.view, first + 1, QEL_VIEW_NUMBER))
        return false;
    double l = qel_view_number(a.count, a.view, first);
    double h = qel_view_number(a.count, a.view, first + 1);
    // Written as a negation so that NaN fails too. On failure the outputs stay untouched and the
    // range comes from the data.
    if (!(l < h) || !std::isfinite(l) || !std::isfinite(h))
        return false;
    *lo = l;
    *hi = h;
    return true;
}

// A range adjuster sees the data's own ends; without one a range that is
// no range yet is widened at once.
void find_range(const qel_render_args &a, int first, const double *values, int count,
                int margin, bool settle, double *lo, double *hi) {
    // A range given in the view is taken exactly, without margin. A range adjuster still runs on
    // it later in frame.
    if (view_range(a, first, lo, hi))
        return;
    qel_render_extent(values, count, lo, hi);
    if (margin)
        qel_render_margin(lo, hi);
    else if (settle)
        qel_render_settle(lo, hi);
}

// Draws one whole picture. The order matters: ranges are found and widened, then narrowed by
// scrolling, then the axes fix left and bottom, and only then can the point drawer map values to
// pixels.
int frame(const qel_render_args &a, int x_margin, int y_margin, PointDrawer draw,
          RangeAdjuster adjust) {
    // Without x values the window is just cleared, which also guarantees the drawers at least one
    // x value.
    if (a.x_count < 1) {
        qel_render_line(a.context, "clear\n");
        return 1;
    }
    Frame f;
    f.width = qel_render_attribute(a.context, "draw-area-x-size");
    f.height = qel_render_attribute(a.context, "draw-area-y-size");
    if (f.width <= 0 || f.height <= 0 || f.width > (long)kPixelLimit ||
        f.height > (long)kPixelLimit) {
        // No room for a graph area left of nothing.
        qel_render_line(a.context, "clear\n");
        return 1;
    }
    double xlo, xhi, ylo, yhi;
    // View entries 1 and 2 hold the x range, 3 and 4 the y range.
    find_range(a, 1, a.x, a.x_count, x_margin, !adjust, &xlo, &xhi);
    find_range(a, 3, a.y, a.y_count, y_margin, !adjust, &ylo, &yhi);
    if (adjust) {
        adjust(a, &xlo, &xhi, &ylo, &yhi);
        qel_render_settle(&xlo, &xhi);
        qel_render_settle(&ylo, &yhi);
    }
    // Scrolling comes after all widening, so the scroll bar's fractions refer to the full range,
    // margins included.
    qel_render_visible(a.context, 'x', &xlo, &xhi);
    qel_render_visible(a.context, 'y', &ylo, &yhi);
    qel_render_line(a.context, "clear\n");
    // Needs the printf writer, since qel_render_line has no %e.
    qel_render_printf(a.context, "axis %e,%e,%e,%e\n", xlo, xhi, ylo, yhi);
    qel_render_axes axes;
    qel_render_draw_axes(a.context, xlo, xhi, ylo, yhi, f.width, f.height, &axes);
    f.left = axes.left;
    f.bottom = axes.bottom;
    // Unlike the fields of Frame, the last two numbers here are sizes, measured from left and
    // bottom.
    qel_render_line(a.context, "graph_area %ld,%ld,%ld,%ld\n", f.left, f.bottom,
                    f.width - f.left, f.height - f.bottom);
    f.xlo = xlo, f.xhi = xhi, f.ylo = ylo, f.yhi = yhi;
    draw(a, f);
    return 1;
}

long px(const Frame &f, double v) { return qel_render_map(v, f.xlo, f.xhi, f.left, f.width); }
long py(const Frame &f, double v) { return qel_render_map(v, f.ylo, f.yhi, f.bottom, f.height); }

// Clips in data coordinates before mapping, so the cut keeps the slope of the line. The ends are
// passed by value, and clipping changes local copies.
void segment(const qel_render_args &a, const Frame &f, double x1, double y1, double x2,
             double y2) {
    if (!qel_render_clip(&x1, &y1, &x2, &y2, f.xlo, f.xhi, f.ylo, f.yhi))
        return;
    qel_render_line(a.context, "line %ld,%ld,%ld,%ld\n", px(f, x1), py(f, y1), px(f, x2),
                    py(f, y2));
}

// The borders count as inside. A NaN coordinate fails the comparisons, so such a point gets no
// mark.
bool visible(const Frame &f, double x, double y) {
    return f.xlo <= x && x <= f.xhi && f.ylo <= y && y <= f.yhi;
}

// ---- point drawers -------------------------------------------------------------------

void draw_envelope(const qel_render_args &a, const Frame &f) {
    // Thins a long series: a group of samples becomes one steep stroke from its least to its
    // greatest y, so peaks survive. The group size assumes x values about 1 apart: a range of 8000
    // on 400 pixels gives 20 per pixel, half of that is 10, and the step is 11.
    const double *x = a.x, *y = a.y;
    if (!y)
        return;
    // About half the samples that fall on one pixel, in double so that a wide
    // range cannot overflow, then kept to an index step that exists.
    double groups = trunc((f.xhi - f.xlo) / (double)(f.width - f.left)) / 2;
    double step = floor(groups) + 1;
    if (!(step >= 1))
        step = 1;
    // Also keeps the cast to int below in range.
    if (step > a.x_count)
        step = a.x_count;
    int s0 = (int)step;
    for (int i = 0;;) {
        int s = s0;
        if (i >= a.x_count - s || i >= a.y_count - 1)
            break;
        // Shortens the last group so it ends at the last y value; x[i + s] is already known to
        // exist from the loop test.
        if (i + s > a.y_count - 1)
            s = a.y_count - 1 - i;
        // Normally the last sample of a group is also the first of the next, so neighbouring
        // groups share a point.
        int last = s; // last index of the group, relative to i
        int next = s; // where the next group starts, relative to i
        // Cuts the group before the first x that falls below its start. For x = 5, 6, 7, 0, 1 with
        // s = 4, j stops at 3: samples 0 to 2 form this group and the next starts at the 0. next
        // is at least 1, so the loop moves on.
        if (!(x[i] <= x[i + s])) {
            // The x values fall back inside the group: data that restarts.
            int j = 1;
            while (j < s && !(x[i + j] < x[i]))
                j++;
            last = j - 1;
            next = j;
        }
        bool any = false;
        double least = 0, greatest = 0;
        for (int g = i; g <= i + last; g++) {
            if (!std::isfinite(y[g]))
                continue;
            if (!any || y[g] < least)
                least = y[g];
            if (!any || y[g] > greatest)
                greatest = y[g];
            any = true;
        }
        if (any && std::isfinite(x[i])) {
            // The stroke runs upward if the group ends higher than it starts, otherwise downward,
            // and spans one unit of x.
            if (y[i] < y[i + last])
                segment(a, f, x[i], least, x[i] + 1, greatest);
            else
                segment(a, f, x[i], greatest, x[i] + 1, least);
        }
        i += next;
    }
}

// Joins neighbouring points. A point that isn't finite leaves a gap, because the clip rejects both
// segments touching it.
void draw_segments(const qel_render_args &a, const Frame &f) {
    for (int i = 0; i < a.x_count - 1 && i < a.y_count - 1; i++)
        segment(a, f, a.x[i], a.y[i], a.x[i + 1], a.y[i + 1]);
}

// Marks reach 2 pixels from the point and are cut at the graph area's edges; a point at left + 1
// has a left arm of 1 pixel.
void draw_plus(const qel_render_args &a, const Frame &f) {
    for (int i = 0; i < a.x_count && i < a.y_count; i++) {
        if (!visible(f, a.x[i], a.y[i]))
            continue;
        long x = px(f, a.x[i]), y = py(f, a.y[i]);
        qel_render_line(a.context, "line %ld,%ld,%ld,%ld\n", x - 2 > f.left ? x - 2 : f.left, y,
                        x + 2 < f.width ? x + 2 : f.width, y);
        qel_render_line(a.context, "line %ld,%ld,%ld,%ld\n", x, y + 2 < f.height ? y + 2 : f.height,
                        x, y - 2 > f.bottom ? y - 2 : f.bottom);
    }
}

long lmin(long a, long b) { return a < b ? a : b; }

void draw_cross(const qel_render_args &a, const Frame &f) {
    for (int i = 0; i < a.x_count && i < a.y_count; i++) {
        if (!visible(f, a.x[i], a.y[i]))
            continue;
        long x = px(f, a.x[i]), y = py(f, a.y[i]);
        // Room in the four directions, at most 2 pixels. An arm uses the smaller of its two rooms
        // for both x and y, so it stays diagonal at an edge: with l = 1 and u = 2 it ends at x -
        // 1, y + 1.
        long l = lmin(x - f.left, 2), r = lmin(f.width - x, 2);
        long u = lmin(f.height - y, 2), d = lmin(y - f.bottom, 2);
        qel_render_line(a.context, "line %ld,%ld,%ld,%ld\n", x - lmin(l, u), y + lmin(l, u),
                        x + lmin(r, d), y - lmin(r, d));
        qel_render_line(a.context, "line %ld,%ld,%ld,%ld\n", x - lmin(l, d), y - lmin(l, d),
                        x + lmin(r, u), y + lmin(r, u));
    }
}

void adjust_bars(const qel_render_args &a, double *xlo, double *xhi, double *ylo, double *yhi) {
    // Adds one average spacing on both sides so the outer bars have room: five values over 0..4
    // give a pitch of 1 and the range -1..5.
    double pitch = a.x_count >= 2 && *xhi > *xlo ? (*xhi - *xlo) / (a.x_count - 1) : 1;
    *xlo -= pitch;
    *xhi += pitch;
    // Raises only the upper end, since bars stand on the bottom of the graph area. 0..10 becomes
    // 0..10.5, and 0..0 becomes 0..1.
    double lo = *ylo, hi = *yhi;
    if (lo == 0 && hi == 0)
        hi = 1;
    else if (fabs(hi - lo) / (fabs(lo) + fabs(hi)) < 0.000001)
        hi = hi + 0.1 * fabs(hi);
    else {
        double c = (lo + hi) / 2;
        hi = c + 1.1 * (hi - c);
    }
    *yhi = hi;
}

void draw_bars(const qel_render_args &a, const Frame &f) {
    double t = 1;
    // Bars are two thirds as wide as the distance between the first two x values, which stands for
    // the whole series.
    if (a.x_count >= 2 && std::isfinite(a.x[1] - a.x[0]))
        t = 2.0 / 3.0 * fabs(a.x[1] - a.x[0]);
    qel_render_line(a.context, "brush_color black\n");
    long previous = -1;
    for (int i = 0; i < a.x_count && i < a.y_count; i++) {
        if (!std::isfinite(a.x[i]) || !std::isfinite(a.y[i]))
            continue;
        // Sides and top are cut to the visible range. A bar wholly outside sideways, or with its
        // top below the range, is skipped.
        double left = fmax(a.x[i] - t / 2, f.xlo), right = fmin(a.x[i] + t / 2, f.xhi);
        double top = fmin(a.y[i], f.yhi);
        if (!(left <= right && f.ylo <= top))
            continue;
        long l = px(f, left), r = px(f, right), p = py(f, top);
        // Leaves a pixel free after the previous bar: if that ended at 10 and this one runs from
        // 11 to 20, it starts at 12. A bar too narrow for the shift keeps its place. The starting
        // value of -1 makes a first bar at pixel 0 begin at 1.
        if (previous + 1 >= l && previous + 1 < r)
            l = previous + 2;
        qel_render_line(a.context, "filled_rectangle %ld,%ld,%ld,%ld\n", l, f.bottom, r, p);
        previous = r;
    }
}

// A null x thus makes frame clear the window, while a null y still gives the frame and axes but no
// points.
qel_render_args args(qel_eval_context *context, int count, const compiled_script_arg *view,
                     const double *x, int x_count, const double *y, int y_count) {
    // Without values a count means nothing.
    return qel_render_args{context, count, view, x,         x ? x_count : 0,
                           y,       y ? y_count : 0};
}

} // namespace

// No margin in x, so the trace fills the width of the graph.
int qel_show_x_t(qel_eval_context *context, int count, const compiled_script_arg *view,
                 const double *x, int x_count, const double *y, int y_count) {
    return frame(args(context, count, view, x, x_count, y, y_count), 0, 1, draw_envelope,
                 nullptr);
}

// Both directions get a margin, as either may hold arbitrary data.
int qel_show_x_y(qel_eval_context *context, int count, const compiled_script_arg *view,
                 const double *x, int x_count, const double *y, int y_count) {
    return frame(args(context, count, view, x, x_count, y, y_count), 1, 1, draw_segments,
                 nullptr);
}

int qel_show_plus(qel_eval_context *context, int count, const compiled_script_arg *view,
                  const double *x, int x_count, const double *y, int y_count) {
    return frame(args(context, count, view, x, x_count, y, y_count), 0, 1, draw_plus, nullptr);
}

int qel_show_cross(qel_eval_context *context, int count, const compiled_script_arg *view,
                   const double *x, int x_count, const double *y, int y_count) {
    return frame(args(context, count, view, x, x_count, y, y_count), 0, 1, draw_cross, nullptr);
}

// Margins are off because adjust_bars does the widening and needs the data's own ends for its
// spacing.
int qel_show_bars(qel_eval_context *context, int count, const compiled_script_arg *view,
                  const double *x, int x_count, const double *y, int y_count) {
    return frame(args(context, count, view, x, x_count, y, y_count), 0, 0, draw_bars,
                 adjust_bars);
}
