// The window administration's costs: a user event sent to a kind among 40
// open windows on the recording back end, and DisplayWindow showing an open
// single-instance window on Motif (run under an X server such as Xvfb:
// DISPLAY must name it; the round trip to the server is included, so the
// figure is what a user waits for the raise).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/shell/winadm.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

long Registered(WINDOW win, EVENT *ev) {
    int kind = (int)xvt_vobj_get_data(win);
    if (ev->type == E_CREATE)
        SetWindowToInitialized(register_window(win, kind, nullptr, 1));
    else if (ev->type == E_DESTROY)
        register_window(win, kind, nullptr, 0);
    return 0;
}

WINDOW Open(int kind, long flags) {
    RCT r;
    xvt_rect_set(&r, 20, 20, 420, 320);
    return xvt_win_create(W_DOC, &r, "bench", 0, nullptr, flags, EM_ALL, Registered, kind);
}

void BM_UserEventToAKindAmong40(benchmark::State &state) {
    std::vector<WINDOW> made;
    if (xvt_test_back_end() == std::string("recording")) {
        for (int i = 0; i < 40; i++)
            made.push_back(Open(i % 2 ? AWI_REGISTER : AWI_DATA, WSF_INVISIBLE));
    } else {
        state.SkipWithError("runs on the recording back end");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(send_user_event2abstract_window(AWI_REGISTER, 6, nullptr));
    for (WINDOW w : made)
        xvt_vobj_destroy(w);
}
BENCHMARK(BM_UserEventToAKindAmong40);

void BM_DisplayOpenStackWindowMotif(benchmark::State &state) {
    static WINDOW stack = nullptr, other = nullptr;
    if (!stack) {
        if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
            state.SkipWithError("needs an X display (Xvfb)");
            return;
        }
        stack = Open(AWI_STACK, 0);
        other = Open(AWI_TRACE, 0);
        xvt_test_run_for(300);
    }
    Display *d = static_cast<Display *>(xvt_motif_display());
    for (auto _ : state) {
        xvt_vobj_raise(other);
        DisplayWindow(nullptr, AWI_STACK);
        XSync(d, False);
    }
}
BENCHMARK(BM_DisplayOpenStackWindowMotif)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
