// The arithmetic result helpers of the data ALU, out of line for the
// instructions without a parallel move. The operations by byte of the
// parallel instructions are made in sim_byte_ops<n>.cpp.
#include "platform/simulator/sim_alu.h"

void sim_arith_result(unsigned D, int64_t r, uint32_t c, bool chg_c,
                      bool rounding) {
  arith_result(D, r, c, chg_c, rounding);
}

void sim_logic_result(unsigned D, uint32_t d1, uint32_t c, bool chg_c) {
  logic_result(D, d1, c, chg_c);
}

// --- Shared with the non-parallel instructions ----------------------------------

void sim_alu_add(unsigned D, int64_t s) { op_add(D, s); }
void sim_alu_sub(unsigned D, int64_t s) { op_sub(D, s); }
void sim_alu_cmp(int64_t d, int64_t s) { op_cmp(d, s); }

void sim_cmp_scaled(int64_t d, int64_t s) {
  int64_t r = d - s;
  int64_t res = sx56(r);
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) | sim_nzeu(res) |
           (res != r ? (CCR_V | CCR_L) : 0) | (borrow_sub(d, s) ? CCR_C : 0);
}

void sim_tst_scaled(int64_t d) {
  sim.sr = (sim.sr & ~(CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) | sim_nzeu(d);
}

int64_t sim_round(int64_t d, bool *ovf) { return round56(d, ovf); }

void sim_mac_result(unsigned D, int64_t base, int64_t f, bool round) {
  mac_result(D, base, f, round);
}
