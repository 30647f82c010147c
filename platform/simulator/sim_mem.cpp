// Memory of the DSP563xx simulator: P, X and Y spaces of 24-bit words over
// the full 24-bit address range, each one array of 2^24 words mapped once.
// The system provides a page of it on the first write; a read of a word
// never written gives 0 and takes no memory. The pages of predecoded
// instructions shadow P memory.
//
// The interpreter looks at a byte per page of 4K words before an access: a
// page that holds a watched address (data breakpoint) is marked, so only
// accesses to such pages pay for the check; writes to P (decodings) and to
// the host-I/O port's page are marked too.
#include "platform/simulator/sim.h"

#include <sys/mman.h>

#include <initializer_list>
#include <new>
#include <stdlib.h>
#include <string.h>

SimCore sim;

static constexpr size_t kSpaceBytes = sizeof(uint32_t) << 24;

void sim_mem_free() {
  for (int s = 0; s < 3; s++) {
    if (sim.mem[s]) munmap(sim.mem[s], kSpaceBytes);
    sim.mem[s] = nullptr;
  }
  for (uint32_t i = 0; i < SIM_NPAGES; i++) {
    delete sim.dpg[i];
    sim.dpg[i] = nullptr;
  }
}

// Fresh mappings read 0 and take memory only where they are written.
void sim_mem_clear() {
  sim_mem_free();
  for (int s = 0; s < 3; s++) {
    void *p = mmap(nullptr, kSpaceBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    sim.mem[s] = static_cast<uint32_t *>(p);
  }
}

uint32_t sim_peek(int s, uint32_t a) { return sim.mem[s][a & M24]; }

void sim_poke(int s, uint32_t a, uint32_t v) {
  a &= M24;
  sim.mem[s][a] = v & M24;
  if (s == SIM_P) sim_dec_invalidate(a);
}

uint32_t sim_rd_slow(int s, uint32_t a) {
  uint32_t v = sim_peek(s, a);
  if (sim.rwatch[s][(a & M24) >> SIM_PAGE_BITS]) sim_watch_access(s, a, v, false);
  return v;
}

void sim_wr_slow(int s, uint32_t a, uint32_t v) {
  sim_poke(s, a, v);
  if (sim.wwatch[s][(a & M24) >> SIM_PAGE_BITS]) sim_watch_access(s, a, v & M24, true);
  if (s == SIM_Y && (a & M24) >> SIM_PAGE_BITS == SIM_HOSTIO_PAGE) sim_hostio_write(a & M24, v);
}

void sim_mem_rewatch() {
  sim.xy_watched = false;
  for (int s = 0; s < 3; s++)
    for (uint32_t i = 0; i < SIM_NPAGES; i++) {
      sim.wslow[s][i] = sim.wwatch[s][i] || s == SIM_P ||
                        (s == SIM_Y && i == SIM_HOSTIO_PAGE);
      if (s != SIM_P && sim.rwatch[s][i]) sim.xy_watched = true;
    }
  sim_xy_slow_update();
}

void sim_xy_slow_update() {
  sim.xy_slow = sim.xy_watched ? 0xFF : sim.agu_slow;
  sim.xy_slow_n = sim.xy_watched ? 0xFF : (uint8_t)(sim.agu_slow & ~sim.agu_rev);
}

// An entry that decodes itself before it next runs. The rest of it stays
// as it was: an instruction that overwrites its own words is still running,
// and its handler and the run loop read its fields after the write. Its
// flags stay too: they belong to the address, not to the word.
static void dec_reset(SimDec *d) {
  d->fn = sim_op_decode;
  d->flags |= SIM_DF_DECODE;
}

void sim_dec_page_flags(uint32_t page, SimDecPage *p);  // sim_di.cpp

// A fresh page of decodings: every entry is to be decoded; the flags of
// breakpoints come from the caller's breakpoint table, those of the loop
// end from LA.
SimDecPage *sim_dec_page(uint32_t page) {
  SimDecPage *p = sim.dpg[page];
  if (p == nullptr) {
    p = new SimDecPage;
    for (uint32_t i = 0; i < SIM_PAGE_WORDS + 2; i++) {
      memset(&p->e[i], 0, sizeof p->e[i]);
      p->e[i].next = ((page << SIM_PAGE_BITS) + i) & M24;
      if (i < SIM_PAGE_WORDS)
        dec_reset(&p->e[i]);
      else
        p->e[i].flags = SIM_DF_PAGE;
    }
    sim_dec_page_flags(page, p);
    for (uint32_t x : {sim.la, (sim.la - 1) & M24})
      if (x >> SIM_PAGE_BITS == page) p->e[x & SIM_PAGE_MASK].flags |= SIM_DF_LOOP;
    sim.dpg[page] = p;
  }
  return p;
}

void sim_dec_set_flag(uint32_t a, uint8_t bit, bool on) {
  SimDecPage *p = sim.dpg[(a & M24) >> SIM_PAGE_BITS];
  if (p == nullptr) return;
  SimDec &e = p->e[a & SIM_PAGE_MASK];
  e.flags = on ? (uint8_t)(e.flags | bit) : (uint8_t)(e.flags & ~bit);
}

// A P word changed: the decodings that read it (its own and that of a
// two-word instruction starting one word before) start over.
void sim_dec_invalidate(uint32_t a) {
  for (uint32_t x : {a & M24, (a - 1) & M24}) {
    SimDecPage *p = sim.dpg[x >> SIM_PAGE_BITS];
    if (p) dec_reset(&p->e[x & SIM_PAGE_MASK]);
  }
}
