// The GUI's start and its ends on the demo: the command window maps with
// the menu bar, File's Exit (and the command window's close box) end the
// program with status 0 and store the desktop, the command window comes
// back where it was moved, an unattended run's watchdog ends it as failed,
// without a display it says how to start, an output log named by -R holds
// the session, and scripts/run.sh brings the GUI up when a display is set
// and stops at main as a user's first lines ask.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

// The time the command window has to map, from the start.
constexpr long kMapMs = 5000;

std::vector<std::string> DemoArgs(std::vector<std::string> more = {}) {
    std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i",
                                  "--desktop_options_save"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The value of a "name: value" line of the settings file; "" when absent.
std::string Setting(const std::string &ini, const std::string &name) {
    size_t at = ini.find("\n" + name + ":");
    if (at == std::string::npos)
        at = ini.rfind(name + ":", 0) == 0 ? 0 : std::string::npos;
    else
        at++;
    if (at == std::string::npos)
        return "";
    size_t begin = ini.find_first_not_of(' ', at + name.size() + 1);
    size_t end = ini.find('\n', at);
    return begin == std::string::npos ? "" : ini.substr(begin, end == std::string::npos ? end : end - begin);
}

class GuiStart : public ::testing::Test {
protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    Window StartOnDemo(Session &s, std::vector<std::string> more = {}) {
        std::string why;
        if (!Start(s, DemoArgs(more), &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        return WaitWindow(s, "Command", kMapMs);
    }
    // File, Exit (the last entry) chosen by real input.
    void FileExit(Session &s, Window command) {
        std::vector<Box> file = OpenMenu(s, command, 0);
        ASSERT_FALSE(file.empty()) << "File did not open";
        ASSERT_TRUE(Click(s, file.back()));
        ASSERT_TRUE(WaitExit(s)) << "still running after Exit";
    }
};

TEST_F(GuiStart, TheCommandWindowMapsWithinFiveSecondsWithTheMenuBar) {
    Window command = StartOnDemo(run);
    ASSERT_NE(command, 0u) << "no command window within " << kMapMs << " ms";
    EXPECT_EQ(WindowName(run, command), "Command: Quorvex");
    // Menu bar 1052: File, Edit, View, Run, Breakpoints, Data, Analysis,
    // Options, Help.
    EXPECT_EQ(MenuBarTitles(run, command).size(), 9u);
    // File holds 13 commands and 2 separators, Exit last.
    EXPECT_EQ(OpenMenu(run, command, 0).size(), 15u);
    // The task window is not the main window: it is not shown.
    EXPECT_EQ(WaitWindow(run, "Quorvex", 200), 0u);
}

TEST_F(GuiStart, FileExitEndsWithStatusZeroAndStoresTheDesktop) {
    Window command = StartOnDemo(run);
    ASSERT_NE(command, 0u) << "no command window";
    FileExit(run, command);
    EXPECT_EQ(ExitStatus(run), 0);
    std::string ini = Ini(run);
    EXPECT_EQ(Setting(ini, "ini_version"), "1.3") << ini;
    EXPECT_NE(Setting(ini, "window_command.rectangle"), "") << ini;
}

// -R with an absolute path logs the session's output there: the start-up's
// lines and a typed command's answer are in the file after File, Exit.
TEST_F(GuiStart, AnOutputLogNamedWithAnAbsolutePathHoldsTheSession) {
    std::string log = std::filesystem::temp_directory_path() / ("qpk_e2e_log_" + std::to_string(getpid()));
    std::filesystem::remove(log);
    Window command = StartOnDemo(run, {"-R", log});
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(FocusCommandLine(run, command));
    ASSERT_TRUE(TypeCommand(run, command, "l b"));
    ASSERT_TRUE(WaitFor(run, [&] { return Record(run).size() >= 2; }));
    FileExit(run, command);
    std::string text = ReadFile(log);
    std::filesystem::remove(log);
    EXPECT_NE(text.find("Downloading program image from"), std::string::npos) << text;
    EXPECT_NE(text.find("l b"), std::string::npos) << text;
}

TEST_F(GuiStart, TheCommandWindowsCloseBoxQuitsAsExitDoes) {
    Window command = StartOnDemo(run);
    ASSERT_NE(command, 0u) << "no command window";
    DeleteWindow(run, command);
    ASSERT_TRUE(WaitExit(run)) << "still running after WM_DELETE_WINDOW";
    EXPECT_EQ(ExitStatus(run), 0);
}

TEST_F(GuiStart, AMovedCommandWindowReopensWhereItWasLeft) {
    Window command = StartOnDemo(run);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(MoveWindow(run, command, 300, 200)) << "the window did not move";
    FileExit(run, command);
    std::string ini = Ini(run);
    ASSERT_NE(Setting(ini, "window_command.rectangle"), "") << ini;

    Session again;
    again.iniText = ini;
    Window reopened = StartOnDemo(again);
    if (reopened) {
        Box at = WindowBox(again, reopened);
        EXPECT_EQ(at.x, 300) << Setting(ini, "window_command.rectangle");
        EXPECT_EQ(at.y, 200) << Setting(ini, "window_command.rectangle");
    } else {
        ADD_FAILURE() << "no command window on the second start:\n" << Stderr(again);
    }
    Stop(again);
}

TEST_F(GuiStart, TheWatchdogEndsAnUnattendedRunAsFailed) {
    ASSERT_NE(StartOnDemo(run, {"--timeout=2"}), 0u) << "no command window";
    ASSERT_TRUE(WaitExit(run)) << "the watchdog did not end the run";
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_NE(Stdout(run).find("FATAL: Timer expired!\n"), std::string::npos) << Stdout(run);
    // The start-up ran with every switch given: "-i" downloaded the demo.
    EXPECT_NE(Stdout(run).find("Downloading program image from"), std::string::npos) << Stdout(run);
}

TEST_F(GuiStart, WithoutADisplayItSaysHowToStartAndExitsWithTwo) {
    std::string why;
    ASSERT_TRUE(Start(run, DemoArgs(), &why, false)) << why;
    ASSERT_TRUE(WaitExit(run));
    EXPECT_EQ(ExitStatus(run), 2);
    std::string err = Stderr(run);
    EXPECT_EQ(err.rfind("qpk: cannot open the X display; start it with -nw\n", 0), 0u) << err;
}

TEST_F(GuiStart, RunShBringsTheGuiUpOnTheDemoWhenADisplayIsSet) {
    // run.sh builds first: with this build's own configuration that is a
    // check that finds everything up to date.
    setenv("QPK_BUILD_DIR", BuildDir().c_str(), 1);
    setenv("QPK_SANITIZE", QPK_TEST_SANITIZE, 1);
    setenv("QPK_WERROR", QPK_TEST_WERROR, 1);
    setenv("QPK_BUILD_TYPE", QPK_TEST_BUILD_TYPE, 1);
    run.program = std::string(QPK_SOURCE_DIR) + "/scripts/run.sh";
    // run.sh runs qpk in the build directory, whose settings file the
    // session writes (the breakpoint below among them) and every qpk
    // started elsewhere without one of its own reads: it is put back as it
    // was, however the test ends.
    struct Keep {
        Session &run;
        std::string path = BuildDir() + "/qpk.ini";
        bool had = std::filesystem::exists(path);
        std::string text = had ? ReadFile(path) : "";
        ~Keep() {
            Stop(run);
            if (had)
                std::ofstream(path, std::ios::trunc) << text;
            else
                std::filesystem::remove(path);
        }
    } keep{run};
    std::string why;
    ASSERT_TRUE(Start(run, {}, &why)) << why;
    Window command = WaitWindow(run, "Command", 10 * kDeadlineMs);
    ASSERT_NE(command, 0u) << "run.sh brought no command window up";
    // A user's first lines: a breakpoint on main and Continue stop there.
    ASSERT_TRUE(FocusCommandLine(run, command));
    ASSERT_TRUE(TypeCommand(run, command, "break main"));
    ASSERT_TRUE(TypeCommand(run, command, "C"));
    EXPECT_TRUE(WaitFor(run, [&] { return Stdout(run).find("main#") != std::string::npos; }))
        << "no stop at main:\n" << Stdout(run);
}

}  // namespace
