// Internal state of the DSP563xx simulator library: the core registers, the
// P, X and Y memories (one mapped array each), the pages of predecoded
// instructions, and the small inline helpers (memory access, address
// arithmetic, data-ALU flags, limiting) that the instruction handlers share.
//
// One simulator per library, held in the module-level record `sim`. A
// started target executes on the library's worker thread; the entry points
// (sim_di.cpp) take the state from it at a slice boundary, so everything here
// is touched by one thread at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define SIM_LIKELY(x) __builtin_expect(!!(x), 1)
#define SIM_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define SIM_INLINE inline __attribute__((always_inline))

// A cache line. What the worker writes on every instruction and what the
// debugger's thread reads on every status poll lie on lines of their own:
// a poll that reads a line the worker writes takes it away from the worker,
// which then waits for it back.
constexpr size_t SIM_CACHE_LINE = 64;

constexpr uint32_t M24 = 0xFFFFFF;
constexpr uint64_t M48 = 0xFFFFFFFFFFFFull;
constexpr uint64_t M56 = 0xFFFFFFFFFFFFFFull;

// Condition code register bits (SR bits 7..0).
constexpr uint32_t CCR_C = 0x01;
constexpr uint32_t CCR_V = 0x02;
constexpr uint32_t CCR_Z = 0x04;
constexpr uint32_t CCR_N = 0x08;
constexpr uint32_t CCR_U = 0x10;
constexpr uint32_t CCR_E = 0x20;
constexpr uint32_t CCR_L = 0x40;
constexpr uint32_t CCR_S = 0x80;

// Other status register bits.
constexpr uint32_t SR_I_MASK = 0x300;
constexpr uint32_t SR_S0 = 1u << 10;
constexpr uint32_t SR_S1 = 1u << 11;
constexpr uint32_t SR_SC = 1u << 13;
constexpr uint32_t SR_DM = 1u << 14;
constexpr uint32_t SR_LF = 1u << 15;
constexpr uint32_t SR_FV = 1u << 16;
constexpr uint32_t SR_SA = 1u << 17;
constexpr uint32_t SR_CE = 1u << 19;
constexpr uint32_t SR_SM = 1u << 20;
constexpr uint32_t SR_RM = 1u << 21;
constexpr uint32_t SR_RESET = 0xC00300;

constexpr uint32_t OMR_SEN = 1u << 20;

// Memory spaces inside the simulator.
enum SimSpace : int { SIM_P = 0, SIM_X = 1, SIM_Y = 2 };

constexpr int SIM_PAGE_BITS = 12;
constexpr uint32_t SIM_PAGE_WORDS = 1u << SIM_PAGE_BITS;
constexpr uint32_t SIM_PAGE_MASK = SIM_PAGE_WORDS - 1;
constexpr uint32_t SIM_NPAGES = 1u << (24 - SIM_PAGE_BITS);

struct SimDec;
typedef uint32_t (*SimOpFn)(const SimDec &d);  // returns the next PC
typedef void (*SimAluFn)();

// One predecoded instruction, kept per P address. Once a word it was
// decoded from changes, SIM_DF_DECODE is set and the rest stays as it was
// until it is decoded again (the instruction may be the one running).
struct SimDec {
  SimOpFn fn;      // handler; sim_op_decode while SIM_DF_DECODE is set
  SimAluFn alu;    // data-ALU operation of a parallel instruction
  uint32_t w;      // operation word
  uint8_t len;     // 1 or 2 words (0 in an entry never decoded)
  uint8_t cyc;     // nominal cycles
  uint8_t flags;   // SIM_DF_ bits, kept across re-decoding
  uint8_t aux8;    // predecoded field, per handler
  uint32_t ext;    // extension word (the next P word)
  uint32_t next;   // address after the instruction (its own if never decoded)
  uint8_t aux;     // predecoded field, per handler
  uint8_t step;    // len * sizeof(SimDec): from this entry to the next one
  uint8_t f[6];    // predecoded fields, per handler
};
static_assert(sizeof(SimDec) == 40, "decoded entries stay 40 bytes");

