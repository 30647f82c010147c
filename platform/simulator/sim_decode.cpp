// The decoder of the simulator: turns the instruction word at a P address
// into a predecoded entry (handler, length, cycles, predecoded fields) on
// its first execution. Parallel instructions are told apart by their move
// field; the others go through one table of mask, value and decoding
// function, tried in order.
#include "platform/simulator/sim_ops.h"

#include <string.h>

// Takes a 6-bit register code and refuses 0 to 3, $28, $29, $2B to $2F and $32 to $37. What is
// left is $04 to $27, $2A, $30, $31 and $38 to $3F; a row that meets a refused code returns false
// and sets no handler.
static bool t1_ok(unsigned c) {
  return !(c < 4 || c == 0x28 || c == 0x29 || (c >= 0x2B && c <= 0x2F) ||
           (c >= 0x32 && c <= 0x37));
}
// Takes a 5-bit code and checks it as the upper half of t1_ok's 6-bit space: $0A becomes $2A and
// passes, $12 becomes $32 and is refused.
static bool t3_ok(unsigned c) { return t1_ok(c + 0x20) && c != 0x08 && c != 0x09; }

// Validity of an MMMRRR field: imm allows 110100, abs allows 110000.
static bool ea_ok(unsigned ea, bool imm, bool abs) {
  // MMM other than 6 needs no further check, whatever RRR holds. In mode 6 the RRR bits choose the
  // kind of operand instead of a register, so just two of its eight values can pass: $30 and $34.
  if ((ea >> 3) != 6) return true;
  if ((ea & 7) == 0) return abs;
  if ((ea & 7) == 4) return imm;
  return false;
}
// Counts the extension word that an absolute address ($30) or an immediate ($34) takes. Use it on
// real MMMRRR fields only: the same six bits can hold a short address in other forms, where $30
// means no second word.
static uint8_t ea_len(unsigned ea) { return (ea == 0x30 || ea == 0x34) ? 2 : 1; }
// Modes 5, 6 and 7 cost one cycle more than the base count of the instruction. This is separate
// from the length: $28 (mode 5) is one word but has the extra cycle, $30 has both the extra cycle
// and a second word.
static uint8_t ea_extra(unsigned ea) {
  unsigned m = ea >> 3;
  return (m == 5 || m == 6 || m == 7) ? 1 : 0;
}

// Returns true so that a decoding function can end in "check && set(...)": when the check fails,
// handler, length and cycles stay as they were and the false goes up to the caller.
static bool set(SimDec &d, SimOpFn fn, unsigned len, unsigned cyc) {
  d.fn = fn;
  d.len = (uint8_t)len;
  d.cyc = (uint8_t)cyc;
  return true;
}

// Declared early because the calls form a ring: decode_words reaches dec_parallel, pair_jump and
// fixed_jump, which decodes the following word with decode_words again. The ring ends because the
// addresses only rise and pair_jump stops at the end of the page, so a page full of tests bounds
// the depth.
static bool decode_words(SimDec &d);

// The conditional jump or branch, not a call, to a fixed address at `at`
// (from its words in P): its target, condition, cycles and length, or
// false for any other instruction.
struct FixedJump {
  // An absolute P address, already cut to 24 bits, also for the relative forms.
  uint32_t target;
  // The 4-bit condition code, then the cycles and length of the jump alone, without the test
  // before it.
  unsigned cc, cyc, len;
};
// Decodes the words into a scratch entry, so nothing in the page changes, and knows the jump by
// the handler it was given. That relies on the four handlers compared here being different
// functions. Index 2 means conditional and not a call; kinds 1 and 4 take their target from
// registers at run time, so they give false.
static bool fixed_jump(uint32_t at, FixedJump *fj) {
  SimDec j;
  memset(&j, 0, sizeof j);
  j.w = sim_peek(SIM_P, at);
  j.ext = sim_peek(SIM_P, at + 1);
  // The decoding functions expect the entry's own address in next; without it a test decoded here
  // would look for its jump at the wrong place.
  j.next = at;
  if (!decode_words(j)) return false;
  uint32_t w = j.w;
  // The short absolute form has both fields in its one word: $0EA123 gives target $123 and
  // condition 10.
  if (j.fn == sim_op_jumps[0][2]) {
    fj->target = w & 0xFFF;
    fj->cc = F(w, 15, 12);
  } else if (j.fn == sim_op_jumps[2][2]) {
    // The displacement in the extension word counts from the jump's own address, not from the word
    // after it. At $100 with $FFFFFE the sum is $10000FE, which the mask below turns into $0000FE,
    // two words back.
    fj->target = at + j.ext;
    fj->cc = w & 15;
  } else if (j.fn == sim_op_jumps[3][2]) {
    // The signed 9-bit displacement lies around bit 5, which belongs to the opcode. In $0507DE
    // bits 9-6 are 15 and bits 4-0 are 30, so the field is 15 * 32 + 30 = 510, that is -2: the
    // target is two words before the jump.
    fj->target = at + sx_bits((F(w, 9, 6) << 5) | F(w, 4, 0), 9);
    fj->cc = F(w, 15, 12);
  } else if (j.fn == sim_op_jumps[5][2]) {
    // jump_form gives kind 5 to an effective address of $30, so the extension word is the target
    // itself.
    fj->target = j.ext;
    fj->cc = w & 15;
  } else {
    return false;
  }
  // One mask for the four forms: a relative target may have run past either end of the 24-bit
  // address space and wraps here.
  fj->target &= M24;
  fj->cyc = j.cyc;
  fj->len = j.len;
  return true;
}

