// The DSP56300 core instruction set of the simulator, shared by the files
// that hold it: the instruction fields and address helpers, and the
// handlers, one per instruction form, in files by instruction group:
//   sim_ops_par.cpp   parallel instructions (a data-ALU byte and a move)
//   sim_byte_ops*.cpp the data-ALU operations by byte and the XY moves
//   sim_ops_alu.cpp   arithmetic, logic, shifts and multiplies without a move
//   sim_ops_bit.cpp   bit manipulation and bit-test jumps
//   sim_ops_flow.cpp  jumps, hardware loops and program control
//   sim_ops_move.cpp  moves, address calculation and conditional transfer
// The decoder (sim_decode.cpp) turns an instruction word into a predecoded
// entry (handler, length, cycles) once; the run loop (sim_exec.cpp) then
// only calls handlers.
//
// Handlers find sim.pc already advanced past the instruction and return the
// address to go on at (a jump changes sim.pc and returns it). They compute
// every address from the registers as they were before the instruction, read
// all sources, run the data-ALU operation, and only then write destinations.
#pragma once

#include "platform/simulator/sim.h"

// --- Fields and small helpers ---------------------------------------------------

static SIM_INLINE unsigned F(uint32_t w, int hi, int lo) {
  return (w >> lo) & ((1u << (hi - lo + 1)) - 1);
}

static inline uint32_t sx_bits(uint32_t v, int n) {
  return (uint32_t)((int32_t)(v << (32 - n)) >> (32 - n)) & M24;
}

// An effective address of the 6-bit MMMRRR field, with the register update it
// implies kept apart until the instruction commits it.
struct Ea {
  uint32_t addr;
  int rn;       // register to update, or -1
  uint32_t nv;  // its new value
};

static SIM_INLINE Ea ea_calc(unsigned ea, uint32_t ext) {
  unsigned rn = ea & 7;
  uint32_t r = sim.r[rn];
  switch (ea >> 3) {
    case 0: return {r, (int)rn, sim_agu(rn, r, sim.n[rn], true)};
    case 1: return {r, (int)rn, sim_agu(rn, r, sim.n[rn], false)};
    case 2: return {r, (int)rn, sim_agu_dec(rn, r)};
    case 3: return {r, (int)rn, sim_agu_inc(rn, r)};
    case 4: return {r, -1, 0};
    case 5: return {sim_agu(rn, r, sim.n[rn], false), -1, 0};
    case 6: return {ext & M24, -1, 0};
    default: {
      uint32_t t = sim_agu_dec(rn, r);
      return {t, (int)rn, t};
    }
  }
}

static SIM_INLINE void ea_commit(const Ea &e) {
  if (e.rn >= 0) sim.r[e.rn] = e.nv;
}

static inline bool ea_is_imm(unsigned ea) { return ea == 0x34; }

// Rn plus a signed displacement (24 bits) under Mn. A negative one is
// subtracted, so that reverse-carry arithmetic reverses its magnitude.
static SIM_INLINE uint32_t disp_addr(unsigned rn, uint32_t disp) {
  int32_t o = sx24(disp);
  if (o < 0) return sim_agu(rn, sim.r[rn], (uint32_t)-o & M24, true);
  return sim_agu(rn, sim.r[rn], disp & M24, false);
}

// The 5-bit update field (E2) of the U move and LUA: the new Rn.
static SIM_INLINE uint32_t e2_update(unsigned mm, unsigned rn) {
  uint32_t r = sim.r[rn];
  switch (mm) {
    case 0: return sim_agu(rn, r, sim.n[rn], true);
    case 1: return sim_agu(rn, r, sim.n[rn], false);
    case 2: return sim_agu(rn, r, 1, true);
    default: return sim_agu(rn, r, 1, false);
  }
}

// The XY-move update field (E3): 00 none, 01 +Nn, 10 -1, 11 +1.
static SIM_INLINE uint32_t e3_update(unsigned mm, unsigned rn, uint32_t r) {
  if (SIM_LIKELY(mm == 3)) return sim_agu_inc(rn, r);
  if (mm == 0) return r;
  return mm == 1 ? sim_agu(rn, r, sim.n[rn], false) : sim_agu_dec(rn, r);
}

static inline int mem_space(uint32_t w, int bit) {
  return (w >> bit) & 1 ? SIM_Y : SIM_X;
}

// Registers of the shift and bit-field forms (T13), of insert (T14).
static inline uint32_t t13_rd(unsigned c) {
  switch (c) {
    case 2: return acc_hi(sim.acc[0]);
    case 3: return acc_hi(sim.acc[1]);
    case 4: return sim.xr[0];
    case 5: return sim.xr[2];
    case 6: return sim.xr[1];
    default: return sim.xr[3];
  }
}
static inline uint32_t t14_rd(unsigned c) {
  if (c == 2) return acc_lo(sim.acc[0]);
  if (c == 3) return acc_lo(sim.acc[1]);
  return t13_rd(c);
}

