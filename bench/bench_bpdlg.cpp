// The breakpoint dialog under an X server such as Xvfb (DISPLAY must name
// it), qpk.uid beside the benchmark: dialog 185 made with its seven faces on
// an admin of 500 breakpoints and closed; a list choice that loads another
// face; and an apply of 200 changes against the same 200 lines handed to the
// command road one by one (both to an interpreter that only counts them).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/dialog_workloads.h"
#include "bench/xt_shell.h"
#include "cmd/cmdqueue.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "record/process.h"
#include "gui/dialogs/bpdlg.h"
#include "gui/framework/rgui.h"
#include "gui/shell/cmdqueue.h"
#include "support/path.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget shell = nullptr;
long vLines = 0;

int Count(const char *) {
    vLines++;
    return 1;
}

bp_admin_t *Admin(int count) {
    bp_admin_t *admin = bp_admin_create();
    for (int i = 0; i < count; i++) {
        std::string value = "value=" + std::to_string(i + 1);
        const char *options[] = {value.c_str()};
        bp_admin_add_breakpoint(admin, i % 2 ? "instructions" : "cycles", options, 1);
    }
    return admin;
}

bool Shell(benchmark::State &state) {
    if (!OpenXtShell(state, 600, 500, app, dpy, shell))
        return false;
    XtRealizeWidget(shell);
    rgui_app_register_name("qpk");
    return true;
}

// The 200 edits as the dialog makes them: each replaces its list line.
void Disable200(BpDialogContext *ctx) {
    for (uint32_t n = 0; n < 200; n++) {
        bp_breakpoint_t *bp = bp_admin_get_breakpoint_by_number(ctx->work, n);
        bp_breakpoint_set_option(bp, "enabled", "false");
        bp_replace_bp_in_breakpoints_list(ctx, bp);
    }
}

void BM_OpenWith500Breakpoints(benchmark::State &state) {
    if (!Shell(state))
        return;
    bp_admin_t *live = Admin(500);
    for (auto _ : state) {
        BpDialogContext *ctx = bp_dialog_context_create(live, nullptr, nullptr);
        Widget dialog = rgui_dialog_create_modeless_param(shell, 185, bp_dialog_eh, 0, ctx);
        if (!dialog || !ctx->tab_book) {
            state.SkipWithError("no dialog 185 or its faces in qpk.uid beside the benchmark");
            break;
        }
        rgui_dialog_destroy(dialog);
        bp_dialog_context_free(ctx);
    }
    bp_admin_destroy(live);
}
BENCHMARK(BM_OpenWith500Breakpoints)->Unit(benchmark::kMillisecond);

void BM_ListChoiceLoadsAnotherFace(benchmark::State &state) {
    if (!Shell(state))
        return;
    bp_admin_t *live = Admin(500);
    BpDialogContext *ctx = bp_dialog_context_create(live, nullptr, nullptr);
    Widget dialog = rgui_dialog_create_modeless_param(shell, 185, bp_dialog_eh, 0, ctx);
    Widget list = dialog ? rgui_window_get_child(dialog, 9) : nullptr;
    if (!list) {
        state.SkipWithError("no dialog 185 in qpk.uid beside the benchmark");
    } else {
        int line = 0;
        for (auto _ : state) {
            line = line == 0 ? 1 : 0;  // a cycles and an instructions breakpoint in turn
            rgui_lbox_set_sel(list, line, 1);
            bp_dialog_control(ctx, 9, 0);
        }
        rgui_dialog_destroy(dialog);
    }
    bp_dialog_context_free(ctx);
    bp_admin_destroy(live);
}
BENCHMARK(BM_ListChoiceLoadsAnotherFace)->Unit(benchmark::kMicrosecond);

void BM_Apply200Changes(benchmark::State &state) {
    auto *saved = cmd_queue_interpreter;
    cmd_queue_interpreter = Count;
    bp_admin_t *live = Admin(200);
    vLines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BpDialogContext *ctx = bp_dialog_context_create(live, nullptr, nullptr);
        bp_dialog_refresh_list(ctx);
        Disable200(ctx);
        state.ResumeTiming();
        bp_dialog_apply(ctx);
        state.PauseTiming();
        bp_dialog_context_free(ctx);
        state.ResumeTiming();
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(vLines), benchmark::Counter::kIsRate);
    bp_admin_destroy(live);
    cmd_queue_interpreter = saved;
}
BENCHMARK(BM_Apply200Changes)->Unit(benchmark::kMillisecond);

