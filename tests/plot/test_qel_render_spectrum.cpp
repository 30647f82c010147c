// The spectrum and waterfall pictures: stream checks, the phase scale, the
// palette, frame order and colours, depth, and the polygon pieces.
#include <cmath>

#include "tests/plot/render_testing.h"

namespace {

std::vector<long> Points(const std::string &polygon) { return Args(polygon); }

// ---- spectrum --------------------------------------------------------------------------

TEST(RenderPairs, MalformedStreamsClearOnly)
{
    // The first x value is the bin count and the bins follow it, with y of the same length. So {5,
    // -1, -2, -3} announces five bins and brings three.
    struct {
        const char *what;
        std::vector<double> x, y;
    } cases[] = {
        {"header claims more bins than follow", {5, -1, -2, -3}, {1, 0, 0, 0}},
        {"header claims fewer", {2, -1, -2, -3}, {1, 0, 0, 0}},
        {"fewer y than x values", {3, -1, -2, -3}, {1, 0, 0}},
        {"header alone", {0}, {1}},
        {"bin count not a number", {NAN, -1}, {1, 0}},
    };
    for (const auto &k : cases) {
        Canvas c;
        // Show returns 1 for a refused stream too, so the refusal shows in the text alone: the
        // canvas is cleared and nothing is drawn after it.
        EXPECT_EQ(c.Show("show_fft_pairs", k.x, k.y), 1) << k.what;
        EXPECT_EQ(c.Text(), "clear\n") << k.what;
    }
}

TEST(RenderPairs, PhaseScaleSitsAtTheHeightsOfMinusPiToPi)
{
    Canvas c(500, 250);
    c.Show("show_fft_pairs", {3, -1, -5, -9}, {10, 0, 1, 2});
    std::vector<long> g = Args(c.With("graph_area")[0]);
    // y grows upwards: g[1] is the height of the graph area's bottom, h what lies above it on the
    // 250 pixel canvas, and P the right edge, where the phase scale begins.
    long B = g[1], h = 250 - B, P = g[0] + g[2];
    std::vector<std::string> texts;
    for (const std::string &t : c.With("text"))
        if (Args(t)[2] == 4)
            texts.push_back(t);
    ASSERT_EQ(texts.size(), 5u);
    // The scale leaves one part in 22 free at both ends, so -180 to 180 spans 20 parts. With h =
    // 220 the outer labels would stand 10 and 210 pixels above B.
    EXPECT_EQ(texts[0], "text " + std::to_string(P + 8) + "," + std::to_string(B + h / 22) +
                            ",4,\"-180\"");
    EXPECT_EQ(texts[4], "text " + std::to_string(P + 8) + "," + std::to_string(B + 21 * h / 22) +
                            ",4,\"180\"");
    // The scale keeps "-180" and 8 pixels free at the right.
    EXPECT_EQ(P, 500 - 4 * 6 - 8);
}

TEST(RenderPairs, WithoutLevelAxisNoPhaseScaleAndTheFullWidth)
{
    Canvas c(90, 300);
    c.Show("show_fft_pairs", {2, -1, -5}, {10, 0, 1});
    EXPECT_TRUE(c.With("text").empty());
    EXPECT_EQ(c.With("graph_area"), (std::vector<std::string>{"graph_area 0,0,90,300"}));
}

TEST(RenderPairs, LevelRangeFromTheViewAndBarsFromItsFoot)
{
    Canvas c;
    c.Show("show_fft_pairs", {2, -100, 10}, {1, 0, 0}, Numbers({-50, 0}));
    std::vector<std::string> axis = c.With("axis");
    // The x range runs from -1 to the bin count, one step beyond bins 0 and 1 on both sides; the y
    // range is the view's, not that of the levels.
    EXPECT_EQ(axis[0], "axis -1.000000e+00,2.000000e+00,-5.000000e+01,0.000000e+00");
    // Bin 0 lies below the range: no bar; bin 1 is cut at the top.
    std::vector<std::string> bars = c.With("filled_rectangle");
    ASSERT_EQ(bars.size(), 2u); // the background and one bar
    std::vector<long> g = Args(c.With("graph_area")[0]), b = Args(bars[1]);
    EXPECT_EQ(b[1], g[1]);
    EXPECT_EQ(b[3], 300);
}

// ---- palette -----------------------------------------------------------------------------

TEST(RenderPalette, SixPositions)
{
    // Positions are fractions of one turn through six colours a sixth apart, with a straight blend
    // between them: 1/12 is halfway from red to yellow, so green is 127.5, rounded to 128.
    struct {
        double p;
        int rgb[3];
    } cases[] = {{0, {255, 0, 0}},       {1.0 / 6, {255, 255, 0}}, {1.0 / 3, {0, 255, 0}},
                 {0.5, {0, 255, 255}},   {2.0 / 3, {0, 0, 255}},   {5.0 / 6, {255, 0, 255}},
                 {1.0 / 12, {255, 128, 0}}};
    for (const auto &k : cases) {
        int rgb[3];
        qel_render_palette(k.p, rgb);
        EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(k.rgb, k.rgb + 3)) << k.p;
    }
}

