// The cell framework: building the area of a 64 x 40 grid from its
// descriptions, point lookups in it, a full repaint of its 2,560 cells on
// the recording back end (log off) and on Motif (DISPLAY must name an X
// server such as Xvfb; skipped without one), and the copy of all cells of a
// 64 x 1,000 grid. A repaint should fit in one 60 Hz frame (16.7 ms).
// The cell window on Motif: opening a 64 x 40 window until it is mapped
// and painted (goal below 50 ms), a Page Down block scroll of its cells by
// one row with the repaint of the freed row (goal within one frame), and
// the class font change over ten open windows.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/cell/celldraw.h"
#include "gui/shell/cell/cellpopup.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/cellwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

void Text(int c, int r, char *b, void *) { snprintf(b, CELL_TEXT_MAX, "%04X%02d", r, c); }
COLOR Back(int c, int r, void *) { return (c + r) % 2 ? COLOR_WHITE : COLOR_LTGRAY; }

long Quiet(WINDOW, EVENT *) { return 0; }

// A record with columns x rows of 48 x 1 line cells, its area built.
CellData *Grid(WINDOW win, int columns, int rows) {
    CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    cell_add_width_description(r, columns, 1, 48, nullptr);
    cell_add_width_description(r, 1, 1, 0, nullptr);
    cell_add_height_description(r, rows, 1, 1);
    cell_add_height_description(r, 1, 1, 0);
    r->area = static_cast<CellArea *>(increment_reference_count(
        cell_create_area_from_descriptions(win, r, 14, 0, 0, r->width_description, r->height_description)));
    r->max_ascent = 11;
    cell_set_call_back(r, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
    cell_set_call_back(r, CELL_CB_BACK_COLOR, reinterpret_cast<CellCallbackFn>(Back), nullptr);
    return r;
}

WINDOW Window(CellData *r) {
    RCT rc;
    xvt_rect_set(&rc, 0, 0, 1000, 700);
    WINDOW w = xvt_win_create(W_DOC, &rc, "cells", 0, nullptr, 0, EM_ALL, Quiet, 0);
    xvt_vobj_set_data(w, reinterpret_cast<long>(r));
    return w;
}

void BM_BuildArea64x40(benchmark::State &state) {
    xvt_test_reset(false);
    WINDOW w = Window(nullptr);
    CellData *r = Grid(w, 64, 40);
    for (auto _ : state) {
        void *a = increment_reference_count(
            cell_create_area_from_descriptions(w, r, 14, 0, 0, r->width_description, r->height_description));
        release_reference(r->area);
        r->area = static_cast<CellArea *>(a);
    }
    release_reference(r);
}
BENCHMARK(BM_BuildArea64x40);

void BM_PointLookup64x40(benchmark::State &state) {
    xvt_test_reset(false);
    WINDOW w = Window(nullptr);
    CellData *r = Grid(w, 64, 40);
    int total = r->area->x_offsets[r->area->nx], height = r->area->y_offsets[r->area->ny];
    unsigned n = 0;
    for (auto _ : state) {
        PNT p;
        cell_set_point(&p, (int)(n * 7919u % (unsigned)total), (int)(n * 104729u % (unsigned)height));
        int xi, yi;
        benchmark::DoNotOptimize(cell_get_area_indices_from_point(r->area, &p, &xi, &yi));
        n++;
    }
    state.SetItemsProcessed(state.iterations());
    release_reference(r);
}
BENCHMARK(BM_PointLookup64x40);

void BM_RepaintRecording64x40(benchmark::State &state) {
    xvt_test_reset(false);
    CellData *r = Grid(nullptr, 64, 40);
    WINDOW w = Window(r);
    for (auto _ : state)
        cell_draw_area_raster2(w);
    release_reference(r);
}
BENCHMARK(BM_RepaintRecording64x40)->Unit(benchmark::kMillisecond);

void BM_CopyAllCells64x1000(benchmark::State &state) {
    xvt_test_reset(false);
    CellData *r = Grid(nullptr, 64, 1000);
    WINDOW w = Window(r);
    for (auto _ : state)
        cell_copy_all_cells_to_clipboard(w, r);
    release_reference(r);
}
BENCHMARK(BM_CopyAllCells64x1000)->Unit(benchmark::kMillisecond);

// Last: once Motif is open the recording back end is not used again.
void BM_RepaintMotif64x40(benchmark::State &state) {
    if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    CellData *r = Grid(nullptr, 64, 40);
    WINDOW w = Window(r);
    xvt_test_run_for(200);
    Display *dpy = reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY));
    for (auto _ : state) {
        cell_draw_area_raster2(w);
        XSync(dpy, False);  // until the server has drawn it
    }
    release_reference(r);
}
BENCHMARK(BM_RepaintMotif64x40)->Unit(benchmark::kMillisecond);

