// The data-ALU operations of the parallel instructions, as templates over
// the instruction's low byte (0JJJdkkk for the non-multiply operations,
// 1QQQdkTT for the multiplies), so that each operation is compiled with its
// operands fixed. Included where handlers call them directly; the handlers
// by byte are made in sim_byte_ops<n>.cpp (sim_byte_ops.h).
#pragma once

#include "platform/simulator/sim.h"

// --- Result helpers ---------------------------------------------------------

// SM mode: results outside 48 bits saturate (rounding forms to 7FFFFF:000000).
static SIM_INLINE int64_t saturate(int64_t r, bool rounding, bool *sat) {
  bool b55 = r < 0;
  bool b48 = (r >> 48) & 1, b47 = (r >> 47) & 1;
  if (b55 == b48 && b48 == b47) return r;
  *sat = true;
  if (b55) return -(1ll << 47);
  return rounding ? (int64_t)0x7FFFFF000000ll : (int64_t)0x7FFFFFFFFFFFll;
}

static SIM_INLINE void arith_result(unsigned D, int64_t r, uint32_t c,
                                    bool chg_c, bool rounding = false) {
  int64_t res = sx56(r);
  uint32_t keep = chg_c ? ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)
                        : ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U);
  uint32_t sr = sim.sr;
  if (SIM_LIKELY(!(sr & (SR_SM | SR_S0 | SR_S1)))) {  // no scaling, no SM
    sim.acc[D] = res;
    sim.sr = (sr & keep) | sim_neu_table[(res >> 46) & 0x3FF] |
             (res == 0 ? CCR_Z : 0) | (res != r ? (CCR_V | CCR_L) : 0) |
             (chg_c ? c : 0);
    return;
  }
  bool v = res != r;
  if (SIM_UNLIKELY(sim.sr & SR_SM)) res = saturate(res, rounding, &v);
  sim.acc[D] = res;
  sim.sr = (sim.sr & keep) | sim_nzeu(res) | (v ? (CCR_V | CCR_L) : 0) |
           (chg_c ? c : 0);
}


// 24-bit logical result in D1: N from bit 47, Z from D1, V cleared, E and U
// left alone.
static SIM_INLINE void logic_result(unsigned D, uint32_t d1, uint32_t c,
                                    bool chg_c) {
  d1 &= M24;
  int64_t a = sim.acc[D];
  sim.acc[D] = (a & ~(int64_t)0xFFFFFF000000ll) | ((int64_t)d1 << 24);
  uint32_t keep = chg_c ? ~(CCR_C | CCR_V | CCR_Z | CCR_N)
                        : ~(CCR_V | CCR_Z | CCR_N);
  sim.sr = (sim.sr & keep) | ((d1 & 0x800000) ? CCR_N : 0) |
           (d1 == 0 ? CCR_Z : 0) | (chg_c ? c : 0);
}


static SIM_INLINE int64_t round56(int64_t d, bool *ovf) {
  static constexpr int pos[3] = {23, 24, 22};
  int rb = pos[sim_scale()];
  int64_t t = d + (1ll << rb);
  int64_t res = sx56(t);
  if (res != t) *ovf = true;
  int64_t low = (2ll << rb) - 1;
  if (!(sim.sr & SR_RM) && (res & low) == 0) res &= ~(2ll << rb);
  return res & ~low;
}

// --- Operand helpers ----------------------------------------------------------

static inline uint64_t u56(int64_t v) { return (uint64_t)v & M56; }

static inline uint32_t carry_add(int64_t d, int64_t s, uint32_t cin = 0) {
  return (uint32_t)((u56(d) + u56(s) + cin) >> 56) & 1;
}
static inline uint32_t borrow_sub(int64_t d, int64_t s, uint32_t cin = 0) {
  return u56(d) < u56(s) + cin ? 1 : 0;
}

// Source of a non-multiply operation by JJJ (T6) for destination D.
template <unsigned J, unsigned D>
static inline int64_t src56() {
  if constexpr (J <= 1) return sim.acc[D ^ 1];
  else if constexpr (J == 2)
    return sx48(((uint64_t)sim.xr[1] << 24) | sim.xr[0]);
  else if constexpr (J == 3)
    return sx48(((uint64_t)sim.xr[3] << 24) | sim.xr[2]);
  else return al24(sim.xr[J == 4 ? 0 : J == 5 ? 2 : J == 6 ? 1 : 3]);
}

