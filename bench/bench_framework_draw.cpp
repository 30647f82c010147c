// The GUI framework's drawing helpers and pop-up hooks on Motif (run under
// an X server such as Xvfb: DISPLAY must name it): the tooltip's and the
// quick watch's cost per X event passing their hooks, a progress bar's
// bar-only redraw, greying a 64 x 64 image, and 1,000 colour lookups.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

#include "gui/framework/color.h"
#include "gui/framework/progress.h"
#include "gui/framework/tooltip.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"

namespace {

std::vector<WINDOW> wins;
WINDOW bar;

long Quiet(WINDOW, EVENT *) { return 0; }

long Host(WINDOW, EVENT *) { return 0; }

// Motif with 20 windows open (what the hooks' window lookup walks).
bool OpenMotif(benchmark::State &state) {
    if (wins.empty()) {
        if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
            state.SkipWithError("needs an X display (Xvfb)");
            return false;
        }
        for (int i = 0; i < 20; i++) {
            RCT r;
            xvt_rect_set(&r, 10 + i * 5, 10 + i * 5, 300 + i * 5, 200 + i * 5);
            wins.push_back(xvt_win_create(W_DOC, &r, "bench", 0, nullptr, 0, EM_ALL, i == 0 ? Host : Quiet, 0));
        }
        xvt_test_run_for(200);
    }
    return true;
}

void Sync() { XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY)), False); }

// Motion inside the window entered last: the common case of a moving pointer.
XEvent Motion(WINDOW w) {
    XEvent xe{};
    xe.type = MotionNotify;
    xe.xmotion.window = (Window)xvt_vobj_get_attr(w, ATTR_NATIVE_WINDOW);
    xe.xmotion.x_root = 50;
    xe.xmotion.y_root = 50;
    return xe;
}

void HookCost(benchmark::State &state, long (*init)(long), void (*uninit)(void)) {
    if (!OpenMotif(state))
        return;
    init(0);
    auto hook = (XVT_EVENT_HOOK)xvt_vobj_get_attr(NULL_WIN, ATTR_EVENT_HOOK);
    XEvent enter = Motion(wins.back());
    enter.type = EnterNotify;
    hook(&enter);
    XEvent move = Motion(wins.back());
    for (auto _ : state)
        benchmark::DoNotOptimize(hook(&move));
    uninit();
}

void BM_TooltipHookPerEvent(benchmark::State &state) { HookCost(state, tt_init, tt_uninit); }
BENCHMARK(BM_TooltipHookPerEvent);

void BM_QuickWatchHookPerEvent(benchmark::State &state) { HookCost(state, qw_init, qw_uninit); }
BENCHMARK(BM_QuickWatchHookPerEvent);

void BM_ProgressBarOnlyRedraw(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    if (!bar)
        bar = progress_create(1, 10, 10, 260, 40, 0, 0, wins[0], 0, 0, "");
    progress_set_range(bar, 0, 1000);
    int v = 1;
    for (auto _ : state) {
        progress_set(bar, v);
        v = v % 1000 + 1;
        Sync();
    }
}
BENCHMARK(BM_ProgressBarOnlyRedraw);

void BM_ImageDisable64(benchmark::State &state) {
    XVT_IMAGE im = xvt_image_create(XVT_IMAGE_RGB, 64, 64, 0);
    for (short y = 0; y < 64; y++)
        for (short x = 0; x < 64; x++)
            xvt_image_set_pixel(im, PNT{y, x}, (x + y) % 3 ? COLOR_BLACK : COLOR_YELLOW);
    for (auto _ : state) {
        XVT_IMAGE g = draw_image_disable(im);
        benchmark::DoNotOptimize(g);
        xvt_image_destroy(g);
    }
    xvt_image_destroy(im);
}
BENCHMARK(BM_ImageDisable64);

void BM_GuiColorThousand(benchmark::State &state) {
    static const char *const elements[] = {"background", "3Dshadow", "progress.bar.foreground", "unknown"};
    for (auto _ : state)
        for (int i = 0; i < 1000; i++)
            benchmark::DoNotOptimize(gui_color(i % 2 ? "button" : nullptr, elements[i % 4]));
}
BENCHMARK(BM_GuiColorThousand);

}  // namespace

BENCHMARK_MAIN();
