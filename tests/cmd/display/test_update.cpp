// Window update control and the refresh after runs.
#include "display_testing.h"

#include <cstdio>
#include <string>

#include "cmd/cmd.h"
#include "gui/shell/winadm.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// These tests follow which display windows become due, which are refilled and which stay marked.
// The state sits in the flags of vrgDspWin: fUpdate for due, fBgRefresh for the background setting
// and fSuppress for held updates. Open creates a GUI window whose handler logs the ids of user
// events in g_events, so a test sees both which windows were asked to refill and in what order.
// Windows 3 and 7, 4 and 8, and 5 and 9 are companions, and much of what is checked is how a
// change to one reaches the other.
std::vector<long> g_events;
long CountEvents(WINDOW, EVENT *ev) {
    // Other event types may arrive as well; logging them would spoil the exact comparisons of
    // g_events.
    if (ev->type == E_USER)
        g_events.push_back(ev->v.user.id);
    return 0;
}

class Update : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        g_events.clear();
        ASSERT_EQ(Up(), 0);
    }
    void TearDown() override {
        // The GUI windows go first, while what the base fixture set up still exists.
        for (auto &w : made)
            xvt_win_destroy(w);
        DisplayTest::TearDown();
    }
    // Opens a GUI window of the kind that counts its user events.
    WINDOW Open(int kind) {
        WINDOW w = xvt_win_create(W_DOC, "", nullptr, CountEvents, 0);
        made.push_back(w);
        fake::openWin[kind] = w;
        return w;
    }
    bool Due(int w) { return vrgDspWin[w].flags & fUpdate; }
    bool Bg(int w) { return vrgDspWin[w].flags & fBgRefresh; }
    std::vector<WINDOW> made;
};

TEST_F(Update, SetUpdateStoresOnlyForPrimaries) {
    DspSetUpdate(3, 1);
    EXPECT_STREQ(GetRes("bgnd_exec_refresh_data"), "TRUE");
    EXPECT_TRUE(Bg(3));
    EXPECT_TRUE(Bg(7));
    // Given 7, the call clears the flag of 3 while 7 keeps its own, and the stored resource stays
    // TRUE.
    DspSetUpdate(7, 0);
    EXPECT_FALSE(Bg(3));
    EXPECT_TRUE(Bg(7));
    EXPECT_STREQ(GetRes("bgnd_exec_refresh_data"), "TRUE");
    DspSetUpdate(11, 1);
    EXPECT_FALSE(Bg(11));
}

TEST_F(Update, ToggleAndListFollowTheSettings) {
    EXPECT_EQ(DspToggleUpdate(34), 1);
    EXPECT_STREQ(GetRes("bgnd_exec_refresh_memory"), "TRUE");
    EXPECT_EQ(DspToggleUpdate(34), 0);
    EXPECT_STREQ(GetRes("bgnd_exec_refresh_memory"), "FALSE");
    EXPECT_STREQ(DspWillUpdateList(), "");
    // Set in the order 10, 3 but listed as "d,t": the list has a fixed order of its own.
    DspSetUpdate(10, 1);
    DspSetUpdate(3, 1);
    EXPECT_STREQ(DspWillUpdateList(), "d,t");
    for (int w : {1, 2, 4, 5, 34})
        DspSetUpdate(w, 1);
    EXPECT_STREQ(DspWillUpdateList(), "d,k,r,a,s,t,mem");
    // Window 9 was never set itself; it answers through its companion 5.
    EXPECT_EQ(DspWillUpdate(9), 1);
}

TEST_F(Update, SettingsAreReadAtInit) {
    // The resources are read during DspInit, so the module is shut down and started again after
    // they change.
    DspFinish(0);
    SetBoolRes("bgnd_exec_refresh_stack", 1);
    SetBoolRes("bgnd_exec_refresh_hll_source", 1);
    ASSERT_EQ(DspInit(), 0);
    EXPECT_TRUE(Bg(5));
    EXPECT_TRUE(Bg(9));
    EXPECT_TRUE(Bg(1));
    EXPECT_FALSE(Bg(2));
    EXPECT_FALSE(Bg(3));
}

TEST_F(Update, BackgroundUpdateOfAStoppedTargetDoesNothing) {
    fake::execState = 1;
    DspBGUpdate(-1, 0);
    DspBGUpdate(-1, 1);
    EXPECT_EQ(fake::readState, 0);
    // The target still counts as stopped; the simulated background mode alone lets the same
    // unforced call read the state.
    fake::simulatedBgmode = 1;
    DspBGUpdate(-1, 0);
    EXPECT_EQ(fake::readState, 1);
}

TEST_F(Update, ForcedRegisterUpdateLeavesTheSettingsOff) {
    fake::execState = 0;
    Open(AWI_REGISTER);
    DspBGUpdate(4, 1);
    EXPECT_EQ(fake::readState, 1);
    EXPECT_EQ(g_events, std::vector<long>{6});
    // Forcing works for this one call: the resource and the flags of both register windows must
    // stay off.
    EXPECT_FALSE(GetBoolRes("bgnd_exec_refresh_register"));
    EXPECT_FALSE(Bg(4));
    EXPECT_FALSE(Bg(8));
    // Not forced and not chosen: nothing.
    g_events.clear();
    DspBGUpdate(4, 0);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(fake::invalidateStack, 0);
}

