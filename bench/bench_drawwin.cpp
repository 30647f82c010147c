// The graph window's drawing area on Motif (DISPLAY must name an X server
// such as Xvfb; skipped without one): a drawing-command text run into the
// pixmap and copied to the screen, for a picture of ~770 lines (axes,
// ticks, labels and a plotted line, as the x_t picture of 4,096 points
// draws it) and for 10^4 and 10^5 lines; and one cross-hair move per mouse
// event.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/graph_picture.h"
#include "gui/analysis/drawwin.h"
#include "gui/analysis/sgw.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"
#include "support/output.h"

namespace {

long Host(WINDOW win, EVENT *ev) {
    xvtcm_parent_event(win, ev);
    return 0;
}

const char *Quiet(const char *text, void *) { return text; }

// A window with a 600 x 400 drawing area, mapped; null without a display.
graph_win_data *Graph() {
    static graph_win_data record{};
    static bool tried = false;
    if (!tried) {
        tried = true;
        print_hook = Quiet;
        if (!getenv("DISPLAY") || !xvt_test_open_motif())
            return nullptr;
        RCT r;
        xvt_rect_set(&r, 20, 20, 620, 420);
        WINDOW top = xvt_win_create(W_DOC, &r, "bench", 0, NULL_WIN, WSF_NONE, EM_ALL, Host, 0);
        xvt_rect_set(&r, 0, 0, 600, 400);
        record.drawing_area = draw_window_create(3, &r, 0, top, "WINDOW", nullptr, nullptr);
        record.x_units_per_pixel = record.y_units_per_pixel = 1;
        xvt_vobj_set_visible(top, true);
        for (int i = 0; i < 200 && !xvt_test_x_is_mapped(top); i++)
            xvt_test_run_for(10);
    }
    return record.drawing_area ? &record : nullptr;
}

void Sync() { XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY)), False); }


void BM_Redraw(benchmark::State &state) {
    graph_win_data *g = Graph();
    if (!g) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    std::string text = bench_graph_picture((int)state.range(0));
    for (auto _ : state) {
        sgw_run_draw_script(g, text.c_str());
        draw_window_update(g->drawing_area);
        Sync();
    }
    state.counters["lines"] = (double)state.range(0);
}
BENCHMARK(BM_Redraw)->Arg(770)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CrossHairMove(benchmark::State &state) {
    graph_win_data *g = Graph();
    if (!g) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    sgw_run_draw_script(g, bench_graph_picture(770).c_str());
    draw_window_update(g->drawing_area);
    EVENT ev{};
    ev.type = E_MOUSE_MOVE;
    int i = 0;
    for (auto _ : state) {
        ev.v.mouse.where = PNT{(short)(100 + i % 200), (short)(100 + (i * 7) % 300)};
        xvt_win_dispatch_event(g->drawing_area, &ev);
        Sync();
        i++;
    }
}
BENCHMARK(BM_CrossHairMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
