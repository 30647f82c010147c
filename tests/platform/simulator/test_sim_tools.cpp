// Coverage, trace, profiling and direct commands of the simulator, checked
// against a single-step log of the same program: the PC before each step and
// the cycles (register 57) the step took.
#include <stdarg.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/simulator/sim_fixture.h"

namespace {

std::string misc_text;
DiCallbackT misc_seen(DiCallbackT kind, const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  misc_text += buf;
  return kind;
}

std::vector<std::string> raw_lines;
void raw_seen(const char *text) { raw_lines.push_back(text ? text : "(null)"); }

struct Step {
  uint32_t pc;
  uint64_t cycles;
};

class SimTools : public SimTest {
 protected:
  std::map<std::string, uint32_t> lab;

  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    if (!SIM_HAVE_A56) GTEST_SKIP() << "a56 is not installed";
    lab = load("tools_loop");
    misc_text.clear();
    raw_lines.clear();
  }

  // Passes of the loop, written into the immediate word after "start".
  void passes(uint32_t n) { poke(SP_P, lab["start"] + 1, {n}); }
  void from_start() {
    set_reg(DSP_PC, lab["start"]);
    set_reg(DSP_CYC, 0);
  }
  std::vector<Step> single_step_log() {
    from_start();
    std::vector<Step> log;
    while ((uint32_t)reg(DSP_PC) != lab["done"]) {
      uint32_t pc = (uint32_t)reg(DSP_PC);
      uint64_t before = reg(DSP_CYC);
      EXPECT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
      log.push_back({pc, reg(DSP_CYC) - before});
      if (log.size() > 100000) {
        ADD_FAILURE() << "the loop does not end";
        break;
      }
    }
    return log;
  }
  void run_to_done() {
    from_start();
    DiUInt32T id = code_bp(lab["done"]);
    DiExitStatusT st = cont();
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP);
    L.DiBreakpointClear(id);
  }
  uint64_t profile(DiUInt32T space, uint32_t a, DiUInt32T n) {
    DiProfileEntryT e{};
    e.dnMemSpace = space;
    e.dvStart = mkval(a);
    e.dnSize = n;
    DiProfileEntryT *ep[1] = {&e};
    DiProfileT req{1, ep};
    EXPECT_EQ(L.DiProfileGetInfo(&req), DI_OK) << last_error();
    return val(e.dvResult);
  }
  std::vector<DiUInt32T> coverage(DiUInt32T space, uint32_t a, DiUInt32T n) {
    std::vector<DiUInt32T> w(n, 0xEEEEEEEE);
    EXPECT_EQ(L.DiCoverageGetInfo(addr(space, a), n, w.data()), DI_OK) << last_error();
    return w;
  }
  std::vector<uint32_t> trace(DiUInt32T n) {
    std::vector<DiInstrTraceEntryT> e(n);
    DiInstrTraceT t{n, e.data()};
    EXPECT_EQ(L.DiTraceGetInstructions(n, &t), DI_OK) << last_error();
    std::vector<uint32_t> r;
    for (DiUInt32T i = 0; i < t.dnNrEntries; i++) {
      EXPECT_EQ(e[i].dnMemSpace, (DiUInt32T)SP_P);
      r.push_back((uint32_t)val(e[i].dvAddress));
    }
    return r;
  }
  DiTraceNewFramesT new_frames(DiUInt32T max) {
    DiTraceNewFramesT f{};
    EXPECT_EQ(L.DiTraceGetNrOfNewFrames(0, max, &f), DI_OK);
    return f;
  }
  // The new frames of the trace are the log's, frame by frame (address and
  // cycles, oldest first), the last the ring holds when the log is longer.
  void expect_frames_are(const std::vector<Step> &log) {
    DiTraceNewFramesT f = new_frames(1000000);
    size_t n = std::min<size_t>(log.size(), 65536);
    EXPECT_EQ(f.dnNewFrames, (DiUInt32T)n);
    EXPECT_EQ(f.fOverflow, log.size() > 65536 ? 1 : 0);
    raw_lines.clear();
    ASSERT_EQ(L.DiTracePrintRawInfo((DiUInt32T)n, 1, raw_seen), DI_OK);
    ASSERT_EQ(raw_lines.size(), n);
    for (size_t i = 0; i < n; i++) {
      const Step &s = log[log.size() - n + i];
      char want[64];
      snprintf(want, sizeof want, "P:$%06x %5u\n", s.pc, (unsigned)s.cycles);
      if (raw_lines[i] != want) {
        ADD_FAILURE() << "frame " << i << " of " << n << ": " << raw_lines[i] << " not " << want;
        break;
      }
    }
  }
  // The answer of a direct command (response record or call-back); "!" and
  // the code when it is refused.
  std::string command(const char *text) {
    DiUserInfoT ui{};
    ui.duiKind = DI_UI_RESPONSE;
    ui.u.szResponse = "";
    misc_text.clear();
    DiReturnT rc = L.DiDirectCommand(text, &ui);
    if (rc != DI_OK) return "!" + std::to_string(rc) + " " + last_error();
    return std::string(ui.u.szResponse) + misc_text;
  }
  void all_on() {
    ASSERT_EQ(L.DiCoverageSwitchOn(1), DI_OK);
    ASSERT_EQ(L.DiTraceSwitchOn(1), DI_OK);
    ASSERT_EQ(L.DiProfilingSwitchOn(1), DI_OK);
  }
};

