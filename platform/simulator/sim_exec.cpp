// The execution engine of the DSP563xx simulator: the run loop over the
// predecoded instructions, hardware-loop ends, the system stack, register
// access by register code, the address-modifier arithmetic, exception entry
// and the reset state. The instructions themselves are in sim_ops_*.cpp and
// sim_byte_ops*.cpp (see sim_ops.h), their decoder in sim_decode.cpp.
#include "platform/simulator/sim.h"
#include "platform/simulator/sim_alu.h"
#include "platform/simulator/sim_ops.h"
#include "platform/simulator/sim_tools.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "target/di.h"

// --- Conditions -------------------------------------------------------------

static constexpr bool cond_of(unsigned cc, unsigned ccr) {
  bool c = ccr & CCR_C, v = ccr & CCR_V, z = ccr & CCR_Z, n = ccr & CCR_N;
  bool u = ccr & CCR_U, e = ccr & CCR_E, l = ccr & CCR_L;
  bool t = false;
  switch (cc & 7) {
    case 0: t = !c; break;
    case 1: t = !(n ^ v); break;
    case 2: t = !z; break;
    case 3: t = !n; break;
    case 4: t = !(z || (!u && !e)); break;
    case 5: t = !e; break;
    case 6: t = !l; break;
    case 7: t = !(z || (n ^ v)); break;
  }
  return (cc & 8) ? !t : t;
}

static constexpr SimCondTable make_cond_table() {
  SimCondTable t{};
  for (unsigned ccr = 0; ccr < 256; ccr++)
    for (unsigned cc = 0; cc < 16; cc++)
      if (cond_of(cc, ccr)) t.m[ccr] |= (uint16_t)(1u << cc);
  return t;
}

constexpr SimCondTable sim_cond_table = make_cond_table();

// Bits 55..46 of a result give N (bit 55), E (55..47 not all equal) and U
// (47 equal to 46) when no scaling is on.
static constexpr auto make_neu_table() {
  struct T {
    uint8_t f[1024];
  } t{};
  for (unsigned v = 0; v < 1024; v++) {
    unsigned top = v >> 1;  // bits 55..47
    uint8_t f = 0;
    if (v & 0x200) f |= CCR_N;
    if (top != 0 && top != 0x1FF) f |= CCR_E;
    if (((v >> 1) & 1) == (v & 1)) f |= CCR_U;
    t.f[v] = f;
  }
  return t;
}

static constexpr auto neu_table = make_neu_table();

extern const uint8_t sim_neu_table[1024];
const uint8_t sim_neu_table[1024] = {
#define N4(i) neu_table.f[i], neu_table.f[i + 1], neu_table.f[i + 2], neu_table.f[i + 3]
#define N16(i) N4(i), N4(i + 4), N4(i + 8), N4(i + 12)
#define N64(i) N16(i), N16(i + 16), N16(i + 32), N16(i + 48)
#define N256(i) N64(i), N64(i + 64), N64(i + 128), N64(i + 192)
    N256(0), N256(256), N256(512), N256(768)
#undef N256
#undef N64
#undef N16
#undef N4
};

// The same with V by bits 56..46 of a difference (or sum) of two 56-bit
// values, taken exactly in 64 bits: it overflowed 56 bits when bit 56
// differs from bit 55 (V and L set).
static constexpr auto make_nveu_table() {
  struct T {
    uint8_t f[2048];
  } t{};
  for (unsigned v = 0; v < 2048; v++) {
    uint8_t f = neu_table.f[v & 0x3FF];
    if (((v >> 10) ^ (v >> 9)) & 1) f |= CCR_V | CCR_L;
    t.f[v] = f;
  }
  return t;
}

static constexpr auto nveu_table = make_nveu_table();

const uint8_t sim_nveu_table[2048] = {
#define N4(i) nveu_table.f[i], nveu_table.f[i + 1], nveu_table.f[i + 2], nveu_table.f[i + 3]
#define N16(i) N4(i), N4(i + 4), N4(i + 8), N4(i + 12)
#define N64(i) N16(i), N16(i + 16), N16(i + 32), N16(i + 48)
#define N256(i) N64(i), N64(i + 64), N64(i + 128), N64(i + 192)
    N256(0), N256(256), N256(512), N256(768), N256(1024), N256(1280), N256(1536), N256(1792)
#undef N256
#undef N64
#undef N16
#undef N4
};

