// The wait for the target on an injected clock: the fast phase without
// sleeps, the growing sleeps, the event pumps, failed status queries, and a
// Ctrl-C during the wait (a real SIGINT to the run-time handler).
#include <csignal>

#include "instrument/run.h"
#include "support/error.h"
#include "support/sys.h"

#include "run_testing.h"

namespace {

using fake::Status;

// Running for that many polls, then a user stop.
void StopAfterPolls(long polls) {
    fake::statuses.clear();
    for (long i = 0; i < polls; i++)
        fake::statuses.push_back(Status(DI_WAIT_RUNNING));
    // The stop is the entry after the running ones, so the wait needs polls + 1 queries to reach
    // it.
    fake::statuses.push_back(Status(DI_WAIT_USER));
}

TEST_F(RunTest, NoSleepInTheFirstHundredMillisecondsThenGrowingSleepsThenATenthOfASecond) {
    fake::pollMs = 2;
    long start = fake::nowMs;
    StopAfterPolls(1500);
    DiExitStatusT status{};
    GdiTargetWait(&status, 1, nullptr);
    EXPECT_EQ(status.dnCause, (uint32_t)DI_WAIT_USER);
    // The figures are a tenth of 100 ms plus the sleeps so far, rounded down: 100 gives 10, 110
    // gives 11, 121 gives 12, and at the end 1053 gives 105. From there on the sleep stays at 100.
    std::vector<long> growing = {10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 30,
                                 33, 37, 40, 44, 49, 54, 59, 65, 72, 79, 87, 95, 105};
    // Checked first, because the comparison below takes an iterator growing.size() places in, and
    // the loop after it needs some constant sleeps to look at.
    ASSERT_GT(fake::sleeps.size(), growing.size() + 3);
    EXPECT_EQ(std::vector<long>(fake::sleeps.begin(), fake::sleeps.begin() + (long)growing.size()),
              growing);
    for (size_t i = growing.size(); i < fake::sleeps.size(); i++)
        EXPECT_EQ(fake::sleeps[i], 100) << i;
    // The polls before the first sleep cover the fast phase exactly.
    long sleptMs = 0;
    for (long s : fake::sleeps)
        sleptMs += s;
    // Whatever the clock gained beyond the sleeps was spent in polls, at pollMs each. The division
    // below therefore has to give the poll count, or something else moved the clock.
    long pollingMs = fake::nowMs - start - sleptMs;
    EXPECT_GE(pollingMs, 100);
    EXPECT_EQ(fake::polls, (int)(pollingMs / fake::pollMs));
}

TEST_F(RunTest, EventsArePumpedAtLeastEveryQuarterSecond) {
    // A cheap poll, a middling one, and one that by itself lasts longer than the quarter second.
    for (long cost : {1L, 30L, 400L}) {
        SCOPED_TRACE(cost);
        fake::pollMs = cost;
        fake::events.clear();
        long start = fake::nowMs;
        // About five seconds of polling for each cost: 5000, 166 and 12 running answers.
        StopAfterPolls(5000 / cost);
        GdiTargetWait(nullptr, 1, nullptr);
        long last = start;
        for (long t : fake::events) {
            // A pump can fall due while a poll is running and then has to wait for it to return,
            // hence one poll's cost on top of the 250 ms.
            EXPECT_LE(t - last, 250 + cost);
            last = t;
        }
        // Covers the stretch after the last pump. Without a single pump, last is still start, so a
        // wait that never pumps fails here.
        EXPECT_LE(fake::nowMs - last, 250 + cost);
    }
}

TEST_F(RunTest, AStopWithinTheFastPhaseIsSeenWithoutASleep) {
    fake::pollMs = 3;
    // With the poll that brings the stop it is 31 polls, 93 ms, still below the 100 ms at which
    // sleeping begins.
    StopAfterPolls(30); // 90 ms
    DiExitStatusT status{};
    GdiTargetWait(&status, 1, nullptr);
    EXPECT_EQ(status.dnCause, (uint32_t)DI_WAIT_USER);
    EXPECT_TRUE(fake::sleeps.empty());
}

TEST_F(RunTest, AFailedQueryCountsAsRunningWhileWaitingAndAsUnknownOtherwise) {
    fake::statusAnswer = DI_ERR_COMMUNICATION;
    DiExitStatusT status{};
    GdiTargetWait(&status, 0, nullptr);
    EXPECT_EQ(status.dnCause, (uint32_t)DI_WAIT_UNKNOWN);
    EXPECT_EQ(fake::messages, std::vector<std::string>{"Note: could not get target execution "
                                                       "status: the fake says no.\n"});

    // Waiting: the note each time, then the answer that comes.
    fake::messages.clear();
    fake::polls = 0;
    // A lambda without captures converts to the plain function pointer the table holds. Its count
    // has to live in fake::polls, which is why that is zeroed just before.
    DigdiEntryTable.DiExecGetStatus = [](DiExitStatusT *s) {
        if (++fake::polls < 3) return DI_ERR_COMMUNICATION;
        *s = Status(DI_WAIT_SINGLESTEP);
        return DI_OK;
    };
    GdiTargetWait(&status, 1, nullptr);
    EXPECT_EQ(status.dnCause, (uint32_t)DI_WAIT_SINGLESTEP);
    // Polls 1 and 2 fail with a note each, and poll 3 succeeds without one.
    EXPECT_EQ(fake::messages.size(), 2u);
}

// Ctrl-C while the wait sleeps: a real SIGINT raised from the n-th sleep.
int raiseAtSleep;
int pollsAtSignal;
// The sleep is recorded before the comparison, so raiseAtSleep counts from 1 and includes the
// present sleep. raise() returns after the handler has run, so the request is already made when
// the wait goes on to its next poll.
int RaisingSleep(const ts_t *interval) {
    fake::Sleep(interval);
    if ((int)fake::sleeps.size() == raiseAtSleep) {
        pollsAtSignal = fake::polls;
        raise(SIGINT);
    }
    return 0;
}

int h0Calls;
// Stands for the handler installed before the run-time one. Its address shows that it was put
// back, its count that no Ctrl-C leaked through to it.
void H0(int) {
    h0Calls++;
}

TEST_F(RunTest, CtrlCDuringTheWaitStopsTheTargetWithinOnePollAndMarksTheWaitInterrupted) {
    SigHandler old = set_signal(SIGINT, H0);
    h0Calls = 0;
    set_GdiPTrace_sigint_handler();
    // The script holds no stop, so the user stop seen below can come only from the Ctrl-C.
    fake::statuses = {Status(DI_WAIT_RUNNING)};
    raiseAtSleep = 3;
    vGdiWaitClock.sleep = RaisingSleep;
    DiExitStatusT status{};
    int interrupted = 0;
    GdiTargetWait(&status, 1, &interrupted);
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(status.dnCause, (uint32_t)DI_WAIT_USER);
    EXPECT_EQ(fake::polls, pollsAtSignal + 1);
    // The wait must not leave a pointer behind here, as the flag it was given is a local variable
    // of its caller.
    EXPECT_EQ(vGdiWait.currentInterrupted, nullptr);
    GdiRestoreSigintHandler();
    // set_signal returns the handler it replaces, so this one call checks that H0 was back and
    // also removes it.
    EXPECT_EQ(set_signal(SIGINT, old), H0);
    EXPECT_EQ(h0Calls, 0);
}

TEST_F(RunTest, ASecondCtrlCGivesUpOnATargetThatDoesNotStop) {
    SigHandler old = set_signal(SIGINT, H0);
    set_GdiPTrace_sigint_handler();
    fake::ignoreStop = true;
    DigdiEntryTable.DiExecGetStatus = [](DiExitStatusT *s) {
        fake::polls++;
        // The first Ctrl-C comes in poll 2 and the second in poll 3. Poll 3 still answers running,
        // yet the wait ends there with an unknown cause instead of polling a fourth time.
        if (fake::polls == 2 || fake::polls == 3) raise(SIGINT);
        *s = Status(DI_WAIT_RUNNING);
        return DI_OK;
    };
    DiExitStatusT status{};
    int interrupted = 0;
    GdiTargetWait(&status, 1, &interrupted);
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(status.dnCause, (uint32_t)DI_WAIT_UNKNOWN);
    EXPECT_EQ(fake::polls, 3);
    GdiRestoreSigintHandler();
    set_signal(SIGINT, old);
}

TEST_F(RunTest, CtrlCDuringAPlaybackSwitchesItToStepsWhenTheWaitReturns) {
    SigHandler old = set_signal(SIGINT, H0);
    FILE *fp = tmpfile();
    vfpPlayback = fp;
    vcStepPlayback = 0;
    set_GdiPTrace_sigint_handler();
    fake::statuses = {Status(DI_WAIT_RUNNING)};
    raiseAtSleep = 1;
    vGdiWaitClock.sleep = RaisingSleep;
    GdiTargetWait(nullptr, 1, nullptr);
    EXPECT_EQ(vcStepPlayback, 1);
    // Cleared before the fclose, so that the global never refers to a closed file.
    vfpPlayback = nullptr;
    vcStepPlayback = 0;
    fclose(fp);
    GdiRestoreSigintHandler();
    set_signal(SIGINT, old);
}

TEST_F(RunTest, CtrlCWhileNoWaitIsInProgressIsActedOnAtTheNextSafePoint) {
    SigHandler old = set_signal(SIGINT, H0);
    h0Calls = 0;
    set_GdiPTrace_sigint_handler();
    // The target's stop is being decoded and shown: no wait sees the Ctrl-C.
    raise(SIGINT);
    // The request made by the signal has to outlast the removal of the handler.
    GdiRestoreSigintHandler();
    int code = 0;
    // The code starts at 0, so a request that is lost and throws nothing fails the check below
    // too.
    try {
        RecoveryPoint rp;
        ServiceInterruptRequest();
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_EQ(ServiceInterruptRequest(), 0) << "acted on once";
    EXPECT_EQ(set_signal(SIGINT, old), H0);
    EXPECT_EQ(h0Calls, 0);
}

} // namespace
