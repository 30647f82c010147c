// The GUI's start and its ends on the demo: the task window maps with its
// title and menu bar, File's Exit and the window manager's close end the
// program with status 0, and without a display it says how to start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

std::vector<std::string> DemoArgs() {
    return {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"};
}

class GuiStart : public ::testing::Test {
protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\n", Stderr(run).c_str());
        Stop(run);
    }
    Window StartOnDemo() {
        std::string why;
        if (!Start(run, DemoArgs(), &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(run, "Quorvex");
    }
};

TEST_F(GuiStart, TheTaskWindowMapsWithItsTitleAndMenuBar) {
    Window task = StartOnDemo();
    ASSERT_NE(task, 0u) << "no task window";
    EXPECT_EQ(WindowName(run, task), "Quorvex");
    // Menu bar 1052: File, Edit, View, Run, Breakpoints, Data, Analysis,
    // Options, Help; File holds 13 commands and 2 separators, Exit last.
    EXPECT_EQ(MenuBarTitles(run, task).size(), 9u);
    EXPECT_EQ(OpenMenu(run, task, 0).size(), 15u);
}

TEST_F(GuiStart, FileExitEndsTheProgramWithStatusZero) {
    Window task = StartOnDemo();
    ASSERT_NE(task, 0u) << "no task window";
    std::vector<Box> file = OpenMenu(run, task, 0);
    ASSERT_FALSE(file.empty()) << "File did not open";
    ASSERT_TRUE(Click(run, file.back()));
    ASSERT_TRUE(WaitExit(run)) << "still running after Exit";
    EXPECT_EQ(ExitStatus(run), 0);
}

TEST_F(GuiStart, ClosingTheTaskWindowEndsTheProgramWithStatusZero) {
    Window task = StartOnDemo();
    ASSERT_NE(task, 0u) << "no task window";
    DeleteWindow(run, task);
    ASSERT_TRUE(WaitExit(run)) << "still running after WM_DELETE_WINDOW";
    EXPECT_EQ(ExitStatus(run), 0);
}

TEST_F(GuiStart, WithoutADisplayItSaysHowToStartAndExitsWithTwo) {
    std::string why;
    ASSERT_TRUE(Start(run, DemoArgs(), &why, false)) << why;
    ASSERT_TRUE(WaitExit(run));
    EXPECT_EQ(ExitStatus(run), 2);
    std::string err = Stderr(run);
    EXPECT_EQ(err.rfind("qpk: cannot open the X display; start it with -nw\n", 0), 0u) << err;
}

}  // namespace