// --- Stops raised by instructions -------------------------------------------------

void sim_stop_misc(bool before, const char *fmt, ...) {
  if (sim.ev & SIM_EV_MISC) return;  // the first reason stands
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(sim.reason, sizeof sim.reason, fmt, ap);
  va_end(ap);
  sim.ev |= SIM_EV_MISC | (before ? SIM_EV_BEFORE : 0);
}

// --- Status and mode registers --------------------------------------------------

static void check_modes() {
  if (sim.sr & SR_SA)
    sim_stop_misc(false, "unsupported mode: sixteen-bit arithmetic (SR.SA)");
  else if (sim.sr & SR_SC)
    sim_stop_misc(false, "unsupported mode: sixteen-bit compatibility (SR.SC)");
  else if (sim.sr & SR_DM)
    sim_stop_misc(false, "unsupported mode: double-precision multiply (SR.DM)");
  else if (sim.omr & OMR_SEN)
    sim_stop_misc(false, "unsupported mode: stack extension (OMR.SEN)");
}

void sim_set_sr(uint32_t v) {
  sim.sr = v & M24;
  if (SIM_UNLIKELY(sim.sr & (SR_SA | SR_SC | SR_DM))) check_modes();
}

void sim_set_omr(uint32_t v) {
  sim.omr = v & M24;
  if (SIM_UNLIKELY(sim.omr & OMR_SEN)) check_modes();
}

// The entries that can end a loop pass (the instruction at LA, or a
// two-word one at LA - 1) carry SIM_DF_LOOP, so that the run loop looks for
// the loop end there only; the instruction that moved LA is looked at too.
// The flag only makes the run loop compare the address after the entry
// with LA + 1, so those of an earlier LA stay: nested loops that move LA
// back and forth write no entry after their first passes.
void sim_set_la(uint32_t v) {
  uint32_t la = v & M24;
  sim.la = la;
  sim.la1 = (la + 1) & M24;
  for (uint32_t a : {la, (la - 1) & M24}) {
    SimDecPage *p = sim.dpg[a >> SIM_PAGE_BITS];
    if (p == nullptr) continue;  // a page made later looks at LA itself
    SimDec &e = p->e[a & SIM_PAGE_MASK];
    bool on = a == la || (e.flags & SIM_DF_DECODE) || e.len != 1;
    if (on && !(e.flags & SIM_DF_LOOP)) e.flags = (uint8_t)(e.flags | SIM_DF_LOOP);
  }
  sim.ev |= SIM_EV_LOOP;
}

// --- System stack ---------------------------------------------------------------

void sim_stack_overflow() {
  sim.sp = (sim.sp & ~0x3Fu) | 0x10;  // SE set, pointer wraps to 0
  sim.sc = 0;
  sim_stop_misc(false, "system stack overflow: a push with 15 entries");
}

void sim_stack_underflow() {
  sim.sp = (sim.sp & ~0x3Fu) | 0x3F;  // SE, UF and pointer 15
  sim.sc = 15;
  sim_stop_misc(false, "system stack underflow: a pop with no entry");
}

// --- Registers by their 6-bit code ----------------------------------------------

uint32_t sim_reg_rd(unsigned c, uint32_t *sl) {
  switch (c) {
    case 0x04: case 0x05: case 0x06: case 0x07: return sim.xr[c - 4];
    case 0x08: return acc_lo(sim.acc[0]);
    case 0x09: return acc_lo(sim.acc[1]);
    case 0x0A: return acc_ext(sim.acc[0]);
    case 0x0B: return acc_ext(sim.acc[1]);
    case 0x0C: return acc_hi(sim.acc[0]);
    case 0x0D: return acc_hi(sim.acc[1]);
    case 0x0E: return sim_lim24(sim.acc[0], sl);
    case 0x0F: return sim_lim24(sim.acc[1], sl);
    case 0x2A: return sim.ep;
    case 0x30: return sim.vba & 0xFFFF00;
    case 0x31: return sim.sc & 0x1F;
    case 0x38: return sim.sz;
    case 0x39: return sim.sr;
    case 0x3A: return sim.omr;
    case 0x3B: return sim.sp;
    case 0x3C: {  // reading SSH pops
      uint32_t v = sim.ssh[sim.sp & 0xF];
      sim_pop();
      return v;
    }
    case 0x3D: return sim.ssl[sim.sp & 0xF];
    case 0x3E: return sim.la;
    case 0x3F: return sim.lc;
    default:
      if (c >= 0x10 && c < 0x18) return sim.r[c - 0x10];
      if (c >= 0x18 && c < 0x20) return sim.n[c - 0x18];
      if (c >= 0x20 && c < 0x28) return sim.m[c - 0x20];
      return 0;
  }
}