// Whether the word after the TST or CMP of d (d.next holds its address
// while decoding) is such a jump with its entry on the same page: then its
// target, condition, cycles and length go to d.f for the handler that runs
// both (sim_op_pairs), and those of a second one right after it, with its
// entry on the page too, to d.ext.
static bool pair_jump(SimDec &d) {
  // While d is being decoded, next is still the address of the test, and a test without a move is
  // one word long, so the jump can only be at the next address.
  const uint32_t at = (d.next + 1) & M24;
  FixedJump j;
  // An offset of 0 means that the jump lies on the next page. Such a pair is not made, because
  // sim_decode_into looks back for stale pairs only within one page and would leave this copy of
  // the jump unrefreshed. Both checks come before the first write, so d is untouched when the
  // answer is false.
  if ((at & SIM_PAGE_MASK) == 0 || !fixed_jump(at, &j)) return false;
  // The target is split into bytes, low byte first, as f holds bytes: $012345 is stored as $45,
  // $23, $01.
  d.f[0] = (uint8_t)j.target;
  d.f[1] = (uint8_t)(j.target >> 8);
  d.f[2] = (uint8_t)(j.target >> 16);
  d.f[3] = (uint8_t)j.cc;
  d.f[4] = (uint8_t)j.cyc;
  d.f[5] = (uint8_t)j.len;
  // This mark is also what sim_decode_into looks for when a word that the pair has copied is
  // decoded again.
  d.aux = SIM_AUX_PAIR;
  const uint32_t at2 = (at + j.len) & M24;
  FixedJump j2;
  // The second jump starts 2 or 3 words after the test, depending on the length of the first,
  // which is why the look back in sim_decode_into goes as far as three. The conditional jumps
  // accepted by fixed_jump take 4 or 5 cycles, so they pass the limit of 8.
  if ((at2 >> SIM_PAGE_BITS) == (at >> SIM_PAGE_BITS) && fixed_jump(at2, &j2) && j2.cyc < 8) {
    // The raw word after the test is no longer needed in ext once the first jump is in d.f, so ext
    // carries the second jump. Only SIM_AUX_CHAIN tells the two meanings apart.
    d.ext = sim_pair_chain(j2.target, j2.cc, j2.cyc, j2.len);
    d.aux = SIM_AUX_PAIR | SIM_AUX_CHAIN;
  }
  return true;
}

