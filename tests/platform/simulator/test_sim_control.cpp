// Run control as the debugger drives it: steps, run until, breakpoints and
// their ids, stops by the user and by signal handlers, reset, and the stop
// causes of illegal and halting instructions.
#include <signal.h>
#include <sys/time.h>

#include <atomic>

#include "sim_fixture.h"

class SimControl : public SimTest {
 protected:
  std::map<std::string, uint32_t> lab;
  void SetUp() override {
    SimTest::SetUp();
    if (!SIM_HAVE_A56) GTEST_SKIP() << "a56 is not installed";
    lab = load("control");
    set_reg(DSP_PC, lab["start"]);
  }
};

TEST_F(SimControl, SingleStepsEndWithTheStepCause) {
  DiExitStatusT st = step(1);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), lab["step1"]);
  st = step(3);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), lab["loop"]);
  EXPECT_EQ(reg(DSP_R0), 3u);
  // the status stays until the next resume
  DiExitStatusT again{};
  ASSERT_EQ(L.DiExecGetStatus(&again), DI_OK);
  EXPECT_EQ(again.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  // counters advance with every instruction
  EXPECT_GE(reg(DSP_CYC), 4u);
  // a step from a breakpoint's address executes its instruction
  DiUInt32T id = code_bp(lab["loop"]);
  st = step(1);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), lab["ltop"]);
  L.DiBreakpointClear(id);
}

TEST_F(SimControl, CodeBreakpointStopsBeforeItsInstructionWithItsId) {
  DiUInt32T id1 = code_bp(lab["step2"]), id2 = code_bp(lab["ltop"]);
  EXPECT_NE(id1, id2);
  DiExitStatusT st = step(100);  // a hit within a step count is a breakpoint
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id1);
  EXPECT_EQ(reg(DSP_PC), lab["step2"]);
  EXPECT_EQ(reg(DSP_R0), 1u);
  // resuming at a breakpoint does not stop there again
  st = cont();
  EXPECT_EQ(st.dnBpId, id2);
  EXPECT_EQ(reg(DSP_PC), lab["ltop"]);
  EXPECT_EQ(reg(DSP_R0), 4u);
  // every pass of the loop is reported
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id2);
  EXPECT_EQ(reg(DSP_R0), 5u);
}

TEST_F(SimControl, BreakpointsSetAndClearedBetweenStops) {
  DiUInt32T a = code_bp(lab["ltop"]);
  cont();
  DiUInt32T b = code_bp(lab["loop"]);
  ASSERT_EQ(L.DiBreakpointClear(a), DI_OK);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnBpId, b);
  EXPECT_EQ(reg(DSP_PC), lab["loop"]);
  ASSERT_EQ(L.DiBreakpointClear(b), DI_OK);
  EXPECT_EQ(L.DiBreakpointClear(b), DI_ERR_PARAM);
  DiUInt32T c = code_bp(lab["ltop"]);
  st = cont();
  EXPECT_EQ(st.dnBpId, c);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST_F(SimControl, RunUntilStopsAtTheAddressOrEarlierAtABreakpoint) {
  DiAddrT to = addr(SP_P, lab["ltop"]);
  ASSERT_EQ(L.DiExecContinueUntil(to), DI_OK);
  DiExitStatusT st = wait_stop();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CONTINUEUNTIL);
  EXPECT_EQ(reg(DSP_PC), lab["ltop"]);
  // from the address itself it runs a whole pass
  ASSERT_EQ(L.DiExecContinueUntil(to), DI_OK);
  st = wait_stop();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CONTINUEUNTIL);
  EXPECT_EQ(reg(DSP_R0), 5u);
  DiUInt32T id = code_bp(lab["loop"]);
  ASSERT_EQ(L.DiExecContinueUntil(to), DI_OK);
  st = wait_stop();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id);
  // the until address is forgotten at that stop: the next pass goes by it
  L.DiBreakpointClear(id);
  DiUInt32T at_jmp = code_bp(lab["ltop"] + 2);
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, at_jmp);
}

