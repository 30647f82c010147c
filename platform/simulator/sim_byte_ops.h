// The handlers the simulator makes per data-ALU byte of a parallel
// instruction: the operation alone, the operation with no move, and the XY
// moves (one X and one Y access with the operation), as templates over the
// byte so that each handler has its operation compiled in. Each
// sim_byte_ops<n>.cpp instantiates one part of SIM_BYTE_PART_SIZE bytes;
// the decoder picks the entries by byte.
#pragma once

#include <utility>

#include "platform/simulator/sim_alu.h"
#include "platform/simulator/sim_ops.h"
#include "platform/simulator/sim_tools.h"

// --- Runs of one multiply with its two loads -----------------------------------

// A loop pass that ends at e goes round again: e is at LA and the loop
// has a pass left (sr holds LF and FV).
static SIM_INLINE bool xy_run_back(const SimDec *e, uint32_t sr) {
  return e->next == sim.la1 && (sr & SR_LF) && ((sr & SR_FV) || sim.lc != 1);
}

// The entry at next after e, if it goes on a run of e's word: decoded from
// it, with no flag but that of a loop end which is not at LA or goes round
// again. Null where the run ends: the run loop takes it from there.
static SIM_INLINE const SimDec *xy_run_follow(const SimDec *e, uint32_t next,
                                              uint32_t sr) {
  const SimDec *n;
  if (SIM_LIKELY(next == e->next)) {
    n = e + 1;  // a guard entry past the page has a flag
  } else {
    const SimDecPage *p = sim.dpg[next >> SIM_PAGE_BITS];
    if (p == nullptr) return nullptr;
    n = &p->e[next & SIM_PAGE_MASK];
  }
  if (n->w != e->w) return nullptr;
  if (SIM_UNLIKELY(n->flags != 0) &&
      (n->flags != SIM_DF_LOOP || (n->next == sim.la1 && !xy_run_back(n, sr))))
    return nullptr;
  return n;
}

// The number of words of the loop body from start to e (at LA) when all
// of them are copies of key (e with the loop-end flag alone, the others
// with none) in e's page, or 0.
static SIM_INLINE uint64_t xy_run_body(const SimDec *e, uint32_t start, uint64_t key) {
  uint32_t at = pc0(*e);
  uint32_t k = ((at - start) & M24) + 1;
  if ((start >> SIM_PAGE_BITS) != (at >> SIM_PAGE_BITS) || start > at || k > 64) return 0;
  if (e->flags != SIM_DF_LOOP || (sim_dec_key(*e) & ~SIM_KEY_FLAGS) != key) return 0;
  for (const SimDec *p = e - (k - 1); p != e; p++)
    if (sim_dec_key(*p) != key) return 0;
  return k;
}

// The multiply byte B with x:(rx)+,x0/x1 y:(ry)+,y0/y1 (the fast loads'
// conditions hold) in the common mode, run again and again with the
// registers it touches in locals: what sim_p_xy<B, true> does, with the
// same helpers, but for the CCR. Each result sets V, Z, N, E and U anew and
// L keeps what any V set, so those bits come from the last result and the
// L of them all. Nothing such instructions do changes a modifier, a watch
// or the mode, so what held for the first holds for them all.
template <unsigned B>
struct XyMulRun {
  static constexpr unsigned Q = (B >> 4) & 7, D = (B >> 3) & 1,
                            K = (B >> 2) & 1, T = B & 3;
  static constexpr unsigned s1[8] = {0, 2, 1, 3, 0, 2, 1, 3};
  static constexpr unsigned s2[8] = {0, 2, 0, 2, 3, 0, 2, 1};
  const unsigned rx, ry;
  const bool dx, dy;  // the loads go to x1, y1
  const uint32_t *const xm, *const ym;
  const uint32_t xmask, xmod, ymask, ymod;
  const uint32_t sr;
  const bool rm;
  uint64_t ax, ay;
  // X0, X1, Y0, Y1 by name, the loads' destinations chosen by a test:
  // no register is reloaded from an array indexed at run time
  uint32_t x0, x1, y0, y1;
  int64_t acc;
  bool ovf = false, any = false;  // of the last result, of any

