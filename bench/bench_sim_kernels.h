// The simulator's speed suite (bench/sim_kernels.asm): the kernels, their
// results computed here from the same data, and runs of a kernel to its
// STOP in the simulator library through its entry points. Shared by
// bench_sim (the library alone, with trace recording, with a cycle
// breakpoint) and bench_sim_nw (qpk -nw "C" against the library).
#pragma once

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_di.h"
#include "target/di.h"
#include "target/dsp563xx_regs.h"

namespace kern {

struct Lib {
  void *handle = nullptr;
#define SIM_SLOT(name) decltype(&::name) name = nullptr;
  DI_ENTRY_POINTS(SIM_SLOT)
#undef SIM_SLOT

  bool open(const std::string &path) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
#define SIM_BIND(name)                                                  \
  name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));     \
  if (!name) return false;
    DI_ENTRY_POINTS(SIM_BIND)
#undef SIM_BIND
    return DiGdiOpen(294, 294, 0, nullptr, nullptr) == DI_OK;
  }
  ~Lib() {
    if (!handle) return;
    if (DiGdiClose) DiGdiClose(0);
    dlclose(handle);
  }
};

constexpr uint32_t M24 = 0xFFFFFF;
enum Space : uint32_t { SP_P = 1, SP_X = 2, SP_Y = 3 };

// --- The data ALU's arithmetic, for the expected results ---------------------

inline int64_t sx24(uint32_t v) { return (int32_t)(v << 8) >> 8; }
inline int64_t al24(uint32_t v) { return sx24(v) * (1ll << 24); }           // into A1
inline int64_t prod(uint32_t x, uint32_t y) { return sx24(x) * sx24(y) * 2; }  // fractional
// A whole accumulator read to 24 bits: the limiter, no scaling.
inline uint32_t lim24(int64_t a) {
  if (a >= (1ll << 47)) return 0x7FFFFF;
  if (a < -(1ll << 47)) return 0x800000;
  return (uint32_t)(a >> 24) & M24;
}
// What the fill routines write: n words from first, adding step each.
inline std::vector<uint32_t> fill(int64_t first, int64_t step, int n) {
  std::vector<uint32_t> v;
  for (int i = 0; i < n; i++) v.push_back((uint32_t)(first + i * step) & M24);
  return v;
}

// --- Reading the results ------------------------------------------------------

inline std::vector<uint32_t> read(Lib &l, uint32_t space, uint32_t at, uint32_t n) {
  std::vector<DiMemValueT> v(n);
  std::vector<uint32_t> out;
  if (l.DiMemoryRead(BenchAddr(space, at), v.data(), n) != DI_OK) return out;
  for (auto &m : v) out.push_back((uint32_t)m.dvValue.b[5] << 16 | (uint32_t)m.dvValue.b[6] << 8 | m.dvValue.b[7]);
  return out;
}

inline int64_t reg(Lib &l, uint32_t n) {
  DiRegisterValueT v{};
  l.DiRegisterRead(n, &v);
  uint64_t r = 0;
  for (int i = 0; i < 8; i++) r = r << 8 | v.dvValue.b[i];
  return (int64_t)r;
}

// Where the words differ first, or "".
inline std::string differ(const char *what, const std::vector<uint32_t> &got,
                          const std::vector<uint32_t> &want) {
  if (got.size() != want.size()) return std::string(what) + ": not read";
  for (size_t i = 0; i < want.size(); i++)
    if (got[i] != want[i]) {
      char b[160];
      snprintf(b, sizeof b, "%s[%zu] = $%06x, expected $%06x", what, i, got[i], want[i]);
      return b;
    }
  return "";
}

// --- The kernels --------------------------------------------------------------

inline std::string check_fir(Lib &l) {
  auto h = fill(-131072, 4099, 64), in = fill(-100000, 6007, 32);
  std::vector<uint32_t> d(64, 0), out;
  unsigned p = 0;
  for (int n = 0; n < 32; n++) {
    d[p] = in[n];
    int64_t a = 0;
    for (int k = 0; k < 64; k++) a += prod(d[(p + k) % 64], h[k]);
    p = (p + 63) % 64;
    out.push_back(lim24(a));
  }
  return differ("X:fir_out", read(l, SP_X, 0x1200, 32), out);
}

