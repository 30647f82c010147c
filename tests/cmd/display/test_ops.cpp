// Window names, window operations and line input.
#include "display_testing.h"

#include <cstring>

#include "cmd/cmd.h"
#include "expr/hooks.h"
#include "expr/special.h"
#include "expr/parser.h"
#include "gui/shell/winadm.h"
#include "gui/windows/windows.h"

namespace {

// These tests drive the window operations and line input through the recording back end, which
// SetUp brings up once the base fixture is ready. A test first sets the fake state it needs, such
// as openWin or getStrCodes. It then makes the call and reads the result from the return value,
// from the error text that ErrorOf hands back, from vrgDspWin, or from the records in the fake
// namespace. Options such as o_mixedasm and o_more are globals shared by the tests, so a test that
// changes one puts it back itself.
class Ops : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Up(&kRecordingBackEnd), 0);
    }
    WINDOW cmdWin = reinterpret_cast<WINDOW>(0x20);
};

TEST_F(Ops, WindowNamesParseExactly) {
    struct {
        const char *name;
        int w;
    } cases[] = {{"cm", 0}, {"s", 1},   {"a", 2},   {"d", 3},  {"r", 4},  {"k", 5},
                 {"c", 6},  {"cd", 7},  {"cr", 8},  {"ck", 9}, {"t", 10}, {"i", 11},
                 {"m", 16}, {"b", 17},  {"h", 18},  {"mem", 34}, {"cx", -1}, {"CM", -1},
                 {"", -1},  {"me", -1}, {"memx", -1}, {"ss", -1}};
    for (auto c : cases) {
        // No case expects -2, so a call that raises an error before assigning also fails the
        // comparison below.
        int got = -2;
        EXPECT_EQ(ErrorOf([&] { got = DspWinFsb(c.name); }), "") << c.name;
        EXPECT_EQ(got, c.w) << c.name;
        // Only numbers from 0 up have a name to map back to; -1 just says that the name is
        // unknown.
        if (c.w >= 0) {
            EXPECT_STREQ(DspSbFWin(c.w), c.name);
        }
    }
    EXPECT_EQ(ErrorOf([] { DspWinFsb("ta"); }), "Trace analysis not supported for this processor");
    // Numbers without a window give an empty string, not null: EXPECT_STREQ would fail on a null
    // pointer.
    for (int w : {20, 12, 99, -1})
        EXPECT_STREQ(DspSbFWin(w), "") << w;
}

TEST_F(Ops, ScrollNeedsAVirtualWindow) {
    EXPECT_EQ(ErrorOf([] { DspScrollUp(1, 1); }), "");
    EXPECT_EQ(ErrorOf([] { DspScrollUp(0, 1); }), "Cannot scroll that window");
    EXPECT_EQ(ErrorOf([] { DspScrollUp(6, 1); }), "Cannot scroll that window");
    // The scroll of window 1 above may have left a record, so the list is emptied before the calls
    // that must add none.
    fake::scrolls.clear();
    // Unlike windows 0 and 6, which raise an error, -1 and 24 are ignored silently.
    EXPECT_EQ(ErrorOf([] { DspScrollUp(-1, 1); }), "");
    EXPECT_EQ(ErrorOf([] { DspScrollUp(24, 1); }), "");
    EXPECT_TRUE(fake::scrolls.empty());
    // Data, register and stack windows keep the back end's answer pending.
    DspScrollUp(4, 3);
    DspScrollUp(7, -2);
    // What is kept is the answer, not the distance: scrolling by 3 and by -2 both leave 1.
    EXPECT_EQ(vrgDspWin[4].scroll, 1);
    EXPECT_EQ(vrgDspWin[7].scroll, 1);
    EXPECT_EQ(vrgDspWin[1].scroll, 0);
}

