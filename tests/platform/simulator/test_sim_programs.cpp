// DSP56001 programs assembled with a56 run on the simulator to a breakpoint
// and leave the right registers and memory.
#include <math.h>

#include <random>

#include "sim_fixture.h"

TEST_F(SimTest, FirFilterMatchesTheFractionalComputation) {
  SIM_NEED_A56();
  std::mt19937 rng(563);
  std::uniform_int_distribution<int> sample(-0x400000, 0x3FFFFF);
  std::uniform_int_distribution<int> coef(-0x100000, 0x0FFFFF);
  std::vector<uint64_t> x(32), h(8);
  for (auto &v : x) v = (uint32_t)sample(rng) & 0xFFFFFF;
  for (auto &v : h) v = (uint32_t)coef(rng) & 0xFFFFFF;
  poke(SP_X, 0x100, x);
  poke(SP_Y, 0x000, h);
  run_program("fir");
  auto y = peek(SP_X, 0x200, 25);
  for (int n = 7; n < 32; n++) {
    double ref = 0;
    for (int k = 0; k < 8; k++) ref += frac24(h[k]) * frac24(x[n - k]);
    // rounded to 24 bits: within half an LSB
    EXPECT_LE(fabs(frac24(y[n - 7]) - ref), 0.5 / 8388608.0 + 1e-12) << "y[" << n << "]";
  }
  EXPECT_EQ(reg(DSP_SP), 0u);
  EXPECT_EQ(reg(DSP_R0 + 1), 0x100u + 7 + 25);
}

TEST_F(SimTest, NestedDoLoopsCountDownAndRestoreTheirRegisters) {
  SIM_NEED_A56();
  set_reg(DSP_LA, 0x1234);
  set_reg(DSP_LC, 0x42);
  run_program("nested_do");
  EXPECT_EQ(reg(DSP_R0), 35u);
  std::vector<uint64_t> inner = peek(SP_X, 0x400, 35), outer = peek(SP_X, 0x500, 5);
  for (int i = 0; i < 35; i++) EXPECT_EQ(inner[i], 7u - i % 7) << "pass " << i;
  EXPECT_EQ(outer, (std::vector<uint64_t>{5, 4, 3, 2, 1}));
  EXPECT_EQ(reg(DSP_LA), 0x1234u);
  EXPECT_EQ(reg(DSP_LC), 0x42u);
  EXPECT_EQ(reg(DSP_SP), 0u);
  EXPECT_EQ(reg(DSP_SR) & 0x18000, 0u);  // LF and FV clear
}

TEST_F(SimTest, SubroutineChainUsesTheSystemStack) {
  SIM_NEED_A56();
  auto lab = run_program("subs", "inner");
  uint64_t sr = reg(DSP_SR);
  EXPECT_EQ(reg(DSP_SP), 3u);
  // reading SSH and SSL does not pop
  EXPECT_EQ(reg(DSP_SSH), lab["ret2"]);
  EXPECT_EQ(reg(DSP_SSH), lab["ret2"]);
  EXPECT_EQ(reg(DSP_SSL), sr);
  EXPECT_EQ(reg(DSP_SP), 3u);
  // writing SP only selects another entry: the hardware-stack walk
  std::vector<uint64_t> rets;
  for (uint64_t sp = 3; sp >= 1; sp--) {
    set_reg(DSP_SP, sp);
    EXPECT_EQ(reg(DSP_SP), sp);
    rets.push_back(reg(DSP_SSH));
  }
  EXPECT_EQ(rets, (std::vector<uint64_t>{lab["ret2"], lab["ret1"], lab["ret0"]}));
  set_reg(DSP_SP, 3);
  // the program returns through all three levels
  DiUInt32T id = code_bp(lab["done"]);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id);
  EXPECT_EQ(peek(SP_X, 0x10, 6), (std::vector<uint64_t>{1, 2, 3, sr & 0xFFFFFE, 0, 0}));
  EXPECT_EQ(reg(DSP_SP), 0u);
}

