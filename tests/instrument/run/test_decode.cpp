// Starting the target and decoding its stops, with a fake instrument and a
// fake breakpoint admin: stepping and run-until with and without the
// instrument's own support, breakpoints whose count has not run out, probe
// points, breakpoint commands, service stops and the messages of the other
// stop causes.
#include <cstring>

#include "exec/process.h"
#include "instrument/run.h"

#include "run_testing.h"

namespace {

using fake::Status;

// The tests either hand one status straight to the decoder through Decode, or queue statuses and
// let GdiWaiter poll them.
struct DecodeTest : RunTest {
    void SetUp() override {
        RunTest::SetUp();
        // Most breakpoints below are placed at this address, so that a hit agrees with where the
        // target stands.
        fake::regs[0] = 0x120; // the program counter
    }
    // One decoding pass of a stop; the result and the show value.
    int Decode(DiExitStatusT status, int *show, int interrupted = 0) {
        // The decoder answers 1 when the stop is final and 0 when the target runs on. The flag
        // telling the caller to continue is dropped here; the service stop test calls the decoder
        // directly to see it.
        int again = 0;
        return GdiServiceStoppedTarget(&status, 0, show, &again, interrupted);
    }
    // Leaves out the entries that begin with "Breakpoint", so that setting and clearing
    // breakpoints does not disturb checks on how the target was started. Of "BreakpointSet 0x150"
    // and "Continue" only the second remains.
    std::vector<std::string> Starts() const {
        std::vector<std::string> starts;
        for (const std::string &c : fake::calls)
            if (c.rfind("Breakpoint", 0) != 0) starts.push_back(c);
        return starts;
    }
};

// --- Starting -----------------------------------------------------------------------

TEST_F(DecodeTest, AStepIsTheInstrumentsOwnWhenItSingleStepsItself) {
    // A plain step passes a count of 0 and still runs one instruction; only GDI_RUN_COUNT uses the
    // number given.
    EXPECT_EQ(GdiPTrace(GDI_RUN_STEP, 0, ADRT_NONE, 0), 1);
    EXPECT_EQ(Starts(), std::vector<std::string>{"SingleStep 1"});
    EXPECT_EQ(GdiPTrace(GDI_RUN_COUNT, 0, ADRT_NONE, 7), 1);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"SingleStep 1", "SingleStep 7"}));
}

TEST_F(DecodeTest, WithoutTheInstrumentsStepNothingRunsWhenNoSuccessorIsKnown) {
    // Stepping now depends on temporary breakpoints at the possible next instructions. With none
    // known the step is refused before a breakpoint is placed or the target started.
    v->features.fSingleStep = 0;
    EXPECT_EQ(GdiPTrace(GDI_RUN_STEP, 0, ADRT_NONE, 0), 0);
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_EQ(fake::boxes, std::vector<std::string>{
                               "2:Cannot single step - disassembling the instruction failed."});
    EXPECT_TRUE(fbp::all.empty());
}

TEST_F(DecodeTest, RunUntilIsTheInstrumentsOwnWhenItCan) {
    // An address together with GDI_RUN_COUNT means run until there; the count of 0 plays no part.
    EXPECT_EQ(GdiPTrace(GDI_RUN_COUNT, 0, P(0x150), 0), 1);
    EXPECT_EQ(fake::calls, std::vector<std::string>{"ContinueUntil 0x150"});
}

TEST_F(DecodeTest, RunUntilWithoutItPlacesATemporaryBreakpointThatIsGoneAtTheFinalStop) {
    v->features.fContinueUntil = 0;
    ASSERT_EQ(GdiPTrace(GDI_RUN_COUNT, 0, P(0x150), 0), 1);
    // The breakpoint has to be in place before the target starts, or the target could run past the
    // address.
    EXPECT_EQ(fake::calls, (std::vector<std::string>{"BreakpointSet 0x150", "Continue"}));
    ASSERT_EQ(fbp::Matching("internal=remove_when_halted"), 1);
    // Noted now because the breakpoint no longer exists after the wait, while its id is still
    // needed to check the clear.
    uint32_t id = fbp::all[0]->targetId;
    // The fake does not move the program counter by itself, so the test puts it where the
    // breakpoint would stop the target.
    fake::regs[0] = 0x150;
    fake::statuses = {Status(DI_WAIT_RUNNING), Status(DI_WAIT_CODEBP, id)};
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 0);
    EXPECT_EQ(fbp::Matching("internal=remove_when_halted"), 0);
    // The clear is the last call, so nothing was started again after it.
    EXPECT_EQ(fake::calls.back(), "BreakpointClear " + std::to_string(id));
}

