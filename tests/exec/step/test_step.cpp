// Source-line and instruction steps on the demo program: where each kind
// of step ends, what it shows, and how breakpoints met on the way are
// served or obeyed.
#include <csignal>

#include "cmd/cmd.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/step.h"
#include "support/error.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "cpu/disfe.h"
#include "tests/exec/step/step_testing.h"

namespace {

using Step = StepSim;

// One step command as the interpreter's step commands make it.
int Do(int kind)
{
    vcmdDef = (int16_t)kind;
    PrepareExec();
    return SingleStep(kind, 0);
}

TEST_F(Step, SourceStepAtTheStartRunsToMainsEntryAndShowsIt)
{
    EXPECT_EQ(Do(4), 1);
    EXPECT_EQ(v->adrPC, v->adrMainEntry);
    EXPECT_EQ(Line(), 38);
    EXPECT_EQ(Output(), "_P:0x15D:\t    char c = 'a';\n");
    EXPECT_EQ(vcmdDef, 4);
}

TEST_F(Step, SourceStepIntoACallStopsBehindTheCalleesPreamble)
{
    RunTo(LineAdr(25));
    EXPECT_EQ(Do(4), 1);
    EXPECT_EQ(v->adrPC, LineAdr(17));
    EXPECT_EQ(Line(), 17);
    EXPECT_EQ(Output(), "_P:0x107:\t    return v * v;\n");
}

TEST_F(Step, SourceStepOverACallEndsOnTheNextLine)
{
    RunTo(LineAdr(25));
    ADRT l24c = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, LineAdr(25)), 1);
    EXPECT_EQ(Do(6), 1);
    int delta = -1;
    EXPECT_EQ(Line(&delta), 24);
    EXPECT_EQ(delta, 0);
    EXPECT_EQ(v->adrPC, l24c);
    EXPECT_EQ(Output(), "_P:0x128:\t    for (i = 0; i < n; i++)\n");
}

}  // namespace

namespace {

TEST_F(Step, ALineThatJumpsBackIntoItsOwnLineEndsAfterOnePass)
{
    // The loop's increment (L24c) jumps back to its condition (L24b), a
    // piece of the same line 24 that starts a line entry of its own.
    ADRT l24 = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, LineAdr(23)), 1);
    ADRT l24b = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, l24), 1);
    ADRT l24c = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, LineAdr(25)), 1);
    RunTo(l24c);
    EXPECT_EQ(Do(6), 1);
    EXPECT_EQ(v->adrPC, l24b);
    EXPECT_EQ(Line(), 24);
}

TEST_F(Step, SourceStepOverServesACountedBreakpointInTheCallee)
{
    bp_breakpoint_t *bp = Add("code", {"addr=square", "count=1000"});
    ASSERT_NE(bp, nullptr);
    RunTo(LineAdr(25));
    ADRT l24c = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, LineAdr(25)), 1);
    EXPECT_EQ(Do(6), 1);
    EXPECT_EQ(v->adrPC, l24c);
    EXPECT_EQ(bp->hit_count, 1);
    EXPECT_EQ(Output(), "_P:0x128:\t    for (i = 0; i < n; i++)\n");
}

TEST_F(Step, SourceStepOverEndsAtAStoppingBreakpointShownOnce)
{
    bp_breakpoint_t *bp = Add("code", {"addr=square"});
    ASSERT_NE(bp, nullptr);
    RunTo(LineAdr(25));
    EXPECT_EQ(Do(6), 1);
    EXPECT_EQ(v->adrPC, LineAdr(17));
    EXPECT_EQ(bp_admin_get_current_breakpoint(v->bpAdmin), bp);
    EXPECT_EQ(Output(), "_P:0x107:\t    return v * v;\n");
}

