// Data-ALU instructions of the simulator without a parallel move: immediate
// arithmetic and logic, shifts, normalisation, bit fields, compare unsigned,
// increment and decrement, divide, and the multiplies.
#include "platform/simulator/sim_ops.h"

// add/sub/cmp/and/or/eor with a 6-bit or a 24-bit immediate.
uint32_t sim_op_imm_alu(const SimDec &d) {
  unsigned D = F(d.w, 3, 3);
  uint32_t v = d.len == 1 ? F(d.w, 13, 8) : d.ext;
  switch (d.w & 7) {
    case 0: sim_alu_add(D, al24(v)); break;
    case 4: sim_alu_sub(D, al24(v)); break;
    case 5: sim_alu_cmp(sim.acc[D], al24(v)); break;
    case 6: sim_logic_result(D, acc_hi(sim.acc[D]) & v, 0, false); break;
    case 2: sim_logic_result(D, acc_hi(sim.acc[D]) | v, 0, false); break;
    default: sim_logic_result(D, acc_hi(sim.acc[D]) ^ v, 0, false); break;
  }
  return sim.pc;
}

// Bits 1-0 of the word pick one byte of SR or OMR to combine with the immediate; the other bytes
// are kept. An AND with 0xFE on the low SR byte clears only bit 0.
uint32_t sim_op_andi_ori(const SimDec &d) {
  uint32_t imm = F(d.w, 15, 8);
  bool is_or = d.w & 0x40;
  auto apply = [&](uint32_t byte) { return is_or ? byte | imm : byte & imm; };
  switch (d.w & 3) {
    case 0: {
      uint32_t mr = apply(F(sim.sr, 15, 8));
      sim_set_sr((sim.sr & ~0xFF00u) | (mr << 8));
      break;
    }
    case 1: sim.sr = (sim.sr & ~0xFFu) | apply(sim.sr & 0xFF); break;
    case 2: sim_set_omr((sim.omr & ~0xFFu) | apply(sim.omr & 0xFF)); break;
    default: {
      uint32_t eom = apply(F(sim.omr, 15, 8));
      sim_set_omr((sim.omr & ~0xFF00u) | (eom << 8));
      break;
    }
  }
  return sim.pc;
}

// Shift of a whole accumulator by n bits; flags as ASL/ASR #n.
static void shift_result(unsigned D, int64_t s, unsigned n, bool left) {
  int64_t res;
  uint32_t c = 0, v = 0;
  // A zero count is split off because the right branch would shift by n - 1. The value is copied
  // and C and V end up clear.
  if (n == 0) {
    res = s;
  } else if (left) {
    if (n > 56) n = 56;
    // C takes the last bit shifted out, bit 56 - n: bit 55 for n = 1.
    c = n <= 56 ? (uint32_t)(s >> (56 - n)) & 1 : 0;
    // Gathers bits 55 down to 55 - n, which pass through the sign position. V is set unless they
    // are all equal; for n = 1, bits 55-54 of 01 give top = 1, so V is set.
    int64_t top = s >> (55 - (n > 55 ? 55 : n));
    v = (top != 0 && top != -1) ? CCR_V : 0;
    res = n >= 56 ? 0 : sx56((int64_t)((uint64_t)s << n));
  } else {
    // The cap keeps the 64-bit shift defined; normf can ask for far larger counts.
    if (n > 63) n = 63;
    c = (uint32_t)(s >> (n - 1)) & 1;
    res = s >> n;
  }
  sim.acc[D] = res;
  // L is not in the cleared mask, so an overflow sets it and a later shift leaves it set.
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res) | (c ? CCR_C : 0) | (v ? (CCR_V | CCR_L) : 0);
}

uint32_t sim_op_asl_imm(const SimDec &d) {
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 7, 7)], F(d.w, 6, 1), true);
  return sim.pc;
}
uint32_t sim_op_asr_imm(const SimDec &d) {
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 7, 7)], F(d.w, 6, 1), false);
  return sim.pc;
}
uint32_t sim_op_asl_reg(const SimDec &d) {
  // Only the low six bits of the register count, so a count of 64 shifts by 0.
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 4, 4)], t13_rd(F(d.w, 3, 1)) & 63,
               true);
  return sim.pc;
}
uint32_t sim_op_asr_reg(const SimDec &d) {
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 4, 4)], t13_rd(F(d.w, 3, 1)) & 63,
               false);
  return sim.pc;
}