// Progress is read from the cycle counter: it is 48 bits wide, so no host
// is fast enough to wrap it within a run, as it would a 24-bit register.
TEST_F(SimControl, ContinueReturnsAtOnceAndStopEndsALongRun) {
  set_reg(DSP_PC, lab["spin"]);
  uint64_t c0 = reg(DSP_CYC);
  ASSERT_EQ(L.DiExecContinue(), DI_OK);
  DiExitStatusT st{};
  ASSERT_EQ(L.DiExecGetStatus(&st), DI_OK);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
  ASSERT_TRUE(wait_change(DSP_CYC, c0));  // it runs
  ASSERT_EQ(L.DiExecStop(), DI_OK);
  st = wait_stop();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_USER);
  uint64_t pc = reg(DSP_PC);
  EXPECT_TRUE(pc >= lab["spin"] && pc < lab["spin"] + 3) << pc;
  uint64_t c1 = reg(DSP_CYC);
  EXPECT_EQ(reg(DSP_CYC), c1);  // and no more once stopped
  // a stop asked for while stopped does not outlive the next resume
  L.DiExecStop();
  st = step(2);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  uint64_t c2 = reg(DSP_CYC);
  EXPECT_GT(c2, c1);
  // a background run is a run like any other
  ASSERT_EQ(L.DiExecContinueBackground(), DI_OK);
  ASSERT_EQ(L.DiExecGetStatus(&st), DI_OK);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
  ASSERT_TRUE(wait_change(DSP_CYC, c2));
  L.DiExecStop();
  EXPECT_EQ(wait_stop().dnCause, (DiUInt32T)DI_WAIT_USER);
}

static SimLib *g_signal_lib;
static std::atomic<int> g_signals{0};
static void stop_from_signal(int) { g_signal_lib->DiExecStop(); }
static void cancel_from_signal(int) {
  g_signal_lib->DiGdiCancel();
  g_signals++;
}

// Arms a timer signal that calls the given entry in its handler: once after
// 5 ms, or every millisecond.
static void arm(void (*handler)(int), bool repeat = false) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
  itimerval t{};
  t.it_value.tv_usec = repeat ? 1000 : 5000;
  t.it_interval.tv_usec = repeat ? 1000 : 0;
  setitimer(ITIMER_REAL, &t, nullptr);
}

static void disarm() {
  itimerval off{};  // no late signal once the default action is back
  setitimer(ITIMER_REAL, &off, nullptr);
  signal(SIGALRM, SIG_DFL);
}

TEST_F(SimControl, StopFromASignalHandlerEndsARun) {
  g_signal_lib = &L;
  set_reg(DSP_PC, lab["spin"]);
  ASSERT_EQ(L.DiExecContinue(), DI_OK);
  arm(stop_from_signal);
  EXPECT_EQ(wait_stop().dnCause, (DiUInt32T)DI_WAIT_USER);
  disarm();
}

// A cancel reaches the entry point in progress, which returns at once with
// DI_ERR_CANCEL; the target runs on. Signals come every millisecond until
// one lands inside an entry, the bound on their number only keeps a fault
// from hanging the test.
TEST_F(SimControl, CancelFromASignalHandlerEndsTheEntryInProgress) {
  g_signal_lib = &L;
  set_reg(DSP_PC, lab["spin"]);
  ASSERT_EQ(L.DiExecContinue(), DI_OK);
  g_signals = 0;
  arm(cancel_from_signal, true);
  DiReturnT rc = DI_OK;
  DiRegisterValueT r{};
  while (rc == DI_OK && g_signals < 20000) rc = L.DiRegisterRead(DSP_R0 + 1, &r);
  disarm();
  EXPECT_EQ(rc, DI_ERR_CANCEL);
  EXPECT_NE(last_error().find("the target still runs"), std::string::npos) << last_error();
  DiExitStatusT st{};
  ASSERT_EQ(L.DiExecGetStatus(&st), DI_OK);
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
  // a cancel between entries is forgotten
  ASSERT_EQ(L.DiGdiCancel(), DI_OK);
  EXPECT_EQ(L.DiRegisterRead(DSP_R0 + 1, &r), DI_OK);
  L.DiExecStop();
  EXPECT_EQ(wait_stop().dnCause, (DiUInt32T)DI_WAIT_USER);
}

TEST_F(SimControl, ResetRestoresTheResetState) {
  step(6);
  set_reg(DSP_M0 + 2, 7);
  set_reg(DSP_SP, 2);
  ASSERT_EQ(L.DiExecResetChild(), DI_OK);
  EXPECT_EQ(reg(DSP_PC), 0u);
  EXPECT_EQ(reg(DSP_SP), 0u);
  EXPECT_EQ(reg(DSP_SR), 0xC00300u);
  EXPECT_EQ(reg(DSP_M0 + 2), 0xFFFFFFu);
  EXPECT_EQ(reg(DSP_R0), 0u);
  DiExitStatusT st{};
  ASSERT_EQ(L.DiExecGetStatus(&st), DI_OK);
  EXPECT_NE(st.dnCause, (DiUInt32T)DI_WAIT_RUNNING);
  // memory survives a reset
  EXPECT_EQ(peek1(SP_P, lab["spin"]), 0x205900u);
}