void sim_reg_wr(unsigned c, uint32_t v) {
  v &= M24;
  int64_t *a = &sim.acc[c & 1];
  switch (c) {
    case 0x04: case 0x05: case 0x06: case 0x07: sim.xr[c - 4] = v; return;
    case 0x08: case 0x09:  // A0, B0
      *a = (*a & ~(int64_t)M24) | v;
      return;
    case 0x0A: case 0x0B:  // A2, B2: only the low byte
      *a = sx56((*a & (int64_t)M48) | ((int64_t)(v & 0xFF) << 48));
      return;
    case 0x0C: case 0x0D:  // A1, B1: no extension
      *a = (*a & ~(int64_t)0xFFFFFF000000ll) | ((int64_t)v << 24);
      return;
    case 0x0E: case 0x0F: *a = al24(v); return;
    case 0x2A: sim.ep = v; return;
    case 0x30: sim.vba = v & 0xFFFF00; return;
    case 0x31: sim.sc = v & 0x1F; return;
    case 0x38: sim.sz = v; return;
    case 0x39: sim_set_sr(v); return;
    case 0x3A: sim_set_omr(v); return;
    case 0x3B: sim.sp = v; return;
    case 0x3C: {  // writing SSH pushes; SSL of the new entry stays
      uint32_t keep = sim.ssl[((sim.sp & 0xF) + 1) & 0xF];
      sim_push(v, keep);
      return;
    }
    case 0x3D: sim.ssl[sim.sp & 0xF] = v; return;
    case 0x3E: sim_set_la(v); return;
    case 0x3F: sim.lc = v; return;
    default:
      if (c >= 0x10 && c < 0x18) sim.r[c - 0x10] = v;
      else if (c >= 0x18 && c < 0x20) sim.n[c - 0x18] = v;
      else if (c >= 0x20 && c < 0x28) sim_set_m(c - 0x20, v);
      return;
  }
}

// --- Address modifiers ----------------------------------------------------------

void sim_set_m(unsigned rn, uint32_t v) {
  sim.m[rn] = v & M24;
  uint32_t m = v & 0xFFFF;
  sim.inc[rn].mask = M24;
  sim.inc[rn].m = M24;
  if (m == 0xFFFF) {
    sim.mkind[rn] = 0;
  } else if (m >= 1 && m <= 0x7FFF) {
    sim.mkind[rn] = 1;
    sim.mmask[rn] = (2u << (31 - __builtin_clz(m))) - 1;
    sim.inc[rn].mask = sim.mmask[rn];
    sim.inc[rn].m = m;
  } else {
    sim.mkind[rn] = 2;
  }
  if (sim.mkind[rn] == 2)
    sim.agu_slow = (uint8_t)(sim.agu_slow | (1u << rn));
  else
    sim.agu_slow = (uint8_t)(sim.agu_slow & ~(1u << rn));
  if ((v & 0xFFFF) == 0)
    sim.agu_rev = (uint8_t)(sim.agu_rev | (1u << rn));
  else
    sim.agu_rev = (uint8_t)(sim.agu_rev & ~(1u << rn));
  sim_xy_slow_update();
}

