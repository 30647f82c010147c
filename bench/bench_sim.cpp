// Speed of the simulator library, run through its entry points (single steps
// of many instructions, polled until stopped) as the debugger would run it.
// Reports instructions per second (and per CPU second of the worker thread):
//   - a DO FOREVER loop of MAC instructions with dual X/Y parallel moves over
//     modulo buffers, polled without pause and with the sleeps of the
//     debugger's wait between polls, with a code breakpoint armed elsewhere,
//     and with the recording tools (coverage, trace, profiling) each on and
//     all on; the same loop of three different multiplies in turn (no run
//     of copies), with the debugger's sleeps;
//   - a branchy control loop (a call and a return, conditional jumps, a
//     bit-test jump) with the debugger's sleeps;
//   - the tight poll against the sleepy one, alternated in one run;
//   - with QPK_SIM_OLD naming another build of the library (an older
//     sim56300.so), that library against this one, alternated in one run,
//     with the debugger's sleeps (and for the MAC loop also polled without
//     pause).
// The alternated figures are the median and the spread (lowest, highest) of
// five rounds.
// The suite (BM_Suite): the kernels of sim_kernels.asm (a 64-tap FIR, a
// biquad cascade, an FFT butterfly pass, block copies, control code, the MAC
// loop), each run to its STOP and its result checked, in five rounds: M
// instructions per second of each kernel (median) and their geometric mean,
// plain, with trace recording on and with a cycle breakpoint set, and with
// QPK_SIM_OLD naming another library, that one plain. QPK_SUITE_INSNS sets
// the instructions of one run (default 10^8), QPK_SUITE_ONLY the one kernel
// to run (by name, for a profile of it), QPK_SUITE_PLAIN=1 the plain runs
// alone (with the other library's).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bench_di.h"
#include "bench/bench_sim_kernels.h"
#include "target/di.h"
#include "target/dsp563xx_regs.h"

namespace {

struct Lib {
  void *handle = nullptr;
#define SIM_SLOT(name) decltype(&::name) name = nullptr;
  DI_ENTRY_POINTS(SIM_SLOT)
#undef SIM_SLOT
};

// The library sits next to this program in the build directory.
std::string own_library() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string dir = ".";
  if (n > 0) {
    buf[n] = 0;
    dir = buf;
    dir = dir.substr(0, dir.rfind('/'));
  }
  return dir + "/sim56300.so";
}

// The library to compare with, or "" when none is named.
std::string old_library() {
  const char *p = getenv("QPK_SIM_OLD");
  return p && *p ? p : "";
}

bool bind(Lib &l, const std::string &path) {
  l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!l.handle) {
    fprintf(stderr, "%s\n", dlerror());
    return false;
  }
#define SIM_BIND(name)                                                   \
  l.name = reinterpret_cast<decltype(&::name)>(dlsym(l.handle, #name));  \
  if (!l.name) return false;
  DI_ENTRY_POINTS(SIM_BIND)
#undef SIM_BIND
  return l.DiGdiOpen(294, 294, 0, nullptr, nullptr) == DI_OK;
}

void unbind(Lib &l) {
  if (!l.handle) return;
  if (l.DiGdiClose) l.DiGdiClose(0);
  dlclose(l.handle);
  l.handle = nullptr;
}

void set_reg(Lib &l, DiUInt32T n, uint32_t v) { l.DiRegisterWrite(n, BenchWord(v)); }

void put(Lib &l, DiUInt32T space, uint32_t at, const std::vector<uint32_t> &words) {
  std::vector<DiMemValueT> v;
  for (uint32_t w : words) v.push_back(BenchWord(w));
  l.DiMemoryWrite(BenchAddr(space, at), v.data(), (DiUInt32T)v.size());
}

// 256 words of X and Y data from $1000 and $2000 (r0 and r4, modulo 256):
// positive fractions, with mixed signs every fifth word 0 and every third
// negative.
void load_data(Lib &l, bool mixed) {
  std::vector<uint32_t> data;
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t v = (i * 0x1357 + 0x40) & 0x0FFFFF;
    if (mixed && i % 5 == 0) v = 0;
    else if (mixed && i % 3 == 0) v = (0x1000000 - v) & 0xFFFFFF;
    data.push_back(v);
  }
  put(l, 2, 0x1000, data);
  put(l, 3, 0x2000, data);
  set_reg(l, DSP_R0, 0x1000);
  set_reg(l, DSP_R0 + 4, 0x2000);
  set_reg(l, DSP_M0, 255);
  set_reg(l, DSP_M0 + 4, 255);
}

