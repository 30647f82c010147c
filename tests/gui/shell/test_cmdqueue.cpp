// The command road from the GUI on a recording fake of the interpreter: the
// order queued and direct lines run in, the call-backs' statuses, the busy
// mark restored on every way out, lines of a closed window dropped, the
// timer's drain conditions, and the halt request.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/shell_hooks.h"
#include "exec/asrt.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/testing/fake_interp.h"
#include "instrument/gdi.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

// One entry for each call-back run, in call order; SetUp empties it, and a test that checks two
// phases clears it between them.
std::vector<std::string> vEvents;
// Reads data as a C string, so an entry queued with Before or After must carry a non-null tag.
// Status 0 with the tag "good" is recorded as "before good 0".
void Before(int status, void *data) {
    vEvents.push_back("before " + std::string(static_cast<const char *>(data)) + " " + std::to_string(status));
}
void After(int status, void *data) {
    vEvents.push_back("after " + std::string(static_cast<const char *>(data)) + " " + std::to_string(status));
}

int vBusyMarks, vReadyMarks, vAsked;
// Answers a question with its own default, so no box can stop the test; the count shows whether
// anything was asked.
int CountingNotify(int, int, int def, const char *, ...) {
    vAsked++;
    return def;
}
void Suspended() { vBusyMarks++; }
void Activated() { vReadyMarks++; }

class CmdQueue : public ::testing::Test {
  protected:
    fake_interp::Scope fake;
    void SetUp() override {
        // Flushing runs the call-backs of leftover entries, which may add to vEvents, so the
        // clearing has to follow it.
        cmd_queue_flush();
        vEvents.clear();
        vBusyMarks = vReadyMarks = 0;
        saved = shell_hooks;
        shell_hooks.mouse_pointer_suspended = Suspended;
        shell_hooks.mouse_pointer_activated = Activated;
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT can leave the interpreter marked busy; the loop
        // releases marks until it reads idle, so the next test starts clean.
        while (CmdInterpreterBusy())
            SetCmdInterpreterRdy();
        cmd_queue_flush();
        shell_hooks = saved;
    }
    ShellHooks saved;
};

// The nested calls return 0 because "long" is still running, while the outer ones return 1. "C"
// and "s" must reach the interpreter before "next", whether they are drained at the end of "long"
// or at the start of the next call.
TEST_F(CmdQueue, LinesGivenWhileACommandRunsRunInOrderBeforeTheNextDirectLine) {
    fake.interp.during["long"] = [] {
        EXPECT_EQ(HandleWinCmdInput(nullptr, "C"), 0);
        EXPECT_EQ(HandleWinCmdInput(nullptr, "s"), 0);
    };
    EXPECT_EQ(HandleWinCmdInput(nullptr, "long"), 1);
    EXPECT_EQ(HandleWinCmdInput(nullptr, "next"), 1);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"long", "C", "s", "next"}));
    EXPECT_FALSE(CmdInterpreterBusy());
}

TEST_F(CmdQueue, CallBacksSeeStartEndFailureAndFlushNewestFirst) {
    // An answer of 0 makes the fake report the line as failed, which After sees as status 1.
    // Before still gets 0, since it runs ahead of the line.
    fake.interp.answers["bad"] = 0;
    // Static, because a failed ASSERT leaves entries queued and TearDown's flush then hands these
    // pointers to the call-backs after the test body has returned.
    static char good[] = "good", bad[] = "bad";
    ASSERT_TRUE(cmd_queue_append_entry("good", Before, After, good));
    ASSERT_TRUE(cmd_queue_append_entry("bad", Before, After, bad));
    HandleWinCmdInput(nullptr, nullptr);
    EXPECT_EQ(vEvents, (std::vector<std::string>{"before good 0", "after good 0", "before bad 0",
                                                 "after bad 1"}));
    vEvents.clear();
    ASSERT_TRUE(cmd_queue_append_entry("good", Before, After, good));
    ASSERT_TRUE(cmd_queue_append_entry("bad", Before, After, bad));
    // Flushed entries get status 2 in both call-backs and never reach the interpreter, so the
    // count of lines stays at the two from the first half.
    cmd_queue_flush();
    EXPECT_EQ(vEvents, (std::vector<std::string>{"before bad 2", "after bad 2", "before good 2",
                                                 "after good 2"}));
    EXPECT_TRUE(cmd_queue_empty());
    EXPECT_TRUE(fake.interp.lines.size() == 2);
}