// Reverse-carry, multiple-wrap and reserved modifiers.
uint32_t sim_agu_slow(unsigned rn, uint32_t r, uint32_t off, bool sub) {
  uint32_t m = sim.m[rn] & 0xFFFF;
  if (m == 0) return sim_agu_rev(r, off, sub);  // reverse carry
  uint32_t k = m & 0x3FFF;
  if ((m & 0xC000) == 0x8000 && k != 0 && (k & (k + 1)) == 0) {
    uint32_t t = sub ? r - off : r + off;  // multiple wrap-around
    return (r & ~k & M24) | (t & k);
  }
  sim_stop_misc(false, "unsupported modifier M%u=$%06x", rn, sim.m[rn]);
  return (sub ? r - off : r + off) & M24;
}

// --- Reset --------------------------------------------------------------------

void sim_reset_core() {
  sim.pc = 0;
  sim.sr = SR_RESET;
  sim.omr = 0;
  sim.sp = sim.sc = sim.sz = sim.ep = sim.vba = 0;
  sim.lc = 0;
  sim_set_la(0);
  for (int i = 0; i < 4; i++) sim.xr[i] = 0;
  sim.acc[0] = sim.acc[1] = 0;
  for (int i = 0; i < 8; i++) {
    sim.r[i] = sim.n[i] = 0;
    sim_set_m(i, M24);
  }
  for (int i = 0; i < 16; i++) sim.ssh[i] = sim.ssl[i] = 0;
  sim.ev = SIM_EV_FIRST;
  sim.first = true;
  sim.in_exception = false;
}

// --- Exceptions -----------------------------------------------------------------

static bool is_jsr(uint32_t w) {
  return (w & 0xFFF000) == 0x0D0000 || (w & 0xFFC0FF) == 0x0BC080;
}

static uint32_t jsr_target(uint32_t w, uint32_t ext) {
  if ((w & 0xFFF000) == 0x0D0000) return w & 0xFFF;
  unsigned ea = (w >> 8) & 0x3F, rn = ea & 7;
  uint32_t r = sim.r[rn];
  switch (ea >> 3) {
    case 0: sim.r[rn] = sim_agu(rn, r, sim.n[rn], true); return r;
    case 1: sim.r[rn] = sim_agu(rn, r, sim.n[rn], false); return r;
    case 2: sim.r[rn] = sim_agu(rn, r, 1, true); return r;
    case 3: sim.r[rn] = sim_agu(rn, r, 1, false); return r;
    case 5: return sim_agu(rn, r, sim.n[rn], false);
    case 6: return ext;
    case 7: return sim.r[rn] = sim_agu(rn, r, 1, true);
    default: return r;
  }
}

static unsigned insn_len(uint32_t a) { return sim_dec_ready(a)->len; }

// Runs the instruction at a inside exception entry (a fast interrupt);
// false when it raised another exception, which stopped the run instead.
static bool run_in_place(uint32_t a) {
  SimOneInstruction one;
  SimDec *d = sim_dec_ready(a);
  sim.exception_at = a;
  sim.pc = d->next;
  sim.pc = d->fn(*d);
  return !(sim.ev & SIM_EV_BEFORE);
}

// Marks exception entry for its duration, on every way out.
struct ExceptionEntry {
  ExceptionEntry() { sim.in_exception = true; }
  ~ExceptionEntry() { sim.in_exception = false; }
};

// Exception entry through the two words at the vector; ret is the address
// the handler returns to. A vector instruction that raises an exception
// itself (an undefined word in the illegal-instruction vector, a TRAP in
// the trap vector) would enter exceptions without end: the run stops before
// the instruction that raised the first one.
void sim_exception(uint32_t vector, uint32_t ret) {
  uint32_t v = ((sim.vba & 0xFFFF00) + vector) & M24;
  if (SIM_UNLIKELY(sim.in_exception)) {
    sim_stop_misc(true,
                  "the exception vector word at P:$%06x raises another exception "
                  "(vector P:$%06x)",
                  sim.exception_at, v);
    return;
  }
  ExceptionEntry entry;
  uint32_t w0 = sim_peek(SIM_P, v), w1 = sim_peek(SIM_P, v + 1);
  uint32_t target;
  bool long_int = false;
  if (is_jsr(w0)) {
    target = jsr_target(w0, w1);
    long_int = true;
  } else if (insn_len(v) == 1 && is_jsr(w1)) {
    if (!run_in_place(v)) return;
    target = jsr_target(w1, sim_peek(SIM_P, v + 2));
    long_int = true;
  }
  if (long_int) {
    sim_push(ret, sim.sr);
    sim.sr = (sim.sr & ~(SR_LF | SR_FV | SR_S0 | SR_S1 | SR_SA)) | SR_I_MASK;
    sim.pc = target & M24;
    return;
  }
  if (!run_in_place(v)) return;
  if (insn_len(v) == 1 && !run_in_place(v + 1)) return;
  sim.pc = ret & M24;
}