// JJ (T7) and the multiplier operand tables (T9, T10, T11, T12), as indices
// of sim.xr (X0, X1, Y0, Y1).
inline constexpr unsigned t7[4] = {0, 2, 1, 3};
inline constexpr unsigned q1[16] = {0, 2, 1, 3, 0, 2, 1, 3,
                                    1, 3, 0, 2, 3, 0, 2, 1};
inline constexpr unsigned q2[16] = {0, 2, 0, 2, 3, 0, 2, 1,
                                    1, 3, 1, 3, 0, 2, 1, 3};
inline constexpr unsigned t11[4] = {3, 0, 2, 1};
inline constexpr unsigned t12[4] = {0, 2, 1, 3};

// Register of the two-part moves: 0 x0/y0, 1 x1/y1, 2 a, 3 b.
static SIM_INLINE uint32_t pair_rd(unsigned c, unsigned base, uint32_t *sl) {
  return c < 2 ? sim.xr[base + c] : sim_lim24(sim.acc[c & 1], sl);
}
static SIM_INLINE void pair_wr(unsigned c, unsigned base, uint32_t v) {
  if (c < 2)
    sim.xr[base + c] = v;
  else
    sim.acc[c & 1] = al24(v);
}

// The data-ALU operation of a parallel move: OP is false for a plain move
// (byte 0, which the decoder leaves without one).
template <bool OP>
static SIM_INLINE void par_alu(const SimDec &d) {
  if constexpr (OP) d.alu();
}

// Operand kinds of the bit operations and bit-test jumps (in d.aux8).
enum BitOperand : uint8_t { BO_EA, BO_AA, BO_PP, BO_QQ, BO_REG };

// --- Handlers -------------------------------------------------------------------

// Parallel instructions other than XY moves (sim_ops_par.cpp).
uint32_t sim_p_ifcc(const SimDec &d);
uint32_t sim_p_ifccu(const SimDec &d);
// The moves, by whether they have an operation: [0] a plain move.
extern const SimOpFn sim_p_u[2], sim_p_i[2], sim_p_l[2], sim_p_xr1[2], sim_p_ry1[2],
    sim_p_class2[2];
// Kinds of a move's register, chosen when it is decoded: x0..y1, a or b
// whole, any other.
enum SimMoveReg : unsigned { SIM_MR_XR, SIM_MR_ACC, SIM_MR_ANY };
inline constexpr unsigned sim_move_reg(unsigned c) {
  return c >= 4 && c <= 7 ? SIM_MR_XR : (c == 0xE || c == 0xF) ? SIM_MR_ACC : SIM_MR_ANY;
}
// Register moves by operation, source kind and destination kind; X: and
// Y: moves by operation, addressing mode (the EA's mode bits, or
// SIM_XYM_SHORT for a short address), read, the register's kind and the
// space (X, Y).
constexpr unsigned SIM_XYM_SHORT = 8;
extern const SimOpFn sim_p_r[2][3][3];
extern const SimOpFn sim_p_xym[2][SIM_XYM_SHORT + 1][2][3][2];
// The common data-ALU bytes that moves have compiled in, the transfers
// first: tfr b,a, a,b, then x0, y0, x1, y1 to a and b; add and sub of x0,
// y0, x1, y1 to a and b.
#define SIM_FUSED_TFR_LIST(X) \
  X(0x01) X(0x09) X(0x41) X(0x49) X(0x51) X(0x59) X(0x61) X(0x69) X(0x71) X(0x79)
#define SIM_FUSED_LIST(X)                                                   \
  SIM_FUSED_TFR_LIST(X)                                                     \
  X(0x40) X(0x48) X(0x50) X(0x58) X(0x60) X(0x68) X(0x70) X(0x78)           \
  X(0x44) X(0x4C) X(0x54) X(0x5C) X(0x64) X(0x6C) X(0x74) X(0x7C)
