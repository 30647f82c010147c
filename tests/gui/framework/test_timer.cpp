// The framework timers on an injected clock: deadline order, equal
// deadlines, 0 ms timers, kills that keep the later deadlines, the
// catching up of a late tick and the limit of a second on it; what drives
// the tick (the event pump without a display, the timer window's 10 ms
// toolkit timer on the recording back end) and that timer_init makes that
// window and timer once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/framework/timer.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

long long vNow;
long long Clock() { return vNow; }

std::vector<std::string> fired;
void Fire(void *data, int arg) {
    EXPECT_EQ(arg, 0);
    fired.push_back((const char *)data);
}

std::vector<std::string> Take() {
    std::vector<std::string> f;
    f.swap(fired);
    return f;
}

typedef std::vector<std::string> Fired;

class Timer : public ::testing::Test {
protected:
    void SetUp() override {
        vNow = 0;
        timer_use_clock(Clock);
        fired.clear();
    }
    void TearDown() override {
        while (timer_kill_first_with_handler(Fire)) {
        }
        timer_use_clock(nullptr);
    }
    // A tick ms after the previous one.
    static Fired Tick(long ms) {
        vNow += ms * 1000000;
        timer_tick();
        return Take();
    }
};

TEST_F(Timer, TimersFireInDeadlineOrderAndEqualDeadlinesLaterQueuedFirst) {
    timer_call(30, 0, Fire, (void *)"30");
    timer_call(10, 0, Fire, (void *)"10");
    timer_call(20, 0, Fire, (void *)"20a");
    timer_call(20, 0, Fire, (void *)"20b");
    EXPECT_EQ(Tick(9), Fired{});
    EXPECT_EQ(Tick(1), Fired{"10"});
    EXPECT_EQ(Tick(25), (Fired{"20b", "20a", "30"}));
    EXPECT_EQ(Tick(1000), Fired{});
}

TEST_F(Timer, TimersDueAtOneMomentFireInOneTickAndKeepTheirPeriods) {
    timer_call(100, 1, Fire, (void *)"a");
    timer_call(100, 1, Fire, (void *)"b");
    timer_call(100, 0, Fire, (void *)"c");
    EXPECT_EQ(Tick(100), (Fired{"c", "b", "a"}));
    EXPECT_EQ(Tick(99), Fired{});
    EXPECT_EQ(Tick(1), (Fired{"a", "b"}));
}

TEST_F(Timer, TheFirstTimerAfterAQuietSpellCountsFromItsQueueing) {
    // No tick for five seconds, as before the first tick of a process.
    vNow += 5000LL * 1000000;
    timer_call(100, 0, Fire, (void *)"100");
    EXPECT_EQ(Tick(99), Fired{});
    EXPECT_EQ(Tick(1), Fired{"100"});
}

TEST_F(Timer, AZeroMsTimerFiresAtTheNextTickThatMeasuresTime) {
    ASSERT_EQ(timer_call(0, 0, Fire, (void *)"0"), 1);
    EXPECT_EQ(Tick(0), Fired{});
    vNow += 1; // one nanosecond
    timer_tick();
    EXPECT_EQ(Take(), Fired{"0"});
}

TEST_F(Timer, KillingOneKeepsTheDeadlinesOfTheOthers) {
    timer_call(10, 0, Fire, (void *)"10");
    timer_call(20, 0, Fire, (void *)"20");
    timer_call(30, 0, Fire, (void *)"30");
    timer_kill_first_with_handler(Fire); // the head: 10
    EXPECT_EQ(Tick(20), Fired{"20"});
    EXPECT_EQ(Tick(9), Fired{});
    EXPECT_EQ(Tick(1), Fired{"30"});
    EXPECT_FALSE(timer_kill_first_with_handler(Fire));
}

TEST_F(Timer, KillingTheMiddleOneLeavesTheLastDueAtItsTime) {
    static TimerHandler middle = [](void *, int) { fired.push_back("middle"); };
    timer_call(10, 0, Fire, (void *)"10");
    timer_call(20, 0, middle, nullptr);
    timer_call(30, 0, Fire, (void *)"30");
    EXPECT_TRUE(timer_kill_first_with_handler(middle));
    EXPECT_EQ(Tick(10), Fired{"10"});
    EXPECT_EQ(Tick(19), Fired{});
    EXPECT_EQ(Tick(1), Fired{"30"});
}

