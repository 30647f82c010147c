// Downloading a 64K-word program into our simulator: once as an absolute
// file written by the fixture writer, once as S-records that srec_cat makes
// from the same bytes (48 bytes, 16 words, a line). srec_cat counts its
// addresses in bytes, so there the words land at other addresses; the
// amount of data is the same. Reports words per second and the instrument
// calls per record: one memory write each and no reads. A box the download
// shows (the fixture's program is big-endian, the target little-endian) is
// printed the first time only, not once per iteration.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdarg>
#include <cstdlib>
#include <set>
#include <string>

#include "exec/process.h"
#include "gui/shell/notify.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "loader/download.h"
#include "instrument/gdi.h"
#include "loader/image.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "tests/testing/countmem.h"
#include "tools/ieee695/i3w.h"

namespace {

enum { WORDS = 0x10000 };

const char *Discard(const char *text, void *)
{
    return text;
}

std::string gAbs, gSrec;

void Remove()
{
    if (!gAbs.empty())
        std::remove(gAbs.c_str());
    if (!gSrec.empty())
        std::remove(gSrec.c_str());
}

bool WriteFiles(std::string &why)
{
    I3wBytes bytes;
    for (uint32_t i = 0; i < 3 * WORDS; i++)
        bytes.push_back((uint8_t)(i * 7 + (i >> 8)));
    std::string base = "/tmp/qpk_bench_download_" + std::to_string(getpid());
    I3wProgram p = i3w_least_program();
    p.sections = {{1, ".code", "AS", 1, 0, WORDS}};
    p.modules.clear();
    p.publics.clear();
    p.loads = {{1, 0, bytes}};
    p.entry = 0;
    gAbs = base + ".abs";
    if (!i3w_save(gAbs, i3w_write(p))) {
        why = "cannot write " + gAbs;
        return false;
    }
    std::string bin = base + ".bin";
    if (!i3w_save(bin, bytes)) {
        why = "cannot write " + bin;
        return false;
    }
    gSrec = base + ".s28";
    std::string command = "srec_cat " + bin + " -binary -o " + gSrec +
                          " -obs=48 -output-block-packing -address-length=3 2>/dev/null";
    int rc = system(command.c_str());
    std::remove(bin.c_str());
    if (rc != 0) {
        why = "srec_cat (package srecord) did not write the S-records";
        gSrec.clear();
        return false;
    }
    return true;
}

bool Setup(std::string &why)
{
    static int state;  // 0 not tried, 1 ready, 2 failed
    static std::string reason;
    if (state) {
        why = reason;
        return state == 1;
    }
    state = 2;
    print_hook = Discard;
    InitProcessTable(1);
    InitSe();
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    SetRes("cpu_type", "DSP56301");
    SetRes("#dont_configure_on_download", "");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK) {
        reason = "the simulator did not open";
    } else if (WriteFiles(reason)) {
        countmem::Install();
        state = 1;
    }
    why = reason;
    return state == 1;
}

// Records the reader hands out for the file, as the download asks for them.
long Records(const std::string &path)
{
    long n = 0;
    if (copen(path.c_str(), "@", -1, nullptr) != '@')
        return 0;
    while (cread(nullptr, nullptr) > 0)
        n++;
    cclose();
    return n;
}

void Run(benchmark::State &state, const std::string &path)
{
    long records = Records(path);
    long iterations = 0;
    countmem::writes = countmem::reads = 0;
    static std::string error;
    error.clear();
    print_uerror_hook = [](const char *text, void *) -> const char * {
        error += text;
        return text;
    };
    for (auto _ : state) {
        try {
            RecoveryPoint rp;
            Download(path.c_str(), nullptr, 0, 0, 0, 0);
        } catch (const QpkUnwind &) {
            state.SkipWithError(error.c_str());
            break;
        }
        iterations++;
    }
    print_uerror_hook = nullptr;
    double perRecord = records && iterations ? 1.0 / (double)(records * iterations) : 0;
    if (countmem::writes != records * iterations || countmem::reads != 0)
        state.SkipWithError("not one write per record, or reads");
    state.counters["words/s"] =
        benchmark::Counter((double)WORDS * (double)iterations, benchmark::Counter::kIsRate);
    state.counters["records"] = benchmark::Counter((double)records);
    state.counters["writes/record"] = benchmark::Counter((double)countmem::writes * perRecord);
    state.counters["reads/record"] = benchmark::Counter((double)countmem::reads * perRecord);
}

void BM_DownloadAbsoluteFile(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Run(state, gAbs);
}

void BM_DownloadSRecords(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Run(state, gSrec);
}

}  // namespace

// Boxes print on standard error, each text once; questions take the default.
int notify(int, int, int defaultButton, const char *fmt, ...)
{
    static std::set<std::string> shown;
    char text[1000] = "";
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        if (vsnprintf(text, sizeof text, fmt, ap) < 0)
            text[0] = '\0';
        va_end(ap);
    }
    if (text[0] && shown.insert(text).second)
        fprintf(stderr, "%s\n", text);
    return defaultButton == NOTIFY_BTN_YES ? NOTIFY_ANS_YES
           : defaultButton == NOTIFY_BTN_NO ? NOTIFY_ANS_NO
                                            : NOTIFY_ANS_OK;
}

BENCHMARK(BM_DownloadAbsoluteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadSRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Remove();
    ClearProcesses();
    return 0;
}
