// Random programs of every common shape of instruction (data-ALU operations
// with XY, X:, Y:, register, immediate and update moves, REP of them and
// of moves alone, a DO loop (now and then of parallel instructions alone,
// or of a load and a store, a block copy), or DO loops of multiplies and
// moves inside one another, forward conditional jumps, tests and compares
// with one or two conditional jumps or branches of each form after them,
// now and then at a loop's end, a write of its own code) must end in the same
// state however they are run: in single steps, in one run of as many
// dispatches, with a cycle breakpoint set that never fires, with trace
// recording on, stopped by a code breakpoint inside straight-line code, a
// run of copies of one multiply or on the jump after a test, stopped by a
// cycle or instruction
// count breakpoint anywhere in the run, and stopped by a data breakpoint
// (on reads and writes, or on writes) after the instruction that touched
// the watched word (in a loop body too, at its last instruction).
// Registers, X, Y and P memory, the cycle counter and the stop cause are
// compared.
#include <random>

#include "sim_fixture.h"

namespace {

constexpr uint32_t kStart = 0x100;
constexpr uint32_t kData = 0xC00;  // X and Y words compared from 0

constexpr DiUInt32T kRegs[] = {DSP_PC, DSP_SR, DSP_OMR, DSP_SP, DSP_LA, DSP_LC, DSP_SSH,
                           DSP_SSL, DSP_X, DSP_Y,  DSP_A,   DSP_B,  DSP_SC, DSP_CYC};

struct Program {
  std::vector<uint64_t> p;                           // at kStart
  std::vector<uint32_t> starts;                      // instruction addresses
  std::vector<uint32_t> pair_jumps;                  // jumps right after a test or compare
  std::vector<std::pair<DiUInt32T, uint64_t>> regs;  // set before a run
  std::vector<uint64_t> x, y;
  DiUInt32T steps;
};

struct State {
  std::vector<uint64_t> regs, x, y, p;
  DiUInt32T cause;
  bool operator==(const State &) const = default;
};

class Maker {
 public:
  // loops: the DO loops are those a block of multiplies and moves may run
  // (nested loops), with now and then another instruction in them; blocks:
  // every loop is a block copy or of parallel instructions.
  explicit Maker(uint32_t seed, bool loops = false, bool blocks = false)
      : rng_(seed), loops_(loops), blocks_(blocks) {}

  Program make() {
    Program pr;
    p_ = &pr;
    rev_wanted_ = 0;
    std::vector<uint32_t> plain;  // one-word instructions outside REP
    block(1 + pick(8), &plain, false);
    if (loops_) {
      loop(&plain, 2);
    } else {
      // a loop of a load and a store of one register (a block copy) or of
      // parallel instructions alone, which a DO may run as a block, has
      // more passes
      uint32_t shape = pick(blocks_ ? 2 : 3);  // 0 a block copy, 1 parallel instructions, 2 any
      emit(0x060080 | ((1 + pick(shape == 0 ? 120 : shape == 1 ? 40 : 4)) << 8), {});  // do #c,la
      emit(0, {});
      size_t la_word = pr.p.size() - 1;
      if (shape == 0)
        copy_body(&plain);
      else
        block(1 + pick(10), &plain, true, shape == 1);
      pr.p[la_word] = here() - 1;
    }
    block(pick(5), &plain, false);
    if (pick(2) && !plain.empty()) {  // movem ep,p:<a plain word>
      emit(0x0770AA, {});
      pr.p.push_back(plain[pick((uint32_t)plain.size())]);
    }
    emit(0x0C0000 | kStart, {});  // jmp start
    for (uint32_t i = 0; i < kData; i++) {
      pr.x.push_back(data());
      pr.y.push_back(data());
    }
    pr.regs.push_back({DSP_PC, kStart});
    pr.regs.push_back({DSP_SR, sr()});
    pr.regs.push_back({DSP_EP, 0x200013});  // clr a, the word the movem writes
    for (DiUInt32T r : {DSP_X0, DSP_X1, DSP_Y0, DSP_Y1}) pr.regs.push_back({r, data()});
    pr.regs.push_back({DSP_A, acc()});
    pr.regs.push_back({DSP_B, acc()});
    for (unsigned i = 0; i < 8; i++) {
      uint32_t m = ((rev_wanted_ >> i) & 1) && pick(8) ? 0 : modifier();
      pr.regs.push_back({DSP_M0 + i, m});
      pr.regs.push_back({DSP_R0 + i, pointer(m)});
      // reverse carry also steps by the powers of two of an FFT's passes
      pr.regs.push_back({DSP_N0 + i, m == 0 && pick(2) ? 1u << pick(10) : pick(4)});
    }
    pr.steps = 1 + pick(blocks_ ? 500 : 250);
    return pr;
  }

