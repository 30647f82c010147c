// The DSP56300 core instruction set of the simulator: one handler per
// instruction form and, at the end of the file, the decoder, which turns an
// instruction word into a predecoded entry (handler, length, cycles) once;
// the run loop (sim_exec.cpp) then only calls handlers.
//
// Handlers find sim.pc already advanced past the instruction and return the
// address to go on at (a jump changes sim.pc and returns it). They compute every address
// from the registers as they were before the instruction, read all sources,
// run the data-ALU operation, and only then write destinations.
#include "platform/simulator/sim_alu.h"

#include <string.h>

#include <utility>

// --- Fields and small helpers ---------------------------------------------------

static SIM_INLINE unsigned F(uint32_t w, int hi, int lo) {
  // The width hi - lo + 1 has to stay below 32, or the shift that builds the mask is undefined.
  // F(0x200A13, 12, 8) shifts right by 8 to 0x200A and keeps five bits, giving 0x0A.
  return (w >> lo) & ((1u << (hi - lo + 1)) - 1);
}

// Address of the instruction being executed.
static inline uint32_t pc0(const SimDec &d) { return (d.next - d.len) & M24; }

// Moves the field's top bit up to bit 31, shifts back arithmetically and cuts to 24 bits, so that
// a negative displacement can simply be added modulo 2^24. With n = 7, 0x40 becomes 0xFFFFC0 (-64)
// and 0x3F stays 0x3F. Bits of v above the field drop out; n has to be 1 to 32.
static inline uint32_t sx_bits(uint32_t v, int n) {
  return (uint32_t)((int32_t)(v << (32 - n)) >> (32 - n)) & M24;
}

// An effective address of the 6-bit MMMRRR field, with the register update it
// implies kept apart until the instruction commits it.
struct Ea {
  // For the immediate form ea_calc puts the extension word here, so a caller that accepts
  // immediates has to test ea_is_imm before using this as an address.
  uint32_t addr;
  int rn;       // register to update, or -1
  uint32_t nv;  // its new value
};

// Works from the current sim.r and writes nothing, so that a handler can read its sources and run
// the ALU operation before ea_commit makes the update visible. Modes 0 to 3 access at the old Rn
// and update it afterwards, 4 and 5 leave Rn alone, 6 takes the extension word, and 7 decrements
// first, so address and new value are the same. ea = 0x1A is mode 3 with R2.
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

// Handlers call this before they write a loaded register, so when a load targets its own address
// register, as in move x:(r0)+,r0, the loaded value stands and the increment is lost.
static SIM_INLINE void ea_commit(const Ea &e) {
  if (e.rn >= 0) sim.r[e.rn] = e.nv;
}

// 0x34 is mode 6 with register field 4. The data is the extension word itself, so no memory may be
// read for it; ea_ok lets this code through just where the caller passes imm.
static inline bool ea_is_imm(unsigned ea) { return ea == 0x34; }

// Rn plus a signed displacement (24 bits) under Mn. A negative one is
// subtracted, so that reverse-carry arithmetic reverses its magnitude.
static SIM_INLINE uint32_t disp_addr(unsigned rn, uint32_t disp) {
  // A displacement of 0xFFFFFE is -2, so it becomes a subtraction of 2 and not an addition of
  // 0xFFFFFE.
  int32_t o = sx24(disp);
  if (o < 0) return sim_agu(rn, sim.r[rn], (uint32_t)-o & M24, true);
  return sim_agu(rn, sim.r[rn], disp & M24, false);
}

// The 5-bit update field (E2) of the U move and LUA: the new Rn.
static SIM_INLINE uint32_t e2_update(unsigned mm, unsigned rn) {
  // Returns the new value without storing it, which lets p_u put it back into Rn while op_lua
  // sends it to another register and leaves Rn as it was.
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
  // Codes 4 to 7 mean X0, Y0, X1, Y1, but sim.xr is ordered X0, X1, Y0, Y1, hence the indices 0,
  // 2, 1, 3. Codes 0 and 1 name no register and would read Y1 here; the decoder rows refuse them
  // through reg_pair_ok, and op_cmpu handles its code 0 before calling.
  switch (c) {
    case 2: return acc_hi(sim.acc[0]);
    case 3: return acc_hi(sim.acc[1]);
    case 4: return sim.xr[0];
    case 5: return sim.xr[2];
    case 6: return sim.xr[1];
    default: return sim.xr[3];
  }
}
// Differs from t13_rd in codes 2 and 3, which give the low words of A and B instead of the upper
// ones.
static inline uint32_t t14_rd(unsigned c) {
  if (c == 2) return acc_lo(sim.acc[0]);
  if (c == 3) return acc_lo(sim.acc[1]);
  return t13_rd(c);
}

// JJ (T7) and the multiplier operand tables (T9, T10, T11, T12), as indices
// of sim.xr (X0, X1, Y0, Y1).
static constexpr unsigned t7[4] = {0, 2, 1, 3};
// q1 and q2 are indexed with the same four-bit code and must stay aligned entry by entry. Code 4
// gives 0 and 3, so X0 times Y1. The order of the factors matters where just one of them is taken
// as signed, as product can be asked to do.
static constexpr unsigned q1[16] = {0, 2, 1, 3, 0, 2, 1, 3,
                                    1, 3, 0, 2, 3, 0, 2, 1};
static constexpr unsigned q2[16] = {0, 2, 0, 2, 3, 0, 2, 1,
                                    1, 3, 1, 3, 0, 2, 1, 3};
static constexpr unsigned t11[4] = {3, 0, 2, 1};
static constexpr unsigned t12[4] = {0, 2, 1, 3};

// Register of the two-part moves: 0 x0/y0, 1 x1/y1, 2 a, 3 b.
static SIM_INLINE uint32_t pair_rd(unsigned c, unsigned base, uint32_t *sl) {
  // base is 0 for the X registers and 2 for the Y registers. An accumulator passes through the
  // limiter, which may leave a flag in *sl for the caller to merge into SR.
  return c < 2 ? sim.xr[base + c] : sim_lim24(sim.acc[c & 1], sl);
}
// Loading an accumulator replaces its whole value, extension and low word included, not just the
// upper word.
static SIM_INLINE void pair_wr(unsigned c, unsigned base, uint32_t v) {
  if (c < 2)
    sim.xr[base + c] = v;
  else
    sim.acc[c & 1] = al24(v);
}

// ===== Parallel instructions: data-ALU byte plus a move ============================

static uint32_t p_none(const SimDec &d) {
  // Parallel instructions do not jump, so these handlers can return the entry's own next address,
  // which sim.pc already holds.
  d.alu();
  return d.next;
}

static uint32_t p_ifcc(const SimDec &d) {
  // A false condition skips the operation altogether. With a true one the operation sets flags as
  // usual and the low byte of SR is then put back, so the result stays while later conditions see
  // the old CCR. p_ifccu is the form that lets the new flags through.
  if (!sim_cond(F(d.w, 11, 8))) return d.next;
  uint32_t ccr = sim.sr & 0xFF;
  d.alu();
  sim.sr = (sim.sr & ~0xFFu) | ccr;
  return d.next;
}

static uint32_t p_ifccu(const SimDec &d) {
  if (sim_cond(F(d.w, 11, 8))) d.alu();
  return d.next;
}

static uint32_t p_u(const SimDec &d) {
  unsigned rn = F(d.w, 10, 8);
  // Computed before the operation and stored after it, like the updates of the memory moves; no
  // memory is accessed here.
  uint32_t nv = e2_update(F(d.w, 12, 11), rn);
  d.alu();
  sim.r[rn] = nv;
  return d.next;
}

static uint32_t p_r(const SimDec &d) {
  uint32_t sl = 0;
  // The source is read ahead of d.alu(), so a move from A delivers the old A even when the
  // operation changes it. The limiter's flag waits in sl and is merged last, because the operation
  // may rewrite the CCR and an earlier merge could be lost.
  uint32_t v = sim_reg_rd(F(d.w, 17, 13), &sl);
  d.alu();
  sim_reg_wr(F(d.w, 12, 8), v);
  sim.sr |= sl;
  return d.next;
}

static uint32_t p_i(const SimDec &d) {
  unsigned c = F(d.w, 20, 16);
  uint32_t imm = F(d.w, 15, 8);
  d.alu();
  // Codes 4 to 7 and 0xE, 0xF are the data registers and the whole accumulators, which take the
  // byte as their top eight bits: 0x40 becomes 0x400000, or 0.5. Other registers take it as a
  // plain number, so there the same byte gives 0x000040.
  if ((c >= 4 && c <= 7) || c == 0xE || c == 0xF)
    sim_reg_wr(c, imm << 16);  // a signed fraction
  else
    sim_reg_wr(c, imm);
  return d.next;
}

// X: or Y: memory with an effective address (ea) or a short address (aa).
static uint32_t p_xym(const SimDec &d) {
  uint32_t w = d.w;
  unsigned c = (F(w, 21, 20) << 3) | F(w, 18, 16);
  int s = mem_space(w, 19);
  unsigned ea = F(w, 13, 8);
  // With bit 14 clear the six bits are the address itself, 0 to 63, and the register number -1
  // turns the later ea_commit into a no-op.
  Ea e = (w & 0x4000) ? ea_calc(ea, d.ext) : Ea{ea, -1, 0};
  if (w & 0x8000) {
    uint32_t v = ((w & 0x4000) && ea_is_imm(ea)) ? d.ext : sim_rd(s, e.addr);
    d.alu();
    ea_commit(e);
    sim_reg_wr(c, v);
  } else {
    uint32_t sl = 0;
    // Read before ea_commit, so that storing a register that also supplies the address, as in move
    // r0,x:(r0)+, writes its old value.
    uint32_t v = sim_reg_rd(c, &sl);
    d.alu();
    ea_commit(e);
    sim_wr(s, e.addr, v);
    sim.sr |= sl;
  }
  return d.next;
}

