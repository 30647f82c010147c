// A multiply with its two loads that repeats (a filter written out, a DO
// loop of one word, a DO loop of copies, a REP of it) runs in one call with
// its registers in locals. Such runs must leave every register, flag, cycle
// count and memory word as the same instructions run one by one: each
// program below runs with its words decoded once in one go, and in single
// steps, which never run more than one instruction at a call.
#include <random>

#include "sim_fixture.h"

namespace {

const DiUInt32T kRegs[] = {DSP_PC, DSP_SR,  DSP_OMR, DSP_SP, DSP_LA, DSP_LC,
                           DSP_SSH, DSP_SSL, DSP_X,   DSP_Y,  DSP_A,  DSP_B,
                           DSP_SC,  DSP_CYC};

constexpr uint32_t kStart = 0x100;

// x:(rx)+,x0/x1 y:(ry)+,y0/y1 with the multiply byte op (1QQQdkTT): rx
// 0..7, ry the register rr of the other bank, xd and yd 0 for x0/y0.
uint32_t mul_xy(unsigned op, unsigned rx, unsigned rr, unsigned xd, unsigned yd) {
  return 0xF09800 | (xd << 18) | (yd << 16) | (rr << 13) | (rx << 8) | op;
}

uint32_t do_imm(unsigned count) { return 0x060080 | ((count & 0xFF) << 8) | (count >> 8); }
uint32_t rep_imm(unsigned count) { return 0x0600A0 | ((count & 0xFF) << 8) | (count >> 8); }

struct Program {
  std::vector<uint64_t> p;                        // at kStart
  std::vector<std::pair<DiUInt32T, uint64_t>> regs;  // set before a run
  std::vector<uint64_t> x, y;                     // X and Y from 0
  DiUInt32T steps;                                // dispatches compared
};

struct State {
  std::vector<uint64_t> regs, x, y;
  bool operator==(const State &) const = default;
};

// Random programs of multiply runs: do #c,LA over k copies of a word; a
// REP of it; j copies of another; a nop. Registers, modes, modifiers and
// the accumulators drawn to reach overflows, limits and the ends of
// buffers.
class ProgramMaker {
 public:
  explicit ProgramMaker(uint32_t seed) : rng_(seed) {}

  Program make() {
    Program pr;
    uint32_t w = word(), w2 = pick(4) == 0 ? w : word();
    unsigned c = 1 + pick(4), k = 1 + pick(10), j = pick(6);
    unsigned r = pick(3) ? pick(4) : pick(300);  // repetitions, 0 for no REP
    uint32_t la = kStart + 2 + k - 1;
    pr.p = {do_imm(c), la};
    for (unsigned i = 0; i < k; i++) pr.p.push_back(w);
    if (r) {
      pr.p.push_back(rep_imm(r));
      pr.p.push_back(w);
    }
    for (unsigned i = 0; i < j; i++) pr.p.push_back(w2);
    pr.p.push_back(0);  // nop
    for (int i = 0; i < 0x400; i++) {
      pr.x.push_back(data());
      pr.y.push_back(data());
    }
    pr.regs.push_back({DSP_PC, kStart});
    pr.regs.push_back({DSP_SR, sr()});
    for (DiUInt32T reg : {DSP_X0, DSP_X1, DSP_Y0, DSP_Y1}) pr.regs.push_back({reg, data()});
    pr.regs.push_back({DSP_A, acc()});
    pr.regs.push_back({DSP_B, acc()});
    for (unsigned i = 0; i < 8; i++) {
      uint32_t m = modifier();
      pr.regs.push_back({DSP_M0 + i, m});
      pr.regs.push_back({DSP_R0 + i, pointer(m)});
      pr.regs.push_back({DSP_N0 + i, pick(4)});
    }
    // every dispatch of the loop and what follows, but cut short at times
    pr.steps = c * k + (r ? 1 : 0) + j + 2;
    if (pick(3) == 0) pr.steps = 1 + pick(pr.steps);
    return pr;
  }

 private:
  std::mt19937 rng_;
  uint32_t pick(uint32_t n) { return (uint32_t)(rng_() % n); }

