// The terminal command loop run as a program (loop_driver) on pipes and on
// a pseudo-terminal: prompts, echo of piped lines, errors, end of input,
// Ctrl-D, Ctrl-C, the nested loop, a closed standard output, a fatal signal
// and the paging of the macro list.
#include <gtest/gtest.h>

#include "tests/testing/pty.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The path of the loop_driver program, defined by the build.
const char *kDriver = LOOP_DRIVER;

struct Outcome {
    std::string out, err;
    int status = -1;  // exit status; -1 when it did not exit normally
};

// Runs in the forked child and does not return. If execv fails, _exit ends the child without
// flushing the stdio buffers it shares in copy with the test program, and without running its exit
// handlers.
void exec_driver(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(kDriver));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(kDriver, argv.data());
    _exit(127);
}

// A child ended by a signal gives -1, so it cannot be mistaken for one that exited with a status.
int wait_status(pid_t pid) {
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Runs the driver with input on a pipe (closed after it, unless keepOpen)
// and standard output and error on pipes (output closed at once when
// closeOutput), for at most 10 seconds.
Outcome RunOnPipes(const std::vector<std::string> &args, const std::string &input,
               bool keepOpen = false, bool closeOutput = false) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // While the child held a write end of its own input, it would never see the end of input.
        close(in[1]);
        close(out[0]);
        close(err[0]);
        exec_driver(args);
    }
    close(in[0]);
    // The parent's copies of the write ends must go, or the reads below would not report end of
    // file when the child exits.
    close(out[1]);
    close(err[1]);
    if (closeOutput)
        close(out[0]);
    // A driver that ends before it reads its input would otherwise take the test program down with
    // it; now write fails and is reported.
    signal(SIGPIPE, SIG_IGN);
    // The whole input is written before any output is read, so it has to stay small enough for the
    // pipes to hold.
    if (write(in[1], input.data(), input.size()) != (ssize_t)input.size())
        ADD_FAILURE() << "input not written";
    if (!keepOpen)
        close(in[1]);
    Outcome r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool outOpen = !closeOutput, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        // poll ignores a negative descriptor, so a stream that has ended drops out while the other
        // is still read.
        struct pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (poll(p, 2, 100) <= 0)
            continue;
        char buf[4096];
        for (int i = 0; i < 2; i++) {
            // A hang-up may come without data. It goes to read as well, which returns 0 and marks
            // the stream as ended.
            if (!(p[i].revents & (POLLIN | POLLHUP)))
                continue;
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n <= 0) {
                (i ? errOpen : outOpen) = false;
                continue;
            }
            (i ? r.err : r.out).append(buf, (size_t)n);
        }
    }
    if (outOpen || errOpen) {
        ADD_FAILURE() << "the loop did not end";
        // Without the kill, the wait below could block for ever on a loop that hangs.
        kill(pid, SIGKILL);
    }
    r.status = wait_status(pid);
    if (keepOpen)
        close(in[1]);
    if (!closeOutput)
        close(out[0]);
    close(err[0]);
    return r;
}

TEST(LoopOnPipes, EachLineIsEchoedBehindThePromptAndEndOfInputEndsTheRunCleanly) {
    Outcome r = RunOnPipes({"top"}, "\"hello\"\n\"two\"; \"three\"\n");
    EXPECT_EQ(r.out, "qpk>\"hello\"\nhello\nqpk>\"two\"; \"three\"\ntwo\nthree\nqpk>\n");
    EXPECT_EQ(r.status, 0);
}

TEST(LoopOnPipes, QueuedLinesRunBeforeThePrompt) {
    Outcome r = RunOnPipes({"queued"}, "\"typed\"\n");
    EXPECT_EQ(r.out, "queued\nqpk>\"typed\"\ntyped\nqpk>\n");
    EXPECT_EQ(r.status, 0);
}