// The word of an entry with its length, cycles, flags and aux8, in one
// load: entries of one word without flags have one key.
SIM_INLINE uint64_t sim_dec_key(const SimDec &d) {
  static_assert(offsetof(SimDec, aux8) == offsetof(SimDec, w) + 7, "key bytes adjoin");
  uint64_t k;
  __builtin_memcpy(&k, reinterpret_cast<const char *>(&d) + offsetof(SimDec, w), sizeof k);
  return k;
}
constexpr uint64_t SIM_KEY_FLAGS = 0xFFull << 48;  // the flags in a key

// Address of the instruction of an entry (what it last held, for one to be
// decoded; a fresh entry has length 0 and its own address as next).
SIM_INLINE uint32_t pc0(const SimDec &d) { return (d.next - d.len) & M24; }

// Flags of an entry: the run loop takes its fast path only for an entry
// without any.
constexpr uint8_t SIM_DF_BP = 1;      // a code breakpoint covers this address
constexpr uint8_t SIM_DF_UNTIL = 2;   // the run-until address
constexpr uint8_t SIM_DF_DECODE = 4;  // not decoded (since the word changed)
constexpr uint8_t SIM_DF_LOOP = 8;    // at LA, or LA - 1 if not one word: may end a DO loop pass
constexpr uint8_t SIM_DF_PAGE = 16;   // past the page: the entry is in the next one

// The entries of a page, and two past its end (SIM_DF_PAGE, for the
// addresses they stand for) that straight-line code steps onto.
struct SimDecPage {
  SimDec e[SIM_PAGE_WORDS + 2];
};

// Events an instruction raises for the run loop to look at.
constexpr uint32_t SIM_EV_DATABP = 1;   // a data breakpoint matched (data_bp_id)
constexpr uint32_t SIM_EV_MISC = 2;     // stop with the reason text
constexpr uint32_t SIM_EV_BEFORE = 4;   // ... before the instruction, not run
constexpr uint32_t SIM_EV_FIRST = 8;    // the first instruction of a resume
constexpr uint32_t SIM_EV_RECOUNT = 16; // counters moved inside the instruction
constexpr uint32_t SIM_EV_HOSTIO = 32;  // a host-I/O request waits for the debugger
constexpr uint32_t SIM_EV_LOOP = 64;    // at LA, or LA moved: look for the loop end
constexpr uint32_t SIM_EV_RUN = 128;    // a run of copies counted dispatches off run_left

struct alignas(SIM_CACHE_LINE) SimCore {
  // Registers. The arrays that handlers index by a decoded field come
  // first, within a short offset of the start. While a handler runs, pc
  // holds the address after it.
  uint32_t r[8];
  uint32_t xr[4];   // X0, X1, Y0, Y1
  // The step of +1 of Rn with no test of the kind: r goes back by m once
  // its offset r & mask has reached m. Modulo is mmask and Mn; linear is
  // $FFFFFF and $FFFFFF (only $FFFFFF goes back, to 0).
  struct {
    uint32_t mask, m;
  } inc[8];
  uint32_t pc;
  uint32_t sr, omr, sp, sc, sz, ep, vba, la, lc;
  uint32_t la1;     // (LA + 1) mod 2^24, the address that ends a loop pass
  int64_t acc[2];   // A, B: 56 bits, sign-extended to 64
  uint32_t n[8], m[8];
  uint32_t ssh[16], ssl[16];
  uint8_t mkind[8];   // by Mn: 0 linear, 1 modulo, 2 the others
  uint32_t mmask[8];  // modulo: 2^k - 1 for the smallest 2^k >= Mn + 1

  // Execution.
  uint32_t ev;          // SIM_EV_ bits
  // Dispatches left in the run loop's slice, its current one included,
  // while the loop runs without a cycle limit or a recording tool; 0
  // otherwise. A handler of a hot form may run the entries that repeat its
  // own after it, counting them off here (sim_byte_ops.h).
  uint64_t run_left;
  // The same for a REP while run_left stays 0 (a cycle limit or a recording
  // tool is on): the slice has more than one dispatch left, so the REP may
  // repeat a multiply in one go (sim_rep_fast) as it would in a run.
  bool rep_fast;
  uint32_t data_bp_id;  // id of the data breakpoint that matched
  bool first;           // executing the first instruction of a resume
  uint64_t icount, cycles;
  uint64_t ins_stop, cyc_stop;  // counts at which a count breakpoint fires
  char reason[128];             // text of a SIM_EV_MISC stop
  bool in_exception;            // inside exception entry ...
  uint32_t exception_at;        // ... running the vector word at this address

