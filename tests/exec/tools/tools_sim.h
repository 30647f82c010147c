// The demo program in our simulator for the recording tools: a single-step
// log of a run (the PC before each step and the cycles the step took, read
// from register 57) is the oracle that the simulator's records and the
// debugger's figures are checked against. Instrument entries can be counted
// through the bound table, and the instrument's messages reach the debugger
// through its miscellaneous call-back as in a session.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmd/callback.h"
#include "exec/process.h"
#include "instrument/bind.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "cpu/disfe.h"
#include "tests/exec/test_bp_sim.h"

#ifdef SIM_LIBRARY

struct LogStep {
    ADRT pc;
    uint64_t cycles;
};

struct ToolsTest : SimBpTest {
    DigdiEntryTableT saved{};

    void SetUp() override
    {
        SimBpTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        saved = DigdiEntryTable;
        ASSERT_EQ(gdi_DiGdiAddCallback(DI_CB_MISCELLANEOUS,
                                       reinterpret_cast<DiCallbackFnT>(GdiMiscellaneousCallback)),
                  DI_OK);
        for (const char *s : {"coverage_is_on", "trace_is_on", "profiling_is_on"})
            SetRes(s, "FALSE");
        bptest::printed.clear();
    }
    void TearDown() override
    {
        if (saved.DiGdiOpen)
            DigdiEntryTable = saved;
        for (const char *s : {"coverage_is_on", "trace_is_on", "profiling_is_on"})
            DeleteRes(s);
        SimBpTest::TearDown();
    }

    // Steps from the program's start until stop(pc, steps so far) holds.
    template <class Stop>
    std::vector<LogStep> Log(Stop stop)
    {
        FromReset();
        std::vector<LogStep> log;
        for (;;) {
            ADRT pc = AdrtFMemSpaceOffset(1, Pc());
            if (stop(pc, log) || log.size() > 200000)
                break;
            uint64_t before = Reg(DSP_CYC);
            EXPECT_EQ(Step().dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
            log.push_back({pc, Reg(DSP_CYC) - before});
        }
        return log;
    }
    std::vector<LogStep> LogTo(ADRT at, int arrival = 1)
    {
        int seen = 0;
        return Log([&](ADRT pc, const std::vector<LogStep> &) { return pc == at && ++seen == arrival; });
    }
    // The same run in one go, as many instructions as the log holds.
    void Replay(const std::vector<LogStep> &log)
    {
        FromReset();
        ASSERT_EQ(gdi_DiExecSingleStep((DiUInt32T)log.size()), DI_OK);
        DiExitStatusT st{};
        do {
            ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
        } while (st.dnCause == DI_WAIT_RUNNING);
        ASSERT_EQ(st.dnCause, (DiUInt32T)DI_WAIT_SINGLESTEP);
    }
    // Words the instruction at adr takes, by the disassembler.
    static uint32_t Words(ADRT adr)
    {
        ADRT next = adr;
        CpuIsFunctionExitPoint(adr, 0, 0, &next);
        return next > adr ? next - adr : 1;
    }
    SymProcedure *Fn(const char *name)
    {
        SymProcedure *pd = sym_search_function_by_name(v, name);
        EXPECT_NE(pd, nullptr) << name;
        return pd;
    }
    SymModule *DemoC() { return sym_search_module_by_address(v, Fn("main")->adr); }
    const char *DemoFile() { return sym_search_srcfile_by_module_address(v, DemoC(), Fn("main")->adr); }
    ADRT LineStart(int32_t line) { return sym_get_adrs_of_src_line_in_srcfile(v, DemoC(), DemoFile(), line); }
    // The log's source line of an address; -1 none.
    int32_t LineOf(ADRT adr)
    {
        int32_t line = -1, delta = 0;
        sym_get_function_and_HLL_source_line(v, &line, &delta, adr);
        return line;
    }
    static std::string Printed()
    {
        std::string s = bptest::printed;
        bptest::printed.clear();
        return s;
    }
};

#endif