inline std::string check_iir(Lib &l) {
  auto c = fill(0x100000, -0x8000, 16), in = fill(-0x40000, 0x4000, 32);
  uint32_t w[8] = {};
  std::vector<uint32_t> out;
  for (int n = 0; n < 32; n++) {
    int64_t a = al24(in[n]);
    for (int s = 0; s < 4; s++) {
      uint32_t w1 = w[2 * s], w2 = w[2 * s + 1];
      a -= prod(w1, c[4 * s]);
      a -= prod(w2, c[4 * s + 1]);
      uint32_t wn = lim24(a);
      a += prod(w1, c[4 * s + 2]);
      a += prod(w2, c[4 * s + 3]);
      w[2 * s] = wn;
      w[2 * s + 1] = w1;
    }
    out.push_back(lim24(a));
  }
  return differ("X:iir_out", read(l, SP_X, 0x1500, 32), out);
}

inline unsigned rev5(unsigned k) {
  unsigned r = 0;
  for (int i = 0; i < 5; i++) r |= ((k >> i) & 1) << (4 - i);
  return r;
}

inline std::string check_fft(Lib &l) {
  auto re = fill(-0x180000, 0xC35, 64), im = fill(0x140000, -0xA600, 64);
  auto wr = fill(0x300000, -0x30000, 32), wi = fill(-0x300000, 0x30000, 32);
  std::vector<uint32_t> ore(64), oim(64);
  for (unsigned k = 0; k < 32; k++) {
    uint32_t br = re[k + 32], bi = im[k + 32], ar = re[k], ai = im[k];
    unsigned j = rev5(k);
    uint32_t tr = lim24(prod(br, wr[j]) - prod(bi, wi[j]));
    uint32_t ti = lim24(prod(br, wi[j]) + prod(wr[j], bi));
    ore[k] = lim24(al24(ar) + al24(tr));
    oim[k] = lim24(al24(ai) + al24(ti));
    ore[k + 32] = lim24(al24(ar) - al24(tr));
    oim[k + 32] = lim24(al24(ai) - al24(ti));
  }
  std::string e = differ("X:fft_out", read(l, SP_X, 0x1900, 64), ore);
  return e.empty() ? differ("Y:fft_out", read(l, SP_Y, 0x1900, 64), oim) : e;
}

inline std::string check_copy(Lib &l) {
  auto src = fill(-300000, 2311, 256);
  std::string e = differ("Y:cp_do", read(l, SP_Y, 0x2000, 256), src);
  return e.empty() ? differ("Y:cp_rep", read(l, SP_Y, 0x2100, 256), src) : e;
}

inline std::string check_ctl(Lib &l) {
  auto tab = fill(-1600, 100, 64);
  int64_t b = 0;
  uint32_t zeros = 0, big = 0;
  for (uint32_t v : tab) {
    if (v == 0) zeros++;
    else if (sx24(v) < 0) b -= al24(v);
    else if (sx24(v) > 2000) big++;
    else b += al24(v);
  }
  int64_t got_b = (int64_t)((uint64_t)reg(l, DSP_B) << 8) >> 8;
  if (got_b != b || reg(l, DSP_R0 + 1) != zeros || reg(l, DSP_R0 + 3) != big) {
    char m[160];
    snprintf(m, sizeof m, "B=%lld r1=%lld r3=%lld, expected %lld %u %u", (long long)got_b,
             (long long)reg(l, DSP_R0 + 1), (long long)reg(l, DSP_R0 + 3), (long long)b, zeros, big);
    return m;
  }
  return "";
}

inline std::string check_mac(Lib &l) {
  auto x = fill(-200000, 1601, 256), y = fill(150000, -1201, 256);
  int64_t a = 0;
  for (unsigned i = 0; i < 288; i++) a += prod(x[i % 256], y[i % 256]);
  return differ("X:mac_out", read(l, SP_X, 0x2900, 1), {lim24(a)});
}

struct Kernel {
  const char *name;  // label k_<name> and n_<name>
  std::string (*check)(Lib &);
};

inline const std::vector<Kernel> &kernels() {
  static const std::vector<Kernel> k = {{"fir", check_fir},   {"iir", check_iir},
                                        {"fft", check_fft},   {"copy", check_copy},
                                        {"ctl", check_ctl},   {"mac", check_mac}};
  return k;
}

// --- The program --------------------------------------------------------------

struct Program {
  std::vector<std::pair<uint32_t, uint32_t>> p;  // P words
  std::map<std::string, uint32_t> labels;
};

// a56's load file: "P 0100 56F400" words and "I 000100 name" labels.
inline bool read_lod(const std::string &path, Program *prog) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string kind, a, w;
    if (!(ls >> kind >> a >> w)) continue;
    if (kind == "P")
      prog->p.push_back({(uint32_t)std::stoul(a, nullptr, 16), (uint32_t)std::stoul(w, nullptr, 16)});
    else if (kind == "I")
      prog->labels[w] = (uint32_t)std::stoul(a, nullptr, 16);
  }
  return !prog->p.empty();
}

