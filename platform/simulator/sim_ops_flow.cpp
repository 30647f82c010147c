// Program-flow instructions of the simulator: jumps, branches and calls, the
// hardware loops (do, dor, rep, enddo, brkcc), and program control (rts,
// rti, nop, illegal words, traps, stop, wait, debug).
#include "platform/simulator/sim_ops.h"

#include <string.h>

#include "platform/simulator/sim_alu.h"
#include "platform/simulator/sim_tools.h"

// A call's push onto a full stack, or a return's pop from an empty one,
// out of the way of the handlers: it stops the run after them.
__attribute__((noinline, cold)) static uint32_t call_full(uint32_t target) {
  sim_push(sim.pc, sim.sr);
  return target;
}
__attribute__((noinline, cold)) static uint32_t return_empty(uint32_t to) {
  sim_pop();
  return to;
}

// AUX (d.aux): bit 0 call, bit 1 conditional; target kind K: 0 12-bit
// absolute, 1 ea, 2 relative ext, 3 relative 9-bit, 4 relative Rn, 5 the
// absolute ea (the extension word). The handlers leave sim.pc as it is: no
// one reads it after a handler (the run loop sets it before each, and the
// callers of handlers take the PC they return).
template <unsigned K, unsigned AUX>
__attribute__((hot)) static uint32_t sim_op_jump(const SimDec &d) {
  uint32_t w = d.w, target;
  unsigned cc;
  if constexpr (K == 0) {
    target = w & 0xFFF;
    cc = F(w, 15, 12);
  } else if constexpr (K == 1) {
    Ea e = ea_calc(F(w, 13, 8), d.ext);
    ea_commit(e);  // happens whether or not the jump is taken
    target = e.addr;
    cc = w & 15;
  } else if constexpr (K == 2) {
    target = pc0(d) + d.ext;
    cc = w & 15;
  } else if constexpr (K == 3) {
    target = pc0(d) + sx_bits((F(w, 9, 6) << 5) | F(w, 4, 0), 9);
    cc = F(w, 15, 12);
  } else if constexpr (K == 4) {
    target = pc0(d) + sim.r[F(w, 10, 8)];
    cc = w & 15;
  } else {
    target = d.ext;
    cc = w & 15;
  }
  if constexpr ((AUX & 2) != 0) {
    if (!sim_cond(cc)) return sim.pc;
  }
  target &= M24;
  if constexpr ((AUX & 1) != 0) {  // sim_push, with the address after the call 24 bits
    uint32_t sp = sim.sp, p = sp & 0xF;
    if (SIM_UNLIKELY(p == 15)) return call_full(target);
    p++;
    sim.sp = (sp & ~0xFu) | p;
    sim.sc = p;
    sim.ssh[p] = sim.pc;
    sim.ssl[p] = sim.sr & M24;
  }
  return target;
}

#define SIM_JUMP_KIND(K) {sim_op_jump<K, 0>, sim_op_jump<K, 1>, sim_op_jump<K, 2>, sim_op_jump<K, 3>}
const SimOpFn sim_op_jumps[6][4] = {SIM_JUMP_KIND(0), SIM_JUMP_KIND(1), SIM_JUMP_KIND(2),
                                    SIM_JUMP_KIND(3), SIM_JUMP_KIND(4), SIM_JUMP_KIND(5)};
#undef SIM_JUMP_KIND

// ===== A test or compare and the jump after it ===================================

// The jump of a pair entry d, its test or compare run: counted off
// sim.run_left, its cycles added to sim.cycles, as a run's copies are.
// (No handler reads sim.pc after another one: the run loop sets it before
// each, and the callers of handlers take the PC they return.)
// With CHAIN, where the first is not taken, the second jump of a chain
// runs too when the slice has room and its entry has no flag.
template <bool CHAIN>
static SIM_INLINE uint32_t pair_jump(const SimDec &d) {
  uint32_t f;
  memcpy(&f, d.f, sizeof f);
  const unsigned m = sim_cond_table.m[sim.sr & 0xFF];
  if ((m >> (f >> 24)) & 1) {  // f[3] < 16
    sim.run_left--;
    sim.cycles += d.f[4];
    return f & M24;
  }
  const uint32_t after = d.next + d.f[5];
  if (CHAIN && (d.aux & SIM_AUX_CHAIN) && sim.run_left > 2 && (&d)[1 + d.f[5]].flags == 0) {
    const uint32_t c = d.ext;
    sim.run_left -= 2;
    sim.cycles += d.f[4] + (c >> 29);
    if ((m >> ((c >> 24) & 15)) & 1) return c & M24;
    return (after + 1 + ((c >> 28) & 1)) & M24;
  }
  sim.run_left--;
  sim.cycles += d.f[4];
  return after & M24;
}