// Works from the top bits of the word downwards, and each test relies on the earlier ones having
// failed: bit 23 for XY moves, then bit 22, then bit 21, then bit 20, with class II as the rest.
// The low byte is the operation throughout.
static bool dec_parallel(SimDec &d) {
  uint32_t w = d.w;
  // The low byte splits into part and slot: $B7 is slot 7 of part 11, which holds $B0 to $BF.
  const SimBytePart &part = *sim_byte_parts[(w & 0xFF) / SIM_BYTE_PART_SIZE];
  unsigned byte = (w & 0xFF) % SIM_BYTE_PART_SIZE;
  // The operation table has null for $04, $08 and $0C, so this one test refuses them for all the
  // move forms below.
  if (part.alu[byte] == nullptr) return false;  // reserved
  bool op = (w & 0xFF) != 0;  // else a plain move
  // The flag op is also the first index of the handler tables below: 0 is the move alone, 1 the
  // move with an operation taken from d.alu.
  d.alu = op ? part.alu[byte] : nullptr;
  if (w & 0x800000) {
    // x:(rx)+,x0/x1 y:(ry)+,y0/y1 has a handler of its own, and one that
    // looks for a run of copies (sim_byte_ops.h) where one may start: the
    // next word is a copy, or the entry is at LA, the end of a loop that
    // may be of this word alone (d.next holds the address while decoding)
    bool fast = (w & 0x7A9800) == 0x709800;
    d.f[0] = (uint8_t)F(w, 10, 8);
    // The Y register has a 2-bit field and comes from the bank that the X register is not in.
    // Field 2 beside r1 means r6, and beside r5 it means r2. The two registers can therefore never
    // be the same one.
    d.f[1] = (uint8_t)(F(w, 14, 13) | ((F(w, 10, 8) & 4) ^ 4));
    // For the fast loads bits 19 and 17 are known to be 0, so f[2] and f[3] are 0 or 1 and
    // sim_p_xy can use them as indices into sim.xr without a check.
    d.f[2] = (uint8_t)F(w, 19, 18);
    d.f[3] = (uint8_t)F(w, 17, 16);
    // One bit per address register, so that a single AND with sim.xy_slow tests both: r1 and r6
    // give $42.
    d.f[4] = (uint8_t)((1u << d.f[0]) | (1u << d.f[1]));
    // The other XY moves go by the shape of their two accesses. The fields above were still filled
    // in, but the fast-load handlers are not used for them.
    if (!fast)
      return set(d,
                 sim_p_xy_shape[op][sim_xy_shape(F(w, 12, 11), w & 0x8000)]
                               [sim_xy_shape(F(w, 21, 20), w & 0x400000)],
                 1, 1);
    // For bytes below $80 both tables hold the same handler, so the choice matters for multiplies
    // only. It says just that a run may start; xy_run_starts decides at run time.
    bool copy = d.ext == w || d.next == sim.la;
    return set(d, (copy ? part.xy_copy : part.xy_load)[byte], 1, 1);
  }
  if ((w >> 22) == 1) {
    unsigned ea = F(w, 13, 8);
    bool is_ea = w & 0x4000, read = w & 0x8000;
    // Bit 18 must be clear as well as the top four bits being 4: with bit 18 set the word is an
    // ordinary X or Y move.
    bool l = (w >> 20) == 4 && !(w & 0x40000);
    // An immediate can only be a source, so it is allowed for a read and refused for a write, and
    // for the form marked by l in both directions. An absolute address is accepted in all of them.
    if (is_ea && !ea_ok(ea, read && !l, true)) return false;
    // The register code is in two pieces around bit 19, which selects the memory space. With $56
    // as the top byte, bits 21-20 are 1 and bits 18-16 are 6, giving 1 * 8 + 6 = 14.
    d.f[0] = (uint8_t)((F(w, 21, 20) << 3) | F(w, 18, 16));
    d.f[1] = (uint8_t)mem_space(w, 19);
    d.f[2] = (uint8_t)ea;
    SimOpFn fn = l ? sim_p_l[op]
                   : sim_p_xym[op][is_ea ? ea >> 3 : SIM_XYM_SHORT][read][sim_move_reg(d.f[0])]
                              [d.f[1] == SIM_Y];
    int fi = sim_fused_index(w & 0xFF);
    unsigned k = sim_move_reg(d.f[0]);
    // The general handler chosen above stands unless all of this holds: an effective address in
    // mode 3, 4 or 5, a register with a kind of its own, and an operation among the first
    // SIM_FUSED_TFRS fused ones. The modes index the fused table from 0, hence the -3.
    if (!l && is_ea && fi >= 0 && fi < (int)SIM_FUSED_TFRS && (ea >> 3) >= 3 && (ea >> 3) <= 5 &&
        k != SIM_MR_ANY)
      fn = sim_p_xym_fused[fi][(ea >> 3) - 3][read][k][d.f[1] == SIM_Y];
    // In the short form bits 13-8 are an address, so ea_len and ea_extra must not see them: short
    // address $30 would otherwise count as a two-word instruction and the next instruction would
    // be skipped.
    return set(d, fn, is_ea ? ea_len(ea) : 1, 1 + (is_ea ? ea_extra(ea) : 0));
  }
  if ((w >> 21) == 1) {
    // Bits 20-18 not all zero mean a short immediate move; the forms below share the remaining
    // space where they are zero.
    if (F(w, 20, 18) != 0) return set(d, sim_p_i[op], 1, 1);
    unsigned u = w >> 8;
    if (u == 0x2000) {
      int pi = sim_pair_index(w & 0xFF);
      // pair_jump writes to d, so it is asked only once the byte is known to have a paired
      // handler. Length and cycles set here are those of the test alone; those of the jump are in
      // f[4] and f[5].
      if (pi >= 0 && pair_jump(d)) return set(d, sim_op_pairs[pi], 1, 1);
      return set(d, part.op[byte], 1, 1);
    }
    // This form and the next make an operation conditional, so byte 0, which has no operation, is
    // undefined here.
    if (u >= 0x2020 && u <= 0x202F)
      return (w & 0xFF) != 0 && set(d, sim_p_ifcc, 1, 1);
    if (u >= 0x2030 && u <= 0x203F)
      return (w & 0xFF) != 0 && set(d, sim_p_ifccu, 1, 1);
    int fi = sim_fused_index(w & 0xFF);
    if (u >= 0x2040 && u <= 0x205F) return set(d, fi >= 0 ? sim_p_u_fused[fi] : sim_p_u[op], 1, 1);
    // Must follow the tests of $2000 to $205F: those words have 0, 1 or 2 in the source field and
    // would be refused here. Codes below 4 name no register for this move.
    if (F(w, 17, 13) < 4 || F(w, 12, 8) < 4) return false;
    unsigned ks = sim_move_reg(F(w, 17, 13)), kd = sim_move_reg(F(w, 12, 8));
    // A fused handler needs an operation with a fused form and a register kind on both sides;
    // SIM_MR_ANY on either side leaves the move to the general table.
    if (fi >= 0 && ks != SIM_MR_ANY && kd != SIM_MR_ANY)
      return set(d, sim_p_r_fused[fi][ks][kd], 1, 1);
    return set(d, sim_p_r[op][ks][kd], 1, 1);
  }
  unsigned ea = F(w, 13, 8);
  if ((w >> 20) == 1) {
    bool read = w & 0x8000;
    // The immediate form is a source only, so it passes just when bit 15 says read.
    if (!ea_ok(ea, read, true)) return false;
    return set(d, ((w & 0x4000) ? sim_p_ry1 : sim_p_xr1)[op], ea_len(ea),
               1 + ea_extra(ea));
  }
  // class II
  if (!ea_ok(ea, false, true)) return false;
  // Only words that is_parallel let in below $100000 arrive here, with bit 14 clear; is_parallel
  // and the tests above must stay in step for that to hold.
  return set(d, sim_p_class2[op], ea_len(ea), 1 + ea_extra(ea));
}