TEST_F(SimControl, IllegalAndHaltingInstructionsStopWithAReason) {
  set_reg(DSP_PC, lab["undef"] - 1);  // one instruction before it
  poke(SP_P, lab["undef"] - 1, {0});
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
  ASSERT_NE(st.szReason, nullptr);
  EXPECT_NE(std::string(st.szReason).find("illegal instruction at P:$000300"),
            std::string::npos)
      << st.szReason;
  EXPECT_EQ(reg(DSP_PC), lab["undef"]);  // stopped before it

  set_reg(DSP_PC, lab["halt"]);
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
  ASSERT_NE(st.szReason, nullptr);
  EXPECT_NE(std::string(st.szReason).find("STOP"), std::string::npos) << st.szReason;
  EXPECT_EQ(reg(DSP_PC), lab["after"]);
}

TEST_F(SimControl, ResumingAtAnIllegalWordTakesTheException) {
  // vector VBA + 4: a JSR to a handler that halts
  poke(SP_P, 0x04, {0x0D0400});           // jsr $400
  poke(SP_P, 0x400, {0x000200});          // debug
  set_reg(DSP_PC, lab["undef"]);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
  EXPECT_EQ(reg(DSP_PC), 0x401u);
  EXPECT_EQ(reg(DSP_SP), 1u);
  EXPECT_EQ(reg(DSP_SSH), lab["undef"] + 1);
  EXPECT_EQ(reg(DSP_SR) & 0x300, 0x300u);
}

// A vector whose own instruction raises an exception again would enter
// exceptions without end: the run stops before the instruction that raised
// the first one, with nothing pushed.
TEST_F(SimControl, AnExceptionRaisedByItsOwnVectorStops) {
  struct Case {
    const char *what;
    uint32_t vector, vector_word, at_word;
  } cases[] = {
      {"an undefined word in the illegal-instruction vector", 0x04, 0x0000FF, 0x0000FF},
      {"ILLEGAL in the illegal-instruction vector", 0x04, 0x000005, 0x0000FF},
      {"TRAP in the trap vector", 0x08, 0x000006, 0x000006},
      {"TRAPcc in the trap vector", 0x08, 0x000010, 0x000006},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(L.DiExecResetChild(), DI_OK);
    poke(SP_P, c.vector, {c.vector_word, 0x000000});
    poke(SP_P, 0x600, {c.at_word, 0x000087});
    set_reg(DSP_PC, 0x600);
    DiExitStatusT st = cont();
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS) << c.what;
    ASSERT_NE(st.szReason, nullptr) << c.what;
    EXPECT_NE(std::string(st.szReason).find("raises another exception"), std::string::npos)
        << c.what << ": " << st.szReason;
    EXPECT_EQ(reg(DSP_PC), 0x600u) << c.what;
    EXPECT_EQ(reg(DSP_SP), 0u) << c.what;
    poke(SP_P, c.vector, {0x000000, 0x000000});
  }
}

TEST_F(SimControl, StackOverflowAndUnmodelledModesStopWithAReason) {
  struct Case {
    const char *what;
    std::vector<uint64_t> words;
    DiUInt32T reg;
    uint64_t value;
    const char *reason;
  } cases[] = {
      {"a call with 15 entries on the stack", {0x0D0400}, DSP_SP, 15,
       "system stack overflow"},
      {"a return with an empty stack", {0x00000C}, DSP_SP, 0, "system stack underflow"},
      {"a reserved modifier", {0x205800}, DSP_M0, 0x8000, "unsupported modifier M0"},
      {"sixteen-bit arithmetic", {0x000000}, DSP_SR, 0xC20300, "SR.SA"},
      {"the stack extension", {0x000000}, DSP_OMR, 0x100000, "OMR.SEN"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(L.DiExecResetChild(), DI_OK);
    poke(SP_P, 0x600, c.words);
    poke(SP_P, 0x601, {0x000087});  // stop, if it went on
    set_reg(DSP_PC, 0x600);
    set_reg(c.reg, c.value);
    DiExitStatusT st = cont();
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS) << c.what;
    ASSERT_NE(st.szReason, nullptr) << c.what;
    EXPECT_NE(std::string(st.szReason).find(c.reason), std::string::npos)
        << c.what << ": " << st.szReason;
  }
}

