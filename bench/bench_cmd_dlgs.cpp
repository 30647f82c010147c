// The command dialogs: a 10,000-line macro file read into the macro copy,
// the lines of 1,000 changed macros composed (lines per second), and on the
// recording back end with the resource file (needs DISPLAY for the file's
// reader) the macro dialog opened over 1,000 macros and an evaluation in the
// evaluation window from the command to the rows shown, with an interpreter
// that prints a 40-line structure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmd/cmdqueue.h"
#include "cmd/display/display.h"
#include "expr/macro.h"
#include "gui/dialogs/cmd_dlgs.h"
#include "gui/shell/history.h"
#include "gui/shell/openers.h"
#include "gui/shell/outbuf.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

std::string MacroFile(int n) {
    std::string text;
    char line[128];
    for (int i = 0; i < n; i++) {
        std::snprintf(line, sizeof line, "set macro_%05d \"s;print x + %d;echo \\\"done\\\"\"\n", i, i);
        text += line;
    }
    return text;
}

void BM_LoadMacroFile10000Lines(benchmark::State &state) {
    const std::string text = MacroFile(10000);
    for (auto _ : state) {
        std::vector<UdfEditEntry> list;
        std::vector<std::string> messages;
        load_macro_definitions(text, &list, &messages);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_LoadMacroFile10000Lines)->Unit(benchmark::kMillisecond);

void BM_ChangeLinesOf1000Macros(benchmark::State &state) {
    std::vector<UdfEditEntry> list;
    for (int i = 0; i < 1000; i++)
        list.push_back({"macro_" + std::to_string(i), "s;print \"x\"\nprint y", true, i % 2 == 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(udf_change_lines(list, {}));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChangeLinesOf1000Macros);

bool WithResources(benchmark::State &state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY for the resource file");
        return false;
    }
    xvt_test_reset(false);
    xvt_res_register_base_name(QPK_BENCH_UID "/qpk");
    history_init_admin();
    return true;
}

void BM_OpenMacroDialogWith1000Macros(benchmark::State &state) {
    if (!WithResources(state))
        return;
    InitUDF();
    DeleteAllUDF();
    for (int i = 0; i < 1000; i++)
        InsertUDF(("macro_" + std::to_string(i)).c_str(), "s;s");
    // As invoke_dlg107 opens it, but modeless: nobody answers it here.
    for (auto _ : state) {
        WIN_DEF *def = xvt_res_get_dlg_def(107);
        if (!def) {
            state.SkipWithError("no dialog 107");
            break;
        }
        def[0].wtype = W_MODELESS;
        WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, D_UDFS_DEF_eh, 0);
        xvt_res_free_win_def(def);
        xvt_vobj_destroy(dlg);
    }
    DeleteAllUDF();
}
BENCHMARK(BM_OpenMacroDialogWith1000Macros)->Unit(benchmark::kMillisecond);

int PrintStructure(const char *) {
    XXAddStr(&vrgDspWin[DSP_CMD].out, "g_pt = {\n", 1);
    for (int i = 0; i < 40; i++)
        XXAddStr(&vrgDspWin[DSP_CMD].out, ("    member_" + std::to_string(i) + " = 0x000000\n").c_str(), 1);
    XXAddStr(&vrgDspWin[DSP_CMD].out, "}\n", 1);
    return 1;
}

void BM_EvaluateIntoTheResultList(benchmark::State &state) {
    if (!WithResources(state))
        return;
    ExprEvalRequest req{};
    req.mode = EXPR_MODE_WINDOW;
    invoke_dlg143(&req);
    WINDOW dlg = EXPRESSION_DLG;
    if (!dlg) {
        state.SkipWithError("no dialog 143");
        return;
    }
    int (*saved)(const char *) = cmd_queue_interpreter;
    cmd_queue_interpreter = PrintStructure;
    ExprEvalRequest work{};
    std::snprintf(work.expr, sizeof work.expr, "g_pt/n");
    for (auto _ : state)
        evaluate_into_result_list(dlg, &work);
    cmd_queue_interpreter = saved;
    xvt_vobj_destroy(dlg);
    XXClear(&vrgDspWin[DSP_CMD].out);
}
BENCHMARK(BM_EvaluateIntoTheResultList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
