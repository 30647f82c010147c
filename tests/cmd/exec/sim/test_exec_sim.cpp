// The continue command's count on the demo program in our simulator: it
// becomes the count of the breakpoint the target stopped at.
#include <string>

#include "cmd/cmd.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

class ExecSim : public ExprSim {
protected:
    void SetUp() override {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        gdi_DiGdiGetFeatures(&v->features);
        if (!v->bpAdmin)
            bp_qpk_init_admin(v);
        ASSERT_NE(v->bpAdmin, nullptr);
        vcmdDef = 0;
        Output();
    }
};

TEST_F(ExecSim, ACountSetsTheCountOfTheBreakpointStoppedAt) {
    // square is called with 0; 0, 1; 0, 1, 2; ... Stopped at its third call
    // (1), the next stop is the fourth (0), three calls on the sixth (2).
    ASSERT_EQ(HandleCmdInputWoLockingGdi("rst; s"), 1) << Output();
    const char *options[] = {"addr=square"};
    bp_breakpoint_t *bp = bp_admin_add_breakpoint(v->bpAdmin, "code", options, 1);
    ASSERT_NE(bp, nullptr);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(HandleCmdInputWoLockingGdi("C"), 1) << Output();
    ASSERT_EQ(bp_admin_get_current_breakpoint(v->bpAdmin), bp) << Output();
    Output();
    ASSERT_EQ(HandleCmdInputWoLockingGdi("(v)"), 1);
    EXPECT_EQ(Output(), "v = 1\n");
    ASSERT_EQ(HandleCmdInputWoLockingGdi("3 C"), 1) << Output();
    Output();
    ASSERT_EQ(HandleCmdInputWoLockingGdi("(v)"), 1);
    EXPECT_EQ(Output(), "v = 2\n");
}

}  // namespace