TEST_F(DecodeTest, AStartTheInstrumentRefusesIsANoteAndLeavesNoRunTimeHandler) {
    // The start itself fails. The handler put in for the run has to come out again at once, since
    // no wait will follow to do it.
    fake::startAnswer = DI_ERR_STATE;
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    EXPECT_EQ(GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0), 0);
    EXPECT_EQ(fake::boxes, std::vector<std::string>{"2:GDI: continue execution failed: the fake "
                                                    "says no"});
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);

    // In this second case a temporary breakpoint is placed before the start is refused, and it
    // must be taken back along with the run.
    v->features.fContinueUntil = 0;
    fake::boxes.clear();
    EXPECT_EQ(GdiPTrace(GDI_RUN_COUNT, 0, P(0x150), 0), 0);
    EXPECT_EQ(fbp::Matching("internal=remove_when_halted"), 0);
}

// A step by temporary breakpoints over an instruction that jumps to itself.
int SelfLoop(ADRT pc, ADRT succ[2]) {
    succ[0] = pc;
    return 1;
}

TEST_F(DecodeTest, AOneInstructionLoopAsksFirstAndANoLeavesEverythingAsItWas) {
    v->features.fSingleStep = 0;
    fake::regs[0] = 0x120;
    // The process record and the register model both say 0x120, so the successor equals the
    // current position whichever of them is read.
    v->adrPC = P(0x120);
    // The successor function is a global hook and is put back at the end of the test.
    auto saved = vGdiNextInstructions;
    vGdiNextInstructions = SelfLoop;
    // The question comes before anything is placed or started, so answering no leaves nothing to
    // undo.
    fake::yesNoAnswer = 0;
    EXPECT_EQ(GdiPTrace(GDI_RUN_STEP, 0, ADRT_NONE, 0), 0);
    EXPECT_EQ(fake::questions,
              std::vector<std::string>{"1-instruction loop: step will not halt; Continue?"});
    EXPECT_TRUE(fake::calls.empty());
    EXPECT_TRUE(fbp::all.empty());
    vGdiNextInstructions = saved;
}

// --- Code breakpoints -----------------------------------------------------------------

TEST_F(DecodeTest, ABreakpointWhoseCountHasNotRunOutRestartsAtOnceUnseen) {
    // The count of 3 drops to 2 at this hit. The breakpoint has not fired yet, so being temporary
    // does not remove it.
    bp_breakpoint_t *bp = fbp::Add(P(0x120), {{"temporary", ""}}, 7, 3);
    int show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 0);
    // A show value of -1 means that the position is not to be printed.
    EXPECT_EQ(show, -1);
    EXPECT_EQ(Starts(), std::vector<std::string>{"Continue"});
    EXPECT_TRUE(fbp::Exists(bp));
    EXPECT_EQ(bp->count, 2);

    // During a stepping command the same hit ends the run, still unseen.
    vcmdDef = 4;
    show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 1);
    EXPECT_EQ(show, -1);
    // This is still the one start from the first half.
    EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(DecodeTest, AFiredTemporaryBreakpointGoesAndThePositionIsShown) {
    // The default count of 1 makes the first hit fire.
    bp_breakpoint_t *bp = fbp::Add(P(0x120), {{"temporary", ""}}, 7);
    fake::statuses = {Status(DI_WAIT_CODEBP, 7)};
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 0);
    EXPECT_FALSE(fbp::Exists(bp));
    // The stop is final, so the target is not started again.
    EXPECT_TRUE(Starts().empty());
    EXPECT_NE(fake::output.find("0x120"), std::string::npos) << fake::output;
}

TEST_F(DecodeTest, AProbePointRunsItsFioTextThenItsExpandedCommandsAndGoesOn) {
    fbp::Add(P(0x120), {{"probe_point", ""}, {"fio", "fio text"}, {"commands", "print x"}}, 7);
    int show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 0);
    // The order matters: the fio text runs before the commands.
    EXPECT_EQ(fake::commands, (std::vector<std::string>{"fio text", "print x"}));
    // The expanded text is stored with the breakpoint as an option of its own.
    EXPECT_EQ(fbp::all[0]->options["expanded_commands"], "print x");
    EXPECT_EQ(Starts(), std::vector<std::string>{"Continue"});

    // The user's stop ends the run there without the commands.
    fake::commands.clear();
    // The first hit used up the count; without a new one the second hit would not be an ordinary
    // firing.
    fbp::all[0]->count = 1;
    show = 1;
    // Both cause bits are set in one status. The breakpoint is recognised, but the user's request
    // wins over going on.
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP | DI_WAIT_USER, 7), &show), 1);
    EXPECT_TRUE(fake::commands.empty());
    EXPECT_EQ(show, 1);
}

