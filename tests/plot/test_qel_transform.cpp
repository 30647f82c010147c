// The built-in transforms through their dispatcher: the argument checks,
// the point streams of the spectrum transforms and of "x_t" and "x_y", and
// the limits of frames, overlaps and references.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plot/qel_builtin.h"
#include "plot/qel_fft.h"
#include "plot/qel_graph.h"
#include "plot/qel_transform.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// An argument view under construction: buffers, numbers and strings.
struct View {
    // Entry 0 is a blank placeholder, since the dispatcher numbers arguments from 1. The first
    // call to buffer(), number() or text() therefore fills entry 1.
    std::vector<compiled_script_arg> entries = std::vector<compiled_script_arg>(1);
    // Keeps a pointer into v, not a copy, so the vector must outlive the view and must not be
    // resized meanwhile. An empty vector gives a count of 0.
    View &buffer(const std::vector<double> &v)
    {
        compiled_script_arg e{};
        e.kind = QEL_VIEW_BUFFER;
        e.values = v.data();
        e.count = (int)v.size();
        entries.push_back(e);
        return *this;
    }
    View &number(double d)
    {
        compiled_script_arg e{};
        e.kind = QEL_VIEW_NUMBER;
        e.number = d;
        entries.push_back(e);
        return *this;
    }
    // The text is referenced, not copied; the tests pass literals, which live long enough.
    View &text(const char *t)
    {
        compiled_script_arg e{};
        e.kind = QEL_VIEW_STRING;
        e.text = t;
        entries.push_back(e);
        return *this;
    }
    // Leaves out the placeholder: View().buffer(x).number(2).number(0.5) holds four entries and
    // counts 3.
    int count() const { return (int)entries.size() - 1; }
};

struct Result {
    // -1 is neither of the answers the tests expect, 0 for refused and 1 for accepted.
    int ok = -1;
    Points points;
};

// Runs the named built-in in a transform run of its own and collects the
// points it added.
Result RunBuiltin(const char *name, const View &view)
{
    // Zeroed, so the count starts at 0 and a transform that adds nothing yields an empty list.
    graph_points *points = (graph_points *)calloc(1, sizeof(graph_points));
    transform_run_data run{};
    run.kind = QEL_RUN_TRANSFORM;
    run.points = points;
    qel_eval_context context;
    qel_init_eval_context(&context, 1024, 0x100000, &run);
    Result r;
    r.ok = qel_do_compiled_transform_script(&context, view.count(), view.entries.data(), name);
    // The points are read back through run.points rather than the local pointer, so whatever the
    // run holds after the call is what gets collected and freed, including nothing at all.
    if (run.points) {
        for (int i = 0; i < run.points->count; i++)
            r.points.emplace_back(run.points->x[i], run.points->y[i]);
        qel_free_graph_points(run.points);
    }
    return r;
}

// A sine on a slope, so neighbouring samples differ and a shifted or swapped sample changes the
// levels. Each value depends on its index alone: a longer ramp begins with the shorter one.
std::vector<double> Ramp(int n)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; i++)
        v[i] = std::sin(0.7 * i) + 0.1 * i;
    return v;
}

// The levels of one spectrum as the transforms compute them.
std::vector<double> Levels(const std::vector<double> &re, const std::vector<double> *im, int count,
                           int window, double reference = 0)
{
    // The transform may run over more points than there are samples, as 13 samples go over 16.
    // Rounding up to a power of two stays below 2 * count, and the extra 16 leaves room for very
    // small counts.
    std::vector<double> a(2 * count + 16), b(2 * count + 16);
    int N = qel_windowed_fft(re.data(), im ? im->data() : nullptr, count, window, a.data(), b.data());
    // Only bins 0 to N/2 are kept, with or without an imaginary part: 16 points give 9 levels.
    std::vector<double> m(N / 2 + 1);
    double largest = 0;
    for (size_t k = 0; k < m.size(); k++) {
        m[k] = std::sqrt(a[k] * a[k] + b[k] * b[k]);
        largest = std::max(largest, m[k]);
    }
    // Written as a negated comparison so that NaN falls back too, along with zero and negative
    // values. The fallback is the largest magnitude, or 1 when all magnitudes are 0, which avoids
    // dividing by zero.
    if (!(reference > 0))
        reference = largest > 0 ? largest : 1;
    for (double &x : m)
        x = qel_fft_level(x, reference);
    return m;
}