  // Memory: each space is one array of 2^24 words (sim_mem.cpp). A read of
  // a page that holds a read-watched address takes the slow way, and so do
  // writes to a write-watched page, to P (its decodings drop) and to the
  // page of the host-I/O port (wslow).
  uint32_t *mem[3];
  SimDecPage *dpg[SIM_NPAGES];
  uint8_t rwatch[3][SIM_NPAGES];  // page holds a read-watched address
  uint8_t wwatch[3][SIM_NPAGES];  // page holds a write-watched address
  uint8_t wslow[3][SIM_NPAGES];   // writes to the page take the slow way
  // The loads of the XY moves that step their two registers by +1 go the
  // fast way unless one of their registers has a bit here (a modifier
  // other than linear or modulo), or all bits are set (X or Y memory holds
  // a read-watched address).
  uint8_t xy_slow;
  uint8_t agu_slow;   // Rn with a modifier other than linear or modulo
  uint8_t agu_rev;    // Rn with reverse carry (of agu_slow)
  // xy_slow without the reverse-carry registers: the updates by +Nn and
  // none take it, as the FFT's twiddle pointers step
  uint8_t xy_slow_n;
  bool xy_watched;    // X or Y memory holds a read-watched address
};

extern SimCore sim;

// --- Memory (sim_mem.cpp) ----------------------------------------------------

uint32_t sim_rd_slow(int s, uint32_t a);
void sim_wr_slow(int s, uint32_t a, uint32_t v);
uint32_t sim_peek(int s, uint32_t a);           // debugger access, no watch
void sim_poke(int s, uint32_t a, uint32_t v);   // debugger access, no watch
void sim_mem_clear();    // memory all 0, decodings gone (maps it the first time)
void sim_mem_free();     // the memory is given back (the library is unloaded)
void sim_mem_rewatch();  // rebuild the slow-way marks after watch changes
void sim_xy_slow_update();  // after a change of agu_slow or xy_watched
SimDecPage *sim_dec_page(uint32_t page);
void sim_dec_invalidate(uint32_t a);
void sim_dec_set_flag(uint32_t a, uint8_t bit, bool on);  // pages not made yet get it when made

// Data breakpoint check of one access by the program (sim_di.cpp).
void sim_watch_access(int s, uint32_t a, uint32_t v, bool write);

// Accesses of the program: a is a 24-bit address, v a 24-bit word.
SIM_INLINE uint32_t sim_rd(int s, uint32_t a) {
  if (SIM_LIKELY(!sim.rwatch[s][a >> SIM_PAGE_BITS])) return sim.mem[s][a];
  return sim_rd_slow(s, a);
}

SIM_INLINE void sim_wr(int s, uint32_t a, uint32_t v) {
  if (SIM_LIKELY(!sim.wslow[s][a >> SIM_PAGE_BITS]))
    sim.mem[s][a] = v;
  else
    sim_wr_slow(s, a, v);
}

SIM_INLINE SimDec *sim_dec(uint32_t pc) {
  SimDecPage *p = sim.dpg[pc >> SIM_PAGE_BITS];
  if (SIM_UNLIKELY(p == nullptr)) p = sim_dec_page(pc >> SIM_PAGE_BITS);
  return &p->e[pc & SIM_PAGE_MASK];
}

void sim_decode_into(SimDec *d, uint32_t pc);

