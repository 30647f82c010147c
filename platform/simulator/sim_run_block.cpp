// DO loops of parallel instructions run as one block: when its DO starts a
// loop whose body is straight-line parallel instructions (a data-ALU
// operation with or without a move: no jump, and no register beyond the
// data, address and offset registers written), its passes run from the
// DO's handler, up to the slice's room, the cycle limit or an event, with
// the bookkeeping (count, cycles, trace frames, the loop's end) done in the
// block rather than by the run loop after each instruction. A loop of
// fewer than 64 instructions in all, or of a multiply's copies (their runs
// take them faster, sim_byte_ops.h), is left to the run loop.
//
// The instructions run through their own handlers, each from a call of its
// own place in the body, which the processor then predicts by that place
// alone; an XY move that steps both registers by +Nn with reverse carry,
// and an X:, Y: or update move of a linear register, take an update chosen
// for the block (its modifiers cannot change in it). Passes with room for
// all of them run one after another with nothing counted or traced but LC
// (their frames written after them), and in them an operation whose CCR a
// later one sets anew before anything reads it computes none. A
// loop of two plain moves, a load of a register and a store of it
// (a block copy), runs its passes in one loop of its own instead, the value
// and the two addresses in host registers, each move doing what its
// handler (p_xym in sim_ops_par.cpp) does; what that loop does not take (a
// read-watched page or one whose writes take the slow way) is left to the
// run loop: the block ends before that move, at an instruction boundary, so
// a stop lands where single steps would put it.
#include <array>
#include <cstring>
#include <utility>

#include "platform/simulator/sim_alu.h"
#include "platform/simulator/sim_ops.h"
#include "platform/simulator/sim_tools.h"

