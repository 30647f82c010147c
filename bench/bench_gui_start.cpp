// The GUI's start on the X server DISPLAY names (Xvfb under
// scripts/bench.sh), from the start of the process until the debugger's
// main window, the command window, is mapped (its MapNotify, seen on the
// root window): "qpk demo.abs -tcfg sim56300.tcfg -i", the README's start,
// with the demo's symbols loaded and its image downloaded, and
// "qpk -tcfg sim56300.tcfg" without a program, which leaves out the demo's
// load.
// The command window's phase: from the start of the process until the
// start-up run inside the command window has loaded the demo (the command
// record, "-r", holds the autostart's "load <file>", the load of its
// symbols and image), with the time the window took to map as a counter of its own.
// Each repetition is one start in a fresh scratch directory (its settings
// file lands there); the program is then killed, untimed. Reports the
// median, the fastest and the slowest of the starts.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string BuildDir() {
    const char *dir = std::getenv("QPK_BUILD_DIR");
    if (dir && *dir)
        return dir;
    // The benchmarks sit beside qpk in the build tree.
    return fs::canonical("/proc/self/exe").parent_path().string();
}

// The name of a window, "" without one.
std::string NameOf(Display *d, Window w) {
    char *name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

// Waits for a top-level window titled prefix... to be mapped; false when
// the program ended or 10 s passed.
bool WaitMapped(Display *d, pid_t pid, const char *prefix) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MapNotify && NameOf(d, ev.xmap.window).rfind(prefix, 0) == 0)
                return true;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return false;
}

// Whether the command record holds a line beginning with prefix.
bool Recorded(const fs::path &file, const std::string &prefix) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Waits until the record holds the start-up's load of the program; false when the
// program ended or 10 s passed.
bool WaitStartupLoaded(pid_t pid, const fs::path &record) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (Recorded(record, "load "))
            return true;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        poll(nullptr, 0, 2);
    }
    return false;
}

// withProgram: the demo is the program file; untilLoaded: the time runs on
// until the command window's start-up has loaded it.
void StartToCommandWindowMapped(benchmark::State &state, bool withProgram, bool untilLoaded = false) {
    const char *display = std::getenv("DISPLAY");
    if (!display) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    std::string bdir = BuildDir();
    std::string qpk = bdir + "/qpk", tcfg = bdir + "/sim56300.tcfg", demo = bdir + "/demo.abs";
    if (access(qpk.c_str(), X_OK) != 0 || access(demo.c_str(), R_OK) != 0) {
        state.SkipWithError("qpk or demo.abs missing in the build directory");
        return;
    }
    Display *d = XOpenDisplay(display);
    if (!d) {
        state.SkipWithError("cannot open the X display");
        return;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    fs::path scratch = fs::temp_directory_path() / ("qpk_bench_gui_" + std::to_string(getpid()));
    std::vector<double> ms, mapMs;
    for (auto _ : state) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        XSync(d, True);  // nothing of an earlier start is left to read
        auto t0 = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(scratch.c_str()) != 0)
                _exit(127);
            if (untilLoaded)
                execl(qpk.c_str(), qpk.c_str(), demo.c_str(), "-tcfg", tcfg.c_str(), "-i", "-r", "record.txt",
                      (char *)nullptr);
            else if (withProgram)
                execl(qpk.c_str(), qpk.c_str(), demo.c_str(), "-tcfg", tcfg.c_str(), "-i", (char *)nullptr);
            else
                execl(qpk.c_str(), qpk.c_str(), "-tcfg", tcfg.c_str(), (char *)nullptr);
            _exit(127);
        }
        if (pid < 0) {
            state.SkipWithError("fork failed");
            break;
        }
        bool mapped = WaitMapped(d, pid, "Command");
        double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        bool loaded = !untilLoaded || (mapped && WaitStartupLoaded(pid, scratch / "record.txt"));
        mapMs.push_back(elapsed * 1000);
        if (untilLoaded)
            elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!mapped) {
            state.SkipWithError("the command window did not map");
            break;
        }
        if (!loaded) {
            state.SkipWithError("the start-up did not load the demo");
            break;
        }
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    fs::remove_all(scratch);
    XCloseDisplay(d);
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["fastest_ms"] = ms.front();
    state.counters["slowest_ms"] = ms.back();
    if (untilLoaded) {
        std::sort(mapMs.begin(), mapMs.end());
        state.counters["mapped_median_ms"] = mapMs[mapMs.size() / 2];
    }
}
void BM_GuiStartToCommandWindowMapped(benchmark::State &state) { StartToCommandWindowMapped(state, true); }
void BM_GuiStartWithoutProgramToCommandWindowMapped(benchmark::State &state) {
    StartToCommandWindowMapped(state, false);
}
void BM_GuiStartToCommandWindowStartupLoaded(benchmark::State &state) {
    StartToCommandWindowMapped(state, true, true);
}
BENCHMARK(BM_GuiStartToCommandWindowMapped)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiStartWithoutProgramToCommandWindowMapped)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiStartToCommandWindowStartupLoaded)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
