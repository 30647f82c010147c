// DO loops of two plain moves run as one block: a loop whose body loads a
// data register from X or Y memory and stores it to X or Y memory (a block
// copy, in either order), both through address registers that step by +1,
// runs its passes, when its DO starts it, in one loop with the value and
// the two addresses in host registers: no dispatch through the run loop,
// and the bookkeeping (count left in the slice, cycle limit, trace frames,
// the loop's end) done in the block.
//
// Each move does what its handler does (p_xym in sim_ops_par.cpp), with the
// same helpers. Whatever the block does not take (a read-watched page or
// one whose writes take the slow way) is left to the run loop: the block
// ends before that move, at an instruction boundary, so a stop lands where
// single steps would put it.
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

}  // namespace

uint32_t sim_block_loop(const SimDec &dd) {
  const uint32_t start = sim.pc;
  // the DO that set the loop up raised nothing but the loop's look, the
  // slice has room, and no scaling is on (the limiter of a or b)
  if (sim.run_left <= 1 || sim.ev != SIM_EV_LOOP || start != dd.next || !(sim.sr & SR_LF) ||
      (sim.sr & (SR_S0 | SR_S1 | SR_FV)))
    return start;
  // the body: two entries of one page, decoded, with no flag but a loop
  // end's, the second at LA
  const SimDecPage *page = sim.dpg[start >> SIM_PAGE_BITS];
  if (page == nullptr) return start;
  const SimDec *e0 = &page->e[start & SIM_PAGE_MASK];
  const SimDec *e1 = e0 + 1;
  if ((e0->flags & ~SIM_DF_LOOP) || (e1->flags & ~SIM_DF_LOOP) || e0->len != 1 ||
      e1->next != sim.la1)
    return start;
  Move m0, m1;
  if (!plain_move(*e0, &m0) || !plain_move(*e1, &m1) || m0.read == m1.read ||
      m0.c != m1.c || m0.rn == m1.rn)
    return start;
  uint64_t room = sim.run_left - 1;  // dispatches after the DO
  if (SIM_UNLIKELY(sim.cyc_stop != UINT64_MAX)) {
    // a cycle limit (sim.cycles is up to date, the DO's own cycles not
    // added yet): single steps run an instruction while the count before
    // it is below the limit, so the one that reaches it runs
    uint64_t to_limit = sim.cycles < sim.cyc_stop ? sim.cyc_stop - sim.cycles : 0;
    uint64_t c0 = e0->cyc, c1 = e1->cyc;
    if (to_limit <= dd.cyc || c0 == 0 || c1 == 0) return start;
    uint64_t rem = to_limit - dd.cyc;
    uint64_t q = (rem - 1) / (c0 + c1);  // whole passes below the limit
    uint64_t fit = 2 * q + (rem - q * (c0 + c1) <= c0 ? 1 : 2);
    if (fit < room) room = fit;
  }
  // with trace on, each move leaves the frame a single step would, after
  // the DO's, which the run loop writes: no more than the ring holds
  SimTraceFrame *ring = sim_tools.runs_traced ? sim_tools.ring : nullptr;
  uint64_t slot = sim_tools.slice_end - sim.run_left + 1;
  if (ring != nullptr && room > SIM_TRACE_FRAMES - 1) room = SIM_TRACE_FRAMES - 1;
  bool acc = sim_move_reg(m0.c) == SIM_MR_ACC;
  Ran r = m0.read ? (acc ? copy_passes<true, true>(m0, m1, room, ring, slot)
                         : copy_passes<true, false>(m0, m1, room, ring, slot))
                  : (acc ? copy_passes<false, true>(m0, m1, room, ring, slot)
                         : copy_passes<false, false>(m0, m1, room, ring, slot));
  uint64_t ran = r.n0 + r.n1;
  if (ran == 0) return start;
  sim.lc = r.lc;
  if (r.done) sim_loop_exit();  // the DO's two entries are there to pop
  sim.run_left -= ran;
  sim.ev |= SIM_EV_RUN;
  sim.cycles += r.n0 * e0->cyc + r.n1 * e1->cyc;
  return r.next;
}
