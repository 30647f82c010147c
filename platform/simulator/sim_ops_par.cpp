// Parallel instructions of the simulator other than the XY moves and the
// data-ALU operation alone (sim_byte_ops.h): a conditional operation, an
// address update, a register, immediate, X/Y, L, X:R or R:Y move, each with
// its data-ALU byte run through d.alu. The moves come with an operation and
// without one (a plain move).
#include "platform/simulator/sim_alu.h"
#include "platform/simulator/sim_ops.h"

uint32_t sim_p_ifcc(const SimDec &d) {
  if (!sim_cond(F(d.w, 11, 8))) return d.next;
  uint32_t ccr = sim.sr & 0xFF;
  d.alu();
  sim.sr = (sim.sr & ~0xFFu) | ccr;
  return d.next;
}

uint32_t sim_p_ifccu(const SimDec &d) {
  if (sim_cond(F(d.w, 11, 8))) d.alu();
  return d.next;
}

// The operation of a move handler: OP 0 none, 1 through d.alu, 2 + B the
// byte B compiled in (the common bytes, sim_fused_bytes).
template <unsigned OP>
static SIM_INLINE void move_alu(const SimDec &d) {
  if constexpr (OP >= 2) alu_op<OP - 2>();
  else par_alu<OP != 0>(d);
}

template <unsigned OP>
static uint32_t p_u(const SimDec &d) {
  unsigned rn = F(d.w, 10, 8);
  uint32_t nv = e2_update(F(d.w, 12, 11), rn);
  move_alu<OP>(d);
  sim.r[rn] = nv;
  return d.next;
}

// A register of a move by the kind the decoder chose for its code.
template <unsigned K>
static SIM_INLINE uint32_t move_rd(unsigned c, uint32_t *sl) {
  if constexpr (K == SIM_MR_XR) return sim.xr[c - 4];
  else if constexpr (K == SIM_MR_ACC) return sim_lim24(sim.acc[c & 1], sl);
  else return sim_reg_rd(c, sl);
}
template <unsigned K>
static SIM_INLINE void move_wr(unsigned c, uint32_t v) {
  if constexpr (K == SIM_MR_XR) sim.xr[c - 4] = v & M24;
  else if constexpr (K == SIM_MR_ACC) sim.acc[c & 1] = al24(v & M24);
  else sim_reg_wr(c, v);
}

template <unsigned OP, unsigned KS, unsigned KD>
static uint32_t p_r(const SimDec &d) {
  uint32_t sl = 0;
  uint32_t v = move_rd<KS>(F(d.w, 17, 13), &sl);
  move_alu<OP>(d);
  move_wr<KD>(F(d.w, 12, 8), v);
  if constexpr (KS != SIM_MR_XR) sim_sr_sticky(sl);
  return d.next;
}

template <bool OP>
static uint32_t p_i(const SimDec &d) {
  unsigned c = F(d.w, 20, 16);
  uint32_t imm = F(d.w, 15, 8);
  par_alu<OP>(d);
  if ((c >= 4 && c <= 7) || c == 0xE || c == 0xF)
    sim_reg_wr(c, imm << 16);  // a signed fraction
  else
    sim_reg_wr(c, imm);
  return d.next;
}