// --- Hardware loops -------------------------------------------------------------

// Leaves the innermost DO loop: LF and FV from the loop's stacked SR, then LA
// and LC from the entry below it.
void sim_loop_exit() {
  uint32_t p = sim.sp & 0xF;
  uint32_t s = sim.ssl[p];
  sim.sr = (sim.sr & ~(SR_LF | SR_FV)) | (s & (SR_LF | SR_FV));
  sim_pop();
  p = sim.sp & 0xF;
  sim_set_la(sim.ssh[p]);
  sim.lc = sim.ssl[p];
  sim_pop();
}

// The instruction just run ended at LA and fell through to LA + 1 (sim.pc).
void sim_loop_end() {
  if (!(sim.sr & SR_LF) || (sim.ev & SIM_EV_BEFORE)) return;
  if ((sim.sr & SR_FV) || sim.lc != 1) {
    sim.lc = (sim.lc - 1) & M24;
    sim.pc = sim.ssh[sim.sp & 0xF];
    return;
  }
  sim_loop_exit();
}

// --- The run loop ---------------------------------------------------------------

// The entry after d in straight-line code. Its address comes from a branch
// on d's length, which the processor predicts, rather than from the length
// itself: each dispatch would otherwise wait for that load before it could
// fetch the next entry.
static SIM_INLINE SimDec *straight_on(SimDec *d) {
  if (SIM_LIKELY(d->len == 1)) return d + 1;
  asm volatile("");  // a branch, not a conditional move
  return d + 2;
}

bool sim_run_watched = false;

// --left, and whether that reached 0: one subtraction in memory, where the
// count lives while handlers may count off it too, rather than a load, a
// subtraction and a store.
static SIM_INLINE bool count_down(uint64_t &left) {
#if defined(__x86_64__)
  asm goto("subq $1, %0\n\tjz %l[zero]" : "+m"(left) : : "cc" : zero);
  return false;
zero:
  return true;
#else
  return --left == 0;
#endif
}