 private:
  std::mt19937 rng_;
  bool loops_;
  Program *p_ = nullptr;
  uint32_t rev_wanted_ = 0;  // address registers to have reverse carry, mostly
  bool blocks_;
  uint32_t pick(uint32_t n) { return (uint32_t)(rng_() % n); }
  uint32_t here() const { return kStart + (uint32_t)p_->p.size(); }

  void emit(uint32_t w, std::initializer_list<uint32_t> more) {
    p_->starts.push_back(here());
    p_->p.push_back(w);
    for (uint32_t m : more) p_->p.push_back(m);
  }

  uint32_t byte() {
    for (;;) {
      uint32_t b = pick(256);
      if (b != 0x04 && b != 0x08 && b != 0x0C) return b;
    }
  }
  uint32_t data_reg() { return 4 + pick(12); }  // x0 .. b
  uint32_t ea() {
    uint32_t mode = pick(7);
    return ((mode == 6 ? 7 : mode) << 3) | pick(8);  // no absolute or immediate
  }

  // A one-word parallel instruction.
  uint32_t parallel() {
    switch (pick(7)) {
      case 0: return 0x200000 | byte();  // no move
      case 1:
      case 2: return 0x800000 | (pick(0x8000) << 8) | byte();  // XY
      case 3: {  // X: or Y: with a data register
        uint32_t r = data_reg();
        return 0x404000 | ((r >> 3) << 20) | (pick(2) << 19) | ((r & 7) << 16) |
               (pick(2) << 15) | (ea() << 8) | byte();
      }
      case 4: return 0x200000 | (data_reg() << 13) | (data_reg() << 8) | byte();  // R
      case 5: return 0x200000 | (data_reg() << 16) | (pick(256) << 8) | byte();  // #xx
      default: return 0x204000 | (pick(32) << 8) | byte();  // U
    }
  }

  // A multiply (or none) with an XY move, an X: or Y: move by an address
  // register or a short address, or no move.
  uint32_t mul_parallel() {
    uint32_t b = pick(4) == 0 ? 0 : 0x80 | pick(0x80);
    switch (pick(5)) {
      case 0: return 0x200000 | b;
      case 1:
      case 2: return 0x800000 | (pick(0x8000) << 8) | b;
      default: {
        uint32_t r = pick(3) ? 4 + pick(4) : 0xE + pick(2);  // x0..y1, a, b
        bool is_ea = pick(4) != 0;
        uint32_t ea = is_ea ? (pick(5) << 3) | pick(8) : pick(64);
        return 0x400000 | ((r >> 3) << 20) | (pick(2) << 19) | ((r & 7) << 16) |
               (is_ea ? 0x4000 : 0) | (pick(2) << 15) | (ea << 8) | b;
      }
    }
  }

  // do #c,la over multiplies and moves, with up to depth loops of them
  // inside, now and then a word no block takes (a test, a jump), and
  // copies of one multiply with its loads.
  void loop(std::vector<uint32_t> *plain, unsigned depth) {
    emit(0x060080 | (pick(5) << 8), {});  // do #c,la, c = 0 skips it
    emit(0, {});
    size_t la_word = p_->p.size() - 1;
    for (unsigned n = 1 + pick(6), i = 0; i < n; i++) {
      uint32_t k = pick(12);
      if (k == 0 && depth > 0) {
        loop(plain, depth - 1);
      } else if (k == 1) {
        emit(0, {});
      } else if (k == 2) {
        plain->push_back(here());
        emit(parallel(), {});
      } else {
        plain->push_back(here());
        emit(mul_parallel(), {});
      }
    }
    p_->p[la_word] = here() - 1;
  }


