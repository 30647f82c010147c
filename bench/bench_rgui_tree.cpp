// The dialog layer's tree controls under an X server such as Xvfb (DISPLAY
// must name it): 10,000 items with records and image indices added between
// rgui_tree_suspend and rgui_tree_resume (the symbol browser's fill),
// against the same fill redrawing after every item; and
// rgui_tree_show_images switching the images of 10,000 items on and off.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>

#include "bench/xt_shell.h"
#include "gui/framework/rgui.h"
#include "platform/widgets/listtree.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
// The form is the parent of every tree; both widgets last for the whole process.
Widget shell = nullptr, form = nullptr;
XImage *image = nullptr, *mask = nullptr;

XImage *Image(unsigned long pixel) {
    int depth = DefaultDepth(dpy, DefaultScreen(dpy));
    // With no data and a line length of 0, Xlib works out bytes_per_line itself, which then sizes
    // the buffer. At 32 bits per pixel that is 16 * 4 = 64 bytes a line, 1,024 in all.
    XImage *im =
        XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), (unsigned)depth, ZPixmap, 0, nullptr, 16, 16, 32, 0);
    // Taken from the C heap because XDestroyImage releases the data with the image.
    im->data = static_cast<char *>(calloc((size_t)im->bytes_per_line * 16, 1));
    for (int x = 0; x < 16; x++)
        for (int y = 0; y < 16; y++)
            XPutPixel(im, x, y, pixel);
    return im;
}

bool Open(benchmark::State &state) {
    if (!shell) {
        if (!OpenXtShell(state, 300, 400, app, dpy, shell))
            return false;
        form = XtVaCreateManagedWidget("rgui_dlg_207", xmFormWidgetClass, shell, nullptr);
        XtRealizeWidget(shell);
        // Needs the open display. The pair is made once and handed to every tree.
        image = Image(0x3366cc);
        mask = Image(0);
    }
    return true;
}

void Drain() {
    // Brings in the events of all earlier requests before the loop tests for them; otherwise
    // drawing could slip past the timed part.
    XSync(dpy, False);
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
}

Widget NewTree() {
    Widget tree = rgui_tree_create(form, 5, 0, 0, 300, 400);
    // The same picture is added twice, so the tree has two images of equal look and size.
    rgui_tree_add_image(tree, image, mask);
    rgui_tree_add_image(tree, image, mask);
    rgui_tree_show_images(tree, 1);
    Drain();
    return tree;
}

void Fill(Widget tree, int n) {
    char text[32];
    ListTreeItem *root = rgui_tree_add(tree, "symbols", 0, 1, 0, 1, nullptr, nullptr);
    // An open root keeps its children visible, so that adding them gives the tree rows to lay out
    // and draw.
    root->open = True;
    for (int i = 0; i < n; i++) {
        snprintf(text, sizeof text, "_symbol_%05d", i);
        // The loop index stands in for a record pointer: there is no memory behind it, so it must
        // not be followed, and item 0 carries null.
        rgui_tree_add(tree, text, 0, 1, 0, 1, (void *)(intptr_t)i, root);
    }
}

// Both add benchmarks run this same path and differ only in the suspend and resume calls, so the
// gap between their times is the cost of redrawing along the way.
void Add(benchmark::State &state, bool suspend) {
    if (!Open(state))
        return;
    const int n = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass fills an empty tree; making and destroying it stay outside the timing.
        Widget tree = NewTree();
        state.ResumeTiming();
        if (suspend)
            rgui_tree_suspend(tree);
        Fill(tree, n);
        if (suspend)
            rgui_tree_resume(tree);
        Drain();  // the redraw
        state.PauseTiming();
        rgui_window_destroy(XtParent(XtParent(tree)));  // the scrolled window
        Drain();
        state.ResumeTiming();
    }
    // The root is not counted: 3 passes of 10,000 give 30,000 items.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RguiTreeAddSuspended(benchmark::State &state) { Add(state, true); }
void BM_RguiTreeAddRedrawEach(benchmark::State &state) { Add(state, false); }

void BM_RguiTreeShowImages(benchmark::State &state) {
    if (!Open(state))
        return;
    const int n = (int)state.range(0);
    Widget tree = NewTree();
    rgui_tree_suspend(tree);
    Fill(tree, n);
    rgui_tree_resume(tree);
    Drain();
    // NewTree leaves the images on, so the first pass switches them off and each later one flips
    // them. No pass asks for the state already shown.
    int show = 0;
    for (auto _ : state) {
        rgui_tree_show_images(tree, show);
        Drain();
        show = !show;
    }
    state.SetItemsProcessed(state.iterations() * n);
    rgui_window_destroy(XtParent(XtParent(tree)));  // the scrolled window
    Drain();
}

BENCHMARK(BM_RguiTreeAddSuspended)->Arg(10000)->Unit(benchmark::kMillisecond);
// Two sizes, so the items per second show whether the cost of an item grows with the tree.
BENCHMARK(BM_RguiTreeAddRedrawEach)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RguiTreeShowImages)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
