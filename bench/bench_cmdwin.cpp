// The command window's output and its answer to a typed line:
// - 100,000 lines of output into a pane kept at 10,000 lines (goal: 200,000
//   lines/s and more, the last lines on the screen at the end), beside the
//   same lines written to standard output as the windowless front end does;
// - a line in the edit line, from the step that runs it to its output on the
//   screen (goal: one 60 Hz frame), with the interpreter replaced by one that
//   answers at once, so that only the window's own work is measured; and from
//   Return, which hands the line to the window's 100 ms step timer.
// On the recording back end and, when DISPLAY names an X server (Xvfb), on
// Motif with the X round trip, timed by the clock on the wall (the X server's
// share is the user's wait too).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "gui/testing/fake_interp.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/windows.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

BENCHMARK_MAIN();

namespace {

bool Motif()
{
    static int open = -1;
    if (open < 0) {
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
        if (open)
            xvt_res_register_base_name(QPK_BENCH_UID_DIR "/qpk");
    }
    return open == 1;
}

void Settle(bool motif)
{
    if (motif)
        XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY)), False);
    xvt_app_process_pending_events();
}

WINDOW Open(bool motif)
{
    if (!motif)
        xvt_test_reset(false);
    SetIntRes("init_command_max", 10000);
    SetIntRes("init_history_max", 100);
    HackW513State(0);
    WINDOW w = reinterpret_cast<WINDOW>(invoke_win513(nullptr));
    Settle(motif);
    return w;
}

constexpr int kLines = 100000;

void Output(benchmark::State &state, bool motif)
{
    if (motif && !Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    WINDOW w = Open(motif);
    if (!w) {
        state.SkipWithError("no command window");
        return;
    }
    char line[96];
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++) {
            snprintf(line, sizeof line, "_X:0x%04x = %d  line %d of the output\n", i & 0xffff, i, i);
            CmdOutput(line);
        }
        xvt_dwin_update(w);
        Settle(motif);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
    xvt_vobj_destroy(w);
}
void BM_OutputRecording(benchmark::State &state) { Output(state, false); }
void BM_OutputMotif(benchmark::State &state) { Output(state, true); }

// The windowless front end's road for the same lines: standard output.
void BM_OutputWindowless(benchmark::State &state)
{
    FILE *out = std::fopen("/dev/null", "w");
    char line[96];
    for (auto _ : state) {
        for (int i = 0; i < kLines; i++) {
            snprintf(line, sizeof line, "_X:0x%04x = %d  line %d of the output\n", i & 0xffff, i, i);
            std::fputs(line, out);
        }
        std::fflush(out);
    }
    std::fclose(out);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLines);
}

// A line in the edit line, run by the window's step, its answer painted.
void TypedLine(benchmark::State &state, bool motif, bool fromReturn)
{
    if (motif && !Motif()) {
        state.SkipWithError("needs an X display (Xvfb)");
        return;
    }
    fake_interp::Scope fake;
    fake.interp.during["print answer"] = [] { CmdOutput("answer = 42\n"); };
    WINDOW w = Open(motif);
    if (!w) {
        state.SkipWithError("no command window");
        return;
    }
    WINDOW edit = xvt_win_get_ctl(w, CMDWIN_EDIT);
    for (auto _ : state) {
        size_t before = fake.interp.lines.size();
        xvt_vobj_set_title(edit, "print answer");
        if (fromReturn) {
            EVENT ev{};
            ev.type = E_CHAR;
            ev.v.chr.ch = '\r';
            xvt_win_dispatch_event(w, &ev);
            // The step timer runs the line; the recording back end's clock
            // is moved on by hand.
            while (fake.interp.lines.size() == before) {
                if (motif)
                    xvt_app_process_pending_events();
                else
                    xvt_test_clock_advance(10);
            }
        } else {
            CmdWinStep(w, -1);
        }
        xvt_dwin_update(w);
        Settle(motif);
        fake.interp.lines.clear();
    }
    xvt_vobj_destroy(w);
}
void BM_StepToPaintRecording(benchmark::State &state) { TypedLine(state, false, false); }
void BM_StepToPaintMotif(benchmark::State &state) { TypedLine(state, true, false); }
void BM_ReturnToPaintMotif(benchmark::State &state) { TypedLine(state, true, true); }

// The recording runs first: the back end stays Motif once it is open.
BENCHMARK(BM_OutputWindowless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepToPaintRecording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputMotif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepToPaintMotif)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReturnToPaintMotif)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
