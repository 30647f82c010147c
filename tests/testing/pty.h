// A program run on a pseudo-terminal, for tests of what a terminal user
// sees: canonical input with echo, Ctrl-C as the interrupt character, and
// the output read as it comes.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

// A scratch directory in /tmp, removed with what it holds.
struct ScratchDir {
    std::string dir;
    ScratchDir() {
        char tmpl[] = "/tmp/qpk_pty_XXXXXX";
        if (mkdtemp(tmpl))
            dir = tmpl;
        else
            ADD_FAILURE() << "no scratch directory";
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    ~ScratchDir() {
        if (dir.empty())
            return;
        std::string rm = "rm -rf '" + dir + "'";
        if (system(rm.c_str()) != 0)
            ADD_FAILURE() << "scratch directory left";
    }
};

struct PtyRun {
    int master = -1;
    pid_t pid = -1;
    std::string out;  // everything read so far

    // Forks with the pseudo-terminal as the child's terminal; the child
    // runs child (which must exec or _exit).
    explicit PtyRun(const std::function<void()> &child) {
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
            child();
            _exit(127);
        }
    }
    PtyRun(const PtyRun &) = delete;
    PtyRun &operator=(const PtyRun &) = delete;
    ~PtyRun() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }
    void Send(const std::string &s) {
        if (write(master, s.data(), s.size()) != (ssize_t)s.size())
            ADD_FAILURE() << "not sent";
    }
    // Reads until the output from position from on holds text; false after
    // the seconds or at the end of the output.
    bool WaitFor(const std::string &text, size_t from = 0, int seconds = 10) {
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
    // The exit status, or -1 when it did not end within 10 seconds; what
    // it writes meanwhile is read, so that it is never blocked on output.
    int Status() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            // A closed terminal reads at once, so wait a little then.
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