TEST_F(SimTools, ARunRecordsWhatTheSingleStepLogSees) {
  passes(40);
  std::vector<Step> log = single_step_log();
  ASSERT_FALSE(log.empty());
  uint64_t log_cycles = 0;
  std::map<uint32_t, uint64_t> cycles_at, runs_at;
  for (const Step &s : log) {
    log_cycles += s.cycles;
    cycles_at[s.pc] += s.cycles;
    runs_at[s.pc]++;
  }
  all_on();
  run_to_done();
  EXPECT_EQ(reg(DSP_CYC), log_cycles);

  // Every word from start to done ran (two-word instructions both words),
  // done itself and the words after it did not; other spaces read 0.
  uint32_t start = lab["start"], done = lab["done"];
  std::vector<DiUInt32T> w = coverage(SP_P, start - 4, done - start + 8);
  for (uint32_t a = start - 4; a < done + 4; a++)
    EXPECT_EQ(w[a - (start - 4)], a >= start && a < done ? 1u : 0u) << "P:" << a;
  for (const Step &s : log) EXPECT_EQ(w[s.pc - (start - 4)], 1u);
  EXPECT_EQ(coverage(SP_X, start, 4), std::vector<DiUInt32T>(4, 0));

  // The trace holds the log's addresses, the most recent oldest first.
  DiTraceNewFramesT f = new_frames(1000000);
  EXPECT_EQ(f.dnNewFrames, (DiUInt32T)log.size());
  EXPECT_EQ(f.fOverflow, 0);
  EXPECT_EQ(new_frames(5).dnNewFrames, 5u);
  std::vector<uint32_t> last;
  for (size_t i = log.size() - 20; i < log.size(); i++) last.push_back(log[i].pc);
  EXPECT_EQ(trace(20), last);
  EXPECT_EQ(new_frames(1000000).dnNewFrames, 0u);  // a fetch reads them all
  // Asked for more than it holds, it gives what it holds.
  EXPECT_EQ(trace((DiUInt32T)log.size() + 50).size(), log.size());

  // Profile: each address the log's cycles there, the whole of P memory all
  // of them, other spaces none; counts through the direct command.
  for (const auto &[a, c] : cycles_at) EXPECT_EQ(profile(SP_P, a, 1), c) << "P:" << a;
  EXPECT_EQ(profile(SP_P, 0, 0x1000000), log_cycles);
  EXPECT_EQ(profile(SP_X, 0, 0x1000000), 0u);
  for (const auto &[a, n] : runs_at) {
    std::string c = "get_instruction_count space=1,offset=" + std::to_string(a) + ",count=1";
    EXPECT_EQ(command(c.c_str()), std::to_string(n) + "\n") << c;
  }
  // count=3 adds the three instructions of the body, whatever their sizes.
  std::string body3 = "get_instruction_count space=1,offset=" + std::to_string(lab["body"]) +
                      ",count=3";
  EXPECT_EQ(command(body3.c_str()), std::to_string(3 * runs_at[lab["body"]]) + "\n");
  // All of P memory from 0 is every execution of the run.
  EXPECT_EQ(command("get_instruction_count space=1,offset=0,count=16777216"),
            std::to_string(log.size()) + "\n");
}

