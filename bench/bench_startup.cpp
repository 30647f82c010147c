// Start-up to the first prompt: "qpk demo.abs -nw -tcfg sim56300.tcfg -i" on
// a pseudo-terminal, from the start of the process until "qpk>" appears,
// with the demo's symbols loaded and its image downloaded into the
// simulator on the way. Each repetition is one start in a fresh scratch
// directory (its settings file lands there); "q y" then ends the run
// untimed. Reports the median and the worst of the starts.
#include <benchmark/benchmark.h>

#include "bench/bench_pty.h"

#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

void BM_StartupToFirstPrompt(benchmark::State &state) {
    std::string bdir = BuildDir();
    std::string qpk = bdir + "/qpk", tcfg = bdir + "/sim56300.tcfg", demo = bdir + "/demo.abs";
    if (access(qpk.c_str(), X_OK) != 0 || access(demo.c_str(), R_OK) != 0) {
        state.SkipWithError("qpk or demo.abs missing in the build directory");
        return;
    }
    fs::path scratch = fs::temp_directory_path() / ("qpk_bench_startup_" + std::to_string(getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy_file(demo, scratch / "demo.abs");
        if (access((bdir + "/demo.c").c_str(), R_OK) == 0)
            fs::copy_file(bdir + "/demo.c", scratch / "demo.c");
        state.ResumeTiming();

        auto t0 = Clock::now();
        int master = -1;
        pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            if (chdir(scratch.c_str()) != 0)
                _exit(127);
            execl(qpk.c_str(), qpk.c_str(), "demo.abs", "-nw", "-tcfg", tcfg.c_str(), "-i",
                  (char *)nullptr);
            _exit(127);
        }
        if (pid < 0) {
            state.SkipWithError("forkpty failed");
            break;
        }
        std::string seen;
        bool ok = ReadUntil(master, "qpk>", seen, 30000);
        auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());

        state.PauseTiming();
        bool loaded = seen.find("Downloading program image from demo.abs") != std::string::npos;
        if (ok && write(master, "q y\n", 4) == 4) {
            std::string rest;
            ReadUntil(master, "\n\n", rest, 2000);
        }
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; i++)
            usleep(10000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(master);
        state.ResumeTiming();
        if (!ok || !loaded) {
            state.SkipWithError(ok ? "the demo was not downloaded" : "no prompt within 30 s");
            break;
        }
    }
    fs::remove_all(scratch);
}

double Worst(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_StartupToFirstPrompt)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("worst", Worst)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