// Each point is (bin * step, level). With 13 samples over 16 points and a step of 0.5, the nine
// bins run from 0 to 4.0.
TEST(QelTransforms, FftAddsOneLevelPerBinOverTheStep)
{
    std::vector<double> x = Ramp(13);
    Result r = RunBuiltin("fft", View().buffer(x).number(2).number(0.5));
    ASSERT_EQ(r.ok, 1);
    std::vector<double> want = Levels(x, nullptr, 13, 2);
    ASSERT_EQ(r.points.size(), 9u);
    for (size_t k = 0; k < want.size(); k++) {
        EXPECT_DOUBLE_EQ(r.points[k].first, 0.5 * k);
        EXPECT_DOUBLE_EQ(r.points[k].second, want[k]) << k;
    }
    // Without a reference argument the largest bin is measured against itself, so the highest
    // level must be exactly 0.
    EXPECT_DOUBLE_EQ(*std::max_element(want.begin(), want.end()), 0.0);
}

// The first point carries the number of bins and the step; the bins follow as (level, phase),
// without an x of their own. Eight samples give 5 bins and so 6 points.
TEST(QelTransforms, PairsGiveAHeaderThenLevelAndPhase)
{
    std::vector<double> x = {1, 2, 0, -1, 3, 0.5, -2, 1};
    Result r = RunBuiltin("fft_pairs", View().buffer(x).number(0).number(0.25));
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.points.size(), 6u);
    EXPECT_EQ(r.points[0], std::make_pair(5.0, 0.25));
    std::vector<double> a(32), b(32);
    // Levels() keeps no raw parts, so the transform is run once more here to get the real and
    // imaginary values that the phase needs.
    qel_windowed_fft(x.data(), nullptr, 8, 0, a.data(), b.data());
    std::vector<double> levels = Levels(x, nullptr, 8, 0);
    for (int k = 0; k <= 4; k++) {
        EXPECT_DOUBLE_EQ(r.points[1 + k].first, levels[k]) << k;
        EXPECT_DOUBLE_EQ(r.points[1 + k].second, qel_fft_phase(a[k], b[k])) << k;
    }
    // For the complex variant only the point count and the header are compared, which shows that
    // it shares the layout.
    std::vector<double> im = Ramp(8);
    r = RunBuiltin("complex_fft_pairs", View().buffer(x).buffer(im).number(0).number(1));
    ASSERT_EQ(r.points.size(), 6u);
    EXPECT_EQ(r.points[0], std::make_pair(5.0, 1.0));
}

TEST(QelTransforms, ComplexUsesTheImaginaryBufferUpToTheRealCount)
{
    // im6 is built from im in the same declaration, which works because declarators are
    // initialised from left to right. It holds the six samples that should count; the last three
    // of im must have no effect.
    std::vector<double> re = Ramp(6), im = Ramp(9), im6(im.begin(), im.begin() + 6);
    Result r = RunBuiltin("complex_fft", View().buffer(re).buffer(im).number(3).number(1));
    ASSERT_EQ(r.ok, 1);
    std::vector<double> want = Levels(re, &im6, 6, 3);
    ASSERT_EQ(r.points.size(), want.size());
    for (size_t k = 0; k < want.size(); k++)
        EXPECT_DOUBLE_EQ(r.points[k].second, want[k]) << k;
    // Fewer imaginary samples than real ones: accepted, nothing added.
    for (const char *name : {"complex_fft", "complex_fft_pairs"}) {
        // The buffers are swapped: nine real samples now meet six imaginary ones.
        r = RunBuiltin(name, View().buffer(im).buffer(re).number(0).number(1));
        EXPECT_EQ(r.ok, 1) << name;
        EXPECT_TRUE(r.points.empty()) << name;
    }
    // Here even the closing frame count is missing, unlike the result for empty buffers, which is
    // that one point.
    r = RunBuiltin("multi_complex_fft", View().buffer(im).buffer(re).number(0).number(1).number(4));
    EXPECT_EQ(r.ok, 1);
    EXPECT_TRUE(r.points.empty());
}