// 24-bit register of the logical operations by JJ (T7): x0, y0, x1, y1.
template <unsigned J>
static inline uint32_t src24() {
  constexpr unsigned idx[4] = {0, 2, 1, 3};
  return sim.xr[idx[J & 3]];
}

// N, V (with L), E and U without scaling by bits 56..46 of an exact sum or
// difference of two 56-bit values (sim_exec.cpp).
extern const uint8_t sim_nveu_table[2048];

// SR after a sum or difference r of d and s, taken exactly in 64 bits,
// with no scaling: C from the carry (or borrow) that entered bit 56, V by
// bits 56 and 55, Z, N, E and U of the 56-bit result.
static SIM_INLINE uint32_t sum_sr(uint32_t sr, int64_t r, int64_t d, int64_t s) {
  uint32_t c = (uint32_t)((uint64_t)(r ^ d ^ s) >> 56) & 1;
  return (sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
         sim_nveu_table[(r >> 46) & 0x7FF] | (((uint64_t)r << 8) == 0 ? CCR_Z : 0) | c;
}

static inline void op_add(unsigned D, int64_t s) {
  int64_t d = sim.acc[D];
  uint32_t sr = sim.sr;
  if (SIM_LIKELY(!(sr & (SR_SM | SR_S0 | SR_S1)))) {
    int64_t r = d + s;
    sim.acc[D] = sx56(r);
    sim.sr = sum_sr(sr, r, d, s);
    return;
  }
  arith_result(D, d + s, carry_add(d, s) ? CCR_C : 0, true);
}
static inline void op_sub(unsigned D, int64_t s) {
  int64_t d = sim.acc[D];
  uint32_t sr = sim.sr;
  if (SIM_LIKELY(!(sr & (SR_SM | SR_S0 | SR_S1)))) {
    int64_t r = d - s;
    sim.acc[D] = sx56(r);
    sim.sr = sum_sr(sr, r, d, s);
    return;
  }
  arith_result(D, d - s, borrow_sub(d, s) ? CCR_C : 0, true);
}
// The flags of CMP and TST under scaling, out of line (sim_alu.cpp).
void sim_cmp_scaled(int64_t d, int64_t s);
void sim_tst_scaled(int64_t d);

// SR after d - s with no scaling: C, V, Z, N, E and U set.
static SIM_INLINE uint32_t cmp_sr(uint32_t sr, int64_t d, int64_t s) {
  return sum_sr(sr, d - s, d, s);
}
static SIM_INLINE void op_cmp(int64_t d, int64_t s) {
  uint32_t sr = sim.sr;
  if (SIM_UNLIKELY(sr & (SR_S0 | SR_S1))) {
    sim_cmp_scaled(d, s);
    return;
  }
  sim.sr = cmp_sr(sr, d, s);
}
static inline int64_t mag(int64_t v) { return v < 0 ? -v : v; }
static inline void op_cmpm(int64_t d, int64_t s) {
  int64_t a = mag(d), b = mag(s);
  int64_t r = a - b;
  int64_t res = sx56(r);
  bool v = res != r;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res) | (v ? (CCR_V | CCR_L) : 0) | (a < b ? CCR_C : 0);
}
// SR after TST of d with no scaling: V cleared, Z, N, E and U set.
static SIM_INLINE uint32_t tst_sr(uint32_t sr, int64_t d) {
  return (sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) | sim_neu_table[(d >> 46) & 0x3FF] |
         (d == 0 ? CCR_Z : 0);
}
static SIM_INLINE void op_tst(int64_t d) {
  uint32_t sr = sim.sr;
  if (SIM_UNLIKELY(sr & (SR_S0 | SR_S1))) {
    sim_tst_scaled(d);
    return;
  }
  sim.sr = tst_sr(sr, d);
}

// The product of two 24-bit fractions, doubled as the multiplier does:
// (a << 8) * (b << 8) is the product shifted 16 left; >> 15 doubles it.
static SIM_INLINE int64_t frac_mul(uint32_t a, uint32_t b) {
  return ((int64_t)(int32_t)(a << 8) * (int32_t)(b << 8)) >> 15;
}