// P:0 do forever,$a; P:2..P:a nine "mac x0,y0,a x:(r0)+,x0 y:(r4)+,y0".
void load_mac(Lib &l) {
  std::vector<uint32_t> p = {0x000203, 0x00000A};
  for (int i = 2; i < 11; i++) p.push_back(0xF098D2);
  put(l, 1, 0, p);
  load_data(l, false);
  set_reg(l, DSP_PC, 0);
}

// The same loop with three different multiplies in turn, none next to a
// copy of itself: mac -x0,y0,a, mac x0,y0,a and mac x0,y0,b, each with the
// two loads, so that each instruction comes back to the run loop.
void load_mac_mixed(Lib &l) {
  const uint32_t words[3] = {0xF098D6, 0xF098D2, 0xF098DA};
  std::vector<uint32_t> p = {0x000203, 0x00000A};
  for (int i = 2; i < 11; i++) p.push_back(words[i % 3]);
  put(l, 1, 0, p);
  load_data(l, false);
  set_reg(l, DSP_PC, 0);
}

// A control loop, as a56 assembles it:
//   loop  jsr <step          next  jset #0,r0,loop
//         move x:(r0)+,a           jcc <loop
//         tst a                    jmp <loop
//         jeq <zero          step  move (r4)+
//         jmi <minus               rts
//         add x0,b
//         jmp <next
//   minus sub x0,b
//         jmp <next
//   zero  move (r1)+
void load_branchy(Lib &l) {
  put(l, 1, 0,
      {0x0D000E, 0x56D800, 0x200003, 0x0EA009, 0x0EB007, 0x200048, 0x0C000A, 0x20004C,
       0x0C000A, 0x205900, 0x0AD020, 0x000000, 0x0E0000, 0x0C0000, 0x205C00, 0x00000C});
  load_data(l, true);
  set_reg(l, DSP_X0, 0x012345);
  set_reg(l, DSP_PC, 0);
}

