// The I/O simulation set-up dialog under an X server such as Xvfb (DISPLAY
// must name it) with 100 streams: 50 FIO streams open on files and 50 DIO
// streams. A pass is the tabbed dialog made, its Connections list filled,
// the dialog up on the screen and taken down again by Cancel.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>

#include "bench/xt_shell.h"
#include "exec/ios.h"
#include "gui/datawin/iosetup.h"
#include "gui/framework/rgui.h"
#include "support/path.h"
#include "support/res.h"

namespace {

XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget shell = nullptr;
bool up = false;     // the last pass saw the dialog up
int rows = 0;        // the Connections rows it saw

bool Open(benchmark::State &state)
{
    if (shell)
        return true;
    if (!OpenXtShell(state, 600, 500, app, dpy, shell))
        return false;
    XtRealizeWidget(shell);
    rgui_app_register_name("qpk");
    ios_init_admin(nullptr);
    for (int i = 0; i < 50; i++) {
        if (ios_open(IOS_FIO, "/dev/null", 0, nullptr, nullptr) < 0 ||
            ios_open(IOS_DIO, "", 0, nullptr, nullptr) < 0) {
            state.SkipWithError("the stream layer opens no streams here");
            return false;
        }
    }
    return true;
}

// Polls the dialog while its modal loop runs: once the Connections list is
// on the screen, Cancel.
void Tick(XtPointer, XtIntervalId *)
{
    ios_setup_context_t *c = ios_setup_context();
    if (!c || !c->notebook || !c->connections || !XtIsRealized(c->connections)) {
        XtAppAddTimeOut(app, 1, Tick, nullptr);
        return;
    }
    XSync(dpy, False);
    up = true;
    rows = rgui_lbox_get_count(c->connections);
    for (Widget w = c->notebook; w; w = XtParent(w))
        if (rgui_dialog_find(w) && rgui_dialog_get_resource_id(w) == 12000) {
            rgui_event_t ev{};
            ev.type = M_CONTROL;
            ev.id = 2;
            ios_setup_dialog_event_handler(w, &ev);
            return;
        }
}

void BM_OpenWithAHundredStreams(benchmark::State &state)
{
    if (!Open(state))
        return;
    for (auto _ : state) {
        up = false;
        XtAppAddTimeOut(app, 1, Tick, nullptr);
        rgui_tab_create_dialog(shell, "I/O Simulation Setup", 100, 100, -3, ios_setup_dialog_event_handler, nullptr);
        if (!up) {
            state.SkipWithError("the dialog did not come up (qpk.uid beside the benchmark?)");
            return;
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenWithAHundredStreams)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    relpath(argv[0], nullptr, nullptr);  // qpk.uid is found beside the benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
