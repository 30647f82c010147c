// The byte-stream library over pseudo-terminals: default ports and speeds,
// channel set-up and classification, the transfer family and its waits, the
// two-way copier and the transparent mode, the serial line controls, and
// the error texts. Every wait is bounded by a wait call-back with a
// deadline, so a fault fails a test instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "instrument/emio.h"
#include "testing/scratch.h"

// A line that will not take one speed: while gRefusedSpeed is set, a
// request for it is applied with gSubstituteSpeed instead and reported as
// done, as a device that takes what it can does. Every other request goes
// to the host unchanged.
static speed_t gRefusedSpeed, gSubstituteSpeed;

// A definition in the test program takes precedence over the one in the C library, so calls made
// by the code under test arrive here too. Zero in gRefusedSpeed switches the substitution off.
extern "C" int tcsetattr(int fd, int action, const struct termios *t)
{
    using Fn = int (*)(int, int, const struct termios *);
    // RTLD_NEXT looks past this definition; a plain lookup could find this function again and
    // recurse. The result is kept after the first call.
    static Fn host = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "tcsetattr"));
    if (gRefusedSpeed && t && cfgetospeed(t) == gRefusedSpeed) {
        // The change is made in a copy and the host's success is passed on. The caller therefore
        // sees the substitution only when it reads the attributes back.
        struct termios other = *t;
        cfsetospeed(&other, gSubstituteSpeed);
        cfsetispeed(&other, gSubstituteSpeed);
        return host(fd, action, &other);
    }
    return host(fd, action, t);
}