TEST_F(SimControl, DataBreakpointsStopAfterTheAccess) {
  struct Case {
    DiBreakpointKindT kind;
    uint32_t at, value;
    uint32_t stop_after;  // label offset of the next instruction
  } cases[] = {
      {DI_BP_WRITE, 0x50, 0, 2},
      {DI_BP_READ, 0x51, 0, 4},
      {DI_BP_WRITE_VALUE, 0x52, 0x123456, 6},
      {DI_BP_READWRITE, 0x52, 0, 6},
  };
  set_reg(DSP_X0, 0x123456);
  for (const Case &c : cases) {
    set_reg(DSP_PC, lab["wr"]);
    DiBreakpointT bp{};
    bp.dbkKind = c.kind;
    bp.u.Data.daBp = addr(SP_X, c.at);
    bp.u.Data.dnSize = 1;
    bp.u.Data.dnValue = mkval(c.value);
    DiBreakpointIdT id{};
    ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK) << last_error();
    DiExitStatusT st = cont();
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_DATABP) << "kind " << c.kind;
    EXPECT_EQ(st.dnBpId, id.dnBpId);
    EXPECT_EQ(reg(DSP_PC), lab["wr"] + c.stop_after) << "kind " << c.kind;
    ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);
  }
  // a value that is never written does not stop: the run goes on
  DiBreakpointT bp{};
  bp.dbkKind = DI_BP_WRITE_VALUE;
  bp.u.Data.daBp = addr(SP_X, 0x50);
  bp.u.Data.dnValue = mkval(0x654321);
  DiBreakpointIdT id{};
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
  set_reg(DSP_PC, lab["wr"]);
  EXPECT_EQ(step(20).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  // debugger access never triggers it
  poke(SP_X, 0x50, {0x654321});
  EXPECT_EQ(peek1(SP_X, 0x50), 0x654321u);
  ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);
  // program memory written by movem
  bp.dbkKind = DI_BP_WRITE;
  bp.u.Data.daBp = addr(SP_P, 0x700);
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
  poke(SP_P, 0x600, {0x077084, 0x000700, 0x000000});  // movem x0,p:$700; nop
  set_reg(DSP_PC, 0x600);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_DATABP);
  EXPECT_EQ(st.dnBpId, id.dnBpId);
  EXPECT_EQ(reg(DSP_PC), 0x602u);
  EXPECT_EQ(peek1(SP_P, 0x700), 0x123456u);
}

// A REP of a move whose writes or reads meet a data breakpoint ends as
// its single step does: every repetition runs, and the run stops after it.
TEST_F(SimControl, AWatchedWordInsideARepeatedMoveStopsAfterTheRepAsAStepDoes) {
  struct Case {
    uint32_t move;
    DiBreakpointKindT kind;
    DiUInt32T space;
    uint32_t at;
  } cases[] = {
      {0xBA9800, DI_BP_WRITE, SP_Y, 0x3007},  // move x:(r0)+,a a,y:(r4)+
      {0xBA9800, DI_BP_READ, SP_X, 0x2007},
      {0x5E5C00, DI_BP_WRITE, SP_Y, 0x3000},  // move a,y:(r4)+
      {0x5E5C00, DI_BP_WRITE, SP_Y, 0x3013},
      {0x565C00, DI_BP_WRITE, SP_X, 0x300A},  // move a,x:(r4)+
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "move $" << c.move << " watch $" << c.at);
    std::vector<uint64_t> regs[2];
    std::vector<uint64_t> mem[2];
    for (int way = 0; way < 2; way++) {
      poke(SP_P, 0x600, {0x0614A0, c.move, 0x000000, 0x000000});  // rep #20; move; nop; nop
      std::vector<uint64_t> src;
      for (uint32_t i = 0; i < 24; i++) src.push_back(0x100000 + i * 0x3131);
      poke(SP_X, 0x2000, src);
      poke(SP_X, 0x3000, std::vector<uint64_t>(24, 0));
      poke(SP_Y, 0x3000, std::vector<uint64_t>(24, 0));
      set_reg(DSP_R0, 0x2000);
      set_reg(DSP_R0 + 4, 0x3000);
      set_reg(DSP_A, 0x00400000000000ull);
      set_reg(DSP_PC, 0x600);
      DiBreakpointT bp{};
      bp.dbkKind = c.kind;
      bp.u.Data.daBp = addr(c.space, c.at);
      bp.u.Data.dnSize = 1;
      DiBreakpointIdT id{};
      ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK) << last_error();
      // a single step of the REP, or a run with room for more
      uint64_t cycles = reg(DSP_CYC);
      DiExitStatusT st = step(way == 0 ? 1 : 3);
      EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_DATABP) << "way " << way;
      EXPECT_EQ(reg(DSP_PC), 0x602u) << "way " << way;
      for (DiUInt32T r : {(DiUInt32T)DSP_R0, (DiUInt32T)DSP_R0 + 4, (DiUInt32T)DSP_A,
                          (DiUInt32T)DSP_SR, (DiUInt32T)DSP_LC})
        regs[way].push_back(reg(r));
      regs[way].push_back(reg(DSP_CYC) - cycles);
      mem[way] = peek(SP_X, 0x3000, 24);
      std::vector<uint64_t> y = peek(SP_Y, 0x3000, 24);
      mem[way].insert(mem[way].end(), y.begin(), y.end());
      ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);
    }
    EXPECT_EQ(regs[1], regs[0]);
    EXPECT_EQ(mem[1], mem[0]);
    EXPECT_EQ(regs[0][1], 0x3014u);  // all twenty ran
  }
}