// SIM_DF_LOOP at a, from LA and what a holds: the entries that can end a
// loop pass are the one at LA, and the one at LA - 1 unless it is known to
// hold a one-word instruction (a two-word one ends at LA too). A page made
// later looks at LA itself. Inline: each DO and each loop end moves LA.
// The LA it is for is given, so that the byte written does not make the
// compiler read LA again.
SIM_INLINE void sim_dec_loop_flag(uint32_t a, uint32_t la) {
  a &= M24;
  SimDecPage *p = sim.dpg[a >> SIM_PAGE_BITS];
  if (p == nullptr) return;
  SimDec &e = p->e[a & SIM_PAGE_MASK];
  bool on = a == la || (a == ((la - 1) & M24) &&
                        ((e.flags & SIM_DF_DECODE) || e.len != 1));
  e.flags = on ? (uint8_t)(e.flags | SIM_DF_LOOP) : (uint8_t)(e.flags & ~SIM_DF_LOOP);
}
SIM_INLINE void sim_dec_loop_flag(uint32_t a) { sim_dec_loop_flag(a, sim.la); }

// The entry of pc, decoded.
SIM_INLINE SimDec *sim_dec_ready(uint32_t pc) {
  SimDec *d = sim_dec(pc);
  if (SIM_UNLIKELY(d->flags & SIM_DF_DECODE)) sim_decode_into(d, pc);
  return d;
}

// --- Values --------------------------------------------------------------------

SIM_INLINE int32_t sx24(uint32_t v) { return (int32_t)(v << 8) >> 8; }
SIM_INLINE int64_t sx48(uint64_t v) { return (int64_t)(v << 16) >> 16; }
SIM_INLINE int64_t sx56(int64_t v) { return (int64_t)((uint64_t)v << 8) >> 8; }
// A 24-bit word entering the data ALU: bits 47..24, sign above, zero below.
// (bits 23..0 of v to bits 63..40, then back down with the sign: two shifts)
SIM_INLINE int64_t al24(uint32_t v) { return (int64_t)((uint64_t)v << 40) >> 16; }
SIM_INLINE uint32_t acc_hi(int64_t a) { return (uint32_t)(a >> 24) & M24; }
SIM_INLINE uint32_t acc_lo(int64_t a) { return (uint32_t)a & M24; }
SIM_INLINE uint32_t acc_ext(int64_t a) { return (uint32_t)(a >> 48) & M24; }

// Scaling mode of SR: 0 none, 1 down, 2 up (3 reserved, taken as none).
SIM_INLINE unsigned sim_scale() {
  unsigned s = (sim.sr >> 10) & 3;
  return s == 3 ? 0 : s;
}

// N, E and U without scaling, by bits 55..46 of a result.
extern const uint8_t sim_neu_table[1024];

// N, Z, E and U of a 56-bit result under the current scaling.
SIM_INLINE uint32_t sim_nzeu(int64_t r) {
  if (SIM_LIKELY(!(sim.sr & (SR_S0 | SR_S1))))
    return sim_neu_table[(r >> 46) & 0x3FF] | (r == 0 ? CCR_Z : 0);
  static constexpr int ek[3] = {47, 48, 46};
  int k = ek[sim_scale()];
  int64_t t = r >> k;
  uint32_t f = (r < 0 ? CCR_N : 0) | (r == 0 ? CCR_Z : 0);
  if ((uint64_t)(t + 1) > 1) f |= CCR_E;
  if ((((r >> (k - 1)) ^ t) & 1) == 0) f |= CCR_U;
  return f;
}

// The data shifter and limiter on a read of a whole accumulator to a 24-bit
// destination; S and L contributions go to *sl.
SIM_INLINE uint32_t sim_lim24(int64_t d, uint32_t *sl) {
  unsigned s = sim_scale();
  if (SIM_LIKELY(s == 0)) {
    *sl |= (((d >> 46) ^ (d >> 45)) & 1) ? CCR_S : 0;
    if (SIM_LIKELY((uint64_t)(d + (1ll << 47)) < (1ull << 48)))
      return acc_hi(d);
  } else {
    int k = s == 1 ? 47 : 45;
    *sl |= (((d >> k) ^ (d >> (k - 1))) & 1) ? CCR_S : 0;
    int64_t v = s == 1 ? d >> 1 : d * 2;
    if ((uint64_t)(v + (1ll << 47)) < (1ull << 48)) return acc_hi(v);
  }
  *sl |= CCR_L;
  return d < 0 ? 0x800000 : 0x7FFFFF;
}

