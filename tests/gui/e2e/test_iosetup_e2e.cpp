// The symbol browser and the I/O simulation set-up dialog in qpk on the
// demo, by real input: Edit, Find Symbol... brings up the browser and
// Options, Target I/O Setup... the tabbed dialog; the window manager's
// close request takes each down again without touching the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/e2e/gui_driver.h"

namespace {

using namespace gui_e2e;

enum { kEdit = 1, kFindSymbol = 8, kOptions = 7, kTargetIo = 3 };

class IoSetupE2e : public ::testing::Test {
protected:
    Session run;
    void TearDown() override
    {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
};

TEST_F(IoSetupE2e, BothDialogsOpenFromTheMenusAndClose)
{
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command");
    ASSERT_NE(command, 0u) << "no command window";

    ASSERT_TRUE(ChooseMenuPath(run, command, {kEdit, kFindSymbol}));
    Window browser = WaitWindow(run, "Find Symbol");
    ASSERT_NE(browser, 0u) << "no symbol browser";
    DeleteWindow(run, browser);
    ASSERT_TRUE(WaitGone(run, "Find Symbol"));

    ASSERT_TRUE(ChooseMenuPath(run, command, {kOptions, kTargetIo}));
    Window setup = WaitWindow(run, "I/O Simulation Setup");
    ASSERT_NE(setup, 0u) << "no I/O simulation set-up dialog";
    DeleteWindow(run, setup);
    EXPECT_TRUE(WaitGone(run, "I/O Simulation Setup"));
}

}  // namespace
