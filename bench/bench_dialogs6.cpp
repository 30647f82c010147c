// The dialogs of the loader's road and the toolbox: a refresh of the open
// load statistics dialog when nothing changed (the loader calls it very
// often), and the toolbox's relayout on a resize, the arithmetic alone and
// with its 16 buttons moved (recording back end with the resource file,
// which needs DISPLAY for the file's reader), and the terminal set-up
// opened over 50 terminals on Motif.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "exec/process.h"
#include "gui/framework/rgui.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/path.h"
#include "support/res.h"

namespace {

bool WithResources(benchmark::State &state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the resource file");
        return false;
    }
    xvt_test_reset(false);
    xvt_res_register_base_name(QPK_BENCH_UID "/qpk");
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    return true;
}

void BM_LoadStatisticsRefreshWithNothingChanged(benchmark::State &state) {
    if (!WithResources(state))
        return;
    v->loadStats[PR_STAT_LOCALS] = 1234;
    invoke_dlg152(nullptr, 1);
    if (!LDSTAT_DLG) {
        state.SkipWithError("no dialog 152");
        return;
    }
    for (auto _ : state)
        DispLoadStatistics();
    xvt_vobj_destroy(LDSTAT_DLG);
}
BENCHMARK(BM_LoadStatisticsRefreshWithNothingChanged);

void BM_ToolboxLayoutArithmetic16Buttons(benchmark::State &state) {
    RCT rects[16];
    int height = 200;
    for (auto _ : state) {
        toolbox_layout(16, 420, height, rects);
        benchmark::DoNotOptimize(rects);
        height = height == 200 ? 64 : 200;
    }
}
BENCHMARK(BM_ToolboxLayoutArithmetic16Buttons);

void BM_ToolboxRelayoutOnAResize16Buttons(benchmark::State &state) {
    if (!WithResources(state))
        return;
    char key[32];
    for (int i = 1; i <= 16; i++) {
        std::snprintf(key, sizeof key, "R_TBOX_%02d", i);
        SetRes(key, ("macro_" + std::to_string(i)).c_str());
    }
    WINDOW win = reinterpret_cast<WINDOW>(invoke_dlg110(nullptr));
    if (!win) {
        state.SkipWithError("no window 110");
        return;
    }
    int height = 200;
    for (auto _ : state) {
        EVENT ev{};
        ev.type = E_SIZE;
        ev.v.size.width = 420;
        ev.v.size.height = (short)height;
        W_TBOX_eh(win, &ev);
        height = height == 200 ? 64 : 200;
    }
    xvt_vobj_destroy(win);
}
BENCHMARK(BM_ToolboxRelayoutOnAResize16Buttons)->Unit(benchmark::kMicrosecond);

// The terminal set-up opened (state read, dialog fetched and filled) over
// 50 defined terminals, on Motif: one 60 Hz frame is 16.7 ms.
void BM_TerminalSetUpOpenedWith50Terminals(benchmark::State &state) {
    if (!std::getenv("DISPLAY") || !xvt_test_open_motif()) {
        state.SkipWithError("no display for Motif");
        return;
    }
    std::string program = std::string(QPK_BENCH_UID) + "/bench";
    relpath(program.c_str(), nullptr, nullptr);
    rgui_app_register_name("qpk");
    SetIntRes("terminal.n_windows", 50);
    for (int i = 0; i < 50; i++) {
        std::string name = "T" + std::to_string(i);
        SetRes(("terminal" + std::to_string(i)).c_str(), name.c_str());
        SetIntRes(("terminal." + name + ".width").c_str(), 80);
    }
    auto *dpy = static_cast<Display *>(xvt_motif_display());
    Widget owner = XtVaAppCreateShell("benchOwner", "QpkBench", topLevelShellWidgetClass, dpy, XmNwidth, 600,
                                      XmNheight, 500, XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(owner);
    for (auto _ : state) {
        TerminalSetupState *s = terminal_setup_state_new("T25", 0);
        Widget dlg = rgui_dialog_create_modeless_param(owner, 179, terminal_setup_dialog_eh, 0, s);
        if (!dlg) {
            state.SkipWithError("no dialog 179");
            terminal_setup_state_free(s);
            break;
        }
        rgui_dialog_destroy(dlg);
        terminal_setup_state_free(s);
        xvt_test_run_for(0);
    }
    XtDestroyWidget(owner);
}
BENCHMARK(BM_TerminalSetUpOpenedWith50Terminals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
