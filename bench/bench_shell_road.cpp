// The command road from the GUI and the menu and toolbar state, on the
// toolkit's recording back end: a no-op line through HandleWinCmdInput
// against HandleCmdInput alone (the road's overhead), UpdateControls over 20
// open windows with the state unchanged (the cache) and after a change (the
// full refresh), and RemoveMenuItems with 100 run-time items.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/winadm.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvt_toolbar.h"

namespace {

const char kNoOp[] = "/* nothing */";

void BM_HandleCmdInputAlone(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(HandleCmdInput(kNoOp));
}
BENCHMARK(BM_HandleCmdInputAlone);

void BM_HandleWinCmdInput(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(HandleWinCmdInput(nullptr, kNoOp));
}
BENCHMARK(BM_HandleWinCmdInput);

// 20 windows, each with a toolbar of 30 buttons; the first is the command
// window with the full menu bar of items the state table sets.
struct Desktop {
    std::vector<WINDOW> wins;
    Desktop() {
        xvt_test_reset(false);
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
    }
    ~Desktop() {
        for (WINDOW w : wins) {
            register_window(w, AWI_REGISTER, nullptr, 0);
            xvt_vobj_destroy(w);
        }
    }
};

void BM_UpdateControlsUnchanged(benchmark::State &state) {
    Desktop desk;
    vfGdiKdiSymTabOk = 1;
    RefreshControls(desk.wins[0], 1);
    for (auto _ : state)
        UpdateControls(desk.wins[0]);
}
BENCHMARK(BM_UpdateControlsUnchanged);

void BM_UpdateControlsAfterAChange(benchmark::State &state) {
    Desktop desk;
    vfGdiKdiSymTabOk = 1;
    bool busy = false;
    for (auto _ : state) {
        busy = !busy;
        if (busy)
            SetCmdInterpreterBusy();
        else
            SetCmdInterpreterRdy();
        UpdateControls(desk.wins[0]);
    }
    if (busy)
        SetCmdInterpreterRdy();
}
BENCHMARK(BM_UpdateControlsAfterAChange);

void BM_RemoveMenuItems100(benchmark::State &state) {
    Desktop desk;
    std::vector<std::string> paths;
    for (int i = 0; i < 100; i++)
        paths.push_back("View|Register|Set" + std::to_string(i));
    std::vector<RuntimeMenuItem> items(100);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; i++)
            items[i] = RuntimeMenuItem{paths[i].c_str(), nullptr, 0, 1, 0};
        menu_add_items(100, items.data());
        state.ResumeTiming();
        RemoveMenuItems(MENU_ITEMS_CALLBACK);
    }
}
BENCHMARK(BM_RemoveMenuItems100);

}  // namespace

BENCHMARK_MAIN();