// The entry of the PC stays in a local while the loop runs: it tells its
// address (pc0), and straight-line code goes on at the entry after it
// without a lookup. Handlers return the next PC; sim.pc holds the address
// after the current instruction for them.
//
// An entry with flags takes the slow way: decoded first if it is not, then
// looked at for a breakpoint or the run-until address (not on the first
// instruction of a resume), and after it runs for the end of a hardware
// loop (the entries that can end a pass are flagged, and an instruction that
// moves LA raises SIM_EV_LOOP); past the end of its page it is looked up.
//
// The fast path counts one limit down (budget and instruction breakpoints
// together): a slice of `left` dispatches is added to sim.icount when it is
// given, and what was not run of it taken back when the loop leaves the fast
// path. Cycles are counted in a local, added to sim.cycles then, and tested
// against the limit only while a cycle breakpoint is set (then, without a
// recording tool, they go to sim.cycles at once). An entry still
// tells the length and cycles of what ran after it ran, even when the
// instruction overwrote its own words (sim_dec_invalidate).
// With TOOLS (a mask of recording tools) each executed instruction is also
// recorded, with the cycles a REP adds for its repetitions.
//
// Without a recording tool, what is left of the slice is sim.run_left, so that a
// handler can run the entries that repeat its instruction after it (a run
// of one word, a DO loop of one), or the jumps after a test (sim_op_pairs),
// in one call, counting them off there and adding their cycles to
// sim.cycles itself; the loop goes on at the PC it returns; with a cycle limit the run ends where the limit would stop single
// steps. So do they with trace alone and no cycle limit, recording the
// frames of the copies they run. With another tool, every instruction comes
// back to the loop, but a REP may still repeat a multiply in one go (sim.rep_fast): it adds its cycles
// and counts as a whole either way.
//
// Without a tool, the entries with no flag but the loop end's run in an
// inner loop that does only what each needs: dispatch, test for an event,
// add the cycles (to sim.cycles and tested against the limit at once with
// a cycle limit), step on, jump (a jump ends no loop pass), go round a
// loop that has a pass left or leave the loop after its last, count the
// slice down.
// Whatever else happens after an entry (an event, a loop end the inner
// loop does not take) is looked at by the general way below, for that
// entry alone, so stops stay where single steps would make them.
template <bool CYCLE_LIMIT, uint32_t TOOLS>
__attribute__((hot)) static uint32_t run_loop(uint64_t *budget, uint32_t *bp_id) {
  constexpr bool TRACE_RUNS = TOOLS == SIM_TOOL_TRACE && !CYCLE_LIMIT;
  constexpr bool RUNS = !TOOLS || TRACE_RUNS;
  // With a cycle limit and runs, sim.cycles is kept up to date after every
  // dispatch: a run finds by it how many of its copies fit before the limit.
  constexpr bool LIVE_CYCLES = CYCLE_LIMIT && RUNS;
  constexpr bool PLAIN = !TOOLS && !CYCLE_LIMIT;
  SimToolsRun<TOOLS> tools;
  sim_tools.runs_traced = TRACE_RUNS;
  sim_run_watched = !PLAIN;
  *bp_id = 0;
  uint64_t n = *budget;  // dispatches left beyond the slice
  uint32_t cause = 0;
  uint64_t own_left = 0, cyc = 0, cyc_max = 0;
  uint64_t &left = RUNS ? sim.run_left : own_left;
  left = 0;
  uint32_t page_no = ~0u;
  SimDecPage *page = nullptr;
  // The entry of address a, through the page last looked up.
  auto entry = [&](uint32_t a) __attribute__((always_inline)) {
    if (SIM_UNLIKELY((a >> SIM_PAGE_BITS) != page_no)) {
      page_no = a >> SIM_PAGE_BITS;
      page = sim.dpg[page_no];
      if (page == nullptr) page = sim_dec_page(page_no);
    }
    return &page->e[a & SIM_PAGE_MASK];
  };
  // The start of the loop that last went round, and its entry: a pass
  // that goes back there takes the entry from a comparison the processor
  // predicts, not from the lookup that waits for the loads of SP and SSH.
  uint32_t back_pc = ~0u;
  SimDec *back_d = nullptr;
  auto go_back = [&](uint32_t a) __attribute__((always_inline)) {
    if (SIM_LIKELY(a == back_pc)) return back_d;
    back_pc = a;
    return back_d = entry(a);
  };
  // The cycles of an entry that ran, where the limit test finds them.
  auto add_cycles = [&](const SimDec *e) __attribute__((always_inline)) {
    if constexpr (LIVE_CYCLES)
      sim.cycles += e->cyc;
    else
      cyc += e->cyc;
  };
  SimDec *d = entry(sim.pc);
  for (;;) {
    // left is set to 0 to come here after an event
    if (SIM_UNLIKELY(left == 0 || (LIVE_CYCLES ? sim.cycles >= cyc_max
                                               : CYCLE_LIMIT && cyc >= cyc_max))) {
      sim.icount -= left;  // not run
      n += left;
      sim.cycles += cyc;
      if (TOOLS) tools.cycles_seen();
      left = cyc = 0;
      uint32_t ev = sim.ev & ~SIM_EV_FIRST;
      sim.ev &= SIM_EV_FIRST;
      if (ev & SIM_EV_DATABP) {
        *bp_id = sim.data_bp_id;
        cause = DI_WAIT_DATABP;
        break;
      }
      if (ev & SIM_EV_MISC) {
        cause = DI_WAIT_MISCELLANEOUS;
        break;
      }
      if (ev & SIM_EV_HOSTIO) break;  // the worker parks at the request
      if (sim.icount >= sim.ins_stop || sim.cycles >= sim.cyc_stop) {
        cause = sim_count_bp_reached(bp_id);
        if (cause) break;
      }
      if (n == 0) break;
      uint64_t ins_room = sim.ins_stop - sim.icount;
      left = n < ins_room ? n : ins_room;
      n -= left;
      sim.icount += left;
      cyc_max = LIVE_CYCLES ? sim.cyc_stop : sim.cyc_stop - sim.cycles;
      if constexpr (!RUNS) sim.rep_fast = left > 1;
      if constexpr (TRACE_RUNS) sim_tools.slice_end = tools.recorded + left;
    }
    bool at_la = false;  // d may end a loop pass: looked at after it
    uint64_t before;     // left before d ran
    uint32_t next;       // what d returned
    if (!TOOLS && SIM_LIKELY((d->flags & ~SIM_DF_LOOP) == 0)) {
      // Straight-line entries without flags run here one after another,
      // and so do the passes of a loop, the last one too, and the jumps;
      // an entry that raises an event, or ends a loop with too few stack
      // entries to pop, is left to the look below. The count is
      // sim.run_left itself: a handler may count off what it runs after
      // its own instruction (a run of copies, which raises SIM_EV_RUN, or
      // a test's jump, which raises nothing).
      // The address after d and its flags are read from it again after it
      // ran, rather than kept across the call: a handler that rewrote its
      // own word only adds SIM_DF_DECODE, which the test for the end of a
      // pass (an exact one, of the address after d) lets through.
      bool looked = false;
      for (;;) {
        sim.pc = d->next;
        next = d->fn(*d);
        if (SIM_UNLIKELY(sim.ev != 0)) {
          // LA moved (a DO, an exit): the pass ends here only if d itself
          // falls through to the new LA + 1, which the look below takes
          if (sim.ev != SIM_EV_LOOP || (next == d->next && next == sim.la1)) {
            at_la = d->flags != 0;
            looked = true;
            break;
          }
          sim.ev = 0;
        }
        if (next != d->next) {
          // a jump: it ends no loop pass, so it goes on at its target
          add_cycles(d);
          d = entry(next);
        } else if (SIM_UNLIKELY(d->flags != 0) && next == sim.la1) {  // the end of a pass
          uint32_t sr = sim.sr;
          if ((sr & SR_LF) && ((sr & SR_FV) || sim.lc != 1)) {
            sim.lc = (sim.lc - 1) & M24;
            add_cycles(d);
            d = go_back(sim.ssh[sim.sp & 0xF]);
          } else if ((sr & SR_LF) && (sim.sp & 0xF) >= 2) {
            // the last pass: the loop ends, with no stack underflow to
            // stop at; LA moves back, which ends no pass at d
            sim_loop_exit();
            sim.ev = 0;
            add_cycles(d);
            d = straight_on(d);
          } else {
            at_la = true;
            looked = true;
            break;
          }
        } else {
          add_cycles(d);
          d = straight_on(d);
        }
        if (SIM_UNLIKELY(count_down(left) || (d->flags & ~SIM_DF_LOOP) != 0 ||
                         (LIVE_CYCLES && sim.cycles >= cyc_max)))
          break;
      }
      if (!looked) continue;
      // a run that d started counted its copies off; the look below asks
      // only whether one did
      before = left + ((sim.ev & SIM_EV_RUN) ? 1 : 0);
    } else {
      if (SIM_UNLIKELY(d->flags != 0)) {
        uint8_t flags = d->flags;
        if (flags & ~SIM_DF_LOOP) {
          if (flags & SIM_DF_PAGE) {
            d = entry(pc0(*d));
            continue;
          }
          uint32_t pc = pc0(*d);
          if (flags & SIM_DF_DECODE) {
            sim_decode_into(d, pc);
            flags = d->flags;  // its length tells whether LA - 1 ends a pass
          }
          if (!sim.first) {
            if ((flags & SIM_DF_BP) && (*bp_id = sim_code_bp_at(pc)) != 0) {
              cause = DI_WAIT_CODEBP;
              break;
            }
            if (flags & SIM_DF_UNTIL) {
              cause = DI_WAIT_CONTINUEUNTIL;
              break;
            }
          }
        }
        at_la = flags & SIM_DF_LOOP;
      }
      sim.pc = d->next;
      before = left;
      next = d->fn(*d);
    }
    uint64_t run_frames = 0;  // copies a run counted off, with their frames
    if constexpr (TRACE_RUNS) {
      run_frames = before - left;
      if (SIM_UNLIKELY(run_frames != 0))
        tools.cycles_seen();  // the copies' cycles are in their frames
    }
    // The pass of a loop that ends at d (it fell through to LA + 1): LC
    // counts it and the PC goes back to the loop's start, or the loop ends.
    // A run of copies that d started took care of the loop ends in it.
    auto loop_end = [&] {
      if (next != sim.la1 || next != d->next || (RUNS && left != before)) return;
      uint32_t sr = sim.sr;
      if ((sr & SR_LF) && ((sr & SR_FV) || sim.lc != 1)) {  // another pass
        sim.lc = (sim.lc - 1) & M24;
        next = sim.ssh[sim.sp & 0xF];
      } else {
        sim.pc = next;
        sim_loop_end();
        next = sim.pc;
        sim.ev &= ~SIM_EV_LOOP;  // the loop's exit moved LA back
      }
    };
    if (SIM_UNLIKELY(sim.ev != 0)) {
      sim.ev &= ~SIM_EV_RUN;  // left is what the run left
      if (sim.ev & SIM_EV_BEFORE) {  // not executed: leave it as it was
        sim.ev &= ~(SIM_EV_BEFORE | SIM_EV_FIRST | SIM_EV_LOOP);
        sim.first = false;
        sim.icount -= left;  // nothing more is counted
        n += left;
        left = 0;
        continue;
      }
      if (TOOLS) tools.note(pc0(*d), d->len, d->cyc + tools.cycles_added());
      if (sim.ev & SIM_EV_FIRST) {
        sim.ev &= ~SIM_EV_FIRST;
        sim.first = false;
      }
      if ((sim.ev & SIM_EV_LOOP) || at_la) {  // at LA, or LA moved: the loop may end here
        sim.ev &= ~SIM_EV_LOOP;
        loop_end();
      }
      if (sim.ev != 0) {  // counted, then looked at
        sim.icount -= left - 1;
        n += left - 1;
        left = 1;
      }
    } else {
      if (TOOLS) tools.note(pc0(*d), d->len, d->cyc);
      if (at_la) loop_end();
    }
    if constexpr (TRACE_RUNS) tools.recorded += run_frames;
    left--;
    if constexpr (LIVE_CYCLES)
      sim.cycles += d->cyc;
    else
      cyc += d->cyc;
    if (next == d->next)  // straight on, maybe onto a SIM_DF_PAGE entry
      d = straight_on(d);
    else
      d = entry(next);
  }
  sim.icount -= left;
  n += left;
  left = 0;
  sim.rep_fast = false;
  sim_tools.runs_traced = false;
  sim.cycles += cyc;
  sim.pc = pc0(*d);
  *budget = n;
  return cause;
}

