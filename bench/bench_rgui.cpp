// The Motif dialog layer under an X server such as Xvfb (DISPLAY must name
// it): the largest dialog of qpk.uid (the terminal set-up, 25 controls)
// opened modal, mapped and closed, with the resource file kept open between
// openings; 10,000 list items set as one vector; and a combo box's drop-down
// from arming the arrow to its shell mapped.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/ArrowB.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>

#include "bench/xt_shell.h"
#include "gui/framework/rgui.h"
#include "support/path.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
// Shared by all the benchmarks here; null until Open has succeeded once.
Widget shell = nullptr;

bool Open(benchmark::State &state) {
    if (!shell) {
        if (!OpenXtShell(state, 600, 500, app, dpy, shell))
            return false;
        // The shell must have its window first: Xt then gives children managed later their windows
        // at once.
        XtRealizeWidget(shell);
        rgui_app_register_name("qpk");
    }
    return true;
}

void Drain() {
    // XSync waits until the server has handled all requests, so the events they cause have arrived
    // before the loop looks. Without it the loop could end too early. False keeps the events in
    // the queue.
    XSync(dpy, False);
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
}

void Mapped(Widget, XtPointer dialog, XEvent *ev, Boolean *) {
    // StructureNotifyMask also delivers moves, resizes and unmapping, hence the test. Destroying
    // the dialog on its first mapping is what ends the modal call.
    if (ev->type == MapNotify)
        rgui_dialog_destroy((Widget)dialog);
}

int CloseWhenMapped(Widget w, rgui_event_t *ev) {
    // The handler goes on the dialog's parent, the shell, whose window gets the map event. It is
    // added during creation, before the dialog can be mapped.
    if (ev->type == M_CREATE)
        XtAddEventHandler(XtParent(w), StructureNotifyMask, False, Mapped, w);
    return 0;
}

void BM_ModalOpenClose(benchmark::State &state) {
    if (!Open(state))
        return;
    for (auto _ : state) {
        // One call spans the whole cycle: CloseWhenMapped hooks the shell, Mapped destroys the
        // dialog, and the modal call returns. Zero is taken as a dialog that could not be made.
        if (!rgui_dialog_create(shell, 179, CloseWhenMapped, 0)) {
            state.SkipWithError("no rgui_dlg_179 in qpk.uid beside the benchmark");
            return;
        }
    }
}
BENCHMARK(BM_ModalOpenClose)->Unit(benchmark::kMillisecond);

void BM_ListSetVector(benchmark::State &state) {
    if (!Open(state))
        return;
    const int n = (int)state.range(0);
    vcts_t *v = vct_new(n);
    for (int i = 0; i < n; i++)
        vcts_append(v, ("item " + std::to_string(i)).c_str(), 0);
    Widget list = XmCreateScrolledList(shell, const_cast<char *>("list"), nullptr, 0);
    XtManageChild(list);
    // Clears the events of the list's creation, so they do not fall into the first timed pass.
    Drain();
    for (auto _ : state) {
        rgui_lbox_set_vct(list, v);
        // Waits for the server, so its work is timed too and not just the filling of the request
        // buffer.
        XSync(dpy, False);
    }
    // XmCreateScrolledList returns the list inside a scrolled window it also made; destroying the
    // parent removes both.
    XtDestroyWidget(XtParent(list));
    vcts_delete(v);
    Drain();
}
BENCHMARK(BM_ListSetVector)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ComboDropDown(benchmark::State &state) {
    if (!Open(state))
        return;
    vcts_t *v = vct_new(50);
    for (int i = 0; i < 50; i++)
        vcts_append(v, ("choice " + std::to_string(i)).c_str(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        // A new combo box for every pass, built untimed, so that the drop-down is always opened
        // for the first time.
        Widget rc = XtVaCreateManagedWidget("combo", xmRowColumnWidgetClass, shell, XmNorientation, XmHORIZONTAL,
                                            XmNresizeHeight, False, XmNheight, 150, nullptr);
        XtVaCreateManagedWidget("edit", xmTextWidgetClass, rc, nullptr);
        Widget arrow = XtVaCreateManagedWidget("arrow", xmArrowButtonWidgetClass, rc, nullptr);
        rgui_combo_set_vct(rc, v);
        rgui_combo_set_sel(rc, 20);
        Drain();
        state.ResumeTiming();
        // Runs the arrow's arm callbacks directly, as a button press would, without needing a
        // pointer.
        XtCallCallbacks(arrow, XmNarmCallback, nullptr);
        rgui_combo_t *c = rgui_combo_attach(rc);
        for (;;) {
            XWindowAttributes a;
            // The tests go from shell to window to attributes, so the server is never asked about
            // a window that does not exist yet. IsViewable also requires every ancestor to be
            // mapped.
            if (c->shell && XtWindow(c->shell) && XGetWindowAttributes(dpy, XtWindow(c->shell), &a) &&
                a.map_state == IsViewable)
                break;
            // Sleeps until something arrives instead of spinning, and handles the events that
            // bring the shell up.
            XtAppProcessEvent(app, XtIMAll);
        }
        state.PauseTiming();
        XtDestroyWidget(rc);
        Drain();
        state.ResumeTiming();
    }
    vcts_delete(v);
}
BENCHMARK(BM_ComboDropDown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    relpath(argv[0], nullptr, nullptr);  // qpk.uid is found beside the benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