// A REP of a move that limits A sets L, and S by the scaling mode, as its
// single step does, and stores the limited words.
TEST_F(SimControl, ARepeatedMoveOfALimitedAccumulatorSetsLAsItsStepDoes) {
  struct Case {
    uint32_t move;
    uint64_t a, sr;
  } cases[] = {
      {0xB29800, 0x7FFFFF00000000ull, 0xC00300},  // move x:(r0)+,x0 a,y:(r4)+
      {0xB29800, 0x80000000000000ull, 0xC00300},
      {0xB29800, 0x00600000000000ull, 0xC00300},  // S, not L
      {0xB29800, 0x00400000000000ull, 0xC00700},  // scaled down
      {0x5E5C00, 0x7FFFFF00000000ull, 0xC00300},  // move a,y:(r4)+
      {0x5E5C00, 0x00600000000000ull, 0xC00B00},  // scaled up
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "move $" << c.move << " a $" << c.a);
    std::vector<uint64_t> got[2];
    for (int way = 0; way < 2; way++) {
      poke(SP_P, 0x600, {0x0608A0, c.move, 0x000000, 0x000000});  // rep #8; move; nop; nop
      poke(SP_Y, 0x3000, std::vector<uint64_t>(8, 0));
      set_reg(DSP_R0, 0x2000);
      set_reg(DSP_R0 + 4, 0x3000);
      set_reg(DSP_A, c.a);
      set_reg(DSP_SR, c.sr);
      set_reg(DSP_PC, 0x600);
      // a single step of the REP, or a run with room for more
      EXPECT_EQ(step(way == 0 ? 1 : 3).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
      got[way] = peek(SP_Y, 0x3000, 8);
      for (DiUInt32T r : {(DiUInt32T)DSP_SR, (DiUInt32T)DSP_R0 + 4, (DiUInt32T)DSP_X0})
        got[way].push_back(reg(r));
    }
    EXPECT_EQ(got[1], got[0]);
  }
}

TEST_F(SimControl, ADataBreakpointStopsAMacLoopThatHasRunAtItsRead) {
  // P:$100 do forever,$102; mac x0,y0,a x:(r0)+,x0 y:(r4)+,y0 over
  // buffers of 8 at X:$1000 and Y:$2000
  poke(SP_P, 0x100, {0x000203, 0x000102, 0xF098D2});
  set_reg(DSP_R0, 0x1000);
  set_reg(DSP_R0 + 4, 0x2000);
  set_reg(DSP_M0, 7);
  set_reg(DSP_M0 + 4, 7);
  set_reg(DSP_PC, 0x100);
  EXPECT_EQ(step(1001).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_R0 + 4), 0x2000u);  // a thousand reads, 125 rounds
  // a read watch elsewhere in X memory leaves it running
  DiBreakpointT bp{};
  bp.dbkKind = DI_BP_READ;
  bp.u.Data.daBp = addr(SP_X, 0x5000);
  bp.u.Data.dnSize = 1;
  DiBreakpointIdT far{};
  ASSERT_EQ(L.DiBreakpointSet(&far, bp), DI_OK) << last_error();
  EXPECT_EQ(step(1000).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  ASSERT_EQ(L.DiBreakpointClear(far.dnBpId), DI_OK);
  // one on a word of the Y buffer stops the run after its read
  bp.u.Data.daBp = addr(SP_Y, 0x2005);
  DiBreakpointIdT id{};
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK) << last_error();
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_DATABP);
  EXPECT_EQ(st.dnBpId, id.dnBpId);
  EXPECT_EQ(reg(DSP_R0 + 4), 0x2006u);
  EXPECT_EQ(reg(DSP_R0), 0x1006u);
  ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);
  // and a modifier changed between runs is followed: r0 with reverse carry
  set_reg(DSP_M0, 0);
  set_reg(DSP_R0, 0x1011);
  EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_R0), 0x1010u);
}