  SIM_INLINE explicit XyMulRun(const SimDec &d)
      : rx(d.f[0]), ry(d.f[1]), dx(d.f[2] != 0), dy(d.f[3] != 0),
        xm(sim.mem[SIM_X]), ym(sim.mem[SIM_Y]),
        xmask(sim.inc[rx].mask), xmod(sim.inc[rx].m),
        ymask(sim.inc[ry].mask), ymod(sim.inc[ry].m),
        sr(sim.sr), rm(sr & SR_RM), ax(sim.r[rx]), ay(sim.r[ry]),
        x0(sim.xr[0]), x1(sim.xr[1]), y0(sim.xr[2]), y1(sim.xr[3]), acc(sim.acc[D]) {}

  SIM_INLINE uint32_t reg(unsigned i) const {
    return i == 0 ? x0 : i == 1 ? x1 : i == 2 ? y0 : y1;
  }

  // The instruction once.
  SIM_INLINE void step() {
    int64_t f = frac_mul(reg(s1[Q]), reg(s2[Q]));
    if constexpr (K) f = -f;
    acc = mac_sum((T & 2) ? acc : 0, f, T & 1, rm, &ovf);
    any |= ovf;
    uint32_t vx = xm[ax], vy = ym[ay];
    ax = sim_step_by(ax, xmask, xmod);
    ay = sim_step_by(ay, ymask, ymod);
    if (dx)
      x1 = vx;
    else
      x0 = vx;
    if (dy)
      y1 = vy;
    else
      y0 = vy;
  }

  // The instruction n times over, out of line with the state in locals,
  // so that the loop keeps it all in host registers.
  __attribute__((noinline)) void steps(uint64_t n) {
    XyMulRun r = *this;
    for (; n != 0; n--) r.step();
    ax = r.ax;
    ay = r.ay;
    x0 = r.x0;
    x1 = r.x1;
    y0 = r.y0;
    y1 = r.y1;
    acc = r.acc;
    ovf = r.ovf;
    any = r.any;
  }

  // The registers back, after at least one step.
  SIM_INLINE void store() {
    sim.acc[D] = acc;
    sim.sr = mac_ccr(any ? sr | CCR_L : sr, acc, ovf);
    sim.xr[0] = x0;
    sim.xr[1] = x1;
    sim.xr[2] = y0;
    sim.xr[3] = y1;
    sim.r[rx] = (uint32_t)ax;
    sim.r[ry] = (uint32_t)ay;
  }
};

