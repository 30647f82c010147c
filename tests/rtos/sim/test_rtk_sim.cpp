// The sample real-time kernel (rtk.abs) on our simulator: the kernel block,
// the TCBs and the semaphore in X memory and the CPU's registers at the
// stops a kernel-awareness session relies on. The kernel counts one tick a
// service, so every stop of the run is the same on every host.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "loader/ieee.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "target/dsp563xx_regs.h"
#include "cpu/glue.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/rtos/sim/rtk_testing.h"
#include "tests/testing/demo.h"
#include "tests/testing/demo_run.h"

namespace {

// Where rtk.asm keeps its records.
constexpr uint32_t kKernel = 0x0200;
constexpr uint32_t kExtra = 0x0208;
constexpr uint32_t kItems = 0x0210;
constexpr uint32_t kProducer = 0x0300, kConsumer = 0x0310, kIdle = 0x0320;
constexpr uint32_t kWorkers = 0x0800, kWorkerStacks = 0x1000, kMaxWorkers = 128;
constexpr uint32_t gProduced = 0x10, gIdle = 0x14;

// TCB word offsets.
enum { T_NEXT, T_ID, T_NAME, T_STATE, T_ARG, T_STACK, T_SR, T_PC, T_R6, T_R0, T_A2, T_A1, T_A0,
       T_X0, T_X1, T_R1, T_WORDS };
enum { READY, RUNNING, WAITING, DELAYED };

class RtkSim : public ExprSim {
protected:
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string path = DemoBuildDir() + "/rtk.abs";
        if (access(path.c_str(), R_OK) != 0)
            GTEST_SKIP() << path << " is missing (the build makes it with a56)";
        std::string why;
        ASSERT_TRUE(LoadAbsSymbols(path, why)) << why;
        ASSERT_TRUE(PutAbsImage(path, why)) << why;
    }

    ADRT Label(const char *name)
    {
        ADRT at = sym_get_code_label_address(v, name);
        EXPECT_NE(at, ADRT_NONE) << name;
        return at;
    }

    ADRT Function(const char *name)
    {
        SymProcedure *f = sym_search_function_by_name(v, name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f->adr : ADRT_NONE;
    }



    static uint32_t Reg(int reg)
    {
        DiRegisterValueT r{};
        EXPECT_EQ(gdi_KdiRegisterRead((DiUInt32T)reg, &r), DI_OK) << reg;
        return (uint32_t)r.dvValue.b[4] << 24 | (uint32_t)r.dvValue.b[5] << 16 |
               (uint32_t)r.dvValue.b[6] << 8 | r.dvValue.b[7];
    }

    static void PutReg(int reg, uint32_t w)
    {
        DiRegisterValueT r{};
        for (int k = 7; k >= 4; k--, w >>= 8)
            r.dvValue.b[k] = (uint8_t)w;
        ASSERT_EQ(gdi_KdiRegisterWrite((DiUInt32T)reg, r), DI_OK) << reg;
    }

    static uint32_t Field(uint32_t tcb, int field) { return RtkWord(tcb + (uint32_t)field); }

    // A name as the kernel packs it: three characters a word, high byte
    // first, up to the NUL.
    static std::string Name(uint32_t at)
    {
        std::string s;
        for (int i = 0; i < 12; i++) {
            uint32_t w = RtkWord(at + (uint32_t)i);
            for (int shift = 16; shift >= 0; shift -= 8) {
                char c = (char)(w >> shift & 0xFF);
                if (!c)
                    return s;
                s += c;
            }
        }
        return s + "<unended>";
    }

    // Goes on from the current stop to the next time the program reaches at.
    void ContinueTo(ADRT at) { ContinueDemoTo(at); }

    static uint32_t Off(ADRT at) { return OffsetFAdrt(at); }
};

TEST_F(RtkSim, AtTheFirstSignalTheOtherTasksWaitAtTheirEntries) {
    RunProgramTo(Label("p_sig"));
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(RtkWord(kKernel + 0), 0x52544Bu);
    EXPECT_EQ(RtkWord(kKernel + 1), 1u);
    EXPECT_EQ(RtkWord(kKernel + 2), kProducer);
    EXPECT_EQ(RtkWord(kKernel + 3), kProducer);
    EXPECT_EQ(RtkWord(kKernel + 4), 1u) << "tick";
    EXPECT_EQ(RtkWord(kKernel + 5), kItems);
    EXPECT_EQ(RtkWord(kKernel + 6), 3u) << "task count";
    EXPECT_EQ(RtkWord(kKernel + 7), kIdle) << "tail";

    EXPECT_EQ(RtkWord(kItems + 0), 0u);
    EXPECT_EQ(Name(RtkWord(kItems + 1)), "items");
    EXPECT_EQ(RtkWord(kItems + 2), 1u) << "count";
    EXPECT_EQ(RtkWord(kItems + 3), 1u) << "id";

    struct Task {
        uint32_t tcb, next, id;
        const char *name, *entry;
        uint32_t state, stack;
    } tasks[] = {
        {kProducer, kConsumer, 1, "producer", "producer", RUNNING, 0x0400},
        {kConsumer, kIdle, 2, "consumer", "consumer", READY, 0x0500},
        {kIdle, 0, 3, "idle", "idle", READY, 0x0600},
    };
    for (const Task &t : tasks) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Field(t.tcb, T_NEXT), t.next);
        EXPECT_EQ(Field(t.tcb, T_ID), t.id);
        EXPECT_EQ(Name(Field(t.tcb, T_NAME)), t.name);
        EXPECT_EQ(Field(t.tcb, T_STATE), t.state);
        EXPECT_EQ(Field(t.tcb, T_STACK), t.stack);
        if (t.state == READY) {
            EXPECT_EQ(Field(t.tcb, T_PC), Off(Function(t.entry)));
            EXPECT_EQ(Field(t.tcb, T_R6), t.stack);
        }
    }
    // The producer's frame: the caller's r0 and two locals.
    EXPECT_EQ(Reg(DSP_R0 + 6), 0x0403u);
}

