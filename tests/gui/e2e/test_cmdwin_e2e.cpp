// The command window on the demo, by real input: its title names the
// debugger mode, and its close box ends the session keeping the window's
// place.
#include <gtest/gtest.h>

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
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                                      "--desktop_options_save"};
        if (!Start(run, args, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(run, "Command", 5000);
    }
};

TEST_F(CmdWinE2e, TheTitleNamesTheModeAndTheCloseBoxEndsTheSessionKeepingThePlace) {
    Window command = StartOnDemo();
    ASSERT_NE(command, 0u) << "no command window";
    EXPECT_EQ(WindowName(run, command), "Command: Quorvex");
    DeleteWindow(run, command);
    ASSERT_TRUE(WaitExit(run)) << "still running after the close box";
    EXPECT_NE(Ini(run).find("window_command.rectangle"), std::string::npos) << Ini(run);
}

}  // namespace