// The pair the general way: any mode, a cycle limit or trace. With a
// cycle limit (sim.cycles is up to date but for the test's own cycles) a
// jump runs in the test's dispatch only if what ran before it does not
// reach the limit; with trace on, the jump leaves the frame a single step
// would, after the test's, which the run loop writes, as a run's copies do.
template <unsigned B>
__attribute__((noinline)) static uint32_t pair_slow(const SimDec &d) {
  alu_op<B>();
  if (sim.run_left < 2 || (d.flags | (&d)[1].flags) != 0) return sim.pc;
  if (sim_tools.runs_traced) {
    SimTraceFrame &f =
        sim_tools.ring[(sim_tools.slice_end - sim.run_left + 1) & (SIM_TRACE_FRAMES - 1)];
    f.addr = d.next;
    f.cycles = d.f[4];
    return pair_jump<false>(d);
  }
  uint64_t c = sim.cycles + d.cyc;
  if (c >= sim.cyc_stop) return sim.pc;
  if (c + d.f[4] >= sim.cyc_stop) return pair_jump<false>(d);
  return pair_jump<true>(d);
}

// The test or compare B, then the conditional jump of the entry after
// it, whose target, condition, cycles and length the decoder put in
// d.f: the jump runs here where the slice has room for it and neither
// entry has a flag (a breakpoint, the run-until address, a loop end, a
// word rewritten). The decoder makes the entry again when the jump's
// entry is decoded anew (sim_decode_into), so d.f holds what the jump's
// words say while that entry has no flag.
template <unsigned B>
__attribute__((hot)) static uint32_t sim_op_pair(const SimDec &d) {
  constexpr unsigned J = (B >> 4) & 7, D = (B >> 3) & 1;
  uint32_t sr = sim.sr;
  if (SIM_UNLIKELY((sr & (SR_S0 | SR_S1)) || sim.run_left < 2 ||
                   (d.flags | (&d)[1].flags) != 0 || sim_run_watched))
    return pair_slow<B>(d);
  if constexpr ((B & 7) == 3)
    sim.sr = tst_sr(sr, sim.acc[D]);
  else
    sim.sr = cmp_sr(sr, sim.acc[D], src56<J, D>());
  return pair_jump<true>(d);
}

#define SIM_PAIR_FN(b) sim_op_pair<b>,
const SimOpFn sim_op_pairs[SIM_PAIR_BYTES] = {SIM_PAIR_LIST(SIM_PAIR_FN)};
#undef SIM_PAIR_FN

__attribute__((hot)) uint32_t sim_op_rts(const SimDec &) {
  uint32_t sp = sim.sp, p = sp & 0xF;
  uint32_t to = sim.ssh[p];
  if (SIM_UNLIKELY(p == 0)) return return_empty(to);
  p--;  // sim_pop
  sim.sp = (sp & ~0xFu) | p;
  sim.sc = p;
  return to;
}

uint32_t sim_op_rti(const SimDec &) {
  uint32_t p = sim.sp & 0xF;
  sim.pc = sim.ssh[p];
  uint32_t s = sim.ssl[p];
  sim_pop();
  sim_set_sr(s);
  return sim.pc;
}

// ===== Hardware loops =============================================================

static void loop_start(uint32_t count, bool forever, uint32_t last) {
  if (!forever && count == 0) {  // skipped: nothing changes
    sim_pop();
    sim.pc = (last + 1) & M24;
    return;
  }
  if (!forever) sim.lc = count & M24;
  sim_push(sim.pc, sim.sr);
  sim_set_la(last);
  sim.sr = (sim.sr | SR_LF) & ~SR_FV;
  if (forever) sim.sr |= SR_FV;
}

// do/dor with a count from memory, a short address, an immediate or a
// register: d.aux8 0 ea, 1 aa, 2 immediate, 3 register; d.aux bit 0 dor.
static uint32_t loop_count(const SimDec &d) {
  uint32_t w = d.w;
  switch (d.aux8) {
    case 0: {
      Ea e = ea_calc(F(w, 13, 8), 0);
      uint32_t v = sim_rd(mem_space(w, 6), e.addr);
      ea_commit(e);
      return v;
    }
    case 1: return sim_rd(mem_space(w, 6), F(w, 13, 8));
    case 2: return (F(w, 3, 0) << 8) | F(w, 15, 8);
    default: {
      uint32_t sl = 0;
      uint32_t v = sim_reg_rd(F(w, 13, 8), &sl);
      sim.sr |= sl;
      return v;
    }
  }
}

uint32_t sim_do_enter(const SimDec &d) {
  uint32_t last = (d.aux & 1) ? (pc0(d) + d.ext) & M24 : d.ext & M24;
  sim_push(sim.la, sim.lc);  // before the count: DO SP, DO SSL see it
  uint32_t count = loop_count(d);
  loop_start(count, false, last);
  return sim.pc;
}