// Gives the handler that repeats a fast-load multiply in one call, or null when the REP has to go
// the ordinary way. It asks the same questions as sim_p_xy and xy_run_starts, because the repeated
// steps go through memory and registers directly.
SimRepFn sim_rep_fast(const SimDec &d) {
  uint32_t w = d.w;
  // The order matters: fields of an entry still to be decoded mean nothing, and f[4] holds
  // register bits only in an XY move (in a test paired with a jump it holds cycles). The mask and
  // value must match the fast test in dec_parallel.
  if ((d.flags & SIM_DF_DECODE) || !(w & 0x800000) || (w & 0x7A9800) != 0x709800 ||
      (sim.xy_slow & d.f[4]) || (sim.sr & (SR_SM | SR_S0 | SR_S1)))
    return nullptr;
  const SimBytePart &part = *sim_byte_parts[(w & 0xFF) / SIM_BYTE_PART_SIZE];
  // Null again for bytes below $80, which are not multiplies with a repeat handler.
  return part.xy_rep[(w & 0xFF) % SIM_BYTE_PART_SIZE];
}

// Returns true once it has called set; false means that the word is not this instruction after
// all, and the search goes on with the next row.
typedef bool (*DecodeFn)(SimDec &d);

struct OpRow {
  // A word fits when its bits under mask equal value, so a value with a bit outside its mask could
  // never match.
  uint32_t mask, value;
  DecodeFn dec;
};

// The body becomes a lambda without captures, which converts to a plain function pointer. It is
// variadic because commas in the body would otherwise split it into several macro arguments.
#define ROW(mask, value, ...)                  \
  {mask, value, [](SimDec &d) -> bool {        \
     [[maybe_unused]] uint32_t w = d.w;        \
     __VA_ARGS__                               \
   }}

// Bit operations and bit-test jumps on their five operand kinds.
static bool bit_form(SimDec &d, BitOperand k, bool jump, unsigned aux) {
  uint32_t w = d.w;
  unsigned f = F(w, 13, 8);
  // Words have 24 bits, so the 5-bit field may name bits 0 to 23 only.
  if (F(w, 4, 0) > 23) return false;
  d.aux8 = k;
  d.aux = aux;
  unsigned len = jump ? 2 : 1, cyc = jump ? 4 : 2;
  // Only the effective address and the register code have invalid values. For the other operand
  // kinds the six bits are an address and any value will do.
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
  return set(d, jump ? sim_op_bitjump : sim_op_bit, len, cyc + ((aux & 2) ? 1 : 0));
}