// S and L that a move's limiter set, into SR: written only when they add a
// bit, so that a move's read of A or B adds no read and write of SR to the
// chain of SR writes that runs through the data-ALU operations.
SIM_INLINE void sim_sr_sticky(uint32_t sl) {
  if (SIM_UNLIKELY(sl & ~sim.sr)) sim.sr |= sl;
}

// The same for a 48-bit destination (L moves of A or B).
inline uint64_t sim_lim48(int64_t d, uint32_t *sl) {
  unsigned s = sim_scale();
  int k = s == 0 ? 46 : s == 1 ? 47 : 45;
  *sl |= (((d >> k) ^ (d >> (k - 1))) & 1) ? CCR_S : 0;
  int64_t v = s == 0 ? d : s == 1 ? d >> 1 : d * 2;
  if ((uint64_t)(v + (1ll << 47)) < (1ull << 48)) return (uint64_t)v & M48;
  *sl |= CCR_L;
  return d < 0 ? 0x800000000000ull : 0x7FFFFFFFFFFFull;
}

// --- Address generation --------------------------------------------------------

uint32_t sim_agu_slow(unsigned rn, uint32_t r, uint32_t off, bool sub);
void sim_set_m(unsigned rn, uint32_t v);  // every write of Mn goes here

// The 24 bits of v in reverse order: pairs, nibbles and bytes swapped over
// 32 bits, then the top 24 taken.
SIM_INLINE uint32_t sim_rev24(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  return __builtin_bswap32(v) >> 8;
}

// Rn +off or -off with reverse carry (Mn = 0; the offset is unsigned).
SIM_INLINE uint32_t sim_agu_rev(uint32_t r, uint32_t off, bool sub) {
  off &= M24;
  if (SIM_LIKELY(off != 0 && (off & (off - 1)) == 0)) {
    // a power of two, the FFT's step: the carry (borrow) runs down from
    // its bit through the ones (zeros) below it, flipping each, and
    // stops at the first zero (one), which flips too
    uint32_t span = 2 * off - 1;
    uint32_t z = (sub ? r : ~r) & span;
    uint32_t p = z ? 1u << (31 - __builtin_clz(z)) : 1;
    return (r ^ (span & -p)) & M24;
  }
  uint32_t a = sim_rev24(r), b = sim_rev24(off);
  return sim_rev24((sub ? a - b : a + b) & M24);
}

// Rn updated by +off or -off under the modifier Mn (off is a 24-bit word).
// The modulo update (Mn + 1: one wrap).
SIM_INLINE uint32_t sim_agu_mod(unsigned rn, uint32_t r, uint32_t off, bool sub) {
  int32_t o = sx24(off);
  if (sub) o = -o;
  int32_t q = (int32_t)(sim.m[rn] & 0xFFFF) + 1;
  uint32_t mask = sim.mmask[rn];
  int32_t lo = (int32_t)(r & ~mask), hi = lo + q - 1;
  int32_t t = (int32_t)r + o;
  if (SIM_UNLIKELY(o > q || o < -q) && (o & (int32_t)mask) == 0)
    return (uint32_t)t & M24;  // a whole number of buffers away
  if (t > hi) t -= q;
  else if (t < lo) t += q;
  return (uint32_t)t & M24;
}

SIM_INLINE uint32_t sim_agu(unsigned rn, uint32_t r, uint32_t off, bool sub) {
  uint8_t kind = sim.mkind[rn];
  if (SIM_LIKELY(kind == 0)) return (sub ? r - off : r + off) & M24;
  if (SIM_LIKELY(kind == 1)) return sim_agu_mod(rn, r, off, sub);
  return sim_agu_slow(rn, r, off, sub);
}

// The same for the steps of +1 and -1, the commonest updates.
SIM_INLINE uint32_t sim_agu_inc(unsigned rn, uint32_t r) {
  uint8_t kind = sim.mkind[rn];
  if (SIM_LIKELY(kind == 0)) return (r + 1) & M24;
  if (SIM_LIKELY(kind == 1)) {
    uint32_t m = sim.m[rn] & 0xFFFF;
    uint32_t t = r + 1;
    return ((t > (r & ~sim.mmask[rn]) + m) ? t - m - 1 : t) & M24;
  }
  return sim_agu_slow(rn, r, 1, false);
}

