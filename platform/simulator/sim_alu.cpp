// The table of data-ALU operations by the low byte of a parallel
// instruction (reserved bytes are null), and the arithmetic result helpers
// that the non-parallel data-ALU instructions share.
#include "platform/simulator/sim_alu.h"

#include <utility>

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

int64_t sim_round(int64_t d, bool *ovf) { return round56(d, ovf); }

void sim_mac_result(unsigned D, int64_t base, int64_t f, bool round) {
  mac_result(D, base, f, round);
}

static void alu_nop_fn() {}
template <unsigned B>
static void alu_op_fn() {
  alu_op<B>();
}

template <unsigned B>
static constexpr SimAluFn alu_entry() {
  if constexpr (B == 0x00) return alu_nop_fn;
  else if constexpr (B == 0x04 || B == 0x08 || B == 0x0C) return nullptr;
  else return alu_op_fn<B>;
}

template <size_t... I>
static constexpr auto make_table(std::index_sequence<I...>) {
  struct Table {
    SimAluFn f[256];
  };
  return Table{{alu_entry<I>()...}};
}

static constexpr auto alu_fns = make_table(std::make_index_sequence<256>{});

SimAluFn const *const sim_alu_table = alu_fns.f;
