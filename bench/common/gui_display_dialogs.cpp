// The dialogs' speeds on the real display, part of bench_gui_display: on
// Motif on the X server DISPLAY names, wall time to the dialog's contents on
// the server (the drawing flushed, then XSync), medians of 5 repetitions:
// - the target configuration dialog (149) opened over an etc directory of 50
//   configuration files with titles shown, the simulator's configurations
//   read, until mapped and drawn, against that reading alone (goal: 1.2
//   times it at most);
// - an apply of 200 changed breakpoints in the breakpoint dialog (185), up
//   on the display, to the real interpreter, against the same 200 lines
//   typed (goal: the apply's lines/s at least 0.9 times the typed ones);
// (the code coverage sums against reading their words alone draw nothing:
// bench_coverage_sim takes them, with the words read from the simulator
// as the dialog reads them);
// - Stop pressed (XTest) in the code coverage dialog (164) while it
//   computes the demo's modules, each read taking the time of a slow
//   instrument, until the dialog is idle again (goal: under 50 ms).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/dialog_workloads.h"
#include "cpu/cpu.h"
#include "cpu/reg.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "gui/dialogs/bpdlg.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "gui/dialogs/dlg_common.h"
#include "gui/dialogs/tcfg.h"
#include "gui/framework/rgui.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/notify.h"
#include "gui/shell/targetcfg.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/output.h"
#include "support/res.h"
#include "support/resfile.h"
#include "target/target.h"
#include "tests/testing/demo.h"
#include "value/se.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kDir = QPK_BENCH_UID_DIR;
const std::string kSim = kDir + "/sim56300.so", kTdp = kDir + "/tdp56k.so";

const char *Discard(const char *text, void *) { return text; }

// Motif once for the whole program (the other benchmarks of the program
// may have opened it), with the program's resource file; the process table
// and the target-dependent module as the program has them.
bool Ready(benchmark::State &state) {
    static int ready = -1;
    if (ready < 0) {
        ready = 0;
        if (!getenv("DISPLAY")) {
            state.SkipWithError("needs an X display (Xvfb)");
            return false;
        }
        if (strcmp(xvt_test_back_end(), "motif") != 0 && !xvt_test_open_motif()) {
            state.SkipWithError("cannot open Motif on the display");
            return false;
        }
        if (access(kSim.c_str(), R_OK) != 0 || access(kTdp.c_str(), R_OK) != 0) {
            state.SkipWithError("the simulator or the target-dependent module is not built");
            return false;
        }
        xvt_res_register_base_name((kDir + "/qpk").c_str());
        rgui_app_register_name("qpk");
        notify_set_visible(0);
        if (!getenv("QPK_BUILD_DIR"))
            setenv("QPK_BUILD_DIR", QPK_BENCH_UID_DIR, 1);
        print_hook = print_cmdwindow_hook = print_uerror_hook = Discard;
        load_target_dependent_stuff(kTdp.c_str());
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr ? vrgPr[0] : nullptr;
        InitSe();
        SetRes("cpu_type", "DSP56301");
        InitCpuReg();
        ready = v ? 1 : 0;
    }
    if (ready != 1)
        state.SkipWithError("no Motif, process record or simulator");
    return ready == 1;
}

Display *Dpy() { return reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY)); }

void Settle() {
    xvt_be_flush_updates();
    XSync(Dpy(), False);
    xvt_app_process_pending_events();
}

bool WaitMapped(WINDOW w) {
    auto end = Clock::now() + std::chrono::seconds(5);
    while (!xvt_test_x_is_mapped(w)) {
        if (Clock::now() > end)
            return false;
        xvt_app_process_pending_events();
    }
    Settle();
    return true;
}

// ---- The target configuration dialog ------------------------------------------

std::string vEtc;

bool TcfgReady(benchmark::State &state) {
    if (!Ready(state))
        return false;
    if (vEtc.empty()) {
        char tmpl[] = "/tmp/qpk_bench_tcfg_XXXXXX";
        if (!mkdtemp(tmpl)) {
            state.SkipWithError("no scratch directory");
            return false;
        }
        vEtc = tmpl;
        for (int i = 0; i < 50; i++)
            std::ofstream(vEtc + "/cfg" + std::to_string(i) + ".cfg")
                << "debug_instrument_module: " << kSim << "\ntarget_dependent_module: " << kTdp
                << "\ntitle: Configuration " << i << "\n";
        std::atexit([] { fs::remove_all(vEtc); });
        // The dialog keeps the titles only of files that have not changed
        // for two seconds (a user's configuration files are older): without
        // the wait the first openings read all 50 again.
        usleep(2100 * 1000);
    }
    SetRes("qpkstartup_etc_dir", (vEtc + "/").c_str());
    SetBoolRes("qpkstartup_tcfg_titles", 1);
    SetVolatileTargetConfigRes("target_dependent_module", kTdp.c_str());
    ReadAndInterpretTargetConfigResourceFile((vEtc + "/cfg0.cfg").c_str(), 0);
    return true;
}

