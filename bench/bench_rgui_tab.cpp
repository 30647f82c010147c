// The generic tabbed dialog under an X server such as Xvfb (DISPLAY must
// name it): dialog 12000 of qpk.uid opened modal with a tab book and the
// I/O set-up's three faces (181, 183, 182) added at its creation, mapped
// with its first page showing, and closed.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "bench/xt_shell.h"
#include "gui/framework/rgui.h"
#include "support/path.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget shell = nullptr;
bool created = false, faceMissing = false;

void Mapped(Widget, XtPointer dialog, XEvent *ev, Boolean *) {
    if (ev->type == MapNotify)
        rgui_dialog_destroy((Widget)dialog);
}

int Face(Widget, rgui_event_t *) { return 0; }

int ThreeFaces(Widget w, rgui_event_t *ev) {
    if (ev->type != M_CREATE)
        return 0;
    created = true;
    Widget book = rgui_tab_get_notebook_handle(w);
    const char *labels[] = {"Connections", "File I/O", "Options"};
    const int faces[] = {181, 183, 182};
    for (int i = 0; i < 3; i++) {
        rgui_tab_add_tab(book, i, labels[i]);
        if (!rgui_tab_create_face(book, i, faces[i], Face, 0, nullptr))
            faceMissing = true;
    }
    rgui_tab_set_sel(book, 0);
    XtAddEventHandler(XtParent(w), StructureNotifyMask, False, Mapped, w);
    return 0;
}

void BM_GenericTabbedDialogThreeFaces(benchmark::State &state) {
    if (!shell) {
        if (!OpenXtShell(state, 600, 500, app, dpy, shell))
            return;
        XtRealizeWidget(shell);
        rgui_app_register_name("qpk");
    }
    for (auto _ : state) {
        created = false;
        rgui_tab_create_dialog(shell, "I/O Simulation Setup", 100, 100, -3, ThreeFaces, nullptr);
        if (!created || faceMissing) {
            state.SkipWithError("no dialog 12000 or pages 181 to 183 in qpk.uid beside the benchmark");
            return;
        }
    }
}
BENCHMARK(BM_GenericTabbedDialogThreeFaces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    relpath(argv[0], nullptr, nullptr);  // qpk.uid is found beside the benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