// Runs d and the entries that repeat its word after it (a filter written
// out, a DO loop of one word) while the run loop's slice has room. Returns
// the PC after the last one, their count taken off sim.run_left and their
// cycles added to sim.cycles. Out of line, so that the handler of one
// instruction keeps its own short way.
template <unsigned B>
__attribute__((noinline)) static uint32_t sim_xy_mul_run(const SimDec &d) {
  XyMulRun<B> run(d);
  const uint64_t key = sim_dec_key(d) & ~SIM_KEY_FLAGS;  // a copy of d, no flags
  uint64_t room = sim.run_left - 1;  // entries after d
  if (SIM_UNLIKELY(sim.cyc_stop != UINT64_MAX)) {
    // a cycle limit (sim.cycles is up to date, d's own not added yet):
    // single steps would stop after the first copy that reaches it
    uint64_t c = d.cyc ? d.cyc : 1;
    uint64_t to_limit = sim.cycles < sim.cyc_stop ? sim.cyc_stop - sim.cycles : 1;
    uint64_t fit = (to_limit + c - 1) / c - 1;
    if (fit < room) room = fit;
  }
  // with trace on, each copy leaves the frame a single step would: its
  // address and cycles; no more than the ring holds, so that the first
  // instruction's frame, written after them, is never written over
  SimTraceFrame *ring = sim_tools.runs_traced ? sim_tools.ring : nullptr;
  uint64_t slot = sim_tools.slice_end - sim.run_left + 1;
  if (ring != nullptr && room > SIM_TRACE_FRAMES - 1) room = SIM_TRACE_FRAMES - 1;
  uint64_t rem = room;
  const SimDec *e = &d;
  bool plain = d.flags == 0;  // e has no flag
  uint32_t next;
  for (;;) {
    run.step();
    // straight on from an entry with no flag to the next one
    const SimDec *n = e + 1;
    if (SIM_LIKELY(rem != 0 && plain && sim_dec_key(*n) == key)) {
      e = n;
      rem--;
      if (ring != nullptr) {
        SimTraceFrame &f = ring[slot++ & (SIM_TRACE_FRAMES - 1)];
        f.addr = pc0(*e);
        f.cycles = d.cyc;
      }
      continue;
    }
    next = e->next;
    // a loop end in the run is at LA with a pass left: another pass, as
    // the run loop makes it
    if ((e->flags & SIM_DF_LOOP) && next == sim.la1) {
      sim.lc = (sim.lc - 1) & M24;
      next = sim.ssh[sim.sp & 0xF];
      // a loop whose body is copies of the word: its passes that go round
      // again run as one stretch of steps, their frames written after it
      if (rem != 0) {
        uint64_t k = xy_run_body(e, next, key);
        if (k != 0) {
          uint64_t b = rem / k;
          // each pass goes round again while LC is not 1 at its end
          if (!(run.sr & SR_FV) && b > ((sim.lc - 1) & M24)) b = (sim.lc - 1) & M24;
          if (b != 0) run.steps(b * k);
          rem -= b * k;
          sim.lc = (uint32_t)(sim.lc - b) & M24;
          if (ring != nullptr)
            for (uint64_t i = 0; i < b * k; i++) {
              SimTraceFrame &f = ring[slot++ & (SIM_TRACE_FRAMES - 1)];
              f.addr = (next + (uint32_t)(i % k)) & M24;
              f.cycles = d.cyc;
            }
        }
      }
    }
    if (rem == 0) break;
    n = xy_run_follow(e, next, run.sr);
    if (n == nullptr) break;
    e = n;
    plain = e->flags == 0;
    rem--;
    if (ring != nullptr) {
      SimTraceFrame &f = ring[slot++ & (SIM_TRACE_FRAMES - 1)];
      f.addr = pc0(*e);
      f.cycles = d.cyc;
    }
  }
  run.store();
  uint64_t ran = room - rem;
  sim.run_left -= ran;
  sim.ev |= SIM_EV_RUN;
  sim.cycles += ran * d.cyc;
  return next;
}

// The instruction of d, count times over, for a REP (count >= 1): the
// caller counts the instructions, cycles and LC.
template <unsigned B>
static void sim_xy_mul_rep(const SimDec &d, uint32_t count) {
  XyMulRun<B> run(d);
  run.steps(count);
  run.store();
}

// Whether d starts a run of its word (sim_xy_mul_run): the run loop allows
// more than one dispatch, the entry after d repeats its word, no event is
// pending but the run loop's look for a loop end after d, and the mode is
// the common one. A loop that ends at d is left to the run loop.
static SIM_INLINE bool xy_run_starts(const SimDec &d) {
  if (sim.run_left <= 1) return false;
  uint32_t next = d.next;
  if (SIM_UNLIKELY(d.flags & SIM_DF_LOOP) && next == sim.la1) {
    if (!xy_run_back(&d, sim.sr)) return false;
    next = sim.ssh[sim.sp & 0xF];
  }
  if (SIM_LIKELY(xy_run_follow(&d, next, sim.sr) == nullptr)) return false;
  if ((sim.ev & ~SIM_EV_LOOP) != 0 || (sim.sr & (SR_SM | SR_S0 | SR_S1))) return false;
  sim.ev = 0;  // the run ends the pass
  return true;
}