TEST_F(SimControl, CountBreakpointsFireEveryCount) {
  set_reg(DSP_PC, lab["spin"]);
  DiBreakpointT bp{};
  bp.dbkKind = DI_BP_INSTRUCTIONS;
  bp.u.Instructions.dvInstr = mkval(1000);
  DiBreakpointIdT id{};
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_INSTRUCTIONS);
  EXPECT_EQ(st.dnBpId, id.dnBpId);
  EXPECT_EQ(reg(DSP_R0 + 1), 500u);  // two instructions per pass
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_INSTRUCTIONS);
  EXPECT_EQ(reg(DSP_R0 + 1), 1000u);
  ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);

  bp.dbkKind = DI_BP_CYCLES;
  bp.u.Cycles.dvCycle = mkval(300);
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
  uint64_t c0 = reg(DSP_CYC);
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CYCLES);
  EXPECT_EQ(st.dnBpId, id.dnBpId);
  EXPECT_GE(reg(DSP_CYC), c0 + 300);
  EXPECT_LT(reg(DSP_CYC), c0 + 310);
  ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);

  // time counts the ticks of the 100 MHz clock, one per cycle, and fires
  // again as many ticks after it fired
  bp.dbkKind = DI_BP_TIME;
  bp.u.Time.dtTime = mkval(250);
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
  for (int pass = 1; pass <= 2; pass++) {
    SCOPED_TRACE(pass);
    c0 = reg(DSP_CYC);
    st = cont();
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_TIME);
    EXPECT_EQ(st.dnBpId, id.dnBpId);
    EXPECT_GE(reg(DSP_CYC), c0 + 250);
    EXPECT_LT(reg(DSP_CYC), c0 + 260);
  }
  ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);
  EXPECT_EQ(L.DiBreakpointClear(id.dnBpId), DI_ERR_PARAM);
}

TEST_F(SimControl, BreakpointRequestsOutsideTheModelAreRefused) {
  DiBreakpointT bp{};
  DiBreakpointIdT id{};
  bp.dbkKind = DI_BP_CODE;
  bp.u.Code.daBp = addr(SP_X, 0x100);
  EXPECT_EQ(L.DiBreakpointSet(&id, bp), DI_ERR_PARAM);
  // counts of nothing, and ranges beyond the spaces
  for (DiBreakpointKindT k : {DI_BP_TIME, DI_BP_CYCLES, DI_BP_INSTRUCTIONS}) {
    DiBreakpointT c{};
    c.dbkKind = k;
    EXPECT_EQ(L.DiBreakpointSet(&id, c), DI_ERR_PARAM) << k;
  }
  DiBreakpointT d{};
  d.dbkKind = DI_BP_WRITE;
  d.u.Data.daBp = addr(SP_X, 0);
  d.u.Data.dnSize = 0x1000001;
  EXPECT_EQ(L.DiBreakpointSet(&id, d), DI_ERR_PARAM);
  bp.u.Code.daBp = addr(SP_P, 0);
  bp.u.Code.dnSize = 0x10001;
  EXPECT_EQ(L.DiBreakpointSet(&id, bp), DI_ERR_PARAM);
  bp.u.Code.dnSize = 0;
  bp.dbkKind = DI_BP_EXTERN;
  EXPECT_EQ(L.DiBreakpointSet(&id, bp), DI_ERR_NOTSUPPORTED);
  bp.dbkKind = (DiBreakpointKindT)3;
  EXPECT_EQ(L.DiBreakpointSet(&id, bp), DI_ERR_PARAM);
  // a method of "none" is placed as software
  bp.dbkKind = DI_BP_CODE;
  bp.u.Code.daBp = addr(SP_P, 0x100);
  bp.u.Code.dbmBpMethod = DI_BPM_NONE;
  ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
  EXPECT_EQ(id.dbBreakpoint.u.Code.dbmBpMethod, DI_BPM_SOFTWARE);
}

TEST_F(SimControl, ProgramMemoryWritesReplaceDecodedInstructions) {
  // movem x0,p:$602 over a nop that has run (and been decoded) before
  poke(SP_P, 0x600, {0x077084, 0x000602, 0x000000, 0x000000});
  set_reg(DSP_PC, 0x602);
  step(1);
  set_reg(DSP_X0, 0x205800);  // move (r0)+
  set_reg(DSP_R0, 0);
  set_reg(DSP_PC, 0x600);
  EXPECT_EQ(step(2).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_R0), 1u);
  // and so do the debugger's writes
  poke(SP_P, 0x602, {0x205900});  // move (r1)+
  set_reg(DSP_R0 + 1, 0);
  set_reg(DSP_PC, 0x602);
  step(1);
  EXPECT_EQ(reg(DSP_R0 + 1), 1u);
  EXPECT_EQ(reg(DSP_R0), 1u);
}

// A test and the jump after it run in one dispatch where nothing can stop
// between them; the jump's target is the one its words hold at the time,
// its breakpoint stops the run before it, and a run or an instruction
// count that ends between the two ends there.
std::vector<std::string> raw_frames;
void raw_frame(const char *text) { raw_frames.push_back(text ? text : "(null)"); }

