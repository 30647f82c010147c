// Runs to a breakpoint in our simulator, started and waited for as the
// debugger does it (GdiPTrace, GdiWaiter with its growing sleeps): runs of
// about 10 ms, 100 ms and 1 s of target time. Reports the host time from the
// target's stop to GdiWaiter's return, the part of it after a poll saw the
// stop, the host time from the run's start to its stop, and the status polls
// per run. The stop comes after the last poll that found the target running
// (while the waiter polls without sleeping, that places it within a poll)
// and after the time the simulator's worker thread, which sleeps from the
// stop on, was runnable, counted from GdiPTrace's return (the kernel's
// account of the worker misses only its wake-up, which matters while the
// waiter sleeps); the later of the two is taken.
//
// The assembled loop run_loop.abs (bench/run_loop.asm), loaded and
// downloaded: runs of 10M and 500M instructions through RunProcess and
// Waiter, to a code breakpoint after the loop and to the end of the
// program, against the same runs started and polled through the entry
// points in a tight loop; and the hits per second of a breakpoint with a
// count of 100,000 inside the loop, each served by the stop decoding and
// RunProcess. A summary of the rates and their ratios follows the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string>
#include <unistd.h>

#include "exec/bp.h"
#include "exec/process.h"
#include "exec/run.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "loader/download.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/run.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The status polls of a wait, when the stop was first seen and, while
// g_timeRunning is set, when a poll last found the target running.
long g_polls;
Clock::time_point g_seen, g_lastRunning;
bool g_seenSet, g_lastRunningSet, g_timeRunning;
decltype(DigdiEntryTable.DiExecGetStatus) g_simStatus;

DiReturnT CountingStatus(DiExitStatusT *status) {
    g_polls++;
    Clock::time_point asked = g_timeRunning ? Clock::now() : Clock::time_point();
    DiReturnT rc = g_simStatus(status);
    if (rc == DI_OK && status->dnCause == DI_WAIT_RUNNING && g_timeRunning) {
        g_lastRunning = asked;
        g_lastRunningSet = true;
    }
    if (rc == DI_OK && status->dnCause != DI_WAIT_RUNNING && !g_seenSet) {
        g_seen = Clock::now();
        g_seenSet = true;
    }
    return rc;
}

const char *Discard(const char *text, void *) {
    return text;
}

bool Setup() {
    static int state; // 0 not tried, 1 ready, 2 failed
    if (state) return state == 1;
    state = 2;
    print_hook = Discard;
    InitProcessTable(1);
    InitSe();
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK ||
        gdi_DiGdiGetFeatures(&v->features) != DI_OK)
        return false;
    g_simStatus = DigdiEntryTable.DiExecGetStatus;
    DigdiEntryTable.DiExecGetStatus = CountingStatus;
    state = 1;
    return true;
}

void Put(uint32_t adr, std::initializer_list<uint32_t> words) {
    std::vector<DiMemValueT> units;
    for (uint32_t w : words) {
        DiMemValueT u{};
        u.dvValue = ValFUInt32(w);
        units.push_back(u);
    }
    GdiPutBlock(AdrtFMemSpaceOffset(1, adr), units.data(), (int)units.size());
}

// Two nested counting loops, then the breakpoint's nop at P:$20C:
//   move #>outer,b / move #>1,x0 / outer: move #>inner,a
//   inner: sub x0,a / jne inner / sub x0,b / jne outer / nop
void Program(uint32_t outer, uint32_t inner) {
    Put(0x200, {0x57F400, outer, 0x44F400, 0x000001, 0x56F400, inner, 0x200044, 0x0AF0A2, 0x000206,
                0x20004C, 0x0AF0A2, 0x000204, 0x000000, 0x0C020C});
    RegValue pc{};
    pc.value = ValFUInt32(0x200);
    pc.ucSize = 24;
    PutReg(REG_PC, pc);
}

uint32_t g_bpId;

void Breakpoint() {
    if (g_bpId) return;
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFAdrt(AdrtFMemSpaceOffset(1, 0x20C));
    DiBreakpointIdT id{};
    if (gdi_DiBreakpointSet(&id, bp) == DI_OK) g_bpId = id.dnBpId;
}

