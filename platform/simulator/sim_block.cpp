// DO loops run as blocks: when a DO starts a loop whose body is made of
// parallel multiplies and moves of the common shapes (and DO loops of them
// inside), the passes run here, out of the run loop: each instruction is
// one call of a handler with its multiply and the shape of its move
// compiled in, the stretches between pass ends run with no look after
// each instruction, the passes of an innermost loop one after another in
// one call, the loop set-up and exits inline, and the condition codes are
// made once from the last result. The body is looked at once and kept (a
// small cache by its addresses), checked against the decoded entries each
// time a loop starts.
//
// A block runs what single steps would run, and stops where they would:
// after the dispatches left in the slice (sim.run_left, as runs of copies
// count them), after the instruction that reaches a cycle limit, before a
// write to a page that takes the slow way (a watched word, the host-I/O
// port), and after an instruction that raised an event. It runs only where
// nothing in it can take another way: no read-watched X or Y memory, its
// address registers linear or modulo, no scaling or saturation mode, no
// entry with a flag but a loop end's (a breakpoint, the run-until address,
// a word to decode). Its instructions write no P memory, no address,
// offset or modifier register and no mode bit, so what held when it
// started holds throughout.
#include "platform/simulator/sim_alu.h"
#include "platform/simulator/sim_ops.h"
#include "platform/simulator/sim_tools.h"

#include <array>
#include <utility>