TEST_F(Timer, ALateTickCatchesUpOnTheMissedPeriods) {
    timer_call(100, 1, Fire, (void *)"r");
    EXPECT_EQ(Tick(90), Fired{}); // due after 10 ms
    EXPECT_EQ(Tick(250), (Fired{"r", "r", "r"}));
    EXPECT_EQ(Tick(59), Fired{});
    EXPECT_EQ(Tick(1), Fired{"r"});
}

// A clock that jumps (a stall, a suspended process) would otherwise fire a
// 20 ms timer once for every period it missed, all in one tick.
TEST_F(Timer, ATimerMoreThanASecondBehindFiresOnceAndStartsOverFromNow) {
    timer_call(20, 1, Fire, (void *)"r");
    timer_call(50, 0, Fire, (void *)"once");
    EXPECT_EQ(Tick(3600 * 1000), (Fired{"r", "once"}));
    EXPECT_EQ(Tick(19), Fired{});
    EXPECT_EQ(Tick(1), Fired{"r"});
    // Below a second behind it still catches up.
    EXPECT_EQ(Tick(20 + 990).size(), 50u);
}

TEST_F(Timer, AFiringTimerIsOutOfTheListWhileItsHandlerRuns) {
    static bool found;
    static TimerHandler self = [](void *, int) {
        found = timer_kill_first_with_handler(self);
        fired.push_back("self");
        timer_call(0, 0, Fire, (void *)"queued inside");
    };
    found = true;
    timer_call(10, 1, self, nullptr);
    EXPECT_EQ(Tick(10), Fired{"self"});
    EXPECT_FALSE(found);
    // Re-queued after the handler, and the one it queued comes next tick.
    EXPECT_EQ(Tick(1), Fired{"queued inside"});
    EXPECT_EQ(Tick(9), Fired{"self"});
    EXPECT_TRUE(timer_kill_first_with_handler(self));
}

TEST_F(Timer, BadRequestsQueueNothing) {
    EXPECT_EQ(timer_call(10, 0, nullptr, nullptr), 0);
    EXPECT_EQ(timer_call(-1, 0, Fire, (void *)"x"), 0);
    EXPECT_EQ(timer_call(0, 1, Fire, (void *)"x"), 0);
    EXPECT_FALSE(timer_kill_first_with_handler(nullptr));
    EXPECT_EQ(Tick(100), Fired{});
}

TEST_F(Timer, TheEventPumpDrivesTheTickWithoutADisplay) {
    timer_call(20, 0, Fire, (void *)"20");
    vNow += 19 * 1000000;
    xvt_app_process_pending_events();
    EXPECT_EQ(Take(), Fired{});
    vNow += 1000000;
    xvt_app_process_pending_events();
    EXPECT_EQ(Take(), Fired{"20"});
}

TEST_F(Timer, TheTimerWindowIsMadeOnceAndItsToolkitTimerDrivesTheTick) {
    xvt_test_reset(true);
    EXPECT_EQ(timer_init(), 1);
    EXPECT_EQ(timer_init(), 1);
    int windows = 0, timers = 0;
    for (const std::string &line : xvt_test_log_take()) {
        windows += line.rfind("win_create", 0) == 0;
        timers += line.rfind("timer_create", 0) == 0;
        if (line.rfind("win_create", 0) == 0) {
            EXPECT_NE(line.find("type 2 \"QPK Timer Window\" (10,10,100,100)"), std::string::npos) << line;
        }
        if (line.rfind("timer_create", 0) == 0) {
            EXPECT_EQ(line.substr(line.size() - 3), " 10") << line;
        }
    }
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(timers, 1);
    WINDOW w = xvt_test_find_window("QPK Timer Window");
    ASSERT_NE(w, NULL_WIN);

    timer_call(20, 1, Fire, (void *)"r");
    vNow += 20 * 1000000;
    xvt_test_clock_advance(10);
    EXPECT_EQ(Take(), Fired{"r"});
    // After the toolkit forgot its windows the next call makes them again.
    xvt_test_reset(true);
    EXPECT_EQ(timer_init(), 1);
    EXPECT_NE(xvt_test_find_window("QPK Timer Window"), NULL_WIN);
    xvt_test_reset(false);
}

} // namespace