// Target time of the program, the status polled without sleeping.
double TargetMs(uint32_t outer, uint32_t inner) {
    Program(outer, inner);
    Clock::time_point t0 = Clock::now();
    gdi_DiExecContinue();
    DiExitStatusT status{};
    do
        gdi_DiExecGetStatus(&status);
    while (status.dnCause == DI_WAIT_RUNNING);
    return Ms(Clock::now() - t0);
}

// Milliseconds the simulator's worker thread ("sim56300") has been runnable,
// on a processor or waiting for one (its schedstat); negative when there is
// no such thread or no such account.
double WorkerRunnableMs() {
    static std::string path;
    if (path.empty()) {
        DIR *dir = opendir("/proc/self/task");
        if (!dir) return -1;
        while (dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::string base = std::string("/proc/self/task/") + e->d_name;
            char name[32] = "";
            if (FILE *f = fopen((base + "/comm").c_str(), "r")) {
                if (!fgets(name, sizeof name, f)) name[0] = 0;
                fclose(f);
            }
            if (strncmp(name, "sim56300", 8) == 0) {
                path = base + "/schedstat";
                break;
            }
        }
        closedir(dir);
        if (path.empty()) return -1;
    }
    unsigned long long onCpu = 0, waiting = 0;
    FILE *f = fopen(path.c_str(), "r");
    if (!f) return -1;
    int got = fscanf(f, "%llu %llu", &onCpu, &waiting);
    fclose(f);
    return got == 2 ? (double)(onCpu + waiting) / 1e6 : -1;
}

// Loop counts for about ms of target time.
void Counts(long ms, uint32_t *outer, uint32_t *inner) {
    static double perMs; // inner iterations per millisecond
    if (perMs == 0) perMs = 0x100000 / TargetMs(1, 0x100000);
    double iterations = perMs * (double)ms;
    *outer = 1;
    while (iterations / *outer > 0x7FFFFF)
        (*outer)++;
    *inner = (uint32_t)(iterations / *outer);
    if (*inner == 0) *inner = 1;
}

void BM_RunToBreakpoint(benchmark::State &state) {
    if (!Setup()) {
        state.SkipWithError("the simulator did not open");
        return;
    }
    Breakpoint();
    uint32_t outer, inner;
    Counts(state.range(0), &outer, &inner);
    double target = 0, stopToReturn = 0, seenToReturn = 0;
    long polls = 0;
    for (auto _ : state) {
        Program(outer, inner);
        g_polls = 0;
        g_seenSet = g_lastRunningSet = false;
        double r0 = WorkerRunnableMs();
        GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0);
        Clock::time_point started = Clock::now();
        g_timeRunning = true;
        GdiWaiter(0, 0, 1, nullptr);
        Clock::time_point t1 = Clock::now();
        g_timeRunning = false;
        double r1 = WorkerRunnableMs();
        if (r0 < 0 || r1 < 0 || !g_seenSet) {
            state.SkipWithError("no account of the simulator's worker thread, or no stop seen");
            break;
        }
        // The stop, in ms after started: never before a poll that found the
        // target running, never after the poll that found it stopped.
        double stop = r1 - r0;
        if (g_lastRunningSet) stop = std::max(stop, Ms(g_lastRunning - started));
        stop = std::min(stop, Ms(g_seen - started));
        target += stop;
        stopToReturn += Ms(t1 - started) - stop;
        seenToReturn += Ms(t1 - g_seen);
        polls += g_polls;
    }
    if (state.error_occurred()) return;
    double n = (double)state.iterations();
    state.counters["target_ms"] = target / n;
    state.counters["stop_to_return_ms"] = stopToReturn / n;
    state.counters["seen_to_return_ms"] = seenToReturn / n;
    state.counters["polls"] = (double)polls / n;
}

BENCHMARK(BM_RunToBreakpoint)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// --- RunProcess over the assembled loop ---------------------------------------------

// Inner passes per outer pass; two instructions each.
constexpr uint32_t kInner = 2500000;