// A reference that is absent, negative or not a number entry gives way to the largest magnitude;
// the string "2" is not parsed. A silent buffer has no largest, so 1 is used and its 9 bins read
// -200. A reference of 10 is a factor of ten, or 20 decibels, and moves them to -220.
TEST(QelTransforms, ReferenceIsTheArgumentElseTheLargestElseOne)
{
    std::vector<double> x = Ramp(16), zeros(16, 0.0);
    const struct {
        View view;
        std::vector<double> want;
    } cases[] = {
        {View().buffer(x).number(0).number(1).number(2), Levels(x, nullptr, 16, 0, 2)},
        {View().buffer(x).number(0).number(1), Levels(x, nullptr, 16, 0)},
        {View().buffer(x).number(0).number(1).number(-3), Levels(x, nullptr, 16, 0)},
        {View().buffer(x).number(0).number(1).text("2"), Levels(x, nullptr, 16, 0)},
        {View().buffer(zeros).number(0).number(1), std::vector<double>(9, -200.0)},
        {View().buffer(zeros).number(0).number(1).number(10), std::vector<double>(9, -220.0)},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        Result r = RunBuiltin("fft", cases[i].view);
        ASSERT_EQ(r.points.size(), cases[i].want.size()) << i;
        for (size_t k = 0; k < r.points.size(); k++)
            EXPECT_DOUBLE_EQ(r.points[k].second, cases[i].want[k]) << "case " << i << " bin " << k;
    }
}

// The frames of a frame transform: (start of the frame's points, bins).
struct Frame {
    size_t at;
    int bins;
};

// Walks the stream from header to header. A frame takes one header, its bins and two closing
// points; the last point of the stream is the trailer. With 31 points and 3 bins per frame the
// starts are 0, 6, 12, 18 and 24, and the walk stops at 30. A stream cut off inside a frame misses
// that last position and fails the check below, with the trailer set to -1 if the walk ran past
// the end.
std::vector<Frame> Frames(const Points &p, double *trailer)
{
    std::vector<Frame> frames;
    size_t i = 0;
    while (i + 1 < p.size()) {
        int bins = (int)p[i].first;
        frames.push_back({i, bins});
        i += 1 + bins + 2;
    }
    *trailer = i < p.size() ? p[i].first : -1;
    EXPECT_EQ(i + 1, p.size());
    return frames;
}

// A frame of 4 with an overlap of 2 advances by 2, so ten samples give frames at 0, 2, 4, 6 and 8.
// A frame starts wherever a sample is left: the one at 8 comes although the frame at 6 already
// reaches the end.
TEST(QelTransforms, MultiFftCutsTheBufferIntoOverlappingFrames)
{
    std::vector<double> x = Ramp(10);
    Result r = RunBuiltin("multi_fft", View().buffer(x).number(2).number(1).number(4).number(2));
    ASSERT_EQ(r.ok, 1);
    ASSERT_EQ(r.points.size(), 5u * (1 + 3 + 2) + 1);
    double trailer;
    std::vector<Frame> frames = Frames(r.points, &trailer);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(r.points.back(), std::make_pair(5.0, 0.0));
    for (size_t f = 0; f < frames.size(); f++) {
        size_t at = frames[f].at;
        EXPECT_EQ(r.points[at], std::make_pair(3.0, 0.0));
        // Samples past the end of the buffer count as 0, so the frame at 8 is two samples and two
        // zeros.
        std::vector<double> samples(4, 0.0);
        for (size_t n = 0; n < 4 && 2 * f + n < x.size(); n++)
            samples[n] = x[2 * f + n];
        // The reference is the largest magnitude of this frame alone, so every frame peaks at 0
        // whatever the others hold.
        std::vector<double> want = Levels(samples, nullptr, 4, 2);
        for (int k = 0; k < 3; k++) {
            EXPECT_DOUBLE_EQ(r.points[at + 1 + k].first, k);
            EXPECT_DOUBLE_EQ(r.points[at + 1 + k].second, want[k]) << "frame " << f << " bin " << k;
        }
        double lo = *std::min_element(want.begin(), want.end());
        double hi = *std::max_element(want.begin(), want.end());
        // The two closing points give the frame's lowest and highest level; their x values, 0 and
        // 2, are those of its first and last bin.
        EXPECT_EQ(r.points[at + 4], std::make_pair(0.0, lo));
        EXPECT_EQ(r.points[at + 5], std::make_pair(2.0, hi));
    }
}

