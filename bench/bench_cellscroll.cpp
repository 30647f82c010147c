// The edit field and cell scrolling: a typed key to its redraw, a paste of
// 4,096 characters against typing them one by one (recording back end, log
// off, and Motif), and on Motif a block scroll of a 64 x 40 grid by one row
// with the edit field inside (down and back up: pixels moved, two strips
// repainted) against a full repaint of the grid. Motif needs DISPLAY to
// name an X server such as Xvfb; those are skipped without one. The goal
// for a key and a block scroll is well within one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/shell/cell/cellarea.h"
#include "gui/shell/cell/celldata.h"
#include "gui/shell/cell/celldraw.h"
#include "gui/shell/cell/celledit.h"
#include "gui/shell/cell/editfld.h"
#include "gui/shell/clipboard.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "platform/xvt/xvtcm.h"

namespace {

void Text(int c, int r, char *b, void *) { snprintf(b, CELL_TEXT_MAX, "%04X%02d", r, c); }

long Grid(WINDOW win, EVENT *ev) {
    if (xvtcm_parent_event(win, ev))
        return 0;
    if (ev->type == E_UPDATE && xvt_vobj_get_data(win))
        cell_update_cells(win, &ev->v.update.rct);
    return 0;
}

WINDOW Window() {
    RCT rc;
    xvt_rect_set(&rc, 0, 0, 1000, 700);
    return xvt_win_create(W_DOC, &rc, "cells", 0, nullptr, 0, EM_ALL, Grid, 0);
}

CellData *Cells(WINDOW win, int columns, int rows) {
    CellData *r = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    cell_add_width_description(r, columns, 1, 48, nullptr);
    cell_add_width_description(r, 1, 1, 0, nullptr);
    cell_add_height_description(r, rows, 1, 1);
    cell_add_height_description(r, 1, 1, 0);
    XVT_FNTID f = xvt_dwin_get_font(win);
    cell_set_font_metrics(f, r);
    xvt_font_destroy(f);
    r->area = static_cast<CellArea *>(increment_reference_count(
        cell_create_area_from_descriptions(win, r, 14, 0, 0, r->width_description, r->height_description)));
    cell_set_call_back(r, CELL_CB_TEXT, reinterpret_cast<CellCallbackFn>(Text), nullptr);
    xvt_vobj_set_data(win, reinterpret_cast<long>(r));
    return r;
}

WINDOW Field(WINDOW parent) {
    RCT r;
    xvt_rect_set(&r, 10, 10, 310, 30);
    const char *props[] = {"NOBORDER"};
    WINDOW f = editfld_create(11, &r, 1, props, parent, 525, 0, "WINDOW", nullptr, 0);
    EVENT ev{};
    ev.type = E_SIZE;
    xvt_win_dispatch_event(f, &ev);
    return f;
}

void Key(WINDOW f, int ch) {
    EVENT ev{};
    ev.type = E_CHAR;
    ev.v.chr.ch = ch;
    xvt_win_dispatch_event(f, &ev);
}

bool vMotif = false;
Display *Dpy() { return reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY)); }
void Sync() {
    if (vMotif) {
        xvt_app_process_pending_events();
        XSync(Dpy(), False);
    }
}

void TypeKey(benchmark::State &state) {
    WINDOW w = Window();
    WINDOW f = Field(w);
    editfld_set_text(f, "0123456789");
    editfld_set_sel(f, 5, 5);
    Sync();
    for (auto _ : state) {
        Key(f, 'x');
        Key(f, 8);
        Sync();  // until the server has drawn it
    }
    state.SetItemsProcessed(state.iterations() * 2);
    xvt_vobj_destroy(w);
}

void Paste4096(benchmark::State &state, bool paste) {
    WINDOW w = Window();
    WINDOW f = Field(w);
    std::string text(EDITFLD_MAX_CHARS, 'p');
    const char *lines[] = {text.c_str(), nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        editfld_set_text(f, "");
        editfld_set_sel(f, 0, 0);
        if (paste)
            clipboard_put_text(lines, 0, 0);
        Sync();
        state.ResumeTiming();
        if (paste) {
            Key(f, 22);
        } else {
            for (int i = 0; i < EDITFLD_MAX_CHARS; i++)
                Key(f, 'p');
        }
        Sync();
    }
    xvt_vobj_destroy(w);
}

void BlockScroll(benchmark::State &state, bool full) {
    WINDOW w = Window();
    CellData *r = Cells(w, 64, 40);
    cell_move_editfield(w, 5, 20, 0);
    xvt_test_run_for(100);
    Sync();
    for (auto _ : state) {
        if (full) {
            cell_draw_area_raster2(w);
            cell_draw_area_raster2(w);
        } else {
            cell_scroll_line_down(w, 0, 1, 63, 39);
            cell_scroll_line_up(w, 0, 1, 63, 39);
        }
        Sync();
    }
    cell_destroy_editfield(w);
    xvt_vobj_set_data(w, 0);
    xvt_vobj_destroy(w);
    release_reference(r);
}

void BM_TypeKeyRecording(benchmark::State &state) {
    xvt_test_reset(false);
    TypeKey(state);
}
BENCHMARK(BM_TypeKeyRecording)->Unit(benchmark::kMicrosecond);

void BM_Paste4096Recording(benchmark::State &state) {
    xvt_test_reset(false);
    Paste4096(state, true);
}
BENCHMARK(BM_Paste4096Recording)->Unit(benchmark::kMillisecond);

void BM_Type4096Recording(benchmark::State &state) {
    xvt_test_reset(false);
    Paste4096(state, false);
}
BENCHMARK(BM_Type4096Recording)->Unit(benchmark::kMillisecond);

// From here on Motif: once it is open the recording back end is not used again.
bool OpenMotif(benchmark::State &state) {
    if (!vMotif && (!getenv("DISPLAY") || !xvt_test_open_motif())) {
        state.SkipWithError("needs an X display (Xvfb)");
        return false;
    }
    vMotif = true;
    return true;
}

void BM_TypeKeyMotif(benchmark::State &state) {
    if (OpenMotif(state))
        TypeKey(state);
}
BENCHMARK(BM_TypeKeyMotif)->Unit(benchmark::kMicrosecond);

void BM_Paste4096Motif(benchmark::State &state) {
    if (OpenMotif(state))
        Paste4096(state, true);
}
BENCHMARK(BM_Paste4096Motif)->Unit(benchmark::kMillisecond);

void BM_Type4096Motif(benchmark::State &state) {
    if (OpenMotif(state))
        Paste4096(state, false);
}
BENCHMARK(BM_Type4096Motif)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BlockScrollDownUp64x40Motif(benchmark::State &state) {
    if (OpenMotif(state))
        BlockScroll(state, false);
}
BENCHMARK(BM_BlockScrollDownUp64x40Motif)->Unit(benchmark::kMillisecond);

void BM_FullRepaintTwice64x40Motif(benchmark::State &state) {
    if (OpenMotif(state))
        BlockScroll(state, true);
}
BENCHMARK(BM_FullRepaintTwice64x40Motif)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