// X: or Y: memory with an effective address (EA) or a short address: the
// decoder left the register code, the space and the address field in
// d.f[0..2], and chose the handler by the direction, the register's kind
// and the addressing mode (MODE: the EA's mode bits, SIM_XYM_SHORT for a
// short address), so that the address update is compiled in.
// The operation touches neither the address registers nor memory, so it
// runs before the address is formed: only what the move read before it (a
// register it may change) is kept across its call.
template <bool OP, unsigned MODE, bool READ, unsigned K>
__attribute__((noinline)) static uint32_t p_xym_any(const SimDec &d) {
  constexpr bool EA = MODE != SIM_XYM_SHORT;
  if constexpr (READ) {
    par_alu<OP>(d);
    unsigned c = d.f[0], ea = d.f[2];
    int s = d.f[1];
    Ea e = EA ? ea_calc((MODE << 3) | (ea & 7), d.ext) : Ea{ea, -1, 0};
    uint32_t v = (MODE == 6 && ea_is_imm(ea)) ? d.ext : sim_rd(s, e.addr);
    ea_commit(e);
    move_wr<K>(c, v);
  } else {
    uint32_t sl = 0;
    uint32_t v = move_rd<K>(d.f[0], &sl);
    par_alu<OP>(d);
    unsigned ea = d.f[2];
    int s = d.f[1];
    Ea e = EA ? ea_calc((MODE << 3) | (ea & 7), d.ext) : Ea{ea, -1, 0};
    ea_commit(e);
    sim_wr(s, e.addr, v);
    if constexpr (K != SIM_MR_XR) sim_sr_sticky(sl);
  }
  return d.next;
}

// The common case, with no way out but the operation (and a register of
// any other kind): the address register linear or modulo (or reverse
// carry, where it steps by Nn), and the page
// read or written taking no slow way.
template <unsigned OP, unsigned MODE, bool READ, unsigned K, int S>
static uint32_t p_xym(const SimDec &d) {
  constexpr bool REG = MODE < 6 || MODE == 7;  // a register forms the address
  unsigned ea = d.f[2], rn = ea & 7;
  constexpr int s = S;
  // the updates by Nn take reverse carry too; (Rn) has none
  constexpr bool BY_N = MODE == 0 || MODE == 1 || MODE == 5;
  if (REG && MODE != 4 &&
      SIM_UNLIKELY((BY_N ? sim.agu_slow & ~sim.agu_rev : sim.agu_slow) & (1u << rn)))
    return p_xym_any<(OP != 0), MODE, READ, K>(d);
  uint32_t r = sim.r[rn], addr = r, nv = r;
  if constexpr (MODE == 0) nv = sim_agu_lmr(rn, r, sim.n[rn], true);
  else if constexpr (MODE == 1) nv = sim_agu_lmr(rn, r, sim.n[rn], false);
  else if constexpr (MODE == 2) nv = sim_agu_xy_lm(2, rn, r);
  else if constexpr (MODE == 3) nv = sim_agu_step(rn, r);
  else if constexpr (MODE == 5) addr = sim_agu_lmr(rn, r, sim.n[rn], false);
  else if constexpr (MODE == 6) addr = d.ext & M24;
  else if constexpr (MODE == 7) addr = nv = sim_agu_xy_lm(2, rn, r);
  else if constexpr (MODE == SIM_XYM_SHORT) addr = ea;
  constexpr bool IMM_OK = MODE == 6 && READ;  // #xxxxxx reads no memory
  if (!(IMM_OK && ea_is_imm(ea)) &&
      SIM_UNLIKELY((READ ? sim.rwatch : sim.wslow)[s][addr >> SIM_PAGE_BITS]))
    return p_xym_any<(OP != 0), MODE, READ, K>(d);
  if constexpr (READ) {
    uint32_t v = (IMM_OK && ea_is_imm(ea)) ? d.ext : sim.mem[s][addr];
    move_alu<OP>(d);
    if constexpr (REG && MODE != 4 && MODE != 5) sim.r[rn] = nv;
    move_wr<K>(d.f[0], v);
  } else {
    uint32_t sl = 0;
    uint32_t v = move_rd<K>(d.f[0], &sl);
    move_alu<OP>(d);
    if constexpr (REG && MODE != 4 && MODE != 5) sim.r[rn] = nv;
    sim.mem[s][addr] = v & M24;
    if constexpr (K != SIM_MR_XR) sim_sr_sticky(sl);
  }
  return d.next;
}