// The hop is the frame length less the overlap, both truncated to whole samples and the frame
// bounded to 4 through 16384. For example, 4 with -2 hops by 6 and starts at 0, 6, 12 and 18. In
// the table a NaN overlap means that the argument is left out, while a NaN frame is really passed.
// An empty list of starts stands for a frame at every sample.
TEST(QelTransforms, FrameLengthAndOverlapAreBounded)
{
    std::vector<double> x = Ramp(20);
    const struct {
        double frame, overlap;
        int bins;
        std::vector<int> starts;
    } cases[] = {
        {2, NAN, 3, {0, 4, 8, 12, 16}},        // raised to 4
        {20000, NAN, 8193, {0}},               // lowered to 16384
        {4, 4, 3, {0, 4, 8, 12, 16}},          // overlap = frame counts as 0
        {4, 9, 3, {0, 4, 8, 12, 16}},          // beyond the frame too
        {4, -2, 3, {0, 6, 12, 18}},            // gaps of 2 samples
        {4, 3.9, 3, {}},                       // truncated to 3: a hop of 1
        {4, -1e300, 3, {0}},                   // one frame, no overflow
        {NAN, NAN, 3, {0, 4, 8, 12, 16}},
        {5.9, NAN, 5, {0, 5, 10, 15}},         // truncated to 5, over 8 points
    };
    for (const auto &c : cases) {
        View view = View().buffer(x).number(0).number(1).number(c.frame);
        if (!std::isnan(c.overlap))
            view.number(c.overlap);
        Result r = RunBuiltin("multi_fft", view);
        ASSERT_EQ(r.ok, 1);
        double trailer;
        std::vector<Frame> frames = Frames(r.points, &trailer);
        // Copied because the table is const and the hop of 1 has its 20 starts filled in here.
        std::vector<int> starts = c.starts;
        if (starts.empty())
            for (int t = 0; t < 20; t++)
                starts.push_back(t);
        ASSERT_EQ(frames.size(), starts.size()) << c.frame << " " << c.overlap;
        EXPECT_EQ(trailer, (double)starts.size());
        // Repeats the bounds on the frame length: 2 becomes 4, 20000 becomes 16384 and 5.9 becomes
        // 5. The negated comparison sends NaN to 4 as well; casting it to int would be undefined.
        int F = c.frame > 16384 ? 16384 : !(c.frame >= 4) ? 4 : (int)c.frame;
        for (size_t f = 0; f < frames.size(); f++) {
            EXPECT_EQ(frames[f].bins, c.bins);
            std::vector<double> samples(F, 0.0);
            for (int n = 0; n < F && starts[f] + n < 20; n++)
                samples[n] = x[starts[f] + n];
            // A length of 5 is transformed over 8 points, hence the 5 bins expected in that row
            // instead of 3.
            std::vector<double> want = Levels(samples, nullptr, F, 0);
            for (int k = 0; k < c.bins; k++)
                ASSERT_DOUBLE_EQ(r.points[frames[f].at + 1 + k].second, want[k])
                    << c.frame << " " << c.overlap << " frame " << f << " bin " << k;
        }
    }
}

// No frame starts in an empty buffer, but the closing point with the frame count still comes, here
// (0, 0).
TEST(QelTransforms, MultiFftOfAnEmptyBufferIsOnlyTheTrailer)
{
    std::vector<double> empty;
    for (const char *name : {"multi_fft", "multi_complex_fft"}) {
        View view = View().buffer(empty);
        if (std::string(name) == "multi_complex_fft")
            view.buffer(empty);
        Result r = RunBuiltin(name, view.number(0).number(1).number(64));
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.points, (Points{{0, 0}})) << name;
    }
}

// A refusal returns 0, which keeps it apart from input that is accepted but yields no points. The
// rows leave out a required number, put a string or buffer where a number belongs, or give one
// buffer where two are needed. Strings are not converted, so "0" is no window. Names must match
// exactly, including their case.
TEST(QelTransforms, WrongArgumentsAreRefused)
{
    std::vector<double> b = Ramp(8);
    const struct {
        const char *name;
        View view;
    } cases[] = {
        {"fft", View().buffer(b).number(0)},
        {"fft", View().number(0).number(0).number(1)},
        {"fft", View().buffer(b).text("0").number(1)},
        {"fft", View().buffer(b).number(0).buffer(b)},
        {"fft_pairs", View().buffer(b).number(0)},
        {"complex_fft", View().buffer(b).buffer(b).number(0)},
        {"complex_fft", View().buffer(b).number(0).number(0).number(1)},
        {"complex_fft_pairs", View().buffer(b).text("b").number(0).number(1)},
        {"multi_fft", View().buffer(b).number(0).number(1)},
        {"multi_fft", View().buffer(b).number(0).number(1).text("64")},
        {"multi_complex_fft", View().buffer(b).buffer(b).number(0).number(1)},
        {"multi_complex_fft", View().buffer(b).number(0).number(1).number(4).number(0)},
        {"x_t", View().buffer(b).number(10).text("0.5")},
        {"x_t", View().buffer(b).number(10)},
        {"x_y", View().buffer(b).number(1)},
        {"x_y", View().buffer(b)},
        {"X_T", View().buffer(b).number(10).number(0.5)},
        {"show_x_t", View().buffer(b).number(10).number(0.5)},
        {"", View().buffer(b).number(10).number(0.5)},
    };
    for (const auto &c : cases) {
        Result r = RunBuiltin(c.name, c.view);
        EXPECT_EQ(r.ok, 0) << c.name << " over " << c.view.count() << " entries";
        EXPECT_TRUE(r.points.empty()) << c.name;
    }
    // Null for the context, the entries and the name at once must be refused without being read.
    EXPECT_EQ(qel_do_compiled_transform_script(nullptr, 0, nullptr, nullptr), 0);
}

