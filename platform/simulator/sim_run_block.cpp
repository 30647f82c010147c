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
// for the block (its modifiers cannot change in it). In a pass with room
// for all of it, a multiply whose V, Z, N, E and U the next operation sets
// anew, with nothing between that can stop the block, computes none. A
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
  sim.r[rx] = sim_agu_rev(ax, sim.n[rx], false);
  sim.r[ry] = sim_agu_rev(ay, sim.n[ry], false);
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

#define SIM_LIN_SP(OP, M, R, K) {lin_xym<OP, M, R, K, SIM_X>, lin_xym<OP, M, R, K, SIM_Y>}
#define SIM_LIN_K(OP, M, R) {SIM_LIN_SP(OP, M, R, SIM_MR_XR), SIM_LIN_SP(OP, M, R, SIM_MR_ACC)}
#define SIM_LIN_D(OP, M) {SIM_LIN_K(OP, M, false), SIM_LIN_K(OP, M, true)}
#define SIM_LIN_M(OP) {SIM_LIN_D(OP, 3), SIM_LIN_D(OP, 4), SIM_LIN_D(OP, 5)},
#define SIM_LIN_BYTE(B) SIM_LIN_M((B) + 2)
#define SIM_LIN_U(OP) {lin_u<OP, 0>, lin_u<OP, 1>, lin_u<OP, 2>, lin_u<OP, 3>},
#define SIM_LIN_U_BYTE(B) SIM_LIN_U((B) + 2)
// by operation (none, through d.alu, then the fused bytes), mode, read,
// kind and space
const SimOpFn lin_xym_fns[2 + SIM_FUSED_BYTES][3][2][2][2] = {
    SIM_LIN_M(0) SIM_LIN_M(1) SIM_FUSED_LIST(SIM_LIN_BYTE)};
const SimOpFn lin_u_fns[2 + SIM_FUSED_BYTES][4] = {SIM_LIN_U(0) SIM_LIN_U(1)
                                                       SIM_FUSED_LIST(SIM_LIN_U_BYTE)};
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

// The linear handler of an X: or Y: move or an update move e, or null.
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

// The condition codes a block need not compute: a multiply's V, Z, N, E
// and U (it leaves C alone) where the next operation of the pass that
// writes the CCR sets them all anew, with nothing between that can stop
// the block (an event) or read them, in a pass run with room for all of
// it (no stop for room either). L keeps what V would have set. Only in
// the common mode (no scaling, no SM), which a block cannot change.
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

// The multiply alone, and with the loads of sim_p_xy<B, true> where they
// take the fast way (sim.xy_slow cannot change in a block either).
template <unsigned B>
uint32_t op_no_ccr(const SimDec &d) {
  mul_no_ccr<B>();
  return d.next;
}
template <unsigned B>
uint32_t xy_no_ccr(const SimDec &d) {
  mul_no_ccr<B>();
  sim_load_step(SIM_X, d.f[0], &sim.xr[d.f[2]]);
  sim_load_step(SIM_Y, d.f[1], &sim.xr[2 + d.f[3]]);
  return d.next;
}

template <size_t... I>
constexpr std::array<std::array<SimOpFn, 128>, 2> no_ccr_make(std::index_sequence<I...>) {
  return {{{op_no_ccr<0x80 + I>...}, {xy_no_ccr<0x80 + I>...}}};
}
// by [xy loads][byte - 0x80]
constexpr std::array<std::array<SimOpFn, 128>, 2> no_ccr_fns =
    no_ccr_make(std::make_index_sequence<128>{});

#define SIM_LIN_PART(n) &sim_byte_part##n,
const SimBytePart *const byte_parts[] = {SIM_BYTE_PART_LIST(SIM_LIN_PART)};
#undef SIM_LIN_PART

// How the block's entry e with handler fn (the block's own choice) stands
// to a multiply's CCR before it: 0 it may stop the block or read the CCR,
// 1 it neither writes nor reads it, 2 it writes all of V, Z, N, E and U
// (it cannot stop the block before it runs). *kind: 1 the operation
// alone, 2 the fast loads of its byte, which take their fast way in the
// block, 0 another.
unsigned ccr_role(const SimDec &e, SimOpFn fn, unsigned *kind) {
  const uint32_t w = e.w;
  const unsigned b = w & 0xFF;
  const SimBytePart &part = *byte_parts[b / SIM_BYTE_PART_SIZE];
  *kind = fn == part.op[b % SIM_BYTE_PART_SIZE] && fn == e.fn && (w >> 8) == 0x2000 ? 1
          : fn == part.xy_load[b % SIM_BYTE_PART_SIZE] && fn == e.fn && !(sim.xy_slow & e.f[4]) ? 2
                                                                                             : 0;
  bool quiet = *kind != 0 || (F(w, 23, 13) == 0x102 && fn != e.fn) ||  // a linear update
               fn == xy_rev_shape[b != 0][1][1];                      // two reads, no watch
  if (!quiet && (w >> 21) == 1 && F(w, 20, 18) == 0 && F(w, 23, 13) != 0x102 && (w >> 8) != 0x2000 &&
      F(w, 17, 13) >= 4 && F(w, 12, 8) >= 4) {
    unsigned ks = sim_move_reg(F(w, 17, 13)), kd = sim_move_reg(F(w, 12, 8));
    int fi = fused_index.by[b];
    quiet = ks != SIM_MR_ANY && kd != SIM_MR_ANY &&
            fn == (fi >= 0 ? sim_p_r_fused[fi][ks][kd] : sim_p_r[b != 0][ks][kd]);
  }
  if (!quiet) return 0;
  const unsigned J = (b >> 4) & 7, K = b & 7;
  if (b >= 0x80 || ((K == 0 || K == 4) && J != 0)) return 2;  // multiplies, add, sub
  if (b == 0 || (K == 1 && (J == 0 || J >= 4))) return 1;     // none, tfr
  return 0;
}

