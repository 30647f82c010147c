// The trace-analysis screens' texts and default set-up.
#include "display_testing.h"

#include <cstring>
#include <map>
#include <string>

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