void BM_Same200LinesTyped(benchmark::State &state) {
    auto *saved = cmd_queue_interpreter;
    cmd_queue_interpreter = Count;
    std::vector<std::string> lines;
    for (int n = 0; n < 200; n++)
        lines.push_back("break set " + std::to_string(n) + ", enabled=false");
    vLines = 0;
    for (auto _ : state)
        for (const std::string &l : lines)
            HandleWinCmdInput(NULL_WIN, l.c_str());
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(vLines), benchmark::Counter::kIsRate);
    cmd_queue_interpreter = saved;
}
BENCHMARK(BM_Same200LinesTyped)->Unit(benchmark::kMillisecond);

// Two changes among 500 breakpoints applied with the dialog up: the list
// rows of the 498 others stay as they are.
void BM_ApplyTwoChangesAmong500(benchmark::State &state) {
    if (!Shell(state))
        return;
    auto *saved = cmd_queue_interpreter;
    cmd_queue_interpreter = Count;
    bp_admin_t *live = Admin(500);
    BpDialogContext *ctx = bp_dialog_context_create(live, nullptr, nullptr);
    Widget dialog = rgui_dialog_create_modeless_param(shell, 185, bp_dialog_eh, 0, ctx);
    if (!dialog) {
        state.SkipWithError("no dialog 185 in qpk.uid beside the benchmark");
    } else {
        for (auto _ : state) {
            state.PauseTiming();
            for (uint32_t n : {10u, 400u}) {
                bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(ctx->work, n), "enabled", "false");
                bp_replace_bp_in_breakpoints_list(ctx, bp_admin_get_breakpoint_by_number(ctx->work, n));
            }
            state.ResumeTiming();
            bp_dialog_apply(ctx);
            state.PauseTiming();
            // The live admin back as it was, the copy made again from it.
            for (uint32_t n : {10u, 400u})
                bp_breakpoint_set_option(bp_admin_get_breakpoint_by_number(live, n), "enabled", "true");
            bp_dialog_context_remake(ctx, -1);
            bp_dialog_refresh_list(ctx);
            state.ResumeTiming();
        }
        rgui_dialog_destroy(dialog);
    }
    bp_dialog_context_free(ctx);
    bp_admin_destroy(live);
    cmd_queue_interpreter = saved;
}
BENCHMARK(BM_ApplyTwoChangesAmong500)->Unit(benchmark::kMillisecond);

// The same two with the real interpreter on the program's own admin (no
// program loaded, no instrument: the breakpoints are only changed, never
// placed), where each line costs what a typed "break set" costs.
bool RealAdmin(benchmark::State &state) {
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr ? vrgPr[0] : nullptr;
    if (!v) {
        state.SkipWithError("no process record");
        return false;
    }
    if (!v->bpAdmin)
        bp_qpk_init_admin(v);
    bench_cycle_breakpoints(v->bpAdmin, 200);
    return true;
}

void BM_Apply200ChangesRealInterpreter(benchmark::State &state) {
    if (!RealAdmin(state))
        return;
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_enable_all(v->bpAdmin, 200);
        BpDialogContext *ctx = bp_dialog_context_create(v->bpAdmin, nullptr, nullptr);
        bp_dialog_refresh_list(ctx);
        Disable200(ctx);
        state.ResumeTiming();
        bp_dialog_apply(ctx);
        state.PauseTiming();
        lines += 200;
        bp_dialog_context_free(ctx);
        state.ResumeTiming();
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Apply200ChangesRealInterpreter)->Unit(benchmark::kMillisecond);

void BM_Same200LinesTypedRealInterpreter(benchmark::State &state) {
    if (!RealAdmin(state))
        return;
    std::vector<std::string> lines;
    for (int n = 0; n < 200; n++)
        lines.push_back("break set " + std::to_string(n) + ", enabled=false");
    long count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench_enable_all(v->bpAdmin, 200);
        state.ResumeTiming();
        for (const std::string &l : lines)
            HandleWinCmdInput(NULL_WIN, l.c_str());
        count += 200;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Same200LinesTypedRealInterpreter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    relpath(argv[0], nullptr, nullptr);  // qpk.uid is found beside the benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
