// The tree widget's bulk fill: 10,000 items added under one root with
// refresh off, then refreshed once (the way a symbol browser fills a tree),
// against the same fill refreshing after every item. Needs an X server such
// as Xvfb: DISPLAY must name it.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>

#include "bench/xt_shell.h"
#include "platform/widgets/listtree.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget shell = nullptr;

bool Open(benchmark::State &state) { return OpenXtShell(state, 300, 400, app, dpy, shell); }

void Drain() {
    XSync(dpy, False);
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
}

void Fill(benchmark::State &state, bool refreshEach) {
    if (!Open(state))
        return;
    const int n = (int)state.range(0);
    char text[32];
    for (auto _ : state) {
        state.PauseTiming();
        Widget tree = XtVaCreateManagedWidget("tree", listtreeWidgetClass, shell, nullptr);
        XtRealizeWidget(shell);
        Drain();
        state.ResumeTiming();
        if (!refreshEach)
            ListTreeRefreshOff(tree);
        ListTreeItem *root = ListTreeAdd(tree, nullptr, "symbols");
        root->open = True;
        for (int i = 0; i < n; i++) {
            snprintf(text, sizeof text, "_symbol_%05d", i);
            ListTreeAdd(tree, root, text);
            if (refreshEach)
                ListTreeRefresh(tree);
        }
        if (!refreshEach)
            ListTreeRefreshOn(tree);
        Drain();  // the redraw
        state.PauseTiming();
        XtDestroyWidget(tree);
        Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ListTreeFillRefreshOff(benchmark::State &state) { Fill(state, false); }
void BM_ListTreeFillRefreshEach(benchmark::State &state) { Fill(state, true); }

BENCHMARK(BM_ListTreeFillRefreshOff)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTreeFillRefreshEach)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