namespace {

// A plain X: or Y: move of x0..y1, a or b with (Rn)+, Rn linear or modulo.
struct Move {
  const SimDec *d;
  bool read;
  unsigned c, rn;  // register code, address register
  int s;           // space
};

bool plain_move(const SimDec &d, Move *m) {
  uint32_t w = d.w;
  if (d.fn == sim_op_illegal || d.fn == sim_op_decode || (w & 0xFF) != 0 ||
      (w >> 22) != 1 || !(w & 0x4000))
    return false;
  if ((w >> 20) == 4 && !(w & 0x40000)) return false;  // L:
  if (sim_move_reg(d.f[0]) == SIM_MR_ANY || (d.f[2] >> 3) != 3) return false;
  m->d = &d;
  m->read = w & 0x8000;
  m->c = d.f[0];
  m->rn = d.f[2] & 7;
  m->s = d.f[1];
  return !((sim.agu_slow >> m->rn) & 1);
}

// The limiter on a read of A or B with no scaling, as sim_lim24.
SIM_INLINE uint32_t lim(int64_t v, uint32_t *sl) {
  *sl |= (((v >> 46) ^ (v >> 45)) & 1) ? CCR_S : 0;
  if (SIM_LIKELY((uint64_t)(v + (1ll << 47)) < (1ull << 48))) return acc_hi(v);
  *sl |= CCR_L;
  return v < 0 ? 0x800000u : 0x7FFFFFu;
}

// What a run of the block left: the moves of each that ran, the pass
// count, the PC to go on at.
struct Ran {
  uint64_t n0 = 0, n1 = 0;
  uint32_t lc;
  uint32_t next;
  bool done = false;  // the loop's last pass ran
};

// The passes of the loop of moves m0, m1 (the first a load when LOAD, the
// register a or b when ACC), up to room moves, with trace frames into ring
// from slot when it is not null.
template <bool LOAD, bool ACC>
Ran copy_passes(const Move &m0, const Move &m1, uint64_t room, SimTraceFrame *ring,
                uint64_t slot) {
  const Move &ld = LOAD ? m0 : m1, &st = LOAD ? m1 : m0;
  uint32_t *const lm = sim.mem[ld.s], *const sm = sim.mem[st.s];
  const uint8_t *const lw = sim.rwatch[ld.s], *const sw = sim.wslow[st.s];
  const uint32_t lmask = sim.inc[ld.rn].mask, lmod = sim.inc[ld.rn].m;
  const uint32_t smask = sim.inc[st.rn].mask, smod = sim.inc[st.rn].m;
  uint32_t la = sim.r[ld.rn], sa = sim.r[st.rn];
  // the register in a local: its value as a word, or the accumulator
  uint32_t xv = ACC ? 0 : sim.xr[ld.c - 4];
  int64_t av = ACC ? sim.acc[ld.c & 1] : 0;
  uint32_t sl = 0;
  Ran r;
  r.lc = sim.lc;
  const uint32_t pc0_ = pc0(*m0.d), pc1_ = pc0(*m1.d);
  const uint32_t c0 = m0.d->cyc, c1 = m1.d->cyc;
  auto load = [&]() {
    if (SIM_UNLIKELY(lw[la >> SIM_PAGE_BITS])) return false;
    uint32_t v = lm[la];
    la = sim_step_by(la, lmask, lmod);
    if constexpr (ACC)
      av = al24(v & M24);
    else
      xv = v & M24;
    return true;
  };
  auto store = [&]() {
    if (SIM_UNLIKELY(sw[sa >> SIM_PAGE_BITS])) return false;
    uint32_t v = ACC ? lim(av, &sl) : xv;
    sm[sa] = v & M24;
    sa = sim_step_by(sa, smask, smod);
    return true;
  };
  for (;;) {
    if (room == 0 || !(LOAD ? load() : store())) {
      r.next = pc0_;
      break;
    }
    room--;
    r.n0++;
    if (ring != nullptr) ring[slot++ & (SIM_TRACE_FRAMES - 1)] = {pc0_, c0};
    if (room == 0 || !(LOAD ? store() : load())) {
      r.next = pc1_;
      break;
    }
    room--;
    r.n1++;
    if (ring != nullptr) ring[slot++ & (SIM_TRACE_FRAMES - 1)] = {pc1_, c1};
    // the end of a pass: LC counts it and the loop goes round, or ends
    if (r.lc != 1) {
      r.lc = (r.lc - 1) & M24;
      continue;
    }
    r.next = sim.la1;
    r.done = true;
    break;
  }
  sim.r[ld.rn] = la;
  sim.r[st.rn] = sa;
  if constexpr (ACC)
    sim.acc[ld.c & 1] = av;
  else
    sim.xr[ld.c - 4] = xv;
  sim_sr_sticky(sl);
  return r;
}

constexpr unsigned kMaxBody = 32;       // a longer body runs the usual way
constexpr uint64_t kMinWork = 64;       // instructions of all the passes, at least

// A loop body of parallel instructions: straight-line entries of one page
// from start, decoded, with no flag but a loop end's, the last at LA. Not
// one with copies of a word one after the other (a multiply's copies run
// as one, sim_byte_ops.h), nor a body of one.
unsigned parallel_body(uint32_t start, const SimDec **body) {
  const SimDecPage *page = sim.dpg[start >> SIM_PAGE_BITS];
  if (page == nullptr) return 0;
  const SimDec *e = &page->e[start & SIM_PAGE_MASK];
  for (unsigned n = 0; n < kMaxBody; n++) {
    if ((e->flags & ~SIM_DF_LOOP) || e->fn == sim_op_decode || e->fn == sim_op_illegal ||
        e->w < 0x100000)
      return 0;
    if (n > 0 && (sim_dec_key(*e) & ~SIM_KEY_FLAGS) == (sim_dec_key(*body[n - 1]) & ~SIM_KEY_FLAGS))
      return 0;
    body[n] = e;
    if (e->next == sim.la1) return n == 0 ? 0 : n + 1;
    e += e->len;
  }
  return 0;
}

// Rn + Nn with reverse carry: where Nn is a power of two (the FFT's
// step), as sim_agu_rev makes it (the carry runs down from Nn's bit
// through the ones below it, flipping each, and stops at the first zero,
// which flips too), with no branch on where it stops: a zero below them
// all stands in for none, where all of them flip.
SIM_INLINE uint32_t rev_step(uint32_t r, uint32_t off) {
  off &= M24;
  if (SIM_UNLIKELY(off == 0 || (off & (off - 1)) != 0)) return sim_agu_rev(r, off, false);
  const uint32_t span = 2 * off - 1;
  const uint32_t p = 0x80000000u >> __builtin_clz((~r & span) | 1);
  return (r ^ (span & -p)) & M24;
}

// XY moves that step both registers by +Nn with reverse carry (an FFT's
// twiddle pointers), for a block where both registers have it and X and Y
// memory hold no read-watched address (no instruction of a block changes
// a modifier or a watch): what the handler by shape (p_xy) does, with the
// update chosen, and the handler itself where a write takes the slow way.
template <bool OP, bool XREAD, bool YREAD>
uint32_t xy_rev_n(const SimDec &d) {
  unsigned rx = d.f[0], ry = d.f[1];
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  if ((!XREAD && SIM_UNLIKELY(sim.wslow[SIM_X][ax >> SIM_PAGE_BITS])) ||
      (!YREAD && SIM_UNLIKELY(sim.wslow[SIM_Y][ay >> SIM_PAGE_BITS])))
    return sim_p_xy_shape[OP][sim_xy_shape(1, XREAD)][sim_xy_shape(1, YREAD)](d);
  uint32_t sl = 0;
  uint32_t vx = XREAD ? 0 : pair_rd(d.f[2], 0, &sl);
  uint32_t vy = YREAD ? 0 : pair_rd(d.f[3], 2, &sl);
  par_alu<OP>(d);
  if constexpr (XREAD) vx = sim.mem[SIM_X][ax];
  if constexpr (YREAD) vy = sim.mem[SIM_Y][ay];
  sim.r[rx] = rev_step(ax, sim.n[rx]);
  sim.r[ry] = rev_step(ay, sim.n[ry]);
  if constexpr (XREAD)
    pair_wr(d.f[2], 0, vx);
  else
    sim.mem[SIM_X][ax] = vx;
  if constexpr (YREAD)
    pair_wr(d.f[3], 2, vy);
  else
    sim.mem[SIM_Y][ay] = vy;
  if constexpr (!XREAD || !YREAD) sim_sr_sticky(sl);
  return d.next;
}

#define SIM_XY_REV_READS(OP) {{xy_rev_n<OP, false, false>, xy_rev_n<OP, false, true>}, \
                              {xy_rev_n<OP, true, false>, xy_rev_n<OP, true, true>}}
const SimOpFn xy_rev_shape[2][2][2] = {SIM_XY_REV_READS(false), SIM_XY_REV_READS(true)};
#undef SIM_XY_REV_READS

// The operation of a move: OP 0 none, 1 through d.alu, 2 + B the byte B
// compiled in, as the move handlers have it (sim_ops_par.cpp).
template <unsigned OP>
SIM_INLINE void lin_alu(const SimDec &d) {
  if constexpr (OP >= 2) alu_op<OP - 2>();
  else par_alu<OP != 0>(d);
}