// XY: one X and one Y access, with the data-ALU operation through d.alu:
// the shape of each half (its update mode MM and whether it reads memory)
// is compiled in, so that only the registers are looked up. The decoder
// left rx, ry, ee and ff in d.f[0..3].
// The operation runs once the registers the moves write out are read, as in
// p_xym. The general way, out of line.
template <bool OP, unsigned XMM, bool XREAD, unsigned YMM, bool YREAD>
__attribute__((noinline)) static uint32_t p_xy_any(const SimDec &d) {
  uint32_t sl = 0;
  uint32_t vx = XREAD ? 0 : pair_rd(d.f[2], 0, &sl);
  uint32_t vy = YREAD ? 0 : pair_rd(d.f[3], 2, &sl);
  par_alu<OP>(d);
  unsigned rx = d.f[0], ry = d.f[1], ee = d.f[2], ff = d.f[3];
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  uint32_t nx = e3_update(XMM, rx, ax);
  uint32_t ny = e3_update(YMM, ry, ay);
  if constexpr (XREAD) vx = sim_rd(SIM_X, ax);
  if constexpr (YREAD) vy = sim_rd(SIM_Y, ay);
  sim.r[rx] = nx;
  sim.r[ry] = ny;
  if constexpr (XREAD)
    pair_wr(ee, 0, vx);
  else
    sim_wr(SIM_X, ax, vx);
  if constexpr (YREAD)
    pair_wr(ff, 2, vy);
  else
    sim_wr(SIM_Y, ay, vy);
  if constexpr (!XREAD || !YREAD) sim_sr_sticky(sl);
  return d.next;
}

// The common case with nothing that calls out but the operation: both
// registers linear or modulo (or reverse carry, where neither half steps
// by one), no read-watched X or Y memory (sim.xy_slow,
// by the bits of the two registers in d.f[4]), and the pages written to
// taking no slow way.
template <bool OP, unsigned XMM, bool XREAD, unsigned YMM, bool YREAD>
static uint32_t p_xy(const SimDec &d) {
  unsigned rx = d.f[0], ry = d.f[1];
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  // updates by +Nn or none take reverse carry too
  constexpr bool BY_N = XMM <= 1 && YMM <= 1;
  if (SIM_UNLIKELY((BY_N ? sim.xy_slow_n : sim.xy_slow) & d.f[4]) ||
      (!XREAD && SIM_UNLIKELY(sim.wslow[SIM_X][ax >> SIM_PAGE_BITS])) ||
      (!YREAD && SIM_UNLIKELY(sim.wslow[SIM_Y][ay >> SIM_PAGE_BITS])))
    return p_xy_any<OP, XMM, XREAD, YMM, YREAD>(d);
  uint32_t sl = 0;
  uint32_t vx = XREAD ? 0 : pair_rd(d.f[2], 0, &sl);
  uint32_t vy = YREAD ? 0 : pair_rd(d.f[3], 2, &sl);
  par_alu<OP>(d);
  unsigned ee = d.f[2], ff = d.f[3];
  if constexpr (XREAD) vx = sim.mem[SIM_X][ax];
  if constexpr (YREAD) vy = sim.mem[SIM_Y][ay];
  sim.r[rx] = sim_agu_xy_lm(XMM, rx, ax);
  sim.r[ry] = sim_agu_xy_lm(YMM, ry, ay);
  if constexpr (XREAD)
    pair_wr(ee, 0, vx);
  else
    sim.mem[SIM_X][ax] = vx;
  if constexpr (YREAD)
    pair_wr(ff, 2, vy);
  else
    sim.mem[SIM_Y][ay] = vy;
  if constexpr (!XREAD || !YREAD) sim_sr_sticky(sl);
  return d.next;
}

