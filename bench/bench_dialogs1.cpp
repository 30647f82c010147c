// The start-up dialogs on the recording back end, their definitions read
// from the program's resource file (which needs an X display such as Xvfb:
// DISPLAY must name it): the target configuration dialog opened and closed
// over an etc directory of 50 configuration files with titles shown,
// without an instrument peek (no usable file selected) and with the
// simulator's peek; the peek alone to compare; and the communication dialog
// opened and closed for an instrument offering every link kind.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common/dialog_workloads.h"
#include "gui/dialogs/emcomm.h"
#include "gui/dialogs/tcfg.h"
#include "gui/shell/notify.h"
#include "gui/shell/targetcfg.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/res.h"
#include "support/resfile.h"

namespace fs = std::filesystem;

namespace {

std::string vEtc;

bool Ready(benchmark::State &state) {
    static bool ready = false;
    if (ready)
        return true;
    if (!getenv("DISPLAY")) {
        state.SkipWithError("needs an X display (Xvfb)");
        return false;
    }
    xvt_test_reset(false);
    xvt_res_register_base_name(QPK_BUILD_DIR_DEFAULT "/qpk");
    notify_set_visible(0);
    char tmpl[] = "/tmp/qpk_bench_tcfg_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no scratch directory");
        return false;
    }
    vEtc = tmpl;
    for (int i = 0; i < 50; i++)
        std::ofstream(vEtc + "/cfg" + std::to_string(i) + ".cfg")
            << "debug_instrument_module: " << SIM_LIBRARY << "\ntarget_dependent_module: " << TDP56K_MODULE
            << "\ntitle: Configuration " << i << "\n";
    SetRes("qpkstartup_etc_dir", (vEtc + "/").c_str());
    SetBoolRes("qpkstartup_tcfg_titles", 1);
    SetVolatileTargetConfigRes("target_dependent_module", TDP56K_MODULE);
    std::atexit([] { fs::remove_all(vEtc); });
    ready = true;
    return true;
}

void TcfgOpen(benchmark::State &state, bool peek) {
    if (!Ready(state))
        return;
    std::string opening = peek ? vEtc + "/cfg0.cfg" : "";
    if (peek)
        ReadAndInterpretTargetConfigResourceFile(opening.c_str(), 0);
    for (auto _ : state) {
        SetRes("qpkstartup_target_cfg", opening.c_str());
        WINDOW dlg = bench_open_modeless(149, tcfg_dialog_eh);
        if (!dlg) {
            state.SkipWithError("no dialog 149");
            return;
        }
        xvt_vobj_destroy(dlg);
    }
}

void BM_TcfgOpenFiftyFilesNoPeek(benchmark::State &state) { TcfgOpen(state, false); }
void BM_TcfgOpenFiftyFilesWithPeek(benchmark::State &state) { TcfgOpen(state, true); }

void BM_PeekAlone(benchmark::State &state) {
    if (!Ready(state))
        return;
    std::string opening = vEtc + "/cfg0.cfg";
    ReadAndInterpretTargetConfigResourceFile(opening.c_str(), 0);
    for (auto _ : state) {
        SLIST envs = nullptr, items = nullptr;
        PeekGdiConfigsExecEnvs(1, nullptr, &envs, &items);
        xvt_slist_destroy(envs);
        xvt_slist_destroy(items);
    }
}

void BM_CommOpenEveryKind(benchmark::State &state) {
    if (!Ready(state))
        return;
    static PRR rec{};
    rec.features.dccCommTypes = 0xC109;
    PRR *saved = v;
    v = &rec;
    for (auto _ : state) {
        WINDOW dlg = bench_open_modeless(114, D_EM_COMM_eh);
        if (!dlg) {
            state.SkipWithError("no dialog 114");
            break;
        }
        xvt_vobj_destroy(dlg);
    }
    v = saved;
}

}  // namespace

BENCHMARK(BM_TcfgOpenFiftyFilesNoPeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcfgOpenFiftyFilesWithPeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeekAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommOpenEveryKind)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
