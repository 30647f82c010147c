// Windows built from definitions: wf_new of the built-in "test-win" until
// the window is mapped and drawn (goal: under 16 ms), and the relayout that
// a size event of a window of 100 controls causes (goal: under 16 ms), on
// the recording back end and, when DISPLAY names an X server (Xvfb), on
// Motif with the X round trip and the events the moves cause.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "gui/framework/wd.h"
#include "gui/framework/wf.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

BENCHMARK_MAIN();

namespace {

bool Motif() {
    static int open = -1;
    if (open < 0)
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
    return open == 1;
}

void Settle() {
    XSync((Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY), False);
    xvt_app_process_pending_events();
}

// Ten titled frames of ten controls each: buttons, check boxes, texts and
// entries, packed in runs of both orientations.
std::string HundredControls() {
    std::string text = "hundred = window [ title 'Hundred', resize ] [ ";
    for (int g = 0; g < 10; g++) {
        if (g)
            text += ", ";
        text += g % 2 ? "([left, fill, expand]" : "([top, fill, expand]";
        text += ", frame [ title 'Group', relief 'groove' ] [ ";
        for (int c = 0; c < 10; c++) {
            if (c)
                text += ", ";
            const char *side = c % 3 == 0 ? "top" : "left";
            std::string var = "'v" + std::to_string(g) + "_" + std::to_string(c) + "'";
            switch (c % 4) {
            case 0: text += std::string("([") + side + ", expand-x, fill-x], button [ title 'Button', var " + var + " ])"; break;
            case 1: text += std::string("([") + side + ", fill-x], checkbox [ title 'Check', var " + var + " ])"; break;
            case 2: text += std::string("([") + side + "], text [ title 'Label' ])"; break;
            default: text += std::string("([") + side + ", expand-x, fill-x, min-x 40], entry [ var " + var + " ])"; break;
            }
        }
        text += " ])";
    }
    return text + " ]";
}

void BM_TestWinToMappedAndDrawn(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    setenv("UIDPATH", QPK_BENCH_UID_DIR "/%U", 1);
    xvt_res_register_base_name("qpk");
    WINDOW first = gui_test();  // the definitions
    if (!first) {
        state.SkipWithError("gui_test opened no window");
        return;
    }
    xvt_vobj_destroy(first);
    Settle();
    for (auto _ : state) {
        WINDOW w = wf_new("test-win", nullptr, nullptr, nullptr, 0);
        while (!xvt_test_x_is_mapped(w))
            xvt_app_process_pending_events();
        xvt_be_flush_updates();
        Settle();
        state.PauseTiming();
        xvt_vobj_destroy(w);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TestWinToMappedAndDrawn)->Unit(benchmark::kMillisecond);

void Relayout(benchmark::State &state, bool motif) {
    if (!wd_define(HundredControls().c_str())) {
        state.SkipWithError("the definition did not parse");
        return;
    }
    RCT r;
    xvt_rect_set(&r, 20, 20, 820, 620);
    WINDOW w = wf_new("hundred", nullptr, &r, nullptr, 0);
    if (motif) {
        while (!xvt_test_x_is_mapped(w))
            xvt_app_process_pending_events();
        Settle();
    }
    RCT a = r, b = r;
    b.right++;
    b.bottom--;
    bool flip = false;
    for (auto _ : state) {
        // The size event relays the window out.
        xvt_vobj_move(w, flip ? &a : &b);
        flip = !flip;
        if (motif)
            Settle();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    xvt_vobj_destroy(w);
    if (motif)
        Settle();
}

void BM_HundredControlsRelayoutRecording(benchmark::State &state) {
    if (Motif()) {
        state.SkipWithError("the recording back end runs without DISPLAY");
        return;
    }
    xvt_test_reset(false);
    Relayout(state, false);
}
BENCHMARK(BM_HundredControlsRelayoutRecording)->Unit(benchmark::kMicrosecond);

void BM_HundredControlsRelayoutMotif(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    Relayout(state, true);
}
BENCHMARK(BM_HundredControlsRelayoutMotif)->Unit(benchmark::kMicrosecond);

}  // namespace