// X: or Y: moves of x0..y1, a or b by (Rn)+ (MODE 3), (Rn) (4) or (Rn+Nn)
// (5), for a block where Rn is linear and, for a store of a or b, no
// scaling is on (no instruction of a block changes a modifier or SR's
// modes): what the move handler (p_xym) does with the update and the
// limiter chosen, and the handler itself where the page read is watched
// or the page written takes the slow way.
template <unsigned OP, unsigned MODE, bool READ, unsigned K, int S>
uint32_t lin_xym(const SimDec &d) {
  const unsigned rn = d.f[2] & 7;
  const uint32_t r = sim.r[rn];
  const uint32_t addr = MODE == 5 ? (r + sim.n[rn]) & M24 : r;
  if (SIM_UNLIKELY((READ ? sim.rwatch : sim.wslow)[S][addr >> SIM_PAGE_BITS])) return d.fn(d);
  if constexpr (READ) {
    uint32_t v = sim.mem[S][addr];
    lin_alu<OP>(d);
    if constexpr (MODE == 3) sim.r[rn] = (r + 1) & M24;
    if constexpr (K == SIM_MR_XR)
      sim.xr[d.f[0] - 4] = v & M24;
    else
      sim.acc[d.f[0] & 1] = al24(v & M24);
  } else {
    uint32_t sl = 0;
    uint32_t v = K == SIM_MR_XR ? sim.xr[d.f[0] - 4] : lim(sim.acc[d.f[0] & 1], &sl);
    lin_alu<OP>(d);
    if constexpr (MODE == 3) sim.r[rn] = (r + 1) & M24;
    sim.mem[S][addr] = v & M24;
    if constexpr (K != SIM_MR_XR) sim_sr_sticky(sl);
  }
  return d.next;
}

// An update move of a linear Rn: (Rn)-Nn, (Rn)+Nn, (Rn)- or (Rn)+ (MM).
template <unsigned OP, unsigned MM>
uint32_t lin_u(const SimDec &d) {
  const unsigned rn = F(d.w, 10, 8);
  const uint32_t r = sim.r[rn];
  const uint32_t nv = (MM == 0 ? r - sim.n[rn] : MM == 1 ? r + sim.n[rn] : MM == 2 ? r - 1 : r + 1) & M24;
  lin_alu<OP>(d);
  sim.r[rn] = nv;
  return d.next;
}

// A register move of x0..y1, a or b to x0..y1, a or b (kinds KS, KD),
// for a block with no scaling: what p_r does with the limiter chosen.
template <unsigned OP, unsigned KS, unsigned KD>
uint32_t lin_r(const SimDec &d) {
  const unsigned cs = F(d.w, 17, 13), cd = F(d.w, 12, 8);
  uint32_t sl = 0;
  const uint32_t v = KS == SIM_MR_XR ? sim.xr[cs - 4] : lim(sim.acc[cs & 1], &sl);
  lin_alu<OP>(d);
  if constexpr (KD == SIM_MR_XR)
    sim.xr[cd - 4] = v & M24;
  else
    sim.acc[cd & 1] = al24(v & M24);
  if constexpr (KS != SIM_MR_XR) sim_sr_sticky(sl);
  return d.next;
}

#define SIM_LIN_SP(OP, M, R, K) {lin_xym<OP, M, R, K, SIM_X>, lin_xym<OP, M, R, K, SIM_Y>}
#define SIM_LIN_K(OP, M, R) {SIM_LIN_SP(OP, M, R, SIM_MR_XR), SIM_LIN_SP(OP, M, R, SIM_MR_ACC)}
#define SIM_LIN_D(OP, M) {SIM_LIN_K(OP, M, false), SIM_LIN_K(OP, M, true)}
#define SIM_LIN_M(OP) {SIM_LIN_D(OP, 3), SIM_LIN_D(OP, 4), SIM_LIN_D(OP, 5)},
#define SIM_LIN_BYTE(B) SIM_LIN_M((B) + 2)
#define SIM_LIN_U(OP) {lin_u<OP, 0>, lin_u<OP, 1>, lin_u<OP, 2>, lin_u<OP, 3>},
#define SIM_LIN_U_BYTE(B) SIM_LIN_U((B) + 2)
#define SIM_LIN_R(OP) {{lin_r<OP, SIM_MR_XR, SIM_MR_XR>, lin_r<OP, SIM_MR_XR, SIM_MR_ACC>}, \
                       {lin_r<OP, SIM_MR_ACC, SIM_MR_XR>, lin_r<OP, SIM_MR_ACC, SIM_MR_ACC>}},
#define SIM_LIN_R_BYTE(B) SIM_LIN_R((B) + 2)
// by operation (none, through d.alu, then the fused bytes), mode, read,
// kind and space
const SimOpFn lin_xym_fns[2 + SIM_FUSED_BYTES][3][2][2][2] = {
    SIM_LIN_M(0) SIM_LIN_M(1) SIM_FUSED_LIST(SIM_LIN_BYTE)};
const SimOpFn lin_u_fns[2 + SIM_FUSED_BYTES][4] = {SIM_LIN_U(0) SIM_LIN_U(1)
                                                       SIM_FUSED_LIST(SIM_LIN_U_BYTE)};
// by operation, source kind and destination kind
const SimOpFn lin_r_fns[2 + SIM_FUSED_BYTES][2][2] = {SIM_LIN_R(0) SIM_LIN_R(1)
                                                          SIM_FUSED_LIST(SIM_LIN_R_BYTE)};
#undef SIM_LIN_R_BYTE
#undef SIM_LIN_R
#undef SIM_LIN_U_BYTE
#undef SIM_LIN_U
#undef SIM_LIN_BYTE
#undef SIM_LIN_M
#undef SIM_LIN_D
#undef SIM_LIN_K
#undef SIM_LIN_SP

// sim_fused_index by byte, looked up at each block's start.
struct FusedIndex {
  int8_t by[256];
  constexpr FusedIndex() : by{} {
#define SIM_LIN_AT(x) x,
    constexpr uint8_t bytes[SIM_FUSED_BYTES] = {SIM_FUSED_LIST(SIM_LIN_AT)};
#undef SIM_LIN_AT
    for (unsigned i = 0; i < 256; i++) by[i] = -1;
    for (unsigned i = 0; i < SIM_FUSED_BYTES; i++) by[bytes[i]] = (int8_t)i;
  }
};
constexpr FusedIndex fused_index;

