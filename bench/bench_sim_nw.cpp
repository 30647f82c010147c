// A long run in the debugger against the same run in the bare simulator
// library: "qpk run_loop.abs -nw -tcfg sim56300.tcfg -i" on a
// pseudo-terminal runs the assembled loop run_loop.abs (bench/run_loop.asm)
// of 2x10^8 instructions to its end with "C", timed from the command to the
// next prompt; the library, loaded by this program, runs the same words
// through its entry points, polled without pause. Five rounds alternate the
// two; reports instructions per second of each and their ratio per round
// (median, lowest, highest). QPK_BUILD_DIR names another directory of qpk
// and the files it loads, QPK_SIM_LIBRARY another library for this program.
#include <benchmark/benchmark.h>

#include "bench/bench_pty.h"

#include <dlfcn.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_di.h"
#include "bench/bench_sim_kernels.h"
#include "target/di.h"
#include "target/dsp563xx_regs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The loop's counts: the outer one is the immediate word of "move #>1,b" at
// P:$101, the inner one that of "move #>1,a" at P:$105 (positive 24-bit
// words). Each inner pass is two instructions, each outer pass three more,
// and four instructions lie outside the loops.
constexpr uint32_t kOuter = 25, kInner = 3999999;
constexpr double kInstructions = 4.0 + kOuter * (2.0 * kInner + 3.0);
constexpr int kRounds = 5;

// A command line to the debugger and its output up to the next prompt.
bool Command(int fd, const std::string &line, std::string *out, int timeoutMs = 30000) {
    std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != (ssize_t)text.size())
        return false;
    std::string seen;
    bool ok = ReadUntil(fd, "qpk>", seen, timeoutMs);
    if (out)
        *out = seen;
    return ok;
}

// One run in the debugger: "qpk <abs> -nw" started in a scratch directory
// with a copy of abs, the setup lines given, then "C" until it prints the
// end text: its seconds, or 0.
double DebuggerSeconds(const std::string &abs, const std::vector<std::string> &setup,
                       const std::string &end, std::string *why) {
    std::string bdir = BuildDir();
    std::string qpk = bdir + "/qpk", tcfg = bdir + "/sim56300.tcfg";
    std::string name = fs::path(abs).filename().string();
    fs::path scratch = fs::temp_directory_path() / ("qpk_bench_sim_nw_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(abs, scratch / name);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(scratch.c_str()) != 0)
            _exit(127);
        execl(qpk.c_str(), qpk.c_str(), name.c_str(), "-nw", "-tcfg", tcfg.c_str(), "-i",
              (char *)nullptr);
        _exit(127);
    }
    double secs = 0;
    std::string seen, out;
    bool ready = pid > 0 && ReadUntil(master, "qpk>", seen, 30000);
    for (size_t i = 0; ready && i < setup.size(); i++)
        ready = Command(master, setup[i], nullptr);
    if (ready) {
        auto t0 = Clock::now();
        bool ok = Command(master, "C", &out, 600000);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (ok && out.find(end) != std::string::npos && s > 0)
            secs = s;
        else
            *why = "the run did not reach the end of the program: " + out;
        Command(master, "q y", nullptr, 2000);
    } else {
        *why = "qpk did not come to its prompt: " + seen;
    }
    if (pid > 0) {
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; i++)
            usleep(10000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    if (master >= 0)
        close(master);
    fs::remove_all(scratch);
    return secs;
}

// One run of the loop in the debugger: instructions per second of "C", or 0.
double DebuggerRound(std::string *why) {
    double s = DebuggerSeconds(RUN_LOOP_ABS,
                               {"*_P:0x101 = " + std::to_string(kOuter),
                                "*_P:0x105 = " + std::to_string(kInner), "rst"},
                               "End of program reached", why);
    return s > 0 ? kInstructions / s : 0;
}

struct Lib {
    void *handle = nullptr;
#define SIM_SLOT(name) decltype(&::name) name = nullptr;
    DI_ENTRY_POINTS(SIM_SLOT)
#undef SIM_SLOT
};

// The library this program loads: QPK_SIM_LIBRARY, else the build's.
const char *LibraryPath() {
    const char *p = getenv("QPK_SIM_LIBRARY");
    return p && *p ? p : SIM_LIBRARY;
}

// One run of the loop in the library: instructions per second, or 0.
double LibraryRound(std::string *why) {
    Lib l;
    l.handle = dlopen(LibraryPath(), RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) {
        *why = dlerror();
        return 0;
    }
#define SIM_BIND(name) l.name = reinterpret_cast<decltype(&::name)>(dlsym(l.handle, #name));
    DI_ENTRY_POINTS(SIM_BIND)
#undef SIM_BIND
    double rate = 0;
    if (l.DiGdiOpen && l.DiGdiOpen(294, 294, 0, nullptr, nullptr) == DI_OK) {
        std::ifstream in(RUN_LOOP_LOD);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string kind, a, w;
            ls >> kind >> a >> w;
            if (kind != "P")
                continue;
            DiMemValueT v = BenchWord((uint32_t)std::stoul(w, nullptr, 16));
            l.DiMemoryWrite(BenchAddr(1, (uint32_t)std::stoul(a, nullptr, 16)), &v, 1);
        }
        DiMemValueT outer = BenchWord(kOuter), inner = BenchWord(kInner), pc = BenchWord(0x100);
        l.DiMemoryWrite(BenchAddr(1, 0x101), &outer, 1);
        l.DiMemoryWrite(BenchAddr(1, 0x105), &inner, 1);
        l.DiRegisterWrite(DSP_PC, pc);
        auto t0 = Clock::now();
        l.DiExecContinue();
        DiExitStatusT st{};
        do {
            l.DiExecGetStatus(&st);
        } while (st.dnCause == DI_WAIT_RUNNING);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (st.dnCause == DI_WAIT_MISCELLANEOUS && s > 0)
            rate = kInstructions / s;
        else
            *why = "the library's run did not end at the STOP instruction";
        l.DiGdiClose(0);
    } else {
        *why = "the library did not open";
    }
    dlclose(l.handle);
    return rate;
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void Report(benchmark::State &state, const std::string &name, const std::vector<double> &v) {
    Spread s = SpreadOf(v);
    state.counters[name + "_median"] = s.median;
    state.counters[name + "_low"] = s.low;
    state.counters[name + "_high"] = s.high;
}

void BM_LoopToItsEnd(benchmark::State &state) {
    std::string bdir = BuildDir();
    if (access((bdir + "/qpk").c_str(), X_OK) != 0 || access(RUN_LOOP_ABS, R_OK) != 0 ||
        access(RUN_LOOP_LOD, R_OK) != 0) {
        state.SkipWithError("qpk or run_loop.abs missing in the build directory");
        return;
    }
    std::vector<double> qpk, lib, ratio;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; i++) {
            std::string why;
            double d, r;
            if (i % 2 == 0) {
                d = DebuggerRound(&why);
                r = LibraryRound(&why);
            } else {
                r = LibraryRound(&why);
                d = DebuggerRound(&why);
            }
            if (d <= 0 || r <= 0) {
                state.SkipWithError(why.c_str());
                return;
            }
            qpk.push_back(d);
            lib.push_back(r);
            ratio.push_back(d / r);
        }
    }
    Report(state, "qpk_nw", qpk);
    Report(state, "library", lib);
    Report(state, "qpk_over_library", ratio);
}


