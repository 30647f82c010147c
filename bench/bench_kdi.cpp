// The sample kernel's listing and a task's registers through our
// kernel-awareness library, on rtk.abs in our simulator: k_extra set to 97
// before the run, so the kernel holds 100 tasks when it stops at k_started.
// BM_KdiListTasks is "l k" (ksListKernel("t"), output discarded);
// BM_KdiTaskRegisterRead reads R6 of the selected task "idle". Each
// iteration starts as after a stop, with the memory cache empty. One pass
// made apart counts the instrument's memory reads at its bound entry:
// reads_per_task for the listing, reads_per_read for the register and
// reads_per_select for selecting the task again.
//
// Under Xvfb (DISPLAY set): BM_KernelWinTasksRefresh presses Refresh in the
// Tasks window on the same 100 tasks until the server has drawn the pane,
// with lister_ms the lister's own share (the same listing printed into
// nothing); BM_KdiTable1000SizeChange and BM_KdiTable1000PageDown size and
// page a 1,000-row KDI table on a cell window, each until drawn;
// BM_KdiLibraryFillAndOpen1000x5 builds a 1,000-row, 5-column window
// through the library's call-backs and opens it, until drawn, and
// BM_KdiLibraryRepaint1000 changes 1,000 cell texts and repaints each with
// call-back 27, until drawn.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "cpu/cpu.h"
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/cellwin.h"
#include "gui/shell/openers.h"
#include "gui/windows/kdi_win.h"
#include "gui/windows/kernelwin.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "support/dblavl.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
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

// --- The windows, under Xvfb -------------------------------------------------------

bool vMotif;

bool OpenMotif(benchmark::State &state) {
    if (!vMotif && (!getenv("DISPLAY") || !xvt_test_open_motif())) {
        state.SkipWithError("needs an X display (Xvfb)");
        return false;
    }
    if (!vMotif)
        xvt_res_register_base_name(QPK_BUILD_DIR_DEFAULT "/qpk");
    vMotif = true;
    return true;
}

// Until the server has taken and drawn everything asked so far.
void Settle() {
    for (int i = 0; i < 2; i++) {
        XSync(reinterpret_cast<Display *>(xvt_vobj_get_attr(NULL_WIN, ATTR_X_DISPLAY)), False);
        xvt_app_process_pending_events();
    }
}

bool WaitMapped(WINDOW w) {
    for (int i = 0; i < 500 && !xvt_test_x_is_mapped(w); i++) {
        Settle();
        usleep(2000);
    }
    Settle();
    return xvt_test_x_is_mapped(w);
}

void DiscardLine(const char *, ...) {}

void BM_KernelWinTasksRefresh(benchmark::State &state) {
    if (!Ready(state) || !OpenMotif(state))
        return;
    // The window refreshes only for a loaded program.
    char *program = v->sbProgram;
    if (!program)
        v->sbProgram = strdup("rtk.abs");
    WINDOW win = reinterpret_cast<WINDOW>(invoke_win100(nullptr));
    if (!win || !WaitMapped(win)) {
        state.SkipWithError("the Tasks window did not open");
        return;
    }
    if (xvt_slist_count(kernelwin_lines(0)) != kTasks + 2) {
        state.SkipWithError("the Tasks window does not list the hundred tasks");
        xvt_vobj_destroy(win);
        return;
    }
    EVENT press{};
    press.type = E_CONTROL;
    press.v.ctl.id = kernelwin_rows[0].button;
    for (auto _ : state) {
        mem_invalidate_cache();
        xvt_win_dispatch_event(win, &press);
        Settle();
    }
    const int passes = 20;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; i++) {
        mem_invalidate_cache();
        ksKernelListTasks(DiscardLine);
    }
    std::chrono::duration<double, std::milli> lister = std::chrono::steady_clock::now() - start;
    state.counters["lister_ms"] = lister.count() / passes;
    xvt_vobj_destroy(win);
    Settle();
    if (!program) {
        free(v->sbProgram);
        v->sbProgram = nullptr;
    }
}
BENCHMARK(BM_KernelWinTasksRefresh)->Unit(benchmark::kMillisecond);

// A 1,000-row table of four columns on a cell window 500 x 400.
struct Table {
    KdiWindow *table = nullptr;
    CellData *cd = nullptr;
    WINDOW win = nullptr;
    ~Table() {
        if (win)
            xvt_vobj_destroy(win);
        Settle();
        if (cd)
            release_reference(cd);
    }
};

bool OpenTable(Table &t) {
    t.table = kdi_window_new();
    dbl_avl_insert_value_after(t.table->rows, 0xFFFFFFFFu, kdi_row_new(), 0);
    for (uint32_t c = 1; c <= 4; c++) {
        dbl_avl_insert_value_after(t.table->columns, c, kdi_column_new("Column", "XXXXXXXXXX"), 0);
        kdi_cell_at_ids(t.table, 0xFFFFFFFFu, c)->text = strdup("Column");
    }
    for (uint32_t r = 1; r <= 1000; r++) {
        dbl_avl_insert_value_after(t.table->rows, r, kdi_row_new(), 0xFFFFFFFEu);
        for (uint32_t c = 1; c <= 4; c++) {
            char text[32];
            snprintf(text, sizeof text, "%u.%u", r, c);
            kdi_cell_at_ids(t.table, r, c)->text = strdup(text);
        }
    }
    kdi_build_row_order(t.table);
    kdi_build_column_order(t.table);
    t.cd = static_cast<CellData *>(increment_reference_count(new_cell_data()));
    cell_set_attribute(t.cd, CELL_ATTR_CLIENT_DATA, reinterpret_cast<intptr_t>(t.table));
    kdi_install_draw_slots(t.cd, t.table);
    cell_set_attribute(t.cd, CELL_ATTR_MIN_WIDTH, 10);
    cell_set_attribute(t.cd, CELL_ATTR_MIN_HEIGHT, 10);
    cell_set_attribute(t.cd, CELL_ATTR_VRANGE_HIGH, 1000);
    cell_set_attribute(t.cd, CELL_ATTR_HRANGE_HIGH, 1000);
    kdi_describe_layout(t.cd, t.table->row_count, t.table->column_count);
    RCT r;
    xvt_rect_set(&r, 40, 40, 540, 440);
    cell_set_initial_rectangle(t.cd, &r);
    t.win = invoke_win525(t.cd, EM_ALL);
    return t.win && WaitMapped(t.win);
}

