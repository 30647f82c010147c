// Move instructions of the simulator that are not parallel moves: movec,
// movem, movep, the displacement moves, lua and lra, vsl, and the
// conditional transfer tcc.
#include "platform/simulator/sim_ops.h"

// movec with memory (ea or aa): d.aux8 0 ea, 1 aa.
uint32_t sim_op_movec_mem(const SimDec &d) {
  uint32_t w = d.w;
  unsigned c = F(w, 4, 0) + 0x20, ea = F(w, 13, 8);
  int s = mem_space(w, 6);
  Ea e = d.aux8 == 0 ? ea_calc(ea, d.ext) : Ea{ea, -1, 0};
  if (w & 0x8000) {
    uint32_t v = (d.aux8 == 0 && ea_is_imm(ea)) ? d.ext : sim_rd(s, e.addr);
    ea_commit(e);
    sim_reg_wr(c, v);
  } else {
    uint32_t sl = 0;
    uint32_t v = sim_reg_rd(c, &sl);
    ea_commit(e);
    sim_wr(s, e.addr, v);
    sim.sr |= sl;
  }
  return sim.pc;
}

uint32_t sim_op_movec_reg(const SimDec &d) {
  uint32_t w = d.w, sl = 0;
  unsigned ctl = F(w, 4, 0) + 0x20, reg = F(w, 13, 8);
  if (w & 0x8000)
    sim_reg_wr(ctl, sim_reg_rd(reg, &sl));
  else
    sim_reg_wr(reg, sim_reg_rd(ctl, &sl));
  sim.sr |= sl;
  return sim.pc;
}

uint32_t sim_op_movec_imm(const SimDec &d) {
  sim_reg_wr(F(d.w, 4, 0) + 0x20, F(d.w, 15, 8));
  return sim.pc;
}

// movem: d.aux8 0 ea, 1 aa.
uint32_t sim_op_movem(const SimDec &d) {
  uint32_t w = d.w;
  unsigned c = F(w, 5, 0), ea = F(w, 13, 8);
  Ea e = d.aux8 == 0 ? ea_calc(ea, d.ext) : Ea{ea, -1, 0};
  if (w & 0x8000) {
    uint32_t v = sim_rd(SIM_P, e.addr);
    ea_commit(e);
    sim_reg_wr(c, v);
  } else {
    uint32_t sl = 0;
    uint32_t v = sim_reg_rd(c, &sl);
    ea_commit(e);
    sim_wr(SIM_P, e.addr, v);
    sim.sr |= sl;
  }
  return sim.pc;
}

// movep between an I/O address and X/Y memory (or an immediate): d.aux8
// 0 pp with s at bit 16, 1 x:qq, 2 y:qq; the ea side's space is bit 6.
uint32_t sim_op_movep_mem(const SimDec &d) {
  uint32_t w = d.w;
  unsigned ea = F(w, 13, 8);
  uint32_t io;
  int ios;
  if (d.aux8 == 0) {
    io = 0xFFFFC0 + F(w, 5, 0);
    ios = mem_space(w, 16);
  } else {
    io = 0xFFFF80 + F(w, 5, 0);
    ios = d.aux8 == 1 ? SIM_X : SIM_Y;
  }
  int s = mem_space(w, 6);
  Ea e = ea_calc(ea, d.ext);
  if (w & 0x8000) {  // ea to the peripheral
    uint32_t v = ea_is_imm(ea) ? d.ext : sim_rd(s, e.addr);
    ea_commit(e);
    sim_wr(ios, io, v);
  } else {
    uint32_t v = sim_rd(ios, io);
    ea_commit(e);
    sim_wr(s, e.addr, v);
  }
  return sim.pc;
}

// movep between an I/O address and P memory: d.aux8 0 pp, 1 qq.
uint32_t sim_op_movep_p(const SimDec &d) {
  uint32_t w = d.w;
  uint32_t io;
  int ios;
  bool to_io;
  if (d.aux8 == 0) {
    io = 0xFFFFC0 + F(w, 5, 0);
    ios = mem_space(w, 16);
    to_io = w & 0x8000;
  } else {
    io = 0xFFFF80 + F(w, 5, 0);
    ios = mem_space(w, 6);
    to_io = w & 0x4000;
  }
  Ea e = ea_calc(F(w, 13, 8), d.ext);
  if (to_io) {
    uint32_t v = sim_rd(SIM_P, e.addr);
    ea_commit(e);
    sim_wr(ios, io, v);
  } else {
    uint32_t v = sim_rd(ios, io);
    ea_commit(e);
    sim_wr(SIM_P, e.addr, v);
  }
  return sim.pc;
}