// The suite of sim_kernels.asm: each kernel run to its STOP by "C" in qpk
// -nw and in the library (its result checked there), alternated in five
// rounds; M instructions per second of each (median), the ratio per kernel
// and the geometric means. QPK_SUITE_INSNS sets the instructions of a run.
void BM_Suite(benchmark::State &state) {
    kern::Program prog;
    if (access((BuildDir() + "/qpk").c_str(), X_OK) != 0 || access(SIM_KERNELS_ABS, R_OK) != 0 ||
        !kern::read_lod(SIM_KERNELS_LOD, &prog)) {
        state.SkipWithError("qpk or sim_kernels.abs missing in the build directory");
        return;
    }
    const char *t = getenv("QPK_SUITE_INSNS");
    double target = t && *t ? atof(t) : 1e8;
    const auto &ks = kern::kernels();
    std::vector<std::vector<double>> qpk(ks.size()), lib(ks.size());
    std::vector<double> insns(ks.size());
    std::vector<uint32_t> passes(ks.size());
    for (size_t i = 0; i < ks.size(); i++) {
        uint64_t first, per;
        if (!kern::count_instructions(LibraryPath(), prog, ks[i], &first, &per)) {
            state.SkipWithError("a stepped run did not reach its STOP");
            return;
        }
        passes[i] = kern::passes_for(first, per, target);
        insns[i] = (double)first + (double)(passes[i] - 1) * (double)per;
    }
    for (auto _ : state) {
        for (int round = 0; round < kRounds; round++) {
            for (size_t i = 0; i < ks.size(); i++) {
                char cmd[2][64];
                snprintf(cmd[0], sizeof cmd[0], "*_P:0x%x = %u", kern::count_at(prog, ks[i]), passes[i]);
                snprintf(cmd[1], sizeof cmd[1], "$pc = _P:0x%x", kern::entry_of(prog, ks[i]));
                std::string why;
                double d = 0, r = 0;
                for (int j = 0; j < 2; j++) {
                    if ((j + round) % 2 == 0)
                        d = DebuggerSeconds(SIM_KERNELS_ABS, {cmd[0], cmd[1]}, "STOP instruction at", &why);
                    else
                        r = kern::run_seconds(LibraryPath(), prog, ks[i], passes[i], kern::PLAIN, &why);
                }
                if (d <= 0 || r <= 0) {
                    state.SkipWithError(why.c_str());
                    return;
                }
                qpk[i].push_back(insns[i] / d / 1e6);
                lib[i].push_back(insns[i] / r / 1e6);
            }
        }
    }
    std::vector<double> gq, gl;
    printf("%-7s %10s %10s %8s\n", "kernel", "qpk -nw C", "library", "ratio");
    for (size_t i = 0; i < ks.size(); i++) {
        double q = kern::median(qpk[i]), l = kern::median(lib[i]);
        gq.push_back(q);
        gl.push_back(l);
        state.counters[std::string(ks[i].name) + "_qpk_nw"] = q;
        state.counters[std::string(ks[i].name) + "_library"] = l;
        printf("%-7s %10.1f %10.1f %8.3f\n", ks[i].name, q, l, q / l);
    }
    double q = kern::geomean(gq), l = kern::geomean(gl);
    state.counters["geomean_qpk_nw"] = q;
    state.counters["geomean_library"] = l;
    printf("%-7s %10.1f %10.1f %8.3f\n", "geomean", q, l, q / l);
}

BENCHMARK(BM_Suite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopToItsEnd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
