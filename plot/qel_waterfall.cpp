// The pictures of the frequency transforms' point streams: one spectrum as
// magnitude bars under its phase curve, and a sequence of spectra as a
// waterfall, each frame shifted toward the upper right and coloured along a
// red-green-blue cycle. Both reuse the frame pieces of the point pictures.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "plot/qel_graph.h"
#include "plot/qel_render.h"
#include "plot/qel_transform.h"

namespace {

constexpr double kPi = 3.141592653589;
// MAX_FRAMES sizes the arrays of Stream, and read_stream refuses a larger claim. POLYGON_PIECE is
// tested after a whole bin, which can add three outline points, so an outline piece may reach 80
// points.
enum { MAX_FRAMES = 2048, POLYGON_PIECE = 78 };

void clear(qel_eval_context *context) { qel_render_line(context, "clear\n"); }

// Reads entries 1 and 2 of the view as low and high end. On failure the outputs stay untouched and
// the callers take the range from the data.
bool view_range(int count, const compiled_script_arg *view, double *lo, double *hi) {
    if (!qel_view_has(count, view, 1, QEL_VIEW_NUMBER) ||
        !qel_view_has(count, view, 2, QEL_VIEW_NUMBER))
        return false;
    double l = qel_view_number(count, view, 1), h = qel_view_number(count, view, 2);
    // Written as a negated comparison so that NaN is refused along with an empty or reversed
    // range.
    if (!(l < h) || !std::isfinite(l) || !std::isfinite(h))
        return false;
    *lo = l;
    *hi = h;
    return true;
}

// A view number truncated to an unsigned integer; 0 when missing or negative.
unsigned view_unsigned(int count, const compiled_script_arg *view, int n) {
    if (!qel_view_has(count, view, n, QEL_VIEW_NUMBER))
        return 0;
    double v = trunc(qel_view_number(count, view, n));
    // The negated test sends NaN to 0 as well. Together with the cap below it keeps the cast in
    // range, outside of which it is undefined.
    if (!(v >= 0))
        return 0;
    return v >= (double)UINT_MAX ? UINT_MAX : (unsigned)v;
}

// The high end only: the low end stays the data's least value.
void widen_high(double lo, double *hi) {
    // Both ends at 0 would make the quotient below 0/0, so this case comes first. Equal ends at 5
    // give a high end of 5.5; a range of 2 to 12 has its centre at 7 and gets 7 + 1.1 * 5 = 12.5.
    if (lo == 0 && *hi == 0)
        *hi = 1;
    else if (fabs(*hi - lo) / (fabs(lo) + fabs(*hi)) < 0.000001)
        *hi = *hi + 0.1 * fabs(*hi);
    else {
        double c = (lo + *hi) / 2;
        *hi = c + 1.1 * (*hi - c);
    }
}

// Width and height are measured from the origin of the drawing area, not from left and bottom: the
// plot itself is width - left pixels wide and height - bottom high.
struct Area {
    double xlo, xhi, ylo, yhi; // visible
    long width, height, left, bottom;
};

long map_x(const Area &a, double v) { return qel_render_map(v, a.xlo, a.xhi, a.left, a.width); }
long map_y(const Area &a, double v) {
    return qel_render_map(v, a.ylo, a.yhi, a.bottom, a.height);
}

} // namespace

