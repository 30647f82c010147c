// The command strings that drive the debugger, on the demo in our
// simulator: "do" lines, also while a command runs and from inside the
// event one causes, and "execute" runs over a stretch of code.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "cmd/cmd.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "gui/shell/cmdqueue.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "rtos/kdi.h"
#include "rtos/kdi_cb.h"
#include "rtos/kdi_cmd.h"
#include "symbols/symbols.h"
#include "target/dsp563xx_regs.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/rtos/kdi_stub.h"
#include "tests/testing/demo.h"

namespace {

// Sends command strings through kdi_cb_command and checks the "1" or "0" it answers, the text
// printed and where the simulated program stands. The fixture loads the demo and sets up the
// breakpoint administration the tests use. Tests that need a running program go to main first, and
// call Output() to drop earlier text before the part they check.
std::string Cmd(const std::string &text) { return kdi_cb_command(text.c_str()); }

struct KdiCommandsSim : ExprSim {
    void SetUp() override {
        ExprSim::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested for here.
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why) || !PutDemoImage(why))
            GTEST_SKIP() << why;
        // The image was just written to the target, so memory cached before it may be stale.
        mem_invalidate_cache();
        ASSERT_EQ(gdi_DiGdiGetFeatures(&v->features), DI_OK);
        bp_qpk_init_admin(v);
        ASSERT_NE(v->bpAdmin, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when v may still be null.
        if (v)
            bp_qpk_free_admin(v);
        ExprSim::TearDown();
    }
    ADRT Label(const char *name) {
        SER se{};
        EXPECT_EQ(sym_search_global(v, name, &se), 1) << name;
        return se.adr;
    }
    // A function's entry: its first instruction.
    ADRT Entry(const char *function) {
        SymProcedure *pd = sym_search_function_by_name(v, function);
        EXPECT_NE(pd, nullptr) << function;
        return pd ? pd->adr : ADRT_NONE;
    }
    // Where the function's source-level code starts, which can lie past the first instruction that
    // Entry gives.
    ADRT Body(const char *function) {
        SymProcedure *pd = sym_search_function_by_name(v, function);
        EXPECT_NE(pd, nullptr) << function;
        return pd ? sym_get_function_HLL_start_address(v, pd) : ADRT_NONE;
    }
    // Asks the instrument itself, independently of v->adrPC. The value sits in the last four of
    // eight bytes, high byte first: 00 00 01 23 gives 0x123.
    static uint32_t Pc() {
        DiRegisterValueT r{};
        EXPECT_EQ(gdi_DiRegisterRead(DSP_PC, &r), DI_OK);
        uint32_t x = 0;
        for (int i = 4; i < 8; i++)
            x = x << 8 | r.dvValue.b[i];
        return x;
    }
    void StopAtMain() {
        RunProgramTo(Body("main"));
        Output();
    }
};

TEST_F(KdiCommandsSim, DoRunsACommandLine) {
    EXPECT_EQ(Cmd("do l p"), "1");
    EXPECT_NE(Output().find("square"), std::string::npos);
    EXPECT_EQ(Cmd("do zz"), "0");
    EXPECT_NE(Output().find("Unknown name 'zz'"), std::string::npos);
}

// The busy flag is set by hand to stand for a running command. Clearing it runs nothing yet; the
// next input line first works off the queue, so "later" is printed before "now".
TEST_F(KdiCommandsSim, DoWhileACommandRunsWaitsInTheQueue) {
    SetCmdInterpreterBusy();
    EXPECT_EQ(Cmd("do echo later"), "0");
    SetCmdInterpreterRdy();
    EXPECT_EQ(Output().find("later"), std::string::npos);
    EXPECT_EQ(HandleWinCmdInput(nullptr, "echo now"), 1);
    std::string out = Output();
    ASSERT_NE(out.find("later"), std::string::npos) << out;
    EXPECT_LT(out.find("later"), out.find("now")) << out;
}

// From inside the event a "do" line causes, the library sends a string of
// its own.
struct Nested {
    // Differs from both real answers, so a hook that never ran cannot pass for a "0".
    std::string answer = "none";
    int events = 0;
};

void AnswerTheStep(uint32_t event, KdiCallbackFn *callbacks, void *data) {
    auto *nested = static_cast<Nested *>(data);
    if (event != KDI_EVENT_STEP || !callbacks[KDI_CB_COMMAND])
        return;
    nested->events++;
    // The table holds generic function pointers; calling through any type but the function's own
    // would be undefined.
    auto command = reinterpret_cast<decltype(&kdi_cb_command)>(callbacks[KDI_CB_COMMAND]);
    nested->answer = command("supports expr sizeof");
}