TEST_F(CmdQueue, ADrainWithNothingQueuedStillMarksBusyAndReady) {
    EXPECT_EQ(HandleWinCmdInput(nullptr, nullptr), 1);
    EXPECT_EQ(vBusyMarks, 1);
    EXPECT_EQ(vReadyMarks, 1);
    EXPECT_TRUE(fake.interp.lines.empty());
}

TEST_F(CmdQueue, WithTheInterfaceHeldTheLineIsQueuedAndTheInterpreterIsFreedAgain) {
    ASSERT_TRUE(gdi_GotInterfaceAccess());
    // The result is 1 although the line did not run: it only stays queued, and the later call with
    // a null line drains it once the interface is released.
    EXPECT_EQ(HandleWinCmdInput(nullptr, "C"), 1);
    EXPECT_FALSE(CmdInterpreterBusy());
    EXPECT_TRUE(fake.interp.lines.empty());
    gdi_ReleaseInterfaceLock();
    HandleWinCmdInput(nullptr, nullptr);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"C"}));
}

TEST_F(CmdQueue, AThrowingCallBackLeavesTheInterpreterIdleAndTheInterfaceFree) {
    ASSERT_TRUE(cmd_queue_append_entry("x", [](int, void *) { throw std::runtime_error("boom"); },
                                       nullptr, nullptr));
    // The exception leaves through the drain that precedes "y". Both the busy mark and the
    // interface lock must be given back on that path, or every later command would be held up.
    EXPECT_THROW(HandleWinCmdInput(nullptr, "y"), std::runtime_error);
    EXPECT_FALSE(CmdInterpreterBusy());
    ASSERT_TRUE(gdi_GotInterfaceAccess());
    gdi_ReleaseInterfaceLock();
}

TEST_F(CmdQueue, LinesOfAClosedWindowAreDroppedWithStatusTwo) {
    WINDOW win = xvt_win_create(W_DOC, "gone", nullptr, nullptr, 0);
    ASSERT_NE(win, nullptr);
    static char tag[] = "w";
    ASSERT_TRUE(cmd_queue_append_entry_for(win, "C", Before, After, tag));
    // The window goes away between queueing and draining, so the entry is dropped at drain time
    // with the same status a flush gives.
    xvt_vobj_destroy(win);
    HandleWinCmdInput(nullptr, nullptr);
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(vEvents, (std::vector<std::string>{"before w 2", "after w 2"}));
}

TEST_F(CmdQueue, TheTimerDrainsOnlyWhenIdleAndNotTerminating) {
    ASSERT_TRUE(cmd_queue_append_entry("C", nullptr, nullptr, nullptr));
    // Each refused call returns 0 and must keep "C" in the queue, as the call at the end still has
    // to run it.
    SetCmdInterpreterBusy();
    EXPECT_EQ(cmd_queue_exec(), 0);
    SetCmdInterpreterRdy();
    int saved = qpk_state;
    qpk_state = 3;
    EXPECT_EQ(cmd_queue_exec(), 0);
    qpk_state = saved;
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_EQ(cmd_queue_exec(), 1);
    EXPECT_EQ(fake.interp.lines, (std::vector<std::string>{"C"}));
    // An empty queue gives 0 here, unlike HandleWinCmdInput with a null line, which returns 1 even
    // with nothing to do.
    EXPECT_EQ(cmd_queue_exec(), 0);
}

TEST_F(CmdQueue, HaltWhileBusyNeverAsksAndClearsTheStepCounting) {
    // SetUp does not reset this counter, so it is zeroed here before the counting hook goes in.
    vAsked = 0;
    shell_hooks.notify = CountingNotify;
    StepIntoCount = StepOverCount = IStepIntoCount = IStepOverCount = 3;
    StopAssertions = 0;
    SetAnimateMode(nullptr);
    SetCmdInterpreterBusy();
    HaltButtonPushed();
    SetCmdInterpreterRdy();
    EXPECT_EQ(vAsked, 0);
    // The four counters start at 3 each, so a sum of 0 means the halt cleared them. The request
    // itself shows only in StopAssertions; no line is run or queued for it.
    EXPECT_EQ(StepIntoCount + StepOverCount + IStepIntoCount + IStepOverCount, 0);
    EXPECT_EQ(StopAssertions, 1);
    EXPECT_EQ(AnimateMode(), 0);
    EXPECT_TRUE(fake.interp.lines.empty());
    EXPECT_TRUE(cmd_queue_empty());
}

}  // namespace