static void lshift(unsigned D, unsigned n, bool left) {
  uint32_t d1 = acc_hi(sim.acc[D]), c = 0;
  if (n == 0) {
    // nothing is shifted out, so C is cleared
  } else if (n > 24) {
    // Counts of 25 and up clear both the word and C. A count of 24 goes through the branches
    // below, so C still gets the last bit out: bit 0 going left, bit 23 going right.
    d1 = 0;
  } else if (left) {
    c = (d1 >> (24 - n)) & 1;
    d1 = (d1 << n) & M24;
  } else {
    c = (d1 >> (n - 1)) & 1;
    d1 >>= n;
  }
  sim_logic_result(D, d1, c ? CCR_C : 0, true);
}

uint32_t sim_op_lsl_imm(const SimDec &d) {
  lshift(F(d.w, 0, 0), F(d.w, 5, 1), true);
  return sim.pc;
}
uint32_t sim_op_lsr_imm(const SimDec &d) {
  lshift(F(d.w, 0, 0), F(d.w, 5, 1), false);
  return sim.pc;
}
uint32_t sim_op_lsl_reg(const SimDec &d) {
  lshift(F(d.w, 0, 0), t13_rd(F(d.w, 3, 1)) & 31, true);
  return sim.pc;
}
uint32_t sim_op_lsr_reg(const SimDec &d) {
  lshift(F(d.w, 0, 0), t13_rd(F(d.w, 3, 1)) & 31, false);
  return sim.pc;
}

uint32_t sim_op_normf(const SimDec &d) {
  unsigned D = F(d.w, 0, 0);
  int32_t s = sx24(t13_rd(F(d.w, 3, 1)));
  // shift_result overwrites C, so the old C is saved here and put back afterwards.
  uint32_t c = sim.sr & CCR_C;
  // A negative count shifts left and a positive one right, which matches the sign of clb's result:
  // -6 from clb becomes a left shift by 6.
  shift_result(D, sim.acc[D], (unsigned)(s < 0 ? -s : s), s < 0);
  sim.sr = (sim.sr & ~CCR_C) | c;
  return sim.pc;
}

uint32_t sim_op_clb(const SimDec &d) {
  int64_t s = sim.acc[F(d.w, 1, 1)];
  int32_t k = 0;
  // Zero is kept out of the count, which would otherwise reach 56 and give -47.
  if (s != 0) {
    int n = 0;
    int sign = (int)((s >> 55) & 1);
    // Counts the bits equal to the sign from bit 55 down. With only bit 40 set, n = 15 and k = -6,
    // the left shift that brings that bit to 46. Nine sign bits give k = 0, so Z is set for a
    // normalised value as well as for zero.
    for (int b = 55; b >= 0 && (int)((s >> b) & 1) == sign; b--) n++;
    k = 9 - n;
  }
  unsigned D = F(d.w, 0, 0);
  uint32_t kw = (uint32_t)k & M24;
  sim.acc[D] = al24(kw);
  sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N)) | ((kw & 0x800000) ? CCR_N : 0) |
           (k == 0 ? CCR_Z : 0);
  return sim.pc;
}

// Does one step per execution, steered by the E, U and Z left by earlier instructions: a left
// shift lowers Rn by one, a right shift raises it by one, otherwise nothing changes. Each step
// recomputes those flags, so repeating the instruction stops by itself once the value is
// normalised.
uint32_t sim_op_norm(const SimDec &d) {
  unsigned D = F(d.w, 3, 3), rn = F(d.w, 10, 8);
  uint32_t ccr = sim.sr;
  int64_t a = sim.acc[D];
  if (!(ccr & CCR_E) && (ccr & CCR_U) && !(ccr & CCR_Z)) {
    bool v = ((a >> 55) ^ (a >> 54)) & 1;
    int64_t res = sx56(a * 2);
    sim.acc[D] = res;
    sim.r[rn] = (sim.r[rn] - 1) & M24;
    sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
             sim_nzeu(res) | (v ? (CCR_V | CCR_L) : 0);
  } else if (ccr & CCR_E) {
    int64_t res = a >> 1;
    sim.acc[D] = res;
    sim.r[rn] = (sim.r[rn] + 1) & M24;
    sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
             sim_nzeu(res);
  }
  return sim.pc;
}

