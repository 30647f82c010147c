// The program's questions on a terminal: "y" and "n" answer, an empty line
// takes the default, anything else asks again.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/testing/pty.h"

namespace {

std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir ? dir : ".";
}

// qpk -nw on the simulator on a pseudo-terminal, in a scratch directory.
struct Pty : ScratchDir, PtyRun {
    Pty()
        : PtyRun([this] {
              std::string tcfg = BuildDir() + "/sim56300.tcfg";
              if (chdir(dir.c_str()) != 0)
                  _exit(126);
              execl(QPK_PROGRAM, QPK_PROGRAM, "-nw", "-tcfg", tcfg.c_str(), (char *)nullptr);
          }) {}
};

const char kQuestion[] = "Do you really want to quit and abort the command?";

TEST(QuestionOnATerminal, NoKeepsTheSessionAndYesEndsIt) {
    Pty t;
    ASSERT_TRUE(t.WaitFor("qpk>", 0)) << t.out;
    t.Send("q\n");
    ASSERT_TRUE(t.WaitFor(kQuestion, 0)) << t.out;
    size_t mark = t.out.size();
    t.Send("n\n");
    ASSERT_TRUE(t.WaitFor("qpk>", mark)) << t.out;
    t.Send("q\n");
    mark = t.out.size();
    ASSERT_TRUE(t.WaitFor(kQuestion, mark)) << t.out;
    t.Send(" Y \n");
    EXPECT_EQ(t.Status(), 0) << t.out;
}

TEST(QuestionOnATerminal, AnEmptyAnswerTakesTheDefaultAndOtherTextAsksAgain) {
    Pty t;
    ASSERT_TRUE(t.WaitFor("qpk>", 0)) << t.out;
    t.Send("q\n");
    ASSERT_TRUE(t.WaitFor(kQuestion, 0)) << t.out;
    size_t mark = t.out.size();
    t.Send("maybe\n");
    ASSERT_TRUE(t.WaitFor("Please answer y or n", mark)) << t.out;
    EXPECT_EQ(t.out.find("qpk>", mark), std::string::npos) << t.out;
    t.Send("\n");
    EXPECT_EQ(t.Status(), 0) << t.out;
}

}  // namespace