TEST(LoopOnPipes, AnErrorCostsOnlyItsLine) {
    Outcome r = RunOnPipes({"top"}, "\"a\"; 1 +; \"not run\"\n\"b\"\n");
    EXPECT_EQ(r.status, 0);
    // The echoed line contains these words too, but followed by a quote. Only output of the
    // command itself would have the line end right behind them.
    EXPECT_EQ(r.out.find("not run\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nb\nqpk>"), std::string::npos) << r.out;
    // The last prompt and the line end after it are five characters, so this says that the output
    // ends with them.
    EXPECT_EQ(r.out.rfind("qpk>"), r.out.size() - 5) << r.out;
}

TEST(LoopOnPipes, EndOfInputWithoutALineEndStillRunsTheLastLine) {
    Outcome r = RunOnPipes({"top"}, "\"last\"");
    EXPECT_EQ(r.out, "qpk>\"last\"\nlast\nqpk>\n");
    EXPECT_EQ(r.status, 0);
}

TEST(LoopOnPipes, TheNestedLoopPromptsWithTwoSignsAndEndsAtTheProcedureCallBreakpoint) {
    // The input stays open, so only the breakpoint can end the loop. With 2, the first check
    // counts down to 1 and lets a line run, and the second reaches 0. With 1, the first check
    // already ends it, before any prompt.
    Outcome r = RunOnPipes({"nested", "2"}, "\"in call\"\n\"never read\"\n", true);
    EXPECT_EQ(r.out, "qpk>>\"in call\"\nin call\nleft the nested loop: 0\n");
    EXPECT_EQ(r.status, 0);
    Outcome at_once = RunOnPipes({"nested", "1"}, "\"never read\"\n", true);
    EXPECT_EQ(at_once.out, "left the nested loop: 0\n");
}

// The definitions of macros m0 .. m(n-1), on one line.
std::string DefineMacros(int n) {
    // All definitions share one line and so cost a single prompt. Two macros give: set m0 "0"; set
    // m1 "1"; and a line end.
    std::string line;
    for (int i = 0; i < n; i++)
        line += "set m" + std::to_string(i) + " \"" + std::to_string(i) + "\"; ";
    return line + "\n";
}

TEST(LoopOnPipes, TheMacroListTakesNoInputForItsKeys) {
    Outcome r = RunOnPipes({"top"}, DefineMacros(70) + "set\n\"next\"\n");
    EXPECT_EQ(r.status, 0);
    // The list is in name order, so m9 comes last even with 70 macros. The prompt right after it
    // and the output of the next line show that no input was taken as a key.
    EXPECT_NE(r.out.find("m8               8\nm9               9\nqpk>\"next\"\nnext\n"), std::string::npos) << r.out;
}