// A code breakpoint at P:$100, which neither loop reaches.
void arm_elsewhere(Lib &l) {
  DiBreakpointT bp{};
  bp.dbkKind = DI_BP_CODE;
  bp.u.Code.daBp = BenchAddr(1, 0x100);
  bp.u.Code.dnSize = 1;
  bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
  DiBreakpointIdT id{};
  l.DiBreakpointSet(&id, bp);
}

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void sleep_ms(double ms) {
  timespec t{(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
  nanosleep(&t, nullptr);
}

// Polls until the target stops, without pause.
void wait_tight(Lib &l, DiExitStatusT *st) {
  do {
    l.DiExecGetStatus(st);
  } while (st->dnCause == DI_WAIT_RUNNING);
}

// Polls as the debugger's wait does: no sleep for the first 100 ms, then
// sleeps of a tenth of the time so far (10, 11 ... 95, 105 ms) until that
// reaches a second, then sleeps of 100 ms.
void wait_with_sleeps(Lib &l, DiExitStatusT *st) {
  double t0 = now_ms(), figure = 100;
  for (;;) {
    l.DiExecGetStatus(st);
    if (st->dnCause != DI_WAIT_RUNNING) return;
    if (now_ms() - t0 < 100) continue;
    double pause = figure < 1000 ? (double)(int)(figure / 10) : 100;
    sleep_ms(pause);
    figure += pause;
  }
}

// CPU seconds the simulator's worker threads have used so far (0 before one
// exists): instructions per CPU second of the worker hold still while other
// work loads the machine, when instructions per real second do not.
double worker_cpu_seconds() {
  DIR *dir = opendir("/proc/self/task");
  if (!dir) return 0;
  double total = 0;
  while (dirent *e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::string base = std::string("/proc/self/task/") + e->d_name;
    char name[64] = "";
    if (FILE *f = fopen((base + "/comm").c_str(), "r")) {
      if (!fgets(name, sizeof name, f)) name[0] = 0;
      fclose(f);
    }
    if (strncmp(name, "sim56300", 8) != 0) continue;
    char buf[1024];
    size_t n = 0;
    if (FILE *f = fopen((base + "/stat").c_str(), "r")) {
      n = fread(buf, 1, sizeof buf - 1, f);
      fclose(f);
    }
    buf[n] = 0;
    const char *p = strrchr(buf, ')');
    unsigned long utime = 0, stime = 0;
    if (p && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2)
      total += (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
  }
  closedir(dir);
  return total;
}

typedef void (*WaitFn)(Lib &, DiExitStatusT *);
typedef void (*LoadFn)(Lib &);

// Instructions per real second and per CPU second of the worker of one run.
struct Rates {
  double real = 0, cpu = 0;
};

// One run of n single steps; zero rates when the run stopped early.
Rates steps_per_second(Lib &l, DiUInt32T n, WaitFn wait) {
  double t0 = now_ms(), cpu0 = worker_cpu_seconds();
  l.DiExecSingleStep(n);
  DiExitStatusT st{};
  wait(l, &st);
  double ms = now_ms() - t0, cpu = worker_cpu_seconds() - cpu0;
  if (st.dnCause != DI_WAIT_SINGLESTEP || ms <= 0) return {};
  return {n / ms * 1e3, cpu > 0 ? n / cpu : 0};
}

enum : unsigned { COVERAGE = 1, TRACE = 2, PROFILING = 4, ELSEWHERE = 8 };

void loop_bench(benchmark::State &state, LoadFn load, DiUInt32T per_run, WaitFn wait,
                unsigned extras = 0) {
  Lib l;
  if (!bind(l, own_library())) {
    state.SkipWithError("cannot load the simulator library");
    return;
  }
  load(l);
  if (extras & ELSEWHERE) arm_elsewhere(l);
  if (((extras & COVERAGE) && l.DiCoverageSwitchOn(1) != DI_OK) ||
      ((extras & TRACE) && l.DiTraceSwitchOn(1) != DI_OK) ||
      ((extras & PROFILING) && l.DiProfilingSwitchOn(1) != DI_OK)) {
    state.SkipWithError("the simulator does not record");
    unbind(l);
    return;
  }
  uint64_t total = 0;
  double cpu0 = -1;
  for (auto _ : state) {
    if (cpu0 < 0) cpu0 = worker_cpu_seconds();  // after the first run starts the worker
    l.DiExecSingleStep(per_run);
    DiExitStatusT st{};
    wait(l, &st);
    if (st.dnCause != DI_WAIT_SINGLESTEP) {
      state.SkipWithError("the loop stopped early");
      break;
    }
    total += per_run;
  }
  state.counters["instructions_per_second"] =
      benchmark::Counter((double)total, benchmark::Counter::kIsRate);
  double cpu = worker_cpu_seconds() - cpu0;
  if (cpu > 0) state.counters["per_worker_cpu_second"] = (double)total / cpu;
  state.SetItemsProcessed((int64_t)total);
  unbind(l);
}

void BM_MacLoop(benchmark::State &state) { loop_bench(state, load_mac, 50000000, wait_tight); }

// 500 million instructions, the length of a run the user waits for.
void BM_MacLoopSleepyWait(benchmark::State &state) {
  loop_bench(state, load_mac, 500000000, wait_with_sleeps);
}
void BM_MacLoopBreakpointElsewhere(benchmark::State &state) {
  loop_bench(state, load_mac, 500000000, wait_with_sleeps, ELSEWHERE);
}
void BM_MixedMacLoopSleepyWait(benchmark::State &state) {
  loop_bench(state, load_mac_mixed, 500000000, wait_with_sleeps);
}
void BM_BranchyLoopSleepyWait(benchmark::State &state) {
  loop_bench(state, load_branchy, 500000000, wait_with_sleeps);
}

void BM_MacLoopCoverage(benchmark::State &state) {
  loop_bench(state, load_mac, 50000000, wait_tight, COVERAGE);
}
void BM_MacLoopTrace(benchmark::State &state) {
  loop_bench(state, load_mac, 50000000, wait_tight, TRACE);
}
void BM_MacLoopProfiling(benchmark::State &state) {
  loop_bench(state, load_mac, 50000000, wait_tight, PROFILING);
}
void BM_MacLoopAllTools(benchmark::State &state) {
  loop_bench(state, load_mac, 50000000, wait_tight, COVERAGE | TRACE | PROFILING);
}

// --- Alternated comparisons --------------------------------------------------

constexpr int kRounds = 5;
constexpr DiUInt32T kPerRound = 200000000;

struct Spread {
  double median, low, high;
};

Spread spread_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

void report(benchmark::State &state, const char *name, const std::vector<double> &rates) {
  Spread s = spread_of(rates);
  state.counters[std::string(name) + "_median"] = s.median;
  state.counters[std::string(name) + "_low"] = s.low;
  state.counters[std::string(name) + "_high"] = s.high;
}

// One round of a program on the library at path, freshly loaded.
Rates one_round(const std::string &path, LoadFn load, WaitFn wait) {
  Lib l;
  if (!bind(l, path)) return {};
  load(l);
  Rates r = steps_per_second(l, kPerRound, wait);
  unbind(l);
  return r;
}

// The library named by QPK_SIM_OLD and this one, alternated, each round
// starting with the other; the ratios are new over old per round. The
// debugger's sleeps make the real rates step with its polls; the rates per
// CPU second of the worker do not.
void old_vs_new(benchmark::State &state, LoadFn load, WaitFn wait = wait_with_sleeps) {
  std::string old = old_library();
  if (old.empty()) {
    state.SkipWithError("QPK_SIM_OLD names no library to compare with");
    return;
  }
  std::vector<double> olds, news, ratios, old_cpus, new_cpus, cpu_ratios;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; i++) {
      Rates o, n;
      if (i % 2 == 0) {
        o = one_round(old, load, wait);
        n = one_round(own_library(), load, wait);
      } else {
        n = one_round(own_library(), load, wait);
        o = one_round(old, load, wait);
      }
      if (o.real <= 0 || n.real <= 0) {
        state.SkipWithError("a library did not run the loop");
        return;
      }
      olds.push_back(o.real);
      news.push_back(n.real);
      ratios.push_back(n.real / o.real);
      if (o.cpu > 0 && n.cpu > 0) {
        old_cpus.push_back(o.cpu);
        new_cpus.push_back(n.cpu);
        cpu_ratios.push_back(n.cpu / o.cpu);
      }
    }
  }
  report(state, "old", olds);
  report(state, "new", news);
  report(state, "new_over_old", ratios);
  if (!cpu_ratios.empty()) {
    report(state, "old_cpu", old_cpus);
    report(state, "new_cpu", new_cpus);
    report(state, "new_over_old_cpu", cpu_ratios);
  }
}

void BM_MacLoopOldVsNew(benchmark::State &state) { old_vs_new(state, load_mac); }
void BM_MacLoopTightOldVsNew(benchmark::State &state) {
  old_vs_new(state, load_mac, wait_tight);
}
void BM_MixedMacLoopOldVsNew(benchmark::State &state) { old_vs_new(state, load_mac_mixed); }
void BM_BranchyLoopOldVsNew(benchmark::State &state) { old_vs_new(state, load_branchy); }

// The tight poll against the debugger's sleepy one on this library,
// alternated; the ratio is tight over sleepy per round.
void BM_MacLoopTightOverSleepy(benchmark::State &state) {
  std::vector<double> tights, sleepies, ratios;
  for (auto _ : state) {
    for (int i = 0; i < kRounds; i++) {
      double t = one_round(own_library(), load_mac, wait_tight).real;
      double s = one_round(own_library(), load_mac, wait_with_sleeps).real;
      if (t <= 0 || s <= 0) {
        state.SkipWithError("the loop did not run");
        return;
      }
      tights.push_back(t);
      sleepies.push_back(s);
      ratios.push_back(t / s);
    }
  }
  report(state, "tight", tights);
  report(state, "sleepy", sleepies);
  report(state, "tight_over_sleepy", ratios);
}


// --- The suite of kernels ----------------------------------------------------

void BM_Suite(benchmark::State &state) {
  kern::Program prog;
  if (!kern::read_lod(SIM_KERNELS_LOD, &prog)) {
    state.SkipWithError("sim_kernels.lod missing");
    return;
  }
  const char *t = getenv("QPK_SUITE_INSNS");
  double target = t && *t ? atof(t) : 1e8;
  std::string lib = own_library(), old = old_library();
  struct Row {
    uint64_t first = 0, per_pass = 0;
    uint32_t passes = 0;
    std::vector<double> rate[4];  // plain, trace, cycle breakpoint, old
  };
  std::vector<kern::Kernel> ks = kern::kernels();
  if (const char *only = getenv("QPK_SUITE_ONLY"); only && *only)
    ks.erase(std::remove_if(ks.begin(), ks.end(),
                            [&](const kern::Kernel &k) { return strcmp(k.name, only) != 0; }),
             ks.end());
  std::vector<Row> rows(ks.size());
  for (size_t i = 0; i < ks.size(); i++) {
    Row &r = rows[i];
    if (!kern::count_instructions(lib, prog, ks[i], &r.first, &r.per_pass)) {
      state.SkipWithError((std::string(ks[i].name) + ": the stepped run did not reach its STOP").c_str());
      return;
    }
    r.passes = kern::passes_for(r.first, r.per_pass, target);
  }
  const unsigned extras[3] = {kern::PLAIN, kern::TRACE, kern::CYCLE_BP};
  const char *po = getenv("QPK_SUITE_PLAIN");
  bool plain_only = po && *po && strcmp(po, "0") != 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; round++) {
      for (size_t i = 0; i < ks.size(); i++) {
        Row &r = rows[i];
        double insns = (double)r.first + (double)(r.passes - 1) * (double)r.per_pass;
        for (int e = 0; e < (old.empty() ? 3 : 4); e++) {
          if (plain_only && e != 0 && e != 3) continue;
          std::string why;
          double s = kern::run_seconds(e == 3 ? old : lib, prog, ks[i], r.passes,
                                       e == 3 ? kern::PLAIN : extras[e], &why);
          if (s <= 0) {
            state.SkipWithError(why.c_str());
            return;
          }
          r.rate[e].push_back(insns / s / 1e6);
        }
      }
    }
  }
  static const char *what[4] = {"plain", "trace", "cyclebp", "old"};
  std::vector<double> g[4];
  printf("%-6s %12s %10s %10s %10s %10s\n", "kernel", "insns/run", "M/s", "trace", "cycle bp",
         old.empty() ? "" : "old");
  for (size_t i = 0; i < ks.size(); i++) {
    Row &r = rows[i];
    double m[4] = {};
    for (int e = 0; e < 4; e++) {
      if (r.rate[e].empty()) continue;
      m[e] = kern::median(r.rate[e]);
      g[e].push_back(m[e]);
      state.counters[std::string(ks[i].name) + "_" + what[e]] = m[e];
    }
    printf("%-6s %12.0f %10.1f %10.1f %10.1f", ks[i].name,
           (double)r.first + (double)(r.passes - 1) * (double)r.per_pass, m[0], m[1], m[2]);
    if (m[3] > 0) printf(" %10.1f", m[3]);
    printf("\n");
  }
  printf("%-6s %12s", "geomean", "");
  for (int e = 0; e < 4; e++) {
    if (g[e].empty()) continue;
    double v = kern::geomean(g[e]);
    state.counters[std::string("geomean_") + what[e]] = v;
    printf(" %10.1f", v);
  }
  printf("\n");
}

}  // namespace

BENCHMARK(BM_Suite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopCoverage)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopTrace)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopProfiling)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopAllTools)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoop)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopSleepyWait)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopBreakpointElsewhere)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedMacLoopSleepyWait)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BranchyLoopSleepyWait)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopTightOverSleepy)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopOldVsNew)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopTightOldVsNew)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedMacLoopOldVsNew)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BranchyLoopOldVsNew)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
