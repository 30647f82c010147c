// Background mode against the fake instrument, its ticks driven through the
// framework timers' queue: the refresh-interval settings, unbalanced
// resumes, the tick that finds the target stopped, the simulated background
// run of an instrument without background support, the refresh cadence and
// the wait for the target.
#include <csignal>

#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/run.h"
#include "instrument/session.h"
#include "support/res.h"
#include "support/timer.h"

#include "run_testing.h"

namespace {

using fake::Status;

// Each test starts with the instrument marked as loaded and able to run in the background, with
// neither refresh setting stored, and with a target that answers "running" to every poll until a
// test replaces the statuses.
struct BgModeTest : RunTest {
    void SetUp() override {
        RunTest::SetUp();
        savedLoaded = vGdiSession.loaded;
        // The feature flag alone is not enough: background mode counts as available only while a
        // library is loaded.
        vGdiSession.loaded = 1;
        v->features.fBackground = 1;
        DeleteRes("bgnd_exec_update_interval");
        DeleteRes("bgnd_exec_update_disabled");
        fake::statuses = {Status(DI_WAIT_RUNNING)};
    }
    void TearDown() override {
        // The timer goes first, so that no tick of this test is still queued when the next one
        // advances the clock.
        bgmode_stop_bg_mode_timer();
        DeleteRes("bgnd_exec_update_interval");
        DeleteRes("bgnd_exec_update_disabled");
        vGdiSession.loaded = savedLoaded;
        RunTest::TearDown();
    }
    // Counts the starts of exactly 100 instructions; other entries in the call list do not matter
    // here.
    int Steps() const {
        int n = 0;
        for (const std::string &c : fake::calls)
            n += c == "SingleStep 100";
        return n;
    }
    int savedLoaded = 0;
};

TEST_F(BgModeTest, TheFirstIntervalQueryStoresAndReturnsTwo) {
    EXPECT_FALSE(ResHasValue("bgnd_exec_update_interval"));
    // Asking has a side effect: with nothing stored, the query writes the default into the
    // resources.
    EXPECT_EQ(bgmode_get_windows_update_interval(), 2);
    EXPECT_EQ(GetLongRes("bgnd_exec_update_interval"), 2);
}

TEST_F(BgModeTest, AnIntervalOfZeroDisablesTheRefreshes) {
    // Zero is kept as a separate "disabled" flag. While the flag is set the query answers 0, and
    // setting a nonzero interval clears it again.
    bgmode_set_windows_update_interval(0);
    EXPECT_TRUE(GetBoolRes("bgnd_exec_update_disabled"));
    EXPECT_EQ(bgmode_get_windows_update_interval(), 0);
    bgmode_set_windows_update_interval(5);
    EXPECT_FALSE(GetBoolRes("bgnd_exec_update_disabled"));
    EXPECT_EQ(bgmode_get_windows_update_interval(), 5);
}

TEST_F(BgModeTest, AResumeWithoutASuspendIsNotedOnceAndLeavesZero) {
    bgmode_resume_servicing();
    EXPECT_EQ(fake::messages,
              std::vector<std::string>{"Internal note: background mode resumed too many times\n"});
    // The count must stop at zero. Had it gone to -1, the following suspend would only bring it
    // back to 0 and ticks would go on being served.
    EXPECT_EQ(vBgMode.suspendCount, 0);
    bgmode_suspend_servicing();
    bgmode_resume_servicing();
    // The balanced pair adds no second note.
    EXPECT_EQ(fake::messages.size(), 1u);
}

TEST_F(BgModeTest, ABackgroundRunIsPolledEveryHalfSecondUntilItStops) {
    struct sigaction before {};
    // Kept for comparison, because the run puts a Ctrl-C handler of its own in place.
    sigaction(SIGINT, nullptr, &before);
    bgmode_restart_bg_mode_timer();
    ASSERT_EQ(GdiPTrace(GDI_RUN_BACKGROUND, 0, ADRT_NONE, 0), 1);
    EXPECT_EQ(fake::calls, std::vector<std::string>{"Background"});
    EXPECT_EQ(bgmode_qpk_in_background_mode(), 1);
    // One millisecond short of the 500 ms period nothing is polled; the next millisecond completes
    // it.
    timer_advance(499);
    EXPECT_EQ(fake::polls, 0);
    timer_advance(1);
    EXPECT_EQ(fake::polls, 1);
    EXPECT_TRUE(fake::boxes.empty());

    // The stop is noticed only at the next tick, so a full period has to pass before the mode
    // ends.
    fake::statuses = {Status(DI_WAIT_USER)};
    timer_advance(500);
    EXPECT_EQ(bgmode_qpk_in_background_mode(), 0);
    EXPECT_EQ(fake::boxes, std::vector<std::string>{"2:Target stopped execution."});
    EXPECT_TRUE(Said("Program stopped by user.\n"));
    // The toolbar was updated with the interpreter marked busy, then ready.
    EXPECT_EQ(fake::controlUpdates, (std::vector<int>{1, 0}));
    // Ctrl-C means what it meant before the run.
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    // Outside background mode the ticks do nothing.
    int polls = fake::polls;
    // Ten periods go by without a single poll, although the timer was not stopped.
    timer_advance(5000);
    EXPECT_EQ(fake::polls, polls);
}

TEST_F(BgModeTest, WithoutBackgroundSupportEachTickStepsAHundredInstructions) {
    // Without background support the period is 50 ms instead of 500 ms.
    v->features.fBackground = 0;
    bgmode_restart_bg_mode_timer();
    bgmode_start_qpk_background_mode();
    fake::statuses = {Status(DI_WAIT_SINGLESTEP)};
    timer_advance(500);
    // 500 ms / 50 ms = 10 ticks, each starting 100 instructions. A finished step is not a stop
    // here, so the mode stays on.
    EXPECT_EQ(Steps(), 10);
    EXPECT_EQ(bgmode_qpk_in_background_mode(), 1);
    // A stop within the hundred steps is decoded as final.
    fake::statuses = {Status(DI_WAIT_CODEBP, 5)};
    timer_advance(50);
    EXPECT_EQ(Steps(), 11);
    EXPECT_EQ(bgmode_qpk_in_background_mode(), 0);
    EXPECT_EQ(fake::boxes, std::vector<std::string>{"2:Target stopped execution."});
}

TEST_F(BgModeTest, RefreshesComeEveryTwoSecondsWhateverThePeriod) {
    struct Row {
        DiBoolT background;
        // Both rows come to the default interval of two seconds: 4 * 500 ms and 40 * 50 ms.
        int ticksPerRefresh;
        long period;
    } rows[] = {{1, 4, 500}, {0, 40, 50}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.period);
        v->features.fBackground = row.background;
        // The tick counter is global. Left over from an earlier run it would shift the first
        // refresh.
        vBgTicks = 0;
        fake::bgUpdates = 0;
        // A simulated run goes on only if each batch of steps reports that it finished; a real one
        // has to report that it is still running.
        fake::statuses = {Status(row.background ? DI_WAIT_RUNNING : DI_WAIT_SINGLESTEP)};
        bgmode_restart_bg_mode_timer();
        bgmode_start_qpk_background_mode();
        // One tick too few: 1500 ms in the first row, 1950 ms in the second.
        timer_advance(row.period * (row.ticksPerRefresh - 1));
        EXPECT_EQ(fake::bgUpdates, 0);
        timer_advance(row.period);
        EXPECT_EQ(fake::bgUpdates, 1);
        // Four more seconds bring two more refreshes, 1 + 2 = 3.
        timer_advance(row.period * row.ticksPerRefresh * 2);
        EXPECT_EQ(fake::bgUpdates, 3);
        // Disabled: the ticks still poll, but refresh nothing.
        bgmode_set_windows_update_interval(0);
        int polls = fake::polls;
        timer_advance(row.period * row.ticksPerRefresh * 2);
        EXPECT_EQ(fake::bgUpdates, 3);
        EXPECT_GT(fake::polls, polls);
        // Without the stored settings the second row starts from the default interval again; a
        // flag left behind would keep its refreshes off.
        DeleteRes("bgnd_exec_update_disabled");
        DeleteRes("bgnd_exec_update_interval");
        bgmode_leave_qpk_background_mode();
    }
}