bool MotifUp(benchmark::State &state) {
    static bool up = getenv("DISPLAY") && xvt_test_open_motif();
    if (!up)
        state.SkipWithError("needs an X display (Xvfb)");
    return up;
}

void SyncMotif() {
    xvt_app_process_pending_events();
    XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY)), False);
    xvt_app_process_pending_events();
}

// A record for a cell window of columns x rows, nothing built yet.
CellData *WindowRecord(int columns, int rows, const char *cls) {
    CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    cell_add_width_description(r, columns, 1, 48, nullptr);
    cell_add_width_description(r, 1, 1, 0, nullptr);
    cell_add_height_description(r, rows, 1, 1);
    cell_add_height_description(r, 1, 1, 0);
    cell_set_call_back(r, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
    cell_set_attribute(r, CELL_ATTR_CLASS_NAME, reinterpret_cast<intptr_t>(cls));
    RCT rect;
    xvt_rect_set(&rect, 20, 20, 1000, 740);
    cell_set_initial_rectangle(r, &rect);
    return r;
}

WINDOW OpenPainted(CellData *r) {
    WINDOW w = invoke_win525(r, EM_ALL);
    while (w && !xvt_test_x_is_mapped(w))
        xvt_test_run_for(1);
    SyncMotif();
    return w;
}

void BM_OpenCellWindowMotif64x40(benchmark::State &state) {
    if (!MotifUp(state))
        return;
    CellData *r = WindowRecord(64, 40, "bench");
    for (auto _ : state) {
        WINDOW w = OpenPainted(r);
        state.PauseTiming();
        xvt_vobj_destroy(w);
        SyncMotif();
        state.ResumeTiming();
    }
    release_reference(r);
}
BENCHMARK(BM_OpenCellWindowMotif64x40)->Unit(benchmark::kMillisecond);

void BM_PageDownBlockScrollMotif64x40(benchmark::State &state) {
    if (!MotifUp(state))
        return;
    CellData *r = WindowRecord(64, 40, "bench");
    WINDOW w = OpenPainted(r);
    for (auto _ : state) {
        cell_scroll_line_down(w, 0, 0, 63, 39);
        SyncMotif();  // the freed row repainted
    }
    xvt_vobj_destroy(w);
    release_reference(r);
}
BENCHMARK(BM_PageDownBlockScrollMotif64x40)->Unit(benchmark::kMillisecond);

void BM_ClassFontTenWindowsMotif(benchmark::State &state) {
    if (!MotifUp(state))
        return;
    CellData *records[10];
    WINDOW windows[10];
    for (int i = 0; i < 10; i++) {
        records[i] = WindowRecord(16, 20, "memory_window");
        windows[i] = OpenPainted(records[i]);
    }
    for (auto _ : state) {
        cell_class_do_font("memory_window");
        SyncMotif();
    }
    for (int i = 0; i < 10; i++) {
        xvt_vobj_destroy(windows[i]);
        release_reference(records[i]);
    }
}
BENCHMARK(BM_ClassFontTenWindowsMotif)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