// base + f, rounded for the R forms (at bit 23: convergent unless rm), in
// the common mode (no scaling, no SM): the result, with *ovf set when it
// overflowed 56 bits.
static SIM_INLINE int64_t mac_sum(int64_t base, int64_t f, bool round, bool rm,
                                  bool *ovf) {
  int64_t r = base + f;
  int64_t res = sx56(r);
  *ovf = res != r;
  if (round) {
    int64_t t = res + (1ll << 23);
    res = sx56(t);
    if (res != t) *ovf = true;
    if (!rm && (res & 0xFFFFFF) == 0) res &= ~(1ll << 24);
    res &= ~(int64_t)0xFFFFFF;
  }
  return res;
}

// sr after such a result res: V, Z, N, E and U from it, L kept and set with
// V, C left alone.
static SIM_INLINE uint32_t mac_ccr(uint32_t sr, int64_t res, bool ovf) {
  return (sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
         sim_neu_table[(res >> 46) & 0x3FF] | (res == 0 ? CCR_Z : 0) |
         (ovf ? (CCR_V | CCR_L) : 0);
}

// D = base + f, rounded for the R forms; C is left alone.
static SIM_INLINE void mac_result(unsigned D, int64_t base, int64_t f,
                                  bool round) {
  if (SIM_LIKELY(!(sim.sr & (SR_SM | SR_S0 | SR_S1)))) {
    bool v;
    int64_t res = mac_sum(base, f, round, sim.sr & SR_RM, &v);
    sim.acc[D] = res;
    sim.sr = mac_ccr(sim.sr, res, v);
    return;
  }
  int64_t r = base + f;
  if (!round) {
    arith_result(D, r, 0, false);
    return;
  }
  int64_t res = sx56(r);
  bool v = res != r;
  res = round56(res, &v);
  if (SIM_UNLIKELY(sim.sr & SR_SM)) {
    arith_result(D, res, 0, false, true);
    if (v) sim.sr |= CCR_V | CCR_L;
    return;
  }
  sim.acc[D] = res;
  sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res) | (v ? (CCR_V | CCR_L) : 0);
}

// --- The operations by byte ---------------------------------------------------

template <unsigned B>
static SIM_INLINE void alu_mul() {
  constexpr unsigned Q = (B >> 4) & 7, D = (B >> 3) & 1, K = (B >> 2) & 1,
                     T = B & 3;
  constexpr unsigned s1[8] = {0, 2, 1, 3, 0, 2, 1, 3};
  constexpr unsigned s2[8] = {0, 2, 0, 2, 3, 0, 2, 1};
  int64_t f = frac_mul(sim.xr[s1[Q]], sim.xr[s2[Q]]);
  if constexpr (K) f = -f;
  mac_result(D, (T & 2) ? sim.acc[D] : 0, f, T & 1);
}

