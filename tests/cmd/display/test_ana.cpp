// The trace-analysis screens' texts and default set-up.
#include "display_testing.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmd/display/dspana.h"
#include "value/se.h"

namespace {

using Ana = DisplayTest;

TEST_F(Ana, ResetRestoresTheDefaultLines) {
    AnaResetSpec();
    SpecLine[0].cur = 2;
    SpecLine[5].cur = 1;
    SpecLine[12].fmt = 0;
    TposId = 2;
    SpecMaxCol[3] = 3;
    snprintf(SpecCount.text, sizeof SpecCount.text, "77");
    AnaResetSpec();
    struct {
        int line, cur, n, first, fmt, maxCol;
    } want[] = {
        {0, 0, 4, 0, 0, 1},   {1, 4, 2, 4, 0, 1},   {2, 4, 2, 4, 0, 1},   {3, 4, 2, 4, 0, 1},
        {4, 4, 2, 4, 0, 1},   {5, 22, 1, 22, 0, 1}, {6, 6, 4, 6, 0, 1},   {7, 22, 1, 22, 0, 1},
        {8, 10, 5, 10, 0, 1}, {9, 22, 1, 22, 0, 1}, {10, 15, 6, 15, 0, 1}, {11, 22, 1, 22, 0, 1},
        {12, 21, 1, 21, 3, 2},
    };
    for (auto w : want) {
        const AnaSpecLine &l = SpecLine[w.line];
        EXPECT_EQ(l.cur, w.cur) << w.line;
        EXPECT_EQ(l.n, w.n) << w.line;
        EXPECT_EQ(l.first, w.first) << w.line;
        EXPECT_EQ(l.fmt, w.fmt) << w.line;
        EXPECT_EQ(SpecMaxCol[w.line], w.maxCol) << w.line;
    }
    EXPECT_STREQ(TrigPos[TposId], "Start");
    EXPECT_STREQ(SpecCount.text, "1");
    EXPECT_EQ(SpecCount.value, 1);
}

TEST_F(Ana, ListingHeaderAndSeparatorWidths) {
    EXPECT_EQ(strlen(kAnaHeader), 69u);
    EXPECT_EQ(strlen(kAnaSeparator), 72u);
}

TEST_F(Ana, MenuItemsArePaddedTo15) {
    const char *items[] = {"  Modify", "  Begin", "  Halt", "  Display", "  Reset"};
    char buf[32];
    for (int i = 0; i < ANA_MENU_ITEMS; i++) {
        EXPECT_STREQ(AnaMenu[i], items[i]);
        std::string want = items[i];
        want.resize(15, ' ');
        EXPECT_EQ(AnaMenuText(i, buf, sizeof buf), want + "\n");
    }
    // Bounded by the caller's buffer.
    EXPECT_STREQ(AnaMenuText(0, buf, 5), "  Mo");
}

TEST_F(Ana, SpecLinesAreFormattedWithinTheirBuffer) {
    AnaResetSpec();
    char buf[160];
    EXPECT_EQ(std::string(AnaSpecLineText(0, buf, sizeof buf)),
              std::string(" Find anystate") + std::string(72 - 14, ' '));
    EXPECT_EQ(std::string(AnaSpecLineText(12, buf, sizeof buf)),
              " Trigger position     |         Start");
    SpecLine[0] = AnaSpecLine{1, 4, 0, 2};
    snprintf(SpecAddr[0].text, sizeof SpecAddr[0].text, "%s", std::string(40, 'a').c_str());
    std::string line = AnaSpecLineText(0, buf, sizeof buf);
    EXPECT_EQ(line.substr(0, 25), " Find state           | a");
    // Each value is cut to its column.
    EXPECT_EQ(line.find("aaaaaaaaaaaaa |"), 24u);
    char small[10];
    EXPECT_EQ(strlen(AnaSpecLineText(0, small, sizeof small)), 9u);
}

// Top labels given to the windows, by display window.
std::map<int, std::string> g_topLabels;

TEST_F(Ana, TheScreensAreTitledAndPromptInTheDebuggersWords) {
    WWBackEnd be = kRecordingBackEnd;
    g_topLabels.clear();
    be.Label = [](WW ww, const char *text, char where) {
        for (int w = 0; w < DSP_WINDOWS; w++)
            if (vrgDspWin[w].ww == ww && where == 'T')
                g_topLabels[w] = text;
    };
    ASSERT_EQ(Up(&be), 0);
    EXPECT_EQ(g_topLabels[DSP_ANALYSIS], "Analysis");
    EXPECT_EQ(g_topLabels[DSP_ANASPEC], "Analysis Specification");
    EXPECT_EQ(g_topLabels[DSP_DSPSPEC], "Display Specification");
    EXPECT_EQ(g_topLabels[DSP_ATRACE], "ANALYZER TRACE");
    const char *choices[] = {
        " Select trigger specification choice", " Select store specification choice",
        " Select prestore specification choice", " Select count specification choice",
        " Select trigger position choice",
    };
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(SpecMesg[5 + i], choices[i]);
}

TEST_F(Ana, TheMenuIsWrittenAndLeftWithoutAKeyboard) {
    ASSERT_EQ(Up(), 0);
    DspAna();
    std::vector<std::string> lines = Lines(DSP_ANALYSIS);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "  Reset        ");
    EXPECT_EQ(AnaSpec, 0);
    // Written once per start of the layer.
    DspAna();
    EXPECT_EQ(Lines(DSP_ANALYSIS).size(), 5u);
}

