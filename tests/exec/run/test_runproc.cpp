// RunProcess on the demo program: a go or a step from a breakpoint at the
// program counter steps it off (or leaves it to an instrument that passes
// over hardware breakpoints itself), refused breakpoints stop the run
// before it starts, and a Ctrl-C or halt request ends a run or a step-off
// at once, leaving nothing behind for the next run.
#include <algorithm>

#include "cmd/cmd.h"
#include "support/sys.h"
#include "cpu/frame.h"
#include "tests/exec/run/run_sim.h"

#ifdef SIM_LIBRARY

namespace {

using RunProcessTest = RunTest;
using Calls = std::vector<std::string>;

TEST_F(RunProcessTest, AGoFromABreakpointAtThePcStepsItOffWhereTheInstrumentDoesNot)
{
    struct Case {
        int passesOver;
        const char *method;
        Calls calls;  // of the go, up to the target's start
    };
    const Calls stepOff = {"clear", "step", "set", "continue"};
    for (const Case &c : {Case{0, "method=software", stepOff}, Case{0, "method=hardware", stepOff},
                          Case{1, "method=software", stepOff},
                          Case{1, "method=hardware", {"continue"}}}) {
        SCOPED_TRACE(std::string(c.method) + (c.passesOver ? " passed over" : ""));
        FromReset();
        bp_admin_remove_all_breakpoints(admin);
        bp_breakpoint_t *bp = Add("code", {"addr=square", c.method});
        ASSERT_NE(bp, nullptr);
        v->features.fPassesOverBreakpoint = (DiBoolT)c.passesOver;
        EXPECT_EQ(Go(), 1);
        ASSERT_EQ(bp->hit_count, 1);
        ASSERT_EQ(v->adrPC, Body("square"));

        runtest::calls.clear();
        int stopped = -1;
        ASSERT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr), 1);
        EXPECT_EQ(stopped, 0);
        EXPECT_EQ(runtest::calls, c.calls);
        EXPECT_EQ(FSteppingOffBp(), 0);
        GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
        EXPECT_EQ(v->adrPC, Body("square"));
        EXPECT_EQ(bp->hit_count, 2);
    }
}

TEST_F(RunProcessTest, ASingleStepFromABreakpointIsTheStepOffItself)
{
    bp_breakpoint_t *bp = Add("code", {"addr=square"});
    v->features.fPassesOverBreakpoint = 0;
    EXPECT_EQ(Go(), 1);
    ASSERT_EQ(v->adrPC, Body("square"));
    runtest::calls.clear();
    int stopped = -1;
    EXPECT_EQ(RunProcess(RR_SINGLE_STEP, ADRT_NONE, 0, &stopped, nullptr), 0);
    EXPECT_EQ(stopped, 0);
    // one instruction, no start of the target after it
    EXPECT_EQ(runtest::calls, (Calls{"clear", "step", "set"}));
    EXPECT_EQ(v->adrPC, AdrtAddOffset(Body("square"), 1));
    EXPECT_NE(v->flags & PR_FLAG_SINGLE_STEP, 0u);
    EXPECT_TRUE(bp->installed);
    EXPECT_EQ(bp->hit_count, 1);
}

TEST_F(RunProcessTest, AStepOffThatEndsAtAStoppingBreakpointStopsThere)
{
    // A breakpoint on the instruction after square's first stops.
    bp_breakpoint_t *first = Add("code", {"addr=square"});
    std::string after = std::string("addr=") + SbFAdr(AdrtAddOffset(Body("square"), 1));
    bp_breakpoint_t *next = Add("code", {after.c_str()});
    ASSERT_NE(next, nullptr);
    v->features.fPassesOverBreakpoint = 0;
    EXPECT_EQ(Go(), 1);
    ASSERT_EQ(v->adrPC, Body("square"));
    runtest::calls.clear();
    int stopped = -1;
    EXPECT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr), 0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(v->adrPC, AdrtAddOffset(Body("square"), 1));
    EXPECT_EQ(bp_admin_get_current_breakpoint(admin), next);
    EXPECT_TRUE(bp_admin_stopped_at_breakpoint(admin));
    EXPECT_EQ(runtest::calls, (Calls{"clear", "step"}));
    // The next go places the breakpoints again and goes on to the next call.
    EXPECT_EQ(Go(), 1);
    EXPECT_EQ(v->adrPC, Body("square"));
    EXPECT_EQ(first->hit_count, 2);
    EXPECT_EQ(next->hit_count, 1);
}

TEST_F(RunProcessTest, AStepOffOntoAServedBreakpointCountsItsHitAndGoesOn)
{
    bp_breakpoint_t *first = Add("code", {"addr=square"});
    std::string after = std::string("addr=") + SbFAdr(AdrtAddOffset(Body("square"), 1));
    bp_breakpoint_t *served = Add("code", {after.c_str(), "count=100"});
    ASSERT_NE(served, nullptr);
    v->features.fPassesOverBreakpoint = 0;
    EXPECT_EQ(Go(), 1);
    ASSERT_EQ(v->adrPC, Body("square"));
    runtest::calls.clear();
    int stopped = -1;
    EXPECT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr), 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(runtest::calls, (Calls{"clear", "step", "set", "continue"}));
    EXPECT_EQ(served->hit_count, 1);
    EXPECT_FALSE(bp_admin_stopped_at_breakpoint(admin));
    GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
    EXPECT_EQ(v->adrPC, Body("square"));
    EXPECT_EQ(first->hit_count, 2);
}