TEST_F(KdiCommandsSim, AStringFromInsideADoLineAnswersZero) {
    // Opening the same library again yields the same instance, so the hook set here is the one the
    // debugger's copy calls. This extra reference also keeps stub valid after CloseKdi.
    void *pin = dlopen(KDISTUB_FULL, RTLD_NOW);
    ASSERT_NE(pin, nullptr);
    KdiStub *stub = reinterpret_cast<KdiStubControlFn>(dlsym(pin, "kdistub_control"))();
    Nested nested;
    stub->eventHook = AnswerTheStep;
    stub->eventHookData = &nested;
    kdi_open_library(KDISTUB_FULL);
    ASSERT_EQ(KdiDllLoaded(), 1);
    StopAtMain();
    EXPECT_EQ(Cmd("do si"), "1") << Output();
    EXPECT_EQ(nested.events, 1);
    EXPECT_EQ(nested.answer, "0");
    // The same string succeeds outside the event, so the "0" came from the nesting.
    EXPECT_EQ(Cmd("supports expr sizeof"), "1");
    // The hook data points at a local, so the hook goes before nested does.
    stub->eventHook = nullptr;
    CloseKdi();
    dlclose(pin);
}

TEST_F(KdiCommandsSim, ExecuteRunsFromStartToEnd) {
    StopAtMain();
    // The user's breakpoint on the way is withdrawn for the run and stays.
    ASSERT_EQ(HandleWinCmdInput(nullptr, "break sum_squares"), 1);
    // Puts the breakpoint into the target now, so that the run really meets an installed one.
    ASSERT_EQ(bp_admin_install_breakpoints(v->bpAdmin), 0);
    Output();
    ADRT square = Entry("square");
    EXPECT_EQ(Cmd("execute fill_table square"), "1");
    EXPECT_EQ(v->adrPC, square);
    EXPECT_EQ(Pc(), OffsetFAdrt(square));
    // The position is square's opening line.
    EXPECT_EQ(v->ppdCur, sym_search_function_by_name(v, "square"));
    EXPECT_GE(v->iline, 15);
    EXPECT_LE(v->iline, 16);
    EXPECT_EQ(CmdInterpreterBusy(), 0);
    // The temporary breakpoint is used up; the user's is still there.
    Output();
    EXPECT_EQ(HandleWinCmdInput(nullptr, "l b"), 1);
    std::string list = Output();
    EXPECT_NE(list.find("sum_squares"), std::string::npos) << list;
    // "sum_squares" has an "s" after "square", so this pattern matches only an entry for square
    // itself.
    EXPECT_EQ(list.find("square ("), std::string::npos) << list;
    EXPECT_EQ(list.find("TEMP"), std::string::npos) << list;
}

TEST_F(KdiCommandsSim, ExecuteWithAStartThatDoesNotParseRunsNothing) {
    StopAtMain();
    uint32_t pc = Pc();
    const std::string cases[] = {
        "execute nosuch square",
        "execute fill_table nosuch",
        "execute fill_table",
        "execute   ",
        // The formatted expression would not fit its 128 bytes.
        "execute " + std::string(60, '(') + "fill_table" + std::string(60, ')') + " square",
        "execute fill_table " + std::string(60, '(') + "square" + std::string(60, ')'),
    };
    for (const std::string &text : cases) {
        EXPECT_EQ(Cmd(text), "0") << text;
        // An unchanged program counter shows that the target never ran.
        EXPECT_EQ(Pc(), pc) << text;
    }
    // Just fitting: runs.
    EXPECT_EQ(Cmd("execute " + std::string(50, '(') + "fill_table" + std::string(50, ')') + " square"), "1");
}

TEST_F(KdiCommandsSim, ExecuteThatNeverReachesTheEndStopsWhereTheTargetStops) {
    StopAtMain();
    // square returns into the start-up code, which stops at F_exit: the
    // program counter is past its stop instruction.
    EXPECT_EQ(Cmd("execute square fill_table"), "0");
    EXPECT_EQ(v->adrPC, AdrtAddOffset(Label("F_exit"), 1));
    EXPECT_EQ(CmdInterpreterBusy(), 0);
    // The temporary breakpoint at fill_table was never hit, yet it must be gone too.
    EXPECT_EQ(HandleWinCmdInput(nullptr, "l b"), 1);
    EXPECT_NE(Output().find("No breakpoints set"), std::string::npos);
}

// Unlike "do", "execute" runs at once while the interpreter is busy. It must then leave the flag
// as it found it, since the outer command is still running.
TEST_F(KdiCommandsSim, ARunFromInsideACommandLeavesItBusy) {
    StopAtMain();
    SetCmdInterpreterBusy();
    EXPECT_EQ(Cmd("execute fill_table square"), "1");
    EXPECT_NE(CmdInterpreterBusy(), 0);
    SetCmdInterpreterRdy();
}

}  // namespace
