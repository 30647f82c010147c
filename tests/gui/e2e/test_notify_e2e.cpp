// Message boxes on the demo: a user error at the start shows in an error
// box that Return dismisses, and the debugger goes on; an unattended run
// prints the same message and ends at once as failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

const char kNotFound[] = "File \"nosuch.abs\" not found";

std::vector<std::string> NoSuchArgs(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"nosuch.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class NotifyE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
};

TEST_F(NotifyE2e, AUserErrorAtTheStartIsABoxThatReturnDismisses) {
    std::string why;
    ASSERT_TRUE(Start(run, NoSuchArgs(), &why)) << why;
    Window error = WaitWindow(run, "Error");
    ASSERT_NE(error, 0u) << "no error box";
    ASSERT_TRUE(PressReturnIn(run, error));
    ASSERT_TRUE(WaitGone(run, "Error")) << "Return left the box up";
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "the debugger did not go on";
    std::vector<Box> file = OpenMenu(run, command, 0);
    ASSERT_FALSE(file.empty()) << "File did not open";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    EXPECT_EQ(ExitStatus(run), 0);
}

TEST_F(NotifyE2e, AnUnattendedRunPrintsTheMessageAndEndsAsFailed) {
    std::string why;
    ASSERT_TRUE(Start(run, NoSuchArgs({"--timeout=30"}), &why)) << why;
    ASSERT_TRUE(WaitExit(run, 10000)) << "the run waited for its watchdog";
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_NE((Stdout(run) + Stderr(run)).find(kNotFound), std::string::npos);
}

}  // namespace
