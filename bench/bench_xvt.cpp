// The GUI toolkit layer's costs: text lines drawn per second and a one-line
// scroll of a 50-line window on Motif (run under an X server such as Xvfb:
// DISPLAY must name it), and the cost of one call on the recording back end
// with its log off (as without a display) and on (as in the unit tests).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

const char kLine[] = "  0x00012c  move    x:(r0)+,x0    ; the quick brown fox jumps over the lazy dog";

long Paint(WINDOW win, EVENT *ev) {
    if (ev->type != E_UPDATE)
        return 0;
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(win, &leading, &ascent, &descent);
    int line = leading + ascent + descent;
    for (int y = ev->v.update.rct.top / line; y <= ev->v.update.rct.bottom / line; y++)
        xvt_dwin_draw_text(win, 4, y * line + ascent, kLine, -1);
    return 0;
}

WINDOW motifWin = nullptr;
int lineHeight = 0;

bool OpenMotif(benchmark::State &state) {
    if (!motifWin) {
        if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
            state.SkipWithError("needs an X display (Xvfb)");
            return false;
        }
        RCT r;
        xvt_rect_set(&r, 10, 10, 710, 10);
        motifWin = xvt_win_create(W_DOC, &r, "bench", 0, nullptr, WSF_INVISIBLE, EM_ALL, Paint, 0);
        xvt_dwin_set_font_family(motifWin, "courier");
        xvt_dwin_set_font_size(motifWin, 12);
        int leading, ascent, descent;
        xvt_dwin_get_font_metrics(motifWin, &leading, &ascent, &descent);
        lineHeight = leading + ascent + descent;
        xvt_rect_set(&r, 10, 10, 710, 10 + 50 * lineHeight);
        xvt_vobj_move(motifWin, &r);
        xvt_vobj_set_visible(motifWin, true);
        xvt_test_run_for(300);
    }
    return true;
}

void Sync() { XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY)), False); }

void BM_MotifTextLines(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    int leading, ascent, descent;
    xvt_dwin_get_font_metrics(motifWin, &leading, &ascent, &descent);
    for (auto _ : state) {
        for (int i = 0; i < 50; i++)
            xvt_dwin_draw_text(motifWin, 4, i * lineHeight + ascent, kLine, -1);
        Sync();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_MotifTextLines)->UseRealTime();

void BM_MotifScrollOneLine(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    RCT client;
    xvt_vobj_get_client_rect(motifWin, &client);
    for (auto _ : state) {
        xvt_dwin_scroll_rect(motifWin, &client, 0, -lineHeight);
        xvt_dwin_update(motifWin);
        Sync();
    }
}
BENCHMARK(BM_MotifScrollOneLine)->UseRealTime();

void BM_RecordingCall(benchmark::State &state) {
    bool log = state.range(0) != 0;
    xvt_test_reset(log);
    RCT r;
    xvt_rect_set(&r, 0, 0, 700, 600);
    WINDOW win = xvt_win_create(W_DOC, &r, "rec", 0, nullptr, WSF_INVISIBLE, EM_ALL, nullptr, 0);
    long n = 0;
    for (auto _ : state) {
        xvt_dwin_draw_text(win, 4, 20, kLine, -1);
        if (log && ++n % 4096 == 0)
            benchmark::DoNotOptimize(xvt_test_log_take());
    }
    xvt_test_reset(false);
}
BENCHMARK(BM_RecordingCall)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