TEST_F(Ops, ActivationNeedsTheCommandWindowAndAKind) {
    // Window 3 is refused only because the command window is not open yet; that check comes before
    // the one on the kind.
    EXPECT_EQ(ErrorOf([] { DspActivate(3); }), "Command window presence required");
    fake::openWin[AWI_COMMAND] = cmdWin;
    EXPECT_EQ(ErrorOf([] { DspActivate(10); }), "Unknown window");
    EXPECT_EQ(ErrorOf([] { DspActivate(6); }), "Unknown window");
    EXPECT_EQ(ErrorOf([] { DspZoom(); }), "Unknown window");
    // No refused call may have displayed a window; this also makes entries 0 and 1 below belong to
    // the two calls that succeed.
    EXPECT_TRUE(fake::displayed.empty());
    // Window 10 was unknown a moment ago; the trace feature alone makes the same call succeed.
    pr.features.fTrace = 1;
    EXPECT_EQ(ErrorOf([] { DspActivate(10); }), "");
    EXPECT_EQ(ErrorOf([] { DspActivate(9); }), "");
    ASSERT_EQ(fake::displayed.size(), 2u);
    EXPECT_EQ(fake::displayed[0].second, AWI_TRACE);
    EXPECT_EQ(fake::displayed[1].second, AWI_STACK);
}

TEST_F(Ops, ActivatingTheAssemblyWindowSetsItsViewModeFirst) {
    fake::openWin[AWI_COMMAND] = cmdWin;
    int saved = o_mixedasm;
    o_mixedasm = 1;
    DspActivate(2);
    o_mixedasm = 0;
    DspActivate(2);
    DspActivate(1);
    o_mixedasm = saved;
    // The mode follows o_mixedasm at the time of each call: window 2 gives 1248 with the option on
    // and 1249 with it off, and window 1 gives 1247.
    EXPECT_EQ(fake::viewModes, (std::vector<int>{1248, 1249, 1247}));
    EXPECT_EQ(fake::displayed.size(), 3u);
}

TEST_F(Ops, ColoursCycleAndIgnoreWhatIsOutOfRange) {
    DspSetColor(0, 1, 15, 0);
    EXPECT_EQ(vrgDspWin[0].fg, 15);
    // A last argument of 1 steps on from the present colour and wraps: 15 becomes 0, and the next
    // call makes it 1.
    DspSetColor(0, 1, 0, 1);
    EXPECT_EQ(vrgDspWin[0].fg, 0);
    DspSetColor(0, 1, 0, 1);
    EXPECT_EQ(vrgDspWin[0].fg, 1);
    // Colours run from 0 to 15, so 16 leaves the old value alone.
    DspSetColor(0, 1, 16, 0);
    EXPECT_EQ(vrgDspWin[0].fg, 1);
    // A second argument of 0 picks the background; the foreground must stay at 1.
    DspSetColor(0, 0, 9, 0);
    EXPECT_EQ(vrgDspWin[0].bg, 9);
    EXPECT_EQ(vrgDspWin[0].fg, 1);
    DspSetColor(-1, 1, 3, 0);
    DspSetColor(34, 1, 3, 0);
    EXPECT_EQ(vrgDspWin[0].fg, 1);
    // Companions change together.
    DspSetColor(7, 1, 4, 0);
    EXPECT_EQ(vrgDspWin[3].fg, 4);
    EXPECT_EQ(vrgDspWin[7].fg, 4);
}

TEST_F(Ops, ReadingWithTheNullBackEndReturnsAtOnce) {
    WWSetBackEnd(nullptr);
    EXPECT_EQ(DspGetChar(16), '\n');
    // A buffer that already holds text comes back unchanged with nothing printed, while the empty
    // one below makes the call print a newline. The prompt appears in neither case.
    char buf[16] = "\n";
    EXPECT_EQ(DspRead(0, "> ", buf, sizeof buf, 1), buf);
    EXPECT_STREQ(buf, "\n");
    EXPECT_TRUE(fake::cmdOutput.empty());
    buf[0] = '\0';
    EXPECT_EQ(DspRead(0, "> ", buf, sizeof buf, 1), buf);
    EXPECT_EQ(fake::cmdOutput, std::vector<std::string>{"\n"});
    EXPECT_EQ(DspRead(0, "", nullptr, 0, 0), nullptr);
}