// Whether e is a register move of x0..y1, a or b to x0..y1, a or b with
// the handler the decoder gives it (*ks, *kd: the kinds of its registers).
bool reg_move(const SimDec &e, unsigned *ks, unsigned *kd) {
  const uint32_t w = e.w;
  const unsigned b = w & 0xFF;
  if ((w >> 21) != 1 || F(w, 20, 18) != 0 || F(w, 23, 13) == 0x102 || (w >> 8) == 0x2000 ||
      F(w, 17, 13) < 4 || F(w, 12, 8) < 4)
    return false;
  *ks = sim_move_reg(F(w, 17, 13));
  *kd = sim_move_reg(F(w, 12, 8));
  if (*ks == SIM_MR_ANY || *kd == SIM_MR_ANY) return false;
  const int fi = fused_index.by[b];
  return e.fn == (fi >= 0 ? sim_p_r_fused[fi][*ks][*kd] : sim_p_r[b != 0][*ks][*kd]);
}

// The linear handler of an X: or Y: move or an update move e, or the
// handler of a register move e with no scaling, or null.
SimOpFn lin_handler(const SimDec &e) {
  const uint32_t w = e.w;
  const int fi = fused_index.by[w & 0xFF];
  const bool op = (w & 0xFF) != 0;
  const unsigned oi = fi >= 0 ? 2 + fi : op;
  if (F(w, 23, 13) == 0x102) {  // an update move, 0010 0000 010M MRRR
    unsigned rn = F(w, 10, 8), mm = F(w, 12, 11);
    if (sim.mkind[rn] != 0 || ((sim.agu_slow >> rn) & 1)) return nullptr;
    SimOpFn own = fi >= 0 ? sim_p_u_fused[fi] : sim_p_u[op];
    return e.fn == own ? lin_u_fns[oi][mm] : nullptr;
  }
  unsigned ks, kd;
  if (reg_move(e, &ks, &kd))
    return (sim.sr & (SR_S0 | SR_S1)) ? nullptr : lin_r_fns[oi][ks][kd];
  if ((w >> 22) != 1 || !(w & 0x4000)) return nullptr;
  unsigned mode = e.f[2] >> 3, rn = e.f[2] & 7, k = sim_move_reg(e.f[0]);
  bool read = w & 0x8000;
  unsigned s = e.f[1] == SIM_Y;
  if (mode < 3 || mode > 5 || k == SIM_MR_ANY ||
      sim.mkind[rn] != 0 || ((sim.agu_slow >> rn) & 1) ||
      (!read && k == SIM_MR_ACC && (sim.sr & (SR_S0 | SR_S1))))
    return nullptr;
  SimOpFn own = fi >= 0 && fi < (int)SIM_FUSED_TFRS ? sim_p_xym_fused[fi][mode - 3][read][k][s]
                                                    : sim_p_xym[op][mode][read][k][s];
  return e.fn == own ? lin_xym_fns[oi][mode - 3][read][k][s] : nullptr;
}

// The handler the decoder gives an X: or Y: move of x0..y1, a or b by an
// effective address, or null for another entry.
SimOpFn xym_own(const SimDec &e) {
  const uint32_t w = e.w;
  if ((w >> 22) != 1 || !(w & 0x4000)) return nullptr;
  const unsigned mode = e.f[2] >> 3, k = sim_move_reg(e.f[0]), s = e.f[1] == SIM_Y;
  if (mode > 7 || k == SIM_MR_ANY) return nullptr;
  const bool read = w & 0x8000, op = (w & 0xFF) != 0;
  const int fi = fused_index.by[w & 0xFF];
  return fi >= 0 && fi < (int)SIM_FUSED_TFRS && mode >= 3 && mode <= 5
             ? sim_p_xym_fused[fi][mode - 3][read][k][s]
             : sim_p_xym[op][mode][read][k][s];
}

// The condition codes a block need not compute: a multiply's V, Z, N, E
// and U (it leaves C alone) where the next operation of the pass that
// writes the CCR sets them all anew, with nothing between that can stop
// the block (an event) or read them; an add's or sub's C, V, Z, N, E and
// U where the next one that writes the CCR is an add or sub, with nothing
// between that reads them, and where what is between may stop the block,
// the CCR made there from the operands it kept (add_ccr). Both in a pass
// run with room for all of it (no stop for room). L keeps what V would
// have set. Only in the common mode (no scaling, no SM), which a block
// cannot change.
template <unsigned B>
SIM_INLINE void mul_no_ccr() {
  constexpr unsigned Q = (B >> 4) & 7, D = (B >> 3) & 1, K = (B >> 2) & 1, T = B & 3;
  constexpr unsigned s1[8] = {0, 2, 1, 3, 0, 2, 1, 3};
  constexpr unsigned s2[8] = {0, 2, 0, 2, 3, 0, 2, 1};
  int64_t f = frac_mul(sim.xr[s1[Q]], sim.xr[s2[Q]]);
  if constexpr (K) f = -f;
  bool v;
  sim.acc[D] = mac_sum((T & 2) ? sim.acc[D] : 0, f, T & 1, sim.sr & SR_RM, &v);
  if (SIM_UNLIKELY(v)) sim.sr |= CCR_L;
}

// The loads of sim_p_xy<B, true> where they take the fast way
// (sim.xy_slow cannot change in a block either).
SIM_INLINE void xy_loads(const SimDec &d) {
  sim_load_step(SIM_X, d.f[0], &sim.xr[d.f[2]]);
  sim_load_step(SIM_Y, d.f[1], &sim.xr[2 + d.f[3]]);
}

