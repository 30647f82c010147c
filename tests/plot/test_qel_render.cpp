// The point pictures and their frame: axes, ranges, zoom, clipping, the
// drawers, the line writer, and a golden text per picture.
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "plot/hooks.h"
#include "tests/plot/render_testing.h"

// Defined outside the unnamed namespace so that it has external linkage. The fake attribute
// answers below read their width and height from it.
FakeArea gArea;

namespace {

// The graph window's answers, for the fake drawing area.
int fake_get_attribute(graph_win_data *r, const char *name, long *value)
{
    if (!r || !name || !value)
        return 0;
    // The table is rebuilt on each call, so it reflects the area and the record as they are now.
    // The y view is turned over: the record counts from the top, the answer from the bottom. With
    // a size of 16384, a view of 0 to 4096 is reported as 12288 to 16384.
    const struct {
        const char *name;
        long value;
    } rows[] = {
        {"draw-area-x-size", gArea.width},
        {"draw-area-y-size", gArea.height},
        {"x-scrollbar-present", r->x_scrollbar_present},
        {"x-scrollbar-size", r->x_virtual_size},
        {"x-scrollbar-low", r->x_view_low},
        {"x-scrollbar-high", r->x_view_high},
        {"y-scrollbar-present", r->y_scrollbar_present},
        {"y-scrollbar-size", r->y_virtual_size},
        {"y-scrollbar-low", (long)r->y_virtual_size - r->y_view_high},
        {"y-scrollbar-high", (long)r->y_virtual_size - r->y_view_low},
    };
    for (const auto &row : rows)
        if (strcmp(row.name, name) == 0) {
            *value = row.value;
            return 1;
        }
    // An unknown name is refused with 0, and *value keeps what it had.
    return 0;
}

int fake_get_text_attribute(graph_win_data *r, const char *name, const char *text, long *value)
{
    if (!r || !name || !value)
        return 0;
    // Fixed metrics make layouts repeatable on every machine: a line is 10 + 3 = 13 pixels high
    // and each character is 6 wide, so "0.5" measures 18. Expected positions and golden texts
    // depend on these numbers.
    if (strcmp(name, "ascent") == 0)
        *value = 10;
    else if (strcmp(name, "descent") == 0)
        *value = 3;
    else if (strcmp(name, "leading") == 0)
        *value = 0;
    else if (strcmp(name, "width") == 0 && text)
        *value = 6 * (long)strlen(text);
    else
        return 0;
    return 1;
}

// Installed for the whole program, as the windows' answers are.
struct InstallFakes : ::testing::Environment {
    // gtest runs this once, before the first test. There is no TearDown, so the fakes stay
    // installed for every test that follows.
    void SetUp() override {
        plot_hooks.get_attribute = fake_get_attribute;
        plot_hooks.get_text_attribute = fake_get_text_attribute;
    }
};
::testing::Environment *const gFakes = ::testing::AddGlobalTestEnvironment(new InstallFakes);

// ---- writers ----------------------------------------------------------------------------

TEST(RenderWriter, LineWriterKnowsOnlyIntegersTextsAndPercent)
{
    Canvas c;
    // %x and %lu consume nothing: the writer has no such conversions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    qel_render_line(&c.context, "%d %ld %s %% %x %lu|%l", -7, -2147483647L - 1, "ab");
#pragma GCC diagnostic pop
    // An unknown conversion loses its percent sign, and a length letter goes with it: %x leaves
    // "x", %lu leaves "u", and the unfinished %l at the end leaves nothing.
    EXPECT_EQ(c.Text(), "-7 -2147483648 ab % x u|");
}

TEST(RenderWriter, FormattedWriterFormatsInFull)
{
    Canvas c;
    // Axis ranges are written with %e, so they carry six decimals. The range tests read them back
    // from this text and use values that survive that rounding.
    qel_render_printf(&c.context, "axis %e,%e,%e,%e\n", -1.0, 1.0, 0.5, 2.5e10);
    EXPECT_EQ(c.Text(), "axis -1.000000e+00,1.000000e+00,5.000000e-01,2.500000e+10\n");
}

// ---- one axis ---------------------------------------------------------------------------

struct AxisCase {
    double low, high;
    bool margin; // widened by the margin rule first, as a picture does
    // The labels in drawing order, joined by single spaces.
    const char *labels;
    const char *exponent;
};

class RenderAxis : public ::testing::TestWithParam<AxisCase> {};

// Checks the axis through the text it writes: the lines are sorted into labels, the exponent,
// major ticks and minor ticks, and then compared with each other and with the values the function
// returns.
TEST_P(RenderAxis, StepLabelsAndMinorTicks)
{
    const AxisCase &k = GetParam();
    double lo = k.low, hi = k.high;
    if (k.margin)
        qel_render_margin(&lo, &hi);
    Canvas c;
    long lw, lh, ticks[QEL_RENDER_MAX_TICKS];
    int n;
    int placed = qel_render_axis(&c.context, lo, hi, 17, 30, 430, 20, 1, &lw, &lh, 0, &n, ticks);
    std::string labels, exponent;
    std::vector<long> majors, minors;
    for (const std::string &l : c.Lines()) {
        std::vector<long> a = Args(l);
        if (l.rfind("text", 0) == 0) {
            // Takes what stands between the quotes: everything after the first one, with the
            // closing one popped off.
            std::string t = l.substr(l.find('"') + 1);
            t.pop_back();
            // The third number of a text line tells the exponent label, which has 3, from the tick
            // labels. Tick lines are told apart by where they end: 15 for a major tick, 17 for a
            // minor one.
            if (a[2] == 3)
                exponent = t;
            else
                labels += (labels.empty() ? "" : " ") + t;
        } else if (a.size() == 4 && a[3] == 15)
            majors.push_back(a[0]);
        else if (a.size() == 4 && a[3] == 17)
            minors.push_back(a[0]);
    }
    EXPECT_EQ(labels, k.labels);
    EXPECT_EQ(exponent, k.exponent);
    // Spaces plus one is the number of labels, which holds because no label contains a space and
    // at least one is expected. The count of major ticks comes back separately in n, since a tick
    // can go without a label when room is short.
    EXPECT_EQ(placed, (int)std::count(labels.begin(), labels.end(), ' ') + 1);
    ASSERT_EQ(n, (int)majors.size());
    // A minor tick halfway between every two majors.
    ASSERT_GE(majors.size(), 2u);
    for (size_t i = 0; i + 1 < majors.size(); i++) {
        bool halfway = false;
        for (long m : minors)
            halfway = halfway || std::abs(2 * m - majors[i] - majors[i + 1]) <= 2;
        EXPECT_TRUE(halfway) << i;
    }
    // One minor tick per gap makes majors - 1, and one more may stand beyond each end.
    EXPECT_LE(minors.size(), majors.size() + 1);
    EXPECT_EQ(lh, 13 + 2 + 5); // the label band: text height, its border, the ticks
}

// With the margin, 0 to 1 becomes -0.05 to 1.05, so both end labels fall inside the axis. For -500
// to 5500 the labels are divided by 1000 and "x1e3" carries the factor, while -20 to 80 is short
// enough to be written out.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RenderAxis,
    // The exponent label takes room at the far end, so those ranges reach a
    // little beyond their last label.
    ::testing::Values(AxisCase{0, 1, true, "0.0 0.2 0.4 0.6 0.8 1.0", ""},
                      AxisCase{0, 3, true, "0.0 0.5 1.0 1.5 2.0 2.5 3.0", ""},
                      AxisCase{0, 7, true, "0.0 1.0 2.0 3.0 4.0 5.0 6.0 7.0", ""},
                      AxisCase{-500, 5500, false, "0.0 1.0 2.0 3.0 4.0 5.0", "x1e3"},
                      AxisCase{0.0006, 0.0044, false, "1.0 1.5 2.0 2.5 3.0 3.5 4.0", "x1e-3"},
                      AxisCase{-20, 80, true, "-20 0 20 40 60 80", ""}));

