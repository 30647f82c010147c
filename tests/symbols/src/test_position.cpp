// Positions: the position text by its flag bits, data-address and
// disassembler label texts, the status line, the mark and the window steps,
// and the text search; over builder tables and over demo.abs with demo.c.
#include <cstring>
#include <ctime>

#include "cmd/display/display.h"
#include "expr/parser.h"
#include "symbols/symsrc.h"
#include "symbols/sympos.h"
#include "tests/symbols/src/src_testing.h"
#include "tests/testing/demo.h"

namespace {

// The data-space partner of P: space 2 instead of 1, printed with the prefix "_X:".
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

struct Positions : SrcTest {
    // Indexes handed out by the builder, to be turned into records with b.mod() and b.fn(); they
    // are -1 until the tables are built.
    int withLines = -1, noLines = -1, mod = -1;
    // m.c: withlines at P:0x100 (lines 10 and 11 at 0x100 and 0x104),
    // nolines at P:0x1000 without line entries, and a global label buf at
    // X:0x50.
    void Tables(const char *moduleName = "m.c")
    {
        mod = b.module(moduleName, P(0x100), P(0x3000));
        b.srcfile(P(0x100), moduleName);
        withLines = b.function("withlines", P(0x100), P(0x200));
        // Line entries take offsets from the start of the function, so 4 in the next call means
        // P:0x104.
        b.line(10, 0);
        b.line(11, 4);
        b.end_function();
        noLines = b.function("nolines", P(0x1000), P(0x2000));
        b.end_function();
        b.end_module();
        b.label("buf", X(0x50), true);
        Build();
    }
    std::string Pos(ADRT a, int flags, size_t size = CB_POS_TEXT)
    {
        // The buffer has exactly the size under test, and the result ends at the first null: a
        // size of 5 leaves room for four characters.
        std::string buf(size, '\0');
        sPrintPos(buf.data(), size, a, flags);
        return buf.c_str();
    }
};

TEST_F(Positions, WithoutSymbolsThePositionIsTheAddressText)
{
    Tables();
    // With symbols off the file, function and line flags have no effect, but POS_NEWLINE still
    // adds its line end.
    o_symbols = 0;
    EXPECT_EQ(Pos(P(0x104), POS_FILE | POS_FUNCTION | POS_LINE), "_P:0x104");
    EXPECT_EQ(Pos(P(0x104), POS_GLOBAL | POS_NEWLINE), "_P:0x104\n");
}

TEST_F(Positions, AnAddressInAFunctionWithoutLinesIsFunctionPlusOffsetWhenNear)
{
    Tables();
    // The name is used up to an offset of 1023 (0x3FF). From 1024 on the bare address is printed,
    // although nolines itself reaches to 0x2000.
    struct {
        uint32_t off;
        const char *text;
    } cases[] = {
        {0x1000, "nolines"},
        {0x1000 + 1000, "nolines+0x3E8"},
        {0x1000 + 1023, "nolines+0x3FF"},
        {0x1000 + 1024, "_P:0x1400"},
        {0x1000 + 1030, "_P:0x1406"},
    };
    for (auto &c : cases)
        EXPECT_EQ(Pos(P(c.off), POS_FUNCTION), c.text) << std::hex << c.off;
    EXPECT_EQ(Pos(P(0x1000 + 1000), POS_FUNCTION, 5), "noli");  // cut at the buffer
}

TEST_F(Positions, SetPositionTakesFunctionLineAndOffset)
{
    Write("m.c", std::string(20, '\n'));
    Tables();
    SetPosition(P(0x106));
    EXPECT_EQ(v->ppdCur, b.fn(withLines));
    EXPECT_EQ(v->pfdCur, b.mod(mod));
    EXPECT_EQ(v->iline, 11);
    EXPECT_EQ(v->dLineOffset, 2);
    EXPECT_EQ(v->adrShown, P(0x106));
    EXPECT_EQ(v->stackLevel, -1);
    // ADRT_NONE prints the current position, so this reads back what SetPosition has just stored.
    EXPECT_EQ(Pos(ADRT_NONE, POS_FUNCTION | POS_LINE), "withlines#11+0x2");
    // A function without line entries still becomes current, but with -1 for the line.
    SetPosition(P(0x1004));
    EXPECT_EQ(v->iline, -1);
    EXPECT_EQ(v->ppdCur, b.fn(noLines));
    SetPosition(P(0x4000));  // no function there
    EXPECT_EQ(v->ppdCur, nullptr);
    EXPECT_EQ(v->pfdCur, nullptr);
    // Setting no address leaves the shown address as the call before it set it.
    SetPosition(ADRT_NONE);
    EXPECT_EQ(v->adrShown, P(0x4000));
}

TEST_F(Positions, KeepingThePositionPutsItBack)
{
    Write("m.c", std::string(20, '\n'));
    Tables();
    SetPosition(P(0x104));
    // Naming an address in nolines goes through the same current-position fields; POS_KEEP must
    // restore the function, module, line and shown address checked below.
    EXPECT_EQ(Pos(P(0x1010), POS_FUNCTION | POS_KEEP), "nolines+0x10");
    EXPECT_EQ(v->ppdCur, b.fn(withLines));
    EXPECT_EQ(v->pfdCur, b.mod(mod));
    EXPECT_EQ(v->iline, 11);
    EXPECT_EQ(v->adrShown, P(0x104));
    EXPECT_NE(vfpSrc, nullptr);
}

TEST_F(Positions, DataAddressesAreNamedByTheNearestLabelBelow)
{
    Tables();
    char buf[64];
    // The distance is an exclusive limit: 0x53 is 3 above buf, so 4 accepts the label and 3
    // refuses it. The result tells the form of the text: 3 for label plus offset, 2 for the label
    // alone, 1 for the address, 0 for an empty text. At 0x4f no label lies below, so even a
    // distance of 10 gives the address.
    struct {
        uint32_t off;
        int distance, showAdr, code;
        const char *text;
    } cases[] = {
        {0x53, 4, 1, 3, "buf+3"},
        {0x53, 3, 1, 1, "_X:0x53"},
        {0x53, 3, 0, 0, ""},
        {0x50, 1, 1, 2, "buf"},
        {0x4f, 10, 1, 1, "_X:0x4F"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(sPrintDataPos(buf, sizeof buf, P(0x100), X(c.off), 0, c.distance, c.showAdr, 1), c.code)
            << std::hex << c.off << " " << c.distance;
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(sPrintDataPos(buf, sizeof buf, P(0x100), X(0x50), 0, 4, 1, 0), 1);  // symbols not used
    EXPECT_EQ(sPrintDataPos(buf, sizeof buf, P(0x100), X(0x50), 7, 4, 0, 1), 0);  // no such kind
    // The result still says label plus offset, though four bytes hold just "buf" and its
    // terminator.
    EXPECT_EQ(sPrintDataPos(buf, 4, P(0x100), X(0x53), 0, 4, 1, 1), 3);
    EXPECT_STREQ(buf, "buf");
}

TEST_F(Positions, TheDisassemblerLabelIsALabelOrALineStart)
{
    Tables();
    DiAddrT at = DiAddrTFADRT(P(0x104));
    char buf[64] = "untouched";
    o_symbols = 0;
    // With symbols off the buffer is not touched, whereas a failed lookup with symbols on empties
    // it, as the cases below show.
    EXPECT_EQ(GetSymbolicAsmAddress(&at, &at, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "untouched");
    o_symbols = 1;
    struct {
        uint32_t off;
        int mixed, result;
        const char *text;
    } cases[] = {
        {0x100, 1, 1, "withlines"},
        {0x104, 1, 1, "withlines#11"},
        {0x104, 0, 0, ""},
        {0x102, 1, 0, ""},
        {0x1000, 1, 1, "nolines"},
    };
    for (auto &c : cases) {
        o_mixedasm = c.mixed;
        DiAddrT a = DiAddrTFADRT(P(c.off));
        EXPECT_EQ(GetSymbolicAsmAddress(&at, &a, buf, sizeof buf), c.result) << std::hex << c.off;
        EXPECT_STREQ(buf, c.text);
    }
    DiAddrT a = DiAddrTFADRT(P(0x100));
    // "withlines" needs ten bytes with its terminator. Unlike the position text it is not cut to
    // fit: the result is 0 and the buffer is empty.
    EXPECT_EQ(GetSymbolicAsmAddress(&at, &a, buf, 5), 0);  // does not fit
    EXPECT_STREQ(buf, "");
}

TEST_F(Positions, TheStatusLineShortensFileAndFunctionToTheWindow)
{
    std::string file60(60, 'f');
    // The two capitals mark places 0 and 10, so a wrong cut shows up in the comparison.
    file60[0] = 'A';
    file60[10] = 'B';
    Tables(file60.c_str());
    // Half of 100 columns is 50, so the last 50 of the 60 characters stay, from place 10 on.
    srcfake::cols = 100;
    EXPECT_EQ(std::string(sbStatFIfdIpd(b.mod(mod), b.fn(noLines))),
              " File: ... " + file60.substr(10) + "  Func: nolines");
    // withlines has 9 characters against a half of 8, so the file keeps 7 of its 60, from place 53
    // on.
    srcfake::cols = 16;  // half 8; the function text takes 1 more from the file
    EXPECT_EQ(std::string(sbStatFIfdIpd(b.mod(mod), b.fn(withLines))),
              " File: ... " + file60.substr(53) + "  Func: ... withlines");
    // The function name stays whole even when the window is narrower than the name; only the file
    // text gives way.
    srcfake::cols = 6;  // half 3: no "... "
    EXPECT_EQ(std::string(sbStatFIfdIpd(b.mod(mod), b.fn(noLines))), " File:   Func: nolines");
    srcfake::cols = 1000;  // counted as 132
    EXPECT_EQ(std::string(sbStatFIfdIpd(nullptr, nullptr)), " File: No Source File  Func: No Function");
}

TEST_F(Positions, LongNamesAreCutAtTheTextBuffers)
{
    // Longer than both the status buffer and the position buffer, so each text has to be cut.
    std::string name(3000, 'n');
    b.module("m.c", P(0x100), P(0x200));
    b.function(name.c_str(), P(0x100), P(0x200));
    b.end_function();
    b.end_module();
    Build();
    srcfake::cols = 132;
    const char *stat = sbStatFIfdIpd(nullptr, b.fn(0));
    EXPECT_EQ(strlen(stat), (size_t)CB_STAT_TEXT - 1);
    // Searching backwards from place 0 can match only there, which makes this a test of the
    // beginning.
    EXPECT_EQ(std::string(stat).rfind(" File:   Func: ... nnn", 0), 0u);
    // The offset 0x10 would follow the name, so it is lost in the cut.
    EXPECT_EQ(Pos(P(0x110), POS_FUNCTION), name.substr(0, CB_POS_TEXT - 1));
}

// The mark names its file after the tables it was set from are gone.
TEST_F(Positions, TheMarkOutlivesTheTables)
{
    Write("m.c", std::string(20, '\n'));
    Tables();
    SetPosition(P(0x104));
    SetMark(v->iline);
    // The new tables know only other.c, so the name m.c in the mark must come from what SetMark
    // kept.
    b = SymBuild{};
    Tables("other.c");
    srcfake::calls.clear();
    ShowMark();
    EXPECT_EQ(srcfake::calls, (std::vector<std::string>{"mark m.c 11"}));
}

TEST_F(Positions, WindowModeExposesMarksAndLabelsTheSourceWindow)
{
    Write("m.c", std::string(20, '\n'));
    Tables();
    vfWindows = 1;
    SetPosition(P(0x104));
    SetMark(v->iline);
    // SetPosition and SetMark may have recorded calls of their own; only those of ShowPosition are
    // compared.
    srcfake::calls.clear();
    ShowPosition(0);
    EXPECT_EQ(srcfake::calls, (std::vector<std::string>{"expose m.c 11 0", "mark m.c 11",
                                                        "stat File: m.c  Func: withlines"}));
    srcfake::calls.clear();
    // With the place reported as not visible the mark call is left out. The manual form also
    // passes 1 as the last value of the expose call, where ShowPosition passes 0.
    srcfake::visible = 0;
    ShowPositionManually(0);
    EXPECT_EQ(srcfake::calls, (std::vector<std::string>{"expose m.c 11 1", "stat File: m.c  Func: withlines"}));
    vfWindows = 0;
    srcfake::calls.clear();
    ShowSrcWinPos();
    EXPECT_TRUE(srcfake::calls.empty());
}

struct Find_ : Positions {
    void SetUp() override
    {
        Positions::SetUp();
        Write("m.c", "alpha\nbeta\ngamma\nbeta2\nomega\n");
        mod = b.module("m.c", P(0x100), P(0x200));
        b.srcfile(P(0x100), "m.c");
        b.function("f", P(0x100), P(0x200));
        b.line(1, 0);
        b.line(5, 4);
        b.end_function();
        b.end_module();
        Build();
        // Find reads through the opened source and its line index, so the module has to be opened
        // first.
        ASSERT_EQ(OpenIfdSource(b.mod(mod), nullptr), 1);
        Output();
    }
    int32_t FindFrom(int32_t line, const char *pattern, int backwards = 0)
    {
        // Find starts from the current line of the process record, so the start is set there
        // rather than passed.
        v->iline = line;
        return Find(pattern, backwards);
    }
};

TEST_F(Find_, SearchesOnFromTheCurrentLineAndWraps)
{
    struct {
        int32_t from;
        const char *pattern;
        int backwards;
        int32_t found;
    } cases[] = {
        {3, "gamma", 0, 3},  // only on the current line: found after the wrap
        {3, "beta", 0, 4},
        {4, "beta", 1, 2},
        {2, "beta", 1, 4},   // backwards wrap from the last line
        {5, "alpha", 0, 1},  // from the last line the wrap covers 1 to 5
        {-1, "alpha", 0, 1}, // no current line: from line 1
        {0, "alpha", 1, 1},
        {3, "mm", 0, 3},     // inside the line
    };
    for (auto &c : cases)
        EXPECT_EQ(FindFrom(c.from, c.pattern, c.backwards), c.found) << c.from << " " << c.pattern;
    Output();
    // A match is printed as number, colon, tab and text, and its line becomes the current one.
    FindFrom(1, "omega");
    EXPECT_EQ(Output(), "5:\tomega\n");
    EXPECT_EQ(v->iline, 5);
}

TEST_F(Find_, NoMatchAndUnreadableFilesAreUserErrors)
{
    EXPECT_EQ(Error([&] { FindFrom(2, "delta"); }), "No Match - delta");
    fclose(vfpSrc);
    // Cleared after the close, so that nothing later uses or closes the dead stream.
    vfpSrc = nullptr;
    EXPECT_EQ(Error([&] { FindFrom(1, "beta"); }), "Bad seek in Find - offset 6");
    // The stream is still null here, so this message shows that the missing module is noticed
    // before any seek.
    v->pfdCur = nullptr;
    EXPECT_EQ(Error([&] { FindFrom(1, "beta"); }), "There is no source file known for this address.");
}

TEST_F(Find_, InWindowModeTheFoundLineIsShownInTheWindow)
{
    vfWindows = 1;
    srcfake::calls.clear();
    EXPECT_EQ(FindFrom(1, "gamma"), 3);
    // In window mode the found line goes to the display calls and nothing to the command output.
    EXPECT_EQ(Output(), "");
    ASSERT_EQ(srcfake::calls.size(), 3u);
    EXPECT_EQ(srcfake::calls[0], "expose m.c 3 0");
    EXPECT_EQ(srcfake::calls[2], "stat File: m.c  Func: f");
}

// demo.abs with demo.c in a search directory.
struct DemoPositions : SrcTest {
    void SetUp() override
    {
        SrcTest::SetUp();
        std::string why;
        // GTEST_SKIP returns from SetUp at once, so the lines below run only with the demo loaded,
        // and the test body is skipped too.
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        // Set after loading and an hour ahead, so that demo.c does not count as newer than the
        // program.
        v->timeFile = (uint32_t)time(nullptr) + 3600;
        InstallSrcSearchPath(DemoBuildDir().c_str());
    }
};

TEST_F(DemoPositions, ALineOfMainIsPrintedWithPathFunctionLineAndText)
{
    SymModule *demo = sym_search_module_by_name(v, "demo.c");
    ASSERT_NE(demo, nullptr);
    ADRT l44 = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", 44);
    // Checked before use, because SetPosition ignores ADRT_NONE and the later checks would then
    // fail for a less obvious reason.
    ASSERT_NE(l44, ADRT_NONE);
    SetPosition(l44);
    ASSERT_NE(v->ppdCur, nullptr);
    EXPECT_STREQ(sym_function_name(v->ppdCur), "main");
    EXPECT_EQ(v->iline, 44);
    EXPECT_EQ(v->pfdCur, demo);
    // Drops what loading and SetPosition may have printed, leaving only the text of PrintPos to
    // compare.
    Output();
    EXPECT_EQ(PrintPos(l44, 0x1f), 1);
    EXPECT_EQ(Output(), DemoBuildDir() + "/demo.c:main#44:\t    long l = 100000;\n");
}

}  // namespace