inline uint32_t entry_of(const Program &prog, const Kernel &k) {
  return prog.labels.at(std::string("k_") + k.name);
}
// Where the pass count lies: the immediate word of "move #>n,x0".
inline uint32_t count_at(const Program &prog, const Kernel &k) {
  return prog.labels.at(std::string("n_") + k.name) + 1;
}

// The program in the library with the kernel's pass count, PC at its entry.
inline void load(Lib &l, const Program &prog, const Kernel &k, uint32_t passes) {
  for (auto [a, w] : prog.p) {
    DiMemValueT v = BenchWord(w);
    l.DiMemoryWrite(BenchAddr(SP_P, a), &v, 1);
  }
  DiMemValueT n = BenchWord(passes);
  l.DiMemoryWrite(BenchAddr(SP_P, count_at(prog, k)), &n, 1);
  l.DiRegisterWrite(DSP_PC, BenchWord(entry_of(prog, k)));
}

inline DiExitStatusT wait(Lib &l) {
  DiExitStatusT st{};
  do l.DiExecGetStatus(&st);
  while (st.dnCause == DI_WAIT_RUNNING);
  return st;
}

// Instructions of a run of one pass and of each further one, counted by
// single steps to the STOP (which is counted), a REP #n as its n
// repetitions and itself (one step runs them all); false when a step
// stopped otherwise.
inline bool count_instructions(const std::string &path, const Program &prog, const Kernel &k,
                               uint64_t *first, uint64_t *per_pass) {
  uint64_t c[2];
  for (uint32_t passes = 1; passes <= 2; passes++) {
    Lib l;
    if (!l.open(path)) return false;
    load(l, prog, k, passes);
    uint64_t n = 0;
    for (;;) {
      uint32_t w = read(l, SP_P, (uint32_t)reg(l, DSP_PC), 1).at(0);
      l.DiExecSingleStep(1);
      DiExitStatusT st = wait(l);
      n += (w & 0xFF00F0) == 0x0600A0 ? 1 + (((w >> 8) & 0xFF) | (w & 0xF) << 8) : 1;
      if (st.dnCause == DI_WAIT_MISCELLANEOUS) break;
      if (st.dnCause != DI_WAIT_SINGLESTEP || n > 10000000) return false;
    }
    c[passes - 1] = n;
  }
  *first = c[0];
  *per_pass = c[1] - c[0];
  return true;
}

enum Extra : unsigned { PLAIN = 0, TRACE = 1, CYCLE_BP = 2 };

inline DiValueT val64(uint64_t v) {
  DiValueT r{};
  for (int i = 7; i >= 0; i--, v >>= 8) r.b[i] = (DiUInt8T)v;
  return r;
}

// One run of the kernel to its STOP in a freshly opened library: seconds,
// or a negative figure with the reason in *why (also when the result is
// not the one computed here).
inline double run_seconds(const std::string &path, const Program &prog, const Kernel &k,
                          uint32_t passes, unsigned extra, std::string *why) {
  Lib l;
  if (!l.open(path)) {
    *why = "cannot load " + path;
    return -1;
  }
  load(l, prog, k, passes);
  if ((extra & TRACE) && l.DiTraceSwitchOn(1) != DI_OK) {
    *why = "the simulator does not trace";
    return -1;
  }
  if (extra & CYCLE_BP) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CYCLES;
    bp.u.Cycles.dvCycle = val64(1ull << 46);  // never reached
    DiBreakpointIdT id{};
    if (l.DiBreakpointSet(&id, bp) != DI_OK) {
      *why = "the simulator refuses a cycle breakpoint";
      return -1;
    }
  }
  auto t0 = std::chrono::steady_clock::now();
  l.DiExecContinue();
  DiExitStatusT st = wait(l);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (st.dnCause != DI_WAIT_MISCELLANEOUS) {
    *why = std::string(k.name) + ": the run did not end at its STOP";
    return -1;
  }
  std::string e = k.check(l);
  if (!e.empty()) {
    *why = std::string(k.name) + ": " + e;
    return -1;
  }
  return s;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline double geomean(const std::vector<double> &v) {
  double s = 0;
  for (double x : v) s += log(x);
  return v.empty() ? 0 : exp(s / (double)v.size());
}

// Passes for a run of about target instructions.
inline uint32_t passes_for(uint64_t first, uint64_t per_pass, double target) {
  double p = (target - (double)first) / (double)per_pass + 1;
  return p < 1 ? 1 : p > 16000000 ? 16000000 : (uint32_t)p;
}

}  // namespace kern