// The handlers of a pass with room for all of it: fns, with the
// multiplies whose CCR the pass overwrites before anything sees it
// computing none.
void quick_handlers(const SimDec *const *body, const SimOpFn *fns, unsigned n, SimOpFn *q) {
  for (unsigned i = 0; i < n; i++) q[i] = fns[i];
  if (sim.sr & (SR_SM | SR_S0 | SR_S1)) return;
  unsigned role[kMaxBody], kind[kMaxBody];
  for (unsigned i = 0; i < n; i++) role[i] = ccr_role(*body[i], fns[i], &kind[i]);
  for (unsigned i = 0; i + 1 < n; i++) {
    unsigned b = body[i]->w & 0xFF;
    if (b < 0x80 || kind[i] == 0) continue;
    unsigned k = i + 1;
    while (k < n && role[k] == 1) k++;
    if (k < n && role[k] == 2) q[i] = no_ccr_fns[kind[i] == 2][b - 0x80];
  }
}

// The handler the block calls for entry e: one with its address update
// chosen for the block's modifiers, or its own.
SimOpFn block_handler(const SimDec &e) {
  if (SimOpFn f = lin_handler(e)) return f;
  uint32_t w = e.w;
  if ((w & 0x800000) && F(w, 12, 11) == 1 && F(w, 21, 20) == 1 && !sim.xy_watched &&
      (sim.agu_rev & e.f[4]) == e.f[4]) {
    bool op = (w & 0xFF) != 0, xr = w & 0x8000, yr = w & 0x400000;
    if (e.fn == sim_p_xy_shape[op][sim_xy_shape(1, xr)][sim_xy_shape(1, yr)])
      return xy_rev_shape[op][xr][yr];
  }
  return e.fn;
}

// The handlers chosen for a body: fns for any pass, q for one with room
// for all of it; for the entries e as they were decoded (own, w) and the
// state the choice looked at (key), which no instruction of a block
// changes but a DO may find otherwise.
struct Chosen {
  unsigned n = 0;
  uint64_t mk = 0, key = 0;
  const SimDec *e[kMaxBody];
  uint32_t w[kMaxBody];
  SimOpFn own[kMaxBody], fns[kMaxBody], q[kMaxBody];
};
Chosen chosen_cache[4];  // the blocks a DO started last, by their first entry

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
  bool same = c.n == n && c.mk == mk && c.key == key;
  for (unsigned i = 0; same && i < n; i++) same = c.e[i] == body[i] && c.own[i] == body[i]->fn && c.w[i] == body[i]->w;
  if (same) return c;
  c.n = n;
  c.mk = mk;
  c.key = key;
  for (unsigned i = 0; i < n; i++) {
    c.e[i] = body[i];
    c.own[i] = body[i]->fn;
    c.w[i] = body[i]->w;
    c.fns[i] = block_handler(*body[i]);
  }
  quick_handlers(body, c.fns, n, c.q);
  return c;
}

// What a run of a block left: the instructions and cycles it ran, the PC
// to go on at.
struct Done {
  uint64_t ran, cyc;
  uint32_t next;
};