// L: memory, X word high and Y word low.
static uint32_t p_l(const SimDec &d) {
  uint32_t w = d.w;
  // The three bits are not adjacent: bit 19 is the upper one. The values stand for a10, b10, x, y,
  // a, b, ab and ba, in that order, for loads and stores alike.
  unsigned lll = (F(w, 19, 19) << 2) | F(w, 17, 16);
  Ea e = (w & 0x4000) ? ea_calc(F(w, 13, 8), d.ext) : Ea{F(w, 13, 8), -1, 0};
  if (w & 0x8000) {
    uint32_t xw = sim_rd(SIM_X, e.addr), yw = sim_rd(SIM_Y, e.addr);
    d.alu();
    ea_commit(e);
    switch (lll) {
      case 0: case 1: {
        int64_t &a = sim.acc[lll];
        // A10 and B10 take 48 bits and keep the bits above them as the ALU operation left them.
        // Cases 4 and 5 load the same 48 bits but extend the sign from bit 47.
        a = (a & ~(int64_t)M48) | ((int64_t)xw << 24) | yw;
        break;
      }
      case 2: sim.xr[1] = xw; sim.xr[0] = yw; break;
      case 3: sim.xr[3] = xw; sim.xr[2] = yw; break;
      case 4: case 5:
        sim.acc[lll & 1] = sx48(((uint64_t)xw << 24) | yw);
        break;
      case 6: sim.acc[0] = al24(xw); sim.acc[1] = al24(yw); break;
      default: sim.acc[1] = al24(xw); sim.acc[0] = al24(yw); break;
    }
  } else {
    uint32_t sl = 0, xw, yw;
    switch (lll) {
      case 0: case 1:
        xw = acc_hi(sim.acc[lll]);
        yw = acc_lo(sim.acc[lll]);
        break;
      case 2: xw = sim.xr[1]; yw = sim.xr[0]; break;
      case 3: xw = sim.xr[3]; yw = sim.xr[2]; break;
      case 4: case 5: {
        // The accumulator is limited as one 48-bit number and split afterwards, so both words come
        // from the same limited value. Cases 6 and 7 limit two accumulators to 24 bits each
        // instead.
        uint64_t v = sim_lim48(sim.acc[lll & 1], &sl);
        xw = (uint32_t)(v >> 24) & M24;
        yw = (uint32_t)v & M24;
        break;
      }
      case 6:
        xw = sim_lim24(sim.acc[0], &sl);
        yw = sim_lim24(sim.acc[1], &sl);
        break;
      default:
        xw = sim_lim24(sim.acc[1], &sl);
        yw = sim_lim24(sim.acc[0], &sl);
        break;
    }
    // The values to store were fixed above, so the operation may change the same registers without
    // affecting what goes to memory.
    d.alu();
    ea_commit(e);
    sim_wr(SIM_X, e.addr, xw);
    sim_wr(SIM_Y, e.addr, yw);
    sim.sr |= sl;
  }
  return d.next;
}

// X:R class I: X memory with x0/x1/a/b, and a or b (limited) to y0 or y1.
static uint32_t p_xr1(const SimDec &d) {
  uint32_t w = d.w;
  unsigned ff = F(w, 19, 18), ea = F(w, 13, 8);
  Ea e = ea_calc(ea, d.ext);
  uint32_t sl = 0;
  // Sources of both moves are collected before the operation and before a register changes. The
  // accumulator of the second move goes through the limiter, and both moves share sl, so one
  // limited value is enough to set the flag.
  uint32_t v2 = sim_lim24(sim.acc[F(w, 17, 17)], &sl);
  uint32_t v1 = (w & 0x8000) ? (ea_is_imm(ea) ? d.ext : sim_rd(SIM_X, e.addr))
                             : pair_rd(ff, 0, &sl);
  d.alu();
  ea_commit(e);
  if (w & 0x8000)
    pair_wr(ff, 0, v1);
  else
    sim_wr(SIM_X, e.addr, v1);
  // Bit 16 picks y0 or y1, which sit at indices 2 and 3 of sim.xr.
  sim.xr[2 + F(w, 16, 16)] = v2;
  sim.sr |= sl;
  return d.next;
}

// R:Y class I: a or b (limited) to x0 or x1, and Y memory with y0/y1/a/b.
static uint32_t p_ry1(const SimDec &d) {
  uint32_t w = d.w;
  unsigned ff = F(w, 17, 16), ea = F(w, 13, 8);
  Ea e = ea_calc(ea, d.ext);
  uint32_t sl = 0;
  // The mirror image of p_xr1: the register move now ends in x0 or x1, and base 2 makes pair_rd
  // and pair_wr work on y0 and y1 for the memory move.
  uint32_t v1 = sim_lim24(sim.acc[F(w, 19, 19)], &sl);
  uint32_t v2 = (w & 0x8000) ? (ea_is_imm(ea) ? d.ext : sim_rd(SIM_Y, e.addr))
                             : pair_rd(ff, 2, &sl);
  d.alu();
  ea_commit(e);
  sim.xr[F(w, 18, 18)] = v1;
  if (w & 0x8000)
    pair_wr(ff, 2, v2);
  else
    sim_wr(SIM_Y, e.addr, v2);
  sim.sr |= sl;
  return d.next;
}

// Class II: the accumulator (limited) to memory, and x0 or y0 into it.
static uint32_t p_class2(const SimDec &d) {
  uint32_t w = d.w;
  unsigned D = F(w, 16, 16);
  bool ry = w & 0x8000;
  Ea e = ea_calc(F(w, 13, 8), d.ext);
  uint32_t sl = 0;
  // Memory gets the accumulator as it was before the operation. A result the operation leaves in
  // the same accumulator is then overwritten by the value of x0 or y0 taken on the next line.
  uint32_t vm = sim_lim24(sim.acc[D], &sl);
  uint32_t vr = sim.xr[ry ? 2 : 0];
  d.alu();
  ea_commit(e);
  sim_wr(ry ? SIM_Y : SIM_X, e.addr, vm);
  sim.acc[D] = al24(vr);
  sim.sr |= sl;
  return d.next;
}

// XY: one X and one Y access, through registers of the two banks; one
// handler per data-ALU byte, so that the operation is compiled in.
template <unsigned B, bool LOADS>
static uint32_t p_xy(const SimDec &d) {
  uint32_t w = d.w;
  if constexpr (LOADS) {
    // Both halves load x0/x1 and y0/y1 with post-increment, the common DSP
    // case; the decoder left the register fields in d.f.
    // Linear or modulo registers and fast-path pages only; anything else
    // goes the general way. The operation reads no address register, so
    // Rn is updated first.
    unsigned rx = d.f[0], ry = d.f[1];
    uint32_t ax = sim.r[rx], ay = sim.r[ry];
    const uint32_t *px = sim.rpg[SIM_X][ax >> SIM_PAGE_BITS];
    const uint32_t *py = sim.rpg[SIM_Y][ay >> SIM_PAGE_BITS];
    // The OR of two mkind values exceeds 1 as soon as one of them does, so a single comparison
    // covers both registers. Nothing has been changed up to here, so the general handler can run
    // the instruction from the start.
    if (SIM_UNLIKELY((sim.mkind[rx] | sim.mkind[ry]) > 1 || !px || !py))
      return p_xy<B, false>(d);
    // With m = 4 and mask 7, a buffer of five words, 0x103 steps to 0x104, while 0x104 has 4 in
    // its masked bits and wraps to 0x104 - 4 = 0x100.
    auto inc = [](unsigned rn, uint32_t r) {  // linear or modulo, no branch
      uint32_t m = sim.incm[rn];
      return ((r & sim.incmask[rn]) >= m ? r - m : r + 1) & M24;
    };
    uint32_t vx = px[ax & SIM_PAGE_MASK], vy = py[ay & SIM_PAGE_MASK];
    sim.r[rx] = inc(rx, ax);
    sim.r[ry] = inc(ry, ay);
    // The factors in x0, x1, y0 and y1 are still those of earlier loads; the operation has to run
    // before the two assignments below replace them. Byte 0 stands for no operation.
    if constexpr (B != 0) alu_op<B>();
    sim.xr[d.f[2]] = vx;
    sim.xr[2 + d.f[3]] = vy;
    return d.next;
  }
  unsigned rx = F(w, 10, 8);
  // The second address register comes from the other half of the register file: two bits from the
  // word, and as bit 2 the inverse of the first register's bit 2. R1 with field 2 gives 2 | 4,
  // which is R6. The two can never be the same register, so the order of their updates does not
  // matter.
  unsigned ry = F(w, 14, 13) | ((rx & 4) ^ 4);
  uint32_t ax = sim.r[rx], ay = sim.r[ry];
  uint32_t nx = e3_update(F(w, 12, 11), rx, ax);
  uint32_t ny = e3_update(F(w, 21, 20), ry, ay);
  unsigned ee = F(w, 19, 18), ff = F(w, 17, 16);
  uint32_t sl = 0;
  // Bits 15 and 22 choose load or store for the X and the Y side independently. A load reads
  // memory here and a store reads its register here, both ahead of the operation; the writes
  // follow further down at the saved addresses ax and ay, which the register updates do not touch.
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

template <unsigned B, bool LOADS>
static constexpr SimOpFn xy_entry() {
  // alu_op is not instantiated for these three bytes and their slots stay null, so dec_parallel
  // has to refuse them through sim_alu_table before it takes a pointer from here.
  if constexpr (B == 0x04 || B == 0x08 || B == 0x0C) return nullptr;
  else return p_xy<B, LOADS>;
}

// Expands into 256 handler pointers at compile time, indexed by the low byte of the instruction
// word. The decoder then finds the specialised handler with one lookup and needs no call through
// d.alu at run time.
template <bool LOADS, size_t... I>
static constexpr auto make_xy_table(std::index_sequence<I...>) {
  struct Table {
    SimOpFn f[256];
  };
  return Table{{xy_entry<I, LOADS>()...}};
}

static constexpr auto xy_fns = make_xy_table<false>(std::make_index_sequence<256>{});
static constexpr auto xy_load_fns = make_xy_table<true>(std::make_index_sequence<256>{});

// ===== Arithmetic and logic without a parallel move ===============================

// add/sub/cmp/and/or/eor with a 6-bit or a 24-bit immediate.
static uint32_t op_imm_alu(const SimDec &d) {
  unsigned D = F(d.w, 3, 3);
  // The decoder's length tells the two forms apart: one word carries an unsigned immediate of 0 to
  // 63, two words bring a full 24-bit value. For add, sub and cmp al24 lines it up with the
  // accumulator's upper word; the logic operations work on that word directly.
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

static uint32_t op_andi_ori(const SimDec &d) {
  uint32_t imm = F(d.w, 15, 8);
  // Bit 6 is the one bit in which the ORI pattern (0xF8) differs from the ANDI pattern (0xB8).
  bool is_or = d.w & 0x40;
  auto apply = [&](uint32_t byte) { return is_or ? byte | imm : byte & imm; };
  switch (d.w & 3) {
    // The fields select MR, CCR, then the low and the high byte of OMR. Mode bits change through
    // sim_set_sr and sim_set_omr, while the CCR byte, which holds flags alone, is stored straight
    // into sim.sr.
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
  // A count of 0 leaves the value and clears C and V. It also has to be kept away from the right
  // shift below, which uses n - 1 as a shift count.
  if (n == 0) {
    res = s;
  } else if (left) {
    // Six-bit counts reach 63 and op_normf can pass up to 8388608, so the count is limited before
    // it is used. C becomes the last bit pushed out, bit 56 - n of the old value.
    if (n > 56) n = 56;
    c = n <= 56 ? (uint32_t)(s >> (56 - n)) & 1 : 0;
    // V stays clear if the top n + 1 bits are all equal, which shows here as 0 or -1. For n = 1
    // and a value with bit 54 alone set, s >> 54 is 1, so V is set: the shift would move a 1 into
    // the sign bit.
    int64_t top = s >> (55 - (n > 55 ? 55 : n));
    v = (top != 0 && top != -1) ? CCR_V : 0;
    res = n >= 56 ? 0 : sx56((int64_t)((uint64_t)s << n));
  } else {
    // Keeps both shifts defined for the huge counts of op_normf. Past the accumulator's width what
    // is left is the sign, 0 or -1.
    if (n > 63) n = 63;
    c = (uint32_t)(s >> (n - 1)) & 1;
    res = s >> n;
  }
  sim.acc[D] = res;
  // L is missing from the cleared flags because it is sticky: an overflow sets it together with V,
  // and a later shift without overflow leaves it set.
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res) | (c ? CCR_C : 0) | (v ? (CCR_V | CCR_L) : 0);
}

static uint32_t op_asl_imm(const SimDec &d) {
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 7, 7)], F(d.w, 6, 1), true);
  return sim.pc;
}
static uint32_t op_asr_imm(const SimDec &d) {
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 7, 7)], F(d.w, 6, 1), false);
  return sim.pc;
}
static uint32_t op_asl_reg(const SimDec &d) {
  // The low six bits of the register are the count, so 0x000041 shifts by 1.
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 4, 4)], t13_rd(F(d.w, 3, 1)) & 63,
               true);
  return sim.pc;
}
static uint32_t op_asr_reg(const SimDec &d) {
  shift_result(F(d.w, 0, 0), sim.acc[F(d.w, 4, 4)], t13_rd(F(d.w, 3, 1)) & 63,
               false);
  return sim.pc;
}