// L: memory, X word high and Y word low.
template <bool OP>
static uint32_t p_l(const SimDec &d) {
  uint32_t w = d.w;
  unsigned lll = (F(w, 19, 19) << 2) | F(w, 17, 16);
  Ea e = (w & 0x4000) ? ea_calc(F(w, 13, 8), d.ext) : Ea{F(w, 13, 8), -1, 0};
  if (w & 0x8000) {
    uint32_t xw = sim_rd(SIM_X, e.addr), yw = sim_rd(SIM_Y, e.addr);
    par_alu<OP>(d);
    ea_commit(e);
    switch (lll) {
      case 0: case 1: {
        int64_t &a = sim.acc[lll];
        a = (a & ~(int64_t)M48) | ((int64_t)xw << 24) | yw;
        break;
      }
      case 2: sim.xr[1] = xw; sim.xr[0] = yw; break;
      case 3: sim.xr[3] = xw; sim.xr[2] = yw; break;
      case 4: case 5:
        sim.acc[lll & 1] = sx48(((uint64_t)xw << 24) | yw);
        break;
      case 6: sim.acc[0] = al24(xw); sim.acc[1] = al24(yw); break;
      default: sim.acc[1] = al24(xw); sim.acc[0] = al24(yw); break;
    }
  } else {
    uint32_t sl = 0, xw, yw;
    switch (lll) {
      case 0: case 1:
        xw = acc_hi(sim.acc[lll]);
        yw = acc_lo(sim.acc[lll]);
        break;
      case 2: xw = sim.xr[1]; yw = sim.xr[0]; break;
      case 3: xw = sim.xr[3]; yw = sim.xr[2]; break;
      case 4: case 5: {
        uint64_t v = sim_lim48(sim.acc[lll & 1], &sl);
        xw = (uint32_t)(v >> 24) & M24;
        yw = (uint32_t)v & M24;
        break;
      }
      case 6:
        xw = sim_lim24(sim.acc[0], &sl);
        yw = sim_lim24(sim.acc[1], &sl);
        break;
      default:
        xw = sim_lim24(sim.acc[1], &sl);
        yw = sim_lim24(sim.acc[0], &sl);
        break;
    }
    par_alu<OP>(d);
    ea_commit(e);
    sim_wr(SIM_X, e.addr, xw);
    sim_wr(SIM_Y, e.addr, yw);
    sim_sr_sticky(sl);
  }
  return d.next;
}

// X:R class I: X memory with x0/x1/a/b, and a or b (limited) to y0 or y1.
template <bool OP>
static uint32_t p_xr1(const SimDec &d) {
  uint32_t w = d.w;
  unsigned ff = F(w, 19, 18), ea = F(w, 13, 8);
  Ea e = ea_calc(ea, d.ext);
  uint32_t sl = 0;
  uint32_t v2 = sim_lim24(sim.acc[F(w, 17, 17)], &sl);
  uint32_t v1 = (w & 0x8000) ? (ea_is_imm(ea) ? d.ext : sim_rd(SIM_X, e.addr))
                             : pair_rd(ff, 0, &sl);
  par_alu<OP>(d);
  ea_commit(e);
  if (w & 0x8000)
    pair_wr(ff, 0, v1);
  else
    sim_wr(SIM_X, e.addr, v1);
  sim.xr[2 + F(w, 16, 16)] = v2;
  sim_sr_sticky(sl);
  return d.next;
}

// R:Y class I: a or b (limited) to x0 or x1, and Y memory with y0/y1/a/b.
template <bool OP>
static uint32_t p_ry1(const SimDec &d) {
  uint32_t w = d.w;
  unsigned ff = F(w, 17, 16), ea = F(w, 13, 8);
  Ea e = ea_calc(ea, d.ext);
  uint32_t sl = 0;
  uint32_t v1 = sim_lim24(sim.acc[F(w, 19, 19)], &sl);
  uint32_t v2 = (w & 0x8000) ? (ea_is_imm(ea) ? d.ext : sim_rd(SIM_Y, e.addr))
                             : pair_rd(ff, 2, &sl);
  par_alu<OP>(d);
  ea_commit(e);
  sim.xr[F(w, 18, 18)] = v1;
  if (w & 0x8000)
    pair_wr(ff, 2, v2);
  else
    sim_wr(SIM_Y, e.addr, v2);
  sim_sr_sticky(sl);
  return d.next;
}