// The kind says where the count comes from: 0 an effective address, 1 a short address, 2 the word
// itself, 3 a register. DO and DOR take two words and REP one.
static bool loop_form(SimDec &d, unsigned kind, bool dor, bool rep) {
  uint32_t w = d.w;
  unsigned f = F(w, 13, 8);
  // Mode 6 is refused for REP too, although REP has no second word of its own.
  if (kind == 0 && (f >> 3) == 6) return false;
  // Code $3C passes as a count register for REP but not for DO or DOR.
  if (kind == 3 && (!t1_ok(f) || (!rep && f == 0x3C))) return false;
  d.aux8 = (uint8_t)kind;
  d.aux = dor ? 1 : 0;
  unsigned extra = kind == 0 ? ea_extra(f) : 0;
  if (rep) return set(d, sim_op_rep, 1, 5 + extra);
  return set(d, sim_op_do, 2, 5 + extra);
}

// Picks the handler by kind of target and by aux, where bit 0 is a call and bit 1 a condition.
// fixed_jump recognises jumps by these table positions, so a change of the numbering has to be
// made there too.
static bool jump_form(SimDec &d, unsigned kind, unsigned aux, unsigned len,
                      unsigned cyc) {
  if (kind == 1) {
    unsigned ea = F(d.w, 13, 8);
    if (!ea_ok(ea, false, true)) return false;
    // For an effective address the caller's length is replaced and its cycles are a base: $0AF0A0
    // has ea $30, so it becomes kind 5 with 2 words and 4 + 1 = 5 cycles.
    len = ea_len(ea);
    cyc += ea_extra(ea);
    if (ea == 0x30) kind = 5;  // absolute: the target is the extension word
  }
  d.aux8 = (uint8_t)kind;
  d.aux = aux;
  return set(d, sim_op_jumps[kind][aux & 3], len, cyc);
}

// The field has five bits, but 0 and 24 to 31 are refused.
static bool mul_n(SimDec &d) {
  unsigned n = F(d.w, 12, 8);
  return n >= 1 && n <= 23 && set(d, sim_op_mpy_n, 1, 1);
}

// Of the eight values of the 3-bit field, 0 and 1 are refused.
static bool reg_pair_ok(unsigned t13) { return t13 >= 2; }