TEST(RenderAxisEdge, EmptyOrUnresolvableRangeIsLeftOut)
{
    Canvas c;
    long lw, lh, ticks[QEL_RENDER_MAX_TICKS];
    // Starts at -1 so that the check for 0 below proves the function sets the count even when it
    // draws no axis.
    int n = -1;
    EXPECT_EQ(qel_render_axis(&c.context, 1, 1, 17, 0, 400, 20, 1, &lw, &lh, 0, &n, ticks), 0);
    // The ticks of this range cannot be told apart in doubles: no axis, no hang.
    EXPECT_EQ(qel_render_axis(&c.context, 1e25, 1e25 + 2e9, 17, 0, 400, 20, 1, &lw, &lh, 0, &n,
                              ticks),
              0);
    // The width of this range is infinite, so no finite step can divide it.
    EXPECT_EQ(qel_render_axis(&c.context, -INFINITY, INFINITY, 17, 0, 400, 20, 0, &lw, &lh, 0, &n,
                              ticks),
              0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(c.Text(), "");
}

TEST(RenderAxisEdge, ScriptRangeBeyondResolutionStillDraws)
{
    // Near 1e25 doubles lie 2^31 apart, about 2.1e9, so the two x values are neighbours with
    // nothing between them. The axis is given up, but the picture must still be drawn.
    Canvas c;
    EXPECT_EQ(c.Show("show_x_y", {1e25, 1e25 + 2e9}, {0, 1}), 1);
    EXPECT_TRUE(c.With("graph_area").size() == 1);
}

// ---- ranges ------------------------------------------------------------------------------

std::vector<double> AxisLine(const Canvas &c)
{
    // Reads the four numbers back in the order x low, x high, y low, y high. The picture must have
    // written an axis line: one that stops after "clear" has no first element to take.
    std::string l = c.With("axis")[0];
    std::vector<double> v;
    std::stringstream in(l.substr(5));
    std::string part;
    while (std::getline(in, part, ','))
        v.push_back(std::stod(part));
    return v;
}

TEST(RenderRange, FlatAndZeroRanges)
{
    // A flat range is opened by a tenth of its value, or to 1 when the value is 0. Bars keep their
    // lower end, so 5 gives 5 to 5.5 where the plus marks get 4.5 to 5.5. A range that is not flat
    // grows by a twentieth of its span at each end: 1 to 3 becomes 0.9 to 3.1.
    struct {
        const char *name;
        std::vector<double> y;
        double lo, hi;
    } cases[] = {
        {"show_plus", {0, 0, 0}, -1, 1},
        {"show_bars", {0, 0, 0}, 0, 1},
        {"show_plus", {5, 5, 5}, 4.5, 5.5},
        {"show_bars", {5, 5, 5}, 5, 5.5},
        {"show_plus", {1, 3}, 0.9, 3.1},
    };
    for (const auto &k : cases) {
        Canvas c;
        c.Show(k.name, {0, 1, 2}, k.y);
        std::vector<double> a = AxisLine(c);
        EXPECT_DOUBLE_EQ(a[2], k.lo) << k.name;
        EXPECT_DOUBLE_EQ(a[3], k.hi) << k.name;
    }
}

TEST(RenderRange, OnePointWithoutMarginIsWidenedAsFlat)
{
    Canvas c;
    c.Show("show_plus", {3}, {1});
    // The x range of this picture gets no margin, so a single x would leave it with zero width. It
    // is opened like a flat range instead: 3 less and plus a tenth is 2.7 to 3.3.
    std::vector<double> a = AxisLine(c);
    EXPECT_DOUBLE_EQ(a[0], 2.7);
    EXPECT_DOUBLE_EQ(a[1], 3.3);
    EXPECT_EQ(c.With("line").size() >= 2, true);
}

TEST(RenderRange, ViewEntriesFixTheRangesWhenOrdered)
{
    Canvas c;
    c.Show("show_plus", {0, 1, 2}, {0, 1, 2}, Numbers({-5, 5, 10, 20}));
    EXPECT_EQ(AxisLine(c), (std::vector<double>{-5, 5, 10, 20}));
    Canvas d;
    // Both pairs are refused, the first for its order and the second for its NAN, and the ranges
    // come from the data again. Only y then shows the margin.
    d.Show("show_plus", {0, 1, 2}, {0, 1, 2}, Numbers({5, -5, NAN, 20}));
    EXPECT_EQ(AxisLine(d), (std::vector<double>{0, 2, -0.1, 2.1}));
}

TEST(RenderRange, ScrollBarShowsItsPartOfTheRange)
{
    Canvas c;
    // The bar must be set before Show, which reads it while drawing. Of a size of 16384, 4096 is a
    // quarter and 8192 a half, so the range 0 to 8 is shown from 2 to 4. The fixed view entries
    // keep margins out of the sum.
    c.record.x_scrollbar_present = 1;
    c.record.x_view_low = 4096;
    c.record.x_view_high = 8192;
    c.Show("show_plus", {0, 8}, {0, 1}, Numbers({0, 8}));
    std::vector<double> a = AxisLine(c);
    EXPECT_DOUBLE_EQ(a[0], 2);
    EXPECT_DOUBLE_EQ(a[1], 4);
    // y counts from the bottom: the top quarter of 16384 from the top is the upper range.
    Canvas d;
    // Once turned over, the view runs from 12288 to 16384, that is from three quarters to the end:
    // 6 to 8.
    d.record.y_scrollbar_present = 1;
    d.record.y_view_low = 0;
    d.record.y_view_high = 4096;
    d.Show("show_plus", {0, 1}, {0, 8}, Numbers({0, 1, 0, 8}));
    a = AxisLine(d);
    EXPECT_DOUBLE_EQ(a[2], 6);
    EXPECT_DOUBLE_EQ(a[3], 8);
}

TEST(RenderRange, NonFiniteValuesAreLeftOut)
{
    for (const char *name : {"show_x_t", "show_x_y", "show_plus", "show_cross", "show_bars"}) {
        Canvas c;
        // Each array is judged by itself: x = 3 still widens the x range although its y is NAN.
        // The bounds below are loose because the pictures differ in their margins, and a NAN that
        // reached the axis line would fail every one of them.
        c.Show(name, {0, 1, NAN, 3, INFINITY}, {1, -INFINITY, 2, NAN, 3});
        std::vector<double> a = AxisLine(c);
        EXPECT_LE(a[0], 0) << name;
        EXPECT_GE(a[1], 3) << name;
        EXPECT_LT(a[1], 10) << name;
        EXPECT_LT(a[3], 10) << name;
    }
}

// ---- layout ------------------------------------------------------------------------------

TEST(RenderLayout, ShortAreaHasNoXAxisButAYAxis)
{
    Canvas c(400, 60);
    // Labels every 10 pixels, of which every other fits: 0.0, 1.0 and 2.0.
    c.Show("show_plus", {0, 1, 2}, {0, 1, 2}, Numbers({0, 2, -0.5, 2.5}));
    std::vector<long> g = Args(c.With("graph_area")[0]);
    EXPECT_GT(g[0], 0);  // y axis: a left margin
    EXPECT_EQ(g[1], 0);  // no x axis
    for (const std::string &t : c.With("text"))
        EXPECT_EQ(Args(t)[2], 6) << t; // y labels only
    // The range of 3 over 60 pixels gives 20 pixels per unit. A label is 13 high, so labels 10
    // apart would overlap and labels 20 apart fit.
    EXPECT_EQ(c.With("text").size() >= 3, true);
}

TEST(RenderLayout, NarrowAreaHasNoAxes)
{
    Canvas c(80, 300);
    c.Show("show_plus", {0, 1, 2}, {0, 1, 2});
    // Without axes there are no margins either, and the graph area is the whole drawing area.
    EXPECT_EQ(c.With("graph_area"), (std::vector<std::string>{"graph_area 0,0,80,300"}));
    EXPECT_TRUE(c.With("text").empty());
}

TEST(RenderLayout, NoDrawingAreaWritesClearOnly)
{
    for (long w : {0L, -5L}) {
        Canvas c(w, 300);
        for (const char *name : {"show_x_t", "show_x_y", "show_plus", "show_cross", "show_bars",
                                 "show_fft_pairs", "show_multi_bars"}) {
            // The canvas is shared by all the pictures, so the text is emptied first; otherwise
            // the comparison would see the earlier "clear" lines as well.
            c.text.length = 0;
            std::vector<double> x = {2, 1, 2}, y = {1, 0, 0};
            // The multi pictures read their points as a stream of frames, so FrameStream builds
            // one frame of two values for them.
            if (strncmp(name, "show_multi", 10) == 0)
                FrameStream({{1, 2}}, &x, &y);
            EXPECT_EQ(c.Show(name, x, y), 1);
            EXPECT_EQ(c.Text(), "clear\n") << name << " " << w;
        }
    }
}

TEST(RenderLayout, NoPointsClearOnly)
{
    for (const char *name : {"show_x_t", "show_x_y", "show_plus", "show_cross", "show_bars",
                             "show_fft_pairs", "show_multi_bars", "show_multi_lines",
                             "show_multi_grid"}) {
        Canvas c;
        // Returns 1 because the name is known; having nothing to draw is no failure.
        EXPECT_EQ(c.Show(name, {}, {}), 1);
        EXPECT_EQ(c.Text(), "clear\n") << name;
    }
}

TEST(RenderLayout, UnknownNameIsRefused)
{
    Canvas c;
    // Names are matched with their case. A refused name must leave the output untouched, without
    // even a "clear".
    EXPECT_EQ(c.Show("SHOW_X_T", {1}, {1}), 0);
    EXPECT_EQ(c.Text(), "");
}

// ---- drawers ------------------------------------------------------------------------------

TEST(RenderDraw, OnePointOfXYHasNoLine)
{
    Canvas c;
    c.Show("show_x_y", {1}, {1});
    for (const std::string &l : c.With("line "))
        // Only the axes: the axis lines and ticks, none inside the graph area.
        EXPECT_TRUE(Args(l)[0] <= Args(c.With("graph_area")[0])[0] - 1 ||
                    Args(l)[1] <= Args(c.With("graph_area")[0])[1] - 1)
            << l;
}

TEST(RenderDraw, PlusOnTheRightEdgeLosesItsRightArm)
{
    Canvas c;
    c.Show("show_plus", {0, 10}, {0, 1}, Numbers({0, 10}));
    std::vector<std::string> lines = c.With("line ");
    // The last two lines are the mark of (10, 1): at x = width.
    std::vector<long> h = Args(lines[lines.size() - 2]), v = Args(lines.back());
    // An arm is 2 pixels long. The horizontal line would run from 398 to 402 and is cut at the
    // width of 400, while the vertical one keeps its full 4 pixels.
    EXPECT_EQ(h[0], 398);
    EXPECT_EQ(h[2], 400);
    EXPECT_EQ(v[0], 400);
    EXPECT_EQ(v[2], 400);
    EXPECT_EQ(v[1] - v[3], 4);
}

TEST(RenderDraw, CrossArmsAreCutAtTheGraphArea)
{
    Canvas c;
    c.Show("show_cross", {0, 10}, {0, 1}, Numbers({0, 10, 0, 1}));
    std::vector<long> g = Args(c.With("graph_area")[0]);
    std::vector<std::string> lines = c.With("line ");
    // (0, 0) at the lower-left corner: only the arms toward the upper right remain.
    std::vector<long> a = Args(lines[lines.size() - 4]), b = Args(lines[lines.size() - 3]);
    // The diagonal that only touches the corner shrinks to a line of no length, but it is still
    // written. The other one keeps its 2 pixels up and to the right.
    EXPECT_EQ(a, (std::vector<long>{g[0], g[1], g[0], g[1]}));
    EXPECT_EQ(b, (std::vector<long>{g[0], g[1], g[0] + 2, g[1] + 2}));
}

TEST(RenderDraw, AdjacentBarsKeepAPixelApart)
{
    Canvas c;
    std::vector<double> x, y;
    // 150 bars over about 400 pixels leave less than three pixels for each, which is where
    // rounding could make neighbours touch.
    for (int i = 0; i < 150; i++) {
        x.push_back(i);
        y.push_back(1 + i % 7);
    }
    c.Show("show_bars", x, y);
    std::vector<std::string> bars = c.With("filled_rectangle");
    ASSERT_EQ(bars.size(), 150u);
    for (size_t i = 1; i < bars.size(); i++)
        EXPECT_GE(Args(bars[i])[0], Args(bars[i - 1])[2] + 2) << bars[i];
}

TEST(RenderDraw, EnvelopeGrowsWithTheWidthNotThePoints)
{
    std::vector<double> x, y;
    for (int i = 0; i < 100000; i++) {
        x.push_back(i);
        y.push_back(sin(i * 0.01));
    }
    Canvas c;
    c.Show("show_x_t", x, y);
    size_t lines = c.With("line ").size();
    // One line per pair of points would be 99999. The bounds allow from one to about three lines
    // per pixel column, axes included.
    EXPECT_GT(lines, 400u);
    EXPECT_LT(lines, 1200u);
}

TEST(RenderDraw, EnvelopeOfRestartingDataStaysInsideTheArrays)
{
    // x restarts inside every group: the drawer never reads before index 0.
    std::vector<double> x, y;
    // The x values run 0, 1, 0, 3, 4, 0, 6, 7, 0 and so on, so they are not in rising order.
    for (int i = 0; i < 5000; i++) {
        x.push_back(i % 3 == 2 ? 0 : i);
        y.push_back(i % 5);
    }
    Canvas c;
    EXPECT_EQ(c.Show("show_x_t", x, y), 1);
    EXPECT_FALSE(c.With("line ").empty());
}

TEST(RenderDraw, EnvelopeOverAHugeRangeKeepsItsStepWithinThePoints)
{
    Canvas c;
    EXPECT_EQ(c.Show("show_x_t", {0, 1e300, 2e300}, {0, 1, 2}), 1);
    // The width of this range, 2e308, is more than a double can hold and becomes infinite,
    // although both ends are finite.
    Canvas d;
    EXPECT_EQ(d.Show("show_x_t", {-1e308, 1e308}, {0, 1}), 1);
}

TEST(RenderClip, SegmentsAgainstTheVisibleRanges)
{
    struct {
        double x1, y1, x2, y2;
        bool visible;
        double cx1, cy1, cx2, cy2;
    } cases[] = {
        {1, 1, 2, 2, true, 1, 1, 2, 2},           // inside
        {0, 0, 4, 4, true, 1, 1, 3, 3},           // through both corners
        {2, 0, 2, 4, true, 2, 1, 2, 3},           // vertical, cut at both ends
        {0, 2, 4, 2, true, 1, 2, 3, 2},           // horizontal
        {4, 4, 0, 0, true, 3, 3, 1, 1},           // the ends keep their order
        {0, 0, 0.5, 4, false, 0, 0, 0, 0},        // left of the range
        {0, 3.5, 4, 3.5, false, 0, 0, 0, 0},      // above it
        {1, NAN, 2, 2, false, 0, 0, 0, 0},        // an end that is no number
    };
    for (const auto &k : cases) {
        // Clipping changes the ends in place, so it works on copies and the row stays intact for
        // the message.
        double x1 = k.x1, y1 = k.y1, x2 = k.x2, y2 = k.y2;
        int v = qel_render_clip(&x1, &y1, &x2, &y2, 1, 3, 1, 3);
        EXPECT_EQ(v, k.visible) << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
        // The cut ends are compared only for visible segments; the zeros in the other rows are
        // fillers.
        if (v && k.visible) {
            EXPECT_DOUBLE_EQ(x1, k.cx1);
            EXPECT_DOUBLE_EQ(y1, k.cy1);
            EXPECT_DOUBLE_EQ(x2, k.cx2);
            EXPECT_DOUBLE_EQ(y2, k.cy2);
        }
    }
}

TEST(RenderDraw, FewerYThanXValues)
{
    for (const char *name : {"show_x_t", "show_x_y", "show_plus", "show_cross", "show_bars"}) {
        Canvas c;
        // Some or all of the points have no y here. Only the return value is checked, so the test
        // says that the picture is accepted, not what it draws.
        EXPECT_EQ(c.Show(name, {0, 1, 2, 3}, {1}), 1) << name;
        EXPECT_EQ(c.Show(name, {0, 1, 2, 3}, {}), 1) << name;
    }
}

// ---- golden texts ---------------------------------------------------------------------------

std::string Golden(const char *name)
{
    // A file that cannot be opened gives an empty string, which the test rejects before it
    // compares anything.
    std::ifstream in(std::string(QPK_SOURCE_DIR) + "/tests/plot/render/" + name + ".txt");
    std::string text, line;
    // Lines that begin with # are notes for the reader and are dropped. Every other line gets its
    // newline back, so the last one counts as ended even if the file does not end it.
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#')
            text += line + "\n";
    return text;
}

struct GoldenCase {
    // Serves as picture name, golden file name and test name at once, so each must be unique and
    // made of letters, digits and underscores.
    const char *name;
    std::vector<double> x, y;
};

class RenderGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(RenderGolden, MatchesTheTextCheckedByHand)
{
    const GoldenCase &k = GetParam();
    // The picture has the default canvas size, so a change to that size or to the fake text
    // metrics calls for new golden files.
    Canvas c;
    EXPECT_EQ(c.Show(k.name, k.x, k.y), 1);
    std::string golden = Golden(k.name);
    ASSERT_FALSE(golden.empty()) << k.name;
    EXPECT_EQ(c.Text(), golden);
}

std::vector<double> PairX() { return {4, -10, 0, -20, -40}; }
std::vector<double> PairY() { return {100, 0, 1.5, -3, 3}; }

std::vector<double> StreamX()
{
    std::vector<double> x, y;
    // FrameStream fills x and y together, and each of the two functions returns one of them. The
    // frames here and in StreamY must stay identical, or the two arrays would no longer belong
    // together.
    FrameStream({{0, -10, -20}, {-5, 0, -15}, {-20, -10, 0}}, &x, &y);
    return x;
}
std::vector<double> StreamY()
{
    std::vector<double> x, y;
    FrameStream({{0, -10, -20}, {-5, 0, -15}, {-20, -10, 0}}, &x, &y);
    return y;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, RenderGolden,
    ::testing::Values(GoldenCase{"show_x_t", {0, 1, 2, 3}, {0, 2, 1, 3}},
                      GoldenCase{"show_x_y", {0, 2, 1}, {0, 1, 3}},
                      GoldenCase{"show_plus", {0, 1, 2}, {1, 3, 2}},
                      GoldenCase{"show_cross", {0, 1, 2}, {1, 3, 2}},
                      GoldenCase{"show_bars", {0, 1, 2}, {1, 3, 2}},
                      GoldenCase{"show_fft_pairs", PairX(), PairY()},
                      GoldenCase{"show_multi_bars", StreamX(), StreamY()},
                      GoldenCase{"show_multi_lines", StreamX(), StreamY()},
                      GoldenCase{"show_multi_grid", StreamX(), StreamY()}),
    [](const ::testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.name); });

} // namespace