// The probe point's lines run inside the command that ran the target, whose
// line reads on where it was: their texts are gone afterwards.
TEST_F(DecodeTest, AProbePointsLinesLeaveTheRunningCommandsLineAsItWas) {
    static const char line[] = "C; L";
    fbp::Add(P(0x120), {{"probe_point", ""}, {"fio", "fio text"}, {"commands", "print x"}}, 7);
    vsbCmdStart = line;
    // The position lies behind the "C", at "; L", which is what still has to be read after the
    // run.
    vsbCmd = line + 1;
    vcmdDef = 2;
    int show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 0);
    EXPECT_EQ(fake::commands, (std::vector<std::string>{"fio text", "print x"}));
    // These two checks compare addresses, not texts: the reader must be back in the very same
    // line, not in a copy of it.
    EXPECT_EQ(vsbCmd, line + 1);
    EXPECT_EQ(vsbCmdStart, line);
    EXPECT_EQ(vcmdDef, 2);
    // The pointers are global and would otherwise still point at this line in later tests.
    vsbCmd = vsbCmdStart = nullptr;
    vcmdDef = 0;
}

TEST_F(DecodeTest, AProbeCommandThatFailsMakesTheStopFinalAndShown) {
    fbp::Add(P(0x120), {{"probe_point", ""}, {"commands", "bad"}}, 7);
    fake::failingCommand = "bad";
    // Starts at the opposite value, so that the 1 checked below must have been set by the decoder.
    int show = -1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 1);
    EXPECT_EQ(show, 1);
    EXPECT_TRUE(Starts().empty());
}

TEST_F(DecodeTest, CommandsBeginningWithQAreRunNextQuietly) {
    fbp::Add(P(0x120), {{"commands", "Qprint x"}}, 7);
    fake::statuses = {Status(DI_WAIT_CODEBP, 7)};
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 0);
    ASSERT_NE(vsbCmd, nullptr);
    // The text is left in vsbCmd with its leading Q still in place.
    EXPECT_STREQ(vsbCmd, "Qprint x");
    // The flag 0x8000 accompanies the Q form only; the second half checks that other commands
    // leave it clear.
    EXPECT_TRUE(v->flags & 0x8000);
    EXPECT_EQ(fake::output, "");

    // Other commands are run next too, and the position is shown.
    fbp::Clear();
    fbp::Add(P(0x120), {{"commands", "print y"}}, 8);
    fake::statuses = {Status(DI_WAIT_CODEBP, 8)};
    GdiWaiter(0, 0, 0, nullptr);
    EXPECT_STREQ(vsbCmd, "print y");
    EXPECT_FALSE(v->flags & 0x8000);
    EXPECT_NE(fake::output, "");
}

TEST_F(DecodeTest, CommandsOfFourThousandNinetySixCharactersAreRefusedWithAMessage) {
    // One character above the limit. The text is refused as a whole and not cut, so vsbCmd stays
    // null.
    fbp::Add(P(0x120), {{"commands", std::string(4096, 'p')}}, 7);
    int show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 1);
    EXPECT_EQ(vsbCmd, nullptr);
    EXPECT_TRUE(Said("Breakpoint commands not executed: 4096 characters, at most 4095 are "
                     "allowed\n"));
    // With 4095 characters, 4096 bytes including the terminating null, the text is accepted in
    // full.
    fbp::all[0]->options["commands"] = std::string(4095, 'p');
    fbp::all[0]->count = 1;
    Decode(Status(DI_WAIT_CODEBP, 7), &show);
    ASSERT_NE(vsbCmd, nullptr);
    EXPECT_EQ(strlen(vsbCmd), 4095u);
}