// Searched from the top, and the first row that both matches and accepts wins, so where patterns
// overlap the more specific row has to come first. The length and cycles in a row are the base
// values; the helper functions add what an effective address costs.
static const OpRow op_rows[] = {
    // 6.1 immediate arithmetic and logic
    ROW(0xFFC0F7, 0x014080, return set(d, sim_op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014084, return set(d, sim_op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014085, return set(d, sim_op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014086, return set(d, sim_op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014082, return set(d, sim_op_imm_alu, 1, 1);),
    ROW(0xFFC0F7, 0x014083, return set(d, sim_op_imm_alu, 1, 1);),
    ROW(0xFFFFF7, 0x0140C0, return set(d, sim_op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C4, return set(d, sim_op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C5, return set(d, sim_op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C6, return set(d, sim_op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C2, return set(d, sim_op_imm_alu, 2, 2);),
    ROW(0xFFFFF7, 0x0140C3, return set(d, sim_op_imm_alu, 2, 2);),
    ROW(0xFF00FC, 0x0000B8, return set(d, sim_op_andi_ori, 1, 3);),
    ROW(0xFF00FC, 0x0000F8, return set(d, sim_op_andi_ori, 1, 3);),

    // 6.2 shifts, normalisation, bit fields, compare unsigned, inc/dec, div
    ROW(0xFFFF00, 0x0C1D00, return set(d, sim_op_asl_imm, 1, 1);),
    ROW(0xFFFF00, 0x0C1C00, return set(d, sim_op_asr_imm, 1, 1);),
    ROW(0xFFFFE0, 0x0C1E40,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_asl_reg, 1, 1);),
    ROW(0xFFFFE0, 0x0C1E60,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_asr_reg, 1, 1);),
    ROW(0xFFFFC0, 0x0C1E80, return set(d, sim_op_lsl_imm, 1, 1);),
    ROW(0xFFFFC0, 0x0C1EC0, return set(d, sim_op_lsr_imm, 1, 1);),
    ROW(0xFFFFF0, 0x0C1E10,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_lsl_reg, 1, 1);),
    ROW(0xFFFFF0, 0x0C1E30,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_lsr_reg, 1, 1);),
    ROW(0xFFFFF0, 0x0C1E20,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_normf, 1, 1);),
    ROW(0xFFFFFC, 0x0C1E00, return set(d, sim_op_clb, 1, 1);),
    ROW(0xFFF8F7, 0x01D815, return set(d, sim_op_norm, 1, 5);),
    ROW(0xFFFFE0, 0x0C1A00,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_extract_reg, 1, 1);),
    ROW(0xFFFFE0, 0x0C1A80,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_extract_reg, 1, 1);),
    ROW(0xFFFFEE, 0x0C1800, return set(d, sim_op_extract_imm, 2, 2);),
    ROW(0xFFFFEE, 0x0C1880, return set(d, sim_op_extract_imm, 2, 2);),
    ROW(0xFFFF80, 0x0C1B00,
        return reg_pair_ok(F(w, 3, 1)) && F(w, 6, 4) >= 2 &&
               set(d, sim_op_insert_reg, 1, 1);),
    ROW(0xFFFF8E, 0x0C1900,
        return F(w, 6, 4) >= 2 && set(d, sim_op_insert_imm, 2, 2);),
    ROW(0xFFFFF0, 0x0C1B80,
        return reg_pair_ok(F(w, 3, 1)) && set(d, sim_op_merge, 1, 1);),
    ROW(0xFFFFF0, 0x0C1FF0,
        return (F(w, 3, 1) == 0 || F(w, 3, 1) >= 4) && set(d, sim_op_cmpu, 1, 1);),
    ROW(0xFFFFFE, 0x000008, return set(d, sim_op_inc_dec, 1, 1);),
    ROW(0xFFFFFE, 0x00000A, return set(d, sim_op_inc_dec, 1, 1);),
    ROW(0xFFFFC7, 0x018040, return set(d, sim_op_div, 1, 1);),

    // 6.3 multiplies
    ROW(0xFFE0C3, 0x0100C0, return mul_n(d);),
    ROW(0xFFE0C3, 0x0100C1, return mul_n(d);),
    ROW(0xFFE0C3, 0x0100C2, return mul_n(d);),
    ROW(0xFFE0C3, 0x0100C3, return mul_n(d);),
    ROW(0xFFFFC0, 0x0141C0, return set(d, sim_op_mpyi, 2, 2);),
    ROW(0xFFFE80, 0x012480,
        return !(!(w & 0x100) && (w & 0x40)) && set(d, sim_op_dmac, 1, 1);),
    ROW(0xFFFF80, 0x012680, return set(d, sim_op_macsu, 1, 1);),
    ROW(0xFFFF80, 0x012780, return set(d, sim_op_macsu, 1, 1);),

    // 6.8 move (Rn+xxxx) before the bit-test jumps it overlaps
    ROW(0xFFF880, 0x0A7080,
        d.aux8 = 0; return t1_ok(F(w, 5, 0)) && set(d, sim_op_move_disp, 2, 3);),
    ROW(0xFFF880, 0x0B7080,
        d.aux8 = 0; return t1_ok(F(w, 5, 0)) && set(d, sim_op_move_disp, 2, 3);),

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
    ROW(0xFFFFFF, 0x000203, return set(d, sim_op_do_forever, 2, 4);),
    ROW(0xFFFFFF, 0x000202, return set(d, sim_op_do_forever, 2, 4);),
    ROW(0xFFC0BF, 0x064020, return loop_form(d, 0, false, true);),
    ROW(0xFFC0BF, 0x060020, return loop_form(d, 1, false, true);),
    ROW(0xFF00F0, 0x0600A0, return loop_form(d, 2, false, true);),
    ROW(0xFFC0FF, 0x06C020, return loop_form(d, 3, false, true);),
    ROW(0xFFFFFF, 0x00008C, return set(d, sim_op_enddo, 1, 1);),
    ROW(0xFFFFF0, 0x000210, return set(d, sim_op_brkcc, 1, 5);),

    // 6.8 control-register, program-memory and peripheral moves
    ROW(0xFF40A0, 0x054020,
        d.aux8 = 0;
        return t3_ok(F(w, 4, 0)) && ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, sim_op_movec_mem, ea_len(F(w, 13, 8)),
                   1 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF40A0, 0x050020,
        d.aux8 = 1; return t3_ok(F(w, 4, 0)) && set(d, sim_op_movec_mem, 1, 1);),
    ROW(0xFF40E0, 0x0440A0,
        return t3_ok(F(w, 4, 0)) && t1_ok(F(w, 13, 8)) &&
               set(d, sim_op_movec_reg, 1, 1);),
    ROW(0xFF00E0, 0x0500A0,
        return t3_ok(F(w, 4, 0)) && set(d, sim_op_movec_imm, 1, 1);),
    ROW(0xFF40C0, 0x074080,
        d.aux8 = 0;
        return t1_ok(F(w, 5, 0)) && ea_ok(F(w, 13, 8), false, true) &&
               set(d, sim_op_movem, ea_len(F(w, 13, 8)),
                   6 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF40C0, 0x070000,
        d.aux8 = 1; return t1_ok(F(w, 5, 0)) && set(d, sim_op_movem, 1, 6);),
    ROW(0xFE4080, 0x084080,
        d.aux8 = 0;
        return ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, sim_op_movep_mem, ea_len(F(w, 13, 8)),
                   2 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF4080, 0x074000,
        d.aux8 = 1;
        return ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, sim_op_movep_mem, ea_len(F(w, 13, 8)),
                   2 + ea_extra(F(w, 13, 8)));),
    ROW(0xFF4080, 0x070080,
        d.aux8 = 2;
        return ea_ok(F(w, 13, 8), w & 0x8000, true) &&
               set(d, sim_op_movep_mem, ea_len(F(w, 13, 8)),
                   2 + ea_extra(F(w, 13, 8)));),
    ROW(0xFE40C0, 0x084040,
        d.aux8 = 0;
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, sim_op_movep_p, ea_len(F(w, 13, 8)), 6);),
    ROW(0xFF8080, 0x008000,
        d.aux8 = 1;
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, sim_op_movep_p, ea_len(F(w, 13, 8)), 6);),
    ROW(0xFE40C0, 0x084000,
        d.aux8 = 0; return t1_ok(F(w, 13, 8)) && set(d, sim_op_movep_reg, 1, 1);),
    ROW(0xFF40A0, 0x044080,
        d.aux8 = 1; return t1_ok(F(w, 13, 8)) && set(d, sim_op_movep_reg, 1, 1);),
    ROW(0xFF40A0, 0x044020,
        d.aux8 = 2; return t1_ok(F(w, 13, 8)) && set(d, sim_op_movep_reg, 1, 1);),
    ROW(0xFE00A0, 0x020080,
        d.aux8 = 1; return F(w, 3, 0) >= 4 && set(d, sim_op_move_disp, 1, 2);),
    ROW(0xFE00A0, 0x0200A0,
        d.aux8 = 1; return F(w, 3, 0) >= 4 && set(d, sim_op_move_disp, 1, 2);),
    ROW(0xFFE0E0, 0x044000,
        return F(w, 4, 0) >= 4 && set(d, sim_op_lua, 1, 3);),
    ROW(0xFFC000, 0x040000, return set(d, sim_op_lua_disp, 1, 3);),
    ROW(0xFFF8E0, 0x04C000,
        return F(w, 4, 0) >= 4 && set(d, sim_op_lra, 1, 3);),
    ROW(0xFFFFE0, 0x044040,
        return F(w, 4, 0) >= 4 && set(d, sim_op_lra, 2, 3);),
    ROW(0xFEC0EF, 0x0AC0C0,
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, sim_op_vsl, ea_len(F(w, 13, 8)), 1);),

    // 6.9 conditional transfer: aux bit 0 data, bit 1 address registers
    ROW(0xFF0F87, 0x020000,
        d.aux = 1;
        return (F(w, 6, 4) == 0 || F(w, 6, 4) >= 4) && set(d, sim_op_tcc, 1, 1);),
    ROW(0xFF0880, 0x030000,
        d.aux = 3;
        return (F(w, 6, 4) == 0 || F(w, 6, 4) >= 4) && set(d, sim_op_tcc, 1, 1);),
    ROW(0xFF08F8, 0x020800, d.aux = 2; return set(d, sim_op_tcc, 1, 1);),

    // 6.10 program control
    ROW(0xFFFFFF, 0x000000, return set(d, sim_op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000001, return set(d, sim_op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000002, return set(d, sim_op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000003, return set(d, sim_op_nop, 1, 1);),
    ROW(0xFFFFFF, 0x000004, return set(d, sim_op_rti, 1, 3);),
    ROW(0xFFFFFF, 0x000005, return set(d, sim_op_illegal, 1, 5);),
    ROW(0xFFFFFF, 0x000006, return set(d, sim_op_trap, 1, 9);),
    ROW(0xFFFFFF, 0x00000C, return set(d, sim_op_rts, 1, 3);),
    ROW(0xFFFFFF, 0x000084, return set(d, sim_op_reset, 1, 7);),
    ROW(0xFFFFFF, 0x000086, return set(d, sim_op_halt, 1, 10);),
    ROW(0xFFFFFF, 0x000087, return set(d, sim_op_halt, 1, 10);),
    ROW(0xFFFFFF, 0x000200, return set(d, sim_op_halt, 1, 1);),
    ROW(0xFFFFF0, 0x000010, return set(d, sim_op_trap, 1, 9);),
    ROW(0xFFFFF0, 0x000300, return set(d, sim_op_halt, 1, 5);),
    ROW(0xFFC0FF, 0x0BC081,
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, sim_op_plock, ea_len(F(w, 13, 8)), 2);),
    ROW(0xFFC0FF, 0x0AC081,
        return ea_ok(F(w, 13, 8), false, true) &&
               set(d, sim_op_plock, ea_len(F(w, 13, 8)), 2);),
    ROW(0xFFFFFF, 0x00000F, return set(d, sim_op_nop, 2, 4);),
    ROW(0xFFFFFF, 0x00000E, return set(d, sim_op_nop, 2, 4);),
};

// Bit 14 splits the words that start with $08 or $09: $098000 has it clear and is a class II
// parallel instruction, $084040 has it set and goes to the table. The words from $100000 up are
// all parallel.
static bool is_parallel(uint32_t w) {
  return w >= 0x100000 || (w & 0xFE4000) == 0x080000;
}

// The handler and fields of d from d.w and d.ext (d.next holds its
// address); false for an undefined word.
static bool decode_words(SimDec &d) {
  // A parallel word that is refused is undefined; the table is not tried for it.
  if (is_parallel(d.w)) return dec_parallel(d);
  for (const OpRow &row : op_rows) {
    if ((d.w & row.mask) != row.value) continue;
    // Cleared for each row that matches, because an earlier one may have written aux or aux8 and
    // then refused the word.
    d.alu = nullptr;
    d.aux = 0;
    d.aux8 = 0;
    if (row.dec(d)) return true;
  }
  return false;
}

// Fills the entry for pc in place. It must be the element of its page's array that belongs to pc,
// since the end of the function steps back from it to its neighbours.
void sim_decode_into(SimDec *d, uint32_t pc) {
  // The other flags, such as the loop end, say something about the address and not about the word,
  // so they outlive the new decoding.
  uint8_t flags = d->flags & ~SIM_DF_DECODE;
  memset(d, 0, sizeof *d);
  d->flags = flags;
  d->w = sim_peek(SIM_P, pc);
  d->ext = sim_peek(SIM_P, pc + 1);
  // Only for the time of decoding: pair_jump and the test for LA read the address here. The real
  // successor replaces it once the length is known.
  d->next = pc;
  if (!decode_words(*d)) {
    // dec_parallel may have set the operation before it refused the move field, so it is taken out
    // again.
    d->alu = nullptr;
    set(*d, sim_op_illegal, 1, 5);
  }
  // Wraps from the last P address to 0.
  d->next = (pc + d->len) & M24;
  d->step = (uint8_t)(d->len * sizeof(SimDec));
  // A two-word instruction at LA - 1 also covers LA. Whether it does is known only now that the
  // length is set, so this call cannot come earlier.
  if (pc == ((sim.la - 1) & M24)) sim_dec_loop_flag(pc);
  // a test before it that runs the jump this entry held takes its fields
  // again (the jump's second word may have changed): one, two or three
  // words before it (the second jump of a chain)
  for (uint32_t back = 1; back <= 3 && back <= (pc & SIM_PAGE_MASK); back++) {
    // The loop's bound on back keeps this index inside the page.
    SimDec &t = d[-(int)back];
    // The word is tested too because other instructions use the same bits of aux for their own
    // purposes; only a test or compare without a move can be a pair.
    if ((t.aux & SIM_AUX_PAIR) && (t.w >> 8) == 0x2000 && !(t.flags & SIM_DF_DECODE)) {
      // The test is only marked, and takes the jump's fields again when it is next run, so no
      // decoding is nested here.
      t.fn = sim_op_decode;
      t.flags |= SIM_DF_DECODE;
    }
  }
}

// Handler of an entry to be decoded (the run loop and the other callers
// decode such entries first): decode it, then run it. Its address is what
// the entry last held, or the address of a fresh entry (length 0).
uint32_t sim_op_decode(const SimDec &cd) {
  // Handlers take a const entry, but this one has to replace it in its page.
  SimDec &d = const_cast<SimDec &>(cd);
  // Read before decoding, which clears the fields the address is worked out from.
  uint32_t pc = pc0(d);
  sim_decode_into(&d, pc);
  // The new length may differ from what the entry held before, so the PC is set from the new next
  // before the handler runs.
  sim.pc = d.next;
  return d.fn(d);
}