void BM_TcfgDialogWithSimulatorCheckToDrawn(benchmark::State &state) {
    if (!TcfgReady(state))
        return;
    std::string opening = vEtc + "/cfg0.cfg";
    for (auto _ : state) {
        SetRes("qpkstartup_target_cfg", opening.c_str());
        WINDOW dlg = bench_open_modeless(149, tcfg_dialog_eh);
        if (!dlg || !WaitMapped(dlg)) {
            state.SkipWithError("dialog 149 did not open");
            return;
        }
        state.PauseTiming();
        xvt_vobj_destroy(dlg);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TcfgDialogWithSimulatorCheckToDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TcfgSimulatorCheckAlone(benchmark::State &state) {
    if (!TcfgReady(state))
        return;
    for (auto _ : state) {
        SLIST envs = nullptr, items = nullptr;
        PeekGdiConfigsExecEnvs(1, nullptr, &envs, &items);
        xvt_slist_destroy(envs);
        xvt_slist_destroy(items);
        Settle();
    }
}
BENCHMARK(BM_TcfgSimulatorCheckAlone)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- The breakpoint dialog's apply ---------------------------------------------

// The program's own admin with 200 cycle breakpoints (no program, no
// instrument: they are changed, never placed).
bool BpReady(benchmark::State &state) {
    if (!Ready(state))
        return false;
    if (!v->bpAdmin)
        bp_qpk_init_admin(v);
    bench_cycle_breakpoints(v->bpAdmin, 200);
    return true;
}

void BM_BpDialogApply200OnDisplay(benchmark::State &state) {
    if (!BpReady(state))
        return;
    Widget top = reinterpret_cast<Widget>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_WIDGET));
    bench_enable_all(v->bpAdmin, 200);
    BpDialogContext *ctx = bp_dialog_context_create(v->bpAdmin, nullptr, nullptr);
    Widget dialog = rgui_dialog_create_modeless_param(top, 185, bp_dialog_eh, 0, ctx);
    if (!dialog) {
        state.SkipWithError("no dialog 185");
        bp_dialog_context_free(ctx);
        return;
    }
    Settle();
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_enable_all(v->bpAdmin, 200);
        bp_dialog_context_remake(ctx, -1);
        bp_dialog_refresh_list(ctx);
        for (uint32_t n = 0; n < 200; n++) {
            bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(ctx->work, n);
            bp_breakpoint_set_option(bp, "enabled", "false");
            bp_replace_bp_in_breakpoints_list(ctx, bp);
        }
        Settle();
        state.ResumeTiming();
        bp_dialog_apply(ctx);
        Settle();
        lines += 200;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    rgui_dialog_destroy(dialog);
    bp_dialog_context_free(ctx);
    Settle();
}
BENCHMARK(BM_BpDialogApply200OnDisplay)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BpSame200LinesTyped(benchmark::State &state) {
    if (!BpReady(state))
        return;
    std::vector<std::string> typed;
    for (int n = 0; n < 200; n++)
        typed.push_back("break set " + std::to_string(n) + ", enabled=false");
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_enable_all(v->bpAdmin, 200);
        state.ResumeTiming();
        for (const std::string &l : typed)
            HandleWinCmdInput(NULL_WIN, l.c_str());
        Settle();
        lines += 200;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BpSame200LinesTyped)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- Stop while the code coverage computes ---------------------------------------

// Each module's read takes this long, as over a slow link; the Stop click
// goes out at the start of the second read.
const auto kSlowRead = std::chrono::milliseconds(20);
WINDOW vCovDlg = nullptr;
int vReads = 0;
Clock::time_point vStopAt;

void SlowRead(ADRT start, ADRT end, uint32_t *words) {
    if (++vReads == 2 && vCovDlg) {
        vStopAt = Clock::now();
        if (WINDOW stop = dlg_ctl(vCovDlg, 2))
            xvt_test_x_click(stop, PNT{5, 5}, XVT_BUTTON_LEFT, false);
    }
    auto until = Clock::now() + kSlowRead;
    uint32_t n = codecov_module_words(start, end);
    for (uint32_t i = 0; i < n; i++)
        words[i] = i & 1;
    while (Clock::now() < until) {
    }
}

void BM_StopToIdleWhileCoverageComputes(benchmark::State &state) {
    if (!Ready(state))
        return;
    static bool loaded = false;
    std::string why;
    if (!loaded && !(loaded = LoadDemo(why))) {
        state.SkipWithError(why.c_str());
        return;
    }
    SetBoolRes("coverage_is_on", 1);
    CovReadRange saved = covdlg_set_range_reader(SlowRead);
    for (auto _ : state) {
        state.PauseTiming();
        vCovDlg = bench_open_modeless(164, D_CODECOV_eh);
        if (!vCovDlg || !WaitMapped(vCovDlg)) {
            state.SkipWithError("dialog 164 did not open");
            break;
        }
        vReads = 0;
        state.ResumeTiming();
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = 1;  // Calculate
        D_CODECOV_eh(vCovDlg, &ev);
        Settle();
        auto idle = Clock::now();
        if (vReads < 2) {
            state.SkipWithError("the demo has too few modules for a stop");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(idle - vStopAt).count());
        state.PauseTiming();
        state.counters["modules_read"] = vReads;
        xvt_vobj_destroy(vCovDlg);
        vCovDlg = nullptr;
        Settle();
        state.ResumeTiming();
    }
    if (vCovDlg)
        xvt_vobj_destroy(vCovDlg);
    vCovDlg = nullptr;
    covdlg_set_range_reader(saved);
}
BENCHMARK(BM_StopToIdleWhileCoverageComputes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