// "x_t" places value i at start + i * step, so 10 and 0.5 put the third value at 11. "x_y" pairs
// by index: four x values use only the first four of the six y values.
TEST(QelTransforms, XtAndXy)
{
    std::vector<double> v = {4, -1, 7}, x = {1, 2, 3, 4}, y = {9, 8, 7, 6, 5, 4}, empty;
    Result r = RunBuiltin("x_t", View().buffer(v).number(10).number(0.5));
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.points, (Points{{10, 4}, {10.5, -1}, {11, 7}}));
    r = RunBuiltin("x_y", View().buffer(x).buffer(y));
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.points, (Points{{1, 9}, {2, 8}, {3, 7}, {4, 6}}));
    r = RunBuiltin("x_t", View().buffer(empty).number(0).number(1));
    EXPECT_EQ(r.ok, 1);
    EXPECT_TRUE(r.points.empty());
}

TEST(QelTransforms, ABufferTooLongForTheTransformAddsNothing)
{
    // The count alone is too long: no value is read.
    std::vector<double> few = {1, 2};
    // One past the limit tests the bound itself; at INT_MAX, size arithmetic such as doubling the
    // count would overflow an int.
    for (int count : {QEL_FFT_MAX_COUNT + 1, INT_MAX}) {
        View view = View().buffer(few).number(0).number(1);
        // Entry 1 is the buffer. Only its count is raised, so a transform that read the samples
        // would run past the two that exist.
        view.entries[1].count = count;
        for (const char *name : {"fft", "fft_pairs"}) {
            Result r = RunBuiltin(name, view);
            EXPECT_EQ(r.ok, 1) << name << " " << count;
            EXPECT_TRUE(r.points.empty()) << name << " " << count;
        }
        View complex = View().buffer(few).buffer(few).number(0).number(1);
        // Both counts are raised together. With the imaginary one left at 2, the rule about too
        // few imaginary samples would give the same empty result and hide the limit.
        complex.entries[1].count = complex.entries[2].count = count;
        Result r = RunBuiltin("complex_fft", complex);
        EXPECT_EQ(r.ok, 1);
        EXPECT_TRUE(r.points.empty());
    }
}

// The accessors take the argument count, the entries and an index from 1. Here 1 is the buffer, 2
// the number and 3 the string. A wrong kind, an index above the count and the placeholder at 0 all
// read as 0.
TEST(QelTransformView, AbsentEntriesReadAsNothing)
{
    std::vector<double> b = {1, 2, 3};
    View view = View().buffer(b).number(2.5).text("t");
    const compiled_script_arg *e = view.entries.data();
    EXPECT_EQ(qel_view_number(3, e, 2), 2.5);
    EXPECT_EQ(qel_view_number(3, e, 1), 0.0);  // a buffer, not a number
    EXPECT_EQ(qel_view_number(1, e, 2), 0.0);  // beyond the count
    EXPECT_EQ(qel_view_number(3, e, 0), 0.0);
    const double *values = nullptr;
    EXPECT_EQ(qel_view_buffer(3, e, 1, &values), 3);
    EXPECT_EQ(values, b.data());
    // values still points at b from the call before, so the null expected next shows that a failed
    // read clears the pointer as well as returning 0.
    EXPECT_EQ(qel_view_buffer(3, e, 3, &values), 0);
    EXPECT_EQ(values, nullptr);
    EXPECT_TRUE(qel_view_has(3, e, 3, QEL_VIEW_STRING));
    // The string is in the array, but a count of 2 ends the view before it.
    EXPECT_FALSE(qel_view_has(2, e, 3, QEL_VIEW_STRING));
    EXPECT_FALSE(qel_view_has(3, nullptr, 1, QEL_VIEW_BUFFER));
}

}  // namespace
