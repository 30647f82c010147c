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

namespace {

std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir ? dir : ".";
}

// qpk -nw with spin.abs loaded, on a pseudo-terminal, in a scratch directory.
struct Pty {
    int master = -1;
    pid_t pid = -1;
    std::string out, dir;

    Pty() {
        char tmpl[] = "/tmp/qpk_exec_pty_XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        std::string copy = "cp '" SPIN_ABS "' '" + dir + "/'";
        if (system(copy.c_str()) != 0)
            ADD_FAILURE() << "spin.abs not copied";
        struct termios tio {};
        cfmakeraw(&tio);
        tio.c_lflag |= ICANON | ISIG | ECHO;
        tio.c_iflag |= ICRNL;
        tio.c_oflag |= OPOST | ONLCR;
        tio.c_cc[VINTR] = 3;
        tio.c_cc[VEOF] = 4;
        tio.c_cc[VMIN] = 1;
        pid = forkpty(&master, nullptr, &tio, nullptr);
        if (pid == 0) {
            std::string tcfg = BuildDir() + "/sim56300.tcfg";
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            execl(QPK_PROGRAM, QPK_PROGRAM, "spin.abs", "-nw", "-tcfg", tcfg.c_str(), "-i",
                  (char *)nullptr);
            _exit(127);
        }
    }
    ~Pty() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
        std::string rm = "rm -rf '" + dir + "'";
        if (system(rm.c_str()) != 0)
            ADD_FAILURE() << "scratch directory left";
    }
    void Send(const std::string &s) {
        if (write(master, s.data(), s.size()) != (ssize_t)s.size())
            ADD_FAILURE() << "not sent";
    }
    // Reads until the output from position from on holds text; false after
    // the seconds or at the end of the output.
    bool WaitFor(const std::string &text, size_t from, int seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (out.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            struct pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                return false;
            out.append(buf, (size_t)n);
        }
        return true;
    }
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
    t.Send("\x03");
    auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(t.WaitFor("Program stopped by user.", mark)) << t.out;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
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
    ASSERT_TRUE(t.WaitFor("qpk>", mark + 8, 5)) << t.out;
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
