// The shell's dialogs on the X server DISPLAY names (Xvfb under
// scripts/bench.sh):
// - the Load Program button of the tool bar to dialog 101 mapped and filled:
//   qpk on the demo, its first tool-bar button clicked through XTest, until
//   the dialog's MapNotify (it is filled at its creation, before it maps);
//   the dialog is then closed with its Cancel, untimed (goal: one 60 Hz
//   frame, 16.7 ms);
// - a help request to its line on the pipe: qpk_help with a stand-in
//   browser that reads nothing, the line read back from the pipe's read end
//   (µs);
// - the download of a 64K-word program into our simulator with the progress
//   window (Motif, its setters pumping events) against without, alternately,
//   5 runs of ten downloads each: the medians per download, their ratio and
//   its spread (goal: the window costs under 5 %).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/progress.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "gui/shell/app.h"
#include "gui/shell/help.h"
#include "gui/shell/probar.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "loader/download.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "value/se.h"
#include "tools/ieee695/i3w.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::string BuildDir() {
    const char *dir = std::getenv("QPK_BUILD_DIR");
    return dir && *dir ? dir : QPK_BUILD_DIR_DEFAULT;
}

std::string NameOf(Display *d, Window w) {
    char *name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) {
        out = name;
        XFree(name);
    }
    return out;
}

// The next MapNotify (map) or UnmapNotify/DestroyNotify (gone) of a
// top-level window titled prefix...; 0 when the program ended or 10 s
// passed.
Window WaitTop(Display *d, pid_t pid, const char *prefix, bool map) {
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (map && ev.type == MapNotify && NameOf(d, ev.xmap.window).rfind(prefix, 0) == 0)
                return ev.xmap.window;
            if (!map && (ev.type == UnmapNotify || ev.type == DestroyNotify))
                return ev.type == UnmapNotify ? ev.xunmap.window : ev.xdestroywindow.window;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return 0;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return 0;
}