static void lshift(unsigned D, unsigned n, bool left) {
  // Works on the 24-bit upper word alone. For 0x800001 shifted left by 1, C is bit 23, a 1, and
  // the word becomes 0x000002; shifted right by 1, C is bit 0, also 1, and the word becomes
  // 0x400000.
  uint32_t d1 = acc_hi(sim.acc[D]), c = 0;
  if (n == 0) {
    // nothing is shifted out, so C is cleared
  } else if (n > 24) {
    // Beyond 24 places even the last bit shifted out is a 0, so C stays clear. A count of exactly
    // 24 still goes through the branches below, since its last bit out is a real one.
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

static uint32_t op_lsl_imm(const SimDec &d) {
  lshift(F(d.w, 0, 0), F(d.w, 5, 1), true);
  return sim.pc;
}
static uint32_t op_lsr_imm(const SimDec &d) {
  lshift(F(d.w, 0, 0), F(d.w, 5, 1), false);
  return sim.pc;
}
static uint32_t op_lsl_reg(const SimDec &d) {
  lshift(F(d.w, 0, 0), t13_rd(F(d.w, 3, 1)) & 31, true);
  return sim.pc;
}
static uint32_t op_lsr_reg(const SimDec &d) {
  lshift(F(d.w, 0, 0), t13_rd(F(d.w, 3, 1)) & 31, false);
  return sim.pc;
}

// Takes a signed count as op_clb produces it: positive shifts right, negative shifts left. An
// accumulator followed by its own CLB result is thus normalised in one step.
static uint32_t op_normf(const SimDec &d) {
  unsigned D = F(d.w, 0, 0);
  int32_t s = sx24(t13_rd(F(d.w, 3, 1)));
  uint32_t c = sim.sr & CCR_C;
  shift_result(D, sim.acc[D], (unsigned)(s < 0 ? -s : s), s < 0);
  // shift_result has set C from the shifted bits; the value from before is put back, so C passes
  // through this instruction.
  sim.sr = (sim.sr & ~CCR_C) | c;
  return sim.pc;
}

// Counts the leading bits equal to the sign and turns the count into the shift op_normf needs to
// bring the value's top bit to bit 46. With bit 48 as the highest one there are 7 such bits and k
// is 2, a right shift by 2. The value 1 has 55 of them, so k is -46, stored as 0xFFFFD2.
static uint32_t op_clb(const SimDec &d) {
  int64_t s = sim.acc[F(d.w, 1, 1)];
  int32_t k = 0;
  // Zero has no bit to line up, so it gets the count 0 instead of 9 - 56.
  if (s != 0) {
    int n = 0;
    int sign = (int)((s >> 55) & 1);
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

static uint32_t op_norm(const SimDec &d) {
  unsigned D = F(d.w, 3, 3), rn = F(d.w, 10, 8);
  // The flags from before choose the step. With E and Z clear and U set the value is doubled and
  // Rn counts down; with E set it is halved and Rn counts up; otherwise nothing changes, flags
  // included. Run repeatedly, it therefore settles once the value is normalised. Rn counts modulo
  // 2^24 here, without regard to Mn.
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
  // The control word holds the width in bits 17 to 12 and the offset in bits 5 to 0. 0x008010
  // means 8 bits from bit 16 up, that is bits 23 to 16 of the source.
  unsigned w = F(ctl, 17, 12), o = F(ctl, 5, 0);
  int64_t s = sim.acc[F(d.w, 4, 4)];
  uint64_t v = (o < 64 ? (uint64_t)s >> o : 0);
  int64_t res;
  // Widths 0 and 56 or more are taken out because the general case would shift by 64 for a width
  // of 0, which is undefined, and has nothing to cut off for the large ones.
  if (w == 0 || w >= 56) {
    res = w == 0 ? 0 : sx56((int64_t)v);
  } else {
    v &= (1ull << w) - 1;
    // The field is pushed to the top of 64 bits and shifted back arithmetically, so its own top
    // bit becomes the sign: an 8-bit field 0x80 gives -128 when signed and 128 when not.
    res = is_signed ? (int64_t)(v << (64 - w)) >> (64 - w) : (int64_t)v;
  }
  res = sx56(res);
  sim.acc[F(d.w, 0, 0)] = res;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res);
}

static uint32_t op_extract_reg(const SimDec &d) {
  bitfield(d, t13_rd(F(d.w, 3, 1)), !(d.w & 0x80));
  return sim.pc;
}
static uint32_t op_extract_imm(const SimDec &d) {
  bitfield(d, d.ext, !(d.w & 0x80));
  return sim.pc;
}

static void insert(const SimDec &d, uint32_t ctl) {
  unsigned w = F(ctl, 17, 12), o = F(ctl, 5, 0);
  unsigned D = F(d.w, 0, 0);
  // The source code in bits 6 to 4 goes through t14_rd, so 2 and 3 insert from a low word of an
  // accumulator, unlike the control register, which is read with t13_rd.
  uint64_t src = t14_rd(F(d.w, 6, 4));
  uint64_t a = (uint64_t)sim.acc[D] & M56;
  // The source has 24 bits, so a wider field is cut to that. With width 8 and offset 24, a source
  // of 0x1234AB puts 0xAB into bits 31 to 24 and leaves the other bits alone; a field that reaches
  // past bit 55 loses its upper part in the final masking.
  if (w > 24) w = 24;
  if (w != 0 && o < 56) {
    uint64_t mask = ((1ull << w) - 1) << o;
    a = (a & ~mask) | ((src << o) & mask);
  }
  int64_t res = sx56((int64_t)(a & M56));
  sim.acc[D] = res;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N | CCR_E | CCR_U)) |
           sim_nzeu(res);
}

static uint32_t op_insert_reg(const SimDec &d) {
  insert(d, t13_rd(F(d.w, 3, 1)));
  return sim.pc;
}
static uint32_t op_insert_imm(const SimDec &d) {
  insert(d, d.ext);
  return sim.pc;
}

static uint32_t op_merge(const SimDec &d) {
  unsigned D = F(d.w, 0, 0);
  uint32_t s = t13_rd(F(d.w, 3, 1));
  // The source's low twelve bits become the upper half of the word and the destination keeps its
  // lower half: 0x123456 merged into 0xABCDEF gives 0x456DEF.
  uint32_t d1 = ((s & 0xFFF) << 12) | (acc_hi(sim.acc[D]) & 0xFFF);
  sim_logic_result(D, d1, 0, false);
  return sim.pc;
}

static uint32_t op_cmpu(const SimDec &d) {
  unsigned D = F(d.w, 0, 0), g = F(d.w, 3, 1);
  // The comparison is unsigned over 48 bits, so the extension byte is masked off on both sides. A
  // register operand is put at the upper word with zeros below it; code 0 means the other
  // accumulator. C is the borrow.
  uint64_t s2 = (uint64_t)sim.acc[D] & M48;
  uint64_t s1 = g == 0 ? (uint64_t)sim.acc[D ^ 1] & M48
                       : (uint64_t)t13_rd(g) << 24;
  bool c = s2 < s1;
  uint64_t diff = (s2 - s1) & M48;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V | CCR_Z | CCR_N)) | (c ? CCR_C | CCR_N : 0) |
           (diff == 0 ? CCR_Z : 0);
  return sim.pc;
}

