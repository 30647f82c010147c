/*
 * Brings the demo program up in the simulator and takes the whole setup down again after the test.
 * OpenDemo goes from settings and CPU registers to the simulator session, then to the demo's
 * symbols, and last puts the program image into the target. RunTo and RunToFunction need all of
 * that in place, since functions are looked up in the loaded symbols. The flags open and tdp tell
 * TearDown whether there is a session to close and a module to unload, so it can also follow a
 * skipped test.
 */
#include "tests/symbols/sim/demo_sim.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "cpu/cpu.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "cpu/reg.h"
#include "tests/testing/demo.h"
#include "tests/testing/demo_run.h"

// A failed ASSERT or the skip leaves only this function, not the test's SetUp. A caller must check
// IsSkipped() and HasFatalFailure() before it goes on.
void DemoSimTest::OpenDemo(bool withTdp)
{
    SymTest::SetUp();
    savedCpu = vacpu56k;
    tdp = withTdp;
    if (tdp)
        load_target_dependent_stuff(TDP56K_MODULE);
    InitSe();
    SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
    SetRes("cpu_type", "56301");
    InitCpuReg();
    ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
    ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
    open = true;
    // Drops cached memory blocks, so that nothing read in an earlier session is taken for the new
    // simulator's memory.
    mem_invalidate_cache();
    std::string why;
    if (!LoadDemo(why))
        GTEST_SKIP() << why;
    v->timeFile = (uint32_t)time(nullptr) + 3600;
    // Made before the session counted as open: the simulator is there, so
    // its memory can be read.
    v->fTargetData = 1;
    InstallSrcSearchPath(DemoBuildDir().c_str());
    ASSERT_TRUE(PutDemoImage(why)) << why;
}

void DemoSimTest::TearDown()
{
    FreeRegImgList(0);
    if (open) {
        mem_invalidate_cache();
        // The session is closed before the library that serves it is unloaded.
        gdi_DiGdiClose(0);
        _digdi_dllclose();
    }
    FreeCpuReg();
    DeleteRes("cpu_type");
    DeleteRes("qpkstartup_etc_dir");
    ResetSrcSearchPath();
    if (tdp)
        unload_target_dependent_stuff();
    // InitSe runs again once the old CPU target is back, just as OpenDemo ran it after the
    // target-dependent module was loaded.
    vacpu56k = savedCpu;
    InitSe();
    SymTest::TearDown();
}

void DemoSimTest::RunTo(ADRT adr)
{
    RunDemoTo(adr);
}

void DemoSimTest::RunToFunction(const char *name)
{
    SymProcedure *proc = sym_search_function_by_name(v, name);
    ASSERT_NE(proc, nullptr) << name;
    RunTo(proc->adr);
}