// A REP and its repetitions are one step of the log and one record here,
// with all the cycles of the repetitions.
TEST_F(SimTools, ARepeatIsRecordedAsTheStepThatRunsIt) {
  lab = load("rep");
  std::vector<Step> log = single_step_log();
  ASSERT_FALSE(log.empty());
  std::map<uint32_t, uint64_t> cycles_at;
  for (const Step &s : log) cycles_at[s.pc] += s.cycles;
  all_on();
  run_to_done();
  for (const auto &[a, c] : cycles_at) EXPECT_EQ(profile(SP_P, a, 1), c) << "P:" << a;
  std::vector<uint32_t> pcs;
  for (const Step &s : log) pcs.push_back(s.pc);
  EXPECT_EQ(trace((DiUInt32T)log.size()), pcs);
}

// Runs of copies of a multiply with trace alone on record every copy as
// its single step does: its address and cycles, in order, the ring's last
// frames when the run alone holds more than it; the registers end the same.
TEST_F(SimTools, TraceOfRunsOfOneMultiplyIsTheSingleStepLog) {
  lab = load("mac_runs");
  for (uint32_t passes : {3u, 8000u}) {
    SCOPED_TRACE(passes);
    poke(SP_P, lab["passes"] + 1, {passes});
    std::vector<Step> log = single_step_log();
    ASSERT_FALSE(log.empty());
    const int regs[] = {DSP_A, DSP_B, DSP_X0, DSP_Y0, DSP_R0, DSP_R0 + 4, DSP_SR, DSP_CYC};
    std::vector<uint64_t> stepped;
    for (int r : regs) stepped.push_back(reg(r));
    ASSERT_EQ(L.DiTraceSwitchOn(1), DI_OK);
    run_to_done();
    for (size_t i = 0; i < stepped.size(); i++) EXPECT_EQ(reg(regs[i]), stepped[i]) << "reg " << regs[i];
    expect_frames_are(log);
    ASSERT_EQ(L.DiTraceSwitchOn(0), DI_OK);
  }
}

// DO loops run as blocks (a body of parallel instructions, a block copy)
// with trace alone on record every instruction as its single step does,
// the ring's last frames when the run holds more than it; the registers
// and the data written end the same.
TEST_F(SimTools, TraceOfLoopsRunAsBlocksIsTheSingleStepLog) {
  lab = load("block_loops");
  for (uint32_t passes : {40u, 4500u}) {
    SCOPED_TRACE(passes);
    poke(SP_P, lab["passes"] + 1, {passes});
    std::vector<Step> log = single_step_log();
    ASSERT_FALSE(log.empty());
    const int regs[] = {DSP_A,  DSP_B,      DSP_X0,     DSP_X1,     DSP_Y0,     DSP_Y1,
                        DSP_R0, DSP_R0 + 2, DSP_R0 + 3, DSP_R0 + 4, DSP_R0 + 6, DSP_R0 + 7,
                        DSP_SR, DSP_LC,     DSP_LA,     DSP_SP,     DSP_CYC};
    std::vector<uint64_t> stepped;
    for (int r : regs) stepped.push_back(reg(r));
    std::vector<uint64_t> xs = peek(SP_X, 0xA0, 16), ys = peek(SP_Y, 0xA0, 48);
    poke(SP_X, 0xA0, std::vector<uint64_t>(16, 0));
    poke(SP_Y, 0xA0, std::vector<uint64_t>(48, 0));
    ASSERT_EQ(L.DiTraceSwitchOn(1), DI_OK);
    run_to_done();
    for (size_t i = 0; i < stepped.size(); i++) EXPECT_EQ(reg(regs[i]), stepped[i]) << "reg " << regs[i];
    EXPECT_EQ(peek(SP_X, 0xA0, 16), xs);
    EXPECT_EQ(peek(SP_Y, 0xA0, 48), ys);
    expect_frames_are(log);
    ASSERT_EQ(L.DiTraceSwitchOn(0), DI_OK);
  }
}

