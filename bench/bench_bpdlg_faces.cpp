// The breakpoint dialog's faces under an X server such as Xvfb (DISPLAY
// must name it), qpk.uid beside the benchmark, on an admin of 500
// breakpoints: a field change of a face (the option stored, the list line
// replaced), and the sequence editor made with its two lists and closed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/xt_shell.h"
#include "exec/bp.h"
#include "gui/dialogs/bpdlg.h"
#include "gui/framework/rgui.h"
#include "support/path.h"

namespace {

// Shell hands these three to OpenXtShell, and both benchmarks then use shell as the parent of
// dialog 185, so Shell must have returned true before a dialog is made.
XtAppContext app = nullptr;
Display *dpy = nullptr;
Widget shell = nullptr;

// Breakpoint i gets address 0x100 + i and the name "b" followed by i: for i = 250 that is 0x1FA
// and b250. The benchmarks below rely on these names.
bp_admin_t *Admin(int count) {
    bp_admin_t *admin = bp_admin_create();
    for (int i = 0; i < count; i++) {
        std::string addr = "addr=" + std::to_string(0x100 + i), name = "name=b" + std::to_string(i);
        const char *options[] = {addr.c_str(), name.c_str()};
        bp_admin_add_breakpoint(admin, "code", options, 2);
    }
    return admin;
}

bool Shell(benchmark::State &state) {
    if (!OpenXtShell(state, 600, 500, app, dpy, shell))
        return false;
    XtRealizeWidget(shell);
    rgui_app_register_name("qpk");
    return true;
}

// The library may call this function several times while it settles the iteration count, so each
// call builds its own admin, context and dialog and releases them.
void BM_FaceFieldChangeWith500Breakpoints(benchmark::State &state) {
    if (!Shell(state))
        return;
    bp_admin_t *live = Admin(500);
    // Starting on breakpoint 250, a code breakpoint, matches the BP_PAGE_CODE face changed in the
    // loop.
    BpDialogContext *ctx = bp_dialog_context_create(live, bp_admin_get_breakpoint_by_number(live, 250), nullptr);
    Widget dialog = rgui_dialog_create_modeless_param(shell, 185, bp_dialog_eh, 0, ctx);
    if (!dialog) {
        state.SkipWithError("no dialog 185 in qpk.uid beside the benchmark");
    } else {
        bool odd = false;
        for (auto _ : state) {
            odd = !odd;
            // The text alternates, "renamed" first and then "b250", so no pass hands over the same
            // text as the one before.
            bp_face_changed(ctx, BP_PAGE_CODE, 5, odd ? "renamed" : "b250");
        }
        // The dialog was given ctx as its parameter, so it goes first, then ctx, then the admin
        // ctx was made from.
        rgui_dialog_destroy(dialog);
    }
    bp_dialog_context_free(ctx);
    bp_admin_destroy(live);
}
BENCHMARK(BM_FaceFieldChangeWith500Breakpoints)->Unit(benchmark::kMicrosecond);

void BM_SequenceEditorOpenedWith500Breakpoints(benchmark::State &state) {
    if (!Shell(state))
        return;
    bp_admin_t *live = Admin(500);
    // The terms name breakpoints b1 to b4, which Admin has already added.
    const char *seq[] = {"value=(b1) (b2 AND b3) (!b4)"};
    bp_breakpoint_t *s = bp_admin_add_breakpoint(live, "sequence", seq, 1);
    BpDialogContext *ctx = bp_dialog_context_create(live, s, nullptr);
    Widget dialog = rgui_dialog_create_modeless_param(shell, 185, bp_dialog_eh, 0, ctx);
    if (!dialog) {
        state.SkipWithError("no dialog 185 in qpk.uid beside the benchmark");
    } else {
        for (auto _ : state) {
            // The editor is a child of dialog 185 and shares its ctx; making and destroying it are
            // both timed.
            Widget editor = rgui_dialog_create_modeless_param(dialog, 206, edit_seq, 0, ctx);
            if (!editor) {
                state.SkipWithError("no dialog 206 in qpk.uid beside the benchmark");
                // This leaves only the loop, so the cleanup below still runs.
                break;
            }
            rgui_dialog_destroy(editor);
        }
        rgui_dialog_destroy(dialog);
    }
    bp_dialog_context_free(ctx);
    bp_admin_destroy(live);
}
BENCHMARK(BM_SequenceEditorOpenedWith500Breakpoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    relpath(argv[0], nullptr, nullptr);  // qpk.uid is found beside the benchmark
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
