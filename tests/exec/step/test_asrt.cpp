// Assertions: the table's operations with their messages and errors, and
// the assertion loop on the demo program with a command fake that hits on
// a chosen line.
#include <csignal>
#include <cstring>

#include "cmd/cmd.h"
#include "exec/asrt.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/step.h"
#include "instrument/run.h"
#include "support/error.h"
#include "support/sys.h"
#include "tests/exec/step/step_testing.h"

namespace {

// Shares the helpers of the assertion tests. Add hides StepSim::Add, so a test here that wants a
// breakpoint has to write StepSim::Add. Errors arrive as unwinds and go through Unwound; the table
// itself is read from v, the current process record.
struct Asrt : StepSim {
    void Add(const char *text) { AddAssert(text, (int16_t)strlen(text)); }
    // Runs fn under a recovery point; the unwind code, 0 when none came.
    template <class F>
    int Unwound(F fn)
    {
        // The recovery point lives inside the try block, so it is already gone when the handler
        // reads the code.
        try {
            RecoveryPoint rp;
            fn();
        } catch (const QpkUnwind &u) {
            return u.code;
        }
        return 0;
    }
    std::vector<std::string> Texts()
    {
        // The loop goes by count, so an empty table gives an empty list without touching
        // rgEntries, which is null after FreeAssert.
        std::vector<std::string> t;
        for (int i = 0; i < v->asrt.count; i++)
            t.push_back(v->asrt.rgEntries[i].sbText);
        return t;
    }
};

TEST_F(Asrt, TheListShowsTheGroupAndEachAssertionAndFollowsADeletion)
{
    ListAssert();
    EXPECT_EQ(Output(), "No assertions\n");
    Add("a");
    EXPECT_EQ(Output(), "Assertion 0: Active \"a\"\nAssertions are ACTIVE\n");
    Add("b");
    Add("c");
    // Only the middle one is suspended. Two active ones remain, so the group line of the list
    // still says ACTIVE.
    ModAssert(1, ASSERT_SUSPENDED);
    Output();
    ListAssert();
    EXPECT_EQ(Output(),
              "Assertions as a group are ACTIVE\n\n"
              " 0: Active a\n"
              " 1: Suspended b\n"
              " 2: Active c\n");
    // A deletion moves the last entry into the gap: a, b, c without number 0 becomes c, b.
    // Assertion numbers are therefore not stable: c goes from 2 to 0 while b stays 1. Nothing is
    // printed, since c keeps the group active.
    ModAssert(0, ASSERT_DELETE);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b"}));
    ListAssert();
    EXPECT_EQ(Output(),
              "Assertions as a group are ACTIVE\n\n"
              " 0: Active c\n"
              " 1: Suspended b\n");
}

TEST_F(Asrt, ErrorsLeaveTheTableAsItWas)
{
    // The messages below spell out the limit, so another limit ends the test here. The four adds
    // then fill the table exactly and the fifth is the first to fail.
    ASSERT_EQ(MaxAssertFPr(), 4);
    for (const char *t : {"a", "b", "c", "d"})
        Add(t);
    Output();
    EXPECT_EQ(Unwound([&] { Add("e"); }), UNWIND_USER_ERROR);
    EXPECT_EQ(Output(), "Too many assertions (>4)");
    struct Case {
        int16_t number;
        const char *message;
    };
    // The valid numbers are 0 to 3, so 4 and -1 are the nearest ones outside on either side.
    for (Case c : {Case{4, "Bad assertion number: 4"}, Case{-1, "Bad assertion number: -1"}}) {
        EXPECT_EQ(Unwound([&] { ModAssert(c.number, ASSERT_ACTIVE); }), UNWIND_USER_ERROR);
        EXPECT_EQ(Output(), c.message);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(v->asrt.state, ASSERT_ACTIVE);
}

TEST_F(Asrt, TheGroupIsSuspendedOnceWhenTheLastActiveOneGoes)
{
    Add("a");
    Output();
    ModAssert(0, ASSERT_SUSPENDED);
    EXPECT_EQ(Output(), "Assertions are SUSPENDED\n");
    EXPECT_EQ(v->asrt.state, ASSERT_SUSPENDED);
    // The group message belongs to the change of the group's state, not to the operation: a repeat
    // that leaves the state as it was prints nothing.
    ModAssert(0, ASSERT_SUSPENDED);
    EXPECT_EQ(Output(), "");
    ModAssert(0, ASSERT_ACTIVE);
    EXPECT_EQ(Output(), "Assertions are ACTIVE\n");
    ModAssert(0, ASSERT_ACTIVE);
    EXPECT_EQ(Output(), "");
    // Deleting the last active assertion suspends the group just as suspending it does, even
    // though the table is empty afterwards.
    ModAssert(0, ASSERT_DELETE);
    EXPECT_EQ(Output(), "Assertions are SUSPENDED\n");
    EXPECT_EQ(v->asrt.count, 0);
}

TEST_F(Asrt, TheQuietBitSilencesTheOperations)
{
    v->flags |= PR_FLAG_QUIET;
    Add("a");
    ModAssert(0, ASSERT_SUSPENDED);
    // The bit is cleared before the output is read. The silence covers the text only: count and
    // state have changed as usual.
    v->flags &= ~(uint32_t)PR_FLAG_QUIET;
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(v->asrt.count, 1);
    EXPECT_EQ(v->asrt.state, ASSERT_SUSPENDED);
}

TEST_F(Asrt, FreeingDeletesEveryAssertion)
{
    Add("a");
    Add("b");
    Output();
    // Two deletions give one group message, because the group changes state only once, and the
    // entry array is given up as well.
    FreeAssert(v);
    EXPECT_EQ(Output(), "Deleting assertions\nAssertions are SUSPENDED\n");
    EXPECT_EQ(v->asrt.count, 0);
    EXPECT_EQ(v->asrt.rgEntries, nullptr);
    // After the freeing this puts the start values back: armed, and no last executed address.
    InitAssert(v);
    EXPECT_EQ(v->fAssertArmed, 1);
    EXPECT_EQ(v->asrt.adrLastExec, ADRT_NONE);
}

TEST_F(Asrt, AGoStopsAtTheLineWhereAnAssertionHits)
{
    RunTo(LineAdr(49));
    Add("hit");
    Output();
    steptest::hitLine = 50;
    // Neither start value is one the loop is expected to leave, since no hit is reported as -1.
    // The checks below therefore prove that both were written.
    int stopped = -1;
    int32_t hit = -2;
    // A result of 1 says the loop has ended the run itself; hit then holds the number of the
    // assertion, or -1 after a halt. With 0 the caller still has the run or step to carry out.
    EXPECT_EQ(FDoAssert(RR_CONTINUE, &stopped, &hit), 1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(v->adrPC, LineAdr(50));
    EXPECT_EQ(v->fAssertArmed, 1);
    // The loop steps into calls: the step before line 50 is fill_table's
    // return.
    EXPECT_EQ(Output(),
              "\nHit on assertion 0: \"hit\"\n"
              "Last line executed was:\n"
              "_P:0x154:\t}\n"
              "Next line to execute is:\n"
              "_P:0x199:\t    g_ptr = &g_table[3];\n");
}

TEST_F(Asrt, WithoutAHitTheLoopEndsAtTheProgramsExit)
{
    RunTo(LineAdr(53));
    Add("a");
    int stopped = -1;
    int32_t hit = -2;
    // Nothing hits, so the loop steps up to F_exit, runs no assertion there and returns 0 for the
    // caller to go on.
    EXPECT_EQ(FDoAssert(RR_CONTINUE, &stopped, &hit), 0);
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(v->adrPC, Label("F_exit"));
    EXPECT_EQ(v->fAssertArmed, 1);
    // once on each of lines 53, 54 and 55
    EXPECT_EQ(steptest::commands.size(), 3u);
}

TEST_F(Asrt, TheLoopsStepsServeACountedBreakpointAndStayInControl)
{
    bp_breakpoint_t *bp = StepSim::Add("code", {"addr=square", "count=1000"});
    ASSERT_NE(bp, nullptr);
    RunTo(LineAdr(25));
    Add("hit");
    steptest::hitLine = 17;
    vcmdDef = 0;  // a go
    int stopped = -1;
    int32_t hit = -2;
    EXPECT_EQ(FDoAssert(RR_CONTINUE, &stopped, &hit), 1);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(v->adrPC, LineAdr(17));
    EXPECT_EQ(bp->hit_count, 1);
    EXPECT_EQ(vcmdDef, 0);
}

TEST_F(Asrt, AHitOnTheFirstLineHasNoLastLine)
{
    // The assertions run before the first step. A hit on the starting line therefore moves
    // nothing, and no line has been executed that could be shown as the last one.
    RunTo(LineAdr(50));
    Add("other");
    Add("hit");
    Output();
    steptest::hitLine = 50;
    int stopped = -1;
    int32_t hit = -2;
    EXPECT_EQ(FDoAssert(RR_CONTINUE, &stopped, &hit), 1);
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(steptest::commands, (std::vector<std::string>{"other", "hit"}));
    EXPECT_EQ(Output(),
              "\nHit on assertion 1: \"hit\"\n"
              "Next line to execute is:\n"
              "_P:0x199:\t    g_ptr = &g_table[3];\n");
}

TEST_F(Asrt, BeforeASingleStepTheAssertionsRunOnce)
{
    RunTo(LineAdr(50));
    Add("a");
    Add("b");
    ModAssert(0, ASSERT_SUSPENDED);
    int stopped = -1;
    int32_t hit = -2;
    // For a single step the loop makes one pass over the active assertions and does not move the
    // PC; the 0 leaves the step to the caller.
    EXPECT_EQ(FDoAssert(RR_SINGLE_STEP, &stopped, &hit), 0);
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(steptest::commands, std::vector<std::string>{"b"});
    EXPECT_EQ(v->adrPC, LineAdr(50));
    EXPECT_EQ(v->fAssertArmed, 1);
}

TEST_F(Asrt, TheHaltButtonEndsTheLoopAfterTheAssertionBeingRun)
{
    RunTo(LineAdr(49));
    Add("a");
    Add("halt");
    Add("b");
    int stopped = -1;
    int32_t hit = -2;
    // The result is 1 as for a hit, but hit stays -1: that pair tells a halt from a hit.
    EXPECT_EQ(FDoAssert(RR_CONTINUE, &stopped, &hit), 1);
    EXPECT_EQ(hit, -1);
    EXPECT_EQ(steptest::commands, (std::vector<std::string>{"a", "halt"}));
    EXPECT_EQ(v->adrPC, LineAdr(49));
    EXPECT_EQ(v->fAssertArmed, 1);
}

TEST_F(Asrt, AGoReportsTheHitThroughTheRunAndForgetsItAfterARunWithout)
{
    RunTo(LineAdr(49));
    Add("hit");
    Output();
    steptest::hitLine = 50;
    vcmdDef = 0;
    int stopped = -1;
    int32_t hitinfo[2] = {-1, -1};
    // RunProcess returns 0 when the assertion loop has already ended the run. hitinfo[0] then says
    // that there was a hit and hitinfo[1] which assertion it was.
    EXPECT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, hitinfo), 0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(hitinfo[0], 1);
    EXPECT_EQ(hitinfo[1], 0);
    EXPECT_EQ(v->asrt.iLastHit, 0);
    EXPECT_EQ(v->adrPC, LineAdr(50));

    // The next go hits no more: the loop steps to the program's exit and
    // leaves the rest of the run to the target.
    steptest::hitLine = -1;
    // Set away from 0 again, so that the 0 below must come from this run.
    hitinfo[0] = -1;
    EXPECT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, hitinfo), 1);
    EXPECT_EQ(hitinfo[0], 0);
    EXPECT_EQ(v->asrt.iLastHit, -1);
    // The run went on in the target, so its end has to be waited for; the message box comes from
    // that stop.
    EXPECT_EQ(GdiWaiter(4, v->pid, 0, nullptr), 0);
    EXPECT_EQ(steptest::boxes,
              std::vector<std::string>{"Execution halted because the end of the program is reached."});
}