// The same for a register whose modifier is linear or modulo, with no test
// of the kind, by the step's mask and m (sim.inc).
template <class T>
SIM_INLINE T sim_step_by(T r, uint32_t mask, uint32_t m) {
  return (r & mask) >= m ? r - m : r + 1;
}
SIM_INLINE uint32_t sim_agu_step(unsigned rn, uint32_t r) {
  return sim_step_by(r, sim.inc[rn].mask, sim.inc[rn].m);
}

// *to = the word of space s at Rn, then Rn steps by +1 (linear or modulo).
SIM_INLINE void sim_load_step(int s, unsigned rn, uint32_t *to) {
  uint32_t a = sim.r[rn];
  *to = sim.mem[s][a];
  sim.r[rn] = sim_agu_step(rn, a);
}

// A pointer above its buffer (offset past M + 1 in its 2^k block) wraps
// back by M + 1 after the step, as the general update does.
SIM_INLINE uint32_t sim_agu_dec_mod(unsigned rn, uint32_t r) {
  uint32_t m = sim.m[rn] & 0xFFFF;
  uint32_t off = r & sim.mmask[rn];
  if (off == 0) return (r + m) & M24;
  return (off > m + 1 ? r - m - 2 : r - 1) & M24;
}
SIM_INLINE uint32_t sim_agu_dec(unsigned rn, uint32_t r) {
  uint8_t kind = sim.mkind[rn];
  if (SIM_LIKELY(kind == 0)) return (r - 1) & M24;
  if (SIM_LIKELY(kind == 1)) return sim_agu_dec_mod(rn, r);
  return sim_agu_slow(rn, r, 1, true);
}

// Rn +off or -off for a register known to be linear or modulo.
SIM_INLINE uint32_t sim_agu_lm(unsigned rn, uint32_t r, uint32_t off, bool sub) {
  if (SIM_LIKELY(sim.mkind[rn] == 0)) return (sub ? r - off : r + off) & M24;
  return sim_agu_mod(rn, r, off, sub);
}

// The same for a register known to be linear, modulo or reverse carry
// (not in agu_slow & ~agu_rev).
SIM_INLINE uint32_t sim_agu_lmr(unsigned rn, uint32_t r, uint32_t off, bool sub) {
  uint8_t kind = sim.mkind[rn];
  if (SIM_LIKELY(kind == 0)) return (sub ? r - off : r + off) & M24;
  if (SIM_LIKELY(kind == 1)) return sim_agu_mod(rn, r, off, sub);
  return sim_agu_rev(r, off, sub);
}

// The updates of an XY move (00 none, 01 +Nn, 10 -1, 11 +1) for a register
// known to be linear or modulo, or reverse carry for +Nn: no way to the
// other modifiers.
SIM_INLINE uint32_t sim_agu_xy_lm(unsigned mm, unsigned rn, uint32_t r) {
  if (mm == 3) return sim_agu_step(rn, r);
  if (mm == 0) return r;
  if (mm == 1) return sim_agu_lmr(rn, r, sim.n[rn], false);
  return sim.mkind[rn] == 0 ? (r - 1) & M24 : sim_agu_dec_mod(rn, r);
}

// --- Shared operations (sim_exec.cpp, sim_alu.cpp, sim_decode.cpp) --------------

struct SimCondTable {
  uint16_t m[256];  // by CCR: bit cc set when condition cc is true
};
extern const SimCondTable sim_cond_table;
SIM_INLINE bool sim_cond(unsigned cc) {
  return (sim_cond_table.m[sim.sr & 0xFF] >> (cc & 15)) & 1;
}

void sim_set_sr(uint32_t v);  // instruction write of SR (checks modes)
void sim_set_omr(uint32_t v);
void sim_set_la(uint32_t v);
void sim_stack_overflow();   // a push onto a full stack
void sim_stack_underflow();  // a pop from an empty one