// XY: one X and one Y access, through registers of the two banks; one
// handler per data-ALU byte, so that the operation is compiled in (LOADS
// false: any XY move, the way the fast loads take when their registers or
// memory need the general way; the decoder gives the other XY moves the
// handlers by shape of sim_ops_par.cpp). COPY:
// the fast loads of a multiply where a run of copies may start (the next
// word a copy, or at LA, when decoded).
template <unsigned B, bool LOADS, bool COPY = false>
static uint32_t sim_p_xy(const SimDec &d) {
  uint32_t w = d.w;
  if constexpr (LOADS) {
    // Both halves load x0/x1 and y0/y1 with post-increment, the common DSP
    // case; the decoder left the register fields in d.f, and in d.f[4] the
    // bits of the two registers in sim.xy_slow: linear or modulo registers
    // and no read watch in X or Y memory only, anything else goes the
    // general way. The operation reads no address register or memory and
    // the moves read no data-ALU register, so the operation runs first.
    if (SIM_UNLIKELY(sim.xy_slow & d.f[4])) return sim_p_xy<B, false>(d);
    // a multiply may start a run of copies of its word
    if constexpr (COPY) {
      if (xy_run_starts(d)) return sim_xy_mul_run<B>(d);
    }
    if constexpr (B != 0) alu_op<B>();
    sim_load_step(SIM_X, d.f[0], &sim.xr[d.f[2]]);
    sim_load_step(SIM_Y, d.f[1], &sim.xr[2 + d.f[3]]);  // the other bank's Rn
    return d.next;
  }
  unsigned rx = F(w, 10, 8);
  unsigned ry = F(w, 14, 13) | ((rx & 4) ^ 4);
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  uint32_t nx = e3_update(F(w, 12, 11), rx, ax);
  uint32_t ny = e3_update(F(w, 21, 20), ry, ay);
  unsigned ee = F(w, 19, 18), ff = F(w, 17, 16);
  uint32_t sl = 0;
  uint32_t vx = (w & 0x8000) ? sim_rd(SIM_X, ax) : pair_rd(ee, 0, &sl);
  uint32_t vy = (w & 0x400000) ? sim_rd(SIM_Y, ay) : pair_rd(ff, 2, &sl);
  if constexpr (B != 0) alu_op<B>();
  sim.r[rx] = nx;
  sim.r[ry] = ny;
  if (w & 0x8000)
    pair_wr(ee, 0, vx);
  else
    sim_wr(SIM_X, ax, vx);
  if (w & 0x400000)
    pair_wr(ff, 2, vy);
  else
    sim_wr(SIM_Y, ay, vy);
  sim_sr_sticky(sl);
  return d.next;
}

// The three reserved bytes have no handlers.
template <unsigned B>
constexpr bool sim_byte_reserved() {
  return B == 0x04 || B == 0x08 || B == 0x0C;
}

template <unsigned B>
static void sim_alu_byte() {
  alu_op<B>();
}

// The operation with no move.
template <unsigned B>
static uint32_t sim_p_op(const SimDec &d) {
  alu_op<B>();
  return d.next;
}

template <unsigned B>
static constexpr SimAluFn alu_entry() {
  if constexpr (sim_byte_reserved<B>()) return nullptr;
  else return sim_alu_byte<B>;
}

template <unsigned B>
static constexpr SimOpFn op_entry() {
  if constexpr (sim_byte_reserved<B>()) return nullptr;
  else return sim_p_op<B>;
}

template <unsigned B>
static constexpr SimRepFn rep_entry() {
  if constexpr (B < 0x80) return nullptr;
  else return sim_xy_mul_rep<B>;
}

template <unsigned B, bool LOADS, bool COPY = false>
static constexpr SimOpFn xy_entry() {
  if constexpr (sim_byte_reserved<B>()) return nullptr;
  else if constexpr (B < 0x80) return sim_p_xy<B, LOADS>;  // no runs
  else return sim_p_xy<B, LOADS, COPY>;
}

// The handlers of the bytes FIRST .. FIRST + SIM_BYTE_PART_SIZE - 1.
template <unsigned FIRST, size_t... I>
static constexpr SimBytePart sim_byte_make_part(std::index_sequence<I...>) {
  return SimBytePart{{alu_entry<FIRST + I>()...},
                     {op_entry<FIRST + I>()...},
                     {xy_entry<FIRST + I, true>()...},
                     {xy_entry<FIRST + I, true, true>()...},
                     {rep_entry<FIRST + I>()...}};
}

// Defines part n, sim_byte_part<n>, in its own file.
#define SIM_BYTE_PART(n)                                \
  const SimBytePart sim_byte_part##n =                  \
      sim_byte_make_part<(n) * SIM_BYTE_PART_SIZE>(     \
          std::make_index_sequence<SIM_BYTE_PART_SIZE>{});