// movep between an I/O address and a register: d.aux8 0 pp, 1 x:qq, 2 y:qq.
uint32_t sim_op_movep_reg(const SimDec &d) {
  uint32_t w = d.w;
  unsigned c = F(w, 13, 8);
  uint32_t io;
  int ios;
  if (d.aux8 == 0) {
    io = 0xFFFFC0 + F(w, 5, 0);
    ios = mem_space(w, 16);
  } else {
    io = 0xFFFF80 + ((F(w, 6, 6) << 5) | F(w, 4, 0));
    ios = d.aux8 == 1 ? SIM_X : SIM_Y;
  }
  if (w & 0x8000) {
    uint32_t sl = 0;
    uint32_t v = sim_reg_rd(c, &sl);
    sim_wr(ios, io, v);
    sim.sr |= sl;
  } else {
    sim_reg_wr(c, sim_rd(ios, io));
  }
  return sim.pc;
}

// move x/y:(Rn+displacement): d.aux8 0 long (ext), 1 short (7 bits).
uint32_t sim_op_move_disp(const SimDec &d) {
  uint32_t w = d.w;
  unsigned rn = F(w, 10, 8), c;
  uint32_t disp;
  int s;
  bool load;
  if (d.aux8 == 0) {
    disp = d.ext;
    c = F(w, 5, 0);
    s = (w & 0x010000) ? SIM_Y : SIM_X;
    load = w & 0x40;
  } else {
    disp = sx_bits((F(w, 16, 11) << 1) | F(w, 6, 6), 7);
    c = F(w, 3, 0);
    s = mem_space(w, 5);
    load = w & 0x10;
  }
  uint32_t a = disp_addr(rn, disp);
  if (load) {
    sim_reg_wr(c, sim_rd(s, a));
  } else {
    uint32_t sl = 0;
    uint32_t v = sim_reg_rd(c, &sl);
    sim_wr(s, a, v);
    sim.sr |= sl;
  }
  return sim.pc;
}

uint32_t sim_op_lua(const SimDec &d) {
  sim_reg_wr(F(d.w, 4, 0), e2_update(F(d.w, 12, 11), F(d.w, 10, 8)));
  return sim.pc;
}

uint32_t sim_op_lua_disp(const SimDec &d) {
  uint32_t w = d.w;
  unsigned rn = F(w, 10, 8), dd = F(w, 3, 0);
  uint32_t disp = sx_bits((F(w, 13, 11) << 4) | F(w, 7, 4), 7);
  uint32_t v = disp_addr(rn, disp);
  sim_reg_wr((dd & 8) ? 0x18 + (dd & 7) : 0x10 + (dd & 7), v);
  return sim.pc;
}

uint32_t sim_op_lra(const SimDec &d) {
  uint32_t off = d.len == 2 ? d.ext : sim.r[F(d.w, 10, 8)];
  sim_reg_wr(F(d.w, 4, 0), (pc0(d) + off) & M24);
  return sim.pc;
}

uint32_t sim_op_vsl(const SimDec &d) {
  uint32_t w = d.w;
  Ea e = ea_calc(F(w, 13, 8), d.ext);
  int64_t s = sim.acc[F(w, 16, 16)];
  ea_commit(e);
  sim_wr(SIM_X, e.addr, acc_hi(s));
  sim_wr(SIM_Y, e.addr, ((acc_lo(s) << 1) | F(w, 4, 4)) & M24);
  return sim.pc;
}

// ===== Conditional transfer ==========================================================

// Data part of tcc (T19): JJJ 000 the other accumulator, 1JJ a register.
static void tcc_data(uint32_t w) {
  unsigned D = F(w, 3, 3), j = F(w, 6, 4);
  if (j == 0)
    sim.acc[D] = sim.acc[D ^ 1];
  else
    sim.acc[D] = al24(sim.xr[t7[j & 3]]);
}

uint32_t sim_op_tcc(const SimDec &d) {
  uint32_t w = d.w;
  if (!sim_cond(F(w, 15, 12))) return sim.pc;
  if (d.aux & 1) tcc_data(w);
  if (d.aux & 2) sim.r[F(w, 2, 0)] = sim.r[F(w, 10, 8)];
  return sim.pc;
}
