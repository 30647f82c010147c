// The simulator keeps a decoding of each instruction it has run: writes to P
// memory, by the program or by the debugger, and breakpoints must be seen
// by the next execution as if nothing had been kept. The reference for a
// program is a run of single steps with every program word written again
// before each step, so that each instruction is decoded afresh.
#include "sim_fixture.h"

namespace {

// Registers compared between a run and its reference.
const DiUInt32T kRegs[] = {
    DSP_PC, DSP_SR, DSP_OMR, DSP_SP, DSP_LA, DSP_LC, DSP_SSH, DSP_SSL, DSP_X,
    DSP_Y,  DSP_A,  DSP_B,   DSP_EP, DSP_VBA, DSP_SC, DSP_SZ, DSP_CYC};

struct State {
  std::vector<uint64_t> regs, p, x, y;
};

class SimDecoded : public SimTest {
 protected:
  State state() {
    State s;
    for (DiUInt32T r : kRegs) s.regs.push_back(reg(r));
    for (int i = 0; i < 8; i++) {
      s.regs.push_back(reg(DSP_R0 + i));
      s.regs.push_back(reg(DSP_N0 + i));
      s.regs.push_back(reg(DSP_M0 + i));
    }
    s.p = peek(SP_P, 0x100, 0x40);
    s.x = peek(SP_X, 0, 0x80);
    s.y = peek(SP_Y, 0, 0x80);
    return s;
  }

  // Runs the program from "start" to "done" in one run.
  State run_through(const std::string &name) {
    run_program(name);
    return state();
  }

  // The same in single steps, each instruction decoded afresh.
  State run_fresh(const std::string &name) {
    auto labels = load(name);
    set_reg(DSP_PC, labels["start"]);
    for (int i = 0; i < 100000 && reg(DSP_PC) != labels["done"]; i++) {
      poke(SP_P, 0x100, peek(SP_P, 0x100, 0x40));
      EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    }
    EXPECT_EQ(reg(DSP_PC), labels["done"]);
    return state();
  }

