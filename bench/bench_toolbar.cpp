// The task toolbar on the recording back end (log off): building it with the
// 20 default buttons and with every placeable button the screen takes
// (goal: under 16 ms for 20), a pointer move onto another button until its
// description shows (within one 60 Hz frame), and a refresh of the buttons'
// states with nothing changed, whose toolkit writes are counted (0 wanted).
#include <benchmark/benchmark.h>

#include <string>

#include "cmd/shell_hooks.h"
#include "gui/shell/menu.h"
#include "gui/shell/toolbar.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"
#include "support/res.h"

namespace {

void Fresh(const char *config) {
    if (bar_container)
        xvt_vobj_destroy(bar_container);
    bar_container = nullptr;
    task_toolbar = task_statbar = nullptr;
    xvt_test_reset(false);
    if (config)
        SetRes("task_toolbar_config1", config);
    else
        DeleteRes("task_toolbar_config1");
}

std::string All() {
    std::string s;
    for (int i = 0; i < TOOLBAR_INDEXES; i++)
        s += std::to_string(i) + " 1 ";
    return s;
}

void BM_CreateToolbar(benchmark::State &state) {
    std::string all = All();
    Fresh(state.range(0) == 20 ? nullptr : all.c_str());
    CreateToolbar();
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateToolbar());
    int n = 0;
    for (int id = 301; id <= 403; id++)
        n += toolbar_get_ctl_window(task_toolbar, id) != nullptr;
    state.counters["buttons"] = n;
    Fresh(nullptr);
}
BENCHMARK(BM_CreateToolbar)->Arg(20)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_PointerMoveToANewButton(benchmark::State &state) {
    Fresh(nullptr);
    CreateToolbar();
    WINDOW a = toolbar_get_ctl_window(task_toolbar, 304), b = toolbar_get_ctl_window(task_toolbar, 306);
    EVENT move{};
    move.type = E_MOUSE_MOVE;
    bool flip = false;
    for (auto _ : state) {
        xvt_win_dispatch_event(flip ? a : b, &move);
        flip = !flip;
    }
    Fresh(nullptr);
}
BENCHMARK(BM_PointerMoveToANewButton)->Unit(benchmark::kMicrosecond);

void BM_UpdateToolbarControlsUnchanged(benchmark::State &state) {
    Fresh(nullptr);
    CreateToolbar();
    UpdateToolbarControls(bar_container);
    xvt_test_reset(true);
    // The reset destroyed the windows without events: build them again.
    bar_container = nullptr;
    task_toolbar = task_statbar = nullptr;
    CreateToolbar();
    UpdateToolbarControls(bar_container);
    xvt_test_log_take();
    size_t writes = 0;
    for (auto _ : state) {
        UpdateToolbarControls(bar_container);
        writes += xvt_test_log_take().size();
    }
    state.counters["toolkit_writes"] = (double)writes;
    Fresh(nullptr);
}
BENCHMARK(BM_UpdateToolbarControlsUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
