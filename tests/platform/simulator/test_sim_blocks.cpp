// DO loops of parallel instructions run as blocks, stopped inside by a
// data breakpoint: the block leaves out the condition codes of operations
// whose CCR a later one sets anew, and where a move between them stops it
// the registers, the CCR among them, and memory end as single steps leave
// them, and trace holds a frame for each instruction that ran.
#include <stdio.h>

#include <string>
#include <vector>

#include "tests/platform/simulator/sim_fixture.h"

namespace {

std::vector<std::string> raw_lines;
void raw_seen(const char *text) { raw_lines.push_back(text ? text : "(null)"); }

class SimBlocks : public SimTest {
 protected:
  std::map<std::string, uint32_t> lab;

  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    if (!SIM_HAVE_A56) GTEST_SKIP() << "a56 is not installed";
  }

  struct End {
    DiUInt32T cause;
    std::vector<uint64_t> regs, x, y;
    std::vector<std::string> frames;  // of each instruction, as trace prints them
  };

  // The FFT butterfly loop of block_loops (its stores to x:$A0.. and
  // y:$A0.. through r3 and r7 under modifier m, a, b and SR set first),
  // stopped by a write breakpoint at the word of space at, single-stepped
  // or run in one go with trace on, from a fresh library.
  End run(uint64_t m, uint64_t a, uint64_t b, uint64_t sr, DiUInt32T space, uint32_t at,
          bool stepped) {
    lab = load("block_loops");
    poke(SP_P, lab["passes"] + 1, {40});
    poke(SP_P, lab["passes"] - 2, {0, 0});  // no movec of m3, m7: set here
    // decoded before, as a program that ran is (a block starts only on
    // decoded entries), then from the start again
    set_reg(DSP_PC, lab["start"]);
    step(400);
    set_reg(DSP_SP, 0);
    set_reg(DSP_LC, 0);
    set_reg(DSP_LA, 0);
    set_reg(DSP_M0 + 3, m);
    set_reg(DSP_M0 + 7, m);
    set_reg(DSP_A, a);
    set_reg(DSP_B, b);
    set_reg(DSP_SR, sr);
    set_reg(DSP_PC, lab["start"]);
    set_reg(DSP_CYC, 0);
    poke(SP_X, 0xA0, std::vector<uint64_t>(32, 0));
    poke(SP_Y, 0xA0, std::vector<uint64_t>(32, 0));
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_WRITE;
    bp.u.Data.daBp = addr(space, at);
    bp.u.Data.dnSize = 1;
    DiBreakpointIdT id{};
    EXPECT_EQ(L.DiBreakpointSet(&id, bp), DI_OK) << last_error();
    End e{DI_WAIT_SINGLESTEP, {}, {}, {}, {}};
    if (stepped) {
      for (int i = 0; i < 5000 && e.cause == DI_WAIT_SINGLESTEP; i++) {
        uint64_t pc = reg(DSP_PC), before = reg(DSP_CYC);
        e.cause = step(1).dnCause;
        char line[64];
        snprintf(line, sizeof line, "P:$%06x %5u\n", (unsigned)pc, (unsigned)(reg(DSP_CYC) - before));
        e.frames.push_back(line);
      }
    } else {
      EXPECT_EQ(L.DiTraceSwitchOn(1), DI_OK);
      e.cause = step(5000).dnCause;
      DiTraceNewFramesT f{};
      EXPECT_EQ(L.DiTraceGetNrOfNewFrames(0, 100000, &f), DI_OK);
      raw_lines.clear();
      EXPECT_EQ(L.DiTracePrintRawInfo(f.dnNewFrames, 1, raw_seen), DI_OK);
      e.frames = raw_lines;
      EXPECT_EQ(L.DiTraceSwitchOn(0), DI_OK);
    }
    L.DiBreakpointClear(id.dnBpId);
    for (DiUInt32T r : {DSP_A, DSP_B, DSP_X0, DSP_X1, DSP_Y0, DSP_Y1, DSP_SR, DSP_PC, DSP_LC,
                        DSP_LA, DSP_SP, DSP_CYC})
      e.regs.push_back(reg(r));
    for (unsigned i = 0; i < 8; i++) e.regs.push_back(reg(DSP_R0 + i));
    e.x = peek(SP_X, 0xA0, 32);
    e.y = peek(SP_Y, 0xA0, 32);
    TearDown();  // the next run from a fresh library
    SetUp();
    return e;
  }
};

// Each store of the butterfly stops the loop: x:(r3) and y:(r7) between
// two sums whose CCR the block leaves out, x:(r3+n3) before the last
// difference, y:(r7+n7) after it; with the store pointers linear (the
// block's own handlers) and modulo (the instructions' handlers); with
// accumulators that overflow, so that L, V and C matter; the run in one go
// with trace on, which runs the same passes and writes their frames after
// them.
TEST_F(SimBlocks, AStoreThatStopsABlockFindsTheCcrOfTheSumBeforeIt) {
  struct Case {
    DiUInt32T space;
    uint32_t at;  // the word the breakpoint watches
  };
  const Case cases[] = {
      {SP_X, 0xA3},  // x:(r3), after add x0,a
      {SP_Y, 0xA5},  // y:(r7), after add y0,b
      {SP_X, 0xAC},  // x:(r3+n3), after sub x0,a (pass 4)
      {SP_Y, 0xAD},  // y:(r7+n7), after sub y0,b
      {SP_X, 0xA0},  // the first pass
  };
  const uint64_t mods[] = {0xFFFFFF, 15};
  const uint64_t accs[][3] = {
      {0, 0, 0xC00300},
      {0x7FFFFF000000ull, 0x80000000000000ull, 0xC00301},  // C set on entry
      {0x00123456789ABCull, 0xFF876543210FEDull, 0xC00340},  // L set on entry
  };
  for (const Case &c : cases)
    for (uint64_t m : mods)
      for (const auto &acc : accs) {
        SCOPED_TRACE(::testing::Message() << "write breakpoint at " << c.space << ":$" << std::hex
                                          << c.at << ", m $" << m << ", sr $" << acc[2]);
        End want = run(m, acc[0], acc[1], acc[2], c.space, c.at, true);
        End got = run(m, acc[0], acc[1], acc[2], c.space, c.at, false);
        EXPECT_NE(want.cause, (DiUInt32T)DI_WAIT_SINGLESTEP);
        EXPECT_EQ(got.cause, want.cause);
        EXPECT_EQ(got.regs, want.regs);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.frames, want.frames);
      }
}

}  // namespace