TEST_F(Ops, TheMacrosPopUpPagesWhereTheCommandWindowWould) {
    // Paging depends on both settings: 0 turns it off, 1 pages unless a playback file is open, and
    // 2 pages even during playback.
    struct Case {
        int more;
        bool playback;
        bool pages;
    } cases[] = {{1, false, true}, {0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case &k : cases) {
        o_more = k.more;
        // An open file is what marks playback here; its contents do not matter.
        vfpPlayback = k.playback ? tmpfile() : nullptr;
        EXPECT_EQ(expr_hooks.macros_page_lines(), k.pages ? vcPopUpLines : 0) << k.more << k.playback;
        EXPECT_EQ(expr_hooks.macros_key(), '\n');
        if (vfpPlayback)
            fclose(vfpPlayback);
        vfpPlayback = nullptr;
    }
    o_more = 1;
    EXPECT_EQ(vcPopUpLines, 64);
}

TEST_F(Ops, SpecialKeysBecomeBoundedCommandLines) {
    // The size includes the terminator, so "4 WW 35" in 4 bytes becomes "4 W", and a size of 1
    // leaves an empty string.
    struct Case {
        int code, size;
        const char *line;
    } cases[] = {
        {6, 16, "help"},  {7, 16, "z"},         {9, 16, "w u"},      {13, 16, "co b"},
        {56, 16, "4 WW 35"}, {58, 16, "5 WW 33"}, {59, 16, "6 WW 33"}, {61, 16, "5 WW 35"},
        {62, 16, "-9999"}, {75, 16, "-32"},     {76, 16, "+32"},     {67, 16, "w n"},
        {56, 4, "4 W"},   {62, 3, "-9"},       {75, 2, "-"},        {85, 1, ""},
    };
    for (const Case &c : cases) {
        char buf[16];
        // The X filling makes a write beyond the given size visible, and the terminator in front
        // makes the read start with an empty line.
        memset(buf, 'X', sizeof buf);
        buf[0] = '\0';
        fake::getStrCodes = {c.code};
        EXPECT_EQ(DspRead(0, "", buf, c.size, 1), buf) << c.code;
        EXPECT_STREQ(buf, c.line) << c.code << " size " << c.size;
        // Nothing is written past the size.
        EXPECT_EQ(buf[c.size < 16 ? c.size : 15], c.size < 16 ? 'X' : buf[15]) << c.code;
    }
    // End of input, and unlisted codes that read again.
    char buf[8] = "";
    fake::getStrCodes = {3};
    EXPECT_EQ(DspRead(0, "", buf, sizeof buf, 1), nullptr);
    // Codes 99 and 4 are taken and read past, and 2 ends the line. The empty queue afterwards
    // proves that all three were consumed.
    fake::getStrCodes = {99, 4, 2};
    EXPECT_EQ(DspRead(0, "", buf, sizeof buf, 1), buf);
    EXPECT_TRUE(fake::getStrCodes.empty());
}

TEST_F(Ops, WithoutKeyTranslationOtherCodesReadAgainButEndOfInputStops) {
    char buf[8] = "";
    // With a last argument of 0, code 6 no longer turns into "help" but is skipped like 99. Code 3
    // then ends the input, so 2 must still be in the queue.
    fake::getStrCodes = {99, 6, 3, 2};
    EXPECT_EQ(DspRead(0, "", buf, sizeof buf, 0), nullptr);
    EXPECT_EQ(fake::getStrCodes, std::vector<int>{2});
    fake::getStrCodes = {99, 6, 2};
    EXPECT_EQ(DspRead(0, "", buf, sizeof buf, 0), buf);
    EXPECT_STREQ(buf, "");
}

}  // namespace