TEST_F(RunProcessTest, ABreakpointTheInstrumentRefusesStopsTheRunBeforeItStarts)
{
    bp_breakpoint_t *bp = Add("cycles", {"value=0"});
    ASSERT_NE(bp, nullptr);
    int result = -1;
    EXPECT_EQ(Raised(RR_CONTINUE, &result),
              "Cannot place all breakpoints before starting execution");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(std::count(runtest::calls.begin(), runtest::calls.end(), "continue"), 0);
}

TEST_F(RunProcessTest, AGoWithoutBreakpointsRunsToTheEndOfTheProgram)
{
    int stopped = -1;
    EXPECT_EQ(Go(&stopped), 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
    EXPECT_EQ(bptest::window, "End of program reached\n");
    EXPECT_EQ(v->asrt.iLastHit, -1);
    EXPECT_EQ(v->flags & PR_FLAG_SINGLE_STEP, 0u);
}

// A Ctrl-C in the middle of a wait: the run-time handler asks the target
// to stop.
void CtrlCAtPoll5(long poll)
{
    if (poll == 5)
        raise(SIGINT);
}

void HaltAtPoll5(long poll)
{
    if (poll == 5)
        flag_halt_request(1);
}

TEST_F(RunProcessTest, ACtrlCOrAHaltRequestStopsARunWithinOnePoll)
{
    for (void (*interrupt)(long) : {CtrlCAtPoll5, HaltAtPoll5}) {
        SCOPED_TRACE(interrupt == CtrlCAtPoll5 ? "Ctrl-C" : "halt request");
        SetPc(SelfLoop());
        ReadState();
        SetCmdInterpreterBusy();
        runtest::polls = 0;
        runtest::stopPoll = -1;
        runtest::onPoll = interrupt;
        bptest::window.clear();
        int stopped = -1;
        ASSERT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr), 1);
        GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
        runtest::onPoll = nullptr;
        SetCmdInterpreterRdy();
        // The poll after the stop request sees the target stopped.
        ASSERT_GE(runtest::stopPoll, 5);
        EXPECT_LE(runtest::polls - runtest::stopPoll, 1);
        EXPECT_EQ(bptest::window, "Program stopped by user.\n");
        EXPECT_EQ(v->adrPC, AdrtFMemSpaceOffset(1, 0x300));
        EXPECT_EQ(FSteppingOffBp(), 0);

        // The next run is an ordinary one.
        FromReset();
        ReadState();
        bp_breakpoint_t *bp = Add("code", {"addr=square"});
        EXPECT_EQ(Go(), 1);
        EXPECT_EQ(v->adrPC, Body("square"));
        bp_admin_remove_breakpoint(admin, bp);
    }
}

TEST_F(RunProcessTest, ACtrlCOrAHaltRequestEndsAStepOffThatDoesNotLeaveItsAddress)
{
    for (void (*interrupt)(long) : {CtrlCAtPoll5, HaltAtPoll5}) {
        SCOPED_TRACE(interrupt == CtrlCAtPoll5 ? "Ctrl-C" : "halt request");
        bp_admin_remove_all_breakpoints(admin);
        ADRT loop = SelfLoop();
        SetPc(loop);
        ReadState();
        v->features.fPassesOverBreakpoint = 0;
        std::string at = std::string("addr=") + SbFAdr(loop);
        ASSERT_NE(Add("code", {at.c_str()}), nullptr);
        SetCmdInterpreterBusy();
        set_signal(SIGINT, Fixer);
        runtest::polls = 0;
        runtest::calls.clear();
        runtest::onPoll = interrupt;
        int stopped = -1, result = -1;
        try {
            RecoveryPoint rp;
            result = RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr);
        } catch (const QpkUnwind &u) {
            // the halt request served by the step-off's own event pump
            EXPECT_EQ(u.code, UNWIND_INTERRUPT);
        }
        runtest::onPoll = nullptr;
        set_signal(SIGINT, SIG_DFL);
        SetCmdInterpreterRdy();
        if (result != -1) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(stopped, 1);
        }
        long steps = std::count(runtest::calls.begin(), runtest::calls.end(), "step");
        EXPECT_GE(steps, 2);
        EXPECT_LE(steps, 20);  // ends no later than the step-off's next event pump
        EXPECT_EQ(std::count(runtest::calls.begin(), runtest::calls.end(), "continue"), 0);
        EXPECT_EQ(FSteppingOffBp(), 0);
        EXPECT_EQ(v->adrPC, loop);

        FromReset();
        ReadState();
        bp_admin_remove_all_breakpoints(admin);
        bp_breakpoint_t *bp = Add("code", {"addr=square"});
        EXPECT_EQ(Go(), 1);
        EXPECT_EQ(v->adrPC, Body("square"));
        EXPECT_EQ(bp->hit_count, 1);
    }
}

}  // namespace

#endif