// ---- waterfall ---------------------------------------------------------------------------

std::vector<std::string> Colours(const Canvas &c)
{
    std::vector<std::string> out;
    // The trailing space belongs to the ten characters that substr(10) drops. Black is skipped,
    // which leaves the frames' colours in drawing order.
    for (const std::string &l : c.With("pen_color "))
        if (l != "pen_color black")
            out.push_back(l.substr(10));
    return out;
}

TEST(RenderWaterfall, ThreeFramesRearToFrontGreenBlueRed)
{
    std::vector<double> x, y;
    FrameStream({{-1, -2}, {-3, -1}, {-2, -3}}, &x, &y);
    for (const char *name : {"show_multi_bars", "show_multi_lines", "show_multi_grid"}) {
        Canvas c;
        c.Show(name, x, y);
        // Counted from 1 in drawing order, frame k takes the palette position k/3: 1/3 is green,
        // 2/3 blue, and 3/3 closes the cycle at red.
        EXPECT_EQ(Colours(c), (std::vector<std::string>{"0,255,0", "0,0,255", "255,0,0"}))
            << name;
    }
}

TEST(RenderWaterfall, NewestFrameLastAtTheBottomLeft)
{
    std::vector<double> x, y;
    FrameStream({{-1, -1}, {-1, -1}, {-1, -1}}, &x, &y);
    Canvas c;
    c.Show("show_multi_bars", x, y);
    std::vector<std::string> bars = c.With("filled_rectangle");
    ASSERT_EQ(bars.size(), 6u);
    std::vector<long> g = Args(c.With("graph_area")[0]);
    // Three frames of two bins give six bars, so bars[0] and bars[4] are both bin 0, of the first
    // and the last frame drawn. The levels are equal, so the two can differ by depth alone.
    std::vector<long> rear = Args(bars[0]), front = Args(bars[4]);
    EXPECT_EQ(front[3], g[1]); // on the graph area's bottom
    EXPECT_LT(front[0], rear[0]);
    EXPECT_LT(front[1], rear[1]);
}

TEST(RenderWaterfall, ColourPhaseAndCycleFromTheView)
{
    std::vector<double> x, y;
    FrameStream({{-1, -2}, {-3, -1}, {-2, -3}}, &x, &y);
    Canvas c;
    // Phase 1, cycle 6: positions 2/6, 3/6, 4/6.
    c.Show("show_multi_bars", x, y, Numbers({0, 0, 1.9, 6.5}));
    // 1.9 and 6.5 are cut to whole numbers. Frame k then stands at (k + 1) / 6, which the palette
    // maps to green, cyan and blue.
    EXPECT_EQ(Colours(c), (std::vector<std::string>{"0,255,0", "0,255,255", "0,0,255"}));
    Canvas d;
    // A negative phase counts as 0, a cycle below 1 as the frame count.
    d.Show("show_multi_bars", x, y, Numbers({0, 0, -4, 0.5}));
    EXPECT_EQ(Colours(d), (std::vector<std::string>{"0,255,0", "0,0,255", "255,0,0"}));
}

TEST(RenderWaterfall, SingleFrameHasNoDepth)
{
    std::vector<double> x, y;
    FrameStream({{-1, -5, -2}}, &x, &y);
    Canvas c;
    c.Show("show_multi_lines", x, y);
    std::vector<long> g = Args(c.With("graph_area")[0]);
    // The outline starts and ends on the baseline, so its closing edge runs along the foot of the
    // frame; fill[1] and fill.back() are the heights of those two vertices.
    std::vector<long> fill = Points(c.With("filled_polygon")[0]);
    EXPECT_EQ(fill[1], g[1]); // the baseline is the graph area's bottom
    EXPECT_EQ(fill.back(), g[1]);
    EXPECT_EQ(Colours(c), (std::vector<std::string>{"255,0,0"}));
}

