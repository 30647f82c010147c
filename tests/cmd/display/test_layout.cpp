// Display windows and screen layout over the null back end.
#include "display_testing.h"

#include <cstring>

namespace {

using Layout = DisplayTest;

TEST_F(Layout, NullBackEndGivesTheClampedScreensSplit) {
    ASSERT_EQ(Up(), 0);
    EXPECT_EQ(vfWindows, 1);
    EXPECT_EQ(cScreenLines, 72);
    EXPECT_EQ(cScreenCols, 100);
    EXPECT_EQ(vcCmdLines, 32);
    EXPECT_EQ(vcSrcLines, 33);
    EXPECT_EQ(vcAsmLines, 24);
    EXPECT_EQ(vcRingLines, 4);
    EXPECT_EQ(vcPopUpLines, 64);
    // A number that names no window, such as -1, still gets a size: 4.
    EXPECT_EQ(DspWinSize(0), 32);
    EXPECT_EQ(DspWinSize(17), 64);
    EXPECT_EQ(DspWinSize(34), 4);
    EXPECT_EQ(DspWinSize(-1), 4);
    for (int w = 0; w < DSP_WINDOWS; w++)
        EXPECT_NE(vrgDspWin[w].ww, nullptr) << w;
    // Window 7 shows window 3's virtual window, 9 window 5's; only owners own.
    EXPECT_EQ(vrgDspWin[7].vw, vrgDspWin[3].vw);
    EXPECT_EQ(vrgDspWin[9].vw, vrgDspWin[5].vw);
    EXPECT_FALSE(vrgDspWin[7].flags & fOwnsVw);
    EXPECT_TRUE(vrgDspWin[3].flags & fOwnsVw);
    EXPECT_EQ(vrgDspWin[0].vw, nullptr);
    // Two neighbours with different flags: 15 is the highest number DspSIOScreen hands out in the
    // test further down, and it is no pop-up.
    EXPECT_TRUE(vrgDspWin[16].flags & fPopUp);
    EXPECT_FALSE(vrgDspWin[15].flags & fPopUp);
}

// A granted size comes out one line smaller than asked: ring 5 gives 4, source 64 gives 63.
// Command, source and ring lines add up to 69 in each row, as in 2 + 63 + 4, and the assembly view
// has the source view's lines but no more than 24. A request of 5 + 64 still fits; 5 + 65 is
// refused and leaves the sizes alone.
TEST_F(Layout, ResizeTable) {
    struct Case {
        int16_t ring, src;
        const char *error;
        int cmd, srcLines, asmLines, ringLines;
    } cases[] = {
        {5, 64, "", 2, 63, 24, 4},
        {-1, -1, "", 32, 33, 24, 4},
        {5, 65, "The window would be too large; total lines must not be greater than 72", 32,
         33, 24, 4},
        {-1, 40, "", 26, 39, 24, 4},
        {2, 10, "", 59, 9, 9, 1},
    };
    ASSERT_EQ(Up(), 0);
    for (const Case &c : cases) {
        // Back to the default split, since the case before may have changed it; a -1 in the table
        // then stands for the default size.
        DspResize(-1, -1);
        EXPECT_EQ(ErrorOf([&] { DspResize(c.ring, c.src); }), c.error) << c.ring << "," << c.src;
        EXPECT_EQ(vcCmdLines, c.cmd) << c.ring << "," << c.src;
        EXPECT_EQ(vcSrcLines, c.srcLines) << c.ring << "," << c.src;
        EXPECT_EQ(vcAsmLines, c.asmLines) << c.ring << "," << c.src;
        EXPECT_EQ(vcRingLines, c.ringLines) << c.ring << "," << c.src;
    }
}

TEST_F(Layout, SimulatedIoScreensShareTheColumns) {
    ASSERT_EQ(Up(), 0);
    // Numbers are handed out from 12 up, and the 100 columns are divided anew with each screen.
    // Three get 33, 33 and 34: the last takes the remainder.
    EXPECT_EQ(DspSIOScreen("STREAM 1 (I)"), 12);
    EXPECT_EQ(DspSIOScreen("STREAM 2 (O)"), 13);
    EXPECT_EQ(rgSIOCols[0], 50);
    EXPECT_EQ(rgSIOCols[1], 50);
    EXPECT_EQ(DspSIOScreen("STREAM 3 (O)"), 14);
    EXPECT_EQ(rgSIOCols[0], 33);
    EXPECT_EQ(rgSIOCols[1], 33);
    EXPECT_EQ(rgSIOCols[2], 34);
    EXPECT_EQ(DspSIOScreen("STREAM 4 (O)"), 15);
    // All four numbers, 12 to 15, are in use, so a fifth screen is refused.
    EXPECT_EQ(DspSIOScreen("STREAM 5 (O)"), -1);
    // Deleting the first screen moves it to the end; its number comes back.
    DspSIOScrDel(12);
    // Three screens are left and share the width again. The freed number waits in the slot behind
    // them with no columns, where the next request finds it.
    EXPECT_EQ(cSIOScreens, 3);
    EXPECT_EQ(rgSIOWin[3], 12);
    EXPECT_EQ(rgSIOCols[0], 33);
    EXPECT_EQ(rgSIOCols[3], 0);
    EXPECT_EQ(DspSIOScreen("again"), 12);
}

TEST_F(Layout, RegisterWinBindsOnlyTheFiveKinds) {
    ASSERT_EQ(Up(), 0);
    // An invented handle; the test itself only compares it.
    WINDOW win = reinterpret_cast<WINDOW>(0x10);
    for (int kind : {5, 20, 23, -1}) {
        // A kind outside 0 to 4 still gets the handle back as the answer, but no window is bound
        // to it.
        EXPECT_EQ(RegisterWin(win, kind, nullptr, 1), win);
        for (int w = 0; w < DSP_WINDOWS; w++)
            EXPECT_EQ(vrgDspWin[w].out.win, nullptr) << kind << " " << w;
    }
    struct {
        int kind, w;
    } binds[] = {{0, 1}, {1, 10}, {2, 9}, {3, 8}, {4, 7}};
    for (auto b : binds) {
        // Gives the window a list first; without one, the check for an empty list after
        // RegisterWin would prove nothing.
        DspPrint(b.w, "old\n", 0);
        ASSERT_NE(*PSlistFDspWin(b.w), nullptr);
        RegisterWin(win, b.kind, &win, 1);
        EXPECT_EQ(vrgDspWin[b.w].out.win, win) << b.kind;
        EXPECT_EQ(vrgDspWin[b.w].out.listCtrl, &win) << b.kind;
        // The window starts from an empty list: the old one is gone (a
        // leak check of the sanitizer build sees it freed).
        EXPECT_EQ(*PSlistFDspWin(b.w), nullptr);
        // Clearing creates a list again, so the last check shows that unregistering, with 0 as the
        // final argument, drops it as well.
        DspClear(b.w);
        EXPECT_NE(*PSlistFDspWin(b.w), nullptr);
        RegisterWin(win, b.kind, nullptr, 0);
        EXPECT_EQ(vrgDspWin[b.w].out.win, nullptr);
        EXPECT_EQ(*PSlistFDspWin(b.w), nullptr);
    }
}

TEST_F(Layout, ABackEndThatCannotOpenFailsInit) {
    fake::failInit = 1;
    EXPECT_EQ(Up(&kRecordingBackEnd), -1);
    // Each failed start is finished before the next Up, which starts the layer again within the
    // same test.
    DspFinish(0);
    fake::failInit = 0;
    // Failing the first, a middle and the last window.
    for (int at : {0, 9, 23}) {
        // The count must restart each round because failOpenAt is compared with it; 23 is the last
        // of the 24 opens.
        fake::opens = 0;
        fake::failOpenAt = at;
        EXPECT_EQ(Up(&kRecordingBackEnd), -1) << at;
        DspFinish(0);
    }
    fake::failOpenAt = -1;
    fake::opens = 0;
    EXPECT_EQ(Up(&kRecordingBackEnd), 0);
    // A full start makes 24 opens, which confirms that the round with 23 did fail the last one.
    EXPECT_EQ(fake::opens, 24);
}

TEST_F(Layout, FinishReleasesEverythingAndResetsTheScreens) {
    ASSERT_EQ(Up(), 0);
    // A screen and a printed line, so that the zero and null checks below have something to show
    // released.
    DspSIOScreen("x");
    DspPrint(3, "line\n", 0);
    DspFinish(0);
    // The layer is already finished, so TearDown must not do it again; vfWindows is then cleared
    // here, as TearDown would have done.
    up = false;
    vfWindows = 0;
    EXPECT_EQ(cSIOScreens, 0);
    for (int w = 0; w < DSP_WINDOWS; w++) {
        EXPECT_EQ(vrgDspWin[w].ww, nullptr);
        EXPECT_EQ(vrgDspWin[w].out.lines, nullptr);
    }
}

}  // namespace