namespace {

constexpr uint32_t BLK_WORDS = 64;  // the longest body
constexpr uint8_t BLK_NONE = 0xFF;

enum BlkKind : uint8_t {
  BK_OP,   // a parallel instruction (or NOP): its handler
  BK_DO,   // DO #count (a loop inside)
  BK_END,  // past the body
};

struct BlkOp;
// The op's instruction on the simulated state, with the condition codes
// left to blk_ccr: the op after it, or null (nothing done) where it
// writes to a page that takes the slow way. What it returns is what the
// runner goes on with, so that it keeps no op of its own across the call.
typedef const BlkOp *(*BlkFn)(const BlkOp &o);

struct BlkOp {
  BlkFn fn;
  uint8_t kind, cyc;
  uint8_t s1, s2, d;        // a multiply's operands (indices of sim.xr) and destination
  bool neg, acc_in, round;  // -, MAC (adds to D), R
  // XY: rx, ry, the registers ee, ff (0 x0/y0, 1 x1/y1, 2 a, 3 b)
  // X: or Y:: rn, the short address, the register (X0..Y1 as 0..3, A and
  // B as 4, 5)
  uint8_t rx, ry, ee, ff;
  // the ops from this one on that are BK_OP and end no pass of any loop
  // of the block, and the op after them if it is BK_OP, and the cycles of
  // all but the last
  uint8_t free;
  uint16_t free_cyc;
  // an op whose end may end a pass: the first op of the innermost loop
  // that ends there, or BLK_NONE
  uint8_t back;
  // BK_DO whose loop is one stretch (see blk_make): the ops of its body,
  // or 0
  uint8_t body_n;
  uint32_t pc, end;  // its address, the address after it
  uint32_t count, last;  // BK_DO: the count and the loop's last address
  uint32_t body_cyc;  // BK_DO with body_n: the cycles of a pass
};
// (the fields of a DO's loop sit where the others leave room)
static_assert(sizeof(BlkOp) == 48, "BlkOp stays small");

struct Block {
  uint32_t start = ~0u, end = 0;  // the body's first and last address
  bool ok = false;                // it runs as a block
  uint8_t nops = 0;               // entries looked at (up to the one refused)
  uint8_t regs = 0;               // address registers its moves use
  uint8_t nloops = 0;             // loops (its own and those inside)
  // its ops are ops ending no pass but the last, which ends its own, and
  // DOs of one stretch (body_n), so that a pass is one call after another
  // (set when it is made, so that the cache's start-up code stays as it
  // was: it comes before the run loop's, which is as fast as where it falls)
  bool flat;
  uint64_t pass_n, pass_cyc;  // flat: the dispatches and cycles of a pass
  uint32_t la1[BLK_WORDS];        // the addresses after their last words
  uint8_t at[BLK_WORDS];          // op by address - start, BLK_NONE between
  uint64_t key[BLK_WORDS];        // each op's entry as it was looked at
  BlkOp op[BLK_WORDS + 1];        // and one past the body's end
};

// The cache of bodies, by the address of their start. Like the rest of
// the simulated state it is touched by the thread that runs the target.
constexpr unsigned BLK_CACHE = 32;
Block blk_cache[BLK_CACHE];

// What the condition codes need while a block runs: its multiplies set V,
// Z, N, E and U from their result and L with V, so that the last result
// and whether any overflowed make them; the moves' limiter adds S and L.
// No result yet: no 56-bit value sign-extended to 64 bits is this.
constexpr int64_t BLK_NO_RESULT = INT64_MIN;
// The last result's overflow is bit 60 flipped in res (one store a
// multiply): sx56 gives the result back, and differs where it overflowed.
constexpr int64_t BLK_OVF = 1ll << 60;
struct BlkCcr {
  int64_t res;  // or BLK_NO_RESULT
  bool any, rm;
  uint32_t sl;           // L of the moves' limiter
  uint64_t s;            // bit 46 set: S of the moves' limiter
  const BlkOp *stop_at;  // the op whose handler did nothing
  // a DO of one stretch that stopped in a pass (blk_do_passes): the
  // dispatches and cycles it ran
  uint64_t do_n, do_cyc;
  bool do_in;  // (blk_flat_passes) the op that stopped is in a DO's loop
};
BlkCcr blk;

// A handler's way out before its op.
__attribute__((noinline)) const BlkOp *blk_stop(const BlkOp &o) {
  blk.stop_at = &o;
  return nullptr;
}

// The condition codes into sim.sr.
SIM_INLINE void blk_ccr() {
  if (blk.res != BLK_NO_RESULT)
    sim.sr = mac_ccr(blk.any ? sim.sr | CCR_L : sim.sr, sx56(blk.res), sx56(blk.res) != blk.res);
  sim.sr |= blk.sl | (((blk.s >> 46) & 1) ? CCR_S : 0);
  blk.res = BLK_NO_RESULT;
  blk.any = false;
  blk.sl = 0;
  blk.s = 0;
}

// The SR a DO inside the block pushed, its condition codes left to make
// from the state as it was then (blk): the stack's word is seen only once
// the block ends, and a DO that loops again pushes over it, so that the
// codes are made once a block rather than once a loop.
struct BlkPend {
  BlkCcr at;
  unsigned slot;  // of ssl, or 0: none
};
BlkPend blk_pend;

// The pushed SR's condition codes made.
SIM_INLINE void blk_pend_done() {
  unsigned p = blk_pend.slot;
  if (p == 0) return;
  const BlkCcr &c = blk_pend.at;
  uint32_t v = sim.ssl[p];
  if (c.res != BLK_NO_RESULT) v = mac_ccr(c.any ? v | CCR_L : v, sx56(c.res), sx56(c.res) != c.res);
  v |= c.sl | (((c.s >> 46) & 1) ? CCR_S : 0);
  sim.ssl[p] = v & M24;
  blk_pend.slot = 0;
}

// A whole accumulator to 24 bits (no scaling in a block).
SIM_INLINE uint32_t blk_lim(int64_t v) {
  blk.s |= (uint64_t)v ^ ((uint64_t)v << 1);  // S: bits 46 and 45 differ
  if (SIM_LIKELY((uint64_t)(v + (1ll << 47)) < (1ull << 48))) return acc_hi(v);
  blk.sl |= CCR_L;
  return v < 0 ? 0x800000u : 0x7FFFFFu;
}

// Rn - 1 for a linear or modulo register by its step's mask and m
// (sim.inc): a linear one has M24 for both, so that only 0 wraps.
SIM_INLINE uint32_t blk_dec(unsigned rn, uint32_t r) {
  uint32_t mask = sim.inc[rn].mask, m = sim.inc[rn].m;
  uint32_t off = r & mask;
  if (off == 0) return (r + m) & M24;
  return (off > m + 1 ? r - m - 2 : r - 1) & M24;
}

// An XY half's update (00 none, 01 +Nn, 10 -1, 11 +1).
template <unsigned MM>
SIM_INLINE uint32_t blk_xy_step(unsigned rn, uint32_t r) {
  if constexpr (MM == 2) return blk_dec(rn, r);
  else return sim_agu_xy_lm(MM, rn, r);
}

SIM_INLINE uint32_t blk_pair_rd(unsigned c, unsigned base) {
  return c < 2 ? sim.xr[base + c] : blk_lim(sim.acc[c & 1]);
}

// The multiply of the op by MK: 0 none, 1 + its low three bits (-, MAC,
// R) for those compiled in, BLK_MK_ANY for those read from the op.
constexpr unsigned BLK_MK_ANY = 9;
template <unsigned MK>
SIM_INLINE void blk_mul(const BlkOp &o) {
  if constexpr (MK != 0) {
    constexpr unsigned K = MK - 1;
    constexpr bool ANY = MK == BLK_MK_ANY;
    int64_t f = frac_mul(sim.xr[o.s1], sim.xr[o.s2]);
    if (ANY ? o.neg : (K & 4) != 0) f = -f;
    int64_t base = (ANY ? o.acc_in : (K & 2) != 0) ? sim.acc[o.d] : 0;
    bool v;
    int64_t res = mac_sum(base, f, ANY ? o.round : (K & 1) != 0, blk.rm, &v);
    sim.acc[o.d] = res;
    blk.res = v ? res ^ BLK_OVF : res;
    if (SIM_UNLIKELY(v)) blk.any = true;
  }
}

template <unsigned MK>
const BlkOp *blk_none(const BlkOp &o) {
  blk_mul<MK>(o);
  return &o + 1;
}

// XY: the shape of each half compiled in, as in p_xy (sim_ops_par.cpp).
// With RP the registers are r0 and r4, the commonest pair, as constants.
template <unsigned MK, unsigned XMM, bool XREAD, unsigned YMM, bool YREAD, unsigned KXY = 0,
          bool RP = false>
const BlkOp *blk_xy(const BlkOp &o) {
  // the kinds of the registers ee and ff: read from the op (KXY 0), or
  // 1 + (a or b for ee) + 2 (a or b for ff)
  constexpr bool FIX = KXY != 0, XACC = FIX && ((KXY - 1) & 1), YACC = FIX && ((KXY - 1) & 2);
  auto rd = [&](unsigned c, unsigned base, bool acc) {
    if (!FIX) return blk_pair_rd(c, base);
    return acc ? blk_lim(sim.acc[c & 1]) : sim.xr[base + c];
  };
  auto wr = [&](unsigned c, unsigned base, bool acc, uint32_t v) {
    if (!FIX)
      pair_wr(c, base, v);
    else if (acc)
      sim.acc[c & 1] = al24(v);
    else
      sim.xr[base + c] = v;
  };
  const unsigned rx = RP ? 0 : o.rx, ry = RP ? 4 : o.ry;
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  if (!XREAD && SIM_UNLIKELY(sim.wslow[SIM_X][ax >> SIM_PAGE_BITS])) return blk_stop(o);
  if (!YREAD && SIM_UNLIKELY(sim.wslow[SIM_Y][ay >> SIM_PAGE_BITS])) return blk_stop(o);
  uint32_t vx = XREAD ? sim.mem[SIM_X][ax] : rd(o.ee, 0, XACC);
  uint32_t vy = YREAD ? sim.mem[SIM_Y][ay] : rd(o.ff, 2, YACC);
  blk_mul<MK>(o);
  sim.r[rx] = blk_xy_step<XMM>(rx, ax);
  sim.r[ry] = blk_xy_step<YMM>(ry, ay);
  if constexpr (XREAD)
    wr(o.ee, 0, XACC, vx);
  else
    sim.mem[SIM_X][ax] = vx;
  if constexpr (YREAD)
    wr(o.ff, 2, YACC, vy);
  else
    sim.mem[SIM_Y][ay] = vy;
  return &o + 1;
}

// X: or Y: with an EA of mode MODE (0 -Nn, 1 +Nn, 2 -1, 3 +1, 4 none) or
// a short address (SIM_XYM_SHORT), to or from x0..y1 (ACC false) or a, b.
// RN: the register, or 8 for the one read from the op.
template <unsigned MK, unsigned MODE, bool READ, bool ACC, int S, unsigned RN = 8>
const BlkOp *blk_xm(const BlkOp &o) {
  const unsigned rn = RN < 8 ? RN : o.rx;
  uint32_t a = MODE == SIM_XYM_SHORT ? o.ry : sim.r[rn];
  if (!READ && SIM_UNLIKELY(sim.wslow[S][a >> SIM_PAGE_BITS])) return blk_stop(o);
  uint32_t v = READ ? sim.mem[S][a] : ACC ? blk_lim(sim.acc[o.ee & 1]) : sim.xr[o.ee];
  blk_mul<MK>(o);
  if constexpr (MODE == 0) sim.r[rn] = sim_agu_lm(rn, a, sim.n[rn], true);
  else if constexpr (MODE == 1) sim.r[rn] = sim_agu_lm(rn, a, sim.n[rn], false);
  else if constexpr (MODE == 2) sim.r[rn] = blk_dec(rn, a);
  else if constexpr (MODE == 3) sim.r[rn] = sim_agu_step(rn, a);
  if constexpr (!READ)
    sim.mem[S][a] = v;
  else if constexpr (ACC)
    sim.acc[o.ee & 1] = al24(v);
  else
    sim.xr[o.ee] = v;
  return &o + 1;
}

// The handlers by shape, with the multiply (and for XY the kinds of the
// registers) compiled in where the addresses step by one (the common
// way), read from the op elsewhere. XY:
// the shape xmm, x read, ymm, y read in six bits; X: and Y:: the mode (the
// short address as 5), read, a or b, Y in five.
template <unsigned MK, unsigned S, unsigned KXY = 0, bool RP = false>
constexpr BlkFn blk_xy_at() {
  return blk_xy<MK, (S >> 4) & 3, ((S >> 3) & 1) != 0, (S >> 1) & 3, (S & 1) != 0, KXY, RP>;
}
template <unsigned MK, unsigned S, unsigned RN = 8>
constexpr BlkFn blk_xm_at() {
  constexpr unsigned MODE = (S >> 3) == 5 ? SIM_XYM_SHORT : S >> 3;
  return blk_xm<MK, MODE, ((S >> 2) & 1) != 0, ((S >> 1) & 1) != 0, (S & 1) ? SIM_Y : SIM_X, RN>;
}
template <unsigned MK, size_t... I>
constexpr std::array<BlkFn, sizeof...(I)> blk_xy_row(std::index_sequence<I...>) {
  return {blk_xy_at<MK, I>()...};
}
template <unsigned MK, size_t... I>
constexpr std::array<BlkFn, sizeof...(I)> blk_xm_row(std::index_sequence<I...>) {
  return {blk_xm_at<MK, I>()...};
}
// the steps by one: xmm and ymm 2 or 3 (shapes 0b1x1x1x), X: and Y: modes
// 2 and 3 (0b01xxx); with the registers as constants where they are r0
// and r4 (XY), each register (X: and Y:)
template <unsigned MK, bool RP, size_t... I>
constexpr std::array<BlkFn, sizeof...(I)> blk_xy_step_row(std::index_sequence<I...>) {
  return {blk_xy_at<MK, ((2 | ((I >> 3) & 1)) << 4) | (((I >> 2) & 1) << 3) |
                            ((2 | ((I >> 1) & 1)) << 1) | (I & 1), 1 + (I >> 4), RP>()...};
}
template <unsigned MK, unsigned RN, size_t... I>
constexpr std::array<BlkFn, sizeof...(I)> blk_xm_step_row(std::index_sequence<I...>) {
  return {blk_xm_at<MK, 0x10 | I, RN>()...};
}
template <bool RP, size_t... K>
constexpr std::array<std::array<BlkFn, 64>, sizeof...(K)> blk_xy_step(std::index_sequence<K...>) {
  return {blk_xy_step_row<K, RP>(std::make_index_sequence<64>{})...};
}
template <unsigned RN, size_t... K>
constexpr std::array<std::array<BlkFn, 16>, sizeof...(K)> blk_xm_step(std::index_sequence<K...>) {
  return {blk_xm_step_row<K + 1, RN>(std::make_index_sequence<16>{})...};
}
template <size_t... RN>
constexpr std::array<std::array<std::array<BlkFn, 16>, 8>, sizeof...(RN)> blk_xm_step_rn(
    std::index_sequence<RN...>) {
  return {blk_xm_step<RN>(std::make_index_sequence<8>{})...};
}
constexpr std::array<BlkFn, 64> blk_xy_any[2] = {
    blk_xy_row<0>(std::make_index_sequence<64>{}),
    blk_xy_row<BLK_MK_ANY>(std::make_index_sequence<64>{})};
constexpr std::array<BlkFn, 48> blk_xm_any[2] = {
    blk_xm_row<0>(std::make_index_sequence<48>{}),
    blk_xm_row<BLK_MK_ANY>(std::make_index_sequence<48>{})};
constexpr std::array<std::array<BlkFn, 64>, 9> blk_xy_by_mk[2] = {
    blk_xy_step<false>(std::make_index_sequence<9>{}),
    blk_xy_step<true>(std::make_index_sequence<9>{})};
constexpr auto blk_xm_by_mk = blk_xm_step_rn(std::make_index_sequence<8>{});

// The handler of an XY move with the multiply byte b (0: none) and the
// registers ee and ff, the address registers rx and ry.
BlkFn blk_xy_fn(unsigned b, unsigned xmm, bool xread, unsigned ymm, bool yread, unsigned ee,
                unsigned ff, unsigned rx, unsigned ry) {
  if (xmm >= 2 && ymm >= 2)
    return blk_xy_by_mk[rx == 0 && ry == 4][b != 0 ? 1 + (b & 7) : 0][((ee >> 1) << 4) | ((ff >> 1) << 5) | ((xmm & 1) << 3) |
                               (xread << 2) | ((ymm & 1) << 1) | yread];
  return blk_xy_any[b != 0][(xmm << 4) | (xread << 3) | (ymm << 1) | yread];
}

// The handler of an X: or Y: move (mode 5: a short address) by rn.
BlkFn blk_xm_fn(unsigned b, unsigned mode, bool read, bool acc, bool y, unsigned rn) {
  unsigned low = (read << 2) | (acc << 1) | y;
  if (b != 0 && (mode == 2 || mode == 3))
    return blk_xm_by_mk[rn & 7][b & 7][((mode & 1) << 3) | low];
  return blk_xm_any[b != 0][(mode << 3) | low];
}

constexpr uint64_t KEY_LOOP = (uint64_t)SIM_DF_LOOP << 48;

const BlkOp *blk_do_passes(const BlkOp &o);

// The op of a decoded one-word parallel instruction, or false.
bool blk_parallel(const SimDec &e, BlkOp &o, uint8_t *regs) {
  uint32_t w = e.w;
  if (w < 0x100000) return false;
  unsigned b = w & 0xFF;
  if (b != 0 && b < 0x80) return false;  // only multiplies
  bool mul = b != 0;
  if (mul) {
    static constexpr uint8_t s1[8] = {0, 2, 1, 3, 0, 2, 1, 3};
    static constexpr uint8_t s2[8] = {0, 2, 0, 2, 3, 0, 2, 1};
    unsigned q = (b >> 4) & 7;
    o.s1 = s1[q];
    o.s2 = s2[q];
    o.d = (b >> 3) & 1;
    o.neg = (b >> 2) & 1;
    o.acc_in = (b >> 1) & 1;
    o.round = b & 1;
  }
  if (w & 0x800000) {
    o.rx = (uint8_t)F(w, 10, 8);
    o.ry = (uint8_t)(F(w, 14, 13) | ((o.rx & 4) ^ 4));
    o.ee = (uint8_t)F(w, 19, 18);
    o.ff = (uint8_t)F(w, 17, 16);
    *regs |= (uint8_t)((1u << o.rx) | (1u << o.ry));
    o.fn = blk_xy_fn(b, F(w, 12, 11), w & 0x8000, F(w, 21, 20), w & 0x400000, o.ee, o.ff,
                     o.rx, o.ry);
    return true;
  }
  if ((w >> 22) == 1) {
    if ((w >> 20) == 4 && !(w & 0x40000)) return false;  // L:
    unsigned c = (F(w, 21, 20) << 3) | F(w, 18, 16);
    unsigned k = sim_move_reg(c);
    if (k == SIM_MR_ANY) return false;
    unsigned ea = F(w, 13, 8);
    bool is_ea = w & 0x4000;
    if (is_ea && (ea >> 3) > 4) return false;
    o.rx = (uint8_t)(ea & 7);
    o.ry = (uint8_t)ea;  // the short address
    o.ee = (uint8_t)(k == SIM_MR_XR ? c - 4 : 4 + (c & 1));
    if (is_ea) *regs |= (uint8_t)(1u << o.rx);
    o.fn = blk_xm_fn(b, is_ea ? ea >> 3 : 5, w & 0x8000, k == SIM_MR_ACC,
                     mem_space(w, 19) == SIM_Y, o.rx);
    return true;
  }
  if ((w >> 8) == 0x2000) {
    o.fn = mul ? blk_none<BLK_MK_ANY> : blk_none<0>;
    return true;
  }
  return false;
}

// The op of the decoded entry e at pc, or false.
bool blk_op(const SimDec &e, uint32_t pc, BlkOp &o, uint8_t *regs) {
  o = BlkOp{};
  o.pc = pc;
  o.end = (pc + e.len) & M24;
  o.cyc = e.cyc;
  o.kind = BK_OP;
  if (e.fn == sim_op_do && e.aux8 == 2) {  // DO #count
    o.kind = BK_DO;
    o.count = (F(e.w, 3, 0) << 8) | F(e.w, 15, 8);
    o.last = (e.aux & 1) ? (pc + e.ext) & M24 : e.ext & M24;
    return true;
  }
  if (e.len != 1) return false;
  if (e.w == 0) {  // NOP
    o.fn = blk_none<0>;
    return true;
  }
  return blk_parallel(e, o, regs);
}

// Whether a is the address after the last word of one of b's loops.
bool blk_loop_end(const Block &b, uint32_t a) {
  for (unsigned j = 0; j < b.nloops; j++)
    if (b.la1[j] == a) return true;
  return false;
}

// Looks at the body from start to end in page p afresh.
void blk_make(Block &b, uint32_t start, uint32_t end, const SimDecPage *p) {
  b.start = start;
  b.end = end;
  b.ok = false;
  b.nops = 0;
  b.regs = 0;
  uint32_t k = end - start + 1;
  for (uint32_t i = 0; i < k; i++) b.at[i] = BLK_NONE;
  for (uint32_t a = start; a <= end;) {
    const SimDec &e = p->e[a & SIM_PAGE_MASK];
    b.key[b.nops] = sim_dec_key(e) & ~KEY_LOOP;
    BlkOp &o = b.op[b.nops];
    o.pc = a;
    b.at[a - start] = b.nops++;
    if ((e.flags & ~SIM_DF_LOOP) != 0 || !blk_op(e, a, o, &b.regs)) return;
    // copies of a multiply with its two loads run faster as a run of
    // copies, with the registers in host registers (sim_byte_ops.h)
    if (a != start && e.w == p->e[(a - 1) & SIM_PAGE_MASK].w && (e.w & 0x80) &&
        (e.w & 0x7A9800) == 0x709800)
      return;
    if (o.end - 1 > end) return;  // the last instruction goes past LA
    a = o.end;
  }
  BlkOp &past = b.op[b.nops];
  past = BlkOp{};
  past.kind = BK_END;
  past.pc = past.end = (end + 1) & M24;
  b.nloops = 0;
  b.la1[b.nloops++] = (end + 1) & M24;
  for (unsigned i = 0; i < b.nops; i++)
    if (b.op[i].kind == BK_DO) b.la1[b.nloops++] = (b.op[i].last + 1) & M24;
  for (unsigned i = 0; i < b.nops; i++) {
    BlkOp &o = b.op[i];
    o.back = o.end == b.la1[0] ? 0 : BLK_NONE;
    for (unsigned j = 0; j < i; j++)
      if (b.op[j].kind == BK_DO && ((b.op[j].last + 1) & M24) == o.end) o.back = (uint8_t)(j + 1);
  }
  for (unsigned i = b.nops; i-- > 0;) {
    BlkOp &o = b.op[i];
    bool ends = false;  // o may end a pass
    for (unsigned j = 0; j < b.nloops; j++) ends |= o.end == b.la1[j];
    o.free = o.kind != BK_OP ? 0 : ends ? 1 : (uint8_t)(b.op[i + 1].free + 1);
    o.free_cyc = o.free <= 1 ? 0 : (uint16_t)(b.op[i + 1].free_cyc + o.cyc);
  }
  // a DO of at least one pass whose body is one stretch ending its loop
  // alone is set up, run and left at once (blk_run)
  for (unsigned i = 0; i < b.nops; i++) {
    BlkOp &o = b.op[i];
    if (o.kind != BK_DO || o.count == 0) continue;
    const BlkOp &first = b.op[i + 1];
    unsigned n = first.kind == BK_OP ? first.free : 0, j = i + n;
    if (n == 0 || j >= b.nops || b.op[j].end != ((o.last + 1) & M24) || b.op[j].back != i + 1)
      continue;
    o.body_n = (uint8_t)n;
    o.body_cyc = first.free_cyc + b.op[j].cyc;
    o.fn = blk_do_passes;
  }
  b.flat = true;
  b.pass_n = b.pass_cyc = 0;
  for (unsigned i = 0; b.flat && i < b.nops; i++) {
    const BlkOp &o = b.op[i];
    bool last = i + 1 == b.nops;
    if (o.kind == BK_OP && (o.end != b.la1[0]) != last && (last || !blk_loop_end(b, o.end))) {
      b.pass_n++;
      b.pass_cyc += o.cyc;
    } else if (o.kind == BK_DO && o.body_n != 0 && !last) {
      b.pass_n += 1 + (uint64_t)o.count * o.body_n;
      b.pass_cyc += o.cyc + (uint64_t)o.count * o.body_cyc;
      i += o.body_n;
      if (i + 1 >= b.nops) b.flat = false;  // the loop inside ends the body
    } else {
      b.flat = false;
    }
  }
  b.ok = true;
}

// The body from start to end as it is now, or null where it does not run
// as a block.
const Block *blk_find(uint32_t start, uint32_t end) {
  if (end < start || end - start >= BLK_WORDS || (start >> SIM_PAGE_BITS) != (end >> SIM_PAGE_BITS))
    return nullptr;
  const SimDecPage *p = sim.dpg[start >> SIM_PAGE_BITS];
  if (p == nullptr) return nullptr;
  Block &b = blk_cache[(start * 0x9E3779B1u) >> 27];
  bool same = b.start == start && b.end == end;
  for (unsigned i = 0; same && i < b.nops; i++)
    same = (sim_dec_key(p->e[b.op[i].pc & SIM_PAGE_MASK]) & ~KEY_LOOP) == b.key[i];
  if (!same) blk_make(b, start, end, p);
  return b.ok ? &b : nullptr;
}

}  // namespace

