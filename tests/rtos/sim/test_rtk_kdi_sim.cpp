// The sample kernel (rtk.abs) on our simulator through its kernel-awareness
// library, loaded for real: the kernel listings at a known stop, a selected
// task's saved context in the debugger's registers until the next run or
// step, damaged kernel data, a task breakpoint, and what a listing of 100
// tasks costs in instrument memory reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "loader/ieee.h"
#include "rtos/kdi.h"
#include "rtos/ks.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "target/dsp563xx_regs.h"
#include "cpu/glue.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/rtos/sim/rtk_testing.h"
#include "tests/testing/countmem.h"
#include "tests/testing/demo.h"
#include "tests/testing/demo_run.h"

namespace {

// Where rtk.asm keeps its records.
constexpr uint32_t kKernel = 0x0200;
constexpr uint32_t kExtra = 0x0208;
constexpr uint32_t kProducer = 0x0300, kIdle = 0x0320;
constexpr uint32_t gProduced = 0x10;
#ifdef KDI_RTK
const char *const kLibrary = KDI_RTK;
#else
const char *const kLibrary = nullptr;
#endif

// TCB word offsets.
enum { T_NEXT = 0, T_X1 = 14 };

class RtkKdiSim : public ExprSim {
protected:
    void SetUp() override
    {
        if (!kLibrary)
            GTEST_SKIP() << "the build has no kernel-awareness library for the sample kernel";
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string path = DemoBuildDir() + "/rtk.abs";
        if (access(path.c_str(), R_OK) != 0)
            GTEST_SKIP() << path << " is missing (the build makes it with a56)";
        std::string why;
        ASSERT_TRUE(LoadAbsSymbols(path, why)) << why;
        ASSERT_TRUE(PutAbsImage(path, why)) << why;
        gdi_DiGdiGetFeatures(&v->features);
        if (!v->bpAdmin)
            bp_qpk_init_admin(v);
        ASSERT_NE(v->bpAdmin, nullptr);
        Open();
        vcmdDef = 0;
        Output();
    }

    void TearDown() override
    {
        if (!kLibrary)
            return;
        CloseKdi();
        DeleteRes("kdi_kernel_block");
        DeleteRes("#kdi_kernel_block");
        ExprSim::TearDown();
    }

    // Opens the library as target set-up does; the program is loaded, so
    // the kernel's block resolves.
    void Open()
    {
        CloseKdi();
        try {
            RecoveryPoint rp;
            // The maps the library finds its registers and spaces in.
            GdiInitRegisterMap();
            GdiInitMemorySpaceMap();
        } catch (const QpkUnwind &) {
            FAIL() << "the instrument's maps";
        }
        kdi_open_library(kLibrary);
        ASSERT_EQ(KdiDllLoaded(), 1);
    }

    std::string Run(const char *line)
    {
        HandleCmdInputWoLockingGdi(line);
        return Output();
    }

    ADRT Label(const char *name)
    {
        ADRT at = sym_get_code_label_address(v, name);
        EXPECT_NE(at, ADRT_NONE) << name;
        return at;
    }



    // The CPU's own register, past the kernel-awareness library.
    static uint32_t CpuReg(int reg)
    {
        DiRegisterValueT r{};
        EXPECT_EQ(gdi_KdiRegisterRead((DiUInt32T)reg, &r), DI_OK) << reg;
        return (uint32_t)r.dvValue.b[5] << 16 | (uint32_t)r.dvValue.b[6] << 8 | r.dvValue.b[7];
    }

    static std::string RegLine(const char *name, uint32_t value)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "$%s = 0x%06x\n", name, value);
        return buf;
    }

    // The label the debugger gives a code address.
    static std::string CodeLabel(uint32_t pc)
    {
        const char *text = nullptr;
        EXPECT_EQ(GdiUdAddressToSymbol(DiAddrTFADRT(P(pc)), 1, &text), 0);
        return text ? text : "";
    }

    static std::string TaskLine(uint32_t id, const char *name, const char *state, uint32_t stack, uint32_t pc,
                                const char *tail)
    {
        char buf[256];
        std::string quoted = std::string("\"") + name + "\"";
        std::snprintf(buf, sizeof buf, "%08x  %-12s  %-8s  X:$%06x  P:$%06x (%s)%s\n", id, quoted.c_str(), state,
                      stack, pc, CodeLabel(pc).c_str(), tail);
        return buf;
    }

    // The second stop at c_got: the producer delayed, the consumer running,
    // idle ready.
    void ToSecondTake()
    {
        RunDemoTo(Label("c_got"));
        ASSERT_FALSE(HasFatalFailure());
        ContinueDemoTo(Label("c_got"));
        ASSERT_FALSE(HasFatalFailure());
        Output();
    }
};

TEST_F(RtkKdiSim, AtTheSecondTakeTheListingsShowTheKernel) {
    ToSecondTake();
    ASSERT_FALSE(HasFatalFailure());
    uint32_t pBack = OffsetFAdrt(Label("p_back")), iBack = OffsetFAdrt(Label("i_back"));
    EXPECT_NE(CodeLabel(pBack).find("p_back"), std::string::npos) << CodeLabel(pBack);
    // The running task's stack and PC are the CPU's.
    std::string tasks = "Task      Name          State     Stack      PC\n" +
                        TaskLine(1, "producer", "delayed", 0x0403, pBack, "  until tick 9") +
                        TaskLine(2, "consumer", "running", CpuReg(DSP_R0 + 6), CpuReg(DSP_PC), "") +
                        TaskLine(3, "idle", "ready", 0x0601, iBack, "") + "3 tasks, tick 7\n";
    EXPECT_EQ(Run("l k"), tasks);
    EXPECT_EQ(Run("l k t"), tasks);
    EXPECT_EQ(Run("l k s"), "Semaphore     Count  Waiting\n\"items\"           0  -\n");
    EXPECT_EQ(Run("l k m"), "Mailboxes are not supported by the \"RTK56\" kernel\n");
    std::string misc = Run("l k misc");
    for (const char *line : {"Kernel block X:$000200\n", "Tick 7\n", "Running task \"consumer\"\n"})
        EXPECT_NE(misc.find(line), std::string::npos) << line << misc;
}

