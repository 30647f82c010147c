// The sample kernel's listing and a task's registers through our
// kernel-awareness library, on rtk.abs in our simulator: k_extra set to 97
// before the run, so the kernel holds 100 tasks when it stops at k_started.
// BM_KdiListTasks is "l k" (ksListKernel("t"), output discarded);
// BM_KdiTaskRegisterRead reads R6 of the selected task "idle". Each
// iteration starts as after a stop, with the memory cache empty. One pass
// made apart counts the instrument's memory reads at its bound entry:
// reads_per_task for the listing, reads_per_read for the register and
// reads_per_select for selecting the task again.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "rtos/kdi.h"
#include "rtos/ks.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "target/dsp563xx_regs.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "testing/countmem.h"
#include "testing/demo.h"

namespace {

constexpr uint32_t kExtra = 0x0208;  // k_extra
constexpr int kTasks = 100;          // the three and 97 workers

std::string vsbListing;

const char *Discard(const char *text, void *) { return text; }

const char *Keep(const char *text, void *) {
    vsbListing += text;
    return text;
}

bool PutXWord(uint32_t at, uint32_t w) {
    DiMemValueT m{};
    for (int k = 7; k >= 5; k--, w >>= 8)
        m.dvValue.b[k] = (uint8_t)w;
    bool ok = gdi_DiMemoryWrite(DiAddrTFADRT(AdrtFMemSpaceOffset(2, at)), &m, 1) == DI_OK;
    mem_invalidate_cache();
    return ok;
}

// From the entry point to at through a breakpoint of the instrument's own.
bool RunTo(ADRT at) {
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(v->hdr.entrypoint));
    if (at == ADRT_NONE || PutReg(REG_PC, pc) != 1)
        return false;
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFADRT(at);
    bp.u.Code.dnSize = 1;
    bp.u.Code.dbmBpMethod = DI_BPM_SOFTWARE;
    DiBreakpointIdT id{};
    if (gdi_DiBreakpointSet(&id, bp) != DI_OK)
        return false;
    mem_flush_cache();
    mem_invalidate_cache();
    DiExitStatusT st{};
    bool ok = gdi_DiExecContinue() == DI_OK;
    for (int i = 0; ok && i < 5000; i++) {
        ok = gdi_DiExecGetStatus(&st) == DI_OK;
        if (st.dnCause != DI_WAIT_RUNNING)
            break;
        usleep(1000);
    }
    gdi_DiBreakpointClear(id.dnBpId);
    mem_invalidate_cache();
    ReadState();
    return ok && st.dnCause == DI_WAIT_CODEBP && v->adrPC == at;
}

// The library, the program and the instrument released at the exit, so
// that a sanitizer build reports only what is lost.
void Release() {
    if (KdiDllLoaded())
        CloseKdi();
    mem_invalidate_cache();
    gdi_DiGdiClose(0);
    _digdi_dllclose();
    ClearProcesses();
}

// rtk.abs loaded and downloaded, k_extra 97, stopped at k_started, the
// library open; empty, or the reason it could not be done.
std::string SetUpKernel() {
    if (!getenv("QPK_BUILD_DIR"))
        setenv("QPK_BUILD_DIR", QPK_BUILD_DIR_DEFAULT, 1);
    print_hook = print_cmdwindow_hook = print_uerror_hook = Discard;
    load_target_dependent_stuff(TDP56K_MODULE);
    InitProcessTable(1);
    v = vrgPr[0];
    InitSe();
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK)
        return "the simulator did not open";
    countmem::Install();
    atexit(Release);
    std::string abs = DemoBuildDir() + "/rtk.abs", why;
    if (access(KDI_RTK_LIBRARY, R_OK) != 0)
        return std::string(KDI_RTK_LIBRARY) + " is missing";
    if (!LoadAbsSymbols(abs, why) || !PutAbsImage(abs, why))
        return why;
    if (!PutXWord(kExtra, kTasks - 3) || !RunTo(sym_get_code_label_address(v, "k_started")))
        return "rtk.abs did not stop at k_started";
    kdi_open_library(KDI_RTK_LIBRARY);
    ksKernelSupportInit();
    if (!KdiDllLoaded() || !ksfFKernelPresent())
        return "the library found no kernel";
    return "";
}

// Set up once per process; false, the benchmark skipped with the reason.
bool Ready(benchmark::State &state) {
    static bool tried;
    static std::string reason;
    if (!tried) {
        tried = true;
        reason = SetUpKernel();
    }
    if (!reason.empty())
        state.SkipWithError(reason.c_str());
    return reason.empty();
}

// The listing once, kept: it must end with the count of the hundred tasks.
bool ListsAllTasks(benchmark::State &state) {
    vsbListing.clear();
    print_hook = Keep;
    mem_invalidate_cache();
    ksListKernel("t");
    print_hook = Discard;
    std::string last = std::to_string(kTasks) + " tasks, tick ";
    if (vsbListing.find(last) != std::string::npos)
        return true;
    std::string why = "the listing does not count " + std::to_string(kTasks) + " tasks: " +
                      vsbListing.substr(0, 200);
    state.SkipWithError(why.c_str());
    return false;
}

// The counting pass.
template <typename Fn> long MemoryReadsOf(Fn fn) {
    mem_invalidate_cache();
    long before = countmem::reads;
    fn();
    return countmem::reads - before;
}

uint32_t R6() {
    DiRegisterValueT r{};
    if (gdi_DiRegisterRead(DSP_R0 + 6, &r) != DI_OK)
        return ~0u;
    return (uint32_t)r.dvValue.b[5] << 16 | (uint32_t)r.dvValue.b[6] << 8 | r.dvValue.b[7];
}

void BM_KdiListTasks(benchmark::State &state) {
    if (!Ready(state) || !ListsAllTasks(state))
        return;
    for (auto _ : state) {
        mem_invalidate_cache();
        ksListKernel("t");
    }
    long reads = MemoryReadsOf([] { ksListKernel("t"); });
    state.counters["tasks"] = kTasks;
    state.counters["reads_per_task"] = (double)reads / kTasks;
}

void BM_KdiTaskRegisterRead(benchmark::State &state) {
    if (!Ready(state))
        return;
    ksKernelResetTaskContext();
    uint32_t own = R6();
    if (ksKernelSelectTaskContext("idle") != 1) {
        state.SkipWithError("idle could not be selected");
        return;
    }
    // idle has not run yet: its saved R6 is its stack base, not the CPU's.
    uint32_t saved = R6();
    if (saved != 0x0600 || saved == own) {
        ksKernelResetTaskContext();
        state.SkipWithError("the selected task's R6 is not idle's saved one");
        return;
    }
    for (auto _ : state) {
        mem_invalidate_cache();
        benchmark::DoNotOptimize(R6());
    }
    long reads = MemoryReadsOf([] { R6(); });
    // Where the saved context is read: at the selection.
    long select = MemoryReadsOf([] {
        ksKernelResetTaskContext();
        ksKernelSelectTaskContext("idle");
    });
    ksKernelResetTaskContext();
    state.counters["reads_per_read"] = (double)reads;
    state.counters["reads_per_select"] = (double)select;
}

BENCHMARK(BM_KdiListTasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KdiTaskRegisterRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
