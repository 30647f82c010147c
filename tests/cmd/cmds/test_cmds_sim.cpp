// The listing and bias commands on the demo program in the simulator's
// memory: "l r" the registers, "l p" the procedures, "n" moving them.
#include <string>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "exec/process.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class CmdsSim : public ExprSim {
protected:
    void SetUp() override {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        vcmdDef = 0;
        Output();
    }
    void TearDown() override {
        FDoCommand("n 0");
        ExprSim::TearDown();
    }
    std::string Run(const char *line) {
        HandleCmdInputWoLockingGdi(line);
        return Output();
    }
};

TEST_F(CmdsSim, TheRegistersAreListed) {
    std::string out = Run("l r");
    EXPECT_NE(out.find("PC="), std::string::npos) << out;
    EXPECT_NE(out.find("R0="), std::string::npos) << out;
    EXPECT_EQ(vcmdDef, 0);
    // With a prefix, the registers it begins, read from the target.
    ASSERT_TRUE(SetReg(REG_PC, 0x123));
    EXPECT_EQ(Run("l r pc"), "$PC = 0x000123\n");
}

TEST_F(CmdsSim, TheProceduresAreListedAndMoveWithTheBias) {
    std::string before = Run("l p");
    EXPECT_NE(before.find("main"), std::string::npos) << before;
    EXPECT_EQ(Run("n 0x100; n"), "address bias is 0x100\n");
    std::string after = Run("l p");
    EXPECT_NE(after.find("main"), std::string::npos) << after;
    EXPECT_NE(before, after);
    EXPECT_EQ(Run("n 0; l p"), before);
}

}  // namespace