// The multiply alone, and with the fast loads; with the loads and the
// CCR, and the loads alone.
template <unsigned B>
uint32_t op_no_ccr(const SimDec &d) {
  mul_no_ccr<B>();
  return d.next;
}
template <unsigned B>
uint32_t xy_no_ccr(const SimDec &d) {
  mul_no_ccr<B>();
  xy_loads(d);
  return d.next;
}
template <unsigned B>
uint32_t xy_mul(const SimDec &d) {
  alu_op<B>();
  xy_loads(d);
  return d.next;
}
uint32_t xy_plain(const SimDec &d) {
  xy_loads(d);
  return d.next;
}

template <size_t... I>
constexpr std::array<std::array<SimOpFn, 128>, 3> mul_make(std::index_sequence<I...>) {
  return {{{op_no_ccr<0x80 + I>...}, {xy_no_ccr<0x80 + I>...}, {xy_mul<0x80 + I>...}}};
}
// by [no CCR, no CCR with the loads, the loads][byte - 0x80]
constexpr std::array<std::array<SimOpFn, 128>, 3> mul_fns =
    mul_make(std::make_index_sequence<128>{});

// The operands of the last add or sub run without its CCR.
struct {
  int64_t d, s;
} pending;

// An add or sub of the bytes 0JJJd000 and 0JJJd100 (J not 0) without its
// CCR, and that CCR made afterwards from the operands it kept, as its own
// handler would have made it, the accumulator left as it is then.
constexpr bool add_or_sub(unsigned b) { return b < 0x80 && (b & 3) == 0 && (b >> 4) != 0; }
template <unsigned B>
uint32_t add_no_ccr(const SimDec &d) {
  constexpr unsigned J = (B >> 4) & 7, D = (B >> 3) & 1;
  const int64_t a = sim.acc[D], s = src56<J, D>();
  pending.d = a;
  pending.s = s;
  const int64_t r = (B & 4) ? a - s : a + s, res = sx56(r);
  sim.acc[D] = res;
  if (SIM_UNLIKELY(res != r)) sim.sr |= CCR_L;
  return d.next;
}
template <unsigned B>
void add_ccr() {
  constexpr unsigned D = (B >> 3) & 1;
  const int64_t now = sim.acc[D];
  sim.acc[D] = pending.d;
  if constexpr (B & 4)
    op_sub(D, pending.s);
  else
    op_add(D, pending.s);
  sim.acc[D] = now;
}
struct AddFns {
  SimOpFn run;
  SimAluFn ccr;
};
template <unsigned B>
constexpr AddFns add_entry() {
  if constexpr (add_or_sub(B)) return {add_no_ccr<B>, add_ccr<B>};
  else return {nullptr, nullptr};
}
template <size_t... I>
constexpr std::array<AddFns, 128> add_make(std::index_sequence<I...>) {
  return {{add_entry<I>()...}};
}
constexpr std::array<AddFns, 128> add_fns = add_make(std::make_index_sequence<128>{});

// What the block's entry e runs as where its handler is its own: 1 the
// operation alone, 2 the fast loads of its byte (the XY move of
// sim_p_xy<B, true>, which in a block takes its fast way throughout: no
// run of copies starts in one), 0 another.
unsigned fast_kind(const SimDec &e) {
  const uint32_t w = e.w;
  const unsigned b = w & 0xFF, at = b % SIM_BYTE_PART_SIZE;
  const SimBytePart &part = *sim_byte_parts[b / SIM_BYTE_PART_SIZE];
  if (e.fn == part.op[at] && (w >> 8) == 0x2000) return 1;
  if ((e.fn == part.xy_load[at] || e.fn == part.xy_copy[at]) && !(sim.xy_slow & e.f[4])) return 2;
  return 0;
}

// How the block's entry e with handler fn (the block's own choice) stands
// to the CCR of an operation before it: 0 it may read the CCR (or is not
// known), 1 it neither writes nor reads it and cannot stop the block, 3
// the same but it may stop the block (a move that may take the slow way
// of memory), 2 it writes all of V, Z, N, E and U and cannot stop the
// block, 4 the same and C too (an add or sub). kind: fast_kind(e).
unsigned ccr_role(const SimDec &e, SimOpFn fn, unsigned kind) {
  const uint32_t w = e.w;
  const unsigned b = w & 0xFF;
  const bool update = F(w, 23, 13) == 0x102;
  unsigned ks, kd;
  const bool quiet = kind != 0 || (update && fn != e.fn) ||  // a linear update
                     fn == xy_rev_shape[b != 0][1][1] ||      // two reads, no watch
                     reg_move(e, &ks, &kd);                   // data registers alone
  const unsigned J = (b >> 4) & 7, K = b & 7;
  const bool none = b == 0 || (K == 1 && (J == 0 || J >= 4));  // none, tfr
  if (!quiet) {
    // an XY move (data registers and memory), an X: or Y: move of x0..y1,
    // a or b
    bool moves = (w & 0x800000) || (!update && fn == (fn == e.fn ? xym_own(e) : lin_handler(e)));
    return moves && none ? 3 : 0;
  }
  if (b >= 0x80) return 2;
  if (add_or_sub(b)) return 4;
  return none ? 1 : 0;
}

// The handler the block calls for entry e: one with its address update
// chosen for the block's modifiers, the fast loads with no way out, or
// its own.
SimOpFn block_handler(const SimDec &e) {
  if (SimOpFn f = lin_handler(e)) return f;
  uint32_t w = e.w;
  if ((w & 0x800000) && F(w, 12, 11) == 1 && F(w, 21, 20) == 1 && !sim.xy_watched &&
      (sim.agu_rev & e.f[4]) == e.f[4]) {
    bool op = (w & 0xFF) != 0, xr = w & 0x8000, yr = w & 0x400000;
    if (e.fn == sim_p_xy_shape[op][sim_xy_shape(1, xr)][sim_xy_shape(1, yr)])
      return xy_rev_shape[op][xr][yr];
  }
  const unsigned b = w & 0xFF;
  if (fast_kind(e) == 2 && (b == 0 || b >= 0x80)) return b == 0 ? xy_plain : mul_fns[2][b - 0x80];
  return e.fn;
}