// The passes of the loop of the n entries of body (pre: the cycles of a
// pass up to each, its own included), up to room instructions, with trace
// frames into ring from slot when it is not null. An instruction that
// raises an event ends the block after it (before it if it did not run):
// the run loop looks at the event.
Done parallel_passes(const SimDec *const *body, const SimOpFn *fns, const SimOpFn *qfns,
                     const uint32_t *pre,
                     unsigned n, uint64_t room, SimTraceFrame *ring, uint64_t slot) {
  Done r{0, 0, 0};
  const uint32_t start = pc0(*body[0]), after = sim.la1;
  // parallel handlers read no sim.pc, which the run loop sets again after
  // the block; runs of copies of a multiply are the run loop's: no handler
  // starts one
  const uint64_t left = sim.run_left;
  sim.run_left = 1;
  sim.ev = 0;  // the DO's look for the loop end is the block's
  // Where the block ends after the instruction at place i raised an event.
  auto raised = [&](unsigned i) {
    const SimDec *e = body[i];
    if (sim.ev & SIM_EV_BEFORE) {  // not run: the run loop takes it as it is
      r.ran--;
      r.cyc -= e->cyc;
      r.next = pc0(*e);
    } else if (i + 1 < n) {
      r.next = e->next;
    } else if (sim.lc != 1) {  // the end of a pass, as after any
      sim.lc = (sim.lc - 1) & M24;
      r.next = start;
    } else {
      sim_loop_exit();
      r.next = after;
    }
  };
  // The instruction at place i, counted and its frame written; false
  // where the block ends.
  auto one = [&](unsigned i) __attribute__((always_inline)) {
    const SimDec *e = body[i];
    if (room == 0) {
      r.next = pc0(*e);
      return false;
    }
    fns[i](*e);
    room--;
    r.ran++;
    r.cyc += e->cyc;
    if (ring != nullptr) ring[slot++ & (SIM_TRACE_FRAMES - 1)] = {pc0(*e), e->cyc};
    if (SIM_LIKELY(sim.ev == 0)) return true;
    raised(i);
    return false;
  };
  // The same in a pass that has room and writes no frame: counted when
  // the pass ends, or here for the block to end.
  auto quick = [&](unsigned i) __attribute__((always_inline)) {
    qfns[i](*body[i]);
    if (SIM_LIKELY(sim.ev == 0)) return true;
    room -= i + 1;
    r.ran += i + 1;
    r.cyc += pre[i];
    raised(i);
    return false;
  };
  // Each place has a call of its own.
#define SIM_BLOCK_AT(f, i, end) \
  if ((i) == n) goto end;       \
  if (!f(i)) goto out;
#define SIM_BLOCK_PASS(f, end)                                                                    \
  SIM_BLOCK_AT(f, 0, end) SIM_BLOCK_AT(f, 1, end) SIM_BLOCK_AT(f, 2, end) SIM_BLOCK_AT(f, 3, end)     \
  SIM_BLOCK_AT(f, 4, end) SIM_BLOCK_AT(f, 5, end) SIM_BLOCK_AT(f, 6, end) SIM_BLOCK_AT(f, 7, end)     \
  SIM_BLOCK_AT(f, 8, end) SIM_BLOCK_AT(f, 9, end) SIM_BLOCK_AT(f, 10, end) SIM_BLOCK_AT(f, 11, end)   \
  SIM_BLOCK_AT(f, 12, end) SIM_BLOCK_AT(f, 13, end) SIM_BLOCK_AT(f, 14, end) SIM_BLOCK_AT(f, 15, end) \
  SIM_BLOCK_AT(f, 16, end) SIM_BLOCK_AT(f, 17, end) SIM_BLOCK_AT(f, 18, end) SIM_BLOCK_AT(f, 19, end) \
  SIM_BLOCK_AT(f, 20, end) SIM_BLOCK_AT(f, 21, end) SIM_BLOCK_AT(f, 22, end) SIM_BLOCK_AT(f, 23, end) \
  SIM_BLOCK_AT(f, 24, end) SIM_BLOCK_AT(f, 25, end) SIM_BLOCK_AT(f, 26, end) SIM_BLOCK_AT(f, 27, end) \
  SIM_BLOCK_AT(f, 28, end) SIM_BLOCK_AT(f, 29, end) SIM_BLOCK_AT(f, 30, end) SIM_BLOCK_AT(f, 31, end)
  static_assert(kMaxBody == 32, "a place for each instruction of a body");
  for (;;) {
    if (ring == nullptr && room >= n) {
      SIM_BLOCK_PASS(quick, quick_end)
    quick_end:
      room -= n;
      r.ran += n;
      r.cyc += pre[n - 1];
    } else {
      SIM_BLOCK_PASS(one, pass_end)
    }
  pass_end:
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
#undef SIM_BLOCK_PASS
#undef SIM_BLOCK_AT
  sim.run_left = left;
  return r;
}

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
__attribute__((noinline)) static uint32_t block_loop(const SimDec &dd, uint32_t start) {
  const SimDec *body[kMaxBody];
  unsigned n = parallel_body(start, body);
  if (n == 0 || (uint64_t)sim.lc * n < kMinWork) return start;
  uint32_t pre[kMaxBody];
  uint32_t c = 0;
  for (unsigned i = 0; i < n; i++) pre[i] = c += body[i]->cyc;
  const Chosen &ch = chosen_for(body, n);
  const SimOpFn *const fns = ch.fns;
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
    Done r = parallel_passes(body, fns, ch.q, pre, n, room, ring, slot);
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
  return block_loop(dd, start);
}
