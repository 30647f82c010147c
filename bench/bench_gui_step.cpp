// A source step as the user waits for it, on the real display: the whole
// GUI started in this process on the demo under the simulator (as
// `qpk demo.abs -tcfg sim56300.tcfg -i` starts it), windows open, the
// source window's Step Into button clicked through XTest, timed until the
// step's stop has reached every window on the server (the events it caused
// handled, the drawing flushed, XSync). Also a 4,096-unit memory window's
// Page Down key and the instrument's memory reads each operation makes.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "gui/datawin/memwin.h"
#include "gui/framework/gs.h"
#include "gui/shell/app.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/winadm.h"
#include "gui/windows/source/srcwin.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_fsys.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/timer.h"
#include "target/adr.h"
#include "tests/testing/countmem.h"

namespace {

Display *Dpy() { return reinterpret_cast<Display *>(xvt_motif_display()); }

// Handles what is queued and draws what is due, once.
void Turn() { xvt_app_process_pending_events(); }

// The drawing asked for so far on the server, and what it sent back.
void Settle() {
    Turn();
    XSync(Dpy(), False);
    Turn();
}

int readyPolls;

void EndStartWhenReady(void *, int) {
    bool ready = qpk_state == 2 && cmd_queue_ready() && !CmdInterpreterBusy() && v && v->adrPC != (ADRT)-1;
    readyPolls = ready ? readyPolls + 1 : 0;
    if (readyPolls >= 5)
        xvt_test_end_loop();
}

std::string upWhy;

// The GUI started once per process in a scratch directory (its qpk.ini
// lands there), the toolkit's loop left when the start-up is done; the
// benchmarks pump events themselves from then on.
bool AppUp() {
    static int state;  // 0 not tried, 1 up, 2 failed
    if (state)
        return state == 1;
    state = 2;
    if (!getenv("DISPLAY")) {
        upWhy = "needs an X display (Xvfb)";
        return false;
    }
    static char dir[] = "/tmp/qpk-bench-step.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        upWhy = "no scratch directory";
        return false;
    }
    atexit([] { std::filesystem::remove_all(dir); });
    setenv("UIDPATH", QPK_BENCH_UID_DIR "/%U", 1);
    xvt_fsys_record_startup_dir();
    static std::string prog = QPK_BENCH_UID_DIR "/qpk", demo = QPK_BENCH_UID_DIR "/demo.abs",
                       tcfg = QPK_BENCH_UID_DIR "/sim56300.tcfg";
    static char tcfgSw[] = "-tcfg", iSw[] = "-i";
    static std::vector<char *> args{prog.data(), demo.data(), tcfgSw, tcfg.data(), iSw, nullptr};
    int argc = (int)args.size() - 1;
    gs_init(argc, args.data());
    app_main(argc, args.data());
    timer_call(50, 1, EndStartWhenReady, nullptr);
    std::vector<char *> toolkitArgv(args);
    gs_start(argc, toolkitArgv.data());
    if (gs_no_display() || !XvtWinHandleFAbstractWinId(AWI_COMMAND)) {
        upWhy = "the GUI did not start";
        return false;
    }
    timer_kill_first_with_handler(EndStartWhenReady);
    countmem::Install();
    state = 1;
    return true;
}

// Pumps until done() holds (5 s at most); then settles.
template <typename F> bool PumpUntil(F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Turn();
    }
    Settle();
    return true;
}

bool Mapped(WINDOW w) { return PumpUntil([w] { return xvt_test_x_is_mapped(w); }); }

void Run(const char *line) {
    HandleWinCmdInput(XvtWinHandleFAbstractWinId(AWI_COMMAND), line);
    PumpUntil([] { return !CmdInterpreterBusy() && cmd_queue_empty(); });
}

// Where each window is put: the first four side by side on the 1280x1024
// screen, as a user would lay them out, the others over them.
void Place(WINDOW w) {
    static int placed;
    int i = placed++ % 4;
    RCT r{(short)(i / 2 * 512 + 24), (short)(i % 2 * 640), (short)(i / 2 * 512 + 500), (short)(i % 2 * 640 + 630)};
    xvt_vobj_move(w, &r);
    Settle();
}

WINDOW OpenMemory(ADRT at, int rows, int columns) {
    int before = memory_window_count();
    new_raw_data_window(at, "unsigned int", "x", rows, columns, nullptr, 1, 2, 0);
    WINDOW w = memory_window_count() == before + 1 ? memory_window_nth(before) : nullptr;
    if (w && Mapped(w))
        Place(w);
    return w;
}

WINDOW OpenKind(int kind) {
    DisplayWindow(XvtWinHandleFAbstractWinId(AWI_COMMAND), kind);
    WINDOW w = XvtWinHandleFAbstractWinId(kind);
    if (w && Mapped(w))
        Place(w);
    return w;
}

void CloseAllMemory() {
    for (int i = memory_window_count() - 1; i >= 0; i--)
        xvt_vobj_destroy(memory_window_nth(i));
    Settle();
}

