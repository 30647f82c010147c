// Loading a 29 MB IEEE-695 absolute file with the load statistics dialog
// open against closed: the loader refreshes the dialog whenever a pass's
// percentage grows, and the open dialog may cost at most 5 % of the load
// (the figure "open/closed" of the report). The file is written once with
// the fixture writer; each iteration runs both passes of the process-record
// load. Argument 0: dialog closed; 1: open (both on Motif under DISPLAY,
// else on the recording back end). Links the fixture writer (qpk_ieee695w).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exec/process.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/openers.h"
#include "loader/ieee.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_be.h"
#include "platform/xvt/xvt_test.h"
#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "common/bench_bigprog.h"

namespace {

constexpr size_t kWanted = 29u * 1000u * 1000u;
I3wBytes Write(int modules) { return bench_big_program(modules, "module", "function", "value"); }

// The file of at least 29 MB (its path; "" when it cannot be written),
// made once for both arguments.
std::string path;
size_t size;

const std::string &File(size_t *bytes)
{
    if (path.empty()) {
        // A small file gives the size of one module; the code space holds
        // at most 0x1000000 / (BENCH_BIGPROG_FUNCTIONS * BENCH_BIGPROG_LINES) modules.
        size_t one = Write(100).size() / 100 + 1;
        int modules = (int)(kWanted / one + 1);
        I3wBytes b = Write(modules);
        // Names grow with the count: one correction from the real size.
        modules = (int)((double)modules * (double)kWanted / (double)b.size()) + 1;
        b = Write(modules);
        while (b.size() < kWanted && modules < 0xFFFF00 / (BENCH_BIGPROG_FUNCTIONS * BENCH_BIGPROG_LINES)) {
            modules += modules / 50 + 1;
            b = Write(modules);
        }
        size = b.size();
        std::string p = "/tmp/qpk_bench_ieee_load_" + std::to_string(getpid()) + ".abs";
        if (i3w_save(p, b))
            path = p;
    }
    *bytes = size;
    return path;
}

void BM_Load29MBIeee695(benchmark::State &state)
{
    bool open = state.range(0) != 0;
    size_t bytes = 0;
    const std::string &file = File(&bytes);
    if (file.empty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    if (!vrgPr)
        InitProcessTable(1);
    PRR *saved = v;
    // Both arguments on the same toolkit: the load's event pumps talk to
    // the X server whether the dialog is open or not.
    bool motif = std::getenv("DISPLAY") && xvt_test_open_motif();
    if (!motif)
        xvt_test_reset(false);
    xvt_res_register_base_name(QPK_BENCH_UID "/qpk");
    if (open) {
        invoke_dlg152(nullptr, 1);
        if (!LDSTAT_DLG) {
            state.SkipWithError("no dialog 152");
            return;
        }
    }
    PrintCapture quiet{};
    PrintHookFn savedHook = print_hook;
    void *savedData = print_hook_data;
    print_hook = print_hook_capture_output;
    print_hook_data = &quiet;
    for (auto _ : state) {
        PRR *prr = new PRR;
        InitProcessRecord(prr);
        prr->sbProgram = strdup(file.c_str());
        try {
            RecoveryPoint rp;
            PrLoadSymbols(prr, PR_FORMAT_IEEE695);
        } catch (const QpkUnwind &) {
            state.SkipWithError("the load failed");
        }
        quiet.length = 0;
        // The tables are freed while the record is the current one: the
        // loader's own records of it go with them.
        v = prr;
        PrFreeSymbolTables(prr);
        free(prr->sbProgram);
        free(prr->sbSymFile);
        free(prr->pseSpare);
        delete prr;
        v = saved;
        ieee_init(0);
        if (open)
            xvt_test_run_for(0);
    }
    print_hook = savedHook;
    print_hook_data = savedData;
    free(quiet.text);
    if (open && LDSTAT_DLG) {
        xvt_vobj_destroy(LDSTAT_DLG);
        xvt_test_run_for(0);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    state.counters["MB"] = (double)bytes / 1e6;
}
BENCHMARK(BM_Load29MBIeee695)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!path.empty())
        std::remove(path.c_str());
    return 0;
}