TEST_F(Step, InstructionStepsExecuteOneInstructionOrTheWholeCall)
{
    RunTo(Function("square"));
    EXPECT_EQ(Do(5), 1);
    EXPECT_EQ(v->adrPC, LineAdr(17));
    EXPECT_EQ(Output(), "_P:0x107:  200080        mpy x0,x0,a\n");

    RunTo(LineAdr(25));
    ADRT jsr = AdrtAddOffset(LineAdr(25), 1);
    ADRT ret = ADRT_NONE;
    SetPc(jsr);
    ASSERT_EQ(FAtCall(jsr, &ret), 1);
    Output();
    EXPECT_EQ(Do(7), 1);
    EXPECT_EQ(v->adrPC, ret);
    EXPECT_EQ(Output(), "_P:0x123:  380200        move #2,n0\n");
}

TEST_F(Step, SourceStepWithoutSourceLinesFallsBackToAMachineStep)
{
    SetPc(Label("F_exit"));
    Output();
    EXPECT_EQ(Do(4), 1);
    EXPECT_EQ(v->adrPC, AdrtAddOffset(Label("F_exit"), 1));
    // The step ran the program's stop instruction: the stop decoding shows
    // the end of the program, and the step its new position.
    EXPECT_EQ(Output(),
              "No symbols available in active procedures.\n"
              "Using machine single step.\n"
              "_P:0x105:  0C0104        jmp $104\n"
              "_P:0x105:  0C0104        jmp $104\n");
    EXPECT_EQ(steptest::boxes,
              std::vector<std::string>{"Execution halted because the end of the program is reached."});
}

}  // namespace

namespace {

TEST_F(Step, StepsOverMainVisitEachOfItsLinesAndEndAtTheExit)
{
    RunTo(v->adrMainEntry);
    std::vector<int> lines;
    for (int n = 0; n < 40 && !AtProgramExit(v->adrPC); n++) {
        ASSERT_EQ(Do(6), 1) << n;
        lines.push_back(Line());
    }
    EXPECT_EQ(v->adrPC, Label("F_exit"));
    EXPECT_EQ(lines, (std::vector<int>{39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55, -1}));
}

}  // namespace

namespace {

TEST_F(Step, ARangeTheTargetOffersInsideALineRunsAsOneStep)
{
    RunTo(LineAdr(23));
    ADRT l24 = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, LineAdr(23)), 1);
    ADRT l24b = AdrtAddOffset(sym_get_end_address_of_HLL_source_line(v, l24), 1);
    // Line 23 and the first instruction of 24: the step lands inside line
    // 24 and goes on to the end of its piece, where single steps would have
    // stopped at its start.
    steptest::rangeFrom = LineAdr(23);
    steptest::rangeCount = 5;
    steptest::rangeTo = AdrtAddOffset(l24, 1);
    EXPECT_EQ(Do(4), 1);
    ASSERT_FALSE(steptest::rangeAsked.empty());
    EXPECT_EQ(steptest::rangeAsked[0],
              std::make_pair(LineAdr(23), sym_get_end_address_of_HLL_source_line(v, LineAdr(23))));
    EXPECT_EQ(v->adrPC, l24b);
    EXPECT_EQ(Line(), 24);
}

TEST_F(Step, WithoutSourceLinesARangeTheTargetOffersRunsInsteadOfAMachineStep)
{
    ADRT jmp = AdrtAddOffset(Label("F_exit"), 1);
    SetPc(jmp);
    Output();
    steptest::rangeFrom = jmp;
    steptest::rangeCount = 1;
    steptest::rangeTo = Label("F_exit");
    EXPECT_EQ(Do(4), 1);
    EXPECT_EQ(steptest::rangeAsked, (std::vector<std::pair<ADRT, ADRT>>{{jmp, ADRT_NONE}}));
    EXPECT_EQ(v->adrPC, Label("F_exit"));
    EXPECT_EQ(Output(),
              "No symbols available in active procedures.\n"
              "Executing 1 non control-flow instructions.\n"
              "_P:0x104:  000087        stop\n");
}

}  // namespace
