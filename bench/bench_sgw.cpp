// A graph window on Motif (DISPLAY must name an X server such as Xvfb;
// skipped without one) over the demo program in our simulator, filled the
// way a data-analysis window is: its update reads 4,096 words of X memory
// into a buffer and draws them with the x_t picture.
//  - ZoomStep: one X zoom step (in and out in turn) on those 4,096 points:
//    the view changed, the picture recomputed by its screen script and run
//    into the pixmap and copied to the screen.
//  - UpdateAfterStep: `update "w"` with the memory cache emptied as after a
//    step: the words read, the points computed, recomputed and drawn. The
//    counters are the instrument's memory reads and the words they carried
//    per update; pictures_per_step checks that every zoom step drew anew.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "cmd/cmd.h"
#include "cmd/daw_settings.h"
#include "common/bench_demo.h"
#include "expr/macro.h"
#include "gui/analysis/sgw.h"
#include "instrument/bind.h"
#include "instrument/memcache.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/output.h"
#include "support/res.h"
#include "support/timer.h"

namespace {

long g_reads, g_words;
decltype(DigdiEntryTable.DiMemoryRead) g_simRead;

DiReturnT CountingRead(DiAddrT a, DiMemValueT *buf, DiUInt32T n) {
    g_reads++;
    g_words += (long)n;
    return g_simRead(a, buf, n);
}

const char *Quiet(const char *text, void *) { return text; }

void Sync() { XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(nullptr, ATTR_X_DISPLAY)), False); }

// Runs the messages the graph engine posted: the points, then the picture
// their recompute posts meanwhile, drawn; then waits for the X server.
void Pump() {
    timer_tick();
    Sync();
}

bool Update() { return HandleCmdInputWoLockingGdi("update \"w\"") == 1; }

// Window "w" up with its 4,096 points drawn; null with the reason.
graph_win_data *Graph(std::string &why) {
    static graph_win_data *record;
    static std::string failed;
    static bool tried;
    if (tried) {
        why = failed;
        return record;
    }
    tried = true;
    if (!getenv("DISPLAY")) {
        why = failed = "needs an X display (Xvfb)";
        return nullptr;
    }
    if (!BenchOpenDemo(why) || !xvt_test_open_motif()) {
        failed = why.empty() ? "no Motif" : why;
        why = failed;
        return nullptr;
    }
    print_hook = Quiet;
    // The macro table expands "update" into the window's commands.
    InitUDF();
    xvt_res_register_base_name(QPK_BUILD_DIR_DEFAULT "/qpk");
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    sgw_install_hooks();
    daw_add_new_window_resources("w");
    SetRes("daw.0.data_source.1.n_elements", "4096");
    std::string error = daw_generate_update_commands("daw.0");
    if (!error.empty() || !Update()) {
        why = failed = "the update failed: " + error;
        return nullptr;
    }
    Pump();
    record = sgw_search_win_by_name("w");
    if (!record || !record->drawing_text || !record->points || record->points->count != 4096) {
        why = failed = "no window with 4,096 points";
        record = nullptr;
        return nullptr;
    }
    for (int i = 0; i < 200 && !xvt_test_x_is_mapped(record->window); i++)
        xvt_test_run_for(10);
    return record;
}

void BM_ZoomStep(benchmark::State &state) {
    std::string why;
    graph_win_data *r = Graph(why);
    if (!r) {
        state.SkipWithError(why.c_str());
        return;
    }
    bool in = true;
    long pictures = 0, steps = 0;
    for (auto _ : state) {
        const char *before = r->drawing_text;
        sgw_do_menu_command(r->window, in ? 5003 : 5004);
        Pump();
        pictures += r->drawing_text != before;
        steps++;
        in = !in;
    }
    // Each step recomputed its picture: 1.
    state.counters["pictures_per_step"] = steps ? (double)pictures / (double)steps : 0;
    sgw_do_menu_command(r->window, 5005);
    Pump();
    state.counters["points"] = r->points ? r->points->count : 0;
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterStep(benchmark::State &state) {
    std::string why;
    if (!Graph(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    g_simRead = DigdiEntryTable.DiMemoryRead;
    DigdiEntryTable.DiMemoryRead = CountingRead;
    g_reads = g_words = 0;
    long updates = 0;
    for (auto _ : state) {
        mem_invalidate_cache();
        if (!Update()) {
            state.SkipWithError("the update failed");
            break;
        }
        Pump();
        updates++;
    }
    DigdiEntryTable.DiMemoryRead = g_simRead;
    state.counters["reads_per_update"] = updates ? (double)g_reads / (double)updates : 0;
    state.counters["words_per_update"] = updates ? (double)g_words / (double)updates : 0;
}
BENCHMARK(BM_UpdateAfterStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