static uint32_t op_inc_dec(const SimDec &d) {
  unsigned D = F(d.w, 0, 0);
  int64_t a = sim.acc[D];
  // The carry is found from the 56 bits before the step: a decrement borrows just from 0, and an
  // increment carries out just from all ones.
  uint64_t u = (uint64_t)a & M56;
  if (d.w & 2) sim_arith_result(D, a - 1, u == 0 ? CCR_C : 0, true);
  else sim_arith_result(D, a + 1, u == M56 ? CCR_C : 0, true);
  return sim.pc;
}

// One step of a non-restoring division, producing one quotient bit. The accumulator is doubled
// with the previous quotient bit (C) entering at the bottom; then the divisor is added if the
// signs differ and subtracted if they agree. C becomes 1 for a result that is not negative, ready
// for the next step, so nothing between repeated steps may disturb C.
static uint32_t op_div(const SimDec &d) {
  unsigned D = F(d.w, 3, 3);
  uint32_t s = sim.xr[t7[F(d.w, 5, 4)]];
  int64_t a = sim.acc[D];
  // Tested on the value before doubling: if bits 55 and 54 differ, doubling changes the sign.
  bool v = ((a >> 55) ^ (a >> 54)) & 1;
  int64_t t = sx56(a * 2 + (sim.sr & CCR_C));
  bool neg = (a < 0) != ((s & 0x800000) != 0);
  int64_t res = sx56(neg ? t + al24(s) : t - al24(s));
  sim.acc[D] = res;
  sim.sr = (sim.sr & ~(CCR_C | CCR_V)) | (res >= 0 ? CCR_C : 0) |
           (v ? (CCR_V | CCR_L) : 0);
  return sim.pc;
}

// ===== Multiplies without a parallel move ========================================

static void mul_tail(unsigned D, int64_t f, unsigned op) {
  // Bit 1 of op selects accumulation, otherwise the sum starts from 0; bit 0 is handed on as the
  // rounding request.
  sim_mac_result(D, (op & 2) ? sim.acc[D] : 0, f, op & 1);
}

static uint32_t op_mpy_n(const SimDec &d) {
  uint32_t w = d.w;
  // Multiplies by 2 to the power -n with a shift, so 0x400000 (0.5) with n = 1 contributes 0.25.
  // mul_n in the decoder limits n to 1 to 23.
  int64_t f = al24(sim.xr[t11[F(w, 5, 4)]]) >> F(w, 12, 8);
  if (w & 4) f = -f;
  mul_tail(F(w, 3, 3), f, w & 3);
  return sim.pc;
}

static uint32_t op_mpyi(const SimDec &d) {
  uint32_t w = d.w;
  // The factor 2 removes the doubled sign bit of a fractional product: 0.5 times 0.5 is 2^22 *
  // 2^22 * 2 = 2^45, which is 0.25 when bit 47 weighs 1.
  int64_t f = (int64_t)sx24(d.ext) * sx24(sim.xr[t12[F(w, 5, 4)]]) * 2;
  if (w & 4) f = -f;
  mul_tail(F(w, 3, 3), f, w & 3);
  return sim.pc;
}

static int64_t product(unsigned qqqq, bool s1_signed, bool s2_signed) {
  // An unsigned factor is a lower word of a longer number, so its bit 23 is a digit and not a
  // sign: 0x800000 counts as 2^23 instead of -2^23.
  uint32_t a = sim.xr[q1[qqqq]], b = sim.xr[q2[qqqq]];
  int64_t x = s1_signed ? sx24(a) : (int64_t)a;
  int64_t y = s2_signed ? sx24(b) : (int64_t)b;
  return x * y * 2;
}

static uint32_t op_dmac(const SimDec &d) {
  uint32_t w = d.w;
  // Bit 8 makes the second factor unsigned and bit 6, together with it, the first one as well. Bit
  // 6 without bit 8 has no meaning and is refused by the decoder row.
  bool su = w & 0x100, uu = su && (w & 0x40);
  int64_t f = product(F(w, 3, 0), !uu, !su);
  if (w & 0x10) f = -f;
  unsigned D = F(w, 5, 5);
  // The accumulator moves down one word, keeping its sign, before the product is added. A
  // multiple-precision multiply can thus carry the partial sum on to the next higher word.
  sim_mac_result(D, sim.acc[D] >> 24, f, false);
  return sim.pc;
}

static uint32_t op_macsu(const SimDec &d) {  // also macuu, mpysu, mpyuu
  uint32_t w = d.w;
  bool uu = w & 0x40;
  // The second factor is unsigned in both variants; bit 6 makes the first one unsigned too.
  int64_t f = product(F(w, 3, 0), !uu, false);
  if (w & 0x10) f = -f;
  unsigned D = F(w, 5, 5);
  bool mac = !(w & 0x100);
  sim_mac_result(D, mac ? sim.acc[D] : 0, f, false);
  return sim.pc;
}

// ===== Bit manipulation ============================================================

enum BitOperand : uint8_t { BO_EA, BO_AA, BO_PP, BO_QQ, BO_REG };

static inline uint32_t bit_addr(const SimDec &d, Ea *e) {
  unsigned f = F(d.w, 13, 8);
  // Serves the memory operands; the callers deal with BO_REG themselves, because the default
  // branch would turn a register number into an address. The pp range is 0xFFFFC0 to 0xFFFFFF and
  // the qq range the 64 words below it.
  switch (d.aux8) {
    case BO_EA: *e = ea_calc(f, d.ext); return e->addr;
    case BO_AA: return f;
    case BO_PP: return 0xFFFFC0 + f;
    default: return 0xFFFF80 + f;
  }
}

// bclr, bset, bchg, btst: d.aux holds the operation (0 clr 1 set 2 chg 3 tst).
static uint32_t op_bit(const SimDec &d) {
  unsigned n = F(d.w, 4, 0), op = d.aux;
  uint32_t m = 1u << n;
  auto change = [&](uint32_t v) {
    return op == 0 ? v & ~m : op == 1 ? v | m : op == 2 ? v ^ m : v;
  };
  if (d.aux8 == BO_REG) {
    unsigned c = F(d.w, 13, 8);
    // SR holds C itself. The usual path would store the tested bit in C before the write, so a
    // change to SR is made in one step on the whole register. BTST does not come here and does set
    // C.
    if (c == 0x39 && op != 3) {  // SR: the bit itself, C only as that bit
      sim_set_sr(change(sim.sr));
      return sim.pc;
    }
    if (c == 0x3C && op != 3) {  // SSH changed in place
      // Works on the stack slot directly, without the register read and write functions, so that
      // this read-modify-write leaves sp where it is.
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
  // The address is worked out once and used for the read and the write-back, so a post-increment
  // happens a single time. C receives the bit as it was before the change; for BTST that is the
  // whole effect.
  uint32_t v = sim_rd(s, a);
  ea_commit(e);
  sim.sr = (sim.sr & ~CCR_C) | ((v & m) ? CCR_C : 0);
  if (op != 3) sim_wr(s, a, change(v));
  return sim.pc;
}

// jclr, jset, jsclr, jsset, brclr, brset, bsclr, bsset: d.aux bit 0 call,
// bit 1 relative target.
static uint32_t op_bitjump(const SimDec &d) {
  unsigned n = F(d.w, 4, 0);
  // Relative targets count from the first word of the instruction, while sim.pc already points
  // past the extension word.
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
  // Bit 5 of the word is the bit value the jump waits for: clear in the jclr family, set in the
  // jset family. When the bit differs, execution goes on behind the instruction; an address
  // register update has taken place by then in both cases.
  if (set != ((d.w & 0x20) != 0)) return sim.pc;
  // sim.pc is the return address at this point, so the push has to come before it is replaced by
  // the target.
  if (d.aux & 1) sim_push(sim.pc, sim.sr);
  sim.pc = ((d.aux & 2) ? here + d.ext : d.ext) & M24;
  return sim.pc;
}

// ===== Jumps, branches, calls ========================================================

// d.aux: bit 0 call, bit 1 conditional; target kind in aux8:
// 0 12-bit absolute, 1 ea, 2 relative ext, 3 relative 9-bit, 4 relative Rn.
static uint32_t op_jump(const SimDec &d) {
  uint32_t w = d.w, here = pc0(d), target;
  unsigned cc = 0;
  switch (d.aux8) {
    case 0:
      target = w & 0xFFF;
      cc = F(w, 15, 12);
      break;
    case 1: {
      Ea e = ea_calc(F(w, 13, 8), d.ext);
      ea_commit(e);  // happens whether or not the jump is taken
      target = e.addr;
      cc = w & 15;
      break;
    }
    case 2:
      // Relative to the first word of the branch; a negative offset wraps round in the 24-bit mask
      // applied at the end.
      target = here + d.ext;
      cc = w & 15;
      break;
    case 3:
      // The nine bits are split around bit 5 of the word. Fields 0xF and 0x1E make 0x1FE, which is
      // -2.
      target = here + sx_bits((F(w, 9, 6) << 5) | F(w, 4, 0), 9);
      cc = F(w, 15, 12);
      break;
    default:
      target = here + sim.r[F(w, 10, 8)];
      cc = w & 15;
      break;
  }
  // Tested before the push, so a call that is not taken leaves the stack alone.
  if ((d.aux & 2) && !sim_cond(cc)) return sim.pc;
  if (d.aux & 1) sim_push(sim.pc, sim.sr);
  sim.pc = target & M24;
  return sim.pc;
}

static uint32_t op_rts(const SimDec &) {
  uint32_t p = sim.sp & 0xF;
  // The slot has to be read before sim_pop moves sp away from it. The index uses the low four bits
  // of sp, for 16 slots.
  sim.pc = sim.ssh[p];
  sim_pop();
  return sim.pc;
}

static uint32_t op_rti(const SimDec &) {
  uint32_t p = sim.sp & 0xF;
  sim.pc = sim.ssh[p];
  // Both halves of the slot are fetched before the pop. SR is restored through sim_set_sr, since
  // it brings back mode bits as well as flags.
  uint32_t s = sim.ssl[p];
  sim_pop();
  sim_set_sr(s);
  return sim.pc;
}

// ===== Hardware loops =============================================================

static void loop_start(uint32_t count, bool forever, uint32_t last) {
  // The pop undoes the push of LA and LC made by op_do before it fetched the count, and execution
  // goes on behind the last word of the loop.
  if (!forever && count == 0) {  // skipped: nothing changes
    sim_pop();
    sim.pc = (last + 1) & M24;
    return;
  }
  if (!forever) sim.lc = count & M24;
  // sim.pc is the first word of the loop body, the place to return to for the next pass. SR is
  // saved before LF and FV change, so that the state of an enclosing loop can be restored on exit.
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
      // The extension word is passed as 0 because loop_form refuses mode 6, the one mode that
      // would use it: in DO that word holds the loop end.
      Ea e = ea_calc(F(w, 13, 8), 0);
      uint32_t v = sim_rd(mem_space(w, 6), e.addr);
      ea_commit(e);
      return v;
    }
    case 1: return sim_rd(mem_space(w, 6), F(w, 13, 8));
    // A 12-bit immediate whose upper four bits sit at the bottom of the word: 0x061282 gives (2 <<
    // 8) | 0x12 = 0x212, or 530.
    case 2: return (F(w, 3, 0) << 8) | F(w, 15, 8);
    default: {
      uint32_t sl = 0;
      uint32_t v = sim_reg_rd(F(w, 13, 8), &sl);
      sim.sr |= sl;
      return v;
    }
  }
}

