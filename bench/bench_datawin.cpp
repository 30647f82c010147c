// The data windows: the refresh after a stop of 100 watched items, one of
// them an array of 512 elements shown expanded, re-evaluated from our
// simulator's memory in one refresh (redraw suspended while the lines
// change); and, on Motif when DISPLAY names an X server (Xvfb), the window
// of 1,000 lines scrolled by a page against a full repaint of it, each
// waited for until the X server has drawn it. The scroll's counter "ratio"
// is its time over the full repaint's, measured side by side.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/bench_demo.h"
#include "gui/datawin/showitem.h"
#include "gui/shell/openers.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "symbols/symbols.h"

namespace {

ShowWinData *Window(std::string &why) {
    static ShowWinData wd;
    static bool made;
    if (!BenchOpenDemo(why))
        return nullptr;
    if (!made) {
        // g_table's symbol made 512 elements long (its bound follows its type).
        SymRecord *sym = nullptr;
        if (!sym_search_global_symbol(v, "g_table", &sym, 0)) {
            why = "no g_table";
            return nullptr;
        }
        AuxFIaux((long)sym->aux + 1)->w[0] = 511;
        wd.rows = 40;
        ShowAttach(&wd);
        for (int i = 0; i < 99; i++)
            ShowCreateItem(&wd, i % 2 ? "g_pt.x" : "g_pt", nullptr, nullptr, nullptr, 1, 0, 0);
        ShowCreateItem(&wd, "g_table", nullptr, nullptr, nullptr, 1, 0, 1);
        made = true;
    }
    return &wd;
}

void BM_Refresh100WatchedWithA512Array(benchmark::State &state) {
    std::string why;
    ShowWinData *wd = Window(why);
    if (!wd) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        InvalidateShowWindow();
    state.counters["lines"] = wd->total;
}
BENCHMARK(BM_Refresh100WatchedWithA512Array)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// --- The window on Motif ---------------------------------------------------------------

bool Motif() {
    static int open = -1;
    if (open < 0) {
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
        if (open)
            xvt_be_task_window()->handler = [](WINDOW, EVENT *) -> long { return 0; };
    }
    return open == 1;
}

// Until the server has done everything asked of it and the window has
// drawn what that exposed.
void Settle() {
    Display *dpy = reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY));
    for (int i = 0; i < 2; i++) {
        XSync(dpy, False);
        xvt_app_process_pending_events();
    }
    XSync(dpy, False);
}

// A data window of 1,000 one-line items (no target needed: the lines are
// laid in as the engine records them).
ShowWinData *ThousandLines(std::string &why) {
    static ShowWinData *d;
    if (d)
        return d;
    WINDOW win = reinterpret_cast<WINDOW>(invoke_W_DATA(nullptr, EM_ALL));
    d = win ? ShowDataOf(win) : nullptr;
    if (!d) {
        why = "no data window";
        return nullptr;
    }
    {
        ShowSuspend suspend(d);
        for (int i = 0; i < 1000; i++) {
            char name[32], line[96];
            snprintf(name, sizeof name, "g_table[%d]/n", i);
            snprintf(line, sizeof line, "  WATCH g_table[%d]/n : %d", i, i * i);
            ShowLinkItem(d, name, nullptr, nullptr, ' ', {line}, SI_SCALAR);
        }
    }
    d->topLine = 1;
    ShowRedraw(d);
    Settle();
    if (d->rows < 2 || d->total != 1000) {
        why = "the window shows no page";
        return nullptr;
    }
    return d;
}

// One page down, or up once the bottom is reached, and drawn.
int vDirection = SC_PAGE_DOWN;
void PageScroll(ShowWinData *d) {
    int bottom = d->total - d->rows + 1;
    if (vDirection == SC_PAGE_DOWN && d->topLine >= bottom)
        vDirection = SC_PAGE_UP;
    else if (vDirection == SC_PAGE_UP && d->topLine <= 1)
        vDirection = SC_PAGE_DOWN;
    EVENT ev{};
    ev.type = E_VSCROLL;
    ev.v.scroll.what = static_cast<SCROLL_CONTROL>(vDirection);
    xvt_win_dispatch_event(d->win, &ev);
    Settle();
}

void FullRepaint(ShowWinData *d) {
    xvt_dwin_invalidate_rect(d->win, nullptr);
    Settle();
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ThousandLinesPageScroll(benchmark::State &state) {
    std::string why;
    ShowWinData *d = Motif() ? ThousandLines(why) : nullptr;
    if (!d) {
        state.SkipWithError(Motif() ? why.c_str() : "no X display");
        return;
    }
    double scroll = 0, full = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        PageScroll(d);
        scroll += Since(t0);
        state.PauseTiming();
        t0 = std::chrono::steady_clock::now();
        FullRepaint(d);
        full += Since(t0);
        state.ResumeTiming();
    }
    state.counters["rows"] = d->rows;
    state.counters["ratio"] = full > 0 ? scroll / full : 0;
}
BENCHMARK(BM_ThousandLinesPageScroll)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_ThousandLinesFullRepaint(benchmark::State &state) {
    std::string why;
    ShowWinData *d = Motif() ? ThousandLines(why) : nullptr;
    if (!d) {
        state.SkipWithError(Motif() ? why.c_str() : "no X display");
        return;
    }
    for (auto _ : state)
        FullRepaint(d);
    state.counters["rows"] = d->rows;
}
BENCHMARK(BM_ThousandLinesFullRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
