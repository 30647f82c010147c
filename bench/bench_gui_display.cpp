// The GUI's speeds as a user waits for them: on Motif on the X server
// DISPLAY names (Xvfb under scripts/bench.sh), each timed by the clock on
// the wall from the call to the window's contents on the server (the
// drawing flushed, then XSync), the median of 5 repetitions:
// - command-window output: 100,000 lines through CmdOutput into a pane kept
//   at 10,000 lines, the last lines on the screen at the end (goal: 200,000
//   lines/s and more);
// - the source window scrolled by one line (goal: under 2 ms);
// - UpdateControls after a change of the state, over 20 open windows with
//   toolbars of 30 buttons and a full menu bar (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/source/srcact.h"
#include "gui/windows/source/srcwin.h"
#include "gui/windows/windows.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/res.h"

BENCHMARK_MAIN();

namespace {

bool Motif() {
    static int open = -1;
    if (open < 0) {
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
        if (open)
            xvt_res_register_base_name(QPK_BENCH_UID_DIR "/qpk");
    }
    return open == 1;
}

// The drawing asked for so far on the server.
void Settle() {
    xvt_be_flush_updates();
    XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY)), False);
    xvt_app_process_pending_events();
}

// False when the window is not mapped within 5 s.
bool WaitMapped(WINDOW w) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!xvt_test_x_is_mapped(w)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        xvt_app_process_pending_events();
    }
    Settle();
    return true;
}

constexpr int kLines = 100000;

void BM_CmdOutput100k(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    SetIntRes("init_command_max", 10000);
    SetIntRes("init_history_max", 100);
    HackW513State(0);
    WINDOW w = reinterpret_cast<WINDOW>(invoke_win513(nullptr));
    if (!w) {
        state.SkipWithError("no command window");
        return;
    }
    if (!WaitMapped(w)) {
        state.SkipWithError("the command window did not map");
        xvt_vobj_destroy(w);
        return;
    }
    char line[96];
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++) {
            snprintf(line, sizeof line, "_X:0x%04x = %d  line %d of the output\n", i & 0xffff, i, i);
            CmdOutput(line);
        }
        xvt_dwin_update(w);
        Settle();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
    xvt_vobj_destroy(w);
    Settle();
}
BENCHMARK(BM_CmdOutput100k)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A source file of the benchmark's own in place of the core's symbol calls.
std::vector<std::string> lines;
char moduleTag;
SymModule *const kModule = reinterpret_cast<SymModule *>(&moduleTag);

void InstallSource(int n) {
    lines.clear();
    for (int i = 1; i <= n; i++)
        lines.push_back("    x = x + " + std::to_string(i) + ";\t/* line */");
    SrcWinServicesReset();
    src_services.cur_module = [] { return kModule; };
    src_services.cur_source = [] { return "big.c"; };
    src_services.cur_line = [] { return 1L; };
    src_services.cur_address = []() -> ADRT { return 0x1000; };
    src_services.scratch_module = []() -> SymModule * { return nullptr; };
    src_services.set_cur_line = [](long) {};
    src_services.set_cur_address = [](ADRT) {};
    src_services.num_lines = [](const SymModule *) { return static_cast<int32_t>(lines.size()); };
    src_services.open_source = [](SymModule *, const char *) { return 1; };
    src_services.get_src_line = [](long line, char *buf, int size) {
        snprintf(buf, static_cast<size_t>(size), "%s",
                 line >= 1 && line <= static_cast<long>(lines.size()) ? lines[line - 1].c_str() : "");
        return line;
    };
    src_services.line_has_code = [](const SymModule *, const char *, int32_t line) { return line % 3 ? 1 : 0; };
    src_services.line_address = [](const SymModule *, const char *, int32_t line) -> ADRT {
        return 0x1000u + static_cast<ADRT>(line);
    };
    src_services.srcfile_by_address = [](SymModule **m, ADRT) -> const char * {
        *m = nullptr;
        return nullptr;
    };
    src_services.srcline_by_address = [](int32_t *line, ADRT) -> SymModule * {
        *line = -1;
        return nullptr;
    };
    src_services.bp_at_line = [](SymModule *, const char *, int32_t line) { return line % 17 == 0 ? 2 : 0; };
    src_services.bp_at_address = [](ADRT) { return 0; };
    src_services.coverage_available = [] { return 0; };
    src_services.profiling_available = [] { return 0; };
    src_services.coverage_word = [](ADRT) -> uint32_t { return 0; };
    src_services.command = [](WINDOW, const char *) { return 1; };
}

void BM_SourceScrollOneLine(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    InstallSource(2000);
    src = SrcWinState{};
    src.view_mode = 0;
    WINDOW win = reinterpret_cast<WINDOW>(invoke_win503(nullptr, 1));
    if (!win) {
        state.SkipWithError("no source window");
        return;
    }
    xvt_vobj_set_visible(win, true);
    if (!WaitMapped(win)) {
        state.SkipWithError("the source window did not map");
        xvt_vobj_destroy(win);
        return;
    }
    XXExposeTxt(10, 0x1000, 1);
    xvt_dwin_update(win);
    Settle();
    int d = 1;
    for (auto _ : state) {
        ScrollSrcLines(win, d);
        xvt_dwin_update(win);
        Settle();
        d = src.first_line >= 500 ? -1 : src.first_line <= 1 ? 1 : d;
    }
    xvt_vobj_destroy(win);
    Settle();
    SrcWinServicesReset();
}
BENCHMARK(BM_SourceScrollOneLine)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 20 windows, each with a toolbar of 30 buttons; the first has the full
// menu bar of items the state table sets.
struct Desktop {
    std::vector<WINDOW> wins;
    bool mapped = true;
    Desktop() {
        for (int i = 0; i < 20; i++) {
            WINDOW w = xvt_win_create(W_DOC, "win", nullptr, nullptr, 0);
            if (i == 0) {
                std::vector<MENU_ITEM> items;
                static char text[] = "item";
                for (short tag = 1001; tag < 1370; tag++)
                    items.push_back(MENU_ITEM{tag, text, 0, MF_ENABLED, nullptr});
                items.push_back(MENU_ITEM{});
                xvt_menu_set_tree(w, items.data());
            }
            RCT r{0, 0, 400, 40};
            WINDOW tb = toolbar_create(900, &r, nullptr, 0, w, 0, 0, "tools", nullptr);
            for (int id = 301; id < 331; id++)
                toolbar_add_control(tb, TOOLBAR_TOGGLE, id, 0, nullptr, nullptr);
            register_window(w, i == 0 ? AWI_COMMAND : AWI_REGISTER, nullptr, 1);
            wins.push_back(w);
        }
        for (WINDOW w : wins) {
            xvt_vobj_set_visible(w, true);
            mapped = WaitMapped(w) && mapped;
        }
    }
    ~Desktop() {
        for (WINDOW w : wins) {
            register_window(w, AWI_REGISTER, nullptr, 0);
            xvt_vobj_destroy(w);
        }
        Settle();
    }
};

void BM_UpdateControlsAfterAChange(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    Desktop desk;
    if (!desk.mapped) {
        state.SkipWithError("the windows did not map");
        return;
    }
    vfGdiKdiSymTabOk = 1;
    RefreshControls(desk.wins[0], 1);
    Settle();
    bool busy = false;
    for (auto _ : state) {
        busy = !busy;
        if (busy)
            SetCmdInterpreterBusy();
        else
            SetCmdInterpreterRdy();
        UpdateControls(desk.wins[0]);
        Settle();
    }
    if (busy)
        SetCmdInterpreterRdy();
}
BENCHMARK(BM_UpdateControlsAfterAChange)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