// The handlers chosen for a body of n entries, by place: the body at the
// places first .. kMaxBody - 1 (so that a pass runs on to the last place
// from where it enters); fns for any pass, q for one with room for all of
// it, with fix the CCR to make where such a pass ends at the place; for
// the entries e as they were decoded (own, w) and the state the choice
// looked at (key), which no instruction of a block changes but a DO may
// find otherwise.
struct Chosen {
  unsigned n = 0, first = kMaxBody;
  uint64_t mk = 0, key = 0;
  const SimDec *e[kMaxBody];
  uint32_t w[kMaxBody];
  SimOpFn own[kMaxBody], fns[kMaxBody], q[kMaxBody];
  SimAluFn fix[kMaxBody];
};
Chosen chosen_cache[4];  // the blocks a DO started last, by their first entry

// The handlers of a pass with room for all of it: fns, with the
// operations whose CCR the pass overwrites before anything sees it
// computing none.
void quick_handlers(Chosen &c) {
  const unsigned first = c.first;
  for (unsigned p = first; p < kMaxBody; p++) {
    c.q[p] = c.fns[p];
    c.fix[p] = nullptr;
  }
  if (sim.sr & (SR_SM | SR_S0 | SR_S1)) return;
  unsigned role[kMaxBody], kind[kMaxBody];
  for (unsigned p = first; p < kMaxBody; p++) {
    kind[p] = fast_kind(*c.e[p]);
    role[p] = ccr_role(*c.e[p], c.fns[p], kind[p]);
  }
  for (unsigned p = first; p + 1 < kMaxBody; p++) {
    const unsigned b = c.e[p]->w & 0xFF;
    if (kind[p] == 0) continue;
    unsigned k = p + 1;
    if (b >= 0x80) {
      while (k < kMaxBody && role[k] == 1) k++;
      if (k < kMaxBody && (role[k] == 2 || role[k] == 4)) c.q[p] = mul_fns[kind[p] == 2][b - 0x80];
    } else if (kind[p] == 1 && add_or_sub(b)) {
      while (k < kMaxBody && (role[k] == 1 || role[k] == 3)) k++;
      if (k == kMaxBody || role[k] != 4) continue;
      c.q[p] = add_fns[b].run;
      for (unsigned i = p + 1; i < k; i++)
        if (role[i] == 3) c.fix[i] = add_fns[b].ccr;
    }
  }
}

uint64_t chosen_key() {
  return sim.agu_slow | (uint64_t)sim.agu_rev << 8 | (uint64_t)sim.xy_slow << 16 |
         (uint64_t)sim.xy_watched << 24 | (uint64_t)(sim.sr & (SR_SM | SR_S0 | SR_S1)) << 32;
}

// The handlers for the n entries of body, chosen again where the last
// choice for its first entry was for other entries or another state.
const Chosen &chosen_for(const SimDec *const *body, unsigned n) {
  Chosen &c = chosen_cache[((uintptr_t)body[0] / sizeof(SimDec)) & 3];
  uint64_t mk;
  memcpy(&mk, sim.mkind, sizeof mk);
  uint64_t key = chosen_key();
  const unsigned first = kMaxBody - n;
  bool same = c.n == n && c.mk == mk && c.key == key;
  for (unsigned i = 0; same && i < n; i++) {
    const SimDec *e = body[i];
    same = c.e[first + i] == e && c.own[first + i] == e->fn && c.w[first + i] == e->w;
  }
  if (same) return c;
  c.n = n;
  c.first = first;
  c.mk = mk;
  c.key = key;
  for (unsigned i = 0; i < n; i++) {
    const unsigned p = first + i;
    c.e[p] = body[i];
    c.own[p] = body[i]->fn;
    c.w[p] = body[i]->w;
    c.fns[p] = block_handler(*body[i]);
  }
  quick_handlers(c);
  return c;
}

// The choice kept for the body from the entry e0, where its entries are
// the ones it was made for, decoded alike, with no flag but a loop end's
// and the last at LA, and the state it looked at stands (what
// parallel_body and chosen_for would find again), with the cycles of a
// pass up to each entry into pre; or null.
const Chosen *chosen_again(const SimDec *e0, uint32_t *pre) {
  const Chosen &c = chosen_cache[((uintptr_t)e0 / sizeof(SimDec)) & 3];
  if (c.n == 0 || c.e[c.first] != e0) return nullptr;
  uint64_t mk;
  memcpy(&mk, sim.mkind, sizeof mk);
  if (c.mk != mk || c.key != chosen_key()) return nullptr;
  const SimDec *e = e0;
  uint32_t cyc = 0;
  for (unsigned p = c.first; p < kMaxBody; p++) {
    if (c.e[p] != e || e->fn != c.own[p] || e->w != c.w[p] || (e->flags & ~SIM_DF_LOOP) ||
        (e->next == sim.la1) != (p + 1 == kMaxBody))
      return nullptr;
    pre[p - c.first] = cyc += e->cyc;
    e += e->len;
  }
  return &c;
}

// What a run of a block left: the instructions and cycles it ran, the PC
// to go on at.
struct Done {
  uint64_t ran, cyc;
  uint32_t next;
};

// Each place has a call of its own; a pass enters at its first place and
// runs on to the last.
#define SIM_BLOCK_AT(f, p) \
  case p:                  \
    if (!f(p)) goto out;   \
    [[fallthrough]];
