// Bit instructions of the simulator: bclr, bset, bchg and btst, and the
// bit-test jumps, on memory, short and peripheral addresses and registers.
#include "platform/simulator/sim_ops.h"

static inline uint32_t bit_addr(const SimDec &d, Ea *e) {
  unsigned f = F(d.w, 13, 8);
  switch (d.aux8) {
    case BO_EA: *e = ea_calc(f, d.ext); return e->addr;
    case BO_AA: return f;
    case BO_PP: return 0xFFFFC0 + f;
    default: return 0xFFFF80 + f;
  }
}

// bclr, bset, bchg, btst: d.aux holds the operation (0 clr 1 set 2 chg 3 tst).
uint32_t sim_op_bit(const SimDec &d) {
  unsigned n = F(d.w, 4, 0), op = d.aux;
  uint32_t m = 1u << n;
  auto change = [&](uint32_t v) {
    return op == 0 ? v & ~m : op == 1 ? v | m : op == 2 ? v ^ m : v;
  };
  if (d.aux8 == BO_REG) {
    unsigned c = F(d.w, 13, 8);
    if (c == 0x39 && op != 3) {  // SR: the bit itself, C only as that bit
      sim_set_sr(change(sim.sr));
      return sim.pc;
    }
    if (c == 0x3C && op != 3) {  // SSH changed in place
      uint32_t &h = sim.ssh[sim.sp & 0xF];
      sim.sr = (sim.sr & ~CCR_C) | ((h & m) ? CCR_C : 0);
      h = change(h) & M24;
      return sim.pc;
    }
    uint32_t sl = 0;
    uint32_t v = sim_reg_rd(c, &sl);
    sim.sr = (sim.sr & ~CCR_C) | ((v & m) ? CCR_C : 0) | sl;
    if (op != 3) sim_reg_wr(c, change(v));
    return sim.pc;
  }
  Ea e{0, -1, 0};
  uint32_t a = bit_addr(d, &e);
  int s = mem_space(d.w, 6);
  uint32_t v = sim_rd(s, a);
  ea_commit(e);
  sim.sr = (sim.sr & ~CCR_C) | ((v & m) ? CCR_C : 0);
  if (op != 3) sim_wr(s, a, change(v));
  return sim.pc;
}

// jclr, jset, jsclr, jsset, brclr, brset, bsclr, bsset: d.aux bit 0 call,
// bit 1 relative target.
uint32_t sim_op_bitjump(const SimDec &d) {
  unsigned n = F(d.w, 4, 0);
  uint32_t here = pc0(d);
  uint32_t v;
  if (d.aux8 == BO_REG) {
    uint32_t sl = 0;
    v = sim_reg_rd(F(d.w, 13, 8), &sl);
    sim.sr |= sl;
  } else {
    Ea e{0, -1, 0};
    uint32_t a = bit_addr(d, &e);
    v = sim_rd(mem_space(d.w, 6), a);
    ea_commit(e);
  }
  bool set = (v >> n) & 1;
  if (set != ((d.w & 0x20) != 0)) return sim.pc;
  if (d.aux & 1) sim_push(sim.pc, sim.sr);
  sim.pc = ((d.aux & 2) ? here + d.ext : d.ext) & M24;
  return sim.pc;
}
