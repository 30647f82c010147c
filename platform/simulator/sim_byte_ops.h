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

// XY: one X and one Y access, through registers of the two banks; one
// handler per data-ALU byte, so that the operation is compiled in.
template <unsigned B, bool LOADS>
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
  sim.sr |= sl;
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

template <unsigned B, bool LOADS>
static constexpr SimOpFn xy_entry() {
  if constexpr (sim_byte_reserved<B>()) return nullptr;
  else return sim_p_xy<B, LOADS>;
}

// The handlers of the bytes FIRST .. FIRST + SIM_BYTE_PART_SIZE - 1.
template <unsigned FIRST, size_t... I>
static constexpr SimBytePart sim_byte_make_part(std::index_sequence<I...>) {
  return SimBytePart{{alu_entry<FIRST + I>()...},
                     {op_entry<FIRST + I>()...},
                     {xy_entry<FIRST + I, false>()...},
                     {xy_entry<FIRST + I, true>()...}};
}

// Defines part n, sim_byte_part<n>, in its own file.
#define SIM_BYTE_PART(n)                                \
  const SimBytePart sim_byte_part##n =                  \
      sim_byte_make_part<(n) * SIM_BYTE_PART_SIZE>(     \
          std::make_index_sequence<SIM_BYTE_PART_SIZE>{});