  uint32_t word() {
    unsigned op = 0x80 | pick(128);
    return mul_xy(op, pick(8), pick(4), pick(2), pick(2));
  }
  // fractions of every size, and the largest of both signs
  uint32_t data() {
    switch (pick(4)) {
      case 0: return pick(2) ? 0x7FFFFF : 0x800000;
      case 1: return pick(0x100);
      default: return (uint32_t)rng_() & 0xFFFFFF;
    }
  }
  // near the limits of 56 bits, of 48, or anything
  uint64_t acc() {
    uint64_t v = ((uint64_t)rng_() << 32 | rng_()) & 0xFFFFFFFFFFFFFFull;
    switch (pick(4)) {
      case 0: return pick(2) ? 0x7FFFFF00000000ull | (v & 0xFFFFFFFF) : 0x80000000000000ull | (v & 0xFFFF);
      case 1: return pick(2) ? 0x007FFFFFFF0000ull : 0xFF800000000000ull;
      case 2: return 0;
      default: return v;
    }
  }
  // the CCR, now and then scaling, saturation or the rounding mode
  uint64_t sr() {
    uint64_t s = 0xC00300 | pick(0x100);
    if (pick(4) == 0) s |= (uint64_t)(1 + pick(2)) << 10;  // S0 or S1
    if (pick(6) == 0) s |= 1u << 20;                       // SM
    if (pick(3) == 0) s |= 1u << 21;                       // RM
    return s;
  }
  // linear, modulo of small and large buffers, reverse carry
  uint32_t modifier() {
    switch (pick(6)) {
      case 0: return 0xFFFFFF;
      case 1: return 0;
      case 2: return 1 + pick(0x3FF);
      default: return 1 + pick(16);
    }
  }
  // inside its buffer, or above it where a modulo step wraps back
  uint32_t pointer(uint32_t m) {
    if (m >= 1 && m <= 0x7FFF) {
      uint32_t size = 2u << (31 - __builtin_clz(m));
      uint32_t base = (pick(0x400) / size) * size;
      return (base + pick(size)) & 0x3FF;
    }
    return pick(0x400);
  }
};

class SimRuns : public SimTest {
 protected:
  void set_up(const Program &pr) {
    poke(SP_P, kStart, pr.p);
    poke(SP_X, 0, pr.x);
    poke(SP_Y, 0, pr.y);
    set_regs(pr);
  }
  void set_regs(const Program &pr) {
    for (auto [r, v] : pr.regs) set_reg(r, v);
  }

  State state() {
    State s;
    for (DiUInt32T r : kRegs) s.regs.push_back(reg(r));
    for (int i = 0; i < 8; i++) {
      s.regs.push_back(reg(DSP_R0 + i));
      s.regs.push_back(reg(DSP_N0 + i));
      s.regs.push_back(reg(DSP_M0 + i));
    }
    s.x = peek(SP_X, 0, 0x400);
    s.y = peek(SP_Y, 0, 0x400);
    return s;
  }