  // A load of a register from X or Y memory and a store of it, in either
  // order, with post-increment (now and then of another register each,
  // through one address register, or with an operation).
  void copy_body(std::vector<uint32_t> *plain) {
    static constexpr uint32_t regs[] = {4, 5, 6, 7, 0xE, 0xF};  // x0 .. y1, a, b
    uint32_t c = regs[pick(6)], rn[2] = {pick(8), 0};
    rn[1] = pick(16) ? (rn[0] + 1 + pick(7)) & 7 : rn[0];
    bool load_first = pick(2);
    for (int i = 0; i < 2; i++) {
      bool read = (i == 0) == load_first;
      uint32_t r = pick(16) ? c : data_reg();
      uint32_t ea = (3 << 3) | rn[i];
      plain->push_back(here());
      emit(0x404000 | ((r >> 3) << 20) | (pick(2) << 19) | ((r & 7) << 16) | (read << 15) |
               (ea << 8) | (pick(16) ? 0 : byte()),
           {});
    }
  }

  // Jump forms that follow a test in pairs: jcc xxx, jcc xxxx, bcc xx,
  // bcc xxxx.
  enum JumpForm { J_SHORT, J_LONG, B_SHORT, B_LONG, J_FORMS };
  struct Jump {
    size_t word;    // its first word
    JumpForm form;
  };

  // A TST or CMP (now and then another operation) and a conditional jump
  // or branch of any form after it, now and then a second one after that,
  // their targets set when the block ends.
  void pair(std::vector<Jump> *jumps, std::vector<uint32_t> *plain) {
    static constexpr uint32_t tests[] = {0x03, 0x0B, 0x05, 0x0D, 0x45, 0x4D,
                                         0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D};
    plain->push_back(here());
    emit(0x200000 | (pick(8) ? tests[pick(12)] : byte()), {});
    for (uint32_t n = pick(3) ? 1 : 2; n > 0; n--) {
      JumpForm form = (JumpForm)pick(J_FORMS);
      uint32_t cc = pick(16);
      p_->pair_jumps.push_back(here());
      if (form == J_SHORT || form == B_SHORT) plain->push_back(here());
      switch (form) {
        case J_SHORT: emit(0x0E0000 | (cc << 12), {}); break;
        case J_LONG: emit(0x0AF0A0 | cc, {0}); break;
        case B_SHORT: emit(0x050400 | (cc << 12), {}); break;
        default: emit(0x0D1040 | cc, {0}); break;
      }
      jumps->push_back({p_->p.size() - (form == J_LONG || form == B_LONG ? 2 : 1), form});
    }
  }

  void aim(const Jump &j, uint32_t target) {
    uint32_t at = kStart + (uint32_t)j.word;
    uint32_t disp = (target - at) & 0xFFFFFF;
    switch (j.form) {
      case J_SHORT: p_->p[j.word] |= target; break;
      case J_LONG: p_->p[j.word + 1] = target; break;
      case B_SHORT: p_->p[j.word] |= ((disp >> 5) & 0xF) << 6 | (disp & 0x1F); break;
      default: p_->p[j.word + 1] = disp; break;
    }
  }