class SimTestThenJump : public SimTest {
 protected:
  // 600 tst a; jeq $610 (two words); stop
  // 610 move (r0)+; move r0,b; cmp y0,b; jlt $600;
  //     movem x0,p:$602 (the jeq's target); jmp $600
  // 620 move (r1)+; move r1,b; cmp y0,b; jlt $600; stop
  // With chain, jne $630 (never taken) comes between the tst and the jeq,
  // whose target is then at $604.
  void load_program(bool chain = false) {
    if (chain)
      poke(SP_P, 0x600, {0x200003, 0x0AF0A2, 0x000630, 0x0AF0AA, 0x000610, 0x000087});
    else
      poke(SP_P, 0x600, {0x200003, 0x0AF0AA, 0x000610, 0x000087});
    poke(SP_P, 0x610, {0x205800, 0x220F00, 0x20005D, 0x0E9600, 0x077084,
                       chain ? 0x000604u : 0x000602u, 0x0C0600});
    poke(SP_P, 0x630, {0x000087});
    poke(SP_P, 0x620, {0x205900, 0x222F00, 0x20005D, 0x0E9600, 0x000087});
    set_reg(DSP_A, 0);
    set_reg(DSP_SR, 0xC00300);
    set_reg(DSP_Y0, 2);
    set_reg(DSP_X0, 0x620);
    set_reg(DSP_R0, 0);
    set_reg(DSP_R0 + 1, 0);
    set_reg(DSP_PC, 0x600);
  }
};

TEST_F(SimTestThenJump, AJumpAfterATestGoesWhereItsWordsSayAfterTheyChange) {
  for (bool chain : {false, true}) {
    SCOPED_TRACE(chain ? "a second jump after the first" : "one jump");
    load_program(chain);
    // twice to $610 (the second time every entry is decoded), then the
    // target is rewritten and twice to $620
    DiExitStatusT st = step(1000);
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
    EXPECT_EQ(reg(DSP_PC), 0x625u);
    EXPECT_EQ(reg(DSP_R0), 2u);
    EXPECT_EQ(reg(DSP_R0 + 1), 2u);
    EXPECT_EQ(reg(DSP_SR) & 0xFF, 0x14u);  // cmp of 2 with 2: Z and U
  }
}

TEST_F(SimTestThenJump, ABreakpointOrACountBetweenATestAndItsJumpStopsThere) {
  load_program();
  EXPECT_EQ(step(20).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);  // decoded, past $610 twice
  load_program();
  DiUInt32T id = code_bp(0x601);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id);
  EXPECT_EQ(reg(DSP_PC), 0x601u);
  EXPECT_EQ(reg(DSP_SR) & 0xFF, 0x14u);  // tst of 0: Z and U
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(reg(DSP_PC), 0x601u);
  EXPECT_EQ(reg(DSP_R0), 1u);
  ASSERT_EQ(L.DiBreakpointClear(id), DI_OK);
  // a run of one instruction, and one that ends on the test
  load_program();
  EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), 0x601u);
  EXPECT_EQ(step(5).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), 0x600u);
  EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), 0x601u);
  // an instruction count that ends on the test, after the rewrite
  DiBreakpointT bp{};
  bp.dbkKind = DI_BP_INSTRUCTIONS;
  bp.u.Instructions.dvInstr = mkval(8);  // the jeq, seven to the next tst
  DiBreakpointIdT bid{};
  ASSERT_EQ(L.DiBreakpointSet(&bid, bp), DI_OK);
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_INSTRUCTIONS);
  EXPECT_EQ(reg(DSP_PC), 0x601u);
  EXPECT_EQ(reg(DSP_R0), 2u);
  ASSERT_EQ(L.DiBreakpointClear(bid.dnBpId), DI_OK);
  st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
  EXPECT_EQ(reg(DSP_PC), 0x625u);
  EXPECT_EQ(reg(DSP_R0 + 1), 2u);
}