static void bitfield(const SimDec &d, uint32_t ctl, bool is_signed) {
  // The control word holds the width in bits 17-12 and the offset in bits 5-0: 0x008010 means 8
  // bits starting at bit 16.
  unsigned w = F(ctl, 17, 12), o = F(ctl, 5, 0);
  int64_t s = sim.acc[F(d.w, 4, 4)];
  uint64_t v = (o < 64 ? (uint64_t)s >> o : 0);
  int64_t res;
  // Width 0 must not reach the other branch, where sign extension would shift by 64.
  if (w == 0 || w >= 56) {
    res = w == 0 ? 0 : sx56((int64_t)v);
  } else {
    v &= (1ull << w) - 1;
    // Moves the field's top bit to bit 63 and back to copy the sign: an 8-bit 0x80 becomes -128,
    // or stays 128 when unsigned.
    res = is_signed ? (int64_t)(v << (64 - w)) >> (64 - w) : (int64_t)v;
  }
  res = sx56(res);
  sim.acc[F(d.w, 0, 0)] = res;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res);
}

uint32_t sim_op_extract_reg(const SimDec &d) {
  bitfield(d, t13_rd(F(d.w, 3, 1)), !(d.w & 0x80));
  return sim.pc;
}
uint32_t sim_op_extract_imm(const SimDec &d) {
  bitfield(d, d.ext, !(d.w & 0x80));
  return sim.pc;
}

static void insert(const SimDec &d, uint32_t ctl) {
  unsigned w = F(ctl, 17, 12), o = F(ctl, 5, 0);
  unsigned D = F(d.w, 0, 0);
  uint64_t src = t14_rd(F(d.w, 6, 4));
  uint64_t a = (uint64_t)sim.acc[D] & M56;
  if (w > 24) w = 24;
  // An empty field or an offset beyond bit 55 leaves the value as it was, but the flags are still
  // recomputed.
  if (w != 0 && o < 56) {
    // Width 8 at offset 16 gives the mask 0xFF0000. Field bits that would land above bit 55 are
    // dropped by M56 below.
    uint64_t mask = ((1ull << w) - 1) << o;
    a = (a & ~mask) | ((src << o) & mask);
  }
  int64_t res = sx56((int64_t)(a & M56));
  sim.acc[D] = res;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res);
}

uint32_t sim_op_insert_reg(const SimDec &d) {
  insert(d, t13_rd(F(d.w, 3, 1)));
  return sim.pc;
}
uint32_t sim_op_insert_imm(const SimDec &d) {
  insert(d, d.ext);
  return sim.pc;
}

uint32_t sim_op_merge(const SimDec &d) {
  unsigned D = F(d.w, 0, 0);
  uint32_t s = t13_rd(F(d.w, 3, 1));
  // The source's low 12 bits go above the 12 kept bits: 0xABC merged into 0x123456 gives 0xABC456.
  uint32_t d1 = ((s & 0xFFF) << 12) | (acc_hi(sim.acc[D]) & 0xFFF);
  sim_logic_result(D, d1, 0, false);
  return sim.pc;
}

uint32_t sim_op_cmpu(const SimDec &d) {
  unsigned D = F(d.w, 0, 0), g = F(d.w, 3, 1);
  // Both sides are cut to 48 bits, so the accumulator's top byte plays no part in the comparison.
  uint64_t s2 = (uint64_t)sim.acc[D] & M48;
  uint64_t s1 = g == 0 ? (uint64_t)sim.acc[D ^ 1] & M48
                       : (uint64_t)t13_rd(g) << 24;
  bool c = s2 < s1;
  uint64_t diff = (s2 - s1) & M48;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N)) | (c ? CCR_C | CCR_N : 0) |
           (diff == 0 ? CCR_Z : 0);
  return sim.pc;
}

