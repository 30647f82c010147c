// The file-system simulation's transfer rate: bench_fss.abs (a56) writes a
// 10 MB host file in binary requests of 256 units (768 bytes) from its
// request buffer and reads it back in requests of the same size, each
// request a stop at the break routine served by the stop decoding and the
// target run on, through RunProcess as the go command runs it. Against
// plain write and read calls of 768 bytes on the host; the instrument's
// memory calls per request show what the block cache saves.
//
// The streams are the stream layer's own; the file lives in a temporary
// root.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec/bp_qpk.h"
#include "cpu/cpu.h"
#include "exec/fss.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "loader/download.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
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

constexpr int kUnitBytes = 3;
constexpr int kUnits = 256;
constexpr int kRequestBytes = kUnits * kUnitBytes;
constexpr long kFileBytes = 10L * 1024 * 1024;
constexpr uint32_t kRequests = (uint32_t)((kFileBytes + kRequestBytes - 1) / kRequestBytes);

const char *Discard(const char *text, void *) { return text; }

long g_memCalls;
decltype(DigdiEntryTable.DiMemoryRead) g_read;
decltype(DigdiEntryTable.DiMemoryWrite) g_write;
DiReturnT CountRead(DiAddrT a, DiMemValueT *u, DiUInt32T n)
{
    g_memCalls++;
    return g_read(a, u, n);
}
DiReturnT CountWrite(DiAddrT a, DiMemValueT *u, DiUInt32T n)
{
    g_memCalls++;
    return g_write(a, u, n);
}

char g_top[] = "/tmp/qpk_bench_fss_XXXXXX";

// The temporary root and its file go when the program ends.
struct RemoveRoot {
    ~RemoveRoot()
    {
        if (strchr(g_top, 'X'))
            return;
        unlink((std::string(g_top) + "/data").c_str());
        rmdir(g_top);
    }
} g_removeRoot;

bool Setup(std::string &why)
{
    static int state;
    static std::string reason;
    if (state) {
        why = reason;
        return state == 1;
    }
    state = 2;
    print_hook = print_cmdwindow_hook = print_uerror_hook = Discard;
    load_target_dependent_stuff(TDP56K_MODULE);
    InitProcessTable(1);
    v = vrgPr[0];
    InitSe();
    SetRes("qpkstartup_etc_dir", QPK_BUILD_DIR_DEFAULT);
    SetRes("cpu_type", "DSP56301");
    InitCpuReg();
    if (_digdi_dllopen(SIM_LIBRARY) != 0 ||
        gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr) != DI_OK) {
        why = reason = "the simulator did not open";
        return false;
    }
    if (access(BENCH_FSS_ABS, R_OK) != 0) {
        why = reason = BENCH_FSS_ABS " is missing (the build makes it with a56)";
        return false;
    }
    free(v->sbProgram);
    v->sbProgram = strdup(BENCH_FSS_ABS);
    try {
        RecoveryPoint rp;
        PrLoadSymbols(v, PR_FORMAT_IEEE695);
        Download(BENCH_FSS_ABS, nullptr, 0, 0, 0, 0);
    } catch (const QpkUnwind &) {
        why = reason = "bench_fss.abs did not load";
        return false;
    }
    gdi_DiGdiGetFeatures(&v->features);
    bp_qpk_init_admin(v);
    if (!mkdtemp(g_top)) {
        why = reason = "no temporary root";
        return false;
    }
    ios_init_admin(g_top);
    SetFssStatus(1, 0, 0);
    ReloadFssAdmin();
    g_read = DigdiEntryTable.DiMemoryRead;
    g_write = DigdiEntryTable.DiMemoryWrite;
    DigdiEntryTable.DiMemoryRead = CountRead;
    DigdiEntryTable.DiMemoryWrite = CountWrite;
    state = 1;
    return true;
}

ADRT Label(const char *name)
{
    SER se{};
    return sym_search_global(v, name, &se) ? se.adr : ADRT_NONE;
}

void PutWord(ADRT a, uint32_t w)
{
    DiMemValueT u{};
    u.dvValue = ValFUInt32(w);
    g_write(DiAddrTFAdrt(a), &u, 1);
}

// One phase of the program from the label: the requests served until the
// program ends.
void RunPhase(const char *label, int stream)
{
    PutWord(Label("Fcount"), kRequests);
    PutWord(Label("Fstream"), (uint32_t)stream);
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(Label(label)));
    pc.ucSize = 24;
    PutReg(REG_PC, pc);
    mem_invalidate_cache();
    ReadState();
    int stopped = 0;
    try {
        RecoveryPoint rp;
        if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr))
            GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
    } catch (const QpkUnwind &) {
    }
}

int OpenInRoot(int flags)
{
    int fd = -1, err = 0;
    return ios_open(IOS_FSS, "data", flags, &fd, &err);
}

void BM_FssWriteAndReadBack(benchmark::State &state)
{
    std::string why;
    if (!Setup(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    long calls = 0;
    for (auto _ : state) {
        int out = OpenInRoot(0x8000 | 0x100 | 0x200 | 1);
        g_memCalls = 0;
        RunPhase("F_start", out);
        calls += g_memCalls;
        int fd = -1, err = 0;
        ios_close(out, IOS_FSS, &fd, &err);
        int in = OpenInRoot(0x8000);
        g_memCalls = 0;
        RunPhase("Lread", in);
        calls += g_memCalls;
        ios_close(in, IOS_FSS, &fd, &err);
    }
    double bytes = 2.0 * kRequests * kRequestBytes;
    state.SetBytesProcessed((int64_t)(bytes * (double)state.iterations()));
    state.counters["mem_calls_per_request"] =
        (double)calls / (2.0 * kRequests * (double)state.iterations());
}
BENCHMARK(BM_FssWriteAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlainWriteAndReadBack(benchmark::State &state)
{
    std::string path = std::string(P_tmpdir) + "/qpk_bench_fss_plain";
    std::vector<char> chunk(kRequestBytes, 'p');
    for (auto _ : state) {
        int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        for (uint32_t i = 0; i < kRequests; i++)
            if (write(fd, chunk.data(), chunk.size()) != (ssize_t)chunk.size())
                state.SkipWithError("write failed");
        close(fd);
        fd = open(path.c_str(), O_RDONLY);
        for (uint32_t i = 0; i < kRequests; i++)
            benchmark::DoNotOptimize(read(fd, chunk.data(), chunk.size()));
        close(fd);
    }
    unlink(path.c_str());
    state.SetBytesProcessed((int64_t)(2.0 * kRequests * kRequestBytes * (double)state.iterations()));
}
BENCHMARK(BM_PlainWriteAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