// Class II: the accumulator (limited) to memory, and x0 or y0 into it.
template <bool OP>
static uint32_t p_class2(const SimDec &d) {
  uint32_t w = d.w;
  unsigned D = F(w, 16, 16);
  bool ry = w & 0x8000;
  Ea e = ea_calc(F(w, 13, 8), d.ext);
  uint32_t sl = 0;
  uint32_t vm = sim_lim24(sim.acc[D], &sl);
  uint32_t vr = sim.xr[ry ? 2 : 0];
  par_alu<OP>(d);
  ea_commit(e);
  sim_wr(ry ? SIM_Y : SIM_X, e.addr, vm);
  sim.acc[D] = al24(vr);
  sim_sr_sticky(sl);
  return d.next;
}

#define SIM_P_PAIR(name) const SimOpFn sim_p_##name[2] = {p_##name<false>, p_##name<true>};
SIM_P_PAIR(u)
SIM_P_PAIR(i)
SIM_P_PAIR(l)
SIM_P_PAIR(xr1)
SIM_P_PAIR(ry1)
SIM_P_PAIR(class2)
#undef SIM_P_PAIR

#define SIM_P_KINDS(OP, KS) {p_r<OP, KS, SIM_MR_XR>, p_r<OP, KS, SIM_MR_ACC>, p_r<OP, KS, SIM_MR_ANY>}
#define SIM_P_OPS(OP) {SIM_P_KINDS(OP, SIM_MR_XR), SIM_P_KINDS(OP, SIM_MR_ACC), SIM_P_KINDS(OP, SIM_MR_ANY)}
const SimOpFn sim_p_r[2][3][3] = {SIM_P_OPS(false), SIM_P_OPS(true)};
#undef SIM_P_OPS
#undef SIM_P_KINDS

#define SIM_P_SPACES(OP, M, R, K) {p_xym<OP, M, R, K, SIM_X>, p_xym<OP, M, R, K, SIM_Y>}
#define SIM_P_KINDS(OP, M, R) \
  {SIM_P_SPACES(OP, M, R, SIM_MR_XR), SIM_P_SPACES(OP, M, R, SIM_MR_ACC), SIM_P_SPACES(OP, M, R, SIM_MR_ANY)}
#define SIM_P_DIRS(OP, M) {SIM_P_KINDS(OP, M, false), SIM_P_KINDS(OP, M, true)}
#define SIM_P_OPS(OP)                                                            \
  {SIM_P_DIRS(OP, 0), SIM_P_DIRS(OP, 1), SIM_P_DIRS(OP, 2), SIM_P_DIRS(OP, 3),   \
   SIM_P_DIRS(OP, 4), SIM_P_DIRS(OP, 5), SIM_P_DIRS(OP, 6), SIM_P_DIRS(OP, 7),   \
   SIM_P_DIRS(OP, SIM_XYM_SHORT)}
const SimOpFn sim_p_xym[2][SIM_XYM_SHORT + 1][2][3][2] = {SIM_P_OPS(false), SIM_P_OPS(true)};
#undef SIM_P_OPS
#undef SIM_P_DIRS
#undef SIM_P_KINDS
#undef SIM_P_SPACES

// The common bytes compiled into the register and update moves, and the
// transfers into the X: and Y: moves of the commonest modes, (Rn)+, (Rn)
// and (Rn+Nn), of x0..y1, a or b.
#define SIM_F_XYM_SP(OP, M, R, K) {p_xym<OP, M, R, K, SIM_X>, p_xym<OP, M, R, K, SIM_Y>}
#define SIM_F_XYM_K(OP, M, R) {SIM_F_XYM_SP(OP, M, R, SIM_MR_XR), SIM_F_XYM_SP(OP, M, R, SIM_MR_ACC)}
#define SIM_F_XYM_D(OP, M) {SIM_F_XYM_K(OP, M, false), SIM_F_XYM_K(OP, M, true)}
#define SIM_F_XYM(B) {SIM_F_XYM_D((B) + 2, 3), SIM_F_XYM_D((B) + 2, 4), SIM_F_XYM_D((B) + 2, 5)},
const SimOpFn sim_p_xym_fused[SIM_FUSED_TFRS][3][2][2][2] = {SIM_FUSED_TFR_LIST(SIM_F_XYM)};
#undef SIM_F_XYM
#undef SIM_F_XYM_D
#undef SIM_F_XYM_K
#undef SIM_F_XYM_SP
#define SIM_F_R(B)                                                                    \
  {{p_r<(B) + 2, SIM_MR_XR, SIM_MR_XR>, p_r<(B) + 2, SIM_MR_XR, SIM_MR_ACC>},        \
   {p_r<(B) + 2, SIM_MR_ACC, SIM_MR_XR>, p_r<(B) + 2, SIM_MR_ACC, SIM_MR_ACC>}},