uint32_t sim_op_inc_dec(const SimDec &d) {
  unsigned D = F(d.w, 0, 0);
  int64_t a = sim.acc[D];
  uint64_t u = (uint64_t)a & M56;
  // Carry arises only on wraparound of the 56 bits: decrementing 0 or incrementing all ones.
  if (d.w & 2) sim_arith_result(D, a - 1, u == 0 ? CCR_C : 0, true);
  else sim_arith_result(D, a + 1, u == M56 ? CCR_C : 0, true);
  return sim.pc;
}

// Produces one quotient bit per execution. C carries it to the next one, so code between repeated
// steps must not disturb C.
uint32_t sim_op_div(const SimDec &d) {
  unsigned D = F(d.w, 3, 3);
  uint32_t s = sim.xr[t7[F(d.w, 5, 4)]];
  int64_t a = sim.acc[D];
  bool v = ((a >> 55) ^ (a >> 54)) & 1;
  int64_t t = sx56(a * 2 + (sim.sr & CCR_C));
  // Uses the dividend's sign from before the doubling: differing signs add the divisor, equal
  // signs subtract it.
  bool neg = (a < 0) != ((s & 0x800000) != 0);
  int64_t res = sx56(neg ? t + al24(s) : t - al24(s));
  sim.acc[D] = res;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V)) | (res >= 0 ? CCR_C : 0) |
           (v ? (CCR_V | CCR_L) : 0);
  return sim.pc;
}

// ===== Multiplies without a parallel move ========================================

static void mul_tail(unsigned D, int64_t f, unsigned op) {
  // Bit 1 of op selects accumulation onto D; without it the sum starts from 0.
  sim_mac_result(D, (op & 2) ? sim.acc[D] : 0, f, op & 1);
}

uint32_t sim_op_mpy_n(const SimDec &d) {
  uint32_t w = d.w;
  // Multiplies by a power of two with an arithmetic shift alone. The negation comes after it, so
  // the shifted-out bits are dropped before the sign changes.
  int64_t f = al24(sim.xr[t11[F(w, 5, 4)]]) >> F(w, 12, 8);
  if (w & 4) f = -f;
  mul_tail(F(w, 3, 3), f, w & 3);
  return sim.pc;
}

uint32_t sim_op_mpyi(const SimDec &d) {
  uint32_t w = d.w;
  // The doubling aligns the product of two fractions: 0x400000 squared (0.5 * 0.5) gives 2^45,
  // which is 0.25 with 47 fraction bits.
  int64_t f = (int64_t)sx24(d.ext) * sx24(sim.xr[t12[F(w, 5, 4)]]) * 2;
  if (w & 4) f = -f;
  mul_tail(F(w, 3, 3), f, w & 3);
  return sim.pc;
}

static int64_t product(unsigned qqqq, bool s1_signed, bool s2_signed) {
  uint32_t a = sim.xr[q1[qqqq]], b = sim.xr[q2[qqqq]];
  // An unsigned operand is zero-extended, so 0x800000 counts as +8388608 instead of -8388608.
  int64_t x = s1_signed ? sx24(a) : (int64_t)a;
  int64_t y = s2_signed ? sx24(b) : (int64_t)b;
  return x * y * 2;
}

uint32_t sim_op_dmac(const SimDec &d) {
  uint32_t w = d.w;
  // With bit 8 clear both operands are signed; with it set the second is unsigned, and bit 6 then
  // makes the first unsigned too.
  bool su = w & 0x100, uu = su && (w & 0x40);
  int64_t f = product(F(w, 3, 0), !uu, !su);
  if (w & 0x10) f = -f;
  unsigned D = F(w, 5, 5);
  // The old accumulator moves down 24 bits before the add, lining up a lower partial product with
  // the next one in a multi-word multiply.
  sim_mac_result(D, sim.acc[D] >> 24, f, false);
  return sim.pc;
}

uint32_t sim_op_macsu(const SimDec &d) {  // also macuu, mpysu, mpyuu
  uint32_t w = d.w;
  bool uu = w & 0x40;
  int64_t f = product(F(w, 3, 0), !uu, false);
  if (w & 0x10) f = -f;
  unsigned D = F(w, 5, 5);
  // Here bit 8 chooses between accumulating and starting from 0, unlike in dmac, where it affects
  // signedness.
  bool mac = !(w & 0x100);
  sim_mac_result(D, mac ? sim.acc[D] : 0, f, false);
  return sim.pc;
}
