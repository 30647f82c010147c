// The data-analysis set-up dialogs on Motif when DISPLAY names an X server
// (Xvfb), their definitions read from qpk.uid in the current directory (run
// from the build directory): the configuration dialog with its controls
// opened and closed (goal: one 60 Hz frame, 16.7 ms, once the resource file
// has been read), its Apply (store, check, copy: goal 16.7 ms) and the
// window list opened on 200 windows (goal: 50 ms).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "cmd/daw_settings.h"
#include "gui/analysis/daw_dlg.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"

BENCHMARK_MAIN();

namespace {

bool Motif() {
    static int open = -1;
    if (open < 0) {
        open = getenv("DISPLAY") && xvt_test_open_motif() ? 1 : 0;
        xvt_res_register_base_name("qpk");
    }
    return open == 1;
}

void Settle() {
    XSync((Display *)xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY), False);
    xvt_app_process_pending_events();
}

WINDOW Open(long rid) {
    WIN_DEF *def = xvt_res_get_dlg_def(rid);
    if (!def)
        return nullptr;
    def[0].wtype = W_MODELESS;
    WINDOW dlg = xvt_dlg_create_def(def, EM_ALL, rid == DAW_SETUP_DLG_RID ? D_DAW_SETUP_eh : D_DAWCFG_eh, 0);
    xvt_res_free_win_def(def);
    Settle();
    return dlg;
}

void Windows(int n) {
    DeleteAllRes();
    for (int i = 0; i < n; i++)
        daw_add_new_window_resources(("w" + std::to_string(i)).c_str());
    daw_copy_resources_from_window_to_cfg("w0");
}

void BM_ConfigurationOpenClose(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("no X display");
        return;
    }
    Windows(1);
    if (WINDOW first = Open(DAWCFG_DLG_RID))
        xvt_vobj_destroy(first);
    for (auto _ : state) {
        daw_copy_resources_from_window_to_cfg("w0");
        WINDOW dlg = Open(DAWCFG_DLG_RID);
        if (!dlg) {
            state.SkipWithError("no dialog 175");
            break;
        }
        xvt_vobj_destroy(dlg);
        Settle();
    }
}
BENCHMARK(BM_ConfigurationOpenClose)->Unit(benchmark::kMillisecond);

// What the opening above spends on reading the definition alone.
void BM_ConfigurationDefinitionRead(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state)
        xvt_res_free_win_def(xvt_res_get_dlg_def(DAWCFG_DLG_RID));
}
BENCHMARK(BM_ConfigurationDefinitionRead)->Unit(benchmark::kMillisecond);

void BM_ConfigurationApply(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("no X display");
        return;
    }
    Windows(1);
    WINDOW dlg = Open(DAWCFG_DLG_RID);
    if (!dlg) {
        state.SkipWithError("no dialog 175");
        return;
    }
    for (auto _ : state) {
        EVENT ev{};
        ev.type = E_CONTROL;
        ev.v.ctl.id = 6;
        xvt_win_dispatch_event(dlg, &ev);
    }
    xvt_vobj_destroy(dlg);
    Settle();
}
BENCHMARK(BM_ConfigurationApply)->Unit(benchmark::kMillisecond);

void BM_WindowListOf200(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("no X display");
        return;
    }
    Windows(200);
    for (auto _ : state) {
        WINDOW dlg = Open(DAW_SETUP_DLG_RID);
        if (!dlg) {
            state.SkipWithError("no dialog 174");
            break;
        }
        xvt_vobj_destroy(dlg);
        Settle();
    }
}
BENCHMARK(BM_WindowListOf200)->Unit(benchmark::kMillisecond);

}  // namespace