  // n instructions; in a loop body, forward jumps stay inside it (a pair
  // at its end jumps back into it). With parallel, parallel instructions
  // alone.
  void block(unsigned n, std::vector<uint32_t> *plain, bool body, bool parallel_only = false) {
    std::vector<size_t> jumps;  // words to point at a later instruction
    std::vector<Jump> pair_jumps;
    const uint32_t first = here();
    const size_t first_start = p_->starts.size();
    for (unsigned i = 0; i < n; i++) {
      bool last = i + 1 == n;
      uint32_t k = parallel_only ? 4 + pick(6) : pick(11);
      if (k == 10 && (!last || (body && pick(2)))) {
        pair(&pair_jumps, plain);
      } else if (k == 0 && !last) {
        // rep #k of an instruction, or of a move alone, which a run may
        // repeat in one go (up to a write to a watched page)
        uint32_t w = parallel();
        bool move = pick(2) && (w & 0xFFC000) != 0x204000;  // not U
        emit(0x0600A0 | ((1 + pick(move ? 40 : 5)) << 8), {});
        emit(move ? w & ~0xFFu : w, {});
      } else if (k == 1 && !last) {
        emit(0x0E0000 | (pick(16) << 12), {});  // jcc, target below
        jumps.push_back(p_->p.size() - 1);
      } else if (k == 2) {
        emit(0, {});  // nop
      } else if (k <= 5 && parallel_only) {
        // an XY move stepping both registers by +Nn, as an FFT's twiddle
        // pointers step with reverse carry
        uint32_t rx = pick(8), ry = pick(4);
        rev_wanted_ |= (1u << rx) | (1u << (ry | ((rx & 4) ^ 4)));
        plain->push_back(here());
        emit(0x900800 | (pick(2) << 22) | (pick(16) << 16) | (pick(2) << 15) | (ry << 13) |
                 (rx << 8) | (pick(2) ? 0 : byte()),
             {});
      } else if (k == 3) {
        // copies of a multiply with its two post-increment loads, which a
        // run may take in one go
        uint32_t w = 0xF09800 | (pick(2) << 18) | (pick(2) << 16) | (pick(4) << 13) |
                     (pick(8) << 8) | 0x80 | pick(0x80);
        for (uint32_t c = 2 + pick(5); c > 0; c--) {
          plain->push_back(here());
          emit(w, {});
        }
      } else {
        plain->push_back(here());
        emit(parallel(), {});
      }
    }
    uint32_t end = here();  // the loop's LA is end - 1
    // an instruction of the block from lo on (or the one after the block,
    // outside a loop body), or any of the block where none is
    auto target = [&](uint32_t lo) {
      std::vector<uint32_t> at;
      for (uint32_t from : {lo, first}) {
        for (size_t i = first_start; i < p_->starts.size(); i++)
          if (p_->starts[i] >= from) at.push_back(p_->starts[i]);
        if (!body) at.push_back(end);
        if (!at.empty()) break;
      }
      return at[pick((uint32_t)at.size())];
    };
    for (size_t j : jumps) p_->p[j] |= target(kStart + (uint32_t)j + 1);
    for (const Jump &j : pair_jumps)
      aim(j, target(kStart + (uint32_t)j.word + (j.form == J_LONG || j.form == B_LONG ? 2 : 1)));
  }

  uint32_t data() {
    switch (pick(4)) {
      case 0: return pick(2) ? 0x7FFFFF : 0x800000;
      case 1: return pick(0x100);
      default: return (uint32_t)rng_() & 0xFFFFFF;
    }
  }
  uint64_t acc() {
    uint64_t v = ((uint64_t)rng_() << 32 | rng_()) & 0xFFFFFFFFFFFFFFull;
    switch (pick(4)) {
      case 0: return pick(2) ? 0x7FFFFF00000000ull | (v & 0xFFFFFFFF) : 0x80000000000000ull;
      case 1: return 0;
      default: return v;
    }
  }
  uint64_t sr() {
    uint64_t s = 0xC00300 | pick(0x100);
    if (pick(4) == 0) s |= (uint64_t)(1 + pick(2)) << 10;  // S0 or S1
    if (pick(6) == 0) s |= 1u << 20;                       // SM
    if (pick(3) == 0) s |= 1u << 21;                       // RM
    return s;
  }
  uint32_t modifier() {
    switch (pick(6)) {
      case 0: return 0;  // reverse carry
      case 1: return 1 + pick(0x3FF);
      case 2: return 1 + pick(16);
      default: return 0xFFFFFF;
    }
  }
  // away from 0, so that a run's steps stay in the compared words
  uint32_t pointer(uint32_t m) {
    if (m >= 1 && m <= 0x7FFF) {
      uint32_t size = 2u << (31 - __builtin_clz(m));
      uint32_t base = 0x400 + ((pick(0x400) / size) * size);
      return (base + pick(size)) & 0xFFF;
    }
    return 0x400 + pick(0x400);
  }
};

enum Way { STEPS, ONE_GO, CYCLE_BP, TRACE, AT_BP, COUNT_STEPS, AT_COUNT };

class SimMixed : public SimTest {
 protected:
  void set_up(const Program &pr) {
    poke(SP_P, kStart, pr.p);
    poke(SP_X, 0, pr.x);
    poke(SP_Y, 0, pr.y);
    for (auto [r, v] : pr.regs) set_reg(r, v);
  }