bool LoopLoaded(std::string &why) {
    static int state; // 0 not tried, 1 ready, 2 failed
    static std::string reason;
    if (state) {
        why = reason;
        return state == 1;
    }
    state = 2;
    if (!Setup()) {
        why = reason = "the simulator did not open";
        return false;
    }
    if (access(RUN_LOOP_ABS, R_OK) != 0) {
        why = reason = RUN_LOOP_ABS " is missing (the build makes it with a56)";
        return false;
    }
    free(v->sbProgram);
    v->sbProgram = strdup(RUN_LOOP_ABS);
    try {
        RecoveryPoint rp;
        PrLoadSymbols(v, PR_FORMAT_IEEE695);
        Download(RUN_LOOP_ABS, nullptr, 0, 0, 0, 0);
    } catch (const QpkUnwind &) {
        why = reason = "run_loop.abs did not load";
        return false;
    }
    state = 1;
    return true;
}

ADRT Label(const char *name) {
    SER se{};
    return sym_search_global(v, name, &se) ? se.adr : ADRT_NONE;
}

// Instructions of a run with these counts, to F_done.
double Instructions(uint32_t outer, uint32_t inner) {
    return 2.0 + (double)outer * (3.0 + 2.0 * inner);
}

// The counts written and the PC at the start, as a reset leaves it.
void Prepare(uint32_t outer, uint32_t inner) {
    Put(OffsetFAdrt(Label("F_start")) + 1, {outer});
    Put(OffsetFAdrt(Label("Louter")) + 1, {inner});
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(Label("F_start")));
    pc.ucSize = 24;
    PutReg(REG_PC, pc);
    ReadState();
}

bp_breakpoint_t *CodeBreakpoint(const char *label, const char *more = nullptr) {
    std::string at = std::string("addr=") + SbFAdr(Label(label));
    const char *texts[2] = {at.c_str(), more};
    return bp_admin_add_breakpoint(v->bpAdmin, "code", texts, more ? 2 : 1);
}

// Rates by name, for the summary.
std::map<std::string, double> g_rates;

enum LoopMode { LOOP_RUN_BP, LOOP_RUN_END, LOOP_POLL_BP, LOOP_POLL_END, LOOP_MODES };
const char *const kModeNames[] = {"run_bp", "run_end", "poll_bp", "poll_end"};

// Host time from the stop seen to the return, per mode, in ms.
double g_seenToReturn[LOOP_MODES];

// One run of the mode from the start: its host time in seconds, or a
// negative value when it stopped elsewhere than it should.
double LoopRun(LoopMode mode, uint32_t outer) {
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    bool toBp = mode == LOOP_RUN_BP || mode == LOOP_POLL_BP;
    if (toBp && !CodeBreakpoint("F_done")) return -1;
    ADRT end = toBp ? Label("F_done") : Label("F_exit");
    Prepare(outer, kInner);
    g_seenSet = false;
    Clock::time_point t0 = Clock::now();
    if (mode == LOOP_RUN_BP || mode == LOOP_RUN_END) {
        int stopped = 0;
        if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr)) Waiter(4, v->pid);
    } else {
        bp_admin_install_breakpoints(v->bpAdmin);
        gdi_DiExecContinue();
        DiExitStatusT status{};
        do
            gdi_DiExecGetStatus(&status);
        while (status.dnCause == DI_WAIT_RUNNING);
    }
    Clock::time_point t1 = Clock::now();
    double s = std::chrono::duration<double>(t1 - t0).count();
    g_seenToReturn[mode] += g_seenSet ? Ms(t1 - g_seen) : 0;
    ReadState();
    // The stop instruction leaves the PC after it.
    if (v->adrPC != end && v->adrPC != end + 1) return -1;
    return s;
}