TEST_F(Asrt, AnInstructionStepRunsTheAssertionsOnceThenSteps)
{
    RunTo(Function("square"));
    Add("a");
    Add("b");
    Output();
    vcmdDef = 5;
    EXPECT_EQ(SingleStep(5, 0), 1);
    EXPECT_EQ(steptest::commands, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v->adrPC, LineAdr(17));
    EXPECT_EQ(v->fAssertArmed, 1);
    EXPECT_EQ(Output(), "_P:0x107:  200080        mpy x0,x0,a\n");
}

// The run or step that ran the assertions reads on in its own line: each
// assertion is a line of its own, on a copy that is gone afterwards.
TEST_F(Asrt, TheRunsOwnLineReadsOnWhereItWasAfterTheAssertions)
{
    static const char line[] = "si; L";
    struct Case {
        int fromLine;
        int16_t request;
        int hitLine;
        int16_t def;  // the default command the run's command set
    } cases[] = {
        {49, RR_SINGLE_STEP, -1, 5},  // once before a step
        {49, RR_CONTINUE, 50, 0},     // a go that hits
        {53, RR_CONTINUE, -1, 0},     // a go that ends at the program's exit
    };
    Add("a");
    for (const Case &c : cases) {
        // The cases follow the program forwards.
        if (v->adrPC != LineAdr(c.fromLine))
            RunTo(LineAdr(c.fromLine));
        steptest::hitLine = c.hitLine;
        Add("hit");
        vsbCmdStart = line;
        vsbCmd = line + 2;
        vcmdDef = c.def;
        int stopped = -1;
        int32_t hit = -2;
        FDoAssert(c.request, &stopped, &hit);
        // These compare the pointers and not the text, so a read position left in a copy of the
        // line would fail even if the characters were the same.
        EXPECT_EQ(vsbCmd, line + 2) << c.fromLine << " " << c.request;
        EXPECT_EQ(vsbCmdStart, line) << c.fromLine << " " << c.request;
        EXPECT_EQ(vcmdDef, c.def) << c.fromLine << " " << c.request;
        // Takes "hit" out again, so that it is added as number 1 in each case and "a" stays number
        // 0.
        ModAssert(1, ASSERT_DELETE);
    }
    vsbCmd = vsbCmdStart = nullptr;
}

}  // namespace