#define SIM_BLOCK_PASS(f)                                                           \
  switch (first) {                                                                  \
    SIM_BLOCK_AT(f, 0) SIM_BLOCK_AT(f, 1) SIM_BLOCK_AT(f, 2) SIM_BLOCK_AT(f, 3)     \
    SIM_BLOCK_AT(f, 4) SIM_BLOCK_AT(f, 5) SIM_BLOCK_AT(f, 6) SIM_BLOCK_AT(f, 7)     \
    SIM_BLOCK_AT(f, 8) SIM_BLOCK_AT(f, 9) SIM_BLOCK_AT(f, 10) SIM_BLOCK_AT(f, 11)   \
    SIM_BLOCK_AT(f, 12) SIM_BLOCK_AT(f, 13) SIM_BLOCK_AT(f, 14) SIM_BLOCK_AT(f, 15) \
    SIM_BLOCK_AT(f, 16) SIM_BLOCK_AT(f, 17) SIM_BLOCK_AT(f, 18) SIM_BLOCK_AT(f, 19) \
    SIM_BLOCK_AT(f, 20) SIM_BLOCK_AT(f, 21) SIM_BLOCK_AT(f, 22) SIM_BLOCK_AT(f, 23) \
    SIM_BLOCK_AT(f, 24) SIM_BLOCK_AT(f, 25) SIM_BLOCK_AT(f, 26) SIM_BLOCK_AT(f, 27) \
    SIM_BLOCK_AT(f, 28) SIM_BLOCK_AT(f, 29) SIM_BLOCK_AT(f, 30) SIM_BLOCK_AT(f, 31) \
    default:                                                                        \
      break;                                                                        \
  }
static_assert(kMaxBody == 32, "a place for each instruction of a body");

// Where a stretch of whole passes ended: the passes it ran to their end,
// the place whose instruction raised an event (kMaxBody for none), and
// whether the loop's last pass ran.
struct Whole {
  uint64_t passes;
  unsigned at;
  bool done;
};

// Up to k whole passes of the body chosen in c, with room for all of them:
// each instruction by its quick handler, and nothing counted or traced but
// LC at each pass end. Out of line, with little live across
// the calls, so that the body and the handlers stay in host registers.
__attribute__((noinline)) Whole whole_passes(const Chosen &c, uint64_t k) {
  const unsigned first = c.first;
  uint64_t i = 0;
  unsigned at = kMaxBody;
  auto quick = [&](unsigned p) __attribute__((always_inline)) {
    c.q[p](*c.e[p]);
    if (SIM_LIKELY(sim.ev == 0)) return true;
    at = p;
    return false;
  };
  while (i < k) {
    SIM_BLOCK_PASS(quick)
    i++;
    // the end of a pass: LC counts it and the loop goes round, or ends
    if (sim.lc == 1) return {i, kMaxBody, true};
    sim.lc = (sim.lc - 1) & M24;
  }
out:
  return {i, at, false};
}

// The passes of the loop of the body chosen in c (pre: the cycles of a
// pass up to each entry, its own included, by its place in the body), up
// to room instructions, with trace frames into ring from slot when it is
// not null. An instruction that raises an event ends the block after it
// (before it if it did not run): the run loop looks at the event.
Done parallel_passes(const Chosen &c, const uint32_t *pre, uint64_t room, SimTraceFrame *ring,
                     uint64_t slot) {
  Done r{0, 0, 0};
  const unsigned n = c.n, first = c.first;
  const uint32_t start = pc0(*c.e[first]), after = sim.la1;
  // parallel handlers read no sim.pc, which the run loop sets again after
  // the block; runs of copies of a multiply are the run loop's: no handler
  // starts one
  const uint64_t left = sim.run_left;
  sim.run_left = 1;
  sim.ev = 0;  // the DO's look for the loop end is the block's
  // Where the block ends after the instruction at place p raised an event.
  auto raised = [&](unsigned p) {
    const SimDec *e = c.e[p];
    if (sim.ev & SIM_EV_BEFORE) {  // not run: the run loop takes it as it is
      r.ran--;
      r.cyc -= e->cyc;
      r.next = pc0(*e);
    } else if (p + 1 < kMaxBody) {
      r.next = e->next;
    } else if (sim.lc != 1) {  // the end of a pass, as after any
      sim.lc = (sim.lc - 1) & M24;
      r.next = start;
    } else {
      sim_loop_exit();
      r.next = after;
    }
  };
  // The instruction at place p, counted and its frame written; false
  // where the block ends.
  auto one = [&](unsigned p) __attribute__((always_inline)) {
    const SimDec *e = c.e[p];
    if (room == 0) {
      r.next = pc0(*e);
      return false;
    }
    c.fns[p](*e);
    room--;
    r.ran++;
    r.cyc += e->cyc;
    if (ring != nullptr) ring[slot++ & (SIM_TRACE_FRAMES - 1)] = {pc0(*e), e->cyc};
    if (SIM_LIKELY(sim.ev == 0)) return true;
    raised(p);
    return false;
  };
  // the frames of a pass, by place
  SimTraceFrame frames[kMaxBody];
  if (ring != nullptr)
    for (unsigned p = first; p < kMaxBody; p++) frames[p] = {pc0(*c.e[p]), c.e[p]->cyc};
  for (;;) {
    if (room >= n) {
      // whole passes, counted when they end, or where one raised an
      // event, with the CCR an operation before it left out made; their
      // frames after them, as the instructions would have left them (the
      // ring holds them all)
      const Whole w = whole_passes(c, room / n);
      const unsigned part = w.at != kMaxBody ? w.at - first + 1 : 0;
      if (ring != nullptr) {
        for (uint64_t k = 0; k < w.passes; k++)
          for (unsigned p = first; p < kMaxBody; p++) ring[slot++ & (SIM_TRACE_FRAMES - 1)] = frames[p];
        for (unsigned p = first; p < first + part; p++) ring[slot++ & (SIM_TRACE_FRAMES - 1)] = frames[p];
      }
      room -= w.passes * n;
      r.ran += w.passes * n;
      r.cyc += w.passes * pre[n - 1];
      if (part != 0) {
        if (c.fix[w.at] != nullptr) c.fix[w.at]();
        room -= part;
        r.ran += part;
        r.cyc += pre[part - 1];
        raised(w.at);
        break;
      }
      if (w.done) {
        sim_loop_exit();  // the DO's two entries are there to pop
        r.next = after;
        break;
      }
      continue;  // less room than a pass
    }
    SIM_BLOCK_PASS(one)
    // the end of a pass: LC counts it and the loop goes round, or ends
    if (sim.lc != 1) {
      sim.lc = (sim.lc - 1) & M24;
      continue;
    }
    sim_loop_exit();  // the DO's two entries are there to pop
    r.next = after;
    break;
  }
out:
  sim.run_left = left;
  return r;
}

