// The GUI framework's layout: the packer on 100 parcels in nested runs,
// plain and in grow mode, and the relayout of a frame tree of 100 members
// (goal: well under 1 ms, inside a 16 ms frame) on the recording back end
// and, when DISPLAY names an X server (Xvfb), on Motif with real controls,
// there with the X round trip and the events the moves cause.
// Each group of benchmarks below is self-contained.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

#include "gui/framework/fr.h"
#include "gui/framework/pk.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

// One main for every group of this file.
BENCHMARK_MAIN();

// --- The packer and frames ---------------------------------------------------------

namespace layout {

// 25 groups of a top parcel followed by a left, a left and a right one:
// every group opens a column and a row inside it, so each of the 100
// parcels is packed in a run nested in the one before. Each column takes
// all the width its row leaves (a form's field beside its labels), so grow
// mode ends with every parcel fitting (1052 x 216).
pk_t *NestedRuns() {
    pk_t *pk = pk_new();
    for (int g = 0; g < 25; g++) {
        pk_append(pk, 4 * g, 40, 8, PK_TOP | PK_EXPAND_X | PK_FILL_X);
        pk_append(pk, 4 * g + 1, 12, 10, PK_LEFT | PK_EXPAND_Y);
        pk_append(pk, 4 * g + 2, 14, 10, PK_LEFT | PK_EXPAND_Y);
        int r = pk_append(pk, 4 * g + 3, 10, 10, PK_RIGHT | PK_EXPAND_Y);
        pk_pad(pk, r, 1, 1, 2, 2);
        pk_maxsize(pk, r, 30, 0);
    }
    return pk;
}

void BM_PackNestedRuns(benchmark::State &state) {
    pk_t *pk = NestedRuns();
    RCT area;
    xvt_rect_set(&area, 0, 0, 1000, 800);
    for (auto _ : state)
        benchmark::DoNotOptimize(pk_pack(pk, &area, 0));
    state.SetItemsProcessed(state.iterations() * 100);
    pk_delete(pk);
}
BENCHMARK(BM_PackNestedRuns);

// Grow mode from 1 x 1: a pass for every parcel that does not fit yet.
void BM_PackNestedRunsGrowMode(benchmark::State &state) {
    pk_t *pk = NestedRuns();
    for (auto _ : state)
        benchmark::DoNotOptimize(pk_pack(pk, nullptr, 0));
    state.SetItemsProcessed(state.iterations() * 100);
    pk_delete(pk);
}
BENCHMARK(BM_PackNestedRunsGrowMode);

long Quiet(WINDOW, EVENT *) { return 0; }

// A window whose root frame holds 10 titled groups of 9 push buttons: 100
// members in all.
struct Tree {
    WINDOW win = NULL_WIN;
    fr_t *root = nullptr;
    fr_t *groups[10] = {};
};

void Build(Tree &t) {
    RCT r;
    xvt_rect_set(&r, 20, 20, 820, 620);
    t.win = xvt_win_create(W_DOC, &r, "Layout bench", 0, nullptr, 0, EM_ALL, Quiet, 0);
    RCT client;
    xvt_vobj_get_client_rect(t.win, &client);
    t.root = fr_new(t.win, nullptr, nullptr, nullptr, &client, 1);
    int id = 1;
    for (int g = 0; g < 10; g++) {
        fr_t *group = fr_new(t.win, "Group", "groove", nullptr, nullptr, 1);
        t.groups[g] = group;
        for (int b = 0; b < 9; b++) {
            RCT br;
            xvt_rect_set(&br, -1000, -1000, -940, -978);
            WINDOW button = xvt_ctl_create(WC_PUSHBUTTON, &br, "Button", t.win, 0, 0, id++);
            fr_append_window(group, b, button, 0, 0, (b % 3 == 0 ? PK_TOP : PK_LEFT) | PK_EXPAND_X | PK_FILL_X);
        }
        RCT big;
        xvt_rect_set(&big, 0, 0, 4000, 4000);
        fr_repack(group, &big, 0);
        int w, h;
        fr_minxy(group, &w, &h);
        fr_append_frame(t.root, g, group, w, h, (g % 2 ? PK_LEFT : PK_TOP) | PK_FILL | PK_EXPAND);
    }
    fr_repack(t.root, &client, 0);
}

// A new size every time: every member moves. With `settle` the events the
// moves cause are handled before the next relayout, as the event loop would.
void Repack(benchmark::State &state, Tree &t, bool settle) {
    RCT a, b;
    xvt_rect_set(&a, 0, 0, 800, 600);
    xvt_rect_set(&b, 0, 0, 801, 599);
    bool flip = false;
    for (auto _ : state) {
        fr_repack(t.root, flip ? &a : &b, 1);
        flip = !flip;
        if (settle) {
            XSync((Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY), False);
            xvt_app_process_pending_events();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_FrameTreeRepackRecording(benchmark::State &state) {
    xvt_test_reset(false);
    Tree t;
    Build(t);
    Repack(state, t, false);
    fr_delete(t.root, 1, 1);
    xvt_test_reset(false);
}
BENCHMARK(BM_FrameTreeRepackRecording);

void BM_FrameTreeRepackMotif(benchmark::State &state) {
    static Tree t;
    if (!t.root) {
        if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
            state.SkipWithError("needs an X display (Xvfb)");
            return;
        }
        Build(t);
        xvt_test_run_for(200);
    }
    Repack(state, t, true);
}
BENCHMARK(BM_FrameTreeRepackMotif);

}  // namespace layout