// Nested DO loops of multiplies and moves (a biquad's passes inside a
// loop over its inputs, then a loop of one multiply), as words: the inner
// loops' bodies are stretches that a block sets up, runs and leaves at
// once. r5 stores outputs from y_out on, linear, so that a watch on its
// next page stops the run at the store chosen.
class SimNest : public SimTools {
 protected:
  static constexpr uint32_t kStart = 0x100, kDone = 0x111;
  // A fresh library with the program, its data and its registers.
  void set_up(uint32_t y_out = 0xFE0) {
    TearDown();
    SetUp();
    poke(SP_P, kStart,
         {0x000000,            // nop
          0x060580, 0x00010F,  // do #5,$10F
          0x56D900,            //   move x:(r1)+,a
          0x060380, 0x00010A,  //   do #3,$10A
          0xF09800,            //     move x:(r0)+,x0 y:(r4)+,y0
          0xF490D6,            //     mac -x0,y0,a x:(r0)-,x1 y:(r4)+,y0
          0x5E5DE2,            //     mac x1,y0,a a,y:(r5)+
          0xF818D2,            //     mac x0,y0,a a,x:(r0)+ y:(r4)+,y0
          0x4458E7,            //     macr -x1,y0,a x0,x:(r0)+
          0x565A00,            //   move a,x:(r2)+
          0x060280, 0x00010E,  //   do #2,$10E
          0x5F5DD8,            //     mpy x0,y0,b b,y:(r5)+
          0x000000,            //   nop
          0x000000,            // nop
          0x000000,            // done: nop
          0x0AF080, 0x000111});  // jmp done
    // run once, so that its words are decoded as those of a program that
    // ran are, then started afresh
    const int fresh[] = {DSP_SR, DSP_SP, DSP_LA, DSP_LC, DSP_A};
    std::vector<uint64_t> was;
    for (int r : fresh) was.push_back(reg(r));
    data(y_out);
    EXPECT_EQ(step(300).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    for (size_t i = 0; i < was.size(); i++) set_reg(fresh[i], was[i]);
    set_reg(DSP_CYC, 0);
    data(y_out);
    lab["start"] = kStart;
    lab["done"] = kDone;
  }
  // The data, the pointers and the data registers at the start.
  void data(uint32_t y_out) {
    poke(SP_X, 0x1300, {0x7FFFFF, 0x800000, 0x123456, 0xC00000, 0x400000, 0x0F0F0F, 0x7FF000,
                        0x000001});
    poke(SP_X, 0x1400, {0x7FFFFF, 0x800000, 0x654321, 0x0000FF, 0xA5A5A5});
    poke(SP_X, 0x1500, std::vector<uint64_t>(8, 0));
    poke(SP_Y, 0x1300, {0x7FFFFF, 0x800000, 0x7FFFFF, 0x7FFFFF, 0x600000, 0x9ABCDE, 0x800001,
                        0x7FFFFF, 0x123456, 0xFFFFFF, 0x400000, 0x7FFFFF, 0x800000, 0x3C3C3C,
                        0x7FFFFF, 0x700000});
    poke(SP_Y, y_out, std::vector<uint64_t>(32, 0));
    const std::pair<int, uint64_t> regs[] = {
        {DSP_R0, 0x1300},     {DSP_M0, 7},          {DSP_R0 + 4, 0x1300}, {DSP_M0 + 4, 15},
        {DSP_R0 + 1, 0x1400}, {DSP_R0 + 2, 0x1500}, {DSP_R0 + 5, y_out},  {DSP_X0, 0x400000},
        {DSP_X1, 0x7FFFFF},   {DSP_Y0, 0x800000},   {DSP_Y1, 0x200000},   {DSP_B, 0x00123456789ABCull}};
    for (auto [r, v] : regs) set_reg(r, v);
    set_reg(DSP_PC, kStart);
  }
  struct End {
    DiUInt32T cause;
    std::vector<uint64_t> regs, x, y;
    bool operator==(const End &) const = default;
    friend std::ostream &operator<<(std::ostream &os, const End &e) {
      os << "cause " << e.cause << std::hex;
      for (const auto *v : {&e.regs, &e.x, &e.y}) {
        os << " |";
        for (uint64_t w : *v) os << " " << w;
      }
      return os << std::dec;
    }
  };
  End ended(DiUInt32T cause, uint32_t y_out = 0xFE0) {
    static constexpr int regs[] = {DSP_PC, DSP_SR,     DSP_SP,     DSP_SSH,    DSP_SSL,
                                   DSP_LA, DSP_LC,     DSP_SC,     DSP_A,      DSP_B,
                                   DSP_X0, DSP_X1,     DSP_Y0,     DSP_Y1,     DSP_R0,
                                   DSP_R0 + 1, DSP_R0 + 2, DSP_R0 + 4, DSP_R0 + 5, DSP_CYC};
    End e{cause, {}, peek(SP_X, 0x1300, 8), peek(SP_Y, y_out, 32)};
    for (int r : regs) e.regs.push_back(reg(r));
    for (uint64_t w : peek(SP_X, 0x1500, 8)) e.x.push_back(w);
    return e;
  }
  // Single steps from the start until one stops for another cause than
  // the step or the PC is at done, at most n.
  End stepped(uint32_t n, uint32_t y_out = 0xFE0) {
    DiUInt32T cause = DI_WAIT_SINGLESTEP;
    for (uint32_t i = 0; i < n && (uint32_t)reg(DSP_PC) != kDone; i++) {
      DiExitStatusT st = step(1);
      if (st.dnCause != DI_WAIT_SINGLESTEP) {
        cause = st.dnCause;
        break;
      }
    }
    return ended(cause, y_out);
  }
  DiUInt32T set_bp(DiBreakpointT b) {
    DiBreakpointIdT id{};
    EXPECT_EQ(L.DiBreakpointSet(&id, b), DI_OK);
    return id.dnBpId;
  }
};

// With trace on, every instruction of the nested loops leaves its frame
// as its single step does; registers and data end the same.
TEST_F(SimNest, TraceOfNestedMultiplyLoopsIsTheSingleStepLog) {
  set_up();
  std::vector<Step> log = single_step_log();
  ASSERT_EQ((uint32_t)reg(DSP_PC), kDone);
  End want = ended(DI_WAIT_CODEBP);
  set_up();
  ASSERT_EQ(L.DiTraceSwitchOn(1), DI_OK);
  run_to_done();
  EXPECT_EQ(ended(DI_WAIT_CODEBP), want);
  expect_frames_are(log);
}

// However the run of the nested loops ends, it ends where its single steps
// do: after any number of dispatches, at an instruction or cycle count
// breakpoint after any count, and at a watched page's first store, which
// is in turn each of the 25 stores of r5 (in the passes of both inner
// loops).
TEST_F(SimNest, NestedMultiplyLoopsStopWhereSingleStepsDo) {
  set_up();
  std::vector<End> after{ended(DI_WAIT_SINGLESTEP)};  // after n single steps
  while ((uint32_t)reg(DSP_PC) != kDone) {
    ASSERT_EQ(step(1).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    after.push_back(ended(DI_WAIT_SINGLESTEP));
  }
  const uint32_t n = (uint32_t)after.size() - 1;
  const uint64_t cycles = after.back().regs.back();
  for (uint32_t k = 1; k <= n; k++) {
    SCOPED_TRACE(::testing::Message() << k << " dispatches");
    set_up();
    EXPECT_EQ(step(k).dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    ASSERT_EQ(ended(DI_WAIT_SINGLESTEP), after[k]);
  }
  for (DiBreakpointKindT kind : {DI_BP_INSTRUCTIONS, DI_BP_CYCLES}) {
    for (uint64_t every = 1; every <= (kind == DI_BP_CYCLES ? cycles : n); every++) {
      SCOPED_TRACE(::testing::Message() << "count breakpoint " << kind << " after " << every);
      DiBreakpointT b = count_bp(kind, every);
      set_up();
      set_bp(b);
      End want = stepped(n + 1);
      set_up();
      set_bp(b);
      End got = ended(step(n + 1).dnCause);
      ASSERT_EQ(got, want);
    }
  }
  for (uint32_t before = 0; before < 25; before++) {
    const uint32_t y_out = 0x1000 - before;
    SCOPED_TRACE(::testing::Message() << "a watched word at store " << before);
    DiBreakpointT b{};
    b.dbkKind = DI_BP_WRITE;
    b.u.Data.daBp = addr(SP_Y, 0x1000);
    b.u.Data.dnSize = 1;
    set_up(y_out);
    set_bp(b);
    End want = stepped(n + 1, y_out);
    EXPECT_EQ(want.cause, (DiUInt32T)DI_WAIT_DATABP);
    set_up(y_out);
    set_bp(b);
    End got = ended(step(n + 1).dnCause, y_out);
    ASSERT_EQ(got, want);
  }
}

// A block keeps the handlers it chose for a loop, which take the
// modifiers of the time: the same loop run again after its store pointers
// turn from linear to modulo ends as its single steps do.
TEST_F(SimTools, ALoopRunAsABlockAgainTakesTheModifiersItFindsThen) {
  lab = load("block_loops");
  poke(SP_P, lab["passes"] + 1, {40});
  poke(SP_P, lab["passes"] - 2, {0, 0});  // no movec of m3, m7: the test sets them
  const int regs[] = {DSP_A,  DSP_B,      DSP_X0,     DSP_X1,     DSP_Y0, DSP_Y1, DSP_R0 + 3,
                      DSP_R0 + 7, DSP_SR, DSP_LC, DSP_CYC};
  struct End {
    std::vector<uint64_t> regs, x, y;
  };
  auto ended = [&](uint64_t m, bool stepped) {
    set_reg(DSP_M0 + 3, m);
    set_reg(DSP_M0 + 7, m);
    poke(SP_X, 0xA0, std::vector<uint64_t>(96, 0));
    poke(SP_Y, 0xA0, std::vector<uint64_t>(96, 0));
    if (stepped) {
      single_step_log();
    } else {
      run_to_done();
    }
    End e;
    for (int r : regs) e.regs.push_back(reg(r));
    e.x = peek(SP_X, 0xA0, 96);
    e.y = peek(SP_Y, 0xA0, 96);
    return e;
  };
  for (uint64_t first : {0xFFFFFFull, 15ull}) {
    uint64_t then = first == 15 ? 0xFFFFFF : 15;
    SCOPED_TRACE(::testing::Message() << "m3, m7 $" << std::hex << first << " then $" << then);
    End want = ended(then, true);
    ended(first, false);
    End got = ended(then, false);
    EXPECT_EQ(got.regs, want.regs);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
  }
}

TEST_F(SimTools, TheLoopRunAHundredThousandTimesIsCountedExactly) {
  // One pass of the body, stepped: its cycles.
  passes(2);
  from_start();
  step(2);
  ASSERT_EQ((uint32_t)reg(DSP_PC), lab["body"]);
  uint64_t before = reg(DSP_CYC);
  step(3);
  ASSERT_EQ((uint32_t)reg(DSP_PC), lab["body"]);  // taken
  uint64_t body = reg(DSP_CYC) - before;
  ASSERT_GT(body, 0u);

  passes(100000);
  all_on();
  run_to_done();
  std::string c = "get_instruction_count space=1,offset=" + std::to_string(lab["body"]) + ",count=1";
  EXPECT_EQ(command(c.c_str()), "100000\n");
  EXPECT_EQ(profile(SP_P, lab["body"], lab["done"] - lab["body"]), 100000 * body);

  // 300,004 instructions overflow the ring of 65,536; a fetch reads it all.
  DiTraceNewFramesT f = new_frames(1000000);
  EXPECT_EQ(f.fOverflow, 1);
  EXPECT_EQ(f.dnNewFrames, 65536u);
  EXPECT_EQ(trace(70000).size(), 65536u);
  f = new_frames(1000000);
  EXPECT_EQ(f.fOverflow, 0);
  EXPECT_EQ(f.dnNewFrames, 0u);
}

TEST_F(SimTools, SwitchingOnClearsAndOffStopsRecording) {
  passes(3);
  all_on();
  run_to_done();
  ASSERT_EQ(coverage(SP_P, lab["body"], 1)[0], 1u);
  all_on();  // again: cleared
  EXPECT_EQ(coverage(SP_P, lab["body"], 1)[0], 0u);
  EXPECT_EQ(profile(SP_P, 0, 0x1000000), 0u);
  EXPECT_EQ(new_frames(100).dnNewFrames, 0u);
  EXPECT_TRUE(trace(10).empty());

  ASSERT_EQ(L.DiCoverageSwitchOn(0), DI_OK);
  ASSERT_EQ(L.DiTraceSwitchOn(0), DI_OK);
  ASSERT_EQ(L.DiProfilingSwitchOn(0), DI_OK);
  run_to_done();
  EXPECT_EQ(coverage(SP_P, lab["body"], 1)[0], 0u);
  EXPECT_EQ(profile(SP_P, 0, 0x1000000), 0u);
  EXPECT_EQ(new_frames(100).dnNewFrames, 0u);
}

TEST_F(SimTools, RawTracePrintsALinePerFrameOldestFirst) {
  passes(2);
  ASSERT_EQ(L.DiTraceSwitchOn(1), DI_OK);
  run_to_done();
  std::vector<uint32_t> pcs = trace(3);
  ASSERT_EQ(pcs.size(), 3u);
  ASSERT_EQ(L.DiTracePrintRawInfo(3, 1, raw_seen), DI_OK);
  ASSERT_EQ(raw_lines.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    char head[16];
    snprintf(head, sizeof head, "P:$%06x ", pcs[i]);
    EXPECT_EQ(raw_lines[i].rfind(head, 0), 0u) << raw_lines[i];
    EXPECT_EQ(raw_lines[i].back(), '\n');
  }
  EXPECT_EQ(L.DiTracePrintRawInfo(3, 1, nullptr), DI_ERR_PARAM);
}

TEST_F(SimTools, DirectCommandsAnswerOrRefuseWithAText) {
  struct Row {
    const char *command, *answer;
  } rows[] = {
      {"instruction_count_available", "yes\n"},
      {"get_instruction_count space=1,offset=256,count=1", "0\n"},
      {"post_prepare_init", ""},
      {"target_config_item.3 fast", ""},
      {"post_prepare_finalize", ""},
      {"set_breakpoint_mode_available", "normal\n"},
      {"set_breakpoint_mode_available\r\n", "normal\n"},  // typed as a line
      {"set_breakpoint_mode normal", ""},
      {"set_breakpoint_mode interrupt_disable run_space=1,run_offset=256",
       "!5 breakpoint mode not supported by the simulator: interrupt_disable "
       "run_space=1,run_offset=256"},
      {"get_instruction_count space=2,offset=0,count=1",
       "!2 instruction counts are kept for P memory only: "
       "get_instruction_count space=2,offset=0,count=1"},
      {"get_instruction_count space=1,offset=x", "!2 bad instruction count request: "
                                                 "get_instruction_count space=1,offset=x"},
      {"statistics", "instructions executed: 0, cycles: 0\n"},
      {"frobnicate", "!4 direct command not supported: frobnicate"},
      {"", "!4 direct command not supported: "},
  };
  for (const Row &r : rows) EXPECT_EQ(command(r.command), r.answer) << r.command;
  // A long command is cut in the text, never overflowing it.
  std::string longer(1000, 'z');
  EXPECT_EQ(command(longer.c_str()), "!4 direct command not supported: " + longer.substr(0, 200));
  // With the miscellaneous call-back registered the answer comes through it.
  ASSERT_EQ(L.DiGdiAddCallback(DI_CB_MISCELLANEOUS, reinterpret_cast<DiCallbackFnT>(misc_seen)),
            DI_OK);
  DiUserInfoT ui{};
  ui.duiKind = DI_UI_RESPONSE;
  ui.u.szResponse = "";
  misc_text.clear();
  ASSERT_EQ(L.DiDirectCommand("set_breakpoint_mode_available", &ui), DI_OK);
  EXPECT_STREQ(ui.u.szResponse, "");
  EXPECT_EQ(misc_text, "normal\n");
}

}  // namespace