namespace {

using Clock = std::chrono::steady_clock;

// The wait call-back of the tests: aborts once gAbort is set or the
// deadline has passed; gOnCall runs inside it, to feed a peer mid-wait.
Clock::time_point gDeadline;
bool gAbort;
int gCalls;
void (*gOnCall)(int call);

// A non-zero result ends the wait. The count goes up first and the hook runs before gAbort is
// looked at, so a hook that sets gAbort in call 3 ends the wait in that same call.
int Bounded()
{
    ++gCalls;
    if (gOnCall)
        gOnCall(gCalls);
    return gAbort || Clock::now() > gDeadline;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Holds both ends of a pseudo-terminal. The slave stays open for the life of the object, so the
// line's attributes can be read before a channel opens it and after the channel is closed. A
// descriptor of -1 is not closed by the destructor.
struct Pty {
    int master = -1, slave = -1;
    std::string name;
    Pty()
    {
        char buf[128];
        if (openpty(&master, &slave, buf, nullptr, nullptr) == 0) {
            name = buf;
            // The master does not block, so neither Send nor Received can hang a test.
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
    // The whole string must be accepted by one write. It then waits in the line until the channel
    // reads it, so a test may send first and read afterwards.
    void Send(const std::string &s) const
    {
        ASSERT_EQ(write(master, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // What the line sent within the time (or until n bytes came).
    std::string Received(size_t n = 4096, int ms = 300) const
    {
        // The result can be longer than n, since up to 256 bytes are taken at a time. To show that
        // nothing follows the expected text, a caller asks for one byte more than it expects and
        // lets the time run out.
        std::string got;
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < n && Clock::now() < end) {
            pollfd p = {master, POLLIN, 0};
            // Short waits of 20 ms bring the loop back to its deadline while the line is silent.
            if (poll(&p, 1, 20) <= 0)
                continue;
            char buf[256];
            ssize_t k = read(master, buf, sizeof buf);
            if (k > 0)
                got.append(buf, static_cast<size_t>(k));
        }
        return got;
    }
    struct termios Attr() const
    {
        struct termios t{};
        tcgetattr(slave, &t);
        return t;
    }
    speed_t Speed() const
    {
        struct termios t = Attr();
        return cfgetospeed(&t);
    }
};

// Each test starts with both channel records free and a fresh deadline of 10 s. Tests that need an
// earlier abort move gDeadline themselves.
struct Emio : ::testing::Test {
    void SetUp() override
    {
        gDeadline = Clock::now() + std::chrono::seconds(10);
        gAbort = false;
        gCalls = 0;
        gOnCall = nullptr;
        em_errno = 0;
    }
    void TearDown() override
    {
        // The hook may use a Pty that was local to the test and is gone by now, so it is dropped
        // before the channels are closed.
        gOnCall = nullptr;
        emclose(0);
        emclose(1);
    }
    int Open(const Pty &p, const char *rate = "9600", int flags = 0)
    {
        return emopen(p.name.c_str(), rate, flags, Bounded);
    }
};

// --- Default ports and speeds ---------------------------------------------------

TEST_F(Emio, PortIteratorRunsThroughTheTableAndStartsOver)
{
    // An argument of 1 restarts the table and gives its first entry, 0 gives the next one. The
    // null pointer after the last entry also rewinds, so the call after it gives the first entry
    // again; the last line restarts from the middle.
    EXPECT_STREQ(emdefault_serial_port(1), "/dev/ttyS0");
    EXPECT_STREQ(emdefault_serial_port(0), "/dev/ttyS1");
    EXPECT_EQ(emdefault_serial_port(0), nullptr);
    EXPECT_STREQ(emdefault_serial_port(0), "/dev/ttyS0");
    EXPECT_STREQ(emdefault_serial_port(1), "/dev/ttyS0");
}

TEST_F(Emio, EverySpeedOfTheTableOpensALineAtThatRate)
{
    const std::vector<std::pair<int, speed_t>> expected = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},     {150, B150},
        {200, B200},       {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}};
    std::vector<int> rates;
    // Same protocol as for the ports, with 0 as the end mark. The loop has consumed that mark, so
    // the next call begins again at 50.
    for (int r = emdefault_serial_speed(1); r; r = emdefault_serial_speed(0))
        rates.push_back(r);
    // An ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(rates.size(), expected.size());
    EXPECT_EQ(emdefault_serial_speed(0), 50); // started over
    Pty pty;
    ASSERT_GE(pty.master, 0);
    speed_t before = pty.Speed();
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(rates[i]);
        EXPECT_EQ(rates[i], expected[i].first);
        int ch = Open(pty, std::to_string(rates[i]).c_str());
        ASSERT_EQ(ch, 0) << emerrstr();
        struct termios t = pty.Attr();
        EXPECT_EQ(cfgetospeed(&t), expected[i].second);
        EXPECT_EQ(cfgetispeed(&t), expected[i].second);
        emclose(ch);
        // The close has to give back the speed found before the open, for each rate in turn.
        EXPECT_EQ(pty.Speed(), before);
    }
}

// --- Channel set-up ---------------------------------------------------------------

TEST_F(Emio, AThirdOpenFindsNoFreeRecord)
{
    Pty a, b, c;
    ASSERT_EQ(Open(a), 0);
    ASSERT_EQ(Open(b), 1);
    // There are two records, numbered 0 and 1 in the order of opening. The failed third open must
    // leave record 1 as it was, which the emdlink call below confirms.
    EXPECT_EQ(Open(c), -1);
    EXPECT_EQ(em_errno, EM_NO_CHANNEL);
    EXPECT_STREQ(emerrstr(), "no more emio file descriptors");
    int kind;
    char *path, *options;
    ASSERT_EQ(emdlink(1, &kind, &path, &options), 0);
    EXPECT_EQ(kind, EM_SERIAL);
    EXPECT_EQ(path, b.name);
    EXPECT_STREQ(options, "9600");
}

// Covers a free record, a number past the table and a negative one. With channel 0 open, closing 1
// and 2 must not touch it.
TEST_F(Emio, CloseOfAFreeRecordOrAnotherNumberDoesNothing)
{
    emclose(0);
    emclose(2);
    emclose(-1);
    Pty a;
    ASSERT_EQ(Open(a), 0);
    emclose(1);
    emclose(2);
    EXPECT_EQ(em_file[0].kind, EM_SERIAL);
    EXPECT_EQ(emdlink(2, nullptr, nullptr, nullptr), -1);
    emclose(0);
    EXPECT_EQ(em_file[0].kind, EM_FREE);
    EXPECT_EQ(Open(a), 0); // the record is free again
}

// The last two fields are the strings the record holds after defaults have been filled in; they
// equal the input where no default applies.
struct ClassCase {
    const char *path, *options;
    bool file; // a file "board" exists in the current directory
    int kind;
    const char *path_after, *options_after;
};

TEST_F(Emio, PathAndOptionsDecideTheKindAndDefaults)
{
    // The same name can go either way. "board" without options is a serial line at 9600 if such a
    // file exists, and a host on port 23 if not. With "4000", which is a port but no line speed,
    // it is a host even though the file exists, while a path with a slash stays serial.
    const ClassCase cases[] = {
        {"board", "4000", true, EM_TCPIP, "board", "4000"},   // no line speed
        {"board", "9600", true, EM_SERIAL, "board", "9600"},
        {"board", "9600", false, EM_TCPIP, "board", "9600"},
        {"board", "", true, EM_SERIAL, "board", "9600"},
        {"board", "", false, EM_TCPIP, "board", "23"},
        {"board", "telnet", true, EM_TCPIP, "board", "telnet"},
        {"board", "23", true, EM_TCPIP, "board", "23"},
        {"board", "2400", true, EM_SERIAL, "board", "2400"},  // 2400 is a speed
        {"board", "70000", true, EM_SERIAL, "board", "70000"}, // beyond any port
        {"sub/board", "4000", false, EM_SERIAL, "sub/board", "4000"},
        {"", "", false, EM_SERIAL, "/dev/ttyS0", "9600"},
        {" tty ", "", false, EM_TTY, " tty ", ""},
        {" server ", "", false, EM_TCPIP, " server ", "23"},
        {"dir", "9600", false, EM_TCPIP, "dir", "9600"}, // a directory is no line
    };
    // The cases use relative names, so they run in a directory of their own, where "board" exists
    // just when a case asks for it.
    TestDir dir;
    dir.enter("emio");
    ASSERT_EQ(mkdir("dir", 0700), 0);
    for (const ClassCase &c : cases) {
        SCOPED_TRACE(std::string(c.path) + "|" + c.options);
        // Removes what the previous case left; failure when there is no such file is expected and
        // ignored.
        unlink("board");
        if (c.file)
            close(open("board", O_CREAT | O_WRONLY, 0600));
        const char *path = c.path, *options = c.options;
        int ch = em_alloc_emfile(&path, &options, nullptr);
        ASSERT_EQ(ch, 0);
        int kind;
        char *p, *o;
        emdlink(ch, &kind, &p, &o);
        EXPECT_EQ(kind, c.kind);
        EXPECT_STREQ(p, c.path_after);
        EXPECT_STREQ(o, c.options_after);
        // Compared as pointers: after the call the caller's path and options are the very strings
        // in the record, not copies with equal text.
        EXPECT_EQ(path, p);
        EXPECT_EQ(options, o);
        EXPECT_EQ(em_free_emfile(ch), 0);
        EXPECT_EQ(em_file[0].kind, EM_FREE);
    }
    dir.leave();
}

// --- Transfers ----------------------------------------------------------------------

TEST_F(Emio, ASilentLineReadsNothingWithoutWaiting)
{
    Pty a;
    int ch = Open(a);
    ASSERT_EQ(ch, 0);
    char buf[16];
    EXPECT_EQ(emnbread(ch, buf, sizeof buf), 0);
    EXPECT_EQ(emminread(ch, buf, sizeof buf, 0), 0);
    // No call of the wait call-back shows that both reads returned without entering a wait.
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(emread(ch, buf, 0), 0);
}

TEST_F(Emio, TimedReadOnASilentLineGivesUpAfterTheTimeOut)
{
    Pty a;
    int ch = Open(a);
    ASSERT_EQ(ch, 0);
    char buf[16];
    auto t0 = Clock::now();
    // A time-out yields 0 and not -1, so em_errno has to tell it from an ordinary empty read. The
    // limit is in seconds.
    EXPECT_EQ(emtmread(ch, buf, sizeof buf, 2), 0);
    double took = Seconds(t0);
    EXPECT_GE(took, 2.0);
    EXPECT_LT(took, 4.0);
    EXPECT_EQ(em_errno, EM_TIMED_OUT);
    EXPECT_STREQ(emerrstr(), "read timed out");
}

TEST_F(Emio, TransfersMoveTheBytesBothWays)
{
    Pty a;
    int ch = Open(a);
    ASSERT_EQ(ch, 0);
    char buf[64] = {};
    a.Send("hello world");
    EXPECT_EQ(emread(ch, buf, 11), 11);
    EXPECT_EQ(std::string(buf, 11), "hello world");

    a.Send("abcdef");
    // At least 3 of the 6 bytes must come, but the buffer has room for more and the read may
    // return them all. That is why the text check below is limited to the first three.
    int n = emminread(ch, buf, sizeof buf, 3);
    EXPECT_GE(n, 3);
    while (n < 6 && emminread(ch, buf + n, sizeof buf - n, 1) > 0)
        n = 6;
    EXPECT_EQ(std::string(buf, 3), "abc");

    a.Send("xy");
    auto t0 = Clock::now();
    // Both bytes are there already, so the read must end on its count long before the 5 s are
    // over.
    EXPECT_EQ(emtmread(ch, buf, 2, 5), 2);
    EXPECT_LT(Seconds(t0), 2.0);
    EXPECT_EQ(std::string(buf, 2), "xy");

    EXPECT_EQ(emwrite(ch, "to the board", 12), 12);
    EXPECT_EQ(a.Received(12), "to the board");
}

void AbortOnThirdCall(int call) { gAbort = call >= 3; }

TEST_F(Emio, AWaitCallBackOfEitherChannelAbortsWaitsOnBoth)
{
    // With waiter 0 the read is on the channel that owns the call-back; with waiter 1 it is on the
    // channel opened without one. The outcome has to be the same.
    for (int waiter : {0, 1}) {
        SCOPED_TRACE(waiter);
        Pty a, b;
        int ch0 = emopen(a.name.c_str(), "9600", 0, Bounded);
        int ch1 = emopen(b.name.c_str(), "9600", 0, nullptr);
        ASSERT_EQ(ch0, 0);
        ASSERT_EQ(ch1, 1);
        // The call-back belongs to channel 0 and asks to abort at its third
        // call; the read waits on `waiter` and ends right there.
        gOnCall = AbortOnThirdCall;
        // Counting starts at the read, so that the third call is the third one of this wait.
        gCalls = 0;
        char buf[4];
        auto t0 = Clock::now();
        EXPECT_EQ(emread(waiter, buf, sizeof buf), -1);
        EXPECT_LT(Seconds(t0), 1.0);
        EXPECT_EQ(gCalls, 3);
        EXPECT_EQ(em_errno, EM_ABORTED);
        EXPECT_STREQ(emerrstr(), "operation aborted");
        gAbort = false;
        gOnCall = nullptr;
        emclose(0);
        emclose(1);
    }
}

TEST_F(Emio, AWaitCallBackIsAskedAboutEverySlice)
{
    Pty a;
    int ch = Open(a);
    ASSERT_EQ(ch, 0);
    // The usual 10 s are cut to half a second; the read then ends by the first call-back made
    // after that moment.
    gDeadline = Clock::now() + std::chrono::milliseconds(500);
    char buf[4];
    auto t0 = Clock::now();
    EXPECT_EQ(emread(ch, buf, sizeof buf), -1);
    double took = Seconds(t0);
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 2.0);
    // One call per slice of at least 50 ms, never a busy loop.
    EXPECT_GE(gCalls, 3);
    // Half a second in slices of 50 ms gives about 10 calls, and the limit of 12 leaves a little
    // room.
    EXPECT_LE(gCalls, 12);
}

TEST_F(Emio, ALineWhosePeerWentAwayGivesACommunicationError)
{
    Pty a;
    int ch = Open(a);
    ASSERT_EQ(ch, 0);
    // Closing the master hangs up the line, which the open channel has to report as an error and
    // not as silence. The field is set to -1 so that the destructor does not close the same number
    // again.
    close(a.master);
    a.master = -1;
    char buf[4];
    EXPECT_EQ(emread(ch, buf, sizeof buf), -1);
    EXPECT_EQ(em_errno, EM_COMMUNICATION);
    EXPECT_STREQ(emerrstr(), "communication error");
}

TEST_F(Emio, TransfersOnAChannelThatIsNotOpenFail)
{
    char buf[4];
    // Records 0 and 1 exist but are free; 2 and -1 lie outside the table. The transfers treat both
    // cases alike.
    for (int ch : {0, 1, 2, -1}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(emread(ch, buf, 4), -1);
        EXPECT_EQ(emnbread(ch, buf, 4), -1);
        EXPECT_EQ(emwrite(ch, buf, 4), -1);
        EXPECT_EQ(emtmread(ch, buf, 4, 1), -1);
        EXPECT_EQ(em_errno, EM_UNSUPPORTED);
    }
    // A record set up but never opened has no descriptor to wait on.
    const char *path = "board", *options = "4000";
    int ch = em_alloc_emfile(&path, &options, nullptr);
    ASSERT_EQ(ch, 0);
    EXPECT_EQ(emread(ch, buf, 4), -1);
    EXPECT_EQ(em_errno, EM_COMMUNICATION);
    em_free_emfile(ch);
}

// --- Serial open and line controls ---------------------------------------------------

struct OpenFailure {
    const char *path, *options;
    int code;
};

TEST_F(Emio, FailedSerialOpensLeaveNoRecordInUse)
{
    const OpenFailure cases[] = {
        // The rate is checked before anything is opened.
        {"/no/such/device", "12345", EM_BAUDRATE},
        {"/no/such/device", "9600", EM_OPEN_PORT},
        {"/dev/null", "9600", EM_GET_PORT_ATTR},
    };
    // The bad rate wins over the missing device, which shows the order of the checks. /dev/null
    // can be opened but is no terminal, so it gets as far as the reading of the attributes.
    // em_errno is cleared each time, so a code left by the previous case cannot pass.
    for (const OpenFailure &c : cases) {
        SCOPED_TRACE(c.path);
        em_errno = 0;
        EXPECT_EQ(emopen(c.path, c.options, 0, nullptr), -1);
        EXPECT_EQ(em_errno, c.code);
        EXPECT_EQ(em_file[0].kind, EM_FREE);
    }
    em_errno = EM_BAUDRATE;
    EXPECT_STREQ(emerrstr(), "illegal or unsupported baudrate");
}

// Compares the flag words, the output speed and the two read-control characters. Comparing the
// whole structures as memory would also take in padding and the remaining control characters.
bool SameLine(const struct termios &a, const struct termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b) &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST_F(Emio, ASpeedTheLineWillNotTakeLeavesTheLineAsItWas)
{
    Pty a;
    struct termios t = a.Attr();
    // 1200 differs from the refused 38400 and from the substituted 300, so the comparison can tell
    // which speed the line ended at. It also lets the restoring call pass through the tcsetattr
    // above unchanged.
    cfsetospeed(&t, B1200);
    cfsetispeed(&t, B1200);
    ASSERT_EQ(tcsetattr(a.slave, TCSANOW, &t), 0);
    struct termios before = a.Attr();
    gRefusedSpeed = B38400;
    gSubstituteSpeed = B300;
    // The host reports success here, with the line really at 300. The failure can thus come only
    // from reading the speed back.
    EXPECT_EQ(Open(a, "38400"), -1);
    EXPECT_EQ(em_errno, EM_BAUDRATE);
    EXPECT_EQ(em_file[0].kind, EM_FREE);
    EXPECT_TRUE(SameLine(a.Attr(), before)); // not left at 300 bit/s

    // The same refusal of embaud on an open line.
    gRefusedSpeed = 0;
    // The open at 9600 is done with the substitution off, so that the refusal below concerns
    // embaud alone.
    ASSERT_EQ(Open(a, "9600"), 0);
    gRefusedSpeed = B38400;
    EXPECT_EQ(embaud(0, "38400"), -1);
    EXPECT_EQ(em_errno, EM_BAUDRATE);
    EXPECT_EQ(a.Speed(), B9600);
    // SetUp does not reset this variable. It has to be cleared here, or the tests that follow
    // would run with a line that refuses 38400.
    gRefusedSpeed = 0;
}

TEST_F(Emio, ASerialLineIsRawWhileOpenAndRestoredAtClose)
{
    struct Case {
        int flags;
        tcflag_t iflagSet, cflagSet;
    };
    const Case cases[] = {
        {0, IGNPAR, CS8 | CREAD | CLOCAL},
        {EM_XONXOFF, IGNPAR | IXON | IXOFF, CS8},
        {EM_TWO_STOP, IGNPAR, CS8 | CSTOPB},
        {2 | EM_TWO_STOP, IGNPAR, CS8 | CSTOPB}, // handshake codes other than 1 are none
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Pty a;
        struct termios before = a.Attr();
        ASSERT_EQ(Open(a, "19200", c.flags), 0);
        struct termios t = a.Attr();
        // Masking and comparing with the same bits demands that every one of them is set, while
        // bits outside the mask are left open.
        EXPECT_EQ(t.c_iflag & c.iflagSet, c.iflagSet);
        // Without software handshake both bits must be off, since XON and XOFF bytes would
        // otherwise be swallowed as flow control instead of reaching the reader.
        if (!(c.iflagSet & IXON)) {
            EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
        }
        // With any of these on, the line would change or drop bytes, for instance turn a carriage
        // return into a newline or clear the top bit.
        EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP | INLCR | IGNCR), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_cflag & c.cflagSet, c.cflagSet);
        // With HUPCL set, the last close of the line would lower the modem control lines.
        EXPECT_EQ(t.c_cflag & HUPCL, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_NE(t.c_lflag & NOFLSH, 0u);
        EXPECT_EQ(t.c_cc[VMIN], 1);
        EXPECT_EQ(t.c_cc[VTIME], 0);
        EXPECT_EQ(cfgetospeed(&t), B19200);
        // The descriptor must not pass to programs started by exec, and reads on it must not
        // block, as the waiting is done in slices with the call-back.
        int fdflags = fcntl(em_file[0].fd, F_GETFD);
        EXPECT_TRUE(fdflags & FD_CLOEXEC);
        EXPECT_TRUE(fcntl(em_file[0].fd, F_GETFL) & O_NONBLOCK);
        emclose(0);
        EXPECT_TRUE(SameLine(a.Attr(), before));
    }
}

int Exclusive(const Pty &p)
{
    // Starts at -1, so a failing ioctl matches neither 0 nor 1. The query goes through the slave
    // opened by Pty itself, because exclusive use bars new opens but not descriptors already held.
    int excl = -1;
    ioctl(p.slave, TIOCGEXCL, &excl);
    return excl;
}

TEST_F(Emio, ExclusiveUseUnlessSharedAndSwitchedByEmshare)
{
    Pty a, b;
    ASSERT_EQ(Open(a, "9600", 0), 0);
    ASSERT_EQ(Open(b, "9600", EM_SHARED), 1);
    EXPECT_EQ(Exclusive(a), 1);
    EXPECT_EQ(Exclusive(b), 0);
    // The argument is the opposite of what Exclusive reports: 1 shares the line and clears the
    // flag, 0 claims it again.
    EXPECT_EQ(emshare(0, 1), 0);
    EXPECT_EQ(Exclusive(a), 0);
    EXPECT_EQ(emshare(1, 0), 0);
    EXPECT_EQ(Exclusive(b), 1);
}

TEST_F(Emio, BaudAndParityReadBackWhatTheySet)
{
    Pty a;
    ASSERT_EQ(Open(a), 0);
    EXPECT_EQ(embaud(0, "115200"), 0);
    EXPECT_EQ(a.Speed(), B115200);
    // A rate outside the table is rejected and the line keeps the 115200 set before.
    EXPECT_EQ(embaud(0, "12345"), -1);
    EXPECT_EQ(em_errno, EM_BAUDRATE);
    EXPECT_EQ(a.Speed(), B115200);

    // With parity off the last argument has no effect: although it is 1, neither parity bit may be
    // set.
    EXPECT_EQ(emparity(0, 0, 1), 0);
    EXPECT_EQ(a.Attr().c_cflag & (PARENB | PARODD), 0u);
    // A pseudo-terminal keeps no parity: the read-back catches it, and the
    // line is put back as it was.
    struct termios before = a.Attr();
    EXPECT_EQ(emparity(0, 1, 1), -1);
    EXPECT_EQ(em_errno, EM_SET_PORT_ATTR);
    EXPECT_STREQ(emerrstr(), "can't set tty port attributes");
    EXPECT_TRUE(SameLine(a.Attr(), before));
}

TEST_F(Emio, BaudAndParityNeedALineToAsk)
{
    // Channel 0 is free and 5 is no record at all. Both give the attribute error here, whereas the
    // transfers report such channels as unsupported.
    for (int ch : {0, 5}) {
        em_errno = 0;
        EXPECT_EQ(embaud(ch, "9600"), -1);
        EXPECT_EQ(em_errno, EM_GET_PORT_ATTR);
        em_errno = 0;
        EXPECT_EQ(emparity(ch, 1, 0), -1);
        EXPECT_EQ(em_errno, EM_GET_PORT_ATTR);
    }
}

TEST_F(Emio, LineControlsOfOtherKindsLeaveTheCodeAlone)
{
    // The two records are set up but not opened: 0 is of the terminal kind, 1 of the TCP/IP kind.
    // "telnet" is no line speed, so the second one does not depend on whether a file "board"
    // exists.
    const char *tty = " tty ", *none = "";
    ASSERT_EQ(em_alloc_emfile(&tty, &none, nullptr), 0);
    const char *host = "board", *port = "telnet";
    ASSERT_EQ(em_alloc_emfile(&host, &port, nullptr), 1);
    // A code none of these calls should produce serves as a marker; finding it again at the end
    // shows that not one of them wrote em_errno.
    em_errno = EM_TIMED_OUT;
    EXPECT_EQ(emshare(0, 1), 1);
    EXPECT_EQ(emshare(1, 0), 1);
    EXPECT_EQ(emrts(1, 1), -1);
    EXPECT_EQ(emdtr(1, 0), -1);
    EXPECT_EQ(emrts(0, 1), -1);
    EXPECT_EQ(emrts(7, 1), -1);
    EXPECT_EQ(em_errno, EM_TIMED_OUT);
    em_free_emfile(0);
    em_free_emfile(1);
}

TEST_F(Emio, ModemLinesOfALineWithoutThemGiveTheHostsReason)
{
    Pty a;
    ASSERT_EQ(Open(a), 0);
    EXPECT_EQ(emrts(0, 1), -1);
    EXPECT_EQ(em_errno, EM_MESSAGE);
    // rfind with start position 0 tests for a prefix. What follows it is the host's own text,
    // which is not fixed here.
    EXPECT_EQ(std::string(emerrstr()).rfind("ioctl TIOCMGET failed: ", 0), 0u) << emerrstr();
    EXPECT_EQ(emdtr(0, 0), -1);
    EXPECT_EQ(std::string(emerrstr()).rfind("ioctl TIOCMGET failed: ", 0), 0u);
}

// --- Copier ------------------------------------------------------------------------------

std::vector<std::pair<int, std::string>> gMonitored;

// The data are copied by count and not as a C string, so a NUL inside them is kept. Direction 0 is
// from the channel given to emmpx, 1 is towards it.
void Monitor(int direction, const char *data, int count)
{
    gMonitored.push_back({direction, std::string(data, static_cast<size_t>(count))});
}

TEST_F(Emio, CopierStopsOnAStopCharacterAndPassesETXWithANul)
{
    struct Case {
        std::string typed;
        std::string written; // to the other channel
        int result;
    };
    // In the third case a NUL must follow the 0x03, so six bytes are written: a, b, 0x03, 0x00, c,
    // d. The explicit length keeps the literal from ending at that NUL, and the typed text is
    // split because "cd" would otherwise be read as more hex digits.
    const Case cases[] = {
        {"abcq", "abc", 'q'},
        {"q", "", 'q'},                                // not written
        {"ab\x03" "cdq", std::string("ab\x03\0cd", 6), 'q'},
        {"xz\xffy", "xz", 0xff},                        // an unsigned byte value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Pty a, b;
        ASSERT_EQ(Open(a), 0);
        ASSERT_EQ(Open(b), 1);
        gMonitored.clear();
        // Sent after the open, when the line is raw. On a line in its usual mode the 0x03 would be
        // taken as the interrupt character and never be read.
        a.Send(c.typed);
        // Both 'q' and 0xff are stop characters for every case. The latter must come back as 255,
        // as a signed value would be -1, the result of an aborted copy.
        EXPECT_EQ(emmpx(0, "q\xff", 1, nullptr, Monitor), c.result);
        EXPECT_EQ(b.Received(c.written.size() + 1), c.written);
        // The monitor may get the text in pieces of any size, so they are joined before the
        // comparison.
        std::string monitored;
        for (auto &m : gMonitored) {
            EXPECT_EQ(m.first, 0);
            monitored += m.second;
        }
        EXPECT_EQ(monitored, c.written);
        emclose(0);
        emclose(1);
    }
}

// Must be set before the hook below is installed, which uses it without a check.
Pty *gFeed;

// The test for exactly 3 sends the stop character once, and leaves the copier two earlier slices
// in which to carry the other direction.
void TypeStopOnThirdSlice(int call)
{
    if (call == 3)
        gFeed->Send("!");
}

TEST_F(Emio, CopierCarriesTheOtherDirectionUntilTheStop)
{
    Pty a, b;
    ASSERT_EQ(Open(a), 0);
    ASSERT_EQ(Open(b), 1);
    gMonitored.clear();
    b.Send("from the board");
    gFeed = &a;
    gOnCall = TypeStopOnThirdSlice;
    EXPECT_EQ(emmpx(0, "!", 1, nullptr, Monitor), '!');
    EXPECT_EQ(a.Received(14), "from the board");
    ASSERT_FALSE(gMonitored.empty());
    EXPECT_EQ(gMonitored[0].first, 1);
    // Nothing but the stop character was typed, and that is not passed on, so the other line stays
    // silent.
    EXPECT_EQ(b.Received(1, 50), "");
}

TEST_F(Emio, CopierEndsWithMinusOneWhenAborted)
{
    Pty a, b;
    ASSERT_EQ(Open(a), 0);
    ASSERT_EQ(Open(b), 1);
    // No stop character is ever sent, so the copier can end only through the call-back. The second
    // call starts with the deadline already over.
    gDeadline = Clock::now() + std::chrono::milliseconds(200);
    EXPECT_EQ(emmpx(0, "q", 1, "q", nullptr), -1);
    EXPECT_EQ(em_errno, EM_ABORTED);
    EXPECT_EQ(emmpx(0, "q", 3, "q", nullptr), -1);
}

// --- Transparent mode ------------------------------------------------------------------

// Runs f in a child process of its own session, and meanwhile in this
// one; f's result is the exit status. A child that does not end within
// 10 s is killed (-1).
int InChild(int (*f)(void *), void *arg, const std::function<void()> &meanwhile = [] {})
{
    pid_t pid = fork();
    if (pid == 0) {
        // Frees the child from the controlling terminal of the test run. As leader of a new
        // session it can acquire another one, or have none.
        setsid();
        // _exit skips the exit handlers and buffered output inherited from the parent. Just the
        // low eight bits of the result reach the parent, so f has to return 0 to 255.
        _exit(f(arg));
    }
    meanwhile();
    auto end = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // With WNOHANG the result is 0 while the child runs, so the loop can watch its own deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            // Waits once more after the kill, so that no zombie remains.
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TransCase {
    const Pty *terminal; // the child's controlling terminal, or none
    const Pty *line;
};

Clock::time_point gChildDeadline;

int ChildDeadline() { return Clock::now() > gChildDeadline; }

// Runs in the child, where a failed EXPECT would not reach the parent's results; each outcome
// therefore has its own exit code. 101 to 105 are failures, 115 is the proper refusal without a
// terminal, and a stop character is returned as it is ('q' is 113).
int TransparentChild(void *arg)
{
    const TransCase *c = static_cast<const TransCase *>(arg);
    // Shorter than the 10 s of InChild, so a stuck wait ends by itself with an error code before
    // the child is killed.
    gChildDeadline = Clock::now() + std::chrono::seconds(8);
    int ctty = -1;
    if (c->terminal) {
        ctty = open(c->terminal->name.c_str(), O_RDWR); // becomes the controlling terminal
        if (ctty < 0)
            return 101;
    }
    // The line has to be channel 0, because the checks below expect the terminal side in record 1.
    int ch = emopen(c->line->name.c_str(), "9600", 0, ChildDeadline);
    if (ch != 0)
        return 102;
    struct termios before{}, after{};
    if (ctty >= 0)
        tcgetattr(ctty, &before);
    int r = emtrans(ch, "q");
    // The refusal counts as proper when the code is right and the second record has been given
    // back as well.
    if (r < 0)
        return em_errno == EM_NO_TTY && em_file[1].kind == EM_FREE ? 115 : 103;
    if (em_file[1].kind != EM_FREE)
        return 104;
    tcgetattr(ctty, &after);
    if (!SameLine(before, after))
        return 105;
    return r;
}

TEST_F(Emio, TransparentModeCopiesTypedInputUntilAStopCharacter)
{
    Pty terminal, line;
    TransCase c = {&terminal, &line};
    ASSERT_NE(terminal.Attr().c_lflag & ICANON, 0u);
    int status = InChild(TransparentChild, &c, [&] {
        // Type once the child has put its terminal into raw mode.
        auto end = Clock::now() + std::chrono::seconds(5);
        // In canonical mode the typed text would be held until a newline, which never comes.
        // Watching ICANON through the parent's own slave descriptor tells when the child is ready;
        // after 5 s the text is sent anyway and the checks decide.
        while ((terminal.Attr().c_lflag & ICANON) && Clock::now() < end)
            usleep(5000);
        terminal.Send("abcq");
    });
    EXPECT_EQ(status, 'q');
    EXPECT_EQ(line.Received(3), "abc");
    EXPECT_NE(terminal.Attr().c_lflag & ICANON, 0u); // given back cooked
}

TEST_F(Emio, TransparentModeNeedsATerminal)
{
    Pty line;
    TransCase c = {nullptr, &line};
    // After setsid the child has no controlling terminal and opens none, so emtrans has nothing to
    // read typed input from.
    EXPECT_EQ(InChild(TransparentChild, &c), 115);
    em_errno = EM_NO_TTY;
    EXPECT_STREQ(emerrstr(), "transparency mode requires a tty");
}

// --- Error texts -------------------------------------------------------------------------

TEST_F(Emio, ErrorTextsByCode)
{
    const std::pair<int, const char *> texts[] = {
        {1, "illegal or unsupported baudrate"},
        {4, "no more emio file descriptors"},
        {8, "not enough memory"},
        {11, "illegal or unsupported port"},
        {17, "PWTCP not installed"},
        {19, "unknown TCP/IP service"},
        {23, "can't set TCP NODELAY option"},
        {27, "WINSOCK found but TCP/IP not enabled"},
    };
    for (auto &t : texts) {
        em_errno = t.first;
        EXPECT_STREQ(emerrstr(), t.second);
        // For a code with a fixed text the query leaves em_errno as it was, in contrast to the
        // unknown codes below.
        EXPECT_EQ(em_errno, t.first);
    }
    // For codes 5 and 24 the returned pointer is em_errmsg itself, so whatever was stored there
    // last is the text.
    snprintf(em_errmsg, sizeof em_errmsg, "%s", "select failed: x");
    for (int code : {5, 24}) {
        em_errno = code;
        EXPECT_EQ(emerrstr(), em_errmsg);
    }
    for (int code : {0, 28, -3}) {
        em_errno = code;
        EXPECT_EQ(emerrstr(), "emio error " + std::to_string(code));
        // The number survives only inside the text. Since em_errno has changed to EM_MESSAGE, a
        // second query finds the stored text and does not format a new one.
        EXPECT_EQ(em_errno, EM_MESSAGE);
        EXPECT_EQ(emerrstr(), "emio error " + std::to_string(code)); // kept in em_errmsg
    }
}

TEST_F(Emio, HostErrorTexts)
{
    // Zero, negative numbers and numbers unknown to the host get a text made from the number; a
    // known one gets the host's own wording.
    EXPECT_STREQ(em_syserrstr(0), "error 0");
    EXPECT_STREQ(em_syserrstr(-4), "error -4");
    EXPECT_STREQ(em_syserrstr(123456), "error 123456");
    EXPECT_STREQ(em_syserrstr(EPIPE), strerror(EPIPE));
}

} // namespace