const SimOpFn sim_p_r_fused[SIM_FUSED_BYTES][2][2] = {SIM_FUSED_LIST(SIM_F_R)};
#undef SIM_F_R
#define SIM_F_U(B) p_u<(B) + 2>,
const SimOpFn sim_p_u_fused[SIM_FUSED_BYTES] = {SIM_FUSED_LIST(SIM_F_U)};
#undef SIM_F_U

#define SIM_P_YH(OP, XM, XR, YM) p_xy<OP, XM, XR, YM, false>, p_xy<OP, XM, XR, YM, true>
#define SIM_P_Y(OP, XM, XR) \
  {SIM_P_YH(OP, XM, XR, 0), SIM_P_YH(OP, XM, XR, 1), SIM_P_YH(OP, XM, XR, 2), SIM_P_YH(OP, XM, XR, 3)}
#define SIM_P_XH(OP, XM) SIM_P_Y(OP, XM, false), SIM_P_Y(OP, XM, true)
#define SIM_P_OPS(OP) {SIM_P_XH(OP, 0), SIM_P_XH(OP, 1), SIM_P_XH(OP, 2), SIM_P_XH(OP, 3)}
const SimOpFn sim_p_xy_shape[2][8][8] = {SIM_P_OPS(false), SIM_P_OPS(true)};
#undef SIM_P_OPS
#undef SIM_P_XH
#undef SIM_P_Y
#undef SIM_P_YH

// --- A REP of a plain move --------------------------------------------------