#undef SIM_BLOCK_PASS
#undef SIM_BLOCK_AT

}  // namespace

// The instructions a block may run after the DO (of cycles do_cyc): room,
// or fewer under a cycle limit (sim.cycles is up to date, the DO's own
// cycles not added yet), where single steps run an instruction while the
// count before it is below the limit, so the one that reaches it runs;
// pre holds the cycles of a pass of n up to each instruction, its own
// included. 0 where none fits.
static uint64_t block_room(uint32_t do_cyc, const uint32_t *pre, unsigned n) {
  uint64_t room = sim.run_left - 1;
  if (SIM_LIKELY(sim.cyc_stop == UINT64_MAX)) return room;
  uint64_t to_limit = sim.cycles < sim.cyc_stop ? sim.cyc_stop - sim.cycles : 0;
  uint64_t pass = pre[n - 1];
  if (to_limit <= do_cyc || pass == 0) return 0;
  uint64_t rem = to_limit - do_cyc;
  uint64_t q = (rem - 1) / pass;  // whole passes below the limit
  uint64_t last = rem - q * pass;  // 1 .. pass
  unsigned j = 0;
  while (pre[j] < last) j++;
  uint64_t fit = q * n + j + 1;
  return fit < room ? fit : room;
}

// The block of the loop from start that the DO of dd set up, once the
// quick tests passed; out of line, so that a DO whose loop is not one
// makes no room for it.
__attribute__((noinline)) static uint32_t block_loop(const SimDec &dd, uint32_t start,
                                                     const SimDec *e0) {
  uint32_t pre[kMaxBody];
  const Chosen *chp = chosen_again(e0, pre);
  const SimDec *found[kMaxBody];
  const SimDec *const *body = found;
  unsigned n;
  if (chp != nullptr) {
    n = chp->n;
    body = chp->e + chp->first;
    if ((uint64_t)sim.lc * n < kMinWork) return start;
  } else {
    n = parallel_body(start, found);
    if (n == 0 || (uint64_t)sim.lc * n < kMinWork) return start;
    uint32_t c = 0;
    for (unsigned i = 0; i < n; i++) pre[i] = c += body[i]->cyc;
    chp = &chosen_for(body, n);
  }
  const Chosen &ch = *chp;
  uint64_t room = block_room(dd.cyc, pre, n);
  // with trace on, each instruction leaves the frame a single step would,
  // after the DO's, which the run loop writes: no more than the ring holds
  SimTraceFrame *ring = sim_tools.runs_traced ? sim_tools.ring : nullptr;
  uint64_t slot = sim_tools.slice_end - sim.run_left + 1;
  if (ring != nullptr && room > SIM_TRACE_FRAMES - 1) room = SIM_TRACE_FRAMES - 1;
  if (room == 0) return start;
  uint64_t ran, cyc;
  uint32_t next;
  Move m0, m1;
  if (n == 2 && !(sim.sr & (SR_S0 | SR_S1)) && plain_move(*body[0], &m0) &&
      plain_move(*body[1], &m1) && m0.read != m1.read && m0.c == m1.c && m0.rn != m1.rn) {
    // the block copy: the limiter of a or b with no scaling
    bool acc = sim_move_reg(m0.c) == SIM_MR_ACC;
    Ran r = m0.read ? (acc ? copy_passes<true, true>(m0, m1, room, ring, slot)
                           : copy_passes<true, false>(m0, m1, room, ring, slot))
                    : (acc ? copy_passes<false, true>(m0, m1, room, ring, slot)
                           : copy_passes<false, false>(m0, m1, room, ring, slot));
    ran = r.n0 + r.n1;
    if (ran == 0) return start;
    sim.lc = r.lc;
    if (r.done) sim_loop_exit();  // the DO's two entries are there to pop
    cyc = r.n0 * body[0]->cyc + r.n1 * body[1]->cyc;
    next = r.next;
  } else {
    Done r = parallel_passes(ch, pre, room, ring, slot);
    ran = r.ran;
    cyc = r.cyc;
    next = r.next;
    if (ran == 0) {
      sim.ev |= SIM_EV_LOOP;  // as the DO left it
      return start;
    }
  }
  sim.run_left -= ran;
  sim.ev |= SIM_EV_RUN;
  sim.cycles += cyc;
  return next;
}

uint32_t sim_par_block_loop(const SimDec &dd) {
  const uint32_t start = sim.pc;
  // the DO that set the loop up raised nothing but the loop's look and
  // the slice has room
  if (sim.run_left <= 1 || sim.ev != SIM_EV_LOOP || start != dd.next || !(sim.sr & SR_LF) ||
      (sim.sr & SR_FV))
    return start;
  // a short loop is left to the run loop: a block's set-up would cost
  // more than its passes gain (the body has no more instructions than
  // words)
  uint32_t words = (sim.la1 - start) & M24;
  if (words > kMaxBody || (uint64_t)sim.lc * words < kMinWork) return start;
  // nor a loop of a multiply's copies, which their runs take faster
  const SimDecPage *page = sim.dpg[start >> SIM_PAGE_BITS];
  if (page == nullptr) return start;
  const SimDec *e = &page->e[start & SIM_PAGE_MASK];
  if (e[0].w == e[1].w) return start;
  return block_loop(dd, start, e);
}
