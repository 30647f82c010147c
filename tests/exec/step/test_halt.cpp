// Halt requests (the Halt button, served by the event pump as a Ctrl-C)
// during a step-off, a source-line step and the assertion loop: each stops
// within one poll, the stepping-off flag is clear afterwards, and the next
// step works.
#include <csignal>
#include <cstring>

#include "cmd/cmd.h"
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/step.h"
#include "instrument/gdi.h"
#include "instrument/run.h"
#include "support/error.h"
#include "support/sys.h"
#include "tests/exec/step/step_testing.h"

namespace {

struct Halt : StepSim {
    SigHandler saved = nullptr;
    ts_t savedDeadline{};
    int savedValid = 0;
    void SetUp() override
    {
        StepSim::SetUp();
        saved = set_signal(SIGINT, Fixer);
        SetCmdInterpreterBusy();
        savedDeadline = vGdiWait.eventsDeadline;
        savedValid = vGdiWait.eventsDeadlineValid;
    }
    void TearDown() override
    {
        reset_halt_request(0);
        SetCmdInterpreterRdy();
        set_signal(SIGINT, saved);
        vGdiWait.eventsDeadline = savedDeadline;
        vGdiWait.eventsDeadlineValid = savedValid;
        StepSim::TearDown();
    }
    // The waits pump events at their first poll (or, with later set, not
    // within the test).
    static void WaitsPump(bool now)
    {
        vGdiWait.eventsDeadlineValid = 1;
        vGdiWait.eventsDeadline = now ? ts_t{0, 0} : ts_t{1L << 40, 0};
    }
    template <class F>
    int Unwound(F fn)
    {
        try {
            RecoveryPoint rp;
            fn();
        } catch (const QpkUnwind &u) {
            return u.code;
        }
        return 0;
    }
    static int Do(int kind)
    {
        vcmdDef = (int16_t)kind;
        PrepareExec();
        return SingleStep(kind, 0);
    }
};

TEST_F(Halt, ABreakpointOnAJumpToItselfIsSteppedOffUntilTheHaltComes)
{
    ADRT at = LineAdr(17);
    uint32_t original = 0;
    {
        DiMemValueT u{};
        ASSERT_EQ(gdi_DiMemoryRead(DiAddrTFAdrt(at), &u, 1), DI_OK);
        original = UInt32FVal(&u.dvValue) & 0xFFFFFF;
    }
    Poke(at, 0x0C0000u | OffsetFAdrt(at));  // jmp to its own address
    bp_breakpoint_t *bp = Add("code", {"addr=square"});
    ASSERT_NE(bp, nullptr);
    SetPc(at);
    // The cycles of one pass of the loop.
    uint32_t c0 = Cycles();
    ASSERT_EQ(gdi_DiExecSingleStep(1), DI_OK);
    DiExitStatusT st{};
    do
        ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
    while (st.dnCause == DI_WAIT_RUNNING);
    uint32_t perStep = Cycles() - c0;
    ASSERT_GT(perStep, 0u);
    ASSERT_EQ(bp_admin_install_breakpoints(v->bpAdmin), 0);

    WaitsPump(false);
    flag_halt_request(1);
    uint32_t c1 = Cycles();
    int stopped = -1;
    EXPECT_EQ(Unwound([&] { StepOffBp(bp, &stopped, nullptr); }), UNWIND_INTERRUPT);
    // The step-off pumps events every tenth step, when the position is shown.
    EXPECT_EQ(Cycles() - c1, 10 * perStep);
    EXPECT_EQ(FSteppingOffBp(), 0);
    EXPECT_EQ(v->adrPC, at);
    EXPECT_EQ(v->iline, 17);

    Poke(at, original);
    EXPECT_EQ(Do(6), 1);
    EXPECT_EQ(v->adrPC, LineAdr(18));
}

TEST_F(Halt, ASourceStepStopsAtTheFirstPollAndTheNextStepWorks)
{
    RunTo(LineAdr(49));
    WaitsPump(true);
    flag_halt_request(1);
    EXPECT_EQ(Do(6), 0);
    EXPECT_EQ(FSteppingOffBp(), 0);
    EXPECT_FALSE(halt_requested());
    // The halt came during the first instruction: the call was entered.
    EXPECT_EQ(v->adrPC, Function("fill_table"));
    WaitsPump(false);
    EXPECT_EQ(Do(6), 1);
    EXPECT_EQ(Line(), 32);
}

TEST_F(Halt, TheAssertionLoopStopsAfterTheAssertionBeingRun)
{
    RunTo(LineAdr(49));
    AddAssert("a", 1);
    AddAssert("hit", 3);
    WaitsPump(false);
    flag_halt_request(1);
    int stopped = -1;
    int32_t hit = -2;
    EXPECT_EQ(Unwound([&] { FDoAssert(RR_CONTINUE, &stopped, &hit); }), UNWIND_INTERRUPT);
    EXPECT_EQ(steptest::commands, std::vector<std::string>{"a"});
    EXPECT_EQ(v->fAssertArmed, 1);
    EXPECT_EQ(v->adrPC, LineAdr(49));

    steptest::commands.clear();
    steptest::hitLine = 49;
    EXPECT_EQ(FDoAssert(RR_CONTINUE, &stopped, &hit), 1);
    EXPECT_EQ(hit, 1);
}

}  // namespace
