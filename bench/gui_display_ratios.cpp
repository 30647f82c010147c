// The GUI display benchmark's rows of whole operations and what a window
// adds to them, on Motif on the X server DISPLAY names (Xvfb under
// scripts/bench.sh), medians of 5 repetitions:
// - a graph window's drawing area redrawn from a drawing-command text of
//   10^5 lines (axes, ticks, labels and a plotted line), run into its pixmap
//   and copied to the screen, until XSync (goal: at most 100 ms);
// - the download of a 64K-word program into our simulator with the
//   progress window against without: 5 runs of ten downloads of each kind
//   in turn, the window set up again for each download as the download
//   command does; the median of the runs' ratios (goal: at most 1.05);
// - the load of a 29 MB IEEE-695 file (both passes of the process-record
//   load) with the load statistics dialog open against closed: 11 runs of
//   four loads, closed, open, open, closed; the median of the runs' ratios
//   and their spread (goal: a median of at most 1.05).
// The simulator library and the resource file come from the build
// directory, as qpk finds them beside itself.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/bench_bigprog.h"
#include "cmd/cmd.h"
#include "cmd/progress.h"
#include "cmd/shell_hooks.h"
#include "cpu/reg.h"
#include "exec/process.h"
#include "bench/common/graph_picture.h"
#include "gui/analysis/drawwin.h"
#include "gui/analysis/sgw.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/notify.h"
#include "gui/shell/openers.h"
#include "gui/shell/probar.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "loader/download.h"
#include "loader/hooks.h"
#include "loader/ieee.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "tools/ieee695/i3w.h"
#include "value/se.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool Motif() {
    static int open = -1;
    if (open < 0) {
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
        if (open)
            xvt_res_register_base_name(QPK_BENCH_UID_DIR "/qpk");
    }
    return open == 1;
}

void Sync() { XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY)), False); }

const char *Discard(const char *text, void *) { return text; }

// The files the rows write, removed when the program ends.
struct Scratch {
    std::vector<std::string> files;
    ~Scratch() {
        for (const std::string &f : files)
            std::remove(f.c_str());
    }
} scratch;

std::string TempFile(const char *stem) {
    std::string p = (std::filesystem::temp_directory_path() /
                     (std::string(stem) + std::to_string(getpid()) + ".abs"))
                        .string();
    scratch.files.push_back(p);
    return p;
}

// --- The graph window's redraw ------------------------------------------------------

long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}

// A window with a 600 x 400 drawing area, mapped; null without a display.
graph_win_data *Graph() {
    static graph_win_data record{};
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!Motif())
            return nullptr;
        RCT r;
        xvt_rect_set(&r, 20, 20, 620, 420);
        WINDOW top = xvt_win_create(W_DOC, &r, "graph", 0, NULL_WIN, WSF_NONE, EM_ALL, Host, 0);
        xvt_rect_set(&r, 0, 0, 600, 400);
        record.drawing_area = draw_window_create(3, &r, 0, top, "WINDOW", nullptr, nullptr);
        record.x_units_per_pixel = record.y_units_per_pixel = 1;
        xvt_vobj_set_visible(top, true);
        for (int i = 0; i < 500 && !xvt_test_x_is_mapped(top); i++)
            xvt_test_run_for(10);
    }
    return record.drawing_area ? &record : nullptr;
}


