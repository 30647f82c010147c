// The symbol browser under an X server such as Xvfb (DISPLAY must name
// it), on a generated program of 10,000 symbols (100 modules of 50
// functions and 50 static variables): opening the dialog, which makes only
// the modules and one placeholder per folder, and searching "x*" for the
// one static variable of that name in the last module, which fills every
// folder on the way.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/xt_shell.h"
#include "exec/process.h"
#include "gui/datawin/symbrowse.h"
#include "gui/framework/rgui.h"
#include "support/path.h"
#include "target/adr.h"
#include "testing/symbuild.h"

namespace {

// Shared by both benchmarks. A non-null shell also tells Open that the program has been generated
// already.
XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget shell = nullptr;

// Installed as symbrowse_question, so that a question is answered with 0 at once and no run waits
// for a user.
int No(const char *) { return 0; }

// The first successful call does the whole set-up; later repetitions and the second benchmark
// return true straight away. It must come before the timed loop, as generating the symbols would
// otherwise count.
bool Open(benchmark::State &state)
{
    if (!shell) {
        if (!OpenXtShell(state, 600, 500, app, dpy, shell))
            return false;
        XtRealizeWidget(shell);
        rgui_app_register_name("qpk");
        symbrowse_question = No;
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        SymBuild b;
        for (int m = 0; m < 100; m++) {
            // Modules lie 0x1000 apart, from 0x1000 for mod0 to 0x64000 for mod99. The 50
            // functions of 0x10 bytes fill only the first 0x320 bytes of each.
            uint32_t base = 0x1000 + (uint32_t)m * 0x1000;
            b.module(("mod" + std::to_string(m)).c_str(), AdrtFMemSpaceOffset(1, base),
                     AdrtFMemSpaceOffset(1, base + 0x1000));
            for (int f = 0; f < 50; f++) {
                b.function(("f" + std::to_string(m) + "_" + std::to_string(f)).c_str(),
                           AdrtFMemSpaceOffset(1, base + (uint32_t)f * 0x10),
                           AdrtFMemSpaceOffset(1, base + (uint32_t)f * 0x10 + 0x10));
                b.line(f + 1, 0);
                b.end_function();
            }
            for (int s = 0; s < 50; s++) {
                // The other names begin with f, s or mod, so "x*" matches this one alone. Being
                // the last variable of the last module, it makes the search pass through
                // everything before it.
                std::string name = m == 99 && s == 49 ? "x_last" : "s" + std::to_string(m) + "_" + std::to_string(s);
                // m * 50 + s gives each variable its own offset, from 0 up to 4999 for x_last.
                b.static_var(name.c_str(), AdrtFMemSpaceOffset(2, (uint32_t)(m * 50 + s)));
            }
            b.end_module();
        }
        b.build(v);
        // The program name is released with free, so its replacement has to come from the heap as
        // well; a plain literal would break a later free.
        free(v->sbProgram);
        v->sbProgram = strdup("/tmp/generated.abs");
    }
    return true;
}

// XSync waits until the server has handled the requests sent so far, so the events they cause are
// queued before the loop looks. Without it the loop could find nothing pending and stop before the
// dialog is drawn.
void Drain()
{
    XSync(dpy, False);
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
}

void BM_OpenBrowser(benchmark::State &state)
{
    if (!Open(state))
        return;
    for (auto _ : state) {
        // The request is a local of this iteration and outlasts the dialog, which is destroyed
        // before the iteration ends.
        SymbolBrowserRequest request{nullptr, "Find Symbol", -1, 0};
        Widget dialog = rgui_dialog_create_modeless_param(shell, 207, symbol_browser_eh, 0, &request);
        if (!dialog) {
            state.SkipWithError("no rgui_dlg_207 in qpk.uid beside the benchmark");
            return;
        }
        Drain();
        state.PauseTiming();
        rgui_dialog_destroy(dialog);
        // Handles what the destruction leaves behind while the clock is stopped; otherwise it
        // would be charged to the next opening.
        Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SearchThroughClosedFolders(benchmark::State &state)
{
    if (!Open(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        SymbolBrowserRequest request{nullptr, "Find Symbol", -1, 0};
        // A new dialog for each search, because a search fills the folders and a second one in the
        // same dialog would find them full.
        Widget dialog = rgui_dialog_create_modeless_param(shell, 207, symbol_browser_eh, 0, &request);
        if (!dialog) {
            state.SkipWithError("no rgui_dlg_207 in qpk.uid beside the benchmark");
            return;
        }
        Drain();
        state.ResumeTiming();
        sb_search_for(dialog, "x*");
        // Counts the redrawing after the search as part of its time.
        Drain();
        state.PauseTiming();
        rgui_dialog_destroy(dialog);
        Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchThroughClosedFolders)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// Written out in place of BENCHMARK_MAIN because relpath needs argv[0] before a benchmark creates
// a dialog.
int main(int argc, char **argv)
{
    relpath(argv[0], nullptr, nullptr);  // qpk.uid is found beside the benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
