// The goto commands on the demo program in our simulator, stopped in main:
// "g" moves the program counter to a line of main and refuses lines outside
// any function or in another one, "gi" moves it to an address; the target's
// register, the process record and the current position all follow. Also the
// program-counter service of the download and the edit-source command.
#include <ctime>
#include <string>

#include "cmd/cmd.h"
#include "cmd/gotocmd.h"
#include "exec/process.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "cpu/reg.h"
#include "target/val.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class GotoSim : public ExprSim {
protected:
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        // demo.c is found beside demo.abs, and is not younger than it.
        v->timeFile = (uint32_t)time(nullptr) + 3600;
        InstallSrcSearchPath(DemoBuildDir().c_str());
        RunProgramTo(Line(42));
        if (HasFatalFailure())
            return;
        vcmdDef = 7;
        Output();
    }
    // The first code address of a line of demo.c.
    ADRT Line(int32_t line)
    {
        SymModule *demo = sym_search_module_by_name(v, "demo.c");
        return demo ? sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line) : ADRT_NONE;
    }
    // The program counter as the target holds it.
    static uint32_t TargetPc()
    {
        RegValue pc = GetReg(REG_PC);
        return UInt32FVal(&pc.value);
    }
    // The target, the record and the position are all at adr.
    void ExpectAt(ADRT adr, int32_t line, const char *function)
    {
        EXPECT_EQ(TargetPc(), OffsetFAdrt(adr));
        EXPECT_EQ(v->adrPC, adr);
        EXPECT_EQ(v->iline, line);
        ASSERT_NE(v->ppdCur, nullptr);
        EXPECT_STREQ(sym_function_name(v->ppdCur), function);
    }
};

TEST_F(GotoSim, ALineOfTheCurrentFunctionBecomesTheProgramCounter)
{
    ASSERT_NE(Line(49), ADRT_NONE);
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g 49"), 1) << Output();
    ExpectAt(Line(49), 49, "main");
    EXPECT_EQ(vcmdDef, 0);
    // Backwards as well, and the line may be an expression.
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g 40 + 4"), 1) << Output();
    ExpectAt(Line(44), 44, "main");
    EXPECT_EQ(Output(), "");
}

TEST_F(GotoSim, LinesOutsideTheFunctionAreRefusedAndThePcStays)
{
    struct Case {
        const char *line;
        const char *message;
    } cases[] = {
        {"g 99", "Line number not inside any function scope\n"},
        {"g 17", "You can't goto a line outside of the current function"},
        {"g 33", "You can't goto a line outside of the current function"},
        {"g", "Line number required"},
        {"g; \"not run\"", "Line number required"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HandleCmdInputWoLockingGdi(c.line), 0) << c.line;
        EXPECT_EQ(Output(), c.message) << c.line;
        ExpectAt(Line(42), 42, "main");
    }
}

TEST_F(GotoSim, AnAddressBecomesTheProgramCounter)
{
    ADRT at = Line(33);
    std::string line = std::to_string(OffsetFAdrt(at)) + " gi";
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 1) << Output();
    ExpectAt(at, 33, "fill_table");
    EXPECT_EQ(vcmdDef, 0);
    // A code label gives its address; the current function then is its own.
    EXPECT_EQ(HandleCmdInputWoLockingGdi("square gi"), 1) << Output();
    SymProcedure *sq = sym_search_function_by_name(v, "square");
    ASSERT_NE(sq, nullptr);
    EXPECT_EQ(TargetPc(), OffsetFAdrt(sq->adr));
    EXPECT_EQ(v->ppdCur, sq);
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g 17"), 1) << Output();
    ExpectAt(Line(17), 17, "square");
}

TEST_F(GotoSim, AnAddressIsRequiredAndKeptUnderTheBusMask)
{
    EXPECT_EQ(HandleCmdInputWoLockingGdi("gi"), 0);
    EXPECT_EQ(Output(), "Address required");
    ExpectAt(Line(42), 42, "main");
    // Bits above the program bus are not part of the address.
    ADRT at = Line(52);
    std::string line = std::to_string(0x3000000u | OffsetFAdrt(at)) + " gi";
    EXPECT_EQ(HandleCmdInputWoLockingGdi(line.c_str()), 1) << Output();
    ExpectAt(at, 52, "main");
}

TEST_F(GotoSim, TheDownloadsProgramCounterServiceSetsAndShows)
{
    SetUpc(Line(25));
    ExpectAt(Line(25), 25, "sum_squares");
    // No known address: nothing is written.
    SetUpc(ADRT_NONE);
    ExpectAt(Line(25), 25, "sum_squares");
}

TEST_F(GotoSim, EditingTheSourceWaitsForTheGui)
{
    EXPECT_EQ(HandleCmdInputWoLockingGdi("v"), 1);
    EXPECT_EQ(Output(), "Editing the source in the external editor comes with the GUI\n");
    EXPECT_EQ(vcmdDef, 0);
}

}  // namespace
