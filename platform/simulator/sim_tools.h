// The simulator's recording tools: coverage (which P words ran), trace (a
// ring of the last executed addresses) and profiling (cycles and executions
// per P address), and the direct commands that read the counts. The run
// loop takes its recording variant only while one of them is on, so its
// fast path stays as it is.
#pragma once

#include <stdint.h>

#include "target/di.h"
#include "platform/simulator/sim.h"

constexpr uint32_t SIM_TOOL_COVERAGE = 1;
constexpr uint32_t SIM_TOOL_TRACE = 2;
constexpr uint32_t SIM_TOOL_PROFILE = 4;

constexpr uint32_t SIM_TRACE_FRAMES = 65536;  // a power of two

struct SimTraceFrame {
  uint32_t addr;
  uint32_t cycles;
};

struct SimProfCell {
  uint64_t cycles;
  uint64_t count;
};

struct SimProfPage {
  SimProfCell cell[SIM_PAGE_WORDS];
};

struct SimTools {
  uint32_t on;                // SIM_TOOL_ bits
  uint8_t *covered;           // one byte per P address, 1 when it ran
  SimTraceFrame *ring;        // SIM_TRACE_FRAMES frames
  uint64_t recorded;          // frames written since the trace was switched on
  uint64_t fetched;           // recorded at the last fetch
  // While trace is the only tool on and no cycle limit is set, a run of
  // copies of a multiply (sim_byte_ops.h) records its copies' frames
  // itself, after the frame of its first instruction, which the run loop
  // writes: every dispatch of a slice leaves one frame and a run one per
  // copy it counts off sim.run_left, so the first instruction's frame is
  // slice_end - sim.run_left (slice_end set when the slice is given).
  bool runs_traced;
  uint64_t slice_end;
  SimProfPage *prof[SIM_NPAGES];
};

extern SimTools sim_tools;

SimProfPage *sim_prof_page(uint32_t page);

// The recording of one run of the run loop, for the tools of mask T: the
// maps and the ring's counters are kept in locals while the loop runs (no
// handler touches them) and written back when it leaves, by any way out.
template <uint32_t T>
struct SimToolsRun {
  uint8_t *covered = nullptr;
  SimTraceFrame *ring = nullptr;
  uint64_t recorded = 0;
  SimProfPage **prof = nullptr;
  uint64_t cycles = sim.cycles;  // the counter as the loop last added to it

  // The run loop adds its own count of cycles now and then; only a handler
  // (REP) moves the counter in between.
  SIM_INLINE void cycles_seen() { cycles = sim.cycles; }
  SIM_INLINE uint32_t cycles_added() {
    uint32_t added = (uint32_t)(sim.cycles - cycles);
    cycles = sim.cycles;
    return added;
  }

  SIM_INLINE SimToolsRun() {
    if (T & SIM_TOOL_COVERAGE) covered = sim_tools.covered;
    if (T & SIM_TOOL_TRACE) {
      ring = sim_tools.ring;
      recorded = sim_tools.recorded;
    }
    if (T & SIM_TOOL_PROFILE) prof = sim_tools.prof;
  }
  SIM_INLINE ~SimToolsRun() {
    if (T & SIM_TOOL_TRACE) {
      sim_tools.recorded = recorded;
    }
  }
  SimToolsRun(const SimToolsRun &) = delete;
  SimToolsRun &operator=(const SimToolsRun &) = delete;

  // One executed instruction of len words at pc that took cycles.
  SIM_INLINE void note(uint32_t pc, uint32_t len, uint32_t cycles) {
    if (T & SIM_TOOL_COVERAGE) {
      covered[pc] = 1;
      if (len > 1) covered[(pc + 1) & M24] = 1;
    }
    if (T & SIM_TOOL_TRACE) {
      SimTraceFrame &f = ring[recorded & (SIM_TRACE_FRAMES - 1)];
      f.addr = pc;
      f.cycles = cycles;
      recorded++;
    }
    if (T & SIM_TOOL_PROFILE) {
      SimProfPage *p = prof[pc >> SIM_PAGE_BITS];
      if (SIM_UNLIKELY(p == nullptr)) p = sim_prof_page(pc >> SIM_PAGE_BITS);
      SimProfCell &c = p->cell[pc & SIM_PAGE_MASK];
      c.cycles += cycles;
      c.count++;
    }
  }
};

// Everything recorded goes and every tool is off (a new session).
void sim_tools_free();

// Bodies of the entry points, called holding the simulated state.
DiReturnT sim_tools_trace_switch(DiBoolT on);
DiReturnT sim_tools_trace_get(DiUInt32T n, DiInstrTraceT *trace);
DiReturnT sim_tools_trace_print(DiUInt32T frames, DiPrintRawTraceT print);
DiReturnT sim_tools_trace_new(DiUInt32T max, DiTraceNewFramesT *frames);
DiReturnT sim_tools_coverage_switch(DiBoolT on);
DiReturnT sim_tools_coverage_get(const DiAddrT &start, DiUInt32T size, DiUInt32T *words);
DiReturnT sim_tools_profiling_switch(DiBoolT on);
DiReturnT sim_tools_profile_get(DiProfileT *profile);
DiReturnT sim_tools_direct_command(const char *command, DiUserInfoT *info);

// Services of the entry-point layer (sim_di.cpp) for the bodies above.
DiReturnT sim_di_fail(DiReturnT code, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// The P offset of an instrument address; false when it is not in P memory.
bool sim_di_p_offset(DiUInt32T space, const DiValueT &offset, uint32_t *a);
// The instrument's id of P memory.
DiUInt32T sim_di_p_space();
// The call-back registered for the kind, or null.
DiCallbackFnT sim_di_callback(DiCallbackT kind);