  // The program once through in single steps (its words decoded, the same
  // in both ways), then from the start in one run of pr.steps dispatches
  // (with a cycle breakpoint that does not fire, or with trace recording
  // on, when asked) or in as many single steps.
  enum Extra { NONE, CYCLE_BP, TRACE };
  State run(const Program &pr, bool one_go, Extra extra = NONE) {
    set_up(pr);
    for (DiUInt32T i = 0; i < pr.steps; i++) step(1);
    set_regs(pr);  // the words stay decoded: the loads wrote no memory
    if (extra == CYCLE_BP) {
      DiBreakpointT b{};
      b.dbkKind = DI_BP_CYCLES;
      b.u.Cycles.dvCycle = mkval(1ull << 40);
      DiBreakpointIdT id{};
      EXPECT_EQ(L.DiBreakpointSet(&id, b), DI_OK);
    }
    if (extra == TRACE) {
      EXPECT_EQ(L.DiTraceSwitchOn(1), DI_OK);
    }
    if (one_go) {
      EXPECT_EQ(step(pr.steps).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    } else {
      for (DiUInt32T i = 0; i < pr.steps; i++)
        EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    }
    State s = state();
    TearDown();
    SetUp();
    return s;
  }
};

TEST_F(SimRuns, RepeatedMultipliesLeaveWhatSingleStepsLeave) {
  ProgramMaker maker(67);
  for (int i = 0; i < 120; i++) {
    Program pr = maker.make();
    SCOPED_TRACE(::testing::Message() << "program " << i << ": word $" << std::hex
                                      << pr.p[2] << ", " << std::dec << pr.steps
                                      << " steps");
    State ref = run(pr, false);
    for (Extra e : {NONE, CYCLE_BP, TRACE}) {
      SCOPED_TRACE(e);
      State got = run(pr, true, e);
      ASSERT_EQ(got.regs, ref.regs);
      ASSERT_EQ(got.x, ref.x);
      ASSERT_EQ(got.y, ref.y);
    }
  }
}

// The bench's loop: do forever over nine copies, modulo buffers; after many
// passes each way, and cut at every point of a pass.
TEST_F(SimRuns, ALoopOfCopiesRunsAsSingleSteps) {
  Program pr;
  pr.p = {0x000203, kStart + 10};  // do forever, LA absolute
  for (int i = 0; i < 9; i++) pr.p.push_back(0xF098D2);  // mac x0,y0,a x:(r0)+,x0 y:(r4)+,y0
  for (uint32_t i = 0; i < 0x400; i++) {
    pr.x.push_back((i * 0x1357 + 0x40) & 0xFFFFFF);
    pr.y.push_back((i * 0x2468 + 0x7F0000) & 0xFFFFFF);
  }
  pr.regs = {{DSP_PC, kStart}, {DSP_R0, 0x100}, {DSP_R0 + 4, 0x205},
             {DSP_M0, 255},    {DSP_M0 + 4, 12}, {DSP_A, 0x7FFFFF000000ull}};
  for (DiUInt32T steps : {200u, 201u, 203u, 205u, 207u, 208u, 209u}) {
    SCOPED_TRACE(steps);
    pr.steps = steps;
    State ref = run(pr, false);
    State got = run(pr, true);
    ASSERT_EQ(got.regs, ref.regs);
  }
}

// A cycle breakpoint that fires inside a run of copies (written out, and a
// DO loop of them) stops it after the instruction where single steps stop.
TEST_F(SimRuns, ACycleBreakpointInsideARunStopsWhereStepsStop) {
  Program straight, looped;
  straight.p = std::vector<uint64_t>(12, 0xF098D2);
  straight.p.push_back(0x0C0000 | kStart);  // jmp start
  looped.p = {0x000203, kStart + 10};        // do forever over nine copies
  for (int i = 0; i < 9; i++) looped.p.push_back(0xF098D2);
  for (Program *pr : {&straight, &looped}) {
    for (uint32_t i = 0; i < 0x400; i++) {
      pr->x.push_back((i * 0x1357 + 0x40) & 0xFFFFFF);
      pr->y.push_back((i * 0x2468 + 0x7F0000) & 0xFFFFFF);
    }
    pr->regs = {{DSP_PC, kStart}, {DSP_R0, 0x100}, {DSP_R0 + 4, 0x205}, {DSP_M0, 255},
                {DSP_M0 + 4, 12}, {DSP_CYC, 0},      {DSP_A, 0x7FFF00000000ull}};
  }
  for (Program *pr : {&straight, &looped}) {
    for (uint64_t n : {1u, 2u, 3u, 5u, 8u, 12u, 13u, 14u, 40u, 101u}) {
      SCOPED_TRACE(::testing::Message() << (pr == &straight ? "straight" : "looped") << ", "
                                        << n << " cycles");
      State at_bp, stepped;
      for (bool by_bp : {true, false}) {
        set_up(*pr);
        step(30);  // every word decoded
        set_regs(*pr);
        if (by_bp) {
          DiBreakpointT b{};
          b.dbkKind = DI_BP_CYCLES;
          b.u.Cycles.dvCycle = mkval(n);
          DiBreakpointIdT id{};
          ASSERT_EQ(L.DiBreakpointSet(&id, b), DI_OK);
          EXPECT_EQ(cont().dnCause, (DiUInt32T)DI_WAIT_CYCLES);
          at_bp = state();
        } else {
          for (int i = 0; i < 1000 && reg(DSP_CYC) < n; i++)
            EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
          stepped = state();
        }
        TearDown();
        SetUp();
      }
      ASSERT_EQ(at_bp.regs, stepped.regs);
    }
  }
}

// A breakpoint on a word of a run that has run before ends the run there.
TEST_F(SimRuns, ABreakpointInsideARunStopsThere) {
  std::vector<uint64_t> p(12, 0xF098D2);
  p.push_back(0x0C0000 | kStart);  // jmp start
  poke(SP_P, kStart, p);
  set_reg(DSP_PC, kStart);
  set_reg(DSP_R0, 0x10);
  set_reg(DSP_R0 + 4, 0x20);
  step(100);  // every word decoded
  DiUInt32T id = code_bp(kStart + 7);
  DiExitStatusT st = cont();
  EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
  EXPECT_EQ(st.dnBpId, id);
  EXPECT_EQ(reg(DSP_PC), kStart + 7);
  ASSERT_EQ(L.DiBreakpointClear(id), DI_OK);
  uint64_t r0 = reg(DSP_R0), cyc = reg(DSP_CYC);
  EXPECT_EQ(step(3).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
  EXPECT_EQ(reg(DSP_PC), kStart + 10);
  EXPECT_EQ(reg(DSP_R0), r0 + 3);
  EXPECT_EQ(reg(DSP_CYC), cyc + 3);
}

}  // namespace