SIM_INLINE void sim_push(uint32_t hi, uint32_t lo) {
  uint32_t p = sim.sp & 0xF;
  if (SIM_UNLIKELY(p == 15)) {
    sim_stack_overflow();
    return;
  }
  p++;
  sim.sp = (sim.sp & ~0xFu) | p;
  sim.sc = p;
  sim.ssh[p] = hi & M24;
  sim.ssl[p] = lo & M24;
}

SIM_INLINE void sim_pop() {
  uint32_t p = sim.sp & 0xF;
  if (SIM_UNLIKELY(p == 0)) {
    sim_stack_underflow();
    return;
  }
  p--;
  sim.sp = (sim.sp & ~0xFu) | p;
  sim.sc = p;
}
void sim_loop_exit();
void sim_loop_end();  // the instruction at LA fell through to LA + 1
void sim_stop_misc(bool before, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));

uint32_t sim_reg_rd(unsigned code, uint32_t *sl);  // 6-bit register code
void sim_reg_wr(unsigned code, uint32_t v);

// Result of a data-ALU arithmetic operation into accumulator D: r is the
// unwrapped sum, c the carry bit (CCR_C or 0) when chg_c is set.
void sim_arith_result(unsigned D, int64_t r, uint32_t c, bool chg_c,
                      bool rounding = false);
int64_t sim_round(int64_t d, bool *ovf);
void sim_alu_add(unsigned D, int64_t s);
void sim_alu_sub(unsigned D, int64_t s);
void sim_alu_cmp(int64_t d, int64_t s);  // flags of d - s
void sim_mac_result(unsigned D, int64_t base, int64_t f, bool round);
void sim_logic_result(unsigned D, uint32_t d1, uint32_t c, bool chg_c);

uint32_t sim_op_decode(const SimDec &d);  // decode, then run
void sim_exception(uint32_t vector, uint32_t ret);

// A handler that another instruction runs (the repeated one of a REP, a
// vector word in exception entry) runs its own instruction only.
struct SimOneInstruction {
  uint64_t saved = sim.run_left;
  bool saved_rep = sim.rep_fast;
  SimOneInstruction() { sim.run_left = 0; sim.rep_fast = false; }
  ~SimOneInstruction() {
    sim.run_left = saved;
    sim.rep_fast = saved_rep;
  }
};

// Core state after a hardware reset (memory and counters stay).
void sim_reset_core();
// Runs up to *budget dispatches, counting it down; returns the stop cause
// (0 when the budget ran out), with the breakpoint id in *bp_id.
uint32_t sim_run(uint64_t *budget, uint32_t *bp_id);
// Breakpoint lookup at a P address (sim_di.cpp): the id, or 0.
uint32_t sim_code_bp_at(uint32_t pc);
// Count breakpoints reached (sim_di.cpp): cause and id, or 0.
uint32_t sim_count_bp_reached(uint32_t *bp_id);

// --- Host-I/O port (sim_hostio.cpp) -------------------------------------------------

// Y:$FFFFE0 stream, E1 buffer address in X, E2 byte count (then the bytes
// moved), E3 error, E4 request (1 output, 2 input, +0x10 three bytes a word).
constexpr uint32_t SIM_HOSTIO_BASE = 0xFFFFE0;
constexpr uint32_t SIM_HOSTIO_PAGE = SIM_HOSTIO_BASE >> SIM_PAGE_BITS;
constexpr uint32_t SIM_HOSTIO_MAX = 4096;  // bytes of one request

struct SimHostioCall {
  uint32_t kind;  // DI_CB_APPLI_OUTPUT or DI_CB_APPLI_INPUT
  uint32_t stream, address, count;
  bool packed;
  char bytes[SIM_HOSTIO_MAX];
};

// A program write to the port's page (after the word is stored).
void sim_hostio_write(uint32_t a, uint32_t v);
// A request waits for the debugger (the worker does not run meanwhile).
bool sim_hostio_waiting();
// With the state held: the waiting request, with the output bytes.
bool sim_hostio_take(SimHostioCall *call);
// With the state held: the call-back's answer; the program goes on.
void sim_hostio_finish(const SimHostioCall &call, uint32_t moved, uint32_t error);
// The waiting request is forgotten (the target stopped instead).
void sim_hostio_drop();