// Each iteration runs all four modes, in an order that turns with the
// iteration, so that the load of a shared machine falls on all of them.
void BM_Loop(benchmark::State &state) {
    std::string why;
    if (!LoopLoaded(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    uint32_t outer = (uint32_t)state.range(0);
    double seconds[LOOP_MODES] = {};
    int turn = 0;
    for (auto _ : state) {
        double total = 0;
        for (int k = 0; k < LOOP_MODES; k++) {
            LoopMode mode = (LoopMode)((k + turn) % LOOP_MODES);
            double s = LoopRun(mode, outer);
            if (s < 0) {
                state.SkipWithError("the run stopped elsewhere");
                return;
            }
            seconds[mode] += s;
            total += s;
        }
        turn++;
        state.SetIterationTime(total);
    }
    bp_admin_remove_all_breakpoints(v->bpAdmin);
    double instructions = Instructions(outer, kInner) * (double)state.iterations();
    std::string size = std::to_string((long)(Instructions(outer, kInner) / 1e6)) + "M";
    double rate[LOOP_MODES];
    for (int m = 0; m < LOOP_MODES; m++) {
        rate[m] = instructions / seconds[m];
        state.counters[kModeNames[m]] = rate[m] / 1e6;
        g_rates[std::string(kModeNames[m]) + "/" + size] = rate[m];
    }
    for (int m = 0; m < LOOP_MODES; m++)
        state.counters[std::string(kModeNames[m]) + "_after_ms"] =
            g_seenToReturn[m] / (double)state.iterations();
    state.counters["bp/end"] = rate[LOOP_RUN_BP] / rate[LOOP_RUN_END];
    state.counters["bp/poll"] = rate[LOOP_RUN_BP] / rate[LOOP_POLL_BP];
    state.counters["end/poll"] = rate[LOOP_RUN_END] / rate[LOOP_POLL_END];
}

// 10M and 500M instructions: two and a hundred outer passes; the counters
// are millions of instructions per second and their ratios.
BENCHMARK(BM_Loop)
    ->ArgName("outer")
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK(BM_Loop)
    ->ArgName("outer")
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// A breakpoint inside the loop whose count runs out at the 100,000th hit:
// every earlier hit is served (stepped off unless the instrument passes
// over it itself) and the target continued.
constexpr int kHits = 100000;

void BM_ServedHits(benchmark::State &state) {
    std::string why;
    if (!LoopLoaded(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const char *method = state.range(0) ? "method=hardware" : "method=software";
    double seconds = 0;
    for (auto _ : state) {
        bp_admin_remove_all_breakpoints(v->bpAdmin);
        std::string count = "count=" + std::to_string(kHits);
        const char *texts[3] = {nullptr, count.c_str(), method};
        std::string at = std::string("addr=") + SbFAdr(Label("Linner"));
        texts[0] = at.c_str();
        bp_breakpoint_t *bp = bp_admin_add_breakpoint(v->bpAdmin, "code", texts, 3);
        if (!bp) {
            state.SkipWithError("no breakpoint in the loop");
            return;
        }
        Prepare(1, 2 * kHits);
        Clock::time_point t0 = Clock::now();
        int stopped = 0;
        if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr)) Waiter(4, v->pid);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        if (bp->hit_count != kHits || v->adrPC != Label("Linner")) {
            state.SkipWithError("the breakpoint did not stop at its count");
            return;
        }
    }
    double rate = kHits * (double)state.iterations() / seconds;
    state.counters["hits_per_s"] = rate;
    g_rates[std::string("served_hits/") + (state.range(0) ? "hardware" : "software")] = rate;
}

BENCHMARK(BM_ServedHits)
    ->ArgName("hardware")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void Summary() {
    auto rate = [](const std::string &name) {
        auto it = g_rates.find(name);
        return it == g_rates.end() ? 0.0 : it->second;
    };
    for (const char *n : {"10M", "500M"}) {
        double runBp = rate(std::string("run_bp/") + n), runEnd = rate(std::string("run_end/") + n);
        double pollBp = rate(std::string("poll_bp/") + n), pollEnd = rate(std::string("poll_end/") + n);
        if (runBp == 0 || runEnd == 0 || pollBp == 0 || pollEnd == 0) continue;
        printf("%s: run with bp %.1f, run to end %.1f, tight poll %.1f / %.1f Minstr/s; "
               "bp/end %.3f, bp/poll %.3f, end/poll %.3f\n",
               n, runBp / 1e6, runEnd / 1e6, pollBp / 1e6, pollEnd / 1e6, runBp / runEnd,
               runBp / pollBp, runEnd / pollEnd);
    }
    for (const char *m : {"software", "hardware"}) {
        double r = rate(std::string("served_hits/") + m);
        if (r > 0) printf("served hits (%s breakpoint): %.0f per second\n", m, r);
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    return 0;
}
