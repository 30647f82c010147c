// Time service (set, add, timeout, wait, idle back-off) and the terminal
// keyboard (key poll and raw one-key read, against pipes and a pseudo-terminal).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/time.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "support/kb.h"
#include "support/ts.h"

namespace {

// ts_set carries whole seconds out of the milliseconds: 3 s and 1500 ms become 3 + 1500 / 1000 = 4
// s, with 1500 % 1000 = 500 ms left.
TEST(Ts, Set)
{
    struct Case {
        long s, ms, want_s, want_ms;
    } cases[] = {
        {3, 1500, 4, 500}, {0, 999, 0, 999}, {5, 0, 5, 0}, {1, 12345, 13, 345},
        {0, -1500, -1, -500}, // signed division and remainder
    };
    for (const Case &c : cases) {
        // No case expects 77, so a field that ts_set left alone or added to would show.
        ts_t t = {77, 77};
        EXPECT_EQ(ts_set(&t, c.s, c.ms), &t);
        EXPECT_EQ(t.seconds, c.want_s) << c.s << " s " << c.ms << " ms";
        EXPECT_EQ(t.milliseconds, c.want_ms) << c.s << " s " << c.ms << " ms";
    }
}

TEST(Ts, Add)
{
    struct Case {
        long s, ms;
        // The amounts to add are unsigned, the start is signed. 400 + 700 = 1100 ms carries one
        // second, so 10 s 400 ms becomes 11 s 100 ms; 999 + 1 tries the carry at exactly 1000.
        unsigned long add_s, add_ms;
        long want_s, want_ms;
    } cases[] = {
        {10, 400, 0, 700, 11, 100}, {10, 400, 2, 100, 12, 500}, {10, 999, 0, 1, 11, 0},
        {0, 0, 0, 2500, 2, 500},    {10, 0, 0, 0, 10, 0},
    };
    for (const Case &c : cases) {
        ts_t t = {c.s, c.ms};
        EXPECT_EQ(ts_add(&t, c.add_s, c.add_ms), &t);
        EXPECT_EQ(t.seconds, c.want_s);
        EXPECT_EQ(t.milliseconds, c.want_ms);
    }
}

TEST(Ts, GettimeAndTimeout)
{
    ts_t now;
    ASSERT_EQ(ts_gettime(&now), 0);
    // Seconds since the Unix epoch exceed this bound, while a count since boot would fall far
    // short.
    EXPECT_GT(now.seconds, 1600000000L);
    EXPECT_GE(now.milliseconds, 0L);
    EXPECT_LE(now.milliseconds, 999L);

    // The point read right now has not passed while the clock stays in the
    // same millisecond.
    int r = ts_timeout(&now);
    // This second reading tells whether the clock stayed in one millisecond around the ts_timeout
    // call. If it moved on, either answer was right and r is not checked.
    ts_t after;
    ASSERT_EQ(ts_gettime(&after), 0);
    if (after.seconds == now.seconds && after.milliseconds == now.milliseconds) {
        EXPECT_EQ(r, 0);
    }

    ts_t past = {now.seconds - 1, now.milliseconds};
    EXPECT_EQ(ts_timeout(&past), 1);
    ts_t future = now;
    ts_add(&future, 60, 0);
    EXPECT_EQ(ts_timeout(&future), 0);
    ts_t same_second_later_ms = {future.seconds, 999};
    EXPECT_EQ(ts_timeout(&same_second_later_ms), 0);

    // Null gives -1, which stays distinct from the 0 (not yet) and 1 (passed) of ts_timeout.
    EXPECT_EQ(ts_gettime(nullptr), -1);
    EXPECT_EQ(ts_timeout(nullptr), -1);
}

// Atomic because the signal handler changes it asynchronously to the test that reads it.
std::atomic<int> alarms{0};
void on_alarm(int)
{
    alarms++;
}

TEST(Ts, WaitSleepsThroughASignal)
{
    // The zeroed sa_flags leave out SA_RESTART, so an interrupted system call is not resumed by
    // the kernel on account of this handler.
    struct sigaction sa = {}, old = {};
    sa.sa_handler = on_alarm;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
    alarms = 0;
    // The interval part is zero, so the timer fires once, 5000 microseconds from now and thus
    // about 5 ms into the 50 ms wait.
    struct itimerval it = {{0, 0}, {0, 5000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &it, nullptr), 0);
    ts_t interval;
    EXPECT_EQ(ts_wait(ts_set(&interval, 0, 50)), 0);
    EXPECT_EQ(alarms.load(), 1); // the wait outlasted the alarm and came back to finish
    // Signal actions belong to the whole process, so the former one goes back before other tests
    // run.
    sigaction(SIGALRM, &old, nullptr);

    EXPECT_EQ(ts_wait(ts_set(&interval, 0, 0)), 0);
    ts_t unnormalised = {0, 1000}; // one second, not 1000000 microseconds
    EXPECT_EQ(ts_wait(&unnormalised), 0);
    ts_t negative = {-1, 0};
    EXPECT_EQ(ts_wait(&negative), -1);
    EXPECT_EQ(ts_wait(nullptr), -1);
}

TEST(Ts, IdleReturnsItsArgumentThroughABurst)
{
    // 80 rapid calls pass both back-off sleeps (after 16 and after 32).
    for (int i = 0; i < 80; i++)
        ASSERT_EQ(ts_idle(i), i);
}

// Points standard input at another descriptor for one test.
class StdinRedirect {
public:
    // The initialiser runs before the body, so dup still sees the old input. dup2 makes a
    // duplicate, and the caller goes on owning fd.
    explicit StdinRedirect(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StdinRedirect()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDIN_FILENO);
            close(saved_);
        } else {
            // saved_ is -1 if standard input was closed at the start; closing descriptor 0 brings
            // that state back.
            close(STDIN_FILENO);
        }
    }
    // A copy would restore and close saved_ a second time.
    StdinRedirect(const StdinRedirect &) = delete;
    StdinRedirect &operator=(const StdinRedirect &) = delete;

