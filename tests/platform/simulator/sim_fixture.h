// Test fixture for the simulator library: loads it with dlopen as the
// debugger does, binds the sixty entry points, and offers small helpers to
// reach memory, registers and run control through those entry points only.
#pragma once

#include <dlfcn.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "target/di.h"
#include "target/dsp563xx_regs.h"

// The bound entry points, one member per name.
struct SimLib {
  void *handle = nullptr;
  std::string error;
#define SIM_SLOT(name) decltype(&::name) name = nullptr;
  DI_ENTRY_POINTS(SIM_SLOT)
#undef SIM_SLOT
  int bound = 0;
};

// Next to the program in the build directory; the path the build gave when
// the test runs without its environment.
inline std::string sim_library_path() {
  const char *dir = getenv("QPK_BUILD_DIR");
  if (dir && *dir) return std::string(dir) + "/" + SIM_LIBRARY_NAME;
  return SIM_LIBRARY_PATH;
}

// Loaded once for the whole test program.
inline SimLib &sim_lib() {
  static SimLib lib = [] {
    SimLib l;
    l.handle = dlopen(sim_library_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) {
      const char *e = dlerror();
      l.error = e ? e : "dlopen failed";
      return l;
    }
#define SIM_BIND(name)                                                   \
  l.name = reinterpret_cast<decltype(&::name)>(dlsym(l.handle, #name));  \
  if (l.name) l.bound++;
    DI_ENTRY_POINTS(SIM_BIND)
#undef SIM_BIND
    return l;
  }();
  return lib;
}

enum : DiUInt32T { SP_P = 1, SP_X = 2, SP_Y = 3, SP_L = 4 };

// Host time in seconds, and a pause.
inline double sim_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + t.tv_nsec / 1e9;
}

inline void sim_sleep(double seconds) {
  timespec t;
  t.tv_sec = (time_t)seconds;
  t.tv_nsec = (long)((seconds - (double)t.tv_sec) * 1e9);
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Waits until f() holds; false when it does not within the bound (which
// only keeps a fault from hanging the test).
template <class F>
bool eventually(F f, double max_seconds = 60) {
  double t0 = sim_now();
  while (!f()) {
    if (sim_now() - t0 > max_seconds) return false;
    sim_sleep(0.001);
  }
  return true;
}

inline DiAddrT addr(DiUInt32T space, uint64_t off) {
  DiAddrT a{};
  a.dnMemSpace = space;
  for (int i = 7; i >= 0; i--, off >>= 8) a.dvOffset.b[i] = (DiUInt8T)off;
  return a;
}

inline uint64_t val(const DiValueT &v) {
  uint64_t r = 0;
  for (int i = 0; i < 8; i++) r = (r << 8) | v.b[i];
  return r;
}

inline DiValueT mkval(uint64_t x) {
  DiValueT v{};
  for (int i = 7; i >= 0; i--, x >>= 8) v.b[i] = (DiUInt8T)x;
  return v;
}

// A breakpoint after `count` instructions or cycles (kind says which).
inline DiBreakpointT count_bp(DiBreakpointKindT kind, uint64_t count) {
  DiBreakpointT b{};
  b.dbkKind = kind;
  if (kind == DI_BP_CYCLES)
    b.u.Cycles.dvCycle = mkval(count);
  else
    b.u.Instructions.dvInstr = mkval(count);
  return b;
}

class SimTest : public ::testing::Test {
 protected:
  SimLib &L = sim_lib();

  void SetUp() override {
    ASSERT_NE(L.handle, nullptr) << L.error;
    ASSERT_EQ(L.bound, 60);
    ASSERT_EQ(L.DiGdiOpen(294, 294, 0, nullptr, nullptr), DI_OK);
  }
  void TearDown() override {
    if (L.handle) L.DiGdiClose(0);
  }

  std::string last_error() {
    const char *t = nullptr;
    L.DiErrorGetMessage(&t);
    return t ? t : "";
  }

  void poke(DiUInt32T space, uint32_t a, const std::vector<uint64_t> &words) {
    std::vector<DiMemValueT> buf(words.size());
    for (size_t i = 0; i < words.size(); i++) buf[i].dvValue = mkval(words[i]);
    ASSERT_EQ(L.DiMemoryWrite(addr(space, a), buf.data(), (DiUInt32T)buf.size()),
              DI_OK)
        << last_error();
  }
  std::vector<uint64_t> peek(DiUInt32T space, uint32_t a, size_t n) {
    std::vector<DiMemValueT> buf(n);
    EXPECT_EQ(L.DiMemoryRead(addr(space, a), buf.data(), (DiUInt32T)n), DI_OK)
        << last_error();
    std::vector<uint64_t> r(n);
    for (size_t i = 0; i < n; i++) r[i] = val(buf[i].dvValue);
    return r;
  }
  uint64_t peek1(DiUInt32T space, uint32_t a) { return peek(space, a, 1)[0]; }

  void set_reg(DiUInt32T n, uint64_t v) {
    DiRegisterValueT r{};
    r.dvValue = mkval(v);
    ASSERT_EQ(L.DiRegisterWrite(n, r), DI_OK) << "register " << n << ": " << last_error();
  }
  uint64_t reg(DiUInt32T n) {
    DiRegisterValueT r{};
    EXPECT_EQ(L.DiRegisterRead(n, &r), DI_OK) << "register " << n << ": " << last_error();
    return val(r.dvValue);
  }

  // Polls the status until the target stops and returns it. The target runs
  // on the library's thread, so the polls pause briefly; the bound only
  // keeps a fault from hanging the test.
  DiExitStatusT wait_stop(double max_seconds = 60) {
    DiExitStatusT st{};
    double t0 = sim_now();
    for (;;) {
      EXPECT_EQ(L.DiExecGetStatus(&st), DI_OK) << last_error();
      if (st.dnCause != DI_WAIT_RUNNING) return st;
      if (sim_now() - t0 > max_seconds) break;
      sim_sleep(0.0001);
    }
    ADD_FAILURE() << "target did not stop";
    L.DiExecStop();
    L.DiExecGetStatus(&st);
    return st;
  }

  // Reads a register until it differs from `was` (the target runs on its
  // own), without polling the status; false when it never does.
  bool wait_change(DiUInt32T n, uint64_t was) {
    return eventually([&] { return reg(n) != was; });
  }

  DiUInt32T code_bp(uint32_t a) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = addr(SP_P, a);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    DiBreakpointIdT id{};
    EXPECT_EQ(L.DiBreakpointSet(&id, bp), DI_OK) << last_error();
    return id.dnBpId;
  }

  DiExitStatusT step(DiUInt32T n) {
    EXPECT_EQ(L.DiExecSingleStep(n), DI_OK);
    return wait_stop();
  }
  DiExitStatusT cont() {
    EXPECT_EQ(L.DiExecContinue(), DI_OK);
    return wait_stop();
  }

  // Loads an a56 output file; returns its labels.
  std::map<std::string, uint32_t> load(const std::string &name) {
    std::map<std::string, uint32_t> labels;
    std::ifstream in(std::string(SIM_PROGRAM_DIR) + "/" + name + ".lod");
    EXPECT_TRUE(in.good()) << "cannot read program " << name;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string kind, a, b;
      ls >> kind >> a >> b;
      if (kind == "I") {
        labels[b] = (uint32_t)std::stoul(a, nullptr, 16);
      } else if (kind == "P" || kind == "X" || kind == "Y") {
        DiUInt32T sp = kind == "P" ? SP_P : kind == "X" ? SP_X : SP_Y;
        poke(sp, (uint32_t)std::stoul(a, nullptr, 16), {std::stoull(b, nullptr, 16)});
      }
    }
    return labels;
  }

  // Loads a program, starts it at "start" and runs it to a breakpoint at
  // the label `to`.
  std::map<std::string, uint32_t> run_program(const std::string &name,
                                               const std::string &to = "done") {
    auto labels = load(name);
    EXPECT_TRUE(labels.count("start") && labels.count(to));
    set_reg(DSP_PC, labels["start"]);
    DiUInt32T id = code_bp(labels[to]);
    DiExitStatusT st = cont();
    EXPECT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_CODEBP) << (st.szReason ? st.szReason : "");
    EXPECT_EQ(st.dnBpId, id);
    EXPECT_EQ(reg(DSP_PC), labels[to]);
    return labels;
  }
};

// Program tests need the assembler at build time.
#define SIM_NEED_A56() \
  if (!SIM_HAVE_A56) GTEST_SKIP() << "a56 is not installed"

// Sign-extends a 24-bit word to a fraction.
inline double frac24(uint64_t w) {
  int32_t v = (int32_t)((uint32_t)w << 8) >> 8;
  return v / 8388608.0;
}
