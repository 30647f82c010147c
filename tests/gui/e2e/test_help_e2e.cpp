// Help from the Load Program dialog, by real input: qpk runs from a program
// directory of the test's own (links to the build's qpk and its run-time
// files) that holds a stand-in help browser, a script that writes its
// arguments and what it reads from the descriptor it is given to a file.
// Help in the dialog starts it with the dialog's topic; Help again reaches
// it over the pipe.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;
namespace fs = std::filesystem;

constexpr long kMapMs = 5000;
enum { kFile = 0 };
enum { kLoadProgram = 0 };
// The Help button of dialog 101 in its client area (resource file).
constexpr int kHelpX = 55, kHelpY = 114;

class HelpE2e : public ::testing::Test {
protected:
    Session run;
    std::string progDir, log;
    void SetUp() override {
        HelpBrowserDir made;
        std::string why;
        bool ok = MakeHelpBrowserDir(run, "qpk_help_prog_", &made, &why);
        progDir = made.dir;
        log = made.log;
        ASSERT_TRUE(ok) << why;
    }
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\nbrowser log:\n%s\n",
                         Stderr(run).c_str(), Stdout(run).c_str(), ReadFile(log).c_str());
        Stop(run);
        if (!progDir.empty())
            fs::remove_all(progDir);
    }
    bool LogHas(const std::string &text) {
        return WaitFor(run, [&] { return ReadFile(log).find(text) != std::string::npos; });
    }
};

TEST_F(HelpE2e, HelpInLoadProgramReachesTheBrowserWithItsTopic) {
    std::string why;
    ASSERT_TRUE(Start(run, {BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg"}, &why)) << why;
    Window command = WaitWindow(run, "Command", kMapMs);
    ASSERT_NE(command, 0u) << "no command window";
    ASSERT_TRUE(ChooseMenuPath(run, command, {kFile, kLoadProgram}));
    Window dlg = WaitWindow(run, "Load Program");
    ASSERT_NE(dlg, 0u) << "no Load Program dialog";
    ASSERT_TRUE(WaitDrawn(run, dlg));
    Box at = WindowBox(run, dlg);
    Box help{at.x + kHelpX, at.y + kHelpY, 1, 1};

    // The first request starts the browser: the read descriptor in four
    // digits, the help file, the topic of dialog 101.
    ASSERT_TRUE(Click(run, help));
    ASSERT_TRUE(LogHas("mfkhelp.hlp 3\n")) << ReadFile(log);
    std::string first = ReadFile(log);
    ASSERT_EQ(first.rfind("argv -ifd=", 0), 0u) << first;
    EXPECT_EQ(first.find(' ', 10), 14u) << first;
    std::string path = first.substr(15, first.find(" 3\n") - 15);
    EXPECT_EQ(path.substr(path.size() - 11), "mfkhelp.hlp") << first;

    // The second goes over the pipe, and nothing is started again.
    ASSERT_TRUE(Click(run, help));
    EXPECT_TRUE(LogHas(path + ";3\n")) << ReadFile(log);
    EXPECT_EQ(ReadFile(log).find("argv", 5), std::string::npos) << "started twice:\n" << ReadFile(log);
    // The dialog is still up for the user.
    EXPECT_NE(WaitWindow(run, "Load Program"), 0u);
}

}  // namespace