// Places red, green and blue at 0, 1 and 2 on a circle of length 3 and mixes them by distance. p =
// 0 gives pure red, p = 1/3 pure green, and p = 1/6 lies half a unit from both and gives
// 255,255,0.
void qel_render_palette(double p, int rgb[3]) {
    static const double palette[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    double h = 3 * p, sum[3] = {0, 0, 0};
    for (int i = 0; i < 3; i++) {
        double distance = h - i;
        // Wraps the distance into the range above -1.5 up to 1.5, so the shorter way round the
        // circle counts and blue blends back into red.
        while (distance > 1.5)
            distance -= 3;
        while (distance <= -1.5)
            distance += 3;
        // Full weight up to a distance of 0.5, then a straight fall to 0 at 1.
        double weight = fmin(fmax(2 - 2 * fabs(distance), 0.0), 1.0);
        for (int c = 0; c < 3; c++)
            sum[c] += weight * palette[i][c];
    }
    for (int c = 0; c < 3; c++) {
        double v = fmin(sum[c], 255.0);
        rgb[c] = std::isfinite(v) ? (int)floor(v + 0.5) : 0;
    }
}

// ---- a spectrum with its phase ----------------------------------------------------------

int qel_show_fft_pairs(qel_eval_context *context, int count, const compiled_script_arg *view,
                       const double *x, int x_count, const double *y, int y_count) {
    // Entry 0 is a header: x[0] is the number of bins and y[0] the spacing between them. Nine x
    // entries therefore need x[0] = 8. Data that does not fit clears the picture and still returns
    // 1.
    if (!x || !y || x_count < 2 || y_count < x_count || !(x[0] + 1 == x_count)) {
        clear(context);
        return 1;
    }
    Area a;
    a.width = qel_render_attribute(context, "draw-area-x-size");
    a.height = qel_render_attribute(context, "draw-area-y-size");
    if (a.width <= 0 || a.height <= 0 || a.width > 1000000 || a.height > 1000000) {
        clear(context);
        return 1;
    }
    int bins = x_count - 1;
    double step = std::isfinite(y[0]) ? y[0] : 0;
    // Leaves one step of room on both sides of the bin centres: 8 bins 100 apart have centres from
    // 0 to 700 and an axis from -100 to 800.
    double xlo = -step, xhi = bins * step;
    qel_render_settle(&xlo, &xhi);

    double llo, lhi;
    if (!view_range(count, view, &llo, &lhi)) {
        qel_render_extent(x + 1, bins, &llo, &lhi);
        widen_high(llo, &lhi);
    }
    qel_render_settle(&llo, &lhi);
    // Remembers the floor of the full range before the visible range is applied, so bars keep
    // their foot there when the view reaches further down.
    double foot_low = llo;
    // Fixed at ten percent beyond pi on both sides, so the phase curve does not follow the level
    // range or its visible part.
    const double plo = -1.1 * kPi, phi = 1.1 * kPi;

    qel_render_visible(context, 'x', &xlo, &xhi);
    qel_render_visible(context, 'y', &llo, &lhi);
    clear(context);
    qel_render_printf(context, "axis %e,%e,%e,%e\n", xlo, xhi, llo, lhi);

    // Room at the right for the phase scale: 8 pixels from the scale line to its labels, plus the
    // width of the widest label when that can be measured.
    long reserve = 8;
    {
        long w = 0;
        if (qel_get_text_attribute(context, "width", "-180", &w))
            reserve += w;
    }
    qel_render_line(context, "pen_color blue\n");
    qel_render_axes axes;
    qel_render_draw_axes(context, xlo, xhi, llo, lhi, a.width - reserve, a.height, &axes);
    a.left = axes.left;
    a.bottom = axes.bottom;
    long scale_x = a.width - reserve, plot_width = a.width;
    // Without a left margin the phase scale is left out and the plot takes the full width.
    if (a.left > 0) {
        long B = a.bottom, P = scale_x, h = a.height - B;
        qel_render_line(context, "pen_color red\n");
        qel_render_line(context, "line %ld,%ld,%ld,%ld\n", P, B, P, a.height);
        // The heights of -pi ... pi in steps of pi/4 within the phase range.
        static const struct {
            // Fractions of the plot height. With the range running from -1.1 pi to 1.1 pi, -pi
            // lies at 0.1/2.2 = 1/22 and a step of pi/4 adds 5/44.
            long num, den;
            const char *label; // none: a minor tick
        } ticks[] = {{1, 22, "-180"}, {7, 44, nullptr}, {3, 11, "-90"},
                     {17, 44, nullptr}, {1, 2, "0"},     {27, 44, nullptr},
                     {8, 11, "90"},     {37, 44, nullptr}, {21, 22, "180"}};
        for (const auto &t : ticks) {
            // Multiplies before dividing, since the integer quotient num/den would be 0. With h =
            // 440 the label -180 stands 20 pixels above the bottom, 0 at 220 and 180 at 420.
            long ty = B + t.num * h / t.den;
            qel_render_line(context, "line %ld,%ld,%ld,%ld\n", P, ty, P + (t.label ? 5 : 3), ty);
            if (t.label)
                qel_render_line(context, "text %ld,%ld,%ld,\"%s\"\n", P + 8, ty, 4L, t.label);
        }
        plot_width = P;
    }
    // From here on the width ends at the phase scale, so that bars, curve and graph_area share the
    // horizontal scale of the axes drawn above.
    a.width = plot_width;
    a.xlo = xlo, a.xhi = xhi, a.ylo = llo, a.yhi = lhi;
    qel_render_line(context, "graph_area %ld,%ld,%ld,%ld\n", a.left, a.bottom,
                    a.width - a.left, a.height - a.bottom);
    qel_render_line(context, "brush_color yellow\n");
    qel_render_line(context, "filled_rectangle %ld,%ld,%ld,%ld\n", a.left, a.bottom,
                    a.width - 1, a.height - 1);

    qel_render_line(context, "brush_color blue\n");
    // The foot rises to the visible low end when the view cuts off the floor; bars that end below
    // it are skipped in the loop.
    double foot = fmax(foot_low, llo);
    for (int k = 0; k < bins; k++) {
        double level = x[k + 1];
        if (!std::isfinite(level))
            continue;
        double c = k * step;
        // A bar covers a third of a step on both sides of its centre, leaving a third free between
        // neighbours. With step 90, bin 2 runs from 150 to 210 before it is cut to the visible
        // range.
        double left = fmax(c - step / 3, xlo), right = fmin(c + step / 3, xhi);
        double top = fmin(level, lhi);
        if (left <= right && foot <= top)
            qel_render_line(context, "filled_rectangle %ld,%ld,%ld,%ld\n", map_x(a, left),
                            map_y(a, foot), map_x(a, right), map_y(a, top));
    }

    qel_render_line(context, "pen_color red\n");
    // A copy keeps the pixel area and x range of the bars, so phase and level of a bin line up;
    // the vertical range alone is replaced.
    Area phase = a;
    phase.ylo = plo;
    phase.yhi = phi;
    // Segment k joins bins k and k + 1. The last one reads y[bins], which exists because y has at
    // least x_count entries; a single bin gives no segment.
    for (int k = 0; k + 1 < bins; k++) {
        double x1 = k * step, y1 = y[k + 1], x2 = (k + 1) * step, y2 = y[k + 2];
        // Works on the addresses of the end points, so the mapping to pixels has to come after it.
        if (!qel_render_clip(&x1, &y1, &x2, &y2, xlo, xhi, plo, phi))
            continue;
        qel_render_line(context, "line %ld,%ld,%ld,%ld\n", map_x(phase, x1), map_y(phase, y1),
                        map_x(phase, x2), map_y(phase, y2));
    }
    return 1;
}

// ---- the waterfall -------------------------------------------------------------------

namespace {

// The first frames entries of start and bins are valid. flo and fhi span the x values, llo and lhi
// the levels.
struct Stream {
    int frames;
    int start[MAX_FRAMES]; // index of each frame's header
    int bins[MAX_FRAMES];
    double flo, fhi, llo, lhi;
};

// Lowers or raises v by a finite value; the first one sets it.
void lower(bool *any, double *v, double by) {
    if (!std::isfinite(by))
        return;
    if (!*any || by < *v)
        *v = by;
    *any = true;
}
void raise(bool *any, double *v, double by) {
    if (!std::isfinite(by))
        return;
    if (!*any || by > *v)
        *v = by;
    *any = true;
}

// A frame stream: per frame a header (b, 0), b points, the least and the
// greatest point; then the trailer (frame count, 0).
bool read_stream(const double *x, const double *y, int n, Stream *s) {
    if (n < 1 || !(y[n - 1] == 0))
        return false;
    int last = n - 1;
    double claimed = trunc(x[last]);
    // Checked before the cast and before the arrays are filled; the negated form refuses NaN too.
    if (!(claimed >= 0 && claimed <= (double)MAX_FRAMES))
        return false;
    int want = (int)claimed;
    bool flo_any = false, fhi_any = false, llo_any = false, lhi_any = false, spread = false;
    s->frames = 0;
    s->flo = s->fhi = s->llo = s->lhi = 0;
    int at = 0;
    while (at < last && y[at] == 0 && s->frames < want) {
        double b = trunc(x[at]);
        // The frame's points must lie before the trailer.
        if (!(b >= 1) || b > (double)(last - at - 3))
            return false;
        int bins = (int)b;
        // The two entries after the points hold the frame's least and greatest values. The ranges
        // come from these, not from a scan of the points.
        int li = at + bins + 1, gi = at + bins + 2;
        lower(&flo_any, &s->flo, x[li]);
        raise(&fhi_any, &s->fhi, x[gi]);
        lower(&llo_any, &s->llo, y[li]);
        raise(&lhi_any, &s->lhi, y[gi]);
        // Done once, at the first frame with two or more points: the low end moves down by one bin
        // spacing. Points at 0, 10, 20 give -10, and a later frame starting at 0 does not raise it
        // again.
        if (!spread && bins > 1) {
            spread = true;
            double distance = x[at + 2] - x[at + 1];
            if (std::isfinite(distance) && flo_any)
                s->flo -= distance;
        }
        s->start[s->frames] = at;
        s->bins[s->frames] = bins;
        s->frames++;
        // A frame takes bins + 3 entries. With 4 points the header is at 0, the points at 1 to 4,
        // the extremes at 5 and 6, and the next header or the trailer at 7.
        at += bins + 3;
    }
    // The claimed number of frames must have been read and the walk must end exactly on the
    // trailer; a stream of no frames is refused.
    return s->frames == want && at == last && want > 0;
}

// Pixels by which a frame is shifted right (E) and up (C) for one step toward the back.
struct Depth {
    double E, C;
};

// The axes with the depth lines of n frames.
Depth draw_grid(qel_eval_context *context, const Area &v, int n, qel_render_axes *axes) {
    qel_render_draw_axes(context, v.xlo, v.xhi, v.ylo, v.yhi, v.width, v.height, axes);
    long L = axes->left, B = axes->bottom;
    // The shares match the range widening in waterfall: 0.25/1.25 is a fifth of the width and
    // 0.5/1.5 a third of the height. A plot of 500 by 300 pixels gives 100 and 100, and five
    // frames then lie 25 pixels apart both ways.
    double Dx = (double)(v.width - L) * 0.25 / 1.25, Dy = (double)(v.height - B) * 0.5 / 1.5;
    // A single frame has no depth.
    Depth d = {n > 1 ? Dx / (n - 1) : 0, n > 1 ? Dy / (n - 1) : 0};
    if (axes->x_drawn) {
        for (int j = 1; j < n; j++)
            qel_render_line(context, "line %ld,%ld,%ld,%ld\n",
                            qel_render_pixel(L - 1 + j * d.E), qel_render_pixel(B - 1 + j * d.C),
                            v.width - 1, qel_render_pixel(B - 1 + j * d.C));
        // Carries the ticks of the front axis to the back as slanted lines along the full depth.
        for (int t = 0; t < axes->x_tick_count; t++) {
            long p = axes->x_ticks[t];
            qel_render_line(context, "line %ld,%ld,%ld,%ld\n", p, B - 1, qel_render_pixel(p + Dx),
                            qel_render_pixel(B - 1 + Dy));
        }
    }
    if (axes->y_drawn) {
        for (int j = 1; j < n; j++)
            qel_render_line(context, "line %ld,%ld,%ld,%ld\n",
                            qel_render_pixel(L - 1 + j * d.E), qel_render_pixel(B - 1 + j * d.C),
                            qel_render_pixel(L - 1 + j * d.E), v.height - 1);
        for (int t = 0; t < axes->y_tick_count; t++) {
            long p = axes->y_ticks[t];
            qel_render_line(context, "line %ld,%ld,%ld,%ld\n", L - 1, p, qel_render_pixel(L - 1 + Dx),
                            qel_render_pixel(p + Dy));
        }
    }
    return d;
}

struct Point {
    long x, y;
};

// Writes "filled_polygon" or "polygon" with its points, piece by piece.
void write_polygon(qel_eval_context *context, const char *command, const std::vector<Point> &p) {
    if (p.empty())
        return;
    // The command is put together over several calls; the line break at the end completes it, so
    // nothing else may be written in between.
    qel_render_line(context, "%s", command);
    for (size_t i = 0; i < p.size(); i++)
        qel_render_line(context, i ? ",%ld,%ld" : " %ld,%ld", p[i].x, p[i].y);
    qel_render_line(context, "\n");
}

// Style bit 1 draws outlines filled with the background colour instead of bars; bit 2 adds links
// between neighbouring frames and has an effect only with bit 1.
int waterfall(qel_eval_context *context, int count, const compiled_script_arg *view,
              const double *x, int x_count, const double *y, int y_count, int style) {
    if (!x || !y || x_count <= 1) {
        clear(context);
        return 1;
    }
    if (!(style & 1))
        style &= ~2;
    static Stream s; // one run at a time: the script language has one thread
    if (x_count != y_count || !read_stream(x, y, x_count, &s)) {
        clear(context);
        return 1;
    }
    Area v;
    v.width = qel_render_attribute(context, "draw-area-x-size");
    v.height = qel_render_attribute(context, "draw-area-y-size");
    if (v.width <= 0 || v.height <= 0 || v.width > 1000000 || v.height > 1000000) {
        clear(context);
        return 1;
    }
    int n = s.frames;
    double xlo, xhi;
    if (!view_range(count, view, &xlo, &xhi)) {
        xlo = s.flo;
        xhi = s.fhi;
    }
    qel_render_settle(&xlo, &xhi);
    double llo = s.llo, lhi = s.lhi;
    qel_render_margin(&llo, &lhi);
    unsigned phase = view_unsigned(count, view, 3);
    unsigned cycle = view_unsigned(count, view, 4);
    // A missing or zero cycle length becomes the number of frames, which also keeps the modulo
    // below from dividing by zero.
    if (cycle < 1)
        cycle = (unsigned)n;

    // Kept from before the widening, since the bins spread over this width and not over the room
    // added for the depth.
    double width0 = xhi - xlo;
    // Makes room for the shifted frames at the right and the top: 0 to 800 becomes 0 to 1000, and
    // levels from -60 to 0 reach up to 30.
    xhi += 0.25 * (xhi - xlo);
    lhi += 0.5 * (lhi - llo);
    qel_render_settle(&xlo, &xhi);
    qel_render_settle(&llo, &lhi);
    qel_render_visible(context, 'x', &xlo, &xhi);
    qel_render_visible(context, 'y', &llo, &lhi);
    v.xlo = xlo, v.xhi = xhi, v.ylo = llo, v.yhi = lhi;

    clear(context);
    qel_render_printf(context, "axis %e,%e,%e,%e\n", xlo, xhi, llo, lhi);
    qel_render_line(context, "pen_color black\n");
    qel_render_axes axes;
    // Has to run before any point is mapped, because it supplies the left and bottom margins and
    // the shift per frame.
    Depth depth = draw_grid(context, v, n, &axes);
    v.left = axes.left;
    v.bottom = axes.bottom;
    qel_render_line(context, "graph_area %ld,%ld,%ld,%ld\n", v.left, v.bottom,
                    v.width - v.left, v.height - v.bottom);

    // Half the pixel pitch of a bin.
    double divisor = (xhi - xlo) * s.bins[0] * 2;
    // With 1000 pixels, a width of 800 before widening, a visible range of 1000 and 8 bins this is
    // 1000 * 800 / 16000 = 50. The bin count of the first frame serves for all frames.
    double wd = divisor != 0 ? trunc((double)v.width * width0 / divisor) : 1;
    long w = wd >= 1 ? qel_render_pixel(wd) : 1;

    auto point = [&](int frame, int bin, int d) {
        int at = s.start[frame] + 1 + bin;
        // Low values are raised to the edge of the visible range; high ones are not limited here.
        // The added w / 2 below centres a bar, which extends from p.x back to p.x - w, on its x
        // value.
        double fx = fmax(x[at], xlo), fy = fmax(y[at], llo);
        long dx = qel_render_pixel(depth.E * d), dy = qel_render_pixel(depth.C * d);
        return Point{map_x(v, fx) + dx + w / 2, map_y(v, fy) + dy};
    };
    std::vector<Point> fill, line;
    // Draws from back to front so that nearer frames cover farther ones. The first frame of the
    // stream is at the back (d = n - 1), the last in front (d = 0).
    for (int d = n - 1; d >= 0; d--) {
        int f = n - 1 - d;
        long dx = qel_render_pixel(depth.E * d), dy = qel_render_pixel(depth.C * d);
        long baseline = v.bottom + dy;
        // Adding n before subtracting d keeps the sum from going below zero, and 64 bits keep it
        // from wrapping. With 5 frames, cycle 5 and phase 0 the back frame gets 1 and the front
        // frame 5 % 5 = 0, which is red.
        uint64_t index = ((uint64_t)phase + (uint64_t)n - (uint64_t)d) % cycle;
        int rgb[3];
        qel_render_palette((double)index / cycle, rgb);
        qel_render_line(context, "pen_color %d,%d,%d\n", rgb[0], rgb[1], rgb[2]);
        if (style & 1)
            qel_render_line(context, "brush_color background\n");
        else
            qel_render_line(context, "brush_color %d,%d,%d\n", rgb[0], rgb[1], rgb[2]);
        int bins = s.bins[f];
        if (!(style & 1)) {
            for (int b = 0; b < bins; b++) {
                int at = s.start[f] + 1 + b;
                if (!std::isfinite(x[at]) || !std::isfinite(y[at]))
                    continue;
                Point p = point(f, b, d);
                // Takes the depth shift out again to compare the bar's left edge with the axis;
                // bars that would start left of it are skipped.
                if (p.x - w - dx >= v.left)
                    qel_render_line(context, "filled_rectangle %ld,%ld,%ld,%ld\n", p.x, p.y,
                                    p.x - w, baseline);
            }
            continue;
        }
        // With d > 0 there is a nearer frame f + 1, so the reads of its start and bins below stay
        // within the stream.
        bool grid = (style & 2) && n >= 2 && d > 0;
        fill.clear();
        line.clear();
        bool started = false;
        for (int b = 0; b < bins; b++) {
            int at = s.start[f] + 1 + b;
            bool usable = std::isfinite(x[at]) && std::isfinite(y[at]);
            if (usable) {
                Point p = point(f, b, d);
                // The first usable point is preceded by one on the baseline, so the filled shape
                // starts with a vertical edge.
                if (!started) {
                    fill.push_back(Point{p.x, baseline});
                    started = true;
                }
                fill.push_back(p);
                line.push_back(p);
                int nb = b; // the same bin of the next frame toward the front
                if (grid && nb < s.bins[f + 1]) {
                    int nat = s.start[f + 1] + 1 + nb;
                    if (std::isfinite(x[nat]) && std::isfinite(y[nat])) {
                        // Goes to the neighbour's point and straight back, so the link is part of
                        // the outline and the curve continues from p.
                        line.push_back(point(f + 1, nb, d - 1));
                        line.push_back(p);
                    }
                }
            }
            bool last = b == bins - 1;
            // Tested even when the current bin is unusable; otherwise a frame ending in such a bin
            // would lose its last piece.
            if (started && ((int)fill.size() >= POLYGON_PIECE ||
                            (int)line.size() >= POLYGON_PIECE || last)) {
                Point end = fill.back();
                fill.push_back(Point{end.x, baseline});
                // The fill goes first, as it would otherwise cover its own outline.
                write_polygon(context, "filled_polygon", fill);
                write_polygon(context, "polygon", line);
                Point tail = line.back();
                fill.clear();
                line.clear();
                if (!last) {
                    // The next outline starts at the last point so the curve has no gap. The next
                    // fill starts one pixel further right at the same height, clear of the column
                    // where the previous piece ended.
                    line.push_back(tail);
                    fill.push_back(Point{end.x + 1, baseline});
                    fill.push_back(Point{end.x + 1, end.y});
                }
            }
        }
    }
    // The background-coloured fills have painted over the grid, so it is drawn again on top. Bars
    // leave this out.
    if (style & 1) {
        qel_render_line(context, "pen_color black\n");
        draw_grid(context, v, n, &axes);
    }
    return 1;
}

} // namespace

int qel_show_multi_bars(qel_eval_context *context, int count, const compiled_script_arg *view,
                        const double *x, int x_count, const double *y, int y_count) {
    return waterfall(context, count, view, x, x_count, y, y_count, 0);
}

int qel_show_multi_lines(qel_eval_context *context, int count, const compiled_script_arg *view,
                         const double *x, int x_count, const double *y, int y_count) {
    return waterfall(context, count, view, x, x_count, y, y_count, 1);
}

int qel_show_multi_grid(qel_eval_context *context, int count, const compiled_script_arg *view,
                        const double *x, int x_count, const double *y, int y_count) {
    return waterfall(context, count, view, x, x_count, y, y_count, 3);
}
