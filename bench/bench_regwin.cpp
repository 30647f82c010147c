// The stack, trace and register windows on the toolkit's recording back end
// (drawing calls made, nothing shown): a register window of every named
// register refreshed after a change of the program counter (the registers
// read from our simulator), a stack of 20 frames rebuilt and painted, and a
// trace listing of 65,536 lines taken into the window and its last page
// painted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "cpu/cpu.h"
#include "cpu/reg.h"
#include "exec/process.h"
#include "gui/shell/invoke.h"
#include "gui/shell/winadm.h"
#include "gui/windows/regwin.h"
#include "gui/windows/stackwin.h"
#include "gui/windows/tracewin.h"
#include "gui/windows/windows.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/session.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_test.h"
#include "support/res.h"
#include "target/target.h"
#include "value/se.h"

namespace {

// The update event covers the window's whole client rectangle and goes straight to the window
// through the dispatch call, so painting runs inside the timed loops without waiting for an event
// loop.
void Paint(WINDOW win) {
    EVENT ev{};
    ev.type = E_UPDATE;
    xvt_vobj_get_client_rect(win, &ev.v.update.rct);
    xvt_win_dispatch_event(win, &ev);
}

// A writable array, since sbProgram is not a pointer to const. It does not come from the heap, so
// nothing may free it through the record.
char kProgram[] = "demo.abs";

std::vector<std::string> vFrames;
// Supplies the stack window's text through the shell hook, one string per frame, each ending in
// its own newline.
void Listing() {
    for (const std::string &f : vFrames)
        shell_hooks.XXAddStr(&vrgDspWin[DSP_STACK].out, f.c_str(), 0);
}

void BM_StackRebuild20Frames(benchmark::State &state) {
    xvt_test_reset(false);
    PRR pr{};
    pr.sbProgram = kProgram;
    PRR *saved = v;
    // The global v points at a local record from here on. The window is destroyed before v is put
    // back, so its closing still sees the record it was opened with.
    v = &pr;
    for (int i = 0; i < 20; i++)
        vFrames.push_back("#" + std::to_string(i) + " function_" + std::to_string(i) + "(x=" + std::to_string(i) +
                          ") at demo.c line " + std::to_string(100 + i) + "\n");
    stackwin_listing = Listing;
    WINDOW win = reinterpret_cast<WINDOW>(invoke(STACKWIN_RID, nullptr));
    for (auto _ : state) {
        InvalidateStackWindow(0);
        Paint(win);
    }
    xvt_vobj_destroy(win);
    v = saved;
}
BENCHMARK(BM_StackRebuild20Frames);

void BM_TraceListing65536Lines(benchmark::State &state) {
    xvt_test_reset(false);
    PRR pr{};
    pr.sbProgram = kProgram;
    PRR *saved = v;
    v = &pr;
    // Equals the number of lines built below and is set before the trace window is invoked.
    SetIntRes("init_trace_out_max", 65536);
    XXLineList listing;
    // Built once, outside the timing. For i = 57 the line begins "./demo.c:square#7+0x1:", as 57 %
    // 50 is 7 and 57 % 7 is 1; the offset stays below 7, so its decimal digit also reads correctly
    // as hex.
    for (int i = 0; i < 65536; i++)
        listing.lines.push_back("./demo.c:square#" + std::to_string(i % 50) + "+0x" + std::to_string(i % 7) +
                                ":    move x:(r0)+,x0");
    WINDOW win = reinterpret_cast<WINDOW>(invoke(TRACEWIN_RID, nullptr));
    for (auto _ : state) {
        XXDisplayTrace(win, &listing);
        Paint(win);
    }
    xvt_vobj_destroy(win);
    v = saved;
}
BENCHMARK(BM_TraceListing65536Lines)->Unit(benchmark::kMillisecond);

#ifdef SIM_LIBRARY
void BM_RegisterRefreshAfterAStep(benchmark::State &state) {
    xvt_test_reset(false);
    // The register model and the simulator once for every run of the
    // benchmark (its repetitions call it again).
    static bool ready = false;
    // ready is set only after the simulator has opened, so a failed attempt is repeated by the
    // next call.
    if (!ready) {
        // Puts the default into the environment when the variable is unset, so the getenv below
        // cannot return null. A value given by the user is kept.
        if (!getenv("QPK_BUILD_DIR"))
            setenv("QPK_BUILD_DIR", QPK_BUILD_DIR_DEFAULT, 1);
        SetRes("qpkstartup_etc_dir", getenv("QPK_BUILD_DIR"));
        SetRes("cpu_type", "56301");
        InitCpuReg();
        load_target_dependent_stuff(TDP56K_MODULE);
        InitSe();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        // The order matters: the interface can be opened only once the library's entry points are
        // loaded, and the || skips the open when loading fails.
        if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
            gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK) {
            state.SkipWithError("no simulator");
            return;
        }
        ready = true;
    }
    GdiInitRegisterMap();
    int n = 0;
    // Registers without a name are passed over, and keys are numbered by n, not i, to leave no
    // gap. If registers 0, 1 and 3 have names, rwe_0 to rwe_2 hold 0, 1 and 3.
    for (int i = 0; i < vcpuTarget->cReg; i++)
        if (*SymTabRegNameWoDollarFSe(&vcpuTarget->rgReg[i]))
            SetIntRes(("rwe_" + std::to_string(n++)).c_str(), i);
    // The entry after the last register holds -1, which is no register index and so marks the end
    // of the list.
    SetIntRes(("rwe_" + std::to_string(n)).c_str(), -1);
    state.counters["registers"] = n;
    WINDOW win = reinterpret_cast<WINDOW>(invoke(REGWIN_RID, nullptr));
    send_user_event2xvt_window(win, REGWIN_REBUILD, const_cast<char *>(""));
    uint32_t pc = 0;
    for (auto _ : state) {
        RegValue r{};
        // Each pass writes a program counter different from the last, so the refresh has a change
        // to find. The values run from 1 to 0xffff, then on from 0.
        r.value = ValFUInt32(++pc & 0xffff);
        r.ucSize = 24;
        PutReg(REG_PC, r);
        send_user_event2xvt_window(win, REGWIN_REFRESH, nullptr);
    }
    xvt_vobj_destroy(win);
}
BENCHMARK(BM_RegisterRefreshAfterAStep)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
