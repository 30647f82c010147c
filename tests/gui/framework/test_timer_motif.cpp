// The framework timers in a real Motif event loop under the tests' Xvfb:
// the timer window stays unmapped and its 10 ms toolkit timer keeps a
// 20 ms framework timer on time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "gui/framework/timer.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "testing/xvfb_fixture.h"

// The X libraries keep allocations for the life of the process.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libX11.so\nleak:libXt.so\nleak:libXm.so\nleak:libMrm.so\n";
}

namespace {


int fired;
void Count(void *, int) { fired++; }

TEST(TimerMotif, ATwentyMsTimerFiresTenTimesInTwoHundredMsOfTheEventLoop) {
    ASSERT_TRUE(xvfb_testing::UseXvfbDisplay());
    ASSERT_TRUE(xvt_test_open_motif());
    ASSERT_EQ(timer_init(), 1);
    WINDOW w = xvt_test_find_window("QPK Timer Window");
    ASSERT_NE(w, NULL_WIN);
    fired = 0;
    ASSERT_EQ(timer_call(20, 1, Count, nullptr), 1);
    xvt_test_run_for(200);
    timer_kill_first_with_handler(Count);
    EXPECT_GE(fired, 9);
    EXPECT_LE(fired, 11);
    EXPECT_FALSE(xvt_test_x_is_mapped(w));
}

} // namespace