// The repetitions of a plain XY move or X:/Y: move of x0..y1, a or b, with
// the registers it touches in locals: what the handler does count times
// over. A write to a page that takes the slow way (a watched address, the
// host-I/O port) ends the run before that repetition, so that the general
// way runs it and the rest; X or Y memory with a read-watched address is
// left to the general way as a whole (sim_move_rep). The moves write no
// address, offset or modifier register and no mode bit, so what the
// addresses step by holds for them all; S and L gather and are set once.
// With EE and FF below 4 the move's registers are compiled in, the two
// address registers step by +1 (linear or modulo) and no scaling is on
// (sim_move_rep makes sure): the registers then stay in host registers.
template <unsigned XMM, bool XREAD, unsigned YMM, bool YREAD, unsigned EE = 4, unsigned FF = 4>
static uint32_t rep_xy(const SimDec &d, uint32_t count) {
  constexpr bool FIXED = EE < 4;
  const unsigned rx = d.f[0], ry = d.f[1];
  const unsigned ee = FIXED ? EE : d.f[2], ff = FIXED ? FF : d.f[3];
  uint32_t *const xm = sim.mem[SIM_X], *const ym = sim.mem[SIM_Y];
  const uint8_t *const xws = sim.wslow[SIM_X], *const yws = sim.wslow[SIM_Y];
  const bool xstep = FIXED || (XMM == 3 && !((sim.agu_slow >> rx) & 1));
  const bool ystep = FIXED || (YMM == 3 && !((sim.agu_slow >> ry) & 1));
  const uint32_t xmask = sim.inc[rx].mask, xmod = sim.inc[rx].m;
  const uint32_t ymask = sim.inc[ry].mask, ymod = sim.inc[ry].m;
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  uint32_t xr[4] = {sim.xr[0], sim.xr[1], sim.xr[2], sim.xr[3]};
  int64_t acc[2] = {sim.acc[0], sim.acc[1]};
  uint32_t sl = 0;
  auto rd = [&](unsigned c, unsigned base) {
    if (c < 2) return xr[base + c];
    int64_t v = acc[c & 1];
    if constexpr (!FIXED) return sim_lim24(v, &sl);
    sl |= (((v >> 46) ^ (v >> 45)) & 1) ? CCR_S : 0;
    if (SIM_LIKELY((uint64_t)(v + (1ll << 47)) < (1ull << 48))) return acc_hi(v);
    sl |= CCR_L;
    return v < 0 ? 0x800000u : 0x7FFFFFu;
  };
  auto wr = [&](unsigned c, unsigned base, uint32_t v) {
    if (c < 2)
      xr[base + c] = v;
    else
      acc[c & 1] = al24(v);
  };
  uint32_t i = 0;
  for (; i < count; i++) {
    if constexpr (!XREAD)
      if (SIM_UNLIKELY(xws[ax >> SIM_PAGE_BITS])) break;
    if constexpr (!YREAD)
      if (SIM_UNLIKELY(yws[ay >> SIM_PAGE_BITS])) break;
    uint32_t vx = XREAD ? xm[ax] : rd(ee, 0);
    uint32_t vy = YREAD ? ym[ay] : rd(ff, 2);
    uint32_t nx = xstep ? sim_step_by(ax, xmask, xmod) : e3_update(XMM, rx, ax);
    uint32_t ny = ystep ? sim_step_by(ay, ymask, ymod) : e3_update(YMM, ry, ay);
    if constexpr (XREAD)
      wr(ee, 0, vx);
    else
      xm[ax] = vx;
    if constexpr (YREAD)
      wr(ff, 2, vy);
    else
      ym[ay] = vy;
    ax = nx;
    ay = ny;
  }
  sim.r[rx] = ax;
  sim.r[ry] = ay;
  for (int k = 0; k < 4; k++) sim.xr[k] = xr[k];
  sim.acc[0] = acc[0];
  sim.acc[1] = acc[1];
  sim_sr_sticky(sl);
  return i;
}

template <unsigned MODE, bool READ, unsigned K>
static uint32_t rep_xym(const SimDec &d, uint32_t count) {
  const unsigned c = d.f[0], ea = d.f[2], rn = ea & 7;
  const int s = d.f[1];
  uint32_t *const m = sim.mem[s];
  const uint8_t *const ws = sim.wslow[s];
  uint32_t r = sim.r[rn];
  uint32_t xv = K == SIM_MR_XR ? sim.xr[c - 4] : 0;
  int64_t av = K == SIM_MR_ACC ? sim.acc[c & 1] : 0;
  uint32_t sl = 0;
  uint32_t i = 0;
  for (; i < count; i++) {
    uint32_t a = r, nr = r;
    if constexpr (MODE == 0) nr = sim_agu(rn, r, sim.n[rn], true);
    else if constexpr (MODE == 1) nr = sim_agu(rn, r, sim.n[rn], false);
    else if constexpr (MODE == 2) nr = sim_agu_dec(rn, r);
    else if constexpr (MODE == 3) nr = sim_agu_inc(rn, r);
    else if constexpr (MODE == 5) a = sim_agu(rn, r, sim.n[rn], false);
    else if constexpr (MODE == 6) a = d.ext & M24;
    else if constexpr (MODE == 7) a = nr = sim_agu_dec(rn, r);
    else if constexpr (MODE == SIM_XYM_SHORT) a = ea;
    if constexpr (READ) {
      uint32_t v = (MODE == 6 && ea_is_imm(ea)) ? d.ext : m[a];
      if constexpr (K == SIM_MR_XR) xv = v & M24;
      else av = al24(v & M24);
    } else {
      if (SIM_UNLIKELY(ws[a >> SIM_PAGE_BITS])) break;
      m[a] = K == SIM_MR_XR ? xv : sim_lim24(av, &sl);
    }
    r = nr;
  }
  if constexpr (MODE <= 3 || MODE == 7) sim.r[rn] = r;
  if constexpr (K == SIM_MR_XR) sim.xr[c - 4] = xv;
  else sim.acc[c & 1] = av;
  sim_sr_sticky(sl);
  return i;
}