private:
    int saved_;
};

TEST(Kb, SignalHooksReturnTheirArgument)
{
    EXPECT_EQ(kbinit(7), 7);
    EXPECT_EQ(kbchksig(-2), -2);
    EXPECT_EQ(kbclrsig(0), 0);
}

TEST(Kb, TouchedReportsWaitingInput)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    {
        StdinRedirect in(p[0]);
        // The write end is still open, so the pipe is merely empty; with it closed the poll would
        // meet end of file.
        EXPECT_EQ(kbtouched(), 0); // nothing within 200 ms
        ASSERT_EQ(write(p[1], "k", 1), 1);
        EXPECT_EQ(kbtouched(), 1);
    }
    close(p[0]);
    close(p[1]);
}

TEST(Kb, TouchedFailsOnAClosedDescriptor)
{
    int saved = dup(STDIN_FILENO);
    close(STDIN_FILENO);
    // Called while descriptor 0 is closed, but checked only after the restore, so the program gets
    // its input back whatever the answer.
    int r = kbtouched();
    if (saved >= 0) {
        dup2(saved, STDIN_FILENO);
        close(saved);
    }
    EXPECT_EQ(r, -1);
}

TEST(Kb, ReadKeyFailsWithoutATerminal)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    // A byte is already waiting, so the -1 below comes from the pipe not being a terminal and not
    // from missing input.
    ASSERT_EQ(write(p[1], "k", 1), 1);
    {
        StdinRedirect in(p[0]);
        // Status flags are shared by duplicated descriptors, so a non-blocking flag left behind
        // would outlive the redirect.
        int flags = fcntl(STDIN_FILENO, F_GETFL);
        char c = 0;
        EXPECT_EQ(kbreadkey(&c), -1);
        EXPECT_EQ(c, 0);
        EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFL), flags);
    }
    close(p[0]);
    close(p[1]);
    EXPECT_EQ(kbreadkey(nullptr), -1);
}

// Owns both ends of a pseudo-terminal. Any failure on the way leaves slave at -1, which the tests
// take as the sign to skip, and the destructor closes only what was opened.
struct Pty {
    int master = -1, slave = -1;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave side can be opened only after grantpt and unlockpt have succeeded on the
        // master.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        const char *name = ptsname(master);
        if (name != nullptr)
            slave = open(name, O_RDWR | O_NOCTTY);
    }
    ~Pty()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
};

TEST(Kb, ReadKeyIsRawAndRestoresTheTerminal)
{
    Pty pty;
    if (pty.slave < 0)
        GTEST_SKIP() << "no pseudo-terminal available";
    // Declared after pty and so destroyed first: standard input is restored before the slave is
    // closed.
    StdinRedirect in(pty.slave);
    struct termios before;
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    ASSERT_TRUE(before.c_iflag & ICRNL);
    int flags = fcntl(STDIN_FILENO, F_GETFL);

    // Type a carriage return once raw mode is on: without ICRNL it stays '\r'
    // and, without ICANON, needs no line end to be read.
    std::thread typist([&] {
        struct termios now;
        // After 5000 polls 1 ms apart the typist types anyway. In line mode ICRNL would turn the
        // byte into a newline that completes the line, so a blocked read returns and the test
        // fails instead of hanging.
        for (int i = 0; i < 5000; i++) {
            if (tcgetattr(pty.slave, &now) == 0 && !(now.c_lflag & ICANON))
                break;
            usleep(1000);
        }
        (void)!write(pty.master, "\r", 1);
    });
    char c = 0;
    int r = kbreadkey(&c);
    // The thread refers to pty, and destroying an unjoined std::thread ends the program, so the
    // join comes before any assertion that can return.
    typist.join();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, '\r');

    struct termios after;
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
    EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFL), flags);
}

TEST(Kb, ReadKeyTakesAKeyTypedBeforehand)
{
    Pty pty;
    if (pty.slave < 0)
        GTEST_SKIP() << "no pseudo-terminal available";
    StdinRedirect in(pty.slave);
    struct termios before;
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &before), 0);
    // Typed while line mode is still on and without a line end, so the switch to raw mode must not
    // discard pending input.
    ASSERT_EQ(write(pty.master, "q", 1), 1);
    char c = 0;
    EXPECT_EQ(kbreadkey(&c), 1);
    EXPECT_EQ(c, 'q');
    struct termios after;
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

} // namespace