constexpr unsigned SIM_FUSED_TFRS = 10, SIM_FUSED_BYTES = 26;
// The place of byte b among the n bytes of a list, or -1.
inline int sim_byte_index(const uint8_t *bytes, unsigned n, unsigned b) {
  for (unsigned i = 0; i < n; i++)
    if (bytes[i] == b) return (int)i;
  return -1;
}
// The place of byte b in SIM_FUSED_LIST, or -1.
inline int sim_fused_index(unsigned b) {
#define SIM_FUSED_BYTE(x) x,
  static constexpr uint8_t bytes[SIM_FUSED_BYTES] = {SIM_FUSED_LIST(SIM_FUSED_BYTE)};
#undef SIM_FUSED_BYTE
  return sim_byte_index(bytes, SIM_FUSED_BYTES, b);
}
// Register moves by byte, source kind and destination kind (x0..y1 or a,
// b); update moves by byte; X: and Y: moves by transfer, mode ((Rn)+,
// (Rn), (Rn+Nn)), read, kind and space.
extern const SimOpFn sim_p_r_fused[SIM_FUSED_BYTES][2][2];
extern const SimOpFn sim_p_u_fused[SIM_FUSED_BYTES];
extern const SimOpFn sim_p_xym_fused[SIM_FUSED_TFRS][3][2][2][2];
// XY moves by operation, then for X and for Y the update mode times two
// plus read (sim_xy_shape).
extern const SimOpFn sim_p_xy_shape[2][8][8];
inline constexpr unsigned sim_xy_shape(unsigned mm, bool read) { return mm * 2 + (read ? 1 : 0); }
// Up to count repetitions of the plain XY or X:/Y: move of the decoded
// entry d for a REP, in one go: how many ran (0 where it is not such a
// move, or X or Y memory holds a read-watched address); the caller counts
// them, with their cycles and LC.
uint32_t sim_move_rep(const SimDec &d, uint32_t count);
// The passes of the DO loop that the DO of entry d has just set up (sim.pc
// at its first instruction), run as a block where its body allows
// (sim_run_block.cpp): the PC to go on at, their count taken off sim.run_left
// and their cycles added to sim.cycles; sim.pc where none ran.
uint32_t sim_par_block_loop(const SimDec &d);

// Arithmetic, logic, shifts and multiplies (sim_ops_alu.cpp).
uint32_t sim_op_imm_alu(const SimDec &d);
uint32_t sim_op_andi_ori(const SimDec &d);
uint32_t sim_op_asl_imm(const SimDec &d);
uint32_t sim_op_asr_imm(const SimDec &d);
uint32_t sim_op_asl_reg(const SimDec &d);
uint32_t sim_op_asr_reg(const SimDec &d);
uint32_t sim_op_lsl_imm(const SimDec &d);
uint32_t sim_op_lsr_imm(const SimDec &d);
uint32_t sim_op_lsl_reg(const SimDec &d);
uint32_t sim_op_lsr_reg(const SimDec &d);
uint32_t sim_op_normf(const SimDec &d);
uint32_t sim_op_clb(const SimDec &d);
uint32_t sim_op_norm(const SimDec &d);
uint32_t sim_op_extract_reg(const SimDec &d);
uint32_t sim_op_extract_imm(const SimDec &d);
uint32_t sim_op_insert_reg(const SimDec &d);
uint32_t sim_op_insert_imm(const SimDec &d);
uint32_t sim_op_merge(const SimDec &d);
uint32_t sim_op_cmpu(const SimDec &d);
uint32_t sim_op_inc_dec(const SimDec &d);
uint32_t sim_op_div(const SimDec &d);
uint32_t sim_op_mpy_n(const SimDec &d);
uint32_t sim_op_mpyi(const SimDec &d);
uint32_t sim_op_dmac(const SimDec &d);
uint32_t sim_op_macsu(const SimDec &d);

// Bit manipulation (sim_ops_bit.cpp).
uint32_t sim_op_bit(const SimDec &d);
uint32_t sim_op_bitjump(const SimDec &d);

// Jumps, loops and program control (sim_ops_flow.cpp).
extern const SimOpFn sim_op_jumps[6][4];  // by target kind and d.aux
// A TST or CMP without a move whose entry runs the conditional jump or
// branch to a fixed address after it too, where nothing can stop or look
// between the two: one handler per byte of SIM_PAIR_LIST. The decoder
// gives the entry aux SIM_AUX_PAIR, and in f[0..2] the jump's target, f[3]
// its condition, f[4] its cycles, f[5] its length; with SIM_AUX_CHAIN too,
// another such jump follows the first, and ext holds it (sim_pair_chain).
#define SIM_PAIR_LIST(X) \
  X(0x03) X(0x0B) X(0x05) X(0x0D) X(0x45) X(0x4D) X(0x55) X(0x5D) X(0x65) X(0x6D) X(0x75) X(0x7D)