template <unsigned B>
static SIM_INLINE void alu_op() {
  constexpr unsigned J = (B >> 4) & 7, D = (B >> 3) & 1, K = B & 7;
  [[maybe_unused]] int64_t &d = sim.acc[D];
  if constexpr (B >= 0x80) {
    alu_mul<B>();
  } else if constexpr (K == 0) {  // move / add
    if constexpr (J != 0) op_add(D, src56<J, D>());
  } else if constexpr (K == 1) {  // tfr, rnd, adc
    if constexpr (J == 0 || J >= 4) {
      d = src56<J, D>();
    } else if constexpr (J == 1) {
      bool v = false;
      int64_t res = round56(d, &v);
      if (SIM_UNLIKELY(sim.sr & SR_SM)) {
        arith_result(D, res, 0, false, true);
        if (v) sim.sr |= CCR_V | CCR_L;
        return;
      }
      d = res;
      sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
               sim_nzeu(res) | (v ? (CCR_V | CCR_L) : 0);
    } else {
      int64_t s = src56<J, D>();
      uint32_t c = sim.sr & CCR_C;
      int64_t o = d;
      arith_result(D, o + s + c, carry_add(o, s, c) ? CCR_C : 0, true);
    }
  } else if constexpr (K == 2) {  // addr, addl, asr, asl, or
    if constexpr (J == 0) {
      int64_t t = d >> 1, s = sim.acc[D ^ 1];
      arith_result(D, t + s, carry_add(t, s) ? CCR_C : 0, true);
    } else if constexpr (J == 1) {
      int64_t o = d;
      int64_t t = sx56(o * 2), s = sim.acc[D ^ 1];
      bool shv = ((o >> 55) ^ (o >> 54)) & 1;
      arith_result(D, t + s, carry_add(t, s) ? CCR_C : 0, true);
      if (shv) sim.sr |= CCR_V | CCR_L;
    } else if constexpr (J == 2) {
      int64_t o = d;
      arith_result(D, o >> 1, (o & 1) ? CCR_C : 0, true);
    } else if constexpr (J == 3) {
      int64_t o = d;
      uint32_t c = ((o >> 55) & 1) ? CCR_C : 0;
      bool v = ((o >> 55) ^ (o >> 54)) & 1;
      arith_result(D, sx56(o * 2), c, true);
      if (v) sim.sr |= CCR_V | CCR_L;
    } else {
      logic_result(D, acc_hi(d) | src24<J>(), 0, false);
    }
  } else if constexpr (K == 3) {  // tst, clr, lsr, lsl, eor
    if constexpr (J == 0) {
      op_tst(d);
    } else if constexpr (J == 1) {
      d = 0;
      sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) | CCR_Z |
               CCR_U;
    } else if constexpr (J == 2) {
      uint32_t d1 = acc_hi(d);
      logic_result(D, d1 >> 1, (d1 & 1) ? CCR_C : 0, true);
    } else if constexpr (J == 3) {
      uint32_t d1 = acc_hi(d);
      logic_result(D, d1 << 1, (d1 & 0x800000) ? CCR_C : 0, true);
    } else {
      logic_result(D, acc_hi(d) ^ src24<J>(), 0, false);
    }
  } else if constexpr (K == 4) {  // sub
    if constexpr (J != 0) op_sub(D, src56<J, D>());
  } else if constexpr (K == 5) {  // cmp, maxm/max, sbc
    if constexpr (J == 0 || J >= 4) {
      op_cmp(d, src56<J, D>());
    } else if constexpr (J == 1) {
      int64_t a = sim.acc[0], b = sim.acc[1];
      bool take = D ? (a >= b) : (mag(a) >= mag(b));
      if (take) sim.acc[1] = a;
      sim.sr = (sim.sr & ~CCR_C) | (take ? 0 : CCR_C);
    } else {
      int64_t s = src56<J, D>();
      uint32_t c = sim.sr & CCR_C;
      int64_t o = d;
      arith_result(D, o - s - c, borrow_sub(o, s, c) ? CCR_C : 0, true);
    }
  } else if constexpr (K == 6) {  // subr, subl, abs, neg, and
    if constexpr (J == 0) {
      int64_t t = d >> 1, s = sim.acc[D ^ 1];
      arith_result(D, t - s, borrow_sub(t, s) ? CCR_C : 0, true);
    } else if constexpr (J == 1) {
      int64_t o = d;
      int64_t t = sx56(o * 2), s = sim.acc[D ^ 1];
      bool shv = ((o >> 55) ^ (o >> 54)) & 1;
      arith_result(D, t - s, borrow_sub(t, s) ? CCR_C : 0, true);
      if (shv) sim.sr |= CCR_V | CCR_L;
    } else if constexpr (J == 2) {
      int64_t o = d;
      arith_result(D, o < 0 ? -o : o, 0, false);
    } else if constexpr (J == 3) {
      arith_result(D, -d, 0, false);
    } else {
      logic_result(D, acc_hi(d) & src24<J>(), 0, false);
    }
  } else {  // K == 7: cmpm, not, ror, rol
    if constexpr (J == 0 || J >= 4) {
      op_cmpm(d, src56<J, D>());
    } else if constexpr (J == 1) {
      logic_result(D, ~acc_hi(d), 0, false);
    } else if constexpr (J == 2) {
      uint32_t d1 = acc_hi(d), c = sim.sr & CCR_C;
      logic_result(D, (d1 >> 1) | (c << 23), (d1 & 1) ? CCR_C : 0, true);
    } else {
      uint32_t d1 = acc_hi(d), c = sim.sr & CCR_C;
      logic_result(D, (d1 << 1) | c, (d1 & 0x800000) ? CCR_C : 0, true);
    }
  }
}

static SIM_INLINE void alu_nop() {}
