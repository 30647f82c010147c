// Source-line addresses for the breakpoint commands on the demo program's
// symbols: the view's own file stands in for a missing module or file.
#include <string>

#include "cmd/targetcmd.h"
#include "exec/process.h"
#include "symbols/symbols.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class TargetSim : public ExprSim {
protected:
    void SetUp() override {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
    }
};

// demo.c: line 25 is the loop of sum_squares, line 36 the start of main.
TEST_F(TargetSim, LinesOfTheViewsFileWithoutAModule) {
    v->adrShown = P(0x158);
    EXPECT_EQ(AdrOfSourceLine(v, nullptr, nullptr, -1), P(0x158));
    EXPECT_EQ(AdrOfSourceLine(v, nullptr, nullptr, 25), P(0x120));
    v->adrShown = P(0x120);
    EXPECT_EQ(AdrOfSourceLine(v, nullptr, nullptr, -1), P(0x120));
    EXPECT_EQ(AdrOfSourceLine(v, nullptr, nullptr, 36), P(0x158));
}

TEST_F(TargetSim, LinesOfAGivenModuleAndFile) {
    SymModule *module = sym_search_module_by_address(v, P(0x158));
    ASSERT_NE(module, nullptr);
    const char *file = sym_search_srcfile_by_module_address(v, module, P(0x158));
    ASSERT_NE(file, nullptr);
    v->adrShown = P(0);  // no source there: only the given file counts
    EXPECT_EQ(AdrOfSourceLine(v, module, file, 25), P(0x120));
    EXPECT_EQ(AdrOfSourceLine(v, module, file, 36), P(0x158));
}

}  // namespace
