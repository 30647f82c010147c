// Memory of the DSP563xx simulator: P, X and Y spaces of 24-bit words over
// the full 24-bit address range, allocated a page at a time on first write
// (a read of a page never written gives 0 and allocates nothing), and the
// pages of predecoded instructions that shadow P memory.
//
// The interpreter goes through the fast-path views rpg/wpg; a page that
// holds a watched address (data breakpoint) is left out of them, so only
// accesses to such pages pay for the check.
#include "platform/simulator/sim.h"

#include <initializer_list>
#include <new>
#include <stdlib.h>
#include <string.h>

SimCore sim;

// Writes to these pages take the slow path: P (decodings), watched pages
// and the page of the host-I/O port.
static bool write_watched(int s, uint32_t page) {
  return sim.wwatch[s][page] || s == SIM_P || (s == SIM_Y && page == SIM_HOSTIO_PAGE);
}

static uint32_t *mem_page(int s, uint32_t page) {
  uint32_t *p = sim.pg[s][page];
  if (p == nullptr) {
    p = static_cast<uint32_t *>(calloc(SIM_PAGE_WORDS, sizeof(uint32_t)));
    if (p == nullptr) throw std::bad_alloc();
    sim.pg[s][page] = p;
    sim.rpg[s][page] = sim.rwatch[s][page] ? nullptr : p;
    sim.wpg[s][page] = write_watched(s, page) ? nullptr : p;
  }
  return p;
}

uint32_t sim_peek(int s, uint32_t a) {
  a &= M24;
  const uint32_t *p = sim.pg[s][a >> SIM_PAGE_BITS];
  return p ? p[a & SIM_PAGE_MASK] : 0;
}

void sim_poke(int s, uint32_t a, uint32_t v) {
  a &= M24;
  mem_page(s, a >> SIM_PAGE_BITS)[a & SIM_PAGE_MASK] = v & M24;
  if (s == SIM_P) sim_dec_invalidate(a);
}

uint32_t sim_rd_slow(int s, uint32_t a) {
  uint32_t v = sim_peek(s, a);
  if (sim.rwatch[s][a >> SIM_PAGE_BITS]) sim_watch_access(s, a, v, false);
  return v;
}

void sim_wr_slow(int s, uint32_t a, uint32_t v) {
  sim_poke(s, a, v);
  if (sim.wwatch[s][a >> SIM_PAGE_BITS]) sim_watch_access(s, a, v & M24, true);
  if (s == SIM_Y && (a & M24) >> SIM_PAGE_BITS == SIM_HOSTIO_PAGE) sim_hostio_write(a & M24, v);
}

void sim_mem_rewatch() {
  for (int s = 0; s < 3; s++)
    for (uint32_t i = 0; i < SIM_NPAGES; i++) {
      uint32_t *p = sim.pg[s][i];
      sim.rpg[s][i] = sim.rwatch[s][i] ? nullptr : p;
      sim.wpg[s][i] = write_watched(s, i) ? nullptr : p;
    }
}

void sim_mem_free() {
  for (int s = 0; s < 3; s++)
    for (uint32_t i = 0; i < SIM_NPAGES; i++) {
      free(sim.pg[s][i]);
      sim.pg[s][i] = sim.rpg[s][i] = sim.wpg[s][i] = nullptr;
    }
  for (uint32_t i = 0; i < SIM_NPAGES; i++) {
    delete sim.dpg[i];
    sim.dpg[i] = nullptr;
  }
}

// A fresh page of decodings: every entry decodes itself when first run;
// breakpoint flags are filled in by the caller's breakpoint table.
static void dec_reset(SimDec *d, uint32_t a) {
  d->fn = sim_op_decode;
  d->alu = nullptr;
  d->len = 0;
  d->cyc = 0;
  d->next = a;
}

void sim_dec_page_flags(uint32_t page, SimDecPage *p);  // sim_di.cpp

SimDecPage *sim_dec_page(uint32_t page) {
  SimDecPage *p = sim.dpg[page];
  if (p == nullptr) {
    p = new SimDecPage;
    for (uint32_t i = 0; i < SIM_PAGE_WORDS; i++) {
      memset(&p->e[i], 0, sizeof p->e[i]);
      dec_reset(&p->e[i], (page << SIM_PAGE_BITS) | i);
    }
    sim_dec_page_flags(page, p);
    sim.dpg[page] = p;
  }
  return p;
}

// A P word changed: the decodings that read it (its own and that of a
// two-word instruction starting one word before) start over.
void sim_dec_invalidate(uint32_t a) {
  for (uint32_t x : {a & M24, (a - 1) & M24}) {
    SimDecPage *p = sim.dpg[x >> SIM_PAGE_BITS];
    if (p) dec_reset(&p->e[x & SIM_PAGE_MASK], x);
  }
}