  State state(DiUInt32T cause, const Program &pr) {
    State s;
    s.cause = cause;
    for (DiUInt32T r : kRegs) s.regs.push_back(reg(r));
    for (int i = 0; i < 8; i++) {
      s.regs.push_back(reg(DSP_R0 + i));
      s.regs.push_back(reg(DSP_N0 + i));
      s.regs.push_back(reg(DSP_M0 + i));
    }
    s.x = peek(SP_X, 0, kData);
    s.y = peek(SP_Y, 0, kData);
    s.p = peek(SP_P, kStart, pr.p.size());
    return s;
  }

  // The program run one way from a fresh library. With a breakpoint at bp
  // (AT_BP), steps are taken one at a time until the PC reaches it when
  // stepped (STEPS with bp), or one run stops there.
  // With a count breakpoint (COUNT_STEPS stepped, AT_COUNT one run), one of
  // kind after every cycles or instructions is set first.
  State run(const Program &pr, Way way, uint32_t bp = 0, DiBreakpointKindT kind = DI_BP_CYCLES,
            uint64_t every = 0) {
    set_up(pr);
    // decoded once before, as a program that ran is (its start, or all
    // that a run of decode_run_ dispatches reaches)
    if (pick_decoded_) {
      if (decode_run_ != 0)
        step(decode_run_);
      else
        for (DiUInt32T i = 0; i < 3; i++) step(1);
      set_up(pr);
    }
    DiUInt32T cause = DI_WAIT_SINGLESTEP;
    if (watch_space_ != 0) {
      DiBreakpointT b{};
      b.dbkKind = watch_kind_;
      b.u.Data.daBp = addr(watch_space_, watch_at_);
      b.u.Data.dnSize = 1;
      DiBreakpointIdT id{};
      EXPECT_EQ(L.DiBreakpointSet(&id, b), DI_OK);
    }
    if (way == COUNT_STEPS || way == AT_COUNT) {
      DiBreakpointT b = count_bp(kind, every);
      DiBreakpointIdT id{};
      EXPECT_EQ(L.DiBreakpointSet(&id, b), DI_OK);
    }
    if (way == STEPS || way == COUNT_STEPS) {
      // a run stops before the instruction at bp, and only if its budget
      // has a dispatch left for it
      for (DiUInt32T i = 0; i < pr.steps; i++) {
        if (bp && i > 0 && reg(DSP_PC) == bp) {
          cause = DI_WAIT_CODEBP;
          break;
        }
        DiExitStatusT st = step(1);
        if (st.dnCause != DI_WAIT_SINGLESTEP) {
          cause = st.dnCause;
          break;
        }
      }
    } else {
      if (way == CYCLE_BP) {
        DiBreakpointT b{};
        b.dbkKind = DI_BP_CYCLES;
        b.u.Cycles.dvCycle = mkval(1ull << 40);
        DiBreakpointIdT id{};
        EXPECT_EQ(L.DiBreakpointSet(&id, b), DI_OK);
      }
      if (way == TRACE) { EXPECT_EQ(L.DiTraceSwitchOn(1), DI_OK); }
      if (way == AT_BP) code_bp(bp);
      cause = step(pr.steps).dnCause;
    }
    State s = state(cause, pr);
    TearDown();
    SetUp();
    return s;
  }
  // The program run every way, each compared with single steps.
  void check(const Program &pr, std::mt19937 &rng) {
    State ref = run(pr, STEPS);
    for (Way w : {ONE_GO, CYCLE_BP, TRACE}) {
      SCOPED_TRACE(w);
      State got = run(pr, w);
      ASSERT_EQ(got.cause, ref.cause);
      ASSERT_EQ(got.regs, ref.regs);
      ASSERT_EQ(got.x, ref.x);
      ASSERT_EQ(got.y, ref.y);
      ASSERT_EQ(got.p, ref.p);
    }
    // a breakpoint on an instruction past the first, now and then on the
    // jump after a test
    uint32_t bp = pr.starts[1 + rng() % (pr.starts.size() - 1)];
    if (!pr.pair_jumps.empty() && rng() % 2) bp = pr.pair_jumps[rng() % pr.pair_jumps.size()];
    SCOPED_TRACE(::testing::Message() << "breakpoint at P:$" << std::hex << bp);
    State ref_bp = run(pr, STEPS, bp);
    State got_bp = run(pr, AT_BP, bp);
    ASSERT_EQ(got_bp.cause, ref_bp.cause);
    ASSERT_EQ(got_bp.regs, ref_bp.regs);
    ASSERT_EQ(got_bp.x, ref_bp.x);
    ASSERT_EQ(got_bp.y, ref_bp.y);
    ASSERT_EQ(got_bp.p, ref_bp.p);
    // a data breakpoint on the word an address register starts at, on
    // reads and writes, and on writes alone (reads go the fast way then)
    for (DiBreakpointKindT kind : {DI_BP_READWRITE, DI_BP_WRITE}) {
      std::vector<uint32_t> starts;
      for (auto [r, v] : pr.regs)
        if (r >= DSP_R0 && r < DSP_R0 + 8) starts.push_back((uint32_t)v);
      watch_space_ = rng() % 2 ? SP_X : SP_Y;
      watch_at_ = starts[rng() % starts.size()];
      watch_kind_ = kind;
      SCOPED_TRACE(::testing::Message() << "data breakpoint " << kind << " at " << watch_space_
                                        << ":$" << std::hex << watch_at_);
      State ref_w = run(pr, STEPS);
      State got_w = run(pr, ONE_GO);
      watch_space_ = 0;
      ASSERT_EQ(got_w.cause, ref_w.cause);
      ASSERT_EQ(got_w.regs, ref_w.regs);
      ASSERT_EQ(got_w.x, ref_w.x);
      ASSERT_EQ(got_w.y, ref_w.y);
      ASSERT_EQ(got_w.p, ref_w.p);
    }
    // a count breakpoint that fires within the run, in cycles or in
    // instructions
    uint64_t cycles = ref.regs[13];
    static_assert(kRegs[13] == DSP_CYC, "the cycle counter's place");
    for (DiBreakpointKindT kind : {DI_BP_CYCLES, DI_BP_INSTRUCTIONS}) {
      uint64_t every = 1 + rng() % (kind == DI_BP_CYCLES ? cycles + 1 : pr.steps);
      SCOPED_TRACE(::testing::Message() << "count breakpoint " << kind << " after " << every);
      State ref_n = run(pr, COUNT_STEPS, 0, kind, every);
      State got_n = run(pr, AT_COUNT, 0, kind, every);
      ASSERT_EQ(got_n.cause, ref_n.cause);
      ASSERT_EQ(got_n.regs, ref_n.regs);
      ASSERT_EQ(got_n.x, ref_n.x);
      ASSERT_EQ(got_n.y, ref_n.y);
      ASSERT_EQ(got_n.p, ref_n.p);
    }
  }

