// The demo program downloaded into our simulator with the current process
// record's own breakpoint admin: breakpoints are installed and the target
// run and waited for as the run command does, through the stop decoding.
#pragma once

#include <string>
#include <vector>

#include "exec/bp_qpk.h"
#include "cpu/cpu.h"
#include "exec/process.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/run.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/dsp563xx_regs.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"
#include "tests/exec/test_bp.h"
#include "tests/testing/demo.h"

#ifdef SIM_LIBRARY

// The base fixture's admin is given up in SetUp and replaced by the one bp_qpk_init_admin hangs on
// the process record, so admin and v->bpAdmin are the same object during a test.
struct SimBpTest : BpTest {
    bool opened = false;

    void SetUp() override
    {
        BpTest::SetUp();
        bp_admin_destroy(admin);
        if (!getenv("QPK_BUILD_DIR"))
            setenv("QPK_BUILD_DIR", DemoBuildDir().c_str(), 1);
        SetRes("qpkstartup_etc_dir", DemoBuildDir().c_str());
        SetRes("cpu_type", "56301");
        InitCpuReg();
        load_target_dependent_stuff(TDP56K_MODULE);
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr),
                  DI_OK);
        // Set only once the open has succeeded, so TearDown closes just what was opened. TearDown
        // also runs when SetUp fails or skips further down.
        opened = true;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        ASSERT_EQ(gdi_DiGdiGetFeatures(&v->features), DI_OK);
        bp_qpk_init_admin(v);
        admin = v->bpAdmin;
        ASSERT_NE(admin, nullptr);
        FromReset();
    }
    void TearDown() override
    {
        // The record lets go of the admin before the base fixture and ClearProcesses run, so
        // clearing the processes does not meet it again.
        if (v)
            v->bpAdmin = nullptr;
        BpTest::TearDown();
        if (opened) {
            gdi_DiGdiClose(0);
            _digdi_dllclose();
        }
        ClearProcesses();
        unload_target_dependent_stuff();
        FreeCpuReg();
        DeleteRes("cpu_type");
        DeleteRes("qpkstartup_etc_dir");
    }

    // Counters at zero and the program counter at the program's start.
    void FromReset()
    {
        // The reset comes first, as it would otherwise undo the program counter set next. The
        // image is not loaded again, so a test that relies on zeroed data has to Poke it.
        ASSERT_EQ(gdi_DiExecResetChild(), DI_OK);
        SetPc(Label("F_start"));
    }
    // An unknown name is recorded as a failure, but the test goes on with the address of an empty
    // SER.
    ADRT Label(const char *name)
    {
        SER se{};
        EXPECT_EQ(sym_search_global(v, name, &se), 1) << name;
        return se.adr;
    }
    ADRT Body(const char *function)
    {
        SymProcedure *pd = sym_search_function_by_name(v, function);
        EXPECT_NE(pd, nullptr) << function;
        return pd ? sym_get_function_HLL_start_address(v, pd) : ADRT_NONE;
    }
    void SetPc(ADRT a)
    {
        RegValue r{};
        r.value = ValFUInt32(OffsetFAdrt(a));
        r.ucSize = 24;
        ASSERT_EQ(PutReg(REG_PC, r), 1);
    }
    static uint64_t Reg(uint32_t n)
    {
        DiRegisterValueT r{};
        EXPECT_EQ(gdi_DiRegisterRead(n, &r), DI_OK);
        uint64_t x = 0;
        // The value's bytes are stored with the highest first: if the last two are 0x01 and 0x20,
        // the result is 0x120.
        for (int i = 0; i < 8; i++)
            x = x << 8 | r.dvValue.b[i];
        return x;
    }
    static uint32_t Pc() { return (uint32_t)Reg(DSP_PC); }
    uint32_t Word(ADRT a)
    {
        DiMemValueT u{};
        EXPECT_EQ(gdi_DiMemoryRead(DiAddrTFAdrt(a), &u, 1), DI_OK);
        // Words of this target are 24 bits wide, so higher bits are masked off.
        return UInt32FVal(&u.dvValue) & 0xFFFFFF;
    }
    void Poke(ADRT a, uint32_t word)
    {
        DiMemValueT u{};
        u.dvValue = ValFUInt32(word);
        EXPECT_EQ(gdi_DiMemoryWrite(DiAddrTFAdrt(a), &u, 1), DI_OK);
    }
    // Installs and runs until the stop decoding keeps the target stopped.
    int Run()
    {
        // Installing on each call brings breakpoints added or removed since the last run to the
        // target. Hits that do not fire are served inside GdiWaiter, so a breakpoint with count=5
        // needs one call, not five.
        EXPECT_EQ(bp_admin_install_breakpoints(admin), 0);
        EXPECT_EQ(GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0), 1);
        return GdiWaiter(0, 0, 1, nullptr);
    }
    // One instruction, waited for.
    static DiExitStatusT Step()
    {
        // This goes straight to the instrument, past GdiPTrace and GdiWaiter, so the caller sees
        // the plain cause of the stop.
        EXPECT_EQ(gdi_DiExecSingleStep(1), DI_OK);
        DiExitStatusT st{};
        do {
            EXPECT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
        } while (st.dnCause == DI_WAIT_RUNNING);
        return st;
    }
};

#endif