void ClickAt(Display *d, Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XSync(d, False);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

// --- Load Program button to dialog 101 ---------------------------------------------

// The first button of the tool bar (37 pixels square from x 6, y 3) is Load
// Program; the dialog's Cancel is at (10, 40)-(100, 68).
constexpr int kButtonX = 6 + 18, kButtonY = 3 + 18, kCancelX = 55, kCancelY = 54;

void BM_LoadProgramButtonToDialogMapped(benchmark::State &state) {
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
    fs::path scratch = fs::temp_directory_path() / ("qpk_bench_dlg_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(scratch.c_str()) != 0)
            _exit(127);
        execl(qpk.c_str(), qpk.c_str(), demo.c_str(), "-tcfg", tcfg.c_str(), (char *)nullptr);
        _exit(127);
    }
    Window bar = pid > 0 ? WaitTop(d, pid, "Tool/Status", true) : 0;
    // The start goes on after the bar maps (its buttons, the demo's load):
    // the command window comes last, then the program settles, untimed.
    if (bar && WaitTop(d, pid, "Command", true))
        usleep(1000 * 1000);
    else
        bar = 0;
    std::vector<double> ms;
    bool first = true;
    for (auto _ : state) {
        if (!bar) {
            state.SkipWithError("no tool bar");
            break;
        }
        XSync(d, True);
        auto t0 = Clock::now();
        ClickAt(d, bar, kButtonX, kButtonY);
        Window dlg = WaitTop(d, pid, "Load Program", true);
        double elapsed = Seconds(t0);
        if (!dlg) {
            state.SkipWithError("dialog 101 did not map");
            break;
        }
        // The first opening reads the definition.
        if (!first) {
            state.SetIterationTime(elapsed);
            ms.push_back(elapsed * 1000);
        } else {
            state.SetIterationTime(0);
        }
        first = false;
        XSync(d, False);
        ClickAt(d, dlg, kCancelX, kCancelY);
        if (!WaitTop(d, pid, "", false)) {
            state.SkipWithError("dialog 101 did not close");
            break;
        }
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(d);
    fs::remove_all(scratch);
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["fastest_ms"] = ms.front();
    state.counters["slowest_ms"] = ms.back();
}
BENCHMARK(BM_LoadProgramButtonToDialogMapped)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- A help request to the pipe --------------------------------------------------

void BM_HelpRequestToItsLineOnThePipe(benchmark::State &state) {
    fs::path dir = fs::temp_directory_path() / ("qpk_bench_help_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string ifdFile = (dir / "ifd").string();
    {
        // It tells its descriptor and keeps the pipe open, reading nothing.
        std::ofstream out(dir / "dezazozo");
        out << "#!/bin/sh\necho \"$1\" > " << ifdFile << ".tmp\nmv " << ifdFile << ".tmp " << ifdFile
            << "\nexec sleep 100000\n";
    }
    chmod((dir / "dezazozo").c_str(), 0755);
    std::string program = (dir / "qpk").string();
    char *argv[] = {program.data(), nullptr};
    char **saved = glob_argv;
    glob_argv = argv;
    SetRes("qpkstartup_etc_dir", "/opt/qpk/etc");
    qpk_help(503);
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; i++) {
        std::ifstream in(ifdFile);
        std::string arg;
        if (in >> arg && arg.rfind("-ifd=", 0) == 0)
            fd = std::atoi(arg.c_str() + 5);
        else
            usleep(10000);
    }
    if (fd < 0 || help_browser_pid() <= 0) {
        state.SkipWithError("the stand-in browser did not start");
    } else {
        char buf[256];
        for (auto _ : state) {
            qpk_help(503);
            // The read end is non-blocking: the line is there once the
            // write returned.
            ssize_t got = 0, n;
            while ((n = read(fd, buf + got, sizeof buf - (size_t)got)) > 0 && buf[got + n - 1] != '\n')
                got += n;
            if (n <= 0) {
                state.SkipWithError("no line on the pipe");
                break;
            }
        }
    }
    if (help_browser_pid() > 0) {
        kill(help_browser_pid(), SIGKILL);
        waitpid(help_browser_pid(), nullptr, 0);
    }
    glob_argv = saved;
    fs::remove_all(dir);
}
BENCHMARK(BM_HelpRequestToItsLineOnThePipe)->Unit(benchmark::kMicrosecond);

// --- The download with and without the progress window -------------------------------

enum { kWords = 0x10000 };
std::string gImage;

const char *Discard(const char *text, void *) { return text; }

int PrintNote(int, int, int defaultButton, const char *fmt, ...) {
    static std::string last;
    char text[1000] = "";
    va_list ap;
    va_start(ap, fmt);
    if (vsnprintf(text, sizeof text, fmt, ap) < 0)
        text[0] = '\0';
    va_end(ap);
    if (last != text)
        std::fprintf(stderr, "%s\n", text);
    last = text;
    return defaultButton == NOTIFY_BTN_YES ? NOTIFY_ANS_YES
           : defaultButton == NOTIFY_BTN_NO ? NOTIFY_ANS_NO
                                            : NOTIFY_ANS_OK;
}

bool SetupDownload(std::string &why) {
    static int ready = -1;
    static std::string reason;
    if (ready >= 0) {
        why = reason;
        return ready == 1;
    }
    ready = 0;
    if (!std::getenv("DISPLAY") || !xvt_test_open_motif()) {
        reason = "needs an X display (Xvfb)";
        why = reason;
        return false;
    }
    xvt_res_register_base_name((BuildDir() + "/qpk").c_str());
    probar_install_hooks();
    shell_hooks.notify = PrintNote;
    print_hook = Discard;
    InitProcessTable(1);
    InitSe();
    SetRes("qpkstartup_etc_dir", BuildDir().c_str());
    SetRes("cpu_type", "DSP56301");
    SetRes("#dont_configure_on_download", "");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK) {
        reason = "the simulator did not open";
        why = reason;
        return false;
    }
    I3wBytes bytes;
    for (uint32_t i = 0; i < 3 * kWords; i++)
        bytes.push_back((uint8_t)(i * 7 + (i >> 8)));
    I3wProgram p = i3w_least_program();
    p.byteOrder = 'L';
    p.sections = {{1, ".code", "AS", 1, 0, kWords}};
    p.modules.clear();
    p.publics.clear();
    p.loads = {{1, 0, bytes}};
    p.entry = 0;
    gImage = (fs::temp_directory_path() / ("qpk_bench_dlg_" + std::to_string(getpid()) + ".abs")).string();
    if (!i3w_save(gImage, i3w_write(p))) {
        reason = "cannot write " + gImage;
        why = reason;
        return false;
    }
    ready = 1;
    return true;
}

void OpenWindow() {
    progress_init_indicator("Downloading", "Downloading program image from", gImage.c_str(), "bench", 1, 1, 0,
                            100);
}

// One run: ten downloads; with the window each sets it up again as the
// download command does (the window made once, before the runs).
constexpr int kPerRun = 10;
double Run(bool window) {
    auto t0 = Clock::now();
    for (int i = 0; i < kPerRun; i++) {
        if (window)
            OpenWindow();
        RecoveryPoint rp;
        Download(gImage.c_str(), progress_indicator, 0, 0, 0, 0);
    }
    return Seconds(t0) / kPerRun;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_DownloadWithAgainstWithoutProgressWindow(benchmark::State &state) {
    std::string why;
    if (!SetupDownload(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::vector<double> with, without, ratio, extra;
    PROBAR made = nullptr;
    try {
        Run(false);  // the simulator's memory touched once
        OpenWindow();
        made = vhProgress;
        for (auto _ : state) {
            // Without: no window is open for the progress calls.
            vhProgress = nullptr;
            double a = Run(false);
            vhProgress = made;
            double b = Run(true);
            without.push_back(a * 1000);
            with.push_back(b * 1000);
            ratio.push_back(b / a);
            extra.push_back((b - a) * 1000);
            state.SetIterationTime(a + b);
        }
    } catch (const QpkUnwind &) {
        state.SkipWithError("the download failed");
    }
    vhProgress = made;
    progress_terminate_indicator("bench");
    if (ratio.empty())
        return;
    state.counters["without_ms"] = Median(without);
    state.counters["with_ms"] = Median(with);
    state.counters["ratio"] = Median(ratio);
    // What the window adds to one download, whatever its length.
    state.counters["window_ms"] = Median(extra);
    state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
}
BENCHMARK(BM_DownloadWithAgainstWithoutProgressWindow)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!gImage.empty())
        std::remove(gImage.c_str());
    ClearProcesses();
    return 0;
}
