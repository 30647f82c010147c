// Ctrl-C on a terminal while the target runs: a "C" of a program that never
// ends stops with "Program stopped by user." and the next step steps; a
// count of steps ends early.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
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

// qpk -nw with spin.abs loaded, on a pseudo-terminal, in a scratch directory.
struct SpinDir : ScratchDir {
    SpinDir() {
        std::string copy = "cp '" SPIN_ABS "' '" + dir + "/'";
        if (system(copy.c_str()) != 0)
            ADD_FAILURE() << "spin.abs not copied";
    }
};

struct Pty : SpinDir, PtyRun {
    Pty()
        : PtyRun([this] {
              std::string tcfg = BuildDir() + "/sim56300.tcfg";
              if (chdir(dir.c_str()) != 0)
                  _exit(126);
              execl(QPK_PROGRAM, QPK_PROGRAM, "spin.abs", "-nw", "-tcfg", tcfg.c_str(), "-i",
                    (char *)nullptr);
          }) {}
    // A command line and the prompt that follows it; the output's position
    // before it.
    size_t Line(const std::string &line) {
        size_t mark = out.size();
        Send(line + "\n");
        EXPECT_TRUE(WaitFor(line, mark)) << out;
        return mark;
    }
};

TEST(CtrlC, StopsARunAndTheNextStepSteps) {
    Pty t;
    ASSERT_TRUE(t.WaitFor("qpk>", 0)) << t.out;
    size_t mark = t.Line("rst");
    ASSERT_TRUE(t.WaitFor("qpk>", mark + 4)) << t.out;
    mark = t.Line("C");
    // The target runs: no prompt comes back by itself.
    EXPECT_FALSE(t.WaitFor("qpk>", mark, 1)) << t.out;
    // The program never ends: only the Ctrl-C can stop it.
    t.Send("\x03");
    ASSERT_TRUE(t.WaitFor("Program stopped by user.", mark)) << t.out;
    ASSERT_TRUE(t.WaitFor("qpk>", mark + 1)) << t.out;
    // The loop has no source lines: "s" steps by instruction, to the nop or
    // the jump of the loop.
    mark = t.Line("s");
    ASSERT_TRUE(t.WaitFor("qpk>", mark + 2)) << t.out;
    std::string step = t.out.substr(mark);
    EXPECT_NE(step.find("Using machine single step."), std::string::npos) << step;
    EXPECT_TRUE(step.find("Lspin:") != std::string::npos || step.find("jmp") != std::string::npos)
        << step;
    EXPECT_EQ(step.find("stopped"), std::string::npos) << step;
}

TEST(CtrlC, EndsACountOfSteps) {
    Pty t;
    ASSERT_TRUE(t.WaitFor("qpk>", 0)) << t.out;
    size_t mark = t.Line("rst");
    ASSERT_TRUE(t.WaitFor("qpk>", mark + 4)) << t.out;
    // Far more steps than the test's time allows: only the Ctrl-C ends them.
    mark = t.Line("60000 s");
    ASSERT_TRUE(t.WaitFor("Lspin", mark)) << t.out;
    t.Send("\x03");
    ASSERT_TRUE(t.WaitFor("qpk>", mark + 8, 30)) << t.out;
    size_t steps = 0;
    for (size_t at = t.out.find("Using machine", mark); at != std::string::npos;
         at = t.out.find("Using machine", at + 1))
        steps++;
    EXPECT_LT(steps, 60000u);
    EXPECT_GT(steps, 0u) << t.out.substr(mark);
    mark = t.Line("s");
    EXPECT_TRUE(t.WaitFor("qpk>", mark + 2)) << t.out;
}

}  // namespace