TEST_F(BgModeTest, ASuspendedOrLockedTickDoesNothing) {
    bgmode_restart_bg_mode_timer();
    bgmode_start_qpk_background_mode();
    bgmode_suspend_servicing();
    // Four periods pass while servicing is suspended.
    timer_advance(2000);
    EXPECT_EQ(fake::polls, 0);
    bgmode_resume_servicing();
    // Holding the interface lock has the same effect as a suspend: the tick gives up instead of
    // waiting for the lock.
    ASSERT_EQ(gdi_GotInterfaceAccess(), 1);
    timer_advance(2000);
    EXPECT_EQ(fake::polls, 0);
    gdi_ReleaseInterfaceLock();
    // The ticks that were skipped are not made up for; one period gives one poll.
    timer_advance(500);
    EXPECT_EQ(fake::polls, 1);
}

TEST_F(BgModeTest, RestartingTheTimerLeavesOneTick) {
    bgmode_restart_bg_mode_timer();
    bgmode_restart_bg_mode_timer();
    bgmode_start_bg_mode_timer();
    bgmode_restart_bg_mode_timer();
    bgmode_start_qpk_background_mode();
    // A second timer left in the queue by any of the four calls would show up as an extra poll in
    // the same period.
    timer_advance(500);
    EXPECT_EQ(fake::polls, 1);
}

TEST_F(BgModeTest, TheWaitCommandWaitsForTheTargetAndLeavesTheMode) {
    ASSERT_EQ(GdiPTrace(GDI_RUN_BACKGROUND, 0, ADRT_NONE, 0), 1);
    // Two answers keep the wait going and the third ends it, so three polls are expected, all made
    // within the wait call.
    fake::statuses = {Status(DI_WAIT_RUNNING), Status(DI_WAIT_RUNNING), Status(DI_WAIT_USER)};
    bgmode_wait_for_target_to_stop("Waiting", 0);
    EXPECT_EQ(bgmode_qpk_in_background_mode(), 0);
    EXPECT_EQ(fake::polls, 3);
    EXPECT_EQ(fake::boxes, std::vector<std::string>{"2:Waiting"});
    EXPECT_EQ(fake::controlUpdates, (std::vector<int>{1, 0}));

    // Background mode off: nothing to wait for.
    fake::controlUpdates.clear();
    // The toolbar still goes through busy and ready, but the instrument is not polled and no text
    // is needed.
    bgmode_wait_for_target_to_stop(nullptr, 0);
    EXPECT_EQ(fake::polls, 3);
    EXPECT_EQ(fake::controlUpdates, (std::vector<int>{1, 0}));
}

} // namespace