template <bool CYCLE_LIMIT>
static uint32_t run_with_tools(uint64_t *budget, uint32_t *bp_id) {
  switch (sim_tools.on & 7) {
    case 1: return run_loop<CYCLE_LIMIT, 1>(budget, bp_id);
    case 2: return run_loop<CYCLE_LIMIT, 2>(budget, bp_id);
    case 3: return run_loop<CYCLE_LIMIT, 3>(budget, bp_id);
    case 4: return run_loop<CYCLE_LIMIT, 4>(budget, bp_id);
    case 5: return run_loop<CYCLE_LIMIT, 5>(budget, bp_id);
    case 6: return run_loop<CYCLE_LIMIT, 6>(budget, bp_id);
    case 7: return run_loop<CYCLE_LIMIT, 7>(budget, bp_id);
    default: return run_loop<CYCLE_LIMIT, 0>(budget, bp_id);
  }
}

uint32_t sim_run(uint64_t *budget, uint32_t *bp_id) {
  if (SIM_UNLIKELY(sim_tools.on != 0)) {
    if (sim.cyc_stop != UINT64_MAX) return run_with_tools<true>(budget, bp_id);
    return run_with_tools<false>(budget, bp_id);
  }
  if (sim.cyc_stop != UINT64_MAX) return run_loop<true, 0>(budget, bp_id);
  return run_loop<false, 0>(budget, bp_id);
}