TEST_F(RtkKdiSim, ASelectedTasksContextLastsUntilTheNextStep) {
    ToSecondTake();
    ASSERT_FALSE(HasFatalFailure());
    uint32_t cpuPc = CpuReg(DSP_PC);
    Run("et \"producer\"");
    EXPECT_EQ(Run("l r pc"), RegLine("PC", OffsetFAdrt(Label("p_back"))));
    EXPECT_EQ(Run("l r r6"), RegLine("R6", 0x0403));
    // An unknown task: the library says so and the selection stays.
    simfake::boxes.clear();
    Run("et \"nosuch\"");
    EXPECT_EQ(simfake::boxes, std::vector<std::string>{"No task \"nosuch\" in kernel RTK56"});
    EXPECT_EQ(Run("l r pc"), RegLine("PC", OffsetFAdrt(Label("p_back"))));
    EXPECT_STREQ(ksKernelSelectedTask(), "producer");
    // The step starts from the CPU's state, not the producer's.
    Run("si");
    EXPECT_STREQ(ksKernelSelectedTask(), KS_NO_TASK);
    uint32_t stepped = CpuReg(DSP_PC);
    // From c_got, a two-word move, not from the producer's p_back.
    EXPECT_EQ(stepped, cpuPc + 2);
    EXPECT_EQ(Run("l r pc"), RegLine("PC", stepped));
    EXPECT_EQ(Run("l r r6"), RegLine("R6", CpuReg(DSP_R0 + 6)));
}

TEST_F(RtkKdiSim, WritingARegisterOfASelectedTaskChangesOnlyItsSavedContext) {
    ToSecondTake();
    ASSERT_FALSE(HasFatalFailure());
    uint32_t cpuX1 = CpuReg(DSP_X1);
    uint32_t producerX1 = RtkWord(kProducer + T_X1);
    Run("et \"idle\"");
    ASSERT_TRUE(SetReg(DSP_X1, 0x5A5A5A));
    EXPECT_EQ(RtkWord(kIdle + T_X1), 0x5A5A5Au);
    EXPECT_EQ(RtkWord(kProducer + T_X1), producerX1);
    EXPECT_EQ(CpuReg(DSP_X1), cpuX1);
    EXPECT_EQ(Run("l r x1"), RegLine("X1", 0x5A5A5A));
}

TEST_F(RtkKdiSim, DamagedKernelDataIsReportedNotFollowed) {
    ToSecondTake();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char *what;
        uint32_t at, word;
        const char *line;
    };
    const Case cases[] = {
        {"idle linked back to the producer", kIdle + T_NEXT, kProducer,
         "Task list corrupt: TCB X:$000300 is linked twice\n"},
        {"no magic", kKernel, 0, "No RTK56 kernel at X:$000200\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t saved = RtkWord(c.at);
        RtkPutWord(c.at, c.word);
        std::string out = Run("l k");
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        RtkPutWord(c.at, saved);
        EXPECT_NE(Run("l k").find("3 tasks, tick 7\n"), std::string::npos);
    }
    // The linked-twice listing still shows the three tasks before it.
    RtkPutWord(kIdle + T_NEXT, kProducer);
    std::string out = Run("l k");
    for (const char *name : {"\"producer\"", "\"consumer\"", "\"idle\""})
        EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
}

TEST_F(RtkKdiSim, AKernelBlockThatDoesNotResolveIsNoKernel) {
    // The library's setting, stored or given on the command line.
    for (const char *setting : {"kdi_kernel_block", "#kdi_kernel_block"}) {
        SCOPED_TRACE(setting);
        SetRes(setting, "nosuch");
        Open();
        EXPECT_EQ(Run("l k"), "No kernel present\n");
        EXPECT_EQ(ksfFKernelPresent(), 0);
        DeleteRes(setting);
    }
}

TEST_F(RtkKdiSim, ATaskBreakpointStopsOnlyInItsTask) {
    RegValue pc{};
    pc.value = ValFUInt32(OffsetFAdrt(v->hdr.entrypoint));
    ASSERT_EQ(PutReg(REG_PC, pc), 1);
    ReadState();
    Run("square bti \"00000002\"");
    Run("C");
    SymProcedure *square = sym_search_function_by_name(v, "square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(sym_search_function_by_address(v, v->adrPC), square);
    EXPECT_EQ(KdiGetCurrentTask(), 2u);
    EXPECT_EQ(RtkWord(gProduced), 1u);
}

TEST_F(RtkKdiSim, AHundredTasksAreListedInAtMostTwoReadsATask) {
    RtkPutWord(kExtra, 97);
    RunDemoTo(Label("k_started"));
    ASSERT_FALSE(HasFatalFailure());
    countmem::Install();
    mem_invalidate_cache();
    long before = countmem::reads;
    std::string out = Run("l k");
    long reads = countmem::reads - before;
    EXPECT_NE(out.find("100 tasks, tick"), std::string::npos) << out;
    EXPECT_LE(reads, 2 * 100 + 4);
}

}  // namespace
