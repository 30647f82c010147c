// Window output: lines into an output buffer against fwrite of the same
// lines to /dev/null (recording back end, as without a display); under an X
// server (DISPLAY), a Motif list of 5,000 output lines updated after one line
// changed against a full replace; and the conversion of a 37 x 37 button face
// and a 256 x 256 image for X with a cold and a warm colour cache, on
// DISPLAY's depth and, when QPK_BENCH_DISPLAY16 names a 16-bit server, on
// that one.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/shell/outbuf.h"
#include "gui/shell/ximage.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"

namespace {

std::vector<std::string> Lines(int n) {
    std::vector<std::string> lines;
    char line[128];
    for (int i = 0; i < n; i++) {
        snprintf(line, sizeof line, "P:%06x  0a7000  move x:(r0)+,x0  ; output line %d\n", i * 2, i);
        lines.push_back(line);
    }
    return lines;
}

void BM_XXAddStrLines(benchmark::State &state) {
    xvt_test_reset(false);
    const std::vector<std::string> lines = Lines(1000);
    XXOutputBuffer out{};
    for (auto _ : state) {
        // Clearing inside the timed loop keeps the buffer at the same 1,000 lines in every pass
        // instead of growing with the iteration count.
        XXClear(&out);
        for (const std::string &l : lines)
            XXAddStr(&out, l.c_str(), 0);
        benchmark::DoNotOptimize(out.lines);
    }
    delete out.lines;
    state.SetItemsProcessed(state.iterations() * (long)lines.size());
}
BENCHMARK(BM_XXAddStrLines);

void BM_FwriteLinesToDevNull(benchmark::State &state) {
    const std::vector<std::string> lines = Lines(1000);
    FILE *f = fopen("/dev/null", "w");
    if (!f) {
        state.SkipWithError("no /dev/null");
        return;
    }
    for (auto _ : state) {
        for (const std::string &l : lines)
            fwrite(l.data(), 1, l.size(), f);
        // Flushed within the timing, so that bytes still held in the stdio buffer are charged to
        // the pass that wrote them.
        fflush(f);
    }
    fclose(f);
    state.SetItemsProcessed(state.iterations() * (long)lines.size());
}
BENCHMARK(BM_FwriteLinesToDevNull);

// --- Under X ------------------------------------------------------------------------

WINDOW vWin, vList;

long Quiet(WINDOW, EVENT *) { return 0; }

// Opens the window and list once and keeps them for the later benchmarks; a non-null vList marks
// them as ready. Whoever calls this must return at once on false.
bool OpenMotif(benchmark::State &state) {
    if (vList)
        return true;
    if (!getenv("DISPLAY") || !xvt_test_open_motif()) {
        state.SkipWithError("no X display (set DISPLAY)");
        return false;
    }
    RCT r;
    xvt_rect_set(&r, 0, 0, 500, 600);
    vWin = xvt_win_create(W_DOC, &r, "Output", 0, nullptr, 0, EM_ALL, Quiet, 0);
    xvt_rect_set(&r, 0, 0, 480, 580);
    vList = xvt_ctl_create(WC_LBOX, &r, "", vWin, 0, 0, 1);
    xvt_test_run_for(50);
    return vList != nullptr;
}

void BM_UpdateWinOneLineChanged(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    XXOutputBuffer out{};
    out.win = vWin;
    out.listCtrl = vList;
    XXClear(&out);
    for (const std::string &l : Lines(5000))
        XXAddStr(&out, l.c_str(), 0);
    // The first update puts all 5,000 lines into the list before the clock starts, so the loop
    // measures only the later updates.
    XXUpdateWin(&out);
    int flip = 0;
    for (auto _ : state) {
        // The text alternates so that each pass really changes the line. The first pass writes
        // "changed again" (flip is 0), the second "changed", and so on; a constant text would
        // leave nothing to update from the second pass on.
        out.lines->lines[2500] = flip++ & 1 ? "changed" : "changed again";
        XXUpdateWin(&out);
        xvt_test_run_for(0);
    }
    delete out.lines;
}
BENCHMARK(BM_UpdateWinOneLineChanged)->Unit(benchmark::kMillisecond);

void BM_ListFullReplace(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    std::vector<std::string> lines = Lines(5000);
    // Drops the newline that Lines puts at the end of every string, so pop_back never meets an
    // empty one.
    for (std::string &l : lines)
        l.pop_back();
    for (auto _ : state) {
        xvt_list_suspend(vList);
        xvt_list_clear(vList);
        for (const std::string &l : lines)
            xvt_list_add(vList, -1, l.c_str());
        xvt_list_resume(vList);
        xvt_test_run_for(0);
    }
}
BENCHMARK(BM_ListFullReplace)->Unit(benchmark::kMillisecond);

// Red follows x and green follows y, so a 37 x 37 face, where they reach 252 and 180, has a
// different colour in each of its 1,369 pixels and gives the colour cache real work. The caller
// destroys the image.
XVT_IMAGE Picture(short size) {
    XVT_IMAGE im = xvt_image_create(XVT_IMAGE_RGB, size, size, 0);
    for (short x = 0; x < size; x++)
        for (short y = 0; y < size; y++)
            xvt_image_set_pixel(im, PNT{y, x}, XVT_MAKE_COLOR(x * 7, y * 5, (x ^ y) * 3));
    return im;
}

// Returns a shell on the second display, or null if the variable is unset, the display does not
// open or its default depth is not 16. A shell once made is kept for later calls. It joins the
// application context of the Motif back end, so OpenMotif must have succeeded first.
Widget Display16() {
    static Widget shell;
    const char *name = getenv("QPK_BENCH_DISPLAY16");
    if (shell || !name)
        return shell;
    int argc = 0;
    XtAppContext app = static_cast<XtAppContext>(xvt_motif_app_context());
    Display *d = XtOpenDisplay(app, name, "bench16", "QpkBench", nullptr, 0, &argc, nullptr);
    if (d && DefaultDepth(d, DefaultScreen(d)) == 16)
        shell = XtVaAppCreateShell("bench16", "QpkBench", topLevelShellWidgetClass, d, XmNwidth, 10, XmNheight, 10,
                                   nullptr);
    return shell;
}

// The widget decides which display, and so which depth, the image is converted for. range(0) is
// the side in pixels and range(1) selects the cold cache. Items are pixels: 65,536 per pass for
// the 256 x 256 image.
void Convert(benchmark::State &state, bool sixteen) {
    if (!OpenMotif(state))
        return;
    Widget w = sixteen ? Display16() : reinterpret_cast<Widget>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_WIDGET));
    if (!w) {
        state.SkipWithError("no 16-bit X display (set QPK_BENCH_DISPLAY16)");
        return;
    }
    bool cold = state.range(1) != 0;
    XVT_IMAGE im = Picture(static_cast<short>(state.range(0)));
    if (!cold)  // every colour of the image cached before the clock runs
        qpk_image_destroy_ximage(qpk_image_create_x_image_from_xvt_image(w, im));
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Emptied before every conversion, not just the first, since each conversion fills the
            // cache again. The clock is paused, so only the refilling is measured.
            qpk_image_destroy_color_tree();
            state.ResumeTiming();
        }
        qpk_image_destroy_ximage(qpk_image_create_x_image_from_xvt_image(w, im));
    }
    xvt_image_destroy(im);
    // Drops the converter's data at the end, so the next run does not start with what this one
    // left.
    qpk_image_destroy_data();
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}

void BM_ConvertAtDisplayDepth(benchmark::State &state) { Convert(state, false); }
void BM_ConvertAtDepth16(benchmark::State &state) { Convert(state, true); }
// Face or image size, cold (1) or warm (0) colour cache.
BENCHMARK(BM_ConvertAtDisplayDepth)->Args({37, 0})->Args({256, 0});
// Cold runs are registered for this depth only; the display's own depth is measured with a warm
// cache.
BENCHMARK(BM_ConvertAtDepth16)->Args({37, 1})->Args({37, 0})->Args({256, 1})->Args({256, 0});

}  // namespace

BENCHMARK_MAIN();
