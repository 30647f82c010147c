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

namespace {

std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir ? dir : ".";
}

// qpk -nw on the simulator on a pseudo-terminal, in a scratch directory.
struct Pty {
    int master = -1;
    pid_t pid = -1;
    std::string out, dir;

    Pty() {
        char tmpl[] = "/tmp/qpk_term2_pty_XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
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
            execl(QPK_PROGRAM, QPK_PROGRAM, "-nw", "-tcfg", tcfg.c_str(), (char *)nullptr);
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
    // 10 seconds or at the end of the output.
    bool WaitFor(const std::string &text, size_t from) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
    // The exit status, or -1 when it did not end within 10 seconds.
    int Status() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            // Drain what it writes, so that it is never blocked on output;
            // a closed terminal reads at once, so wait a little then.
            struct pollfd p = {master, POLLIN, 0};
            ssize_t n = 0;
            char buf[4096];
            if (poll(&p, 1, 100) > 0)
                n = read(master, buf, sizeof buf);
            if (n > 0)
                out.append(buf, (size_t)n);
            else
                usleep(10000);
        }
        return -1;
    }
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