namespace {

// sim_loop_exit with at least two entries on the stack, LA's entries left
// to flag once the block ends: the new LA + 1.
SIM_INLINE uint32_t blk_loop_exit() {
  uint32_t p = sim.sp & 0xF;
  sim.sr = (sim.sr & ~(SR_LF | SR_FV)) | (sim.ssl[p] & (SR_LF | SR_FV));
  sim.la = sim.ssh[p - 1] & M24;
  sim.la1 = (sim.la + 1) & M24;
  sim.lc = sim.ssl[p - 1];
  p -= 2;
  sim.sp = (sim.sp & ~0xFu) | p;
  sim.sc = p;
  return sim.la1;
}

// The ops from o to e, their frames written with TRACE: e, or null before
// an op that stopped (blk.stop_at). Unrolled, so that each place in it
// calls the handler of one op of a short body. Each call starts 16 bytes
// of its own: packed closer, the calls of a pass crowd the branch
// predictor's entries for a line of code and the passes ran up to 10%
// slower, by where the linker happened to put them.
template <bool TRACE>
SIM_INLINE const BlkOp *blk_unrolled(const BlkOp *o, const BlkOp *const e, SimTraceFrame *ring,
                                     uint64_t *slot) {
#define BLK_STEP                                                 \
  asm volatile(".p2align 4");                                   \
  o = o->fn(*o);                                                 \
  if (SIM_UNLIKELY(o == nullptr)) return nullptr;                \
  if (TRACE) {                                                   \
    SimTraceFrame &f = ring[(*slot)++ & (SIM_TRACE_FRAMES - 1)]; \
    f.addr = o[-1].pc;                                           \
    f.cycles = o[-1].cyc;                                        \
  }
  switch (e - o) {
    default:
      while (e - o > 8) {
        BLK_STEP
      }
      [[fallthrough]];
    case 8: BLK_STEP [[fallthrough]];
    case 7: BLK_STEP [[fallthrough]];
    case 6: BLK_STEP [[fallthrough]];
    case 5: BLK_STEP [[fallthrough]];
    case 4: BLK_STEP [[fallthrough]];
    case 3: BLK_STEP [[fallthrough]];
    case 2: BLK_STEP [[fallthrough]];
    case 1: BLK_STEP
  }
#undef BLK_STEP
  return o;
}

// Runs a stretch (see BlkOp::free), out of line, so that no state of the
// caller's stays live across the calls.
template <bool TRACE>
__attribute__((noinline)) const BlkOp *blk_stretch(const BlkOp *o, const BlkOp *const e,
                                                   SimTraceFrame *ring, uint64_t *slot) {
  return blk_unrolled<TRACE>(o, e, ring, slot);
}

// The ops from s to e, k times over, as blk_stretch runs them once: the
// times they all ran (k, or fewer where an op stopped, blk.stop_at).
// A pass of a short body takes its ops' calls one after another, with no
// look at its length each pass.
template <bool TRACE, unsigned N>
SIM_INLINE uint64_t blk_passes_of(const BlkOp *const s, uint64_t k, SimTraceFrame *ring,
                                  uint64_t *slot) {
  for (uint64_t i = 0; i < k; i++)
    if (blk_unrolled<TRACE>(s, s + N, ring, slot) == nullptr) return i;
  return k;
}
template <bool TRACE>
__attribute__((noinline)) uint64_t blk_passes(const BlkOp *const s, const BlkOp *const e,
                                              uint64_t k, SimTraceFrame *ring, uint64_t *slot) {
  switch (e - s) {
    case 2: return blk_passes_of<TRACE, 2>(s, k, ring, slot);
    case 3: return blk_passes_of<TRACE, 3>(s, k, ring, slot);
    case 4: return blk_passes_of<TRACE, 4>(s, k, ring, slot);
    case 5: return blk_passes_of<TRACE, 5>(s, k, ring, slot);
    case 6: return blk_passes_of<TRACE, 6>(s, k, ring, slot);
    default:
      for (uint64_t i = 0; i < k; i++)
        if (blk_unrolled<TRACE>(s, e, ring, slot) == nullptr) return i;
      return k;
  }
}

// The DO o of one stretch, run as an op of a flat block's pass (no trace,
// room for all its passes, the stack for its two entries): the op after
// its loop, or null where a pass stopped, its loop then as the DO and the
// passes before left it, and what it ran in blk.do_n and blk.do_cyc.
const BlkOp *blk_do_passes(const BlkOp &o) {
  const unsigned p = sim.sp & 0xF;
  if (blk_pend.slot != p + 2) blk_pend_done();
  blk_pend.at = blk;
  blk_pend.slot = p + 2;
  sim.ssh[p + 1] = sim.la & M24;
  sim.ssl[p + 1] = sim.lc & M24;
  sim.ssh[p + 2] = o.end;
  sim.ssl[p + 2] = sim.sr & M24;
  sim.sc = p;
  const BlkOp *const s = &o + 1, *const e = s + o.body_n;
  uint64_t k = blk_passes<false>(s, e, o.count, nullptr, nullptr);
  if (SIM_LIKELY(k == o.count)) return e;
  sim.sp = (sim.sp & ~0xFu) | (p + 2);
  sim.sc = p + 2;
  sim.lc = (o.count - (uint32_t)k) & M24;
  sim.la = o.last;
  sim.la1 = (o.last + 1) & M24;
  sim.sr = (sim.sr | SR_LF) & ~SR_FV;
  blk.do_n = 1 + k * o.body_n;
  blk.do_cyc = o.cyc + k * o.body_cyc;
  for (const BlkOp *q = s; q != blk.stop_at; q++) {
    blk.do_n++;
    blk.do_cyc += q->cyc;
  }
  return nullptr;
}

// k passes of the flat block b: the passes that all ran (k, or fewer where
// an op stopped, blk.stop_at, with blk.do_n and blk.do_cyc what ran of the
// pass that stopped).
__attribute__((noinline)) uint64_t blk_flat_passes(const Block *b, uint64_t k) {
  const BlkOp *const s = &b->op[0], *const e = &b->op[b->nops];
  for (uint64_t i = 0; i < k; i++) {
    for (const BlkOp *o = s; o != e;) {
      asm volatile(".p2align 4");
      const BlkOp *r = o->fn(*o);
      if (SIM_UNLIKELY(r == nullptr)) {
        // what ran before o, and in it (a DO's passes)
        uint64_t n = 0, c = 0;
        blk.do_in = o->kind == BK_DO;
        if (blk.do_in) {
          n = blk.do_n;
          c = blk.do_cyc;
        }
        for (const BlkOp *q = s; q != o;) {
          if (q->kind == BK_DO) {
            n += 1 + (uint64_t)q->count * q->body_n;
            c += q->cyc + (uint64_t)q->count * q->body_cyc;
            q += 1 + q->body_n;
          } else {
            n++;
            c += q->cyc;
            q++;
          }
        }
        blk.do_n = n;
        blk.do_cyc = c;
        return i;
      }
      o = r;
    }
  }
  return k;
}

// The passes of block b, its loop set up by the DO d; with TRACE each
// instruction leaves its frame in the ring (from slot on) as single steps
// would.
template <bool TRACE>
uint32_t blk_run(const SimDec &d, const Block *b, uint64_t room, uint64_t slot) {
  SimTraceFrame *const ring = TRACE ? sim_tools.ring : nullptr;
  auto frame = [&](const BlkOp *o) {
    if constexpr (TRACE) {
      SimTraceFrame &f = ring[slot++ & (SIM_TRACE_FRAMES - 1)];
      f.addr = o->pc;
      f.cycles = o->cyc;
    }
  };
  // cycles as single steps count them: the DO's own first
  const uint64_t cyc0 = sim.cycles + d.cyc, lim = sim.cyc_stop;
  if (cyc0 >= lim) return sim.pc;
  uint64_t cyc = cyc0;
  blk.res = BLK_NO_RESULT;
  blk.any = false;
  blk.sl = 0;
  blk.s = 0;
  blk.rm = sim.sr & SR_RM;

  uint32_t la1 = sim.la1;
  // the ops marked free end no pass while LA is that of one of the loops
  bool la_known = blk_loop_end(*b, la1);
  uint64_t rem = room;
  const BlkOp *o = &b->op[0];
  uint32_t next;
  // the op at next, or null past the body
  auto op_at = [&](uint32_t a) -> const BlkOp * {
    uint32_t off = (a - b->start) & M24;
    if (off > b->end - b->start || b->at[off] == BLK_NONE) return nullptr;
    return &b->op[b->at[off]];
  };
  for (;;) {
    // a flat block's passes from its start, one call after another, with
    // the exit after the last (the way below where it would underflow the
    // stack, or the count or the cycle limit ends the passes first)
    if (!TRACE && o == &b->op[0] && b->flat && la1 == b->la1[0] &&
        (sim.sr & (SR_LF | SR_FV)) == SR_LF && sim.lc >= 1 && (sim.sp & 0xF) < 14 &&
        sim.ssh[sim.sp & 0xF] == b->start) {
      uint64_t passes = sim.lc;
      if (rem < passes * b->pass_n) passes = rem / b->pass_n;
      if (lim != UINT64_MAX && lim - cyc - 1 < passes * b->pass_cyc)
        passes = (lim - cyc - 1) / b->pass_cyc;
      bool exits = passes == sim.lc && (sim.sp & 0xF) >= 2;
      if (passes == sim.lc && !exits) passes--;
      if (passes != 0) {
        uint64_t k = blk_flat_passes(b, passes);
        rem -= k * b->pass_n;
        cyc += k * b->pass_cyc;
        if (SIM_UNLIKELY(k != passes)) {  // stopped in a pass
          // (a DO inside that stopped left LC its own, the pass count's
          // pushed)
          uint32_t &lc = blk.do_in ? sim.ssl[(sim.sp & 0xF) - 1] : sim.lc;
          lc = (uint32_t)(lc - k) & M24;
          rem -= blk.do_n;
          cyc += blk.do_cyc;
          next = blk.stop_at->pc;
          break;
        }
        if (!exits) {
          sim.lc = (uint32_t)(sim.lc - k) & M24;
          continue;  // the last pass as the others are run
        }
        la1 = blk_loop_exit();
        la_known = blk_loop_end(*b, la1);
        o = &b->op[b->nops];
        continue;
      }
    }
    // a stretch of ops, all but the last ending no pass, that the count
    // and the cycle limit both have room for, without a look after each
    // but the last
    unsigned n = o->free;  // (one op goes the way below)
    if (n > 1 && la_known && rem >= n && cyc + o->free_cyc < lim) {
      const BlkOp *const e = o + n;
      // o starts the body of the innermost loop, which the stretch is:
      // its passes run one after another, LC counted once, and the loop's
      // exit after the last (the way below where it would underflow the
      // stack, or the count or the cycle limit ends the passes first)
      const BlkOp *last = e - 1;
      if (last->end == la1 && last->back != BLK_NONE && &b->op[last->back] == o &&
          (sim.sr & (SR_LF | SR_FV)) == SR_LF && sim.lc >= 2 &&
          sim.ssh[sim.sp & 0xF] == o->pc) {
        uint64_t body_cyc = o->free_cyc + last->cyc;
        // (divisions only where the count or the cycle limit may end the
        // passes first: they cost more than the rest of the set-up)
        uint64_t passes = sim.lc;
        if (rem < passes * n) passes = rem / n;
        if (lim != UINT64_MAX && lim - cyc - 1 < passes * body_cyc)
          passes = (lim - cyc - 1) / body_cyc;
        bool exits = passes == sim.lc && (sim.sp & 0xF) >= 2;
        if (passes == sim.lc && !exits) passes--;
        if (passes == 0) goto one;
        uint64_t k = blk_passes<TRACE>(o, e, passes, ring, &slot);
        rem -= k * n;
        cyc += k * body_cyc;
        if (SIM_UNLIKELY(k != passes)) {  // stopped in a pass
          sim.lc = (uint32_t)(sim.lc - k) & M24;
          const BlkOp *at = blk.stop_at;
          for (const BlkOp *q = o; q != at; q++) {
            rem--;
            cyc += q->cyc;
          }
          next = at->pc;
          break;
        }
        if (!exits) {
          sim.lc = (uint32_t)(sim.lc - k) & M24;
          continue;  // the last pass as the others are run
        }
        la1 = blk_loop_exit();
        la_known = blk_loop_end(*b, la1);
        o = e;
        continue;
      }
    one:
      o = blk_stretch<TRACE>(o, e, ring, &slot);
      if (SIM_LIKELY(o != nullptr)) {
        rem -= n;
        o = e - 1;
        cyc += (e - n)->free_cyc + o->cyc;
        goto ran;
      }
      // stopped before the op that said so
      o = blk.stop_at;
      for (const BlkOp *p = e - n; p != o; p++) {
        rem--;
        cyc += p->cyc;
      }
      next = o->pc;
      break;
    }
    next = o->pc;
    if (SIM_UNLIKELY(rem == 0)) break;
    if (SIM_LIKELY(o->kind == BK_OP)) {
      if (SIM_UNLIKELY(o->fn(*o) == nullptr)) break;  // before it: the run loop takes it
    } else if (o->kind == BK_DO) {
      // the loop inside, set up as the handler does
      // (LA's entries are flagged for the run loop once the block ends)
      const unsigned p = sim.sp & 0xF;
      if (o->count != 0 && p < 14) {
        // the SR it pushes takes its condition codes once the block ends
        if (blk_pend.slot != p + 2) blk_pend_done();
        blk_pend.at = blk;
        blk_pend.slot = p + 2;
        const uint64_t loop_n = 1 + (uint64_t)o->count * o->body_n,
                       loop_cyc = o->cyc + (uint64_t)o->count * o->body_cyc;
        if (o->body_n != 0 && rem >= loop_n && cyc + loop_cyc < lim) {
          // a loop of one stretch with room for all its passes: its
          // entries pushed, its passes run, and left as it was entered,
          // LA, LC, SR and SP untouched unless a pass stops
          sim.ssh[p + 1] = sim.la & M24;
          sim.ssl[p + 1] = sim.lc & M24;
          sim.ssh[p + 2] = o->end;
          sim.ssl[p + 2] = sim.sr & M24;
          sim.sc = p;
          frame(o);
          const BlkOp *const s = o + 1, *const e = s + o->body_n;
          uint64_t k = blk_passes<TRACE>(s, e, o->count, ring, &slot);
          if (SIM_LIKELY(k == o->count)) {
            rem -= loop_n;
            cyc += loop_cyc;
            o = e;
            continue;
          }
          // stopped in a pass: the loop as the DO and k pass ends left it
          sim.sp = (sim.sp & ~0xFu) | (p + 2);
          sim.sc = p + 2;
          sim.lc = (o->count - (uint32_t)k) & M24;
          sim.la = o->last;
          sim.la1 = (o->last + 1) & M24;
          sim.sr = (sim.sr | SR_LF) & ~SR_FV;
          rem -= 1 + k * o->body_n;
          cyc += o->cyc + k * o->body_cyc;
          const BlkOp *at = blk.stop_at;
          for (const BlkOp *q = s; q != at; q++) {
            rem--;
            cyc += q->cyc;
          }
          next = at->pc;
          break;
        }
      } else {
        blk_pend_done();
        blk_ccr();
      }
      sim_push(sim.la, sim.lc);
      next = o->end;
      if (o->count == 0) {
        sim_pop();
        next = (o->last + 1) & M24;
      } else {
        sim.lc = o->count;
        sim_push(o->end, sim.sr);
        sim.la = o->last;
        sim.la1 = la1 = (o->last + 1) & M24;
        sim.sr = (sim.sr | SR_LF) & ~SR_FV;
        la_known = true;  // the DO's own
      }
      if (SIM_UNLIKELY((sim.ev & ~SIM_EV_LOOP) != 0 || next != o->end)) {
        // an event, or a loop of no pass skipped: counted, then on there
        rem--;
        cyc += o->cyc;
        frame(o);
        if ((sim.ev & ~SIM_EV_LOOP) != 0 || cyc >= lim) break;
        if ((o = op_at(next)) == nullptr) break;
        continue;
      }
    } else {
      break;  // past the body
    }
    rem--;
    cyc += o->cyc;
    frame(o);
  ran:  // o ran: a pass may end after it
    if (SIM_UNLIKELY(o->end == la1)) {
      // the end of a pass, as the run loop makes it
      next = o->end;
      uint32_t sr = sim.sr;
      if ((sr & SR_LF) && ((sr & SR_FV) || sim.lc != 1)) {
        sim.lc = (sim.lc - 1) & M24;
        next = sim.ssh[sim.sp & 0xF];
        // the start of the loop ending here, known (a branch, not a load
        // that waits for the stack's)
        const BlkOp *back = o->back != BLK_NONE ? &b->op[o->back] : nullptr;
        if (SIM_LIKELY(back != nullptr && back->pc == next)) {
          asm volatile("");
          o = back;
        } else {
          o = op_at(next);
        }
      } else if ((sr & SR_LF) && (sim.sp & 0xF) >= 2) {
        la1 = blk_loop_exit();
        la_known = blk_loop_end(*b, la1);
        o++;
      } else if (sr & SR_LF) {  // the stack underflows: the general way
        blk_pend_done();
        blk_ccr();
        sim.pc = next;
        sim_loop_end();
        next = sim.pc;
        break;
      } else {
        o++;
      }
      if (o == nullptr) break;
      next = o->pc;
      if (cyc >= lim) break;
      continue;
    }
    o++;
    if (SIM_UNLIKELY(cyc >= lim)) {
      next = o->pc;
      break;
    }
  }
  blk_pend_done();
  blk_ccr();
  sim_set_la(sim.la);
  uint64_t ran = room - rem;
  if (ran != 0) {
    sim.run_left -= ran;
    sim.ev |= SIM_EV_RUN;
    sim.cycles += cyc - cyc0;
  }
  sim.pc = next;
  return next;
}

}  // namespace

uint32_t sim_block_loop(const SimDec &d) {
  const uint32_t start = sim.pc;
  const Block *b = blk_find(start, sim.la);
  if (b == nullptr || sim.xy_watched || (sim.agu_slow & b->regs) ||
      (sim.sr & (SR_SM | SR_S0 | SR_S1)))
    return start;
  uint64_t room = sim.run_left - 1;  // dispatches after the DO's
  if (!sim_tools.runs_traced) return blk_run<false>(d, b, room, 0);
  // no more frames than the ring holds, so that the DO's own, written
  // after them, is never written over
  if (room > SIM_TRACE_FRAMES - 1) room = SIM_TRACE_FRAMES - 1;
  return blk_run<true>(d, b, room, sim_tools.slice_end - sim.run_left + 1);
}
