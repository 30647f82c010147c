// The register bit-field window on Motif when DISPLAY names an X server
// (Xvfb), its definition read from qpk.uid in the current directory (run
// from the build directory): a register of 24 one- and two-bit fields with
// named values opened, drawn and closed (goal: one 60 Hz frame, 16 ms, once
// the resource file and the description have been read).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmd/resdep.h"
#include "gui/datawin/reginfo.h"
#include "gui/datawin/symreg.h"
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

// A description of SR: 24 fields, every second one two bits wide with four
// named values, the others one bit with two.
std::string WriteDescription() {
    std::string path = "/tmp/qpk_bench_reginfo_" + std::to_string(getpid()) + ".srd";
    std::string text = "[REGISTERS]\n@SR,48,0,RW,SR,Status register,SRD\n[END]\n[DESCRIPTIONS]\n=SRD,24\n";
    int bit = 0;
    for (int f = 0; f < 24; f++) {
        int size = f % 2 ? 2 : 1;
        text += "F" + std::to_string(f) + ",Field number " + std::to_string(f) + " of the status register," +
                std::to_string(bit) + "," + std::to_string(size) + "," + std::to_string(1 << size) + "\n";
        for (int v = 0; v < (1 << size); v++)
            text += "V" + std::to_string(v) + ":value " + std::to_string(v) + "\n";
        bit += size;
    }
    text += "[END]\n";
    FILE *fp = fopen(path.c_str(), "w");
    if (fp) {
        fputs(text.c_str(), fp);
        fclose(fp);
    }
    return path;
}

void BM_BitFieldWindowOpenDrawClose(benchmark::State &state) {
    if (!Motif()) {
        state.SkipWithError("no X display");
        return;
    }
    std::string path = WriteDescription();
    SetVolatileTargetConfigRes("symreg_file", path.c_str());
    vfInitZrnResDepCalled = 1;
    reginfo_request_t req{};
    req.name = "SR";
    req.value.ucSize = 48;
    req.value.value[7] = 0xA5;
    // The first opening reads the resource file and the description.
    if (WINDOW first = reinterpret_cast<WINDOW>(invoke_win527(&req))) {
        Settle();
        xvt_vobj_destroy(first);
        Settle();
    }
    for (auto _ : state) {
        WINDOW win = reinterpret_cast<WINDOW>(invoke_win527(&req));
        if (!win) {
            state.SkipWithError("no window 527");
            break;
        }
        Settle();
        xvt_vobj_destroy(win);
        Settle();
    }
    symreg_close_register_file();
    symreg_free_all();
    std::remove(path.c_str());
}
BENCHMARK(BM_BitFieldWindowOpenDrawClose)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