  State reference(const std::string &name) {
    State s = run_fresh(name);
    TearDown();
    SetUp();
    return s;
  }
};

TEST_F(SimDecoded, CodeThatWritesInstructionsAheadOfItselfRunsThem) {
  SIM_NEED_A56();
  State ref = reference("selfmod_ahead");
  State run = run_through("selfmod_ahead");
  EXPECT_EQ(run.regs, ref.regs);
  EXPECT_EQ(run.x, ref.x);
  // the passes did differ: the instructions written in were run
  EXPECT_NE(run.x[0x40], run.x[0x42]);
}

TEST_F(SimDecoded, ALoopThatRewritesItsBodyRunsEachPassAsWritten) {
  SIM_NEED_A56();
  State ref = reference("selfmod_do");
  State run = run_through("selfmod_do");
  EXPECT_EQ(run.regs, ref.regs);
  EXPECT_EQ(run.x, ref.x);
  EXPECT_EQ(run.p, ref.p);
  EXPECT_EQ(run.regs[0], 0x115u);  // the loop ended after its eight passes
}

// do #3,$103; move (r0)+; at LA movem x1,p:(r4) with x1 its own word,
// writing over itself (r4 = $103) or elsewhere (r4 = $180); nop.
TEST_F(SimDecoded, AnInstructionThatOverwritesItselfAtTheLoopEndEndsThePass) {
  auto run = [&](uint32_t target) {
    poke(SP_P, 0x100, {0x060380, 0x000103, 0x205800, 0x076485, 0x000000});
    set_reg(DSP_X1, 0x076485);
    set_reg(DSP_R0 + 4, target);
    set_reg(DSP_R0, 0);
    set_reg(DSP_PC, 0x100);
    code_bp(0x104);
    EXPECT_EQ(cont().dnCause, (DiUInt32T)DI_WAIT_CODEBP);
    std::vector<uint64_t> r = {reg(DSP_PC), reg(DSP_R0), reg(DSP_SR), reg(DSP_CYC)};
    TearDown();
    SetUp();
    return r;
  };
  std::vector<uint64_t> itself = run(0x103), elsewhere = run(0x180);
  EXPECT_EQ(itself[1], 3u);  // three passes
  EXPECT_EQ(itself[2] & 0x8000, 0u);  // and the loop is done
  // it took its cycles like any other write
  EXPECT_EQ(itself, elsewhere);
}

// do #3,$104; move (r0)+; nop at LA - 1; move (r1)+ at LA; nop. Stopped in
// the second pass, when the one-word nop has run, the debugger writes a
// two-word move #>5,x1 over LA - 1 and LA: it ends the passes from then on.
TEST_F(SimDecoded, ATwoWordInstructionWrittenOverTheLoopEndEndsThePass) {
  poke(SP_P, 0x100, {0x060380, 0x000104, 0x205800, 0x000000, 0x205900, 0x000000});
  set_reg(DSP_PC, 0x100);
  DiUInt32T id = code_bp(0x102);
  EXPECT_EQ(cont().dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(cont().dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(reg(DSP_R0), 1u);
  ASSERT_EQ(L.DiBreakpointClear(id), DI_OK);
  poke(SP_P, 0x103, {0x45F400, 0x000005});
  code_bp(0x105);
  EXPECT_EQ(cont().dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(reg(DSP_PC), 0x105u);
  EXPECT_EQ(reg(DSP_R0), 3u);
  EXPECT_EQ(reg(DSP_R0 + 1), 1u);
  EXPECT_EQ(reg(DSP_X1), 5u);
  EXPECT_EQ(reg(DSP_SR) & 0x8000, 0u);  // the loop is done
}

TEST_F(SimDecoded, StraightCodeRunsOnAcrossPagesAndTheTopOfMemory) {
  // move (r0)+ words (and a two-word move #>5,x1) up to the end of a page or
  // of P memory, a breakpoint on the first instruction past it, which runs
  // after: once with every word new, once with every word decoded
  struct {
    uint32_t at;
    std::vector<uint64_t> words;
    uint32_t past;
    uint64_t r0;
  } cases[] = {
      {0xFFE, {0x205800, 0x205800, 0x205800}, 0x1000, 3},
      {0xFFE, {0x205800, 0x45F400, 0x000005, 0x205800}, 0x1001, 2},
      {0xFFFFFE, {0x205800, 0x205800, 0x205800}, 0x000000, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.past);
    for (size_t i = 0; i < c.words.size(); i++)
      poke(SP_P, (c.at + (uint32_t)i) & 0xFFFFFF, {c.words[i]});
    for (int pass = 0; pass < 2; pass++) {
      set_reg(DSP_R0, 0);
      set_reg(DSP_PC, c.at);
      DiUInt32T id = code_bp(c.past);
      DiExitStatusT st = cont();
      EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
      EXPECT_EQ(reg(DSP_PC), c.past);
      ASSERT_EQ(L.DiBreakpointClear(id), DI_OK);
      EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
      EXPECT_EQ(reg(DSP_R0), c.r0);
      EXPECT_EQ(reg(DSP_PC), c.past + 1);
    }
  }
}

TEST_F(SimDecoded, DebuggerWritesToProgramMemoryAreRunNext) {
  // P:$100 do forever,$103; move (r0)+; move (r1)+ (at LA)
  poke(SP_P, 0x100, {0x000203, 0x000103, 0x205800, 0x205900});
  set_reg(DSP_PC, 0x100);
  step(1000);  // every word has run and been decoded
  EXPECT_EQ(reg(DSP_R0) + reg(DSP_R0 + 1), 999u);
  // the loop's last instruction becomes move (r2)+, as "mf" or a download
  // would write it
  poke(SP_P, 0x103, {0x205A00});
  set_reg(DSP_R0 + 2, 0);
  step(100);
  EXPECT_EQ(reg(DSP_R0 + 2), 50u);
  // a breakpoint on a word that has run stops there
  DiUInt32T id = code_bp(0x102);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id);
  EXPECT_EQ(reg(DSP_PC), 0x102u);
  // cleared, it no longer does
  ASSERT_EQ(L.DiBreakpointClear(id), DI_OK);
  EXPECT_EQ(step(10).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
}

}  // namespace