TEST_F(RtkSim, AtTheSecondTakeTheProducerSleepsAndIdleHasYielded) {
    RunProgramTo(Label("c_got"));
    ASSERT_FALSE(HasFatalFailure());
    ContinueTo(Label("c_got"));
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(RtkWord(kKernel + 4), 7u) << "tick";
    EXPECT_EQ(RtkWord(kKernel + 3), kConsumer) << "running";
    EXPECT_EQ(RtkWord(kItems + 2), 0u) << "count";

    EXPECT_EQ(Field(kProducer, T_STATE), (uint32_t)DELAYED);
    EXPECT_EQ(Field(kProducer, T_ARG), 9u) << "wake tick";
    EXPECT_EQ(Field(kProducer, T_R6), 0x0403u);
    EXPECT_EQ(Field(kProducer, T_PC), Off(Label("p_back")));

    EXPECT_EQ(Field(kConsumer, T_STATE), (uint32_t)RUNNING);
    EXPECT_EQ(Reg(DSP_R0 + 6), 0x0502u);

    EXPECT_EQ(Field(kIdle, T_STATE), (uint32_t)READY);
    EXPECT_EQ(Field(kIdle, T_R6), 0x0601u);
    EXPECT_EQ(Field(kIdle, T_PC), Off(Label("i_back")));
}

TEST_F(RtkSim, TheSecondCallOfSquareIsTheConsumers) {
    ADRT square = Function("square");
    RunProgramTo(square);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(RtkWord(kKernel + 3), kProducer);
    ContinueTo(square);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(RtkWord(kKernel + 3), kConsumer);
    EXPECT_EQ(RtkWord(gProduced), 1u);
}

// A task's registers leave with it at a service and come back when it runs
// again, every part of A and X1 too, while other tasks ran between.
TEST_F(RtkSim, TheContextSurvivesTheOtherTasks) {
    RunProgramTo(Label("p_sig"));
    ASSERT_FALSE(HasFatalFailure());
    PutReg(DSP_A2, 0x3F);
    PutReg(DSP_A1, 0x123456);
    PutReg(DSP_A0, 0x789ABC);
    PutReg(DSP_X1, 0x00BEEF);
    // The consumer runs next; what it leaves in the registers must not
    // reach the producer.
    ContinueTo(Label("c_got"));
    ASSERT_FALSE(HasFatalFailure());
    PutReg(DSP_A1, 0x111111);
    PutReg(DSP_A0, 0x222222);
    PutReg(DSP_X1, 0x333333);
    ContinueTo(Label("p_back"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(RtkWord(gIdle), 0u) << "idle ran in between";
    EXPECT_EQ(RtkWord(kKernel + 3), kProducer);
    EXPECT_EQ(Reg(DSP_A2) & 0xFF, 0x3Fu);
    EXPECT_EQ(Reg(DSP_A1), 0x123456u);
    EXPECT_EQ(Reg(DSP_A0), 0x789ABCu);
    EXPECT_EQ(Reg(DSP_X1), 0x00BEEFu);
    EXPECT_EQ(Reg(DSP_R0 + 6), 0x0403u);
    EXPECT_EQ(Reg(DSP_R0), 0x0401u);
}

// k_extra adds idle-bodied "worker" tasks after the three, up to the
// room the kernel has for them; a negative count (a signed word) adds none.
TEST_F(RtkSim, ExtraWorkersFollowTheThreeInCreationOrder) {
    struct {
        uint32_t extra, workers;
    } cases[] = {{0, 0}, {97, 97}, {kMaxWorkers, kMaxWorkers}, {500, kMaxWorkers}, {0xFFFFFF, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        std::string why;
        ASSERT_TRUE(PutAbsImage(DemoBuildDir() + "/rtk.abs", why)) << why;
        RtkPutWord(kExtra, c.extra);
        RunProgramTo(Label("k_started"));
        ASSERT_FALSE(HasFatalFailure());
        uint32_t tasks = 3 + c.workers;
        EXPECT_EQ(RtkWord(kKernel + 6), tasks);
        uint32_t at = RtkWord(kKernel + 2), n = 0, last = 0;
        for (; at && n < tasks + 1; n++) {
            EXPECT_EQ(Field(at, T_ID), n + 1);
            if (n >= 3) {
                uint32_t k = n - 3;
                EXPECT_EQ(at, kWorkers + (uint32_t)T_WORDS * k);
                EXPECT_EQ(Name(Field(at, T_NAME)), "worker");
                EXPECT_EQ(Field(at, T_STATE), (uint32_t)READY);
                EXPECT_EQ(Field(at, T_PC), Off(Function("idle")));
                EXPECT_EQ(Field(at, T_R6), kWorkerStacks + 4 * k);
            }
            last = at;
            at = Field(at, T_NEXT);
        }
        EXPECT_EQ(n, tasks);
        EXPECT_EQ(RtkWord(kKernel + 7), last) << "tail";
    }
}

}  // namespace