void BM_KdiTable1000SizeChange(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    Table t;
    if (!OpenTable(t)) {
        state.SkipWithError("the table's window did not open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        RCT r;
        cell_get_client_rect(t.win, &r);
        r.right = (short)(r.left + (n % 2 ? 500 : 430));
        r.bottom = (short)(r.top + (n % 2 ? 400 : 330));
        n++;
        xvt_vobj_move(t.win, &r);
        Settle();
    }
    state.counters["visible_rows"] = t.table->visible_rows;
}
BENCHMARK(BM_KdiTable1000SizeChange)->Unit(benchmark::kMillisecond);

void BM_KdiTable1000PageDown(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    Table t;
    if (!OpenTable(t) || t.table->visible_rows < 3) {
        state.SkipWithError("the table's window did not open");
        return;
    }
    for (auto _ : state) {
        if (t.table->first_row + t.table->visible_rows > t.table->row_count - 1) {
            state.PauseTiming();
            t.table->first_row = 0;
            xvt_dwin_invalidate_rect(t.win, nullptr);
            Settle();
            state.ResumeTiming();
        }
        kdi_vscroll_page_down(t.win, 0, nullptr);
        Settle();
    }
    state.counters["visible_rows"] = t.table->visible_rows;
}
BENCHMARK(BM_KdiTable1000PageDown)->Unit(benchmark::kMillisecond);

// Through the library's call-backs, as a library builds its window: 1,000
// rows of five columns filled and opened, until the server has drawn it.
template <typename F> F Callback(uint32_t number) { return reinterpret_cast<F>(kdi_callback_table_entry(number)); }

void *FillByCallbacks(int rows) {
    auto column = Callback<uint32_t (*)(void *, const char *, const char *, uint32_t)>(11);
    auto row = Callback<uint32_t (*)(void *, uint32_t)>(13);
    auto cell = Callback<void *(*)(void *, uint32_t, uint32_t)>(22);
    auto set = Callback<uint32_t (*)(void *, uint32_t, intptr_t)>(25);
    void *c = Callback<void *(*)(void)>(0)();
    for (uint32_t k = 1; k <= 5; k++)
        column(c, "Column", "XXXXXXXXXX", k);
    for (uint32_t r = 1; r <= (uint32_t)rows; r++) {
        row(c, r);
        for (uint32_t k = 1; k <= 5; k++) {
            char text[32];
            snprintf(text, sizeof text, "%u.%u", r, k);
            set(cell(c, r, k), 0, reinterpret_cast<intptr_t>(text));
        }
    }
    Callback<uint32_t (*)(void *, int32_t, int32_t, int32_t, int32_t)>(30)(c, 40, 40, 540, 440);
    return c;
}

WINDOW WindowOfData(void *c) {
    CellData *cd = static_cast<CellData *>(c);
    return cd && window_is_alive(cd->window_id) ? alive_window_from_window_id(cd->window_id) : nullptr;
}

void BM_KdiLibraryFillAndOpen1000x5(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    kdi_install_window_hooks();
    for (auto _ : state) {
        void *c = FillByCallbacks(1000);
        Callback<uint32_t (*)(uint32_t, void *)>(32)(1, c);
        WINDOW win = WindowOfData(c);
        if (!win || !WaitMapped(win)) {
            state.SkipWithError("the table's window did not open");
            return;
        }
        Settle();
        state.PauseTiming();
        xvt_vobj_destroy(win);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KdiLibraryFillAndOpen1000x5)->Unit(benchmark::kMillisecond);

// 1,000 cell texts changed and each repainted with call-back 27, until drawn.
void BM_KdiLibraryRepaint1000(benchmark::State &state) {
    if (!OpenMotif(state))
        return;
    kdi_install_window_hooks();
    void *c = FillByCallbacks(1000);
    Callback<uint32_t (*)(uint32_t, void *)>(32)(1, c);
    WINDOW win = WindowOfData(c);
    if (!win || !WaitMapped(win)) {
        state.SkipWithError("the table's window did not open");
        return;
    }
    Settle();
    auto cell = Callback<void *(*)(void *, uint32_t, uint32_t)>(22);
    auto set = Callback<uint32_t (*)(void *, uint32_t, intptr_t)>(25);
    auto redraw = Callback<uint32_t (*)(void *, void *)>(27);
    int n = 0;
    for (auto _ : state) {
        n++;
        for (uint32_t r = 1; r <= 200; r++)
            for (uint32_t k = 1; k <= 5; k++) {
                char text[32];
                snprintf(text, sizeof text, "%d:%u.%u", n, r, k);
                void *kc = cell(c, r, k);
                set(kc, 0, reinterpret_cast<intptr_t>(text));
                redraw(c, kc);
            }
        Settle();
    }
    xvt_vobj_destroy(win);
    Settle();
}
BENCHMARK(BM_KdiLibraryRepaint1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