  // Programs of maker, each run every way and compared with its single
  // steps.
  void compare_ways(Maker &maker, int programs, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < programs; i++) {
      Program pr = maker.make();
      pick_decoded_ = i % 2;
      SCOPED_TRACE(::testing::Message() << "program " << i << ", " << pr.p.size() << " words, "
                                        << pr.steps << " steps");
      check(pr, rng);
      if (HasFatalFailure()) return;
    }
  }

  bool pick_decoded_ = false;
  DiUInt32T decode_run_ = 0;
  DiUInt32T watch_space_ = 0;  // a data breakpoint on this word, if not 0
  DiBreakpointKindT watch_kind_ = DI_BP_READWRITE;  // ... of this kind
  uint32_t watch_at_ = 0;
};

TEST_F(SimMixed, RandomProgramsEndAlikeHoweverTheyRun) {
  Maker maker(115);
  compare_ways(maker, 150, 7);
}

// The same for programs whose DO loops a block may run: multiplies and
// moves of every shape, loops inside loops, loops of no pass.
TEST_F(SimMixed, RandomLoopBlocksEndAlikeHoweverTheyRun) {
  Maker maker(2027, true);
  compare_ways(maker, 150, 11);
}

// Loops that a DO runs as a block: block copies, and bodies of parallel
// instructions with the twiddle steps of an FFT.
TEST_F(SimMixed, LoopsRunAsBlocksEndAlikeHoweverTheyRun) {
  Maker maker(116, false, true);
  decode_run_ = 400;
  compare_ways(maker, 80, 7);
}

}  // namespace
