// The program fixture of program_sim.h.
#include "tests/exec/sio/program_sim.h"
#include "cpu/cpu.h"
#include "tests/testing/demo.h"

#ifdef SIM_LIBRARY

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmd/display/display.h"
#include "exec/bp.h"
#include "exec/run.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "instrument/run.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"

namespace progtest {
// KeepUError only appends here, so several errors raised by one call are joined.
// ProgramTest::Raised empties it before each call.
std::string uerror;
namespace {
const char *KeepUError(const char *text, void *)
{
    // Appending a null pointer to a std::string is undefined, so a null text is skipped. The text
    // itself is handed back unchanged.
    if (text)
        uerror += text;
    return text;
}
}  // namespace
}  // namespace progtest

std::string ProgramPath(const char *name)
{
    return std::string(PROGRAM_DIR) + "/" + name;
}

namespace {

// The load records of the absolute file written into the instrument.
bool PutImage(const std::string &abs)
{
    std::string why;
    return PutAbsImage(abs, why);
}

}  // namespace

void ProgramTest::Open(const std::string &abs)
{
    // The fixture's earlier admin gives way to the one that bp_qpk_init_admin makes in the process
    // record. The pointer is nulled because a failed or skipped Open returns before the new admin
    // is assigned.
    bp_admin_destroy(admin);
    admin = nullptr;
    SetRes("qpkstartup_etc_dir", BUILD_DIR);
    SetRes("cpu_type", "56301");
    InitCpuReg();
    load_target_dependent_stuff(TDP56K_MODULE);
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
    // Set only once both the library and the interface are open, so TearDown closes nothing that
    // never opened.
    opened = true;
    if (access(abs.c_str(), R_OK) != 0)
        GTEST_SKIP() << abs << " is missing (the build makes it with a56)";
    // The record holds a heap copy of the name, so the old one is freed before it is replaced.
    free(v->sbProgram);
    v->sbProgram = strdup(abs.c_str());
    {
        RecoveryPoint rp;
        try {
            PrLoadSymbols(v, PR_FORMAT_IEEE695);
        } catch (const QpkUnwind &) {
            FAIL() << abs << " did not load";
        }
    }
    // Loading the symbols fills only the tables of the record; the code and data words go into the
    // simulator here.
    ASSERT_TRUE(PutImage(abs)) << abs;
    ASSERT_EQ(gdi_DiGdiGetFeatures(&v->features), DI_OK);
    bp_qpk_init_admin(v);
    admin = v->bpAdmin;
    ASSERT_NE(admin, nullptr);
    ASSERT_EQ(gdi_DiExecResetChild(), DI_OK);
    // Hooked only after the load, so uerror holds nothing from the set-up. The captured texts are
    // cleared below for the same reason.
    print_uerror_hook = progtest::KeepUError;
    vfWindows = 1;
    ReadState();
    bptest::printed.clear();
    bptest::window.clear();
    bptest::boxes.clear();
}

void ProgramTest::TearDown()
{
    print_uerror_hook = nullptr;
    vfWindows = 0;
    // Since Open, admin and v->bpAdmin name the same object. The record lets go of it before the
    // base class tears down.
    if (v)
        v->bpAdmin = nullptr;
    BpTest::TearDown();
    if (opened) {
        // The interface is closed while the library that implements it is still loaded.
        gdi_DiGdiClose(0);
        _digdi_dllclose();
    }
    ClearProcesses();
    unload_target_dependent_stuff();
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
}

ADRT ProgramTest::Label(const char *name)
{
    // ASSERT macros cannot be used in a function that returns a value, so an unknown label marks
    // the test failed and execution goes on.
    SER se{};
    EXPECT_EQ(sym_search_global(v, name, &se), 1) << name;
    return se.adr;
}

void ProgramTest::SetReg(int reg, uint32_t value)
{
    RegValue r{};
    r.value = ValFUInt32(value);
    r.ucSize = 24;
    ASSERT_EQ(PutReg(reg, r), 1);
}

int ProgramTest::RunFrom(const char *label)
{
    SetReg(REG_PC, OffsetFAdrt(Label(label)));
    // Flushing comes first so that pending writes reach the target; invalidating then makes the
    // next reads fetch from it.
    mem_flush_cache();
    mem_invalidate_cache();
    ReadState();
    int stopped = 0;
    int started = RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr);
    // With no start there is no stop to wait for, for example when a step off a breakpoint already
    // ended the run.
    if (started)
        GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
    mem_flush_cache();
    mem_invalidate_cache();
    return started;
}

uint32_t ProgramTest::Word(ADRT a)
{
    DiMemValueT u{};
    EXPECT_EQ(gdi_DiMemoryRead(DiAddrTFAdrt(a), &u, 1), DI_OK);
    // A target word has 24 bits, so the upper byte of the 32-bit value is masked off.
    return UInt32FVal(&u.dvValue) & 0xFFFFFF;
}

// Writes straight to the simulator, past the memory cache. RunFrom drops the cached words before
// the program starts.
void ProgramTest::Poke(ADRT a, uint32_t word)
{
    DiMemValueT u{};
    u.dvValue = ValFUInt32(word);
    EXPECT_EQ(gdi_DiMemoryWrite(DiAddrTFAdrt(a), &u, 1), DI_OK);
}

namespace {
struct Matching {
    const char *options;
    int n;
};
}  // namespace

int ProgramTest::Count(const char *options)
{
    // The callback captures nothing so that it converts to a plain function pointer; the option
    // text and the counter travel through the data pointer.
    Matching m{options, 0};
    bp_admin_enumerate_breakpoints(
        admin,
        [](bp_breakpoint_t *bp, void *data) -> int32_t {
            Matching *mm = (Matching *)data;
            if (bp_breakpoint_has_matching_options(bp, mm->options))
                mm->n++;
            return 0;
        },
        &m);
    return m.n;
}

#endif