typedef uint32_t (*MoveRepFn)(const SimDec &d, uint32_t count);

#define SIM_R_YH(XM, XR, YM) rep_xy<XM, XR, YM, false>, rep_xy<XM, XR, YM, true>
#define SIM_R_Y(XM, XR) \
  {SIM_R_YH(XM, XR, 0), SIM_R_YH(XM, XR, 1), SIM_R_YH(XM, XR, 2), SIM_R_YH(XM, XR, 3)}
#define SIM_R_XH(XM) SIM_R_Y(XM, false), SIM_R_Y(XM, true)
static const MoveRepFn rep_xy_shape[8][8] = {SIM_R_XH(0), SIM_R_XH(1), SIM_R_XH(2), SIM_R_XH(3)};
#undef SIM_R_XH
#undef SIM_R_Y
#undef SIM_R_YH

#define SIM_R_DIRS(M) \
  {{rep_xym<M, false, SIM_MR_XR>, rep_xym<M, false, SIM_MR_ACC>}, \
   {rep_xym<M, true, SIM_MR_XR>, rep_xym<M, true, SIM_MR_ACC>}}
static const MoveRepFn rep_xym_shape[SIM_XYM_SHORT + 1][2][2] = {
    SIM_R_DIRS(0), SIM_R_DIRS(1), SIM_R_DIRS(2), SIM_R_DIRS(3), SIM_R_DIRS(4),
    SIM_R_DIRS(5), SIM_R_DIRS(6), SIM_R_DIRS(7), SIM_R_DIRS(SIM_XYM_SHORT)};
#undef SIM_R_DIRS

#define SIM_R_F(XR, YR, E, F) rep_xy<3, XR, 3, YR, E, F>
#define SIM_R_FF(XR, YR, E) {SIM_R_F(XR, YR, E, 0), SIM_R_F(XR, YR, E, 1), SIM_R_F(XR, YR, E, 2), SIM_R_F(XR, YR, E, 3)}
#define SIM_R_FE(XR, YR) {SIM_R_FF(XR, YR, 0), SIM_R_FF(XR, YR, 1), SIM_R_FF(XR, YR, 2), SIM_R_FF(XR, YR, 3)}
static const MoveRepFn rep_xy_fixed[2][2][4][4] = {{SIM_R_FE(false, false), SIM_R_FE(false, true)},
                                                   {SIM_R_FE(true, false), SIM_R_FE(true, true)}};
#undef SIM_R_FE
#undef SIM_R_FF
#undef SIM_R_F

uint32_t sim_move_rep(const SimDec &d, uint32_t count) {
  uint32_t w = d.w;
  if ((d.flags & SIM_DF_DECODE) || (w & 0xFF) != 0 || sim.xy_watched) return 0;
  if (w & 0x800000) {
    if (F(w, 12, 11) == 3 && F(w, 21, 20) == 3 && !(sim.sr & (SR_S0 | SR_S1)) &&
        !(sim.agu_slow & d.f[4]))
      return rep_xy_fixed[(w & 0x8000) != 0][(w & 0x400000) != 0][d.f[2]][d.f[3]](d, count);
    MoveRepFn fn = rep_xy_shape[sim_xy_shape(F(w, 12, 11), w & 0x8000)]
                               [sim_xy_shape(F(w, 21, 20), w & 0x400000)];
    return fn(d, count);
  }
  if ((w >> 22) != 1 || ((w >> 20) == 4 && !(w & 0x40000))) return 0;  // not X:/Y:, or L:
  unsigned k = sim_move_reg(d.f[0]);
  if (k == SIM_MR_ANY) return 0;
  bool is_ea = w & 0x4000;
  return rep_xym_shape[is_ea ? d.f[2] >> 3 : SIM_XYM_SHORT][(w & 0x8000) != 0][k](d, count);
}
