// The ground's hook table: with the defaults (no interpreter, no display
// above the ground) every service still answers safely, and the installed
// table is the interpreter's.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"
#include "support/sys.h"

namespace {

// Puts the defaults in for one test and the installed table back after it.
class GroundDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole table is copied by value, so TearDown puts back every hook, including one that
        // a test might replace itself.
        saved = ground_hooks;
        ground_hooks = ground_hook_defaults;
    }
    void TearDown() override { ground_hooks = saved; }
    GroundHooks saved{};
};

// Uses TEST and not the fixture: GroundDefaults would put the defaults in, and each pair compared
// here would then be equal.
TEST(GroundHooks, TheInterpreterInstallsItsAnswersBeforeMain) {
    EXPECT_NE(ground_hooks.box, ground_hook_defaults.box);
    EXPECT_NE(ground_hooks.shutdown, ground_hook_defaults.shutdown);
    EXPECT_NE(ground_hooks.print_window, ground_hook_defaults.print_window);
}

TEST_F(GroundDefaults, BoxesArePrintedErrorsOnStderrNotesOnStdout) {
    // Both streams are captured together, so a box that lands on the wrong one fails both
    // comparisons.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    DisplayNote("disk %s is full (100%%)", "d0");
    DisplayMsg("done");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "disk d0 is full (100%)\n");
    EXPECT_EQ(out, "done\n");
}

TEST_F(GroundDefaults, AUserErrorStillUnwindsAndTheHookStillGetsItsText) {
    // The hook is a plain function pointer, so the lambda can capture nothing; a static string is
    // still reachable from it.
    static std::string text;
    text.clear();
    PrintHookFn fn = print_uerror_hook;
    void *data = print_uerror_hook_data;
    print_uerror_hook = [](const char *t, void *) -> const char * {
        text += t;
        return t;
    };
    int code = 0;
    try {
        // The recovery point lives inside the try block, so it is already destroyed when the
        // handler reads the code.
        RecoveryPoint rp;
        UError("no symbol %s", "main");
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    print_uerror_hook = fn;
    print_uerror_hook_data = data;
    EXPECT_EQ(code, UNWIND_USER_ERROR);
    EXPECT_EQ(text, "no symbol main");
}

TEST_F(GroundDefaults, OutputWithTheDisplayFlagSetButNoDisplayGoesNowhere) {
    // This local hides the fixture's member of the same name; TearDown still restores the hook
    // table from the member.
    int16_t saved = vfWindows;
    vfWindows = 1;
    testing::internal::CaptureStdout();
    Xprintf("text %d\n", 1);
    WriteMsg("message\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(recompute_more(7), 7);
    EXPECT_EQ(vcMoreLines, 24);
    vfWindows = saved;
    // Runs after the flag is back, so it works under the restored vfWindows and not under the
    // test's 1.
    recompute_more(0);
}

TEST_F(GroundDefaults, ACtrlCStillUnwindsToTheRecoveryPoint) {
    // Posting throws nothing, even with no recovery point yet; the unwind starts in
    // ServiceInterruptRequest, which also leaves no request pending.
    PostInterruptRequest();
    int code = 0;
    try {
        RecoveryPoint rp;
        ServiceInterruptRequest();
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_EQ(InterruptPending(), 0);
}

TEST_F(GroundDefaults, AHaltRequestWhileNobodyIsBusyIsDropped) {
    flag_halt_request(0);
    service_halt_request();
    EXPECT_EQ(halt_requested(), 0);
    EXPECT_EQ(InterruptPending(), 0);
}

TEST_F(GroundDefaults, DeathPrintsTheFatalTextAndEndsWithTheFatalStatus) {
    // Death ends the process, so it runs in a child, whose standard error must contain the
    // formatted text.
    EXPECT_EXIT(Death("broken %d", 3), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - broken 3");
}

TEST_F(GroundDefaults, AStartUpErrorWithNoDialogEndsTheProgramCleanly) {
    EXPECT_EXIT(InitError(0, "no target"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