// A keyboard back end: every read takes the next scripted answer, a back-end
// code and the text typed; what the bottom lines say and the scrolls are kept.
namespace keys {
struct Answer {
    int code;
    std::string text;
};
std::vector<Answer> script;
std::vector<std::string> bottom;  // bottom-line texts of every window, in order
std::vector<std::pair<int, int>> scrolls;  // (window, lines)
int WinOf(WW ww) {
    for (int w = 0; w < DSP_WINDOWS; w++)
        if (vrgDspWin[w].ww == ww)
            return w;
    return -1;
}
const WWBackEnd kBackEnd = [] {
    WWBackEnd be = WWNullBackEnd;
    be.GetStr = [](WW, const char *, char *buf, int size, int, int) {
        if (script.empty())
            return 1;  // no more keys: reading stops
        Answer a = script.front();
        script.erase(script.begin());
        // A key read has room for the key alone.
        if (buf && size == 1)
            buf[0] = a.text.empty() ? '\0' : a.text[0];
        else if (buf && size > 1)
            snprintf(buf, (size_t)size, "%s", a.text.c_str());
        return a.code;
    };
    be.WriteLLine = [](WW, const char *text) { bottom.push_back(text); };
    be.Scroll = [](WW ww, int n) {
        scrolls.push_back({WinOf(ww), n});
        return 1;
    };
    return be;
}();
// A key: its character (a code that is not a line end).
Answer Key(char c) { return {0, std::string(1, c)}; }
// A line typed and completed.
Answer Line(const char *text) { return {WW_KEY_LINE, text}; }
}  // namespace keys

class AnaStates : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Up(&keys::kBackEnd), 0);
        keys::script.clear();
        keys::bottom.clear();
        keys::scrolls.clear();
        MinStateId = 0;
        MaxStateId = 5000;
        NrStates = 3000;
        cLinesAtrace = 1024;
        for (AnaValue &v : DSWInfo)
            v = AnaValue{};
        ATraceFilled = 0;
    }
    void TearDown() override {
        MinStateId = MaxStateId = NrStates = 0;
        ATraceFilled = 0;
        for (AnaValue &v : DSWInfo)
            v = AnaValue{};
        DisplayTest::TearDown();
    }
};