static uint32_t op_do(const SimDec &d) {
  // The extension word gives the last word of the loop body, as an address for DO and as a
  // distance from the DOR instruction itself for DOR.
  uint32_t last = (d.aux & 1) ? (pc0(d) + d.ext) & M24 : d.ext & M24;
  sim_push(sim.la, sim.lc);  // before the count: DO SP, DO SSL see it
  uint32_t count = loop_count(d);
  loop_start(count, false, last);
  return sim.pc;
}

static uint32_t op_do_forever(const SimDec &d) {
  uint32_t last = (d.w & 1) ? d.ext & M24 : (pc0(d) + d.ext) & M24;
  // Pushes the same two pairs as a counted loop, LA and LC here and the loop start with SR in
  // loop_start, so that sim_loop_exit finds the same stack layout in both kinds.
  sim_push(sim.la, sim.lc);
  loop_start(0, true, last);
  return sim.pc;
}

static uint32_t op_enddo(const SimDec &) {
  sim_loop_exit();
  return sim.pc;
}

static uint32_t op_brkcc(const SimDec &d) {
  if (!sim_cond(d.w & 15)) return sim.pc;
  // Has to be taken before sim_loop_exit, while la1 still belongs to the loop being left.
  sim.pc = sim.la1;
  sim_loop_exit();
  return sim.pc;
}

static uint32_t op_rep(const SimDec &d) {
  uint32_t count = loop_count(d);
  // REP treats a count of 0 as 65536 repetitions, unlike DO, where loop_start skips the body.
  if (count == 0) count = 65536;
  uint32_t at = sim.pc;
  SimDec *r = sim_dec(at);
  if (r->len == 0) sim_decode_into(r, at);
  uint32_t next = (at + r->len) & M24;
  uint32_t saved = sim.lc;
  // The repeated instruction can see LC count down, as on the hardware. The old value is kept
  // aside and put back afterwards, because LC may belong to an enclosing DO loop.
  sim.lc = count;
  // op_illegal looks at this flag, so an illegal instruction under REP stops the run and does not
  // raise the exception straight away.
  sim.first = false;
  for (uint32_t i = 0; i < count; i++) {
    if (r->len == 0) sim_decode_into(r, at);  // it rewrote itself
    sim.pc = next;
    sim.pc = r->fn(*r);
    sim.lc = (sim.lc - 1) & M24;
    sim.icount++;
    sim.cycles += r->cyc;
    // Tested after the pass has been counted, so icount and cycles are right even if the
    // repetition ends early.
    if (SIM_UNLIKELY(sim.ev & SIM_EV_BEFORE)) break;
  }
  sim.lc = saved;
  sim.ev |= SIM_EV_RECOUNT;
  // the repeated instruction may be the last of a DO loop
  if (sim.pc == next && next == sim.la1) sim_loop_end();
  return sim.pc;
}

// ===== Moves and address calculation ================================================

// movec with memory (ea or aa): d.aux8 0 ea, 1 aa.
static uint32_t op_movec_mem(const SimDec &d) {
  uint32_t w = d.w;
  // The five-bit field numbers the control registers from 0x20 upwards in the six-bit register
  // numbering: field 0x19 is register 0x39, the SR.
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

static uint32_t op_movec_reg(const SimDec &d) {
  uint32_t w = d.w, sl = 0;
  unsigned ctl = F(w, 4, 0) + 0x20, reg = F(w, 13, 8);
  if (w & 0x8000)
    sim_reg_wr(ctl, sim_reg_rd(reg, &sl));
  else
    sim_reg_wr(reg, sim_reg_rd(ctl, &sl));
  sim.sr |= sl;
  return sim.pc;
}

static uint32_t op_movec_imm(const SimDec &d) {
  sim_reg_wr(F(d.w, 4, 0) + 0x20, F(d.w, 15, 8));
  return sim.pc;
}

// movem: d.aux8 0 ea, 1 aa.
static uint32_t op_movem(const SimDec &d) {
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
    // A write to P resets the decodings that read the word, and this entry may be one of them; the
    // operands needed have all been taken from d by now.
    sim_wr(SIM_P, e.addr, v);
    sim.sr |= sl;
  }
  return sim.pc;
}

