// Speed of the simulator library: a DO FOREVER loop of MAC instructions with
// dual X/Y parallel moves over modulo buffers, run through the library's
// entry points (single steps of many instructions, polled until stopped) as
// the debugger would run it. Reports instructions per second, once polled
// without pause and once with the sleeps of the debugger's wait between polls,
// and with the recording tools (coverage, trace, profiling) each on and all on.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <string.h>

#include <string>

#include "instrument/di.h"
#include "target/dsp563xx_regs.h"

namespace {

struct Lib {
  void *handle = nullptr;
#define SIM_SLOT(name) decltype(&::name) name = nullptr;
  DI_ENTRY_POINTS(SIM_SLOT)
#undef SIM_SLOT
};

// The library sits next to this program in the build directory.
std::string library_path() {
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

bool bind(Lib &l) {
  l.handle = dlopen(library_path().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!l.handle) {
    fprintf(stderr, "%s\n", dlerror());
    return false;
  }
#define SIM_BIND(name)                                                   \
  l.name = reinterpret_cast<decltype(&::name)>(dlsym(l.handle, #name));  \
  if (!l.name) return false;
  DI_ENTRY_POINTS(SIM_BIND)
#undef SIM_BIND
  return true;
}

DiAddrT addr(DiUInt32T space, uint32_t off) {
  DiAddrT a{};
  a.dnMemSpace = space;
  a.dvOffset.b[5] = (DiUInt8T)(off >> 16);
  a.dvOffset.b[6] = (DiUInt8T)(off >> 8);
  a.dvOffset.b[7] = (DiUInt8T)off;
  return a;
}

DiMemValueT word(uint32_t w) {
  DiMemValueT v{};
  v.dvValue.b[5] = (DiUInt8T)(w >> 16);
  v.dvValue.b[6] = (DiUInt8T)(w >> 8);
  v.dvValue.b[7] = (DiUInt8T)w;
  return v;
}

void set_reg(Lib &l, DiUInt32T n, uint32_t v) { l.DiRegisterWrite(n, word(v)); }

// P:0 do forever,$a; P:2..P:a nine "mac x0,y0,a x:(r0)+,x0 y:(r4)+,y0".
void load_program(Lib &l) {
  DiMemValueT p[11];
  p[0] = word(0x000203);
  p[1] = word(0x00000A);
  for (int i = 2; i < 11; i++) p[i] = word(0xF098D2);
  l.DiMemoryWrite(addr(1, 0), p, 11);
  DiMemValueT data[256];
  for (int i = 0; i < 256; i++) data[i] = word((uint32_t)(i * 0x1357 + 0x40) & 0x0FFFFF);
  l.DiMemoryWrite(addr(2, 0x1000), data, 256);
  l.DiMemoryWrite(addr(3, 0x2000), data, 256);
  set_reg(l, DSP_R0, 0x1000);
  set_reg(l, DSP_R0 + 4, 0x2000);
  set_reg(l, DSP_M0, 255);
  set_reg(l, DSP_M0 + 4, 255);
  set_reg(l, DSP_PC, 0);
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

// CPU seconds the simulator's worker thread has used so far (0 before it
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

enum : unsigned { COVERAGE = 1, TRACE = 2, PROFILING = 4 };

void mac_loop(benchmark::State &state, DiUInt32T per_run,
              void (*wait)(Lib &, DiExitStatusT *), unsigned tools = 0) {
  Lib l;
  if (!bind(l) || l.DiGdiOpen(294, 294, 0, nullptr, nullptr) != DI_OK) {
    state.SkipWithError("cannot load the simulator library");
    return;
  }
  load_program(l);
  if (((tools & COVERAGE) && l.DiCoverageSwitchOn(1) != DI_OK) ||
      ((tools & TRACE) && l.DiTraceSwitchOn(1) != DI_OK) ||
      ((tools & PROFILING) && l.DiProfilingSwitchOn(1) != DI_OK)) {
    state.SkipWithError("the simulator does not record");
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
  l.DiGdiClose(0);
  dlclose(l.handle);
}

void BM_MacLoop(benchmark::State &state) { mac_loop(state, 50000000, wait_tight); }

// 500 million instructions, the length of a run the user waits for.
void BM_MacLoopSleepyWait(benchmark::State &state) {
  mac_loop(state, 500000000, wait_with_sleeps);
}

void BM_MacLoopCoverage(benchmark::State &state) {
  mac_loop(state, 50000000, wait_tight, COVERAGE);
}
void BM_MacLoopTrace(benchmark::State &state) { mac_loop(state, 50000000, wait_tight, TRACE); }
void BM_MacLoopProfiling(benchmark::State &state) {
  mac_loop(state, 50000000, wait_tight, PROFILING);
}
void BM_MacLoopAllTools(benchmark::State &state) {
  mac_loop(state, 50000000, wait_tight, COVERAGE | TRACE | PROFILING);
}

}  // namespace

BENCHMARK(BM_MacLoopCoverage)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopTrace)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopProfiling)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopAllTools)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoop)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MacLoopSleepyWait)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
