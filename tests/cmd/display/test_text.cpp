// Text output into display windows and numbered source lines.
#include "display_testing.h"

#include <string>

namespace {

// Strings go in through DspPrint, DspWriteSrc and DspFormatLine, and most tests compare what comes
// out on two sides. One side is the collector in vrgDspWin, with its finished lines from Lines()
// and the unfinished one in out.line; the other is the character window's text in fake::wwText.
// Window 0 differs, as its finished lines go to fake::cmdOutput. The collector and the fake
// records are cleared separately, so a test that prints to one window repeatedly has to reset each
// side it checks.
class Text : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Up(&kRecordingBackEnd), 0);
    }
};

TEST_F(Text, LinesAreFormattedForBothBackEnds) {
    // Tabs fill up to the next multiple of 8, so the b after "a" lands in column 8, behind seven
    // spaces. A carriage return and a form feed each become one space, and a bell leaves the text
    // and counts as a beep.
    struct Case {
        const char *in;
        std::vector<std::string> lines;  // finished lines in the collector
        const char *pending;             // the line still being collected
        const char *ww;                  // what the character window got
        int beeps;
    } cases[] = {
        {"a\tb\n", {"a       b"}, "", "a       b\n", 0},
        {"ab\r\fc", {}, "ab  c", "ab  c", 0},
        {"be\al\n", {"bel"}, "", "bel\n", 1},
        {"x\n\n", {"x", ""}, "", "x\n\n", 0},
        {"\t\tx\n", {"                x"}, "", "                x\n", 0},
        {"12345678\t|\n", {"12345678        |"}, "", "12345678        |\n", 0},
    };
    for (const Case &c : cases) {
        // Without this the unfinished "ab  c" of the second case would run into the line of the
        // third.
        DspClear(5);
        fake::wwText.clear();
        fake::beeps = 0;
        DspPrint(5, c.in, 0);
        EXPECT_EQ(Lines(5), c.lines) << c.in;
        EXPECT_STREQ(vrgDspWin[5].out.line, c.pending) << c.in;
        EXPECT_EQ(fake::wwText[5], c.ww) << c.in;
        EXPECT_EQ(fake::beeps, c.beeps) << c.in;
    }
}

TEST_F(Text, LongTextsAreCutAt1023Characters) {
    std::string big(2000, 'z');
    DspPrint(3, big.c_str(), 0);
    EXPECT_EQ(fake::wwText[3], std::string(1023, 'z'));
    // The GUI collector keeps its own limit of 1000.
    EXPECT_EQ(vrgDspWin[3].out.len, 1000);

    fake::wwText.clear();
    // 200 tabs would expand to 1600 spaces. The cut drops "end" but keeps the newline, so the line
    // still finishes.
    std::string tabs(200, '\t');
    tabs += "end\n";
    DspPrint(4, tabs.c_str(), 0);
    EXPECT_EQ(fake::wwText[4], std::string(1023, ' ') + "\n");

    // The input has no newline; the result gets one after the cut, which makes 1024 characters.
    std::string line = DspFormatLine(std::string(1500, 'q').c_str(), 1);
    EXPECT_EQ(line, std::string(1023, 'q') + "\n");
}

TEST_F(Text, CommandWindowLinesGoToTheCommandWindow) {
    DspPrint(0, "one\ntwo", 0);
    // "two" has no newline yet, so it is held back until the next call completes it.
    EXPECT_EQ(fake::cmdOutput, std::vector<std::string>{"one\n"});
    DspPrint(0, " more\n", 0);
    EXPECT_EQ(fake::cmdOutput, (std::vector<std::string>{"one\n", "two more\n"}));
    EXPECT_TRUE(Lines(0).empty());
}

TEST_F(Text, WriteSrcNumbersAndCutsTheLastLine) {
    DspWriteSrc("int x;\n", 12, 0);
    ASSERT_EQ(Lines(1).size(), 1u);
    // The prefix takes 9 characters: the number in five columns, a colon, two spaces and the bar.
    EXPECT_EQ(Lines(1)[0], "   12:  |int x;");

    std::string wide(200, 'w');
    wide += "\n";
    DspClear(1);
    // A last argument of 1 says that more lines follow, and such a line keeps its full width; 0
    // marks the last line, which is cut.
    DspWriteSrc(wide.c_str(), 7, 1);
    DspWriteSrc(wide.c_str(), 8, 0);
    ASSERT_EQ(Lines(1).size(), 2u);
    EXPECT_EQ(Lines(1)[0].size(), 9u + 200u);
    // The last line is cut to the screen's width less one, and still ends.
    EXPECT_EQ(Lines(1)[1].size(), 99u);
    EXPECT_EQ(Lines(1)[1].substr(0, 9), "    8:  |");
}

TEST_F(Text, WriteSrcStaysInItsBufferForAnyLineNumberAndLength) {
    std::string full(1023, 's');
    // The longer numbers overflow the five columns, so fewer characters of the text may fit and
    // the total stays at 1023.
    for (long line : {1L, 123456L, 9999999999L, -42L}) {
        DspClear(1);
        fake::wwText.clear();
        DspWriteSrc(full.c_str(), line, 1);
        const std::string &got = fake::wwText[1];
        EXPECT_EQ(got.size(), 1023u) << line;
        // A missing colon fails here too, since npos is far above 12.
        EXPECT_EQ(got.find(':') < 12, true) << line;
    }
}

TEST_F(Text, ClearOfASuppressedWindowTouchesNothing) {
    DspPrint(3, "kept\npartial", 0);
    XXLineList *list = vrgDspWin[3].out.lines;
    DspSetSuppressUpdate(3, 1);
    DspClear(3);
    // The list must be the very same object, not a new one with equal lines.
    EXPECT_EQ(vrgDspWin[3].out.lines, list);
    EXPECT_EQ(Lines(3), std::vector<std::string>{"kept"});
    EXPECT_STREQ(vrgDspWin[3].out.line, "partial");
    DspSetSuppressUpdate(3, 0);
    DspClear(3);
    EXPECT_TRUE(Lines(3).empty());
    EXPECT_STREQ(vrgDspWin[3].out.line, "");
}

TEST_F(Text, SourceViewHooksAnswerForTheGui) {
    EXPECT_EQ(DspSrcCols(), 100);
    EXPECT_EQ(TxtDisplay(), 2);
    EXPECT_EQ(fDspVisible(3, "f.c", nullptr, 0), 1);
}

}  // namespace
