// The command window on the demo, by real input: lines typed into its edit
// line run and reach the command record, and its title names the debugger
// mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

class CmdWinE2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    Window StartOnDemo() {
        std::string why;
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"};
        if (!Start(run, args, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(run, "Command", 5000);
    }
    // Waits until the record holds a line beginning with text.
    bool WaitRecorded(const std::string &text) {
        for (int i = 0; i < 100; i++) {
            std::vector<std::string> lines = Record(run);
            if (std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(text, 0) == 0; }))
                return true;
            WaitWindow(run, "no such window", 100);
        }
        return false;
    }
};

TEST_F(CmdWinE2e, TypedLinesRunAndTheTitleNamesTheMode) {
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    EXPECT_EQ(WindowName(run, command), "Command: Quorvex");
    ASSERT_TRUE(TypeLineIn(run, command, "break main"));
    EXPECT_TRUE(WaitRecorded("break main")) << Stdout(run);
    ASSERT_TRUE(TypeLineIn(run, command, "C"));
    EXPECT_TRUE(WaitRecorded("C")) << Stdout(run);
}

}  // namespace