// A loop that starts where the run loop allows runs, with no other event,
// may run as a block: a block copy or a body of parallel instructions alone
// (sim_run_block.cpp), or else one of multiplies and moves with loops
// inside (sim_block.cpp).
uint32_t sim_op_do(const SimDec &d) {
  sim_do_enter(d);
  if (sim.run_left <= 1 || sim.ev != SIM_EV_LOOP) return sim.pc;
  uint64_t left = sim.run_left;
  uint32_t pc = sim_par_block_loop(d);
  if (sim.run_left != left || sim.ev != SIM_EV_LOOP) return pc;
  return sim_block_loop(d);
}

uint32_t sim_op_do_forever(const SimDec &d) {
  uint32_t last = (d.w & 1) ? d.ext & M24 : (pc0(d) + d.ext) & M24;
  sim_push(sim.la, sim.lc);
  loop_start(0, true, last);
  return sim.pc;
}

uint32_t sim_op_enddo(const SimDec &) {
  sim_loop_exit();
  return sim.pc;
}

uint32_t sim_op_brkcc(const SimDec &d) {
  if (!sim_cond(d.w & 15)) return sim.pc;
  sim.pc = sim.la1;
  sim_loop_exit();
  return sim.pc;
}

uint32_t sim_op_rep(const SimDec &d) {
  uint32_t count = loop_count(d);
  if (count == 0) count = 65536;
  uint32_t at = sim.pc;
  SimDec *r = sim_dec_ready(at);
  uint32_t next = (at + r->len) & M24;
  uint32_t saved = sim.lc;
  sim.lc = count;
  sim.first = false;
  uint32_t runs = 0;
  uint64_t cycles = 0;  // no instruction reads the counters: added after
  // a multiply with its two loads repeats in one go where the run loop
  // allows runs of copies (sim_byte_ops.h)
  // and so does a plain move, up to a write that takes the slow way
  bool go = sim.run_left > 1 || sim.rep_fast;
  SimRepFn fast = go ? sim_rep_fast(*r) : nullptr;
  SimOneInstruction one;
  if (fast) {
    fast(*r, count);
    runs = count;
    cycles = (uint64_t)count * r->cyc;
    sim.pc = next;
  } else if (go && (runs = sim_move_rep(*r, count)) != 0) {
    cycles = (uint64_t)runs * r->cyc;
    sim.lc = (count - runs) & M24;
    sim.pc = next;
  }
  while (runs < count) {
    if (r->flags & SIM_DF_DECODE) sim_decode_into(r, at);  // it rewrote itself
    sim.pc = next;
    sim.pc = r->fn(*r);
    sim.lc = (sim.lc - 1) & M24;
    runs++;
    cycles += r->cyc;
    if (SIM_UNLIKELY(sim.ev & SIM_EV_BEFORE)) break;
  }
  sim.icount += runs;
  sim.cycles += cycles;
  sim.lc = saved;
  sim.ev |= SIM_EV_RECOUNT;
  // the repeated instruction may be the last of a DO loop
  if (sim.pc == next && next == sim.la1) sim_loop_end();
  return sim.pc;
}

// ===== Program control ===============================================================

uint32_t sim_op_nop(const SimDec &) {
  return sim.pc;
}

uint32_t sim_op_plock(const SimDec &d) {
  ea_commit(ea_calc(F(d.w, 13, 8), d.ext));
  return sim.pc;
}

uint32_t sim_op_reset(const SimDec &) {
  sim_wr(SIM_X, 0xFFFFFF, 0);  // IPRC
  sim_wr(SIM_X, 0xFFFFFE, 0);  // IPRP
  return sim.pc;
}

// Undefined words and ILLEGAL: stop before them; resumed there, take the
// illegal-instruction exception.
uint32_t sim_op_illegal(const SimDec &d) {
  uint32_t here = pc0(d);
  if (!sim.first) {
    if ((d.w & 0xFFFFFF) == 0x000005)
      sim_stop_misc(true, "ILLEGAL instruction at P:$%06x", here);
    else
      sim_stop_misc(true, "illegal instruction at P:$%06x", here);
    return sim.pc;
  }
  sim_exception(0x04, sim.pc);
  return sim.pc;
}

uint32_t sim_op_trap(const SimDec &d) {
  if ((d.w & 0xFFFFF0) == 0x000010 && !sim_cond(d.w & 15)) return sim.pc;
  sim_exception(0x08, sim.pc);
  return sim.pc;
}

// STOP, WAIT and DEBUG end the run after the instruction.
uint32_t sim_op_halt(const SimDec &d) {
  uint32_t w = d.w, here = pc0(d);
  if (w == 0x000087) {
    sim_stop_misc(false, "STOP instruction at P:$%06x", here);
  } else if (w == 0x000086) {
    sim_stop_misc(false, "WAIT instruction at P:$%06x", here);
  } else if (w == 0x000200 || sim_cond(w & 15)) {
    sim_stop_misc(false, "DEBUG instruction at P:$%06x", here);
  }
  return sim.pc;
}