TEST_F(SimTest, ModuloBufferWalksWrapInsideTheBuffer) {
  SIM_NEED_A56();
  run_program("modulo");
  EXPECT_EQ(reg(DSP_A1), 33u);  // 1+2+3+4+5 twice, then 1+2
  std::vector<uint64_t> seen = peek(SP_X, 0x40, 19);
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2,  // +1
                                         3, 1, 4, 2,                          // +3
                                         5, 4, 3}));                          // -1
  EXPECT_EQ(peek(SP_X, 0x30, 3), (std::vector<uint64_t>{0x22, 0x24, 0x21}));
  EXPECT_EQ(reg(DSP_M0), 0xFFFFFFu);
}

// The condition of each code, straight from its definition.
static bool cond_holds(unsigned cc, unsigned ccr) {
  bool c = ccr & 1, v = ccr & 2, z = ccr & 4, n = ccr & 8, u = ccr & 16, e = ccr & 32,
       l = ccr & 64;
  bool t[8] = {!c, n == v, !z, !n, !(z || (!u && !e)), !e, !l, !(z || n != v)};
  return cc < 8 ? t[cc] : !t[cc - 8];
}

TEST_F(SimTest, ConditionalJumpsFollowEveryConditionCode) {
  SIM_NEED_A56();
  std::vector<uint64_t> srs(256);
  for (unsigned i = 0; i < 256; i++) srs[i] = 0xC08300 | i;  // LF: inside the DO
  poke(SP_X, 0, srs);
  run_program("branches");
  std::vector<uint64_t> taken = peek(SP_Y, 0x400, 256 * 16);
  int wrong = 0;
  for (unsigned ccr = 0; ccr < 256; ccr++)
    for (unsigned cc = 0; cc < 16; cc++)
      if ((taken[ccr * 16 + cc] != 0) != cond_holds(cc, ccr) && wrong++ < 10)
        ADD_FAILURE() << "condition " << cc << " with CCR 0x" << std::hex << ccr;
  EXPECT_EQ(wrong, 0);
}

TEST_F(SimTest, RepRepeatsTheNextInstructionAndRestoresLc) {
  SIM_NEED_A56();
  run_program("rep");
  EXPECT_EQ(peek1(SP_X, 0x20), 0x77u);            // LC after the REP
  EXPECT_EQ(peek1(SP_X, 0x21), 0x780000u);        // 10 x 0.375 x 0.25
  EXPECT_EQ(reg(DSP_B), 0x000010000000ull);       // 1 shifted left 4 times
  EXPECT_EQ(reg(DSP_R0 + 4), 3u);                 // count from memory
  EXPECT_EQ(reg(DSP_LC), 0x77u);
}

TEST_F(SimTest, OverflowedAccumulatorsAreLimitedWhenMoved) {
  SIM_NEED_A56();
  run_program("limit");
  EXPECT_EQ(peek1(SP_X, 0x10), 0x7FFFFFu);
  EXPECT_NE(peek1(SP_X, 0x11) & 0x40, 0u);  // L set by the limiting move
  EXPECT_EQ(peek1(SP_X, 0x12) & 0x40, 0u);
  EXPECT_EQ(peek1(SP_X, 0x13), 0x800000u);  // -1.0 fits
  EXPECT_EQ(peek1(SP_X, 0x14), 0x800000u);  // -2.0 limited
  EXPECT_EQ(peek1(SP_L, 0x15), 0x7FFFFFFFFFFFu);
  EXPECT_EQ(peek1(SP_L, 0x16), 0x800000000000u);
  EXPECT_EQ(peek1(SP_Y, 0x17), 0x123456u);
  EXPECT_EQ(reg(DSP_A), 0x00800000000000u);  // limiting leaves A alone
  EXPECT_NE(reg(DSP_SR) & 0x40, 0u);
}