TEST(RenderWaterfall, MalformedStreamsClearOnly)
{
    // A frame of two bins takes five entries, so index 5 is the header of the second frame. The
    // last entry is the trailer, whose x holds the number of frames, here 2.
    std::vector<double> x, y;
    FrameStream({{-1, -2}, {-3, -1}}, &x, &y);
    struct Case {
        const char *what;
        std::vector<double> x, y;
    };
    std::vector<Case> cases;
    auto with = [&](const char *what, int at, double value, bool in_x) {
        Case k{what, x, y};
        (in_x ? k.x : k.y)[at] = value;
        cases.push_back(k);
    };
    with("trailer claims 3 frames", (int)x.size() - 1, 3, true);
    with("trailer's y not 0", (int)y.size() - 1, 1, false);
    with("header's y not 0", 5, 2, false);
    with("frame of 0 bins", 0, 0, true);
    with("frame past the trailer", 5, 9, true);
    with("trailer not a number", (int)x.size() - 1, NAN, true);
    cases.push_back({"fewer y than x", x, std::vector<double>(y.begin(), y.end() - 1)});
    cases.push_back({"one value", {0}, {0}});
    cases.push_back({"no frames", {0, 0}, {0, 0}});
    for (const Case &k : cases)
        for (const char *name : {"show_multi_bars", "show_multi_grid"}) {
            Canvas c;
            EXPECT_EQ(c.Show(name, k.x, k.y), 1) << k.what;
            EXPECT_EQ(c.Text(), "clear\n") << k.what << " " << name;
        }
}

TEST(RenderWaterfall, AtMost2048Frames)
{
    // One frame over the limit refuses the whole stream instead of dropping the surplus. The
    // return value is 1 in both runs, so the text decides.
    for (int n : {2048, 2049}) {
        std::vector<std::vector<double>> frames(n, std::vector<double>{-1, -2});
        std::vector<double> x, y;
        FrameStream(frames, &x, &y);
        Canvas c;
        EXPECT_EQ(c.Show("show_multi_bars", x, y), 1);
        if (n > 2048)
            EXPECT_EQ(c.Text(), "clear\n");
        else
            EXPECT_EQ(c.With("filled_rectangle").size() > 0, true);
    }
}

TEST(RenderWaterfall, LongFramesAreWrittenInJoinedPieces)
{
    std::vector<double> levels;
    for (int k = 0; k < 200; k++)
        levels.push_back(-(k % 13));
    std::vector<double> x, y;
    FrameStream({levels, levels}, &x, &y);
    Canvas c;
    c.Show("show_multi_grid", x, y);
    // Pieces come in pairs, a fill and a line; a frame starts with its colours.
    std::vector<long> fill, line, previous_fill, previous_line;
    int pieces = 0;
    for (const std::string &l : c.Lines()) {
        // New colours start another frame, whose first piece has nothing to join. rfind at
        // position 0 is a prefix test, so the "polygon" branch below does not match
        // "filled_polygon".
        if (l.rfind("pen_color", 0) == 0) {
            previous_fill.clear();
            previous_line.clear();
        } else if (l.rfind("filled_polygon", 0) == 0) {
            fill = Points(l);
            EXPECT_LE(fill.size() / 2, 80u);
        } else if (l.rfind("polygon", 0) == 0) {
            line = Points(l);
            EXPECT_LE(line.size() / 2, 80u);
            pieces++;
            // Every piece continues where the one before it ended.
            if (!previous_line.empty()) {
                EXPECT_EQ(line[0], previous_line[previous_line.size() - 2]) << l;
                EXPECT_EQ(line[1], previous_line.back()) << l;
                // The next fill starts one pixel right of where the last one ended, so the shared
                // column is not painted twice. Its first edge is vertical, up to the height where
                // the line resumes.
                EXPECT_EQ(fill[0], previous_fill[previous_fill.size() - 2] + 1) << l;
                EXPECT_EQ(fill[2], fill[0]);
                EXPECT_EQ(fill[3], line[1]);
            }
            previous_fill = fill;
            previous_line = line;
        }
    }
    // More than four pieces for two frames means that one of them was cut into three or more, so
    // the join checks did run.
    EXPECT_GT(pieces, 4);
}

TEST(RenderWaterfall, NonFiniteLevelsAreLeftOut)
{
    std::vector<double> x, y;
    FrameStream({{-1, -2, -3}, {-3, -1, -2}}, &x, &y);
    // A level that is not finite is no stream error, unlike a NaN in the trailer: the picture is
    // still drawn. Index 2 is the second bin of the first frame.
    y[2] = NAN;
    y[4] = -INFINITY; // the least point
    for (const char *name : {"show_multi_bars", "show_multi_lines", "show_multi_grid"}) {
        Canvas c;
        EXPECT_EQ(c.Show(name, x, y), 1);
        EXPECT_NE(c.Text(), "clear\n");
    }
}

} // namespace