// With trace alone on, the jumps a test's dispatch runs leave the frames
// their single steps do, address and cycles, in order; with a cycle
// breakpoint set, a run stops where single steps would, at any count.
TEST_F(SimTestThenJump, TracedOrCycleCountedRunsOfTestsAndJumpsAreTheirSingleSteps) {
  for (bool chain : {false, true}) {
    SCOPED_TRACE(chain ? "a second jump after the first" : "one jump");
    load_program(chain);
    std::vector<std::string> log;
    std::vector<uint64_t> cycles;  // after each step, from the start
    std::vector<uint32_t> pcs;     // after each step
    const uint64_t c0 = reg(DSP_CYC);
    for (int i = 0; i < 100 && reg(DSP_PC) != 0x625; i++) {
      uint32_t pc = (uint32_t)reg(DSP_PC);
      uint64_t before = reg(DSP_CYC);
      step(1);
      char line[64];
      snprintf(line, sizeof line, "P:$%06x %5u\n", pc, (unsigned)(reg(DSP_CYC) - before));
      log.push_back(line);
      cycles.push_back(reg(DSP_CYC) - c0);
      pcs.push_back((uint32_t)reg(DSP_PC));
    }
    ASSERT_EQ(reg(DSP_PC), 0x625u);
    load_program(chain);
    ASSERT_EQ(L.DiTraceSwitchOn(1), DI_OK);
    uint64_t t0 = reg(DSP_CYC);
    EXPECT_EQ(step(1000).dnCause, (DiUInt32T)DI_WAIT_MISCELLANEOUS);
    EXPECT_EQ(reg(DSP_CYC) - t0, cycles.back());
    raw_frames.clear();
    ASSERT_EQ(L.DiTracePrintRawInfo((DiUInt32T)log.size(), 1, raw_frame), DI_OK);
    EXPECT_EQ(raw_frames, log);
    ASSERT_EQ(L.DiTraceSwitchOn(0), DI_OK);
    // the run stops after the first instruction that reaches the count
    // (up to the one before the stop, whose own cause comes first)
    for (uint64_t n = 1; n <= cycles[cycles.size() - 2]; n++) {
      SCOPED_TRACE(n);
      load_program(chain);
      DiBreakpointT bp{};
      bp.dbkKind = DI_BP_CYCLES;
      bp.u.Cycles.dvCycle = mkval(n);
      DiBreakpointIdT id{};
      ASSERT_EQ(L.DiBreakpointSet(&id, bp), DI_OK);
      uint64_t s0 = reg(DSP_CYC);
      EXPECT_EQ(step(1000).dnCause, (DiUInt32T)DI_WAIT_CYCLES);
      size_t k = 0;
      while (cycles[k] < n) k++;
      EXPECT_EQ(reg(DSP_CYC) - s0, cycles[k]);
      EXPECT_EQ(reg(DSP_PC), pcs[k]);
      ASSERT_EQ(L.DiBreakpointClear(id.dnBpId), DI_OK);
    }
  }
}

// The condition codes a test, a compare, an add or a sub leaves, C and V
// from the 56-bit carry and overflow: run alone and, for the test and
// the compare, with the jump after it in its dispatch (jcs $110 follows).
TEST_F(SimTestThenJump, ConditionCodesAreThoseOfTheOperandsInEitherDispatch) {
  struct Case {
    const char *name;
    uint32_t word;
    uint64_t a, b, x0;
    uint32_t sr;       // before
    uint32_t ccr;      // after
    uint64_t a_after;  // A after
  };
  const Case cases[] = {
      {"cmp x0,a borrows", 0x200045, 0, 0, 1, 0xC00300, 0x19, 0},
      {"cmp x0,a overflows", 0x200045, 0x80000000000000, 0, 1, 0xC00300, 0x72,
       0x80000000000000},
      {"cmp b,a of 1 with 2", 0x200005, 1, 2, 0, 0xC00300, 0x19, 1},
      {"cmp b,a of equals", 0x200005, 0x00123456789ABC, 0x00123456789ABC, 0, 0xC00300, 0x14,
       0x00123456789ABC},
      {"tst a of 0 keeps C and L", 0x200003, 0, 0, 0, 0xC00341, 0x55, 0},
      {"tst a of a negative clears V", 0x200003, 0xFF800000000000, 0, 0, 0xC00302, 0x08,
       0xFF800000000000},
      {"add x0,a carries", 0x200040, 0xFFFFFFFF000000, 0, 1, 0xC00300, 0x15, 0},
      {"add x0,a overflows", 0x200040, 0x7FFFFFFF000000, 0, 1, 0xC00300, 0x7A,
       0x80000000000000},
      {"sub x0,a borrows", 0x200044, 0, 0, 1, 0xC00300, 0x19, 0xFFFFFFFF000000},
      {"sub x0,a overflows", 0x200044, 0x80000000000000, 0, 1, 0xC00300, 0x72,
       0x7FFFFFFF000000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    poke(SP_P, 0x100, {c.word, 0x0E8110});  // the operation; jcs $110
    auto set = [&] {
      set_reg(DSP_A, c.a);
      set_reg(DSP_B, c.b);
      set_reg(DSP_X0, c.x0);
      set_reg(DSP_SR, c.sr);
      set_reg(DSP_PC, 0x100);
    };
    set();
    step(2);  // both entries decoded
    for (DiUInt32T n : {2u, 1u}) {
      SCOPED_TRACE(n);
      set();
      EXPECT_EQ(step(n).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
      EXPECT_EQ(reg(DSP_SR) & 0xFF, c.ccr);
      EXPECT_EQ(reg(DSP_A), c.a_after);
      EXPECT_EQ(reg(DSP_PC), n == 1 ? 0x101u : (c.ccr & 1) ? 0x110u : 0x102u);
    }
  }
}
