// The call stack of the demo program in our simulator, stopped at the first
// entry into square: square called by sum_squares, called by fill_table,
// called by main. The return addresses come from the simulator's hardware
// stack.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "expr/stackprint.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "tests/symbols/sim/demo_sim.h"
#include "tests/symbols/symbols_testing.h"
#include "tests/testing/demo.h"

namespace {

struct DemoStack : DemoSimTest {
    void SetUp() override
    {
        OpenDemo(false);
        if (IsSkipped() || HasFatalFailure())
            return;
        RunToFunction("square");
        TakeOutput();
    }
};

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each frame with its parameters inline and its locals a line each, every
// value in its default format, as the program holds them at the first entry
// into square (sum_squares(1) called by fill_table with k = 1): square's
// parameter lives in a register, the other values are read where the frame
// walk places each frame.
TEST_F(DemoStack, TraceOfTheFourFramesWithTheirValues)
{
    StackTrace(20, 1);
    std::string got = TakeOutput();
    std::string want = Slurp(std::string(QPK_SOURCE_DIR) + "/tests/symbols/golden/demo_stack.txt");
    EXPECT_EQ(got, want);
    StackTrace(1, 0);
    EXPECT_EQ(TakeOutput(), "square(v=0)\t[demo.c:15]\n");
}

TEST_F(DemoStack, LevelsOfTheStack)
{
    const char *names[4] = {"square", "sum_squares", "fill_table", "main"};
    for (int16_t level = 0; level < 4; level++) {
        SymProcedure *pd = sym_search_function_by_address(v, PcAtStack(level));
        ASSERT_NE(pd, nullptr) << level;
        EXPECT_STREQ(sym_function_name(pd), names[level]);
    }
    EXPECT_EQ(Catch([] { PcAtStack(4); }), "Stack isn't that deep!");
}

TEST_F(DemoStack, OpenStackMakesALevelTheCurrentPosition)
{
    ADRT ret = PcAtStack(2);  // inside line 33, after the call
    OpenStack(2);
    ASSERT_NE(v->ppdCur, nullptr);
    EXPECT_STREQ(sym_function_name(v->ppdCur), "fill_table");
    EXPECT_EQ(v->stackLevel, 2);
    EXPECT_EQ(v->iline, 33);
    EXPECT_EQ(v->adrShown, ret);
    EXPECT_EQ(TakeOutput(), std::string(SbFAdr(ret)) + ":\t        g_table[k] = sum_squares(k);\n");
}

TEST_F(DemoStack, FramesOfNamedFunctions)
{
    ADRT pc, fp, ap;
    SymProcedure *pd = sym_search_function_by_name(v, "sum_squares");
    EXPECT_EQ(Catch([&] { PcFpApFIpd(&pc, &fp, &ap, &pd, 0); }), "Function 'sum_squares' is not at that stack depth");
    pd = sym_search_function_by_name(v, "main");
    EXPECT_EQ(PcFpApFIpd(&pc, &fp, &ap, &pd, -1), 1);
    EXPECT_EQ(pc, PcAtStack(3));
    EXPECT_NE(fp, 0u);
}

}  // namespace
