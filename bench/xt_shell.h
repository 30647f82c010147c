// What the benchmarks of Xt widgets share: an application shell on the X
// server DISPLAY names (Xvfb under scripts/bench.sh), opened once.
#pragma once

#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdlib>

// Opens the display and makes a width × height shell into app, dpy and
// shell, unless shell is already there; false (the benchmark skipped with
// the reason) without a display.
inline bool OpenXtShell(benchmark::State &state, int width, int height, XtAppContext &app, Display *&dpy,
                        Widget &shell) {
    if (shell)
        return true;
    if (!getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (Xvfb)");
        return false;
    }
    XtToolkitInitialize();
    app = XtCreateApplicationContext();
    int argc = 0;
    dpy = XtOpenDisplay(app, nullptr, "bench", "Bench", nullptr, 0, &argc, nullptr);
    if (!dpy) {
        state.SkipWithError("cannot open the X display");
        return false;
    }
    shell = XtVaAppCreateShell("bench", "Bench", applicationShellWidgetClass, dpy, XmNwidth, width, XmNheight,
                               height, nullptr);
    return true;
}
