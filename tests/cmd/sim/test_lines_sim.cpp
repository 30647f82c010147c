// Command lines on the demo program in the simulator's memory: bare
// expressions shown and kept as the last displayed value, and the empty line
// that shows the next item.
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "value/se.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class LinesSim : public ExprSim {
protected:
    void SetUp() override {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        ASSERT_NE(v->pseSpare, nullptr);
        vcmdDef = 0;
        Output();
    }
};

TEST_F(LinesSim, EachBareExpressionOfALineIsShownAndKept) {
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g_color; g_pt"), 1);
    EXPECT_EQ(Output(), "g_color = GREEN\ng_pt = struct point {\n    x = 1;\n    y = 2;\n}\n");
    ASSERT_NE(v->pseSpare->name, nullptr);
    EXPECT_STREQ(v->pseSpare->name, "g_pt");
    EXPECT_EQ(vcmdDef, 2);
}

TEST_F(LinesSim, AnEmptyLineAfterAValueShowsTheNextItem) {
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g_color"), 1) << Output();
    Output();
    // The item after g_color, shown by its address in g_color's type.
    EXPECT_EQ(HandleCmdInputWoLockingGdi(""), 1);
    EXPECT_EQ(Output(), "_X:0x1C = RED\n");
    EXPECT_EQ(vcmdDef, 2);
}

TEST_F(LinesSim, AStructIsShownAndAnUnknownNameRefused) {
    // A struct is shown, never converted to a count.
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g_pt"), 1) << Output();
    EXPECT_EQ(HandleCmdInputWoLockingGdi("zz"), 0);
    EXPECT_EQ(Output(), "g_pt = struct point {\n    x = 1;\n    y = 2;\n}\nUnknown name 'zz'");
}

// Only a number, signed or not, is a source line: a computed value such as
// an array element or a sum is shown.
TEST_F(LinesSim, ComputedValuesAreShownNotTakenForLines) {
    // The downloaded table is still all zeros; its element is shown by its
    // address.
    EXPECT_EQ(HandleCmdInputWoLockingGdi("g_table[3]"), 1) << Output();
    EXPECT_EQ(Output(), "_X:0x15 = 0\n");
    EXPECT_EQ(vcmdDef, 2);
    EXPECT_EQ(HandleCmdInputWoLockingGdi("1+2"), 1);
    EXPECT_EQ(Output(), "3\n");
    EXPECT_EQ(vcmdDef, 2);
    // A signed number is still a line move.
    EXPECT_EQ(HandleCmdInputWoLockingGdi("-3"), 1);
    Output();
    EXPECT_EQ(vcmdDef, 1);
}

}  // namespace