TEST_F(Update, PostRunWithoutGuiWindowsOnlyMarksAndInvalidates) {
    DspPostRun(0);
    EXPECT_TRUE(g_events.empty());
    // With no GUI window open nothing can be refilled, so the marks remain for a later update.
    for (int w : {3, 4, 5, 6, 7, 8, 9, 10})
        EXPECT_TRUE(Due(w)) << w;
    EXPECT_EQ(fake::invalidateShow, 1);
    EXPECT_EQ(fake::invalidateStack, 1);
    EXPECT_EQ(fake::refreshDataArgs, std::vector<int>{1});
}

TEST_F(Update, PartialPostRunLeavesStackAndTraceUnmarked) {
    // Clearing the marks first means that any found afterwards were set by this DspPostRun.
    for (int w = 0; w < DSP_WINDOWS; w++)
        vrgDspWin[w].flags &= ~fUpdate;
    DspPostRun(1);
    for (int w : {3, 4, 6, 7, 8})
        EXPECT_TRUE(Due(w)) << w;
    for (int w : {5, 9, 10})
        EXPECT_FALSE(Due(w)) << w;
}

TEST_F(Update, SuppressedUpdatesRefillOnlyRegistersAndTrace) {
    pr.features.fTrace = 1;
    pr.flags |= PR_FLAG_UPDATE_SUPPRESS;
    Open(AWI_REGISTER);
    Open(AWI_SYMREGISTER);
    Open(AWI_TRACE);
    Open(AWI_DATA);
    Open(AWI_STACK);
    DspPostRun(0);
    // Five windows are open but only two events come, 6 for the registers and then 3 for the
    // trace.
    EXPECT_EQ(g_events, (std::vector<long>{6, 3}));
    EXPECT_FALSE(Due(8));
    EXPECT_FALSE(Due(10));
    // Data and stack were not refilled, so they have to stay due.
    EXPECT_TRUE(Due(7));
    EXPECT_TRUE(Due(9));
    EXPECT_EQ(fake::invalidateShow, 0);
    EXPECT_EQ(fake::invalidateStack, 0);
    EXPECT_EQ(fake::refreshData, 0);
}

TEST_F(Update, SuppressionSpreadsToCompanionsAndStopsRefills) {
    // Window -1 applies the call to the whole set checked below, companions included.
    DspSetSuppressUpdate(-1, 1);
    for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 10})
        EXPECT_TRUE(vrgDspWin[w].flags & fSuppress) << w;
    Open(AWI_REGISTER);
    DspPostRun(0);
    EXPECT_TRUE(g_events.empty());
    // The update is postponed, not lost: the window stays due, and the run after the release
    // refills it.
    EXPECT_TRUE(Due(8));
    DspSetSuppressUpdate(-1, 0);
    DspPostRun(0);
    EXPECT_EQ(g_events, std::vector<long>{6});
}

TEST_F(Update, AFillRoutinesLinesLandInItsOwnWindow) {
    // An output file is switched on so that its position, still 0 at the end, shows that refill
    // lines are not copied into it.
    vfpOutput = tmpfile();
    ASSERT_NE(vfpOutput, nullptr);
    vfOutput = 1;
    // The fill routine prints with plain Xprintf and names no window; DspMonUpdate has to direct
    // its lines to window 7.
    fake::onDoMon = [] { Xprintf("m = %d\n", 1); Xprintf("n = 2\n"); };
    Open(AWI_DATA);
    DspMonUpdate();
    EXPECT_EQ(Lines(7), (std::vector<std::string>{"m = 1", "n = 2"}));
    EXPECT_TRUE(Lines(0).empty());
    EXPECT_TRUE(fake::cmdOutput.empty());
    EXPECT_EQ(ftell(vfpOutput), 0);
    // If this stayed set, the later "after" line would not reach the command window.
    EXPECT_EQ(vfWinUpdate, 0);
    EXPECT_FALSE(Due(7));
    EXPECT_FALSE(Due(3));
    // Output after the fill goes to the command window again.
    Xprintf("after\n");
    EXPECT_EQ(fake::cmdOutput, std::vector<std::string>{"after\n"});
    fclose(vfpOutput);
    vfpOutput = nullptr;
    vfOutput = 0;
}

TEST_F(Update, AWindowWhoseGuiWindowIsClosedStaysDue) {
    fake::onDoMon = [] { Xprintf("m\n"); };
    // No data window is open, so the routine's line is not collected and the mark survives until
    // the second call.
    DspMonUpdate();
    EXPECT_TRUE(Due(7));
    EXPECT_TRUE(Lines(7).empty());
    Open(AWI_DATA);
    DspMonUpdate();
    EXPECT_EQ(Lines(7), std::vector<std::string>{"m"});
}

TEST_F(Update, APendingScrollIsAppliedAfterTheRefill) {
    Open(AWI_STACK);
    DspScrollUp(9, 2);
    EXPECT_EQ(vrgDspWin[9].scroll, 1);
    // Marked by hand so that DspUpdateWin has a refill to do before it deals with the scroll.
    vrgDspWin[9].flags |= fUpdate;
    DspUpdateWin(9);
    // The null back end's scroll answer is pending again.
    EXPECT_EQ(vrgDspWin[9].scroll, 1);
    EXPECT_FALSE(Due(5));
}

}  // namespace
