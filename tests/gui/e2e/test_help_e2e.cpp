// Help from the Load Program dialog, by real input: qpk runs from a program
// directory of the test's own (links to the build's qpk and its run-time
// files) that holds a stand-in help browser, a script that writes its
// arguments and what it reads from the descriptor it is given to a file.
// Help in the dialog starts it with the dialog's topic; Help again reaches
// it over the pipe.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpE2e : public ::testing::Test {
protected:
    Session run;
    std::string progDir, log;
    void SetUp() override {
        char tmpl[] = "/tmp/qpk_help_prog_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        progDir = tmpl;
        log = progDir + "/browser.log";
        // The program, the resource file and the libraries it finds beside
        // itself, each a link into the build directory.
        for (const fs::directory_entry &e : fs::directory_iterator(BuildDir())) {
            std::string name = e.path().filename().string();
            if (name != "dezazozo")
                fs::create_symlink(e.path(), progDir + "/" + name);
        }
        // Non-blocking reads of its descriptor (the pipe's read end is so)
        // for as long as qpk, its parent, runs.
        std::ofstream out(progDir + "/dezazozo");
        out << "#!/bin/sh\n"
            << "echo \"argv $*\" >> " << log << "\n"
            << "fd=$(expr \"${1#-ifd=}\" + 0)\n"
            << "while kill -0 $PPID 2>/dev/null; do\n"
            << "  cat <&$fd >> " << log << " 2>/dev/null\n"
            << "  sleep 0.01\n"
            << "done\n";
        out.close();
        chmod((progDir + "/dezazozo").c_str(), 0755);
        run.program = progDir + "/qpk";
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
