// Coverage, trace and profiling as the simulator records them, and the
// direct commands the simulator answers. The run loop records through
// SimToolsRun while a tool is on; the entry points read
// and clear what it wrote, holding the simulated state.
#include "platform/simulator/sim_tools.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

SimTools sim_tools;

namespace {

void *must(void *p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void clear_coverage() {
  free(sim_tools.covered);
  sim_tools.covered = nullptr;
}

void clear_trace() {
  free(sim_tools.ring);
  sim_tools.ring = nullptr;
  sim_tools.recorded = sim_tools.fetched = 0;
}

void clear_profile() {
  for (SimProfPage *&p : sim_tools.prof) {
    free(p);
    p = nullptr;
  }
}

// The number of frames the ring still holds.
uint64_t held() {
  return sim_tools.recorded < SIM_TRACE_FRAMES ? sim_tools.recorded : SIM_TRACE_FRAMES;
}

// The frame k places back from the newest (0: the newest).
const SimTraceFrame &back(uint64_t k) {
  return sim_tools.ring[(sim_tools.recorded - 1 - k) & (SIM_TRACE_FRAMES - 1)];
}

uint64_t executions(uint32_t a) {
  const SimProfPage *p = sim_tools.prof[a >> SIM_PAGE_BITS];
  return p ? p->cell[a & SIM_PAGE_MASK].count : 0;
}

// Sum of the cycles of n addresses from a (n at most 2^24).
uint64_t cycles_of(uint32_t a, uint64_t n) {
  uint64_t sum = 0;
  while (n > 0) {
    uint32_t in_page = SIM_PAGE_WORDS - (a & SIM_PAGE_MASK);
    uint64_t take = n < in_page ? n : in_page;
    const SimProfPage *p = sim_tools.prof[a >> SIM_PAGE_BITS];
    if (p)
      for (uint64_t i = 0; i < take; i++) sum += p->cell[(a & SIM_PAGE_MASK) + i].cycles;
    n -= take;
    a = (uint32_t)((a + take) & M24);
  }
  return sum;
}

void val_put(DiValueT *v, uint64_t x) {
  for (int i = 7; i >= 0; i--, x >>= 8) v->b[i] = (DiUInt8T)(x & 0xFF);
}

// The words of the instruction at a as its decoding has them. Every
// instruction that ran has one; words never decoded count as one word each
// (they never ran, so their count is 0), and nothing is decoded here: a
// request over all of P memory must not build its decoding.
uint32_t insn_words(uint32_t a) {
  const SimDecPage *p = sim.dpg[a >> SIM_PAGE_BITS];
  if (!p || (p->e[a & SIM_PAGE_MASK].flags & SIM_DF_DECODE)) return 1;
  return p->e[a & SIM_PAGE_MASK].len;
}

// Room for the longest answer (the statistics, two 20-digit counts).
char answer_text[128];

// An answer goes through the miscellaneous call-back when the debugger
// registered one, else into the response record.
DiReturnT answer(DiUserInfoT *info, const char *text) {
  snprintf(answer_text, sizeof answer_text, "%s\n", text);
  auto misc = reinterpret_cast<DiCbMiscellaneousT>(sim_di_callback(DI_CB_MISCELLANEOUS));
  if (misc)
    misc(DI_CB_MISCELLANEOUS, "%s", answer_text);
  else if (info && info->duiKind == DI_UI_RESPONSE)
    info->u.szResponse = answer_text;
  return DI_OK;
}

bool starts(const char *s, const char *prefix) {
  return strncmp(s, prefix, strlen(prefix)) == 0;
}

DiReturnT instruction_count(const char *command, DiUserInfoT *info) {
  long space = 0, offset = 0, count = 0;
  int end = 0;
  if (sscanf(command, "get_instruction_count space=%ld,offset=%ld,count=%ld%n", &space, &offset,
             &count, &end) != 3 ||
      command[end] != 0 || space < 0 || offset < 0 || count < 0 || count > (long)M24 + 1)
    return sim_di_fail(DI_ERR_PARAM, "bad instruction count request: %.200s", command);
  DiValueT off{};
  val_put(&off, (uint64_t)offset);
  uint32_t a;
  if (!sim_di_p_offset((DiUInt32T)space, off, &a))
    return sim_di_fail(DI_ERR_PARAM, "instruction counts are kept for P memory only: %.200s",
                       command);
  uint64_t sum = 0;
  for (long i = 0; i < count; i++) {
    sum += executions(a);
    a = (a + insn_words(a)) & M24;
  }
  char text[32];
  snprintf(text, sizeof text, "%" PRIu64, sum);
  return answer(info, text);
}

}  // namespace

SimProfPage *sim_prof_page(uint32_t page) {
  SimProfPage *p = static_cast<SimProfPage *>(must(calloc(1, sizeof(SimProfPage))));
  sim_tools.prof[page] = p;
  return p;
}

void sim_tools_free() {
  sim_tools.on = 0;
  clear_coverage();
  clear_trace();
  clear_profile();
}

DiReturnT sim_tools_coverage_switch(DiBoolT on) {
  if (!on) {
    sim_tools.on &= ~SIM_TOOL_COVERAGE;
    return DI_OK;
  }
  clear_coverage();
  // Untouched parts of the map cost no memory.
  sim_tools.covered = static_cast<uint8_t *>(must(calloc((size_t)M24 + 1, 1)));
  sim_tools.on |= SIM_TOOL_COVERAGE;
  return DI_OK;
}

DiReturnT sim_tools_coverage_get(const DiAddrT &start, DiUInt32T size, DiUInt32T *words) {
  if (size == 0) return DI_OK;
  if (!words) return sim_di_fail(DI_ERR_PARAM, "DiCoverageGetInfo: no result place");
  uint32_t a;
  bool p = sim_di_p_offset(start.dnMemSpace, start.dvOffset, &a);
  for (DiUInt32T i = 0; i < size; i++)
    words[i] = p && sim_tools.covered ? sim_tools.covered[(a + i) & M24] : 0;
  return DI_OK;
}

DiReturnT sim_tools_trace_switch(DiBoolT on) {
  if (!on) {
    sim_tools.on &= ~SIM_TOOL_TRACE;
    return DI_OK;
  }
  clear_trace();
  sim_tools.ring =
      static_cast<SimTraceFrame *>(must(calloc(SIM_TRACE_FRAMES, sizeof(SimTraceFrame))));
  sim_tools.on |= SIM_TOOL_TRACE;
  return DI_OK;
}

DiReturnT sim_tools_trace_new(DiUInt32T max, DiTraceNewFramesT *frames) {
  if (!frames) return sim_di_fail(DI_ERR_PARAM, "DiTraceGetNrOfNewFrames: no result place");
  uint64_t unread = sim_tools.recorded - sim_tools.fetched;
  uint64_t n = unread < SIM_TRACE_FRAMES ? unread : SIM_TRACE_FRAMES;
  frames->dnNewFrames = (DiUInt32T)(n < max ? n : max);
  frames->fOverflow = unread > SIM_TRACE_FRAMES ? 1 : 0;
  return DI_OK;
}

DiReturnT sim_tools_trace_get(DiUInt32T n, DiInstrTraceT *trace) {
  if (!trace) return sim_di_fail(DI_ERR_PARAM, "DiTraceGetInstructions: no result place");
  uint64_t want = n < trace->dnNrEntries ? n : trace->dnNrEntries;
  if (want > held()) want = held();
  if (want > 0 && !trace->pditEntries)
    return sim_di_fail(DI_ERR_PARAM, "DiTraceGetInstructions: no entries");
  for (uint64_t i = 0; i < want; i++) {  // oldest first
    DiInstrTraceEntryT &e = trace->pditEntries[i];
    memset(&e, 0, sizeof e);
    e.dnMemSpace = sim_di_p_space();
    val_put(&e.dvAddress, back(want - 1 - i).addr);
  }
  trace->dnNrEntries = (DiUInt32T)want;
  sim_tools.fetched = sim_tools.recorded;
  return DI_OK;
}

DiReturnT sim_tools_trace_print(DiUInt32T frames, DiPrintRawTraceT print) {
  if (!print) return sim_di_fail(DI_ERR_PARAM, "DiTracePrintRawInfo: no print function");
  uint64_t n = frames < held() ? frames : held();
  char line[64];
  for (uint64_t i = n; i > 0; i--) {  // oldest first
    const SimTraceFrame &f = back(i - 1);
    snprintf(line, sizeof line, "P:$%06x %5u\n", f.addr, f.cycles);
    print(line);
  }
  sim_tools.fetched = sim_tools.recorded;
  return DI_OK;
}

DiReturnT sim_tools_profiling_switch(DiBoolT on) {
  if (!on) {
    sim_tools.on &= ~SIM_TOOL_PROFILE;
    return DI_OK;
  }
  clear_profile();
  sim_tools.on |= SIM_TOOL_PROFILE;
  return DI_OK;
}

DiReturnT sim_tools_profile_get(DiProfileT *profile) {
  if (!profile || (profile->dnEntries > 0 && !profile->ppdpeEntries))
    return sim_di_fail(DI_ERR_PARAM, "DiProfileGetInfo: no request");
  for (DiUInt32T i = 0; i < profile->dnEntries; i++) {
    DiProfileEntryT *e = profile->ppdpeEntries[i];
    if (!e) return sim_di_fail(DI_ERR_PARAM, "DiProfileGetInfo: entry %u missing", i);
    uint32_t a;
    uint64_t sum = 0;
    if (sim_di_p_offset(e->dnMemSpace, e->dvStart, &a)) {
      uint64_t n = e->dnSize;
      if (n > (uint64_t)M24 + 1 - a) n = (uint64_t)M24 + 1 - a;  // to the end of P memory
      sum = cycles_of(a, n);
    }
    val_put(&e->dvResult, sum);
  }
  return DI_OK;
}

DiReturnT sim_tools_direct_command(const char *command, DiUserInfoT *info) {
  // A command typed as a line comes with its line end.
  std::string line = command ? command : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  const char *c = line.c_str();
  if (strcmp(c, "instruction_count_available") == 0) return answer(info, "yes");
  if (starts(c, "get_instruction_count ")) return instruction_count(c, info);
  if (strcmp(c, "post_prepare_init") == 0 || strcmp(c, "post_prepare_finalize") == 0 ||
      starts(c, "target_config_item."))
    return DI_OK;
  if (strcmp(c, "set_breakpoint_mode_available") == 0) return answer(info, "normal");
  if (strcmp(c, "statistics") == 0) {
    char text[96];
    snprintf(text, sizeof text, "instructions executed: %" PRIu64 ", cycles: %" PRIu64, sim.icount,
             sim.cycles);
    return answer(info, text);
  }
  if (strcmp(c, "set_breakpoint_mode normal") == 0) return DI_OK;
  if (starts(c, "set_breakpoint_mode "))
    return sim_di_fail(DI_ERR_NONFATAL, "breakpoint mode not supported by the simulator: %.200s",
                       c + strlen("set_breakpoint_mode "));
  return sim_di_fail(DI_ERR_NOTSUPPORTED, "direct command not supported: %.200s", c);
}