// The source, register and data windows (the memory windows come apart).
bool OpenStepWindows(std::string &why) {
    if (!OpenKind(AWI_SOURCE) || !OpenKind(AWI_REGISTER) || !OpenKind(AWI_DATA)) {
        why = "a window did not open";
        return false;
    }
    return true;
}

void CloseKinds(std::initializer_list<int> kinds) {
    for (int kind : kinds)
        if (WINDOW w = XvtWinHandleFAbstractWinId(kind))
            xvt_vobj_destroy(w);
    Settle();
}

// The Step Into button of the source window's toolbar.
WINDOW StepButton() { return src.toolbar ? toolbar_get_ctl_window(src.toolbar, 307) : nullptr; }

void Click(WINDOW ctl) {
    RCT r{};
    xvt_vobj_get_client_rect(ctl, &r);
    xvt_test_x_click(ctl, PNT{(short)(r.bottom / 2), (short)(r.right / 2)}, 0, false);
}

// Steps of the demo from its start: it is reset (untimed) every so many
// steps so that every step is one like the first ones.
void StepLoop(benchmark::State &state) {
    WINDOW button = StepButton();
    if (!button) {
        state.SkipWithError("no Step Into button");
        return;
    }
    xvt_vobj_raise(src.window);
    Run("prst");
    int n = 0;
    long reads = 0, steps = 0;
    bool lost = false;
    for (auto _ : state) {
        ADRT before = v->adrPC;
        countmem::reads = 0;
        Click(button);
        if (!PumpUntil([before] { return v->adrPC != before && !CmdInterpreterBusy(); })) {
            lost = true;
            break;
        }
        reads += countmem::reads;
        steps++;
        if (++n == 30) {
            state.PauseTiming();
            Run("prst");
            n = 0;
            state.ResumeTiming();
        }
    }
    if (lost)
        state.SkipWithError("a step did not end");
    state.counters["reads/step"] = benchmark::Counter(steps ? (double)reads / (double)steps : 0);
}

void BM_SourceStepFourWindows(benchmark::State &state) {
    std::string why;
    if (!AppUp() || !OpenStepWindows(why)) {
        state.SkipWithError(upWhy.empty() ? why.c_str() : upWhy.c_str());
        return;
    }
    OpenMemory(AdrtFMemSpaceOffset(2, 0), 16, 8);
    StepLoop(state);
    CloseAllMemory();
}
BENCHMARK(BM_SourceStepFourWindows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SourceStepTenWindows(benchmark::State &state) {
    std::string why;
    if (!AppUp() || !OpenStepWindows(why)) {
        state.SkipWithError(upWhy.empty() ? why.c_str() : upWhy.c_str());
        return;
    }
    for (int i = 0; i < 3; i++)
        OpenMemory(AdrtFMemSpaceOffset(2, 0x100 * (uint32_t)i), 16, 8);
    OpenKind(AWI_STACK);
    OpenKind(AWI_TRACE);
    OpenKind(AWI_SYMREGISTER);
    StepLoop(state);
    CloseAllMemory();
    CloseKinds({AWI_STACK, AWI_TRACE, AWI_SYMREGISTER});
}
BENCHMARK(BM_SourceStepTenWindows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SourceStepMemory4096(benchmark::State &state) {
    std::string why;
    if (!AppUp() || !OpenStepWindows(why)) {
        state.SkipWithError(upWhy.empty() ? why.c_str() : upWhy.c_str());
        return;
    }
    if (!OpenMemory(AdrtFMemSpaceOffset(2, 0), 64, 64)) {
        state.SkipWithError("no memory window");
        return;
    }
    StepLoop(state);
    CloseAllMemory();
}
BENCHMARK(BM_SourceStepMemory4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Page Down pressed in the memory window (XTest), timed until the window's
// new rows are on the server.
void BM_Memory4096PageDown(benchmark::State &state) {
    if (!AppUp()) {
        state.SkipWithError(upWhy.c_str());
        return;
    }
    WINDOW w = OpenMemory(AdrtFMemSpaceOffset(2, 0), 64, 64);
    if (!w) {
        state.SkipWithError("no memory window");
        return;
    }
    xvt_test_x_key(w, XK_Home);  // the pointer in the window once
    Settle();
    ::KeyCode down = XKeysymToKeycode(Dpy(), XK_Next), up = XKeysymToKeycode(Dpy(), XK_Prior);
    long reads = 0, presses = 0;
    int n = 0;
    bool lost = false;
    for (auto _ : state) {
        ::KeyCode key = n++ % 16 < 8 ? down : up;
        ADRT before = data_window_get_first_address(w);
        countmem::reads = 0;
        XTestFakeKeyEvent(Dpy(), key, True, CurrentTime);
        XTestFakeKeyEvent(Dpy(), key, False, CurrentTime);
        XFlush(Dpy());
        if (!PumpUntil([w, before] { return data_window_get_first_address(w) != before; })) {
            lost = true;
            break;
        }
        reads += countmem::reads;
        presses++;
    }
    if (lost)
        state.SkipWithError("Page Down did not move the window");
    state.counters["reads/press"] = benchmark::Counter(presses ? (double)reads / (double)presses : 0);
    CloseAllMemory();
}
BENCHMARK(BM_Memory4096PageDown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