TEST(LoopOnPipes, AClosedStandardOutputEndsTheRunAsEndOfInputDoes) {
    // No input comes and the pipe stays open, so the closed output is the only thing that can end
    // the run.
    Outcome r = RunOnPipes({"top"}, "", true, true);
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(LoopOnPipes, AFatalSignalIsReportedAndTheOutputFileEndsComplete) {
    char path[] = "/tmp/qpk_loop_out_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed: the driver opens the file itself.
    close(fd);
    Outcome r = RunOnPipes({"segv", path}, "");
    // A status of 1, not -1, means that the driver handled the signal and exited by itself.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fatal internal error"), std::string::npos) << r.err;
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    // The closing message is the last line the file receives.
    EXPECT_EQ(s.str(), "a complete line\nClosing output file: \"" + std::string(path) + "\"\n");
    remove(path);
}

// The driver on a pseudo-terminal.
struct Pty : PtyRun {
    explicit Pty(const std::vector<std::string> &args) : PtyRun([&] { exec_driver(args); }) {}
};

TEST(LoopOnATerminal, CtrlCAtThePromptGivesANewPromptAndTheNextLineRuns) {
    Pty t({"top"});
    ASSERT_TRUE(t.WaitFor("qpk>")) << t.out;
    t.Send("\x03");
    // The search starts at 4, behind the four characters of the first prompt, so only a new one
    // satisfies it.
    ASSERT_TRUE(t.WaitFor("qpk>", 4)) << t.out;
    size_t mark = t.out.size();
    t.Send("\"after\"\n");
    // The terminal's echo has a quote after the word, so this text matches the command's output
    // and not the typed line.
    ASSERT_TRUE(t.WaitFor("after\r\nqpk>", mark)) << t.out;
}

TEST(LoopOnATerminal, CtrlDRunsTheDefaultCommandTenTimesAndReadingGoesOn) {
    char path[] = "/tmp/qpk_loop_rec_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        Pty t({"top", path});
        ASSERT_TRUE(t.WaitFor("qpk>")) << t.out;
        t.Send("\x04");
        ASSERT_TRUE(t.WaitFor("qpk>\r    \rqpk>", 0)) << t.out;
        size_t mark = t.out.size();
        // Its own line end: while recording a string gets none added.
        t.Send("\"more\\n\"\n");
        // The backslash and the n travel as two characters: the echo shows them as typed, and only
        // the output turns them into a line end.
        ASSERT_TRUE(t.WaitFor("\"more\\n\"\r\nmore\r\nqpk>", mark)) << t.out;
    }
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    std::string tilde;
    for (int i = 0; i < 10; i++)
        tilde += "~\n";
    // Ctrl-D is recorded as ten lines of the default command, followed by the typed line as it was
    // entered.
    EXPECT_EQ(s.str(), tilde + "\"more\\n\"\n");
    remove(path);
}

TEST(LoopOnATerminal, TheMacroListWaitsForAKeyAfterEachPageAndAtItsEnd) {
    Pty t({"top"});
    ASSERT_TRUE(t.WaitFor("qpk>")) << t.out;
    t.Send(DefineMacros(70));
    ASSERT_TRUE(t.WaitFor("\r\nqpk>", 4)) << t.out;
    // A page of the pop-up holds 64 lines: m0 to m66 in name order.
    size_t mark = t.out.size();
    t.Send("set\n");
    ASSERT_TRUE(t.WaitFor("Press <space> for more, 'q' to quit", mark)) << t.out.substr(mark);
    // Name order puts m10 to m19 behind m1. So m0 is one line, m1 to m5 with their tens make 55,
    // and m6 with m60 to m66 makes 8: 64 in all, and m67 opens the next page.
    EXPECT_NE(t.out.find("m66              66", mark), std::string::npos) << t.out.substr(mark);
    EXPECT_EQ(t.out.find("m67", mark), std::string::npos) << t.out.substr(mark);
    mark = t.out.size();
    t.Send("\n");
    // The second page is the last, with m67 to m69 and m7 to m9, and its prompt offers no more
    // pages.
    ASSERT_TRUE(t.WaitFor("m9               9\r\nPress 'q' to quit", mark)) << t.out.substr(mark);
    mark = t.out.size();
    t.Send("\n");
    ASSERT_TRUE(t.WaitFor("qpk>", mark)) << t.out.substr(mark);
    // "q" ends the list at the first page.
    mark = t.out.size();
    t.Send("set\n");
    ASSERT_TRUE(t.WaitFor("Press <space> for more, 'q' to quit", mark)) << t.out.substr(mark);
    mark = t.out.size();
    // Sent in one go: the list takes the q, and the quoted line must still reach the command loop.
    t.Send("q\n\"after\"\n");
    ASSERT_TRUE(t.WaitFor("after\r\nqpk>", mark)) << t.out.substr(mark);
    // Searched from behind the first page's prompt, so this also fails if the second page is
    // printed before the list ends.
    EXPECT_EQ(t.out.find("m9 ", mark), std::string::npos) << t.out.substr(mark);
    EXPECT_EQ(t.out.find("Press 'q' to quit", mark), std::string::npos) << t.out.substr(mark);
}

}  // namespace