// movep between an I/O address and X/Y memory (or an immediate): d.aux8
// 0 pp with s at bit 16, 1 x:qq, 2 y:qq; the ea side's space is bit 6.
static uint32_t op_movep_mem(const SimDec &d) {
  uint32_t w = d.w;
  unsigned ea = F(w, 13, 8);
  uint32_t io;
  int ios;
  if (d.aux8 == 0) {
    // The six bits select one of the 64 words at the top of the space, so 0x3F is 0xFFFFFF. The qq
    // form below covers the 64 words under them and has the I/O space fixed by the decoder row
    // instead of a bit in the word.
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
    // The update of Rn follows the read and precedes the write in both directions; the write uses
    // the address kept in e or the fixed I/O address, so it does not see the new Rn.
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
static uint32_t op_movep_p(const SimDec &d) {
  uint32_t w = d.w;
  uint32_t io;
  int ios;
  bool to_io;
  // The two encodings keep the direction in different places, bit 15 for pp and bit 14 for qq,
  // because the other bit belongs to the fixed pattern of the row.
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
static uint32_t op_movep_reg(const SimDec &d) {
  uint32_t w = d.w;
  unsigned c = F(w, 13, 8);
  uint32_t io;
  int ios;
  if (d.aux8 == 0) {
    io = 0xFFFFC0 + F(w, 5, 0);
    ios = mem_space(w, 16);
  } else {
    // The offset's upper bit comes from bit 6: bits 7 and 5 belong to the patterns that tell the X
    // and Y rows apart.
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
static uint32_t op_move_disp(const SimDec &d) {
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
    // Seven signed bits, -64 to 63, with the lowest one taken from bit 6 of the word. The result
    // is already extended to 24 bits, so disp_addr handles both forms alike.
    disp = sx_bits((F(w, 16, 11) << 1) | F(w, 6, 6), 7);
    c = F(w, 3, 0);
    s = mem_space(w, 5);
    load = w & 0x10;
  }
  // Rn itself is not changed by either form, so there is nothing to commit.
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

static uint32_t op_lua(const SimDec &d) {
  // Does the address arithmetic without a memory access; the source register Rn keeps its value
  // unless it is also the destination.
  sim_reg_wr(F(d.w, 4, 0), e2_update(F(d.w, 12, 11), F(d.w, 10, 8)));
  return sim.pc;
}

static uint32_t op_lua_disp(const SimDec &d) {
  uint32_t w = d.w;
  unsigned rn = F(w, 10, 8), dd = F(w, 3, 0);
  uint32_t disp = sx_bits((F(w, 13, 11) << 4) | F(w, 7, 4), 7);
  uint32_t v = disp_addr(rn, disp);
  // The four-bit destination covers the R registers from 0x10 and, with bit 3 set, the N registers
  // from 0x18.
  sim_reg_wr((dd & 8) ? 0x18 + (dd & 7) : 0x10 + (dd & 7), v);
  return sim.pc;
}

static uint32_t op_lra(const SimDec &d) {
  // The offset counts from this instruction's first word, whether it comes from the extension word
  // or from Rn, and is added plainly, without the modifier Mn.
  uint32_t off = d.len == 2 ? d.ext : sim.r[F(d.w, 10, 8)];
  sim_reg_wr(F(d.w, 4, 0), (pc0(d) + off) & M24);
  return sim.pc;
}

static uint32_t op_vsl(const SimDec &d) {
  uint32_t w = d.w;
  Ea e = ea_calc(F(w, 13, 8), d.ext);
  int64_t s = sim.acc[F(w, 16, 16)];
  ea_commit(e);
  sim_wr(SIM_X, e.addr, acc_hi(s));
  // The low word moves up one place, loses its top bit and takes bit 4 of the instruction as its
  // new lowest bit: 0x800001 with that bit set is stored as 0x000003. The accumulator keeps its
  // value.
  sim_wr(SIM_Y, e.addr, ((acc_lo(s) << 1) | F(w, 4, 4)) & M24);
  return sim.pc;
}

// ===== Conditional transfer ==========================================================

// Data part of tcc (T19): JJJ 000 the other accumulator, 1JJ a register.
static void tcc_data(uint32_t w) {
  // Codes 4 to 7 map through t7 to X0, Y0, X1, Y1. The transfer replaces the whole accumulator and
  // touches no flag; codes 1 to 3 are refused by the decoder rows.
  unsigned D = F(w, 3, 3), j = F(w, 6, 4);
  if (j == 0)
    sim.acc[D] = sim.acc[D ^ 1];
  else
    sim.acc[D] = al24(sim.xr[t7[j & 3]]);
}

static uint32_t op_tcc(const SimDec &d) {
  uint32_t w = d.w;
  if (!sim_cond(F(w, 15, 12))) return sim.pc;
  // aux is 1, 2 or 3, so a word can move data, an address register or both under one condition.
  // With a false condition neither part happens.
  if (d.aux & 1) tcc_data(w);
  if (d.aux & 2) sim.r[F(w, 2, 0)] = sim.r[F(w, 10, 8)];
  return sim.pc;
}

// ===== Program control ===============================================================

static uint32_t op_nop(const SimDec &) {
  return sim.pc;
}

static uint32_t op_plock(const SimDec &d) {
  // The update of Rn is the one effect simulated for these instructions; the address goes unused.
  ea_commit(ea_calc(F(d.w, 13, 8), d.ext));
  return sim.pc;
}

static uint32_t op_reset(const SimDec &) {
  sim_wr(SIM_X, 0xFFFFFF, 0);  // IPRC
  sim_wr(SIM_X, 0xFFFFFE, 0);  // IPRP
  return sim.pc;
}

// Undefined words and ILLEGAL: stop before them; resumed there, take the
// illegal-instruction exception.
static uint32_t op_illegal(const SimDec &d) {
  uint32_t here = pc0(d);
  // sim.first tells the two visits apart: when it is clear the run is stopped with a message, and
  // when it is set the exception is taken. The test of the word below affects just the wording.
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

static uint32_t op_trap(const SimDec &d) {
  // Words 0x10 to 0x1F carry a condition in their low four bits; word 0x06 does not match the mask
  // and traps unconditionally.
  if ((d.w & 0xFFFFF0) == 0x000010 && !sim_cond(d.w & 15)) return sim.pc;
  sim_exception(0x08, sim.pc);
  return sim.pc;
}

// STOP, WAIT and DEBUG end the run after the instruction.
static uint32_t op_halt(const SimDec &d) {
  uint32_t w = d.w, here = pc0(d);
  // The handler serves four patterns and tells them apart by the word itself. A conditional DEBUG
  // whose condition is false matches none of the branches and acts as a no-op.
  if (w == 0x000087) {
    sim_stop_misc(false, "STOP instruction at P:$%06x", here);
  } else if (w == 0x000086) {
    sim_stop_misc(false, "WAIT instruction at P:$%06x", here);
  } else if (w == 0x000200 || sim_cond(w & 15)) {
    sim_stop_misc(false, "DEBUG instruction at P:$%06x", here);
  }
  return sim.pc;
}

// ===== Decoder ====================================================================

static bool t1_ok(unsigned c) {
  // Lists the register numbers that name no register in the six-bit numbering. Decoder rows ask
  // here, so that handlers can pass the number on to sim_reg_rd and sim_reg_wr unchecked.
  return !(c < 4 || c == 0x28 || c == 0x29 || (c >= 0x2B && c <= 0x2F) ||
           (c >= 0x32 && c <= 0x37));
}
static bool t3_ok(unsigned c) { return t1_ok(c + 0x20) && c != 0x08 && c != 0x09; }

// Validity of an MMMRRR field: imm allows 110100, abs allows 110000.
static bool ea_ok(unsigned ea, bool imm, bool abs) {
  // Modes other than 6 are valid with any register number. In mode 6 the register field selects
  // absolute (0) or immediate (4) and the other six values are undefined, which makes the word
  // illegal unless a later row accepts it.
  if ((ea >> 3) != 6) return true;
  if ((ea & 7) == 0) return abs;
  if ((ea & 7) == 4) return imm;
  return false;
}
// Absolute and immediate operands bring an extension word. The handler relies on this length,
// since d.next and pc0 are derived from it.
static uint8_t ea_len(unsigned ea) { return (ea == 0x30 || ea == 0x34) ? 2 : 1; }
// Indexed, mode 6 and pre-decrement operands cost one cycle more than the others.
static uint8_t ea_extra(unsigned ea) {
  unsigned m = ea >> 3;
  return (m == 5 || m == 6 || m == 7) ? 1 : 0;
}

// Returns true so that a row can be written as condition && set(...): if the condition fails, set
// is not called and the search goes on.
static bool set(SimDec &d, SimOpFn fn, unsigned len, unsigned cyc) {
  d.fn = fn;
  d.len = (uint8_t)len;
  d.cyc = (uint8_t)cyc;
  return true;
}

static bool dec_parallel(SimDec &d) {
  uint32_t w = d.w;
  // The low byte selects the ALU operation for the whole family. A null entry marks an undefined
  // operation and makes the word illegal, whatever its move part says.
  d.alu = sim_alu_table[w & 0xFF];
  if (d.alu == nullptr) return false;
  if (w & 0x800000) {
    // x:(rx)+,x0/x1 y:(ry)+,y0/y1 has a handler of its own
    bool fast = (w & 0x7A9800) == 0x709800;
    d.f[0] = (uint8_t)F(w, 10, 8);
    d.f[1] = (uint8_t)(F(w, 14, 13) | ((F(w, 10, 8) & 4) ^ 4));
    d.f[2] = (uint8_t)F(w, 19, 18);
    d.f[3] = (uint8_t)F(w, 17, 16);
    return set(d, fast ? xy_load_fns.f[w & 0xFF] : xy_fns.f[w & 0xFF], 1, 1);
  }
  if ((w >> 22) == 1) {
    unsigned ea = F(w, 13, 8);
    bool is_ea = w & 0x4000, read = w & 0x8000;
    // These are the words whose register number in p_xym would come out as 0 to 3, numbers that
    // name no register there; they encode the L: moves instead.
    bool l = (w >> 20) == 4 && !(w & 0x40000);
    // An immediate can replace a read of one word, but not a store and not the two words of an L:
    // move.
    if (is_ea && !ea_ok(ea, read && !l, true)) return false;
    return set(d, l ? p_l : p_xym, is_ea ? ea_len(ea) : 1,
               1 + (is_ea ? ea_extra(ea) : 0));
  }
  if ((w >> 21) == 1) {
    // A nonzero field here means a register number of 4 or more, an immediate move. The remaining
    // words, 0x200000 to 0x23FFFF, are divided among the forms below.
    if (F(w, 20, 18) != 0) return set(d, p_i, 1, 1);
    unsigned u = w >> 8;
    if (u == 0x2000) return set(d, p_none, 1, 1);
    if (u >= 0x2020 && u <= 0x202F)
      return (w & 0xFF) != 0 && set(d, p_ifcc, 1, 1);
    if (u >= 0x2030 && u <= 0x203F)
      return (w & 0xFF) != 0 && set(d, p_ifccu, 1, 1);
    // The special forms have to be picked out before the register move: their bits read as a
    // register number below 4, which the check after this line refuses.
    if (u >= 0x2040 && u <= 0x205F) return set(d, p_u, 1, 1);
    if (F(w, 17, 13) < 4 || F(w, 12, 8) < 4) return false;
    return set(d, p_r, 1, 1);
  }
  unsigned ea = F(w, 13, 8);
  if ((w >> 20) == 1) {
    bool read = w & 0x8000;
    if (!ea_ok(ea, read, true)) return false;
    return set(d, (w & 0x4000) ? p_ry1 : p_xr1, ea_len(ea), 1 + ea_extra(ea));
  }
  // class II
  if (!ea_ok(ea, false, true)) return false;
  return set(d, p_class2, ea_len(ea), 1 + ea_extra(ea));
}

typedef bool (*DecodeFn)(SimDec &d);

// A row applies when the word ANDed with mask equals value. dec then checks the operand fields and
// fills in the entry, or returns false to let the search go on.
struct OpRow {
  uint32_t mask, value;
  DecodeFn dec;
};

// Wraps the row's statements in a lambda without captures, which converts to a plain DecodeFn. w
// is at hand in each row, used or not.
#define ROW(mask, value, ...)                  \
  {mask, value, [](SimDec &d) -> bool {        \
     [[maybe_unused]] uint32_t w = d.w;        \
     __VA_ARGS__                               \
   }}

// Bit operations and bit-test jumps on their five operand kinds.
static bool bit_form(SimDec &d, BitOperand k, bool jump, unsigned aux) {
  uint32_t w = d.w;
  unsigned f = F(w, 13, 8);
  // A word has bits 0 to 23, so the field values 24 to 31 are refused here and the handlers can
  // shift by the bit number without a check.
  if (F(w, 4, 0) > 23) return false;
  d.aux8 = k;
  d.aux = aux;
  unsigned len = jump ? 2 : 1, cyc = jump ? 4 : 2;
  if (k == BO_EA) {
    if (jump) {
      if ((f >> 3) == 6) return false;  // the extension holds the target
      cyc += ea_extra(f);
    } else {
      if (!ea_ok(f, false, true)) return false;
      len = ea_len(f);
      cyc += ea_extra(f);
    }
  } else if (k == BO_REG) {
    if (!t1_ok(f)) return false;
  }
  return set(d, jump ? op_bitjump : op_bit, len, cyc + ((aux & 2) ? 1 : 0));
}

static bool loop_form(SimDec &d, unsigned kind, bool dor, bool rep) {
  uint32_t w = d.w;
  unsigned f = F(w, 13, 8);
  if (kind == 0 && (f >> 3) == 6) return false;
  // SSH (0x3C) is refused as a loop count for DO and DOR but allowed for REP, which pushes nothing
  // on the stack.
  if (kind == 3 && (!t1_ok(f) || (!rep && f == 0x3C))) return false;
  d.aux8 = (uint8_t)kind;
  d.aux = dor ? 1 : 0;
  unsigned extra = kind == 0 ? ea_extra(f) : 0;
  if (rep) return set(d, op_rep, 1, 5 + extra);
  return set(d, op_do, 2, 5 + extra);
}

static bool jump_form(SimDec &d, unsigned kind, unsigned aux, unsigned len,
                      unsigned cyc) {
  if (kind == 1) {
    unsigned ea = F(d.w, 13, 8);
    if (!ea_ok(ea, false, true)) return false;
    // For this kind the effective address sets the length, and the caller's len is replaced: an
    // absolute target takes a second word.
    len = ea_len(ea);
    cyc += ea_extra(ea);
  }
  d.aux8 = (uint8_t)kind;
  d.aux = aux;
  return set(d, op_jump, len, cyc);
}

static bool mul_n(SimDec &d) {
  unsigned n = F(d.w, 12, 8);
  // Counts of 0 and 24 to 31 are refused, which leaves the word to end up as illegal.
  return n >= 1 && n <= 23 && set(d, op_mpy_n, 1, 1);
}

static bool reg_pair_ok(unsigned t13) { return t13 >= 2; }

// Searched from top to bottom, and the first row whose dec accepts the word wins. The order
// matters where patterns overlap: a row placed later sees just the words the earlier ones did not
// match or refused.
static const OpRow op_rows[] = {
    // 6.1 immediate arithmetic and logic
    ROW(0xFFC0F7, 0x014080, return set(d, op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014084, return set(d, op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014085, return set(d, op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014086, return set(d, op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014082, return set(d, op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014083, return set(d, op_imm_alu, 1, 1);),
    ROW(0xFFFFF7, 0x0140C0, return set(d, op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C4, return set(d, op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C5, return set(d, op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C6, return set(d, op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C2, return set(d, op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C3, return set(d, op_imm_alu, 2, 2);),
    ROW(0xFF00FC, 0x0000B8, return set(d, op_andi_ori, 1, 3);),
    ROW(0xFF00FC, 0x0000F8, return set(d, op_andi_ori, 1, 3);),

    // 6.2 shifts, normalisation, bit fields, compare unsigned, inc/dec, div
    ROW(0xFFFF00, 0x0C1D00, return set(d, op_asl_imm, 1, 1);),
    ROW(0xFFFF00, 0x0C1C00, return set(d, op_asr_imm, 1, 1);),
    ROW(0xFFFFE0, 0x0C1E40,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_asl_reg, 1, 1);),
    ROW(0xFFFFE0, 0x0C1E60,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_asr_reg, 1, 1);),
    ROW(0xFFFFC0, 0x0C1E80, return set(d, op_lsl_imm, 1, 1);),
    ROW(0xFFFFC0, 0x0C1EC0, return set(d, op_lsr_imm, 1, 1);),
    ROW(0xFFFFF0, 0x0C1E10,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_lsl_reg, 1, 1);),
    ROW(0xFFFFF0, 0x0C1E30,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_lsr_reg, 1, 1);),
    ROW(0xFFFFF0, 0x0C1E20,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_normf, 1, 1);),
    ROW(0xFFFFFC, 0x0C1E00, return set(d, op_clb, 1, 1);),
    ROW(0xFFF8F7, 0x01D815, return set(d, op_norm, 1, 5);),
    ROW(0xFFFFE0, 0x0C1A00,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_extract_reg, 1, 1);),
    ROW(0xFFFFE0, 0x0C1A80,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_extract_reg, 1, 1);),
    ROW(0xFFFFEE, 0x0C1800, return set(d, op_extract_imm, 2, 2);),
    ROW(0xFFFFEE, 0x0C1880, return set(d, op_extract_imm, 2, 2);),
    ROW(0xFFFF80, 0x0C1B00,
        return reg_pair_ok(F(w, 3, 1)) && F(w, 6, 4) >= 2 &&
               set(d, op_insert_reg, 1, 1);),
    ROW(0xFFFF8E, 0x0C1900,
        return F(w, 6, 4) >= 2 && set(d, op_insert_imm, 2, 2);),
    ROW(0xFFFFF0, 0x0C1B80,
        return reg_pair_ok(F(w, 3, 1)) && set(d, op_merge, 1, 1);),
    ROW(0xFFFFF0, 0x0C1FF0,
        return (F(w, 3, 1) == 0 || F(w, 3, 1) >= 4) && set(d, op_cmpu, 1, 1);),
    ROW(0xFFFFFE, 0x000008, return set(d, op_inc_dec, 1, 1);),
    ROW(0xFFFFFE, 0x00000A, return set(d, op_inc_dec, 1, 1);),
    ROW(0xFFFFC7, 0x018040, return set(d, op_div, 1, 1);),

    // 6.3 multiplies
    ROW(0xFFE0C3, 0x0100C0, return mul_n(d);),
    ROW(0xFFE0C3, 0x0100C1, return mul_n(d);),
    ROW(0xFFE0C3, 0x0100C2, return mul_n(d);),
    ROW(0xFFE0C3, 0x0100C3, return mul_n(d);),
    ROW(0xFFFFC0, 0x0141C0, return set(d, op_mpyi, 2, 2);),
    ROW(0xFFFE80, 0x012480,
        return !(!(w & 0x100) && (w & 0x40)) && set(d, op_dmac, 1, 1);),
    ROW(0xFFFF80, 0x012680, return set(d, op_macsu, 1, 1);),
    ROW(0xFFFF80, 0x012780, return set(d, op_macsu, 1, 1);),

    // 6.8 move (Rn+xxxx) before the bit-test jumps it overlaps
    ROW(0xFFF880, 0x0A7080,
        d.aux8 = 0; return t1_ok(F(w, 5, 0)) && set(d, op_move_disp, 2, 3);),
    ROW(0xFFF880, 0x0B7080,
        d.aux8 = 0; return t1_ok(F(w, 5, 0)) && set(d, op_move_disp, 2, 3);),

    // 6.4 bit operations: clr set chg tst
    ROW(0xFFC0A0, 0x0A4000, return bit_form(d, BO_EA, false, 0);),
    ROW(0xFFC0A0, 0x0A0000, return bit_form(d, BO_AA, false, 0);),
    ROW(0xFFC0A0, 0x0A8000, return bit_form(d, BO_PP, false, 0);),
    ROW(0xFFC0A0, 0x010000, return bit_form(d, BO_QQ, false, 0);),
    ROW(0xFFC0E0, 0x0AC040, return bit_form(d, BO_REG, false, 0);),
    ROW(0xFFC0A0, 0x0A4020, return bit_form(d, BO_EA, false, 1);),
    ROW(0xFFC0A0, 0x0A0020, return bit_form(d, BO_AA, false, 1);),
    ROW(0xFFC0A0, 0x0A8020, return bit_form(d, BO_PP, false, 1);),
    ROW(0xFFC0A0, 0x010020, return bit_form(d, BO_QQ, false, 1);),
    ROW(0xFFC0E0, 0x0AC060, return bit_form(d, BO_REG, false, 1);),
    ROW(0xFFC0A0, 0x0B4000, return bit_form(d, BO_EA, false, 2);),
    ROW(0xFFC0A0, 0x0B0000, return bit_form(d, BO_AA, false, 2);),
    ROW(0xFFC0A0, 0x0B8000, return bit_form(d, BO_PP, false, 2);),
    ROW(0xFFC0A0, 0x014000, return bit_form(d, BO_QQ, false, 2);),
    ROW(0xFFC0E0, 0x0BC040, return bit_form(d, BO_REG, false, 2);),
    ROW(0xFFC0A0, 0x0B4020, return bit_form(d, BO_EA, false, 3);),
    ROW(0xFFC0A0, 0x0B0020, return bit_form(d, BO_AA, false, 3);),
    ROW(0xFFC0A0, 0x0B8020, return bit_form(d, BO_PP, false, 3);),
    ROW(0xFFC0A0, 0x014020, return bit_form(d, BO_QQ, false, 3);),
    ROW(0xFFC0E0, 0x0BC060, return bit_form(d, BO_REG, false, 3);),

    // 6.5 bit-test jumps: aux bit 0 call, bit 1 relative
    ROW(0xFFC080, 0x0A4080, return bit_form(d, BO_EA, true, 0);),
    ROW(0xFFC080, 0x0A0080, return bit_form(d, BO_AA, true, 0);),
    ROW(0xFFC080, 0x0A8080, return bit_form(d, BO_PP, true, 0);),
    ROW(0xFFC080, 0x018080, return bit_form(d, BO_QQ, true, 0);),
    ROW(0xFFC0C0, 0x0AC000, return bit_form(d, BO_REG, true, 0);),
    ROW(0xFFC080, 0x0B4080, return bit_form(d, BO_EA, true, 1);),
    ROW(0xFFC080, 0x0B0080, return bit_form(d, BO_AA, true, 1);),
    ROW(0xFFC080, 0x0B8080, return bit_form(d, BO_PP, true, 1);),
    ROW(0xFFC080, 0x01C080, return bit_form(d, BO_QQ, true, 1);),
    ROW(0xFFC0C0, 0x0BC000, return bit_form(d, BO_REG, true, 1);),
    ROW(0xFFC080, 0x0C8000, return bit_form(d, BO_EA, true, 2);),
    ROW(0xFFC080, 0x0C8080, return bit_form(d, BO_AA, true, 2);),
    ROW(0xFFC080, 0x0CC000, return bit_form(d, BO_PP, true, 2);),
    ROW(0xFFC080, 0x048000, return bit_form(d, BO_QQ, true, 2);),
    ROW(0xFFC0C0, 0x0CC080, return bit_form(d, BO_REG, true, 2);),
    ROW(0xFFC080, 0x0D8000, return bit_form(d, BO_EA, true, 3);),
    ROW(0xFFC080, 0x0D8080, return bit_form(d, BO_AA, true, 3);),
    ROW(0xFFC080, 0x0DC000, return bit_form(d, BO_PP, true, 3);),
    ROW(0xFFC080, 0x048080, return bit_form(d, BO_QQ, true, 3);),
    ROW(0xFFC0C0, 0x0DC080, return bit_form(d, BO_REG, true, 3);),

    // 6.6 branches and jumps: aux bit 0 call, bit 1 conditional
    ROW(0xFFFFF0, 0x0D1040, return jump_form(d, 2, 2, 2, 5);),
    ROW(0xFF0C20, 0x050400, return jump_form(d, 3, 2, 1, 4);),
    ROW(0xFFF8F0, 0x0D1840, return jump_form(d, 4, 2, 1, 4);),
    ROW(0xFFFFF0, 0x0D1000, return jump_form(d, 2, 3, 2, 5);),
    ROW(0xFF0C20, 0x050000, return jump_form(d, 3, 3, 1, 4);),
    ROW(0xFFF8F0, 0x0D1800, return jump_form(d, 4, 3, 1, 4);),
    ROW(0xFFFFFF, 0x0D10C0, return jump_form(d, 2, 0, 2, 4);),
    ROW(0xFFFC20, 0x050C00, return jump_form(d, 3, 0, 1, 4);),
    ROW(0xFFF8FF, 0x0D18C0, return jump_form(d, 4, 0, 1, 4);),
    ROW(0xFFFFFF, 0x0D1080, return jump_form(d, 2, 1, 2, 5);),
    ROW(0xFFFC20, 0x050800, return jump_form(d, 3, 1, 1, 4);),
    ROW(0xFFF8FF, 0x0D1880, return jump_form(d, 4, 1, 1, 4);),
    ROW(0xFF0000, 0x0E0000, return jump_form(d, 0, 2, 1, 4);),
    ROW(0xFFC0F0, 0x0AC0A0, return jump_form(d, 1, 2, 1, 4);),
    ROW(0xFFF000, 0x0C0000, return jump_form(d, 0, 0, 1, 3);),
    ROW(0xFFC0FF, 0x0AC080, return jump_form(d, 1, 0, 1, 3);),
    ROW(0xFF0000, 0x0F0000, return jump_form(d, 0, 3, 1, 4);),
    ROW(0xFFC0F0, 0x0BC0A0, return jump_form(d, 1, 3, 1, 4);),
    ROW(0xFFF000, 0x0D0000, return jump_form(d, 0, 1, 1, 3);),
    ROW(0xFFC0FF, 0x0BC080, return jump_form(d, 1, 1, 1, 3);),

    // 6.7 hardware loops
    ROW(0xFFC0BF, 0x064000, return loop_form(d, 0, false, false);),
    ROW(0xFFC0BF, 0x060000, return loop_form(d, 1, false, false);),
    ROW(0xFF00F0, 0x060080, return loop_form(d, 2, false, false);),
    ROW(0xFFC0FF, 0x06C000, return loop_form(d, 3, false, false);),
    ROW(0xFFC0BF, 0x064010, return loop_form(d, 0, true, false);),
    ROW(0xFFC0BF, 0x060010, return loop_form(d, 1, true, false);),
    ROW(0xFF00F0, 0x060090, return loop_form(d, 2, true, false);),
    ROW(0xFFC0FF, 0x06C010, return loop_form(d, 3, true, false);),
    ROW(0xFFFFFF, 0x000203, return set(d, op_do_forever, 2, 4);),
    ROW(0xFFFFFF, 0x000202, return set(d, op_do_forever, 2, 4);),
    ROW(0xFFC0BF, 0x064020, return loop_form(d, 0, false, true);),
    ROW(0xFFC0BF, 0x060020, return loop_form(d, 1, false, true);),
    ROW(0xFF00F0, 0x0600A0, return loop_form(d, 2, false, true);),
    ROW(0xFFC0FF, 0x06C020, return loop_form(d, 3, false, true);),
    ROW(0xFFFFFF, 0x00008C, return set(d, op_enddo, 1, 1);),
    ROW(0xFFFFF0, 0x000210, return set(d, op_brkcc, 1, 5);),

    // 6.8 control-register, program-memory and peripheral moves
    ROW(0xFF40A0, 0x054020,
        d.aux8 = 0;
        return t3_ok(F(w, 4, 0)) && ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, op_movec_mem, ea_len(F(w, 13, 8)),
                   1 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF40A0, 0x050020,
        d.aux8 = 1; return t3_ok(F(w, 4, 0)) && set(d, op_movec_mem, 1, 1);),
    ROW(0xFF40E0, 0x0440A0,
        return t3_ok(F(w, 4, 0)) && t1_ok(F(w, 13, 8)) &&
               set(d, op_movec_reg, 1, 1);),
    ROW(0xFF00E0, 0x0500A0,
        return t3_ok(F(w, 4, 0)) && set(d, op_movec_imm, 1, 1);),
    ROW(0xFF40C0, 0x074080,
        d.aux8 = 0;
        return t1_ok(F(w, 5, 0)) && ea_ok(F(w, 13, 8), false, true) &&
               set(d, op_movem, ea_len(F(w, 13, 8)),
                   6 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF40C0, 0x070000,
        d.aux8 = 1; return t1_ok(F(w, 5, 0)) && set(d, op_movem, 1, 6);),
    ROW(0xFE4080, 0x084080,
        d.aux8 = 0;
        return ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, op_movep_mem, ea_len(F(w, 13, 8)),
                   2 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF4080, 0x074000,
        d.aux8 = 1;
        return ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, op_movep_mem, ea_len(F(w, 13, 8)),
                   2 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF4080, 0x070080,
        d.aux8 = 2;
        return ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, op_movep_mem, ea_len(F(w, 13, 8)),
                   2 + ea_extra(F(w, 13, 8)));),
    ROW(0xFE40C0, 0x084040,
        d.aux8 = 0;
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, op_movep_p, ea_len(F(w, 13, 8)), 6);),
    ROW(0xFF8080, 0x008000,
        d.aux8 = 1;
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, op_movep_p, ea_len(F(w, 13, 8)), 6);),
    ROW(0xFE40C0, 0x084000,
        d.aux8 = 0; return t1_ok(F(w, 13, 8)) && set(d, op_movep_reg, 1, 1);),
    ROW(0xFF40A0, 0x044080,
        d.aux8 = 1; return t1_ok(F(w, 13, 8)) && set(d, op_movep_reg, 1, 1);),
    ROW(0xFF40A0, 0x044020,
        d.aux8 = 2; return t1_ok(F(w, 13, 8)) && set(d, op_movep_reg, 1, 1);),
    ROW(0xFE00A0, 0x020080,
        d.aux8 = 1; return F(w, 3, 0) >= 4 && set(d, op_move_disp, 1, 2);),
    ROW(0xFE00A0, 0x0200A0,
        d.aux8 = 1; return F(w, 3, 0) >= 4 && set(d, op_move_disp, 1, 2);),
    ROW(0xFFE0E0, 0x044000,
        return F(w, 4, 0) >= 4 && set(d, op_lua, 1, 3);),
    ROW(0xFFC000, 0x040000, return set(d, op_lua_disp, 1, 3);),
    ROW(0xFFF8E0, 0x04C000,
        return F(w, 4, 0) >= 4 && set(d, op_lra, 1, 3);),
    ROW(0xFFFFE0, 0x044040,
        return F(w, 4, 0) >= 4 && set(d, op_lra, 2, 3);),
    ROW(0xFEC0EF, 0x0AC0C0,
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, op_vsl, ea_len(F(w, 13, 8)), 1);),

    // 6.9 conditional transfer: aux bit 0 data, bit 1 address registers
    ROW(0xFF0F87, 0x020000,
        d.aux = 1;
        return (F(w, 6, 4) == 0 || F(w, 6, 4) >= 4) && set(d, op_tcc, 1, 1);),
    ROW(0xFF0880, 0x030000,
        d.aux = 3;
        return (F(w, 6, 4) == 0 || F(w, 6, 4) >= 4) && set(d, op_tcc, 1, 1);),
    ROW(0xFF08F8, 0x020800, d.aux = 2; return set(d, op_tcc, 1, 1);),

    // 6.10 program control
    ROW(0xFFFFFF, 0x000000, return set(d, op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000001, return set(d, op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000002, return set(d, op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000003, return set(d, op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000004, return set(d, op_rti, 1, 3);),
    ROW(0xFFFFFF, 0x000005, return set(d, op_illegal, 1, 5);),
    ROW(0xFFFFFF, 0x000006, return set(d, op_trap, 1, 9);),
    ROW(0xFFFFFF, 0x00000C, return set(d, op_rts, 1, 3);),
    ROW(0xFFFFFF, 0x000084, return set(d, op_reset, 1, 7);),
    ROW(0xFFFFFF, 0x000086, return set(d, op_halt, 1, 10);),
    ROW(0xFFFFFF, 0x000087, return set(d, op_halt, 1, 10);),
    ROW(0xFFFFFF, 0x000200, return set(d, op_halt, 1, 1);),
    ROW(0xFFFFF0, 0x000010, return set(d, op_trap, 1, 9);),
    ROW(0xFFFFF0, 0x000300, return set(d, op_halt, 1, 5);),
    ROW(0xFFC0FF, 0x0BC081,
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, op_plock, ea_len(F(w, 13, 8)), 2);),
    ROW(0xFFC0FF, 0x0AC081,
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, op_plock, ea_len(F(w, 13, 8)), 2);),
    ROW(0xFFFFFF, 0x00000F, return set(d, op_nop, 2, 4);),
    ROW(0xFFFFFF, 0x00000E, return set(d, op_nop, 2, 4);),
};

static bool is_parallel(uint32_t w) {
  // Words below 0x100000 are table instructions apart from the class II moves, which have bit 14
  // clear: 0x090000 is parallel, while 0x084000 goes to the movep rows.
  return w >= 0x100000 || (w & 0xFE4000) == 0x080000;
}

void sim_decode_into(SimDec *d, uint32_t pc) {
  // The marks for breakpoints and the loop end belong to the address, not to the word stored
  // there, so they have to survive the memset.
  uint8_t flags = d->flags;
  memset(d, 0, sizeof *d);
  d->flags = flags;
  d->w = sim_peek(SIM_P, pc);
  // Fetched whether or not the instruction turns out to use it. This is why sim_dec_invalidate
  // also resets the entry one word before a changed one. sim_peek wraps the address at the end of
  // memory.
  d->ext = sim_peek(SIM_P, pc + 1);
  d->next = pc;
  bool ok = false;
  if (is_parallel(d->w)) {
    ok = dec_parallel(*d);
  } else {
    for (const OpRow &row : op_rows) {
      if ((d->w & row.mask) != row.value) continue;
      // A row that refuses the word may have set aux or aux8 before doing so; they are cleared
      // again for each candidate so that nothing carries over to the next one.
      d->alu = nullptr;
      d->aux = 0;
      d->aux8 = 0;
      if (row.dec(*d)) {
        ok = true;
        break;
      }
    }
  }
  // A word that matches nothing still gets a complete entry of length 1, so the run loop needs no
  // special case and op_illegal reports it if it is ever executed.
  if (!ok) {
    d->alu = nullptr;
    set(*d, op_illegal, 1, 5);
  }
  // Derived from the length set just before; pc0 subtracts the same length again to find the
  // instruction's own address. The mask wraps from the last word of memory to address 0.
  d->next = (pc + d->len) & M24;
}

// Handler of an entry not decoded yet: decode it, then run it.
uint32_t sim_op_decode(const SimDec &cd) {
  SimDec &d = const_cast<SimDec &>(cd);
  uint32_t pc = sim.pc;  // len was 0, so pc is this instruction
  sim_decode_into(&d, pc);
  sim.pc = d.next;
  return d.fn(d);
}