TEST_F(DecodeTest, AServiceStopGoesOnWhenServedAndStaysWhenNot) {
    fbp::Add(P(0x120), {{"internal", "SIO"}}, 7);
    // The fake service reports the request as served, so the decoder restarts the target itself.
    fake::sioContinue = 1;
    int show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 0);
    EXPECT_EQ(fake::sioCalls, 1);
    EXPECT_EQ(Starts(), std::vector<std::string>{"Continue"});

    // Now the service asks to stay: the stop becomes final and visible, and the number of starts
    // does not grow.
    fake::sioContinue = 0;
    fbp::all[0]->count = 1;
    show = -1;
    EXPECT_EQ(Decode(Status(DI_WAIT_CODEBP, 7), &show), 1);
    EXPECT_EQ(show, 1);
    EXPECT_EQ(Starts().size(), 1u);

    // While a breakpoint is stepped off the caller continues instead.
    fake::sioContinue = 1;
    fake::steppingOffBp = 1;
    fbp::all[0]->count = 1;
    // Result 1 with this flag set means that the decoder started nothing and leaves the continue
    // to its caller. Restarting here as well would start the target twice.
    int again = 0;
    DiExitStatusT st = Status(DI_WAIT_CODEBP, 7);
    EXPECT_EQ(GdiServiceStoppedTarget(&st, 0, &show, &again, 0), 1);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(Starts().size(), 1u);
}

// --- Other stops -----------------------------------------------------------------------

TEST_F(DecodeTest, UnknownBreakpointsOfTheOtherKindsAreNamed) {
    struct Row {
        uint32_t cause;
        const char *message;
    } rows[] = {
        {DI_WAIT_DATABP, "Encountered unknown Data breakpoint.\n"},
        {DI_WAIT_CYCLES, "Encountered unknown Cycle count breakpoint.\n"},
        {DI_WAIT_TIME, "Encountered unknown Time breakpoint.\n"},
        {DI_WAIT_INSTRUCTIONS, "Encountered unknown Instruction count breakpoint.\n"},
    };
    for (const Row &row : rows) {
        // Cleared for each row, so that the comparison also catches a second message.
        fake::messages.clear();
        int show = 1;
        // No breakpoint with the id 99 exists in the fake admin.
        EXPECT_EQ(Decode(Status(row.cause, 99), &show), 1);
        EXPECT_EQ(fake::messages, std::vector<std::string>{row.message});
    }
}

TEST_F(DecodeTest, AKnownDataBreakpointShowsItsListingLine) {
    // The id 9 is what links the status to this breakpoint; it turns the "unknown" message into a
    // listing line.
    fbp::Add(X(0x10), {}, 9);
    int show = 1;
    EXPECT_EQ(Decode(Status(DI_WAIT_DATABP, 9), &show), 1);
    EXPECT_EQ(fake::messages, std::vector<std::string>{"listing of 9\n"});
}

TEST_F(DecodeTest, TheOtherCausesHaveTheirMessages) {
    struct Row {
        uint32_t cause;
        const char *reason;
        const char *message;
    } rows[] = {
        {DI_WAIT_USER, nullptr, "Program stopped by user.\n"},
        {DI_WAIT_USER | DI_WAIT_MISCELLANEOUS, "x", "Program stopped by user.\n"},
        {DI_WAIT_EXTERNAL, nullptr, "Program stopped by external event.\n"},
        {DI_WAIT_UNKNOWN, nullptr, "Program stopped, cause unknown.\n"},
        {0x800, nullptr, "Program stopped: Cause Unknown.\n"},
        {DI_WAIT_MISCELLANEOUS, "STOP instruction", "Program stopped: STOP instruction\n"},
        {DI_WAIT_MISCELLANEOUS, "", "Program stopped for unknown reason (not reported by GDI).\n"},
    };
    for (const Row &row : rows) {
        fake::messages.clear();
        int show = 1;
        EXPECT_EQ(Decode(Status(row.cause, 0, row.reason), &show), 1);
        EXPECT_EQ(fake::messages, std::vector<std::string>{row.message}) << row.cause;
    }
    int show = 1;
    // A running target is no stop at all, which gives the result 0.
    EXPECT_EQ(Decode(Status(DI_WAIT_RUNNING), &show), 0);
}

TEST_F(DecodeTest, TheWaiterAnswersOneForTheUsersStopAndReinstallsTheHandler) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    // The start installs a handler for the run; putting the old one back after a successful start
    // is the waiter's part.
    ASSERT_EQ(GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0), 1);
    fake::statuses = {Status(DI_WAIT_RUNNING), Status(DI_WAIT_USER)};
    // The answer 1 is kept for the user's stop. Other final stops, such as the finished step
    // below, give 0.
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 1);
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    fake::statuses = {Status(DI_WAIT_SINGLESTEP)};
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 0);
}

} // namespace