TEST_F(AnaStates, TheBoundsAreEnteredInTurnThenTheStatesAreFetchedAndListed) {
    ATraceFilled = 1;
    keys::script = {keys::Line("10"), keys::Line("20"), keys::Key('+'), keys::Key('b'), keys::Key('t'),
                    keys::Key('-'), keys::Key('q')};
    EXPECT_EQ(AnaDisplaySpec(), 1);
    // The last state may lie at most 1023 states behind the first.
    EXPECT_EQ(keys::bottom, (std::vector<std::string>{" Enter first state to display (min. 0 max. 5000)",
                                                      " Enter last state to display (min. 10 max. 1033)"}));
    EXPECT_TRUE(DSWInfo[1].set);
    EXPECT_EQ(DSWInfo[1].value, 10);
    EXPECT_EQ(DSWInfo[2].value, 20);
    EXPECT_STREQ(DSWInfo[0].text, "3000");
    EXPECT_EQ(ATraceFilled, 0);
    // The listing has 3002 lines, 64 to a page: down one, to the bottom, to
    // the top, and no further up.
    EXPECT_EQ(keys::scrolls, (std::vector<std::pair<int, int>>{{DSP_ATRACE, 1}, {DSP_ATRACE, 2937},
                                                               {DSP_ATRACE, -2938}}));
    std::vector<std::string> shown = Lines(DSP_DSPSPEC);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], std::string(DSWLine[0]) + "       3000 [  ]");
    EXPECT_EQ(shown[1], std::string(DSWLine[1]) + "         10");

    // Entered again with the first bound set, the first may lie at most
    // 1023 states before the last; an empty line keeps a bound.
    keys::script = {keys::Line(""), keys::Line("900"), keys::Key('q')};
    keys::bottom.clear();
    EXPECT_EQ(AnaDisplaySpec(), 1);
    EXPECT_EQ(keys::bottom, (std::vector<std::string>{" Enter first state to display (min. 0 max. 20)",
                                                      " Enter last state to display (min. 10 max. 1033)"}));
    EXPECT_EQ(DSWInfo[1].value, 10);
    EXPECT_EQ(DSWInfo[2].value, 900);
}

TEST_F(AnaStates, AStateOutsideTheTraceOrTheFetchIsRefusedAndTheRangeKept) {
    struct Case {
        const char *first, *last;
        const char *said;
    } cases[] = {
        {"x", "20", " Invalid state specified "},
        {"5001", "20", " Invalid state specified "},
        {"-1", "20", " Invalid state specified "},
        {"", "20", " Invalid state specified "},  // nothing to keep yet
        {"10", "9", " Invalid state specified "},
        {"10", "1034", " Sorry, can fetch no more than 1024 states "},
    };
    for (const Case &c : cases) {
        for (AnaValue &v : DSWInfo)
            v = AnaValue{};
        keys::script = {keys::Line(c.first), keys::Line(c.last), keys::Key('q')};
        keys::bottom.clear();
        keys::scrolls.clear();
        EXPECT_EQ(AnaDisplaySpec(), 0) << c.first << " " << c.last;
        ASSERT_FALSE(keys::bottom.empty());
        EXPECT_EQ(keys::bottom.back(), c.said) << c.first << " " << c.last;
        EXPECT_FALSE(DSWInfo[1].set) << c.first << " " << c.last;
        EXPECT_FALSE(DSWInfo[2].set) << c.first << " " << c.last;
    }
    // 1023 states apart is the most one fetch takes.
    keys::script = {keys::Line("10"), keys::Line("1033"), keys::Key('q')};
    EXPECT_EQ(AnaDisplaySpec(), 1);
}

TEST_F(Ana, ExprParseTakesIntegerExpressionsOnly) {
    InitSe();
    struct Case {
        const char *text;
        int ok, set;
        int32_t value;
    } cases[] = {
        {"12", 1, 1, 12},    {"0x10 + 2", 1, 1, 18}, {"-3", 1, 1, -3},
        {"", 1, 0, 0},       {"1..5", 0, 0, 0},      {"1.5", 0, 0, 0},
        {"(", 0, 0, 0},
    };
    for (const Case &c : cases) {
        AnaValue val{};
        val.set = c.text[0] == '\0';  // an empty text must clear a set value
        EXPECT_EQ(ExprParse(c.text, &val), c.ok) << c.text;
        EXPECT_EQ(val.set, c.set) << c.text;
        if (c.set) {
            EXPECT_EQ(val.value, c.value) << c.text;
            EXPECT_STREQ(val.text, c.text);
        }
    }
}

}  // namespace