void BM_GraphRedraw100kLines(benchmark::State &state) {
    graph_win_data *g = Graph();
    if (!g) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    PrintHookFn saved = print_hook;
    print_hook = Discard;
    std::string text = bench_graph_picture(100000);
    for (auto _ : state) {
        sgw_run_draw_script(g, text.c_str());
        draw_window_update(g->drawing_area);
        Sync();
    }
    print_hook = saved;
}
BENCHMARK(BM_GraphRedraw100kLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// --- The download with and without the progress window ---------------------------

enum { kWords = 0x10000 };

int PrintNote(int, int, int defaultButton, const char *, ...) {
    return defaultButton == NOTIFY_BTN_YES ? NOTIFY_ANS_YES
           : defaultButton == NOTIFY_BTN_NO ? NOTIFY_ANS_NO
                                            : NOTIFY_ANS_OK;
}

// The simulator open on a process record, the 64K-word image written: its
// path, "" with the reason in why.
std::string DownloadImage(std::string &why) {
    static int ready = -1;
    static std::string image, reason;
    if (ready < 0) {
        ready = 0;
        if (!Motif()) {
            reason = "needs an X display (Xvfb)";
        } else {
            probar_install_hooks();
            shell_hooks.notify = PrintNote;
            if (!vrgPr)
                InitProcessTable(1);
            InitSe();
            SetRes("qpkstartup_etc_dir", QPK_BENCH_UID_DIR);
            SetRes("cpu_type", "DSP56301");
            SetRes("#dont_configure_on_download", "");
            InitCpuReg();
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
            std::string path = TempFile("qpk_bench_ratio_dl_");
            if (_digdi_dllopen(QPK_BENCH_UID_DIR "/sim56300.so") != 0 ||
                gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
                reason = "the simulator did not open (build qpk_runtime)";
            else if (!i3w_save(path, i3w_write(p)))
                reason = "cannot write " + path;
            else {
                image = path;
                ready = 1;
            }
        }
    }
    why = reason;
    return ready == 1 ? image : std::string();
}

void OpenProgressWindow(const std::string &image) {
    progress_init_indicator("Downloading", "Downloading program image from", image.c_str(), "bench", 1, 1, 0,
                            100);
}

// One download, timed; with the window it is set up again first as the
// download command does (the window made once, before the runs).
// The time spent in the window's calls (its setting up and the moves).
double vInWindow;

void TimedProgress(int position, const char *text) {
    auto t0 = Clock::now();
    progress_indicator(position, text);
    vInWindow += Seconds(t0);
}

double DownloadOnce(const std::string &image, PROBAR window) {
    vhProgress = window;
    auto t0 = Clock::now();
    if (window) {
        OpenProgressWindow(image);
        vInWindow += Seconds(t0);
    }
    RecoveryPoint rp;
    Download(image.c_str(), TimedProgress, 0, 0, 0, 0);
    return Seconds(t0);
}

// Each repetition: ten downloads without the window and ten with it, in
// turn, so that a change of the machine's load meets both alike.
constexpr int kPerRun = 10;

void BM_DownloadWithAgainstWithoutProgressWindow(benchmark::State &state) {
    std::string why;
    std::string image = DownloadImage(why);
    if (image.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    PrintHookFn saved = print_hook;
    print_hook = Discard;
    std::vector<double> with, without, ratio, calls;
    PROBAR made = nullptr;
    try {
        DownloadOnce(image, nullptr);  // the simulator's memory touched once
        OpenProgressWindow(image);
        made = vhProgress;
        for (auto _ : state) {
            double a = 0, b = 0;
            vInWindow = 0;
            for (int i = 0; i < kPerRun; i++) {
                a += DownloadOnce(image, nullptr);
                b += DownloadOnce(image, made);
            }
            without.push_back(a * 1000 / kPerRun);
            with.push_back(b * 1000 / kPerRun);
            ratio.push_back(b / a);
            calls.push_back(vInWindow * 1000 / kPerRun);
            state.SetIterationTime((a + b) / kPerRun);
        }
    } catch (const QpkUnwind &) {
        state.SkipWithError("the download failed");
    }
    vhProgress = made;
    progress_terminate_indicator("bench");
    print_hook = saved;
    if (with.empty())
        return;
    state.counters["without_ms"] = Median(without);
    state.counters["with_ms"] = Median(with);
    state.counters["ratio"] = Median(ratio);
    state.counters["window_ms"] = Median(with) - Median(without);
    // Of which in the window's own calls.
    state.counters["calls_ms"] = Median(calls);
}
BENCHMARK(BM_DownloadWithAgainstWithoutProgressWindow)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- The 29 MB IEEE-695 load with and without the load statistics dialog ---------

constexpr size_t kLoadBytes = 29u * 1000u * 1000u;
// The file of at least 29 MB, written once; "" when it cannot be.
const std::string &BigFile(size_t *bytes) {
    static std::string path;
    static size_t size;
    if (path.empty()) {
        size_t one = bench_big_program(100, "module", "function", "value").size() / 100 + 1;
        int modules = (int)(kLoadBytes / one + 1);
        I3wBytes b = bench_big_program(modules, "module", "function", "value");
        modules = (int)((double)modules * (double)kLoadBytes / (double)b.size()) + 1;
        b = bench_big_program(modules, "module", "function", "value");
        while (b.size() < kLoadBytes &&
               modules < 0xFFFF00 / (BENCH_BIGPROG_FUNCTIONS * BENCH_BIGPROG_LINES)) {
            modules += modules / 50 + 1;
            b = bench_big_program(modules, "module", "function", "value");
        }
        size = b.size();
        std::string p = TempFile("qpk_bench_ratio_ieee_");
        if (i3w_save(p, b))
            path = p;
    }
    *bytes = size;
    return path;
}

// The loader's calls of the statistics hook during a load and the time
// spent in them (the dialog's refreshes, as far as they are the client's).
long vStatisticsCalls;
double vInStatistics;
void (*vStatisticsHook)(void);

void TimedStatistics() {
    auto t0 = Clock::now();
    vStatisticsHook();
    vInStatistics += Seconds(t0);
    vStatisticsCalls++;
}

// One load of the file into a fresh process record, freed again; false
// when it failed.
bool LoadOnce(const std::string &file) {
    PRR *saved = v;
    PRR *prr = new PRR;
    InitProcessRecord(prr);
    prr->sbProgram = strdup(file.c_str());
    bool ok = true;
    try {
        RecoveryPoint rp;
        PrLoadSymbols(prr, PR_FORMAT_IEEE695);
    } catch (const QpkUnwind &) {
        ok = false;
    }
    v = prr;
    PrFreeSymbolTables(prr);
    free(prr->sbProgram);
    free(prr->sbSymFile);
    free(prr->pseSpare);
    delete prr;
    v = saved;
    ieee_init(0);
    return ok;
}

void BM_Load29MBIeee695WithAgainstWithoutLoadStatistics(benchmark::State &state) {
    size_t bytes = 0;
    const std::string &file = BigFile(&bytes);
    if (!Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    if (file.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    if (!vrgPr)
        InitProcessTable(1);
    PrintCapture quiet{};
    PrintHookFn savedHook = print_hook;
    void *savedData = print_hook_data;
    print_hook = print_hook_capture_output;
    print_hook_data = &quiet;
    std::vector<double> open, closed, ratio, calls, hook_ms;
    vStatisticsHook = loader_hooks.load_statistics;
    loader_hooks.load_statistics = TimedStatistics;
    bool ok = LoadOnce(file);  // the file in the page cache
    // One load of each kind, timed; with the dialog it is opened first,
    // mapped and drawn as a user has it, and closed after.
    auto timed = [&](bool dialog) {
        if (dialog) {
            invoke_dlg152(nullptr, 1);
            if (!LDSTAT_DLG)
                ok = false;
            for (int i = 0; LDSTAT_DLG && i < 500 && !xvt_test_x_is_mapped(LDSTAT_DLG); i++)
                xvt_test_run_for(10);
        }
        // Both kinds from a server that has done all it was asked, and after
        // the same idle time: a load that starts straight after the last
        // one ran measurably slower here than one after the dialog's wait
        // for its window.
        Sync();
        xvt_test_run_for(50);
        Sync();
        xvt_test_run_for(0);
        vStatisticsCalls = 0;
        vInStatistics = 0;
        auto t0 = Clock::now();
        ok = ok && LoadOnce(file);
        double t = Seconds(t0);
        if (dialog) {
            calls.push_back((double)vStatisticsCalls);
            hook_ms.push_back(vInStatistics * 1000);
        }
        quiet.length = 0;
        if (LDSTAT_DLG) {
            xvt_vobj_destroy(LDSTAT_DLG);
            xvt_test_run_for(0);
        }
        return t;
    };
    for (auto _ : state) {
        if (!ok)
            break;
        // Closed, open, open, closed: a drift of the machine's speed meets
        // both kinds alike.
        double a = timed(false), b = timed(true);
        b += timed(true);
        a += timed(false);
        if (!ok)
            break;
        closed.push_back(a * 500);
        open.push_back(b * 500);
        ratio.push_back(b / a);
        state.SetIterationTime((a + b) / 2);
    }
    if (!ok)
        state.SkipWithError("the load failed");
    loader_hooks.load_statistics = vStatisticsHook;
    print_hook = savedHook;
    print_hook_data = savedData;
    free(quiet.text);
    if (open.empty())
        return;
    state.counters["MB"] = (double)bytes / 1e6;
    state.counters["closed_ms"] = Median(closed);
    state.counters["open_ms"] = Median(open);
    state.counters["ratio"] = Median(ratio);
    // Per load with the dialog open: the loader's calls of its hook and the
    // milliseconds in them, a figure the machine's noise hardly moves.
    state.counters["hook_calls"] = Median(calls);
    state.counters["hook_ms"] = Median(hook_ms);
    // How far single runs stray: the machine's noise, not the dialog's cost.
    state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
    state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
}
// Eleven runs: one load takes about a third of a second, and single runs
// stray by several per cent on a shared machine.
BENCHMARK(BM_Load29MBIeee695WithAgainstWithoutLoadStatistics)
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