constexpr unsigned SIM_PAIR_BYTES = 12;
constexpr uint8_t SIM_AUX_PAIR = 0x80, SIM_AUX_CHAIN = 0x40;
// A second jump in one word: its target, condition, length - 1 and cycles.
constexpr uint32_t sim_pair_chain(uint32_t target, unsigned cc, unsigned cyc, unsigned len) {
  return (target & M24) | (cc << 24) | ((len - 1) << 28) | (cyc << 29);
}
extern const SimOpFn sim_op_pairs[SIM_PAIR_BYTES];
// The run loop runs with a cycle limit or a recording tool (sim_exec.cpp):
// a pair's jump then looks at them (sim.run_left is more than 1 only
// while the run loop allows a handler to count off it).
extern bool sim_run_watched;
// The place of byte b in SIM_PAIR_LIST, or -1.
inline int sim_pair_index(unsigned b) {
#define SIM_PAIR_BYTE(x) x,
  static constexpr uint8_t bytes[SIM_PAIR_BYTES] = {SIM_PAIR_LIST(SIM_PAIR_BYTE)};
#undef SIM_PAIR_BYTE
  return sim_byte_index(bytes, SIM_PAIR_BYTES, b);
}
uint32_t sim_op_rts(const SimDec &d);
uint32_t sim_op_rti(const SimDec &d);
uint32_t sim_op_do(const SimDec &d);
// The loop set-up of a DO, without the look for a block: its PC after.
uint32_t sim_do_enter(const SimDec &d);
// The passes of the DO loop d just set up, run as one block where its body
// allows (sim_block.cpp): the PC to go on at, the instructions counted off
// sim.run_left and their cycles added to sim.cycles, as runs of copies do.
uint32_t sim_block_loop(const SimDec &d);
uint32_t sim_op_do_forever(const SimDec &d);
uint32_t sim_op_enddo(const SimDec &d);
uint32_t sim_op_brkcc(const SimDec &d);
uint32_t sim_op_rep(const SimDec &d);
uint32_t sim_op_nop(const SimDec &d);
uint32_t sim_op_plock(const SimDec &d);
uint32_t sim_op_reset(const SimDec &d);
uint32_t sim_op_illegal(const SimDec &d);
uint32_t sim_op_trap(const SimDec &d);
uint32_t sim_op_halt(const SimDec &d);

// Moves, address calculation, conditional transfer (sim_ops_move.cpp).
uint32_t sim_op_movec_mem(const SimDec &d);
uint32_t sim_op_movec_reg(const SimDec &d);
uint32_t sim_op_movec_imm(const SimDec &d);
uint32_t sim_op_movem(const SimDec &d);
uint32_t sim_op_movep_mem(const SimDec &d);
uint32_t sim_op_movep_p(const SimDec &d);
uint32_t sim_op_movep_reg(const SimDec &d);
uint32_t sim_op_move_disp(const SimDec &d);
uint32_t sim_op_lua(const SimDec &d);
uint32_t sim_op_lua_disp(const SimDec &d);
uint32_t sim_op_lra(const SimDec &d);
uint32_t sim_op_vsl(const SimDec &d);
uint32_t sim_op_tcc(const SimDec &d);

// Handlers made per data-ALU byte, with the operation compiled in: the
// operation alone (the parallel moves other than XY call it through d.alu),
// the operation with no move, and the XY moves. They come in parts of SIM_BYTE_PART_SIZE bytes, one part
// per file (sim_byte_ops<n>.cpp, see sim_byte_ops.h), so that the build
// compiles them in parallel.
// The fast XY loads of a multiply, run count times for a REP.
typedef void (*SimRepFn)(const SimDec &d, uint32_t count);
// The one for the entry d, or null: a decoded multiply with the fast loads
// whose registers and the mode allow it (sim_decode.cpp).
SimRepFn sim_rep_fast(const SimDec &d);

constexpr unsigned SIM_BYTE_PARTS = 16;
constexpr unsigned SIM_BYTE_PART_SIZE = 256 / SIM_BYTE_PARTS;
struct SimBytePart {
  SimAluFn alu[SIM_BYTE_PART_SIZE];    // null: a reserved byte
  SimOpFn op[SIM_BYTE_PART_SIZE];      // no move
  SimOpFn xy_load[SIM_BYTE_PART_SIZE]; // x:(rx)+,x0/x1 y:(ry)+,y0/y1
  SimOpFn xy_copy[SIM_BYTE_PART_SIZE]; // the same, the next word a copy
  SimRepFn xy_rep[SIM_BYTE_PART_SIZE]; // the same repeated (multiplies)
};
#define SIM_BYTE_PART_LIST(X)                                               \
  X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) \
  X(14) X(15)
#define SIM_BYTE_PART_DECLARE(n) extern const SimBytePart sim_byte_part##n;
SIM_BYTE_PART_LIST(SIM_BYTE_PART_DECLARE)
#undef SIM_BYTE_PART_DECLARE
// The parts in order: byte b's handlers are at b % SIM_BYTE_PART_SIZE of
// part b / SIM_BYTE_PART_SIZE.
#define SIM_BYTE_PART_AT(n) &sim_byte_part##n,
inline constexpr const SimBytePart *sim_byte_parts[SIM_BYTE_PARTS] = {
    SIM_BYTE_PART_LIST(SIM_BYTE_PART_AT)};
#undef SIM_BYTE_PART_AT
