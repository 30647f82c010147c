// The byte-stream library's TCP/IP back end on 127.0.0.1 with free ports:
// the client against a socket of the test, the server against socat as an
// outside client, the port and address parsers, and the failures. Every
// wait is bounded by a wait call-back with a deadline.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <errno.h>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "instrument/emio.h"
#include "support/res.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// One deadline for a whole test: SetUp puts it ten seconds ahead, and the waits of that test share
// it rather than getting ten seconds each.
Clock::time_point gDeadline;
std::function<int()> gOnCall; // may ask to abort

// The wait call-back handed to emopen; a nonzero answer asks it to give up. gOnCall is asked first
// and can abort at once, otherwise the answer stays 0 until the deadline has passed.
int Bounded()
{
    if (gOnCall && gOnCall())
        return 1;
    return Clock::now() > gDeadline;
}

sockaddr_in Loopback(int port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
}

// Asks the kernel which port the socket is bound to, the way to learn the port picked for a bind
// to port 0. If getsockname fails, the zeroed address makes the answer 0.
int PortOf(int fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    return ntohs(sa.sin_port);
}

// A listening socket of the test on 127.0.0.1.
struct Listener {
    int fd = -1;
    int port = 0;
    // With the default of 0 the kernel picks a free port. The port field is filled in only after
    // both bind and listen succeeded, so 0 there means that there is no listener.
    explicit Listener(int at = 0)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa = Loopback(at);
        if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 && listen(fd, 5) == 0)
            port = PortOf(fd);
    }
    ~Listener() { close(fd); }
    // The next connection within a second, or -1.
    int Accept() const
    {
        pollfd p = {fd, POLLIN, 0};
        // The poll bounds the wait to 1000 ms; accept on this blocking socket would otherwise hang
        // the test when no client comes.
        return poll(&p, 1, 1000) == 1 ? accept(fd, nullptr, nullptr) : -1;
    }
};

// The listener is closed on return, so the port is free again for a server under test, or refuses
// a client. Nothing holds it from then on.
int FreePort()
{
    Listener l;
    return l.port;
}

// Collects bytes until at least n have come, the peer closes or two seconds are over. One read
// takes up to 256 bytes, so the result can be longer than n as well as shorter; callers compare
// the whole string.
std::string ReadSome(int fd, size_t n)
{
    std::string got;
    auto end = Clock::now() + std::chrono::seconds(2);
    while (got.size() < n && Clock::now() < end) {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        char buf[256];
        ssize_t k = read(fd, buf, sizeof buf);
        if (k <= 0)
            break;
        got.append(buf, static_cast<size_t>(k));
    }
    return got;
}

// The listening socket on the port that this process holds, or -1.
int ListeningSocketOn(int port)
{
    // Descriptors that are closed or are no sockets fail getsockopt and are passed over.
    // SO_ACCEPTCONN tells the listening socket from an accepted connection, which has the same
    // local port and would otherwise match too.
    for (int fd = 0; fd < 1024; fd++) {
        int on = 0;
        socklen_t len = sizeof on;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &on, &len) == 0 && on && PortOf(fd) == port)
            return fd;
    }
    return -1;
}

std::string AddressOf(int fd)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
}

// socat as a client that sends what the shell command prints, retrying
// until the server listens.
struct Socat {
    pid_t pid = -1;
    Socat(int port, const char *command)
    {
        std::string src = std::string("SYSTEM:") + command;
        std::string dst = "TCP4:127.0.0.1:" + std::to_string(port) + ",retry=100,interval=0.05";
        // The array points into src and dst, so both strings must live until the spawn call has
        // returned.
        const char *argv[] = {"socat", "-u", src.c_str(), dst.c_str(), nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        // A failed spawn leaves pid unspecified, so it is set back to -1, the value that tests and
        // the destructor take as no child.
        if (posix_spawnp(&pid, "socat", &fa, nullptr, const_cast<char **>(argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Socat()
    {
        if (pid <= 0)
            return;
        // Reaps the child so that no zombie stays behind. A socat that is still retrying gets
        // three seconds, looked at every 10 ms, and is then killed; the wait after SIGKILL can
        // block because the child is sure to end.
        auto end = Clock::now() + std::chrono::seconds(3);
        int status;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(10000);
        }
    }
};

struct EmioTcp : ::testing::Test {
    void SetUp() override
    {
        gDeadline = Clock::now() + std::chrono::seconds(10);
        gOnCall = nullptr;
        em_errno = 0;
    }
    void TearDown() override
    {
        // Dropped before the records are closed: the function may hold references to locals of the
        // test body, which are gone by now.
        gOnCall = nullptr;
        // A failed ASSERT leaves the test body early with its channels open. Closing them here
        // lets the next test count on getting record 0 again.
        emclose(0);
        emclose(1);
        DeleteRes(em_server_any_address_setting);
    }
};

// --- Client ---------------------------------------------------------------------------

TEST_F(EmioTcp, AClientConnectsByAddressOrNameAndTransfersBothWays)
{
    // A full dotted address, a short one whose last part fills the remaining bytes, and a name
    // that has to be looked up. Each pass expects channel 0, so the emclose at the end of the pass
    // must free the record.
    for (const char *host : {"127.0.0.1", "127.1", "localhost"}) {
        SCOPED_TRACE(host);
        Listener l;
        ASSERT_GT(l.port, 0);
        int ch = emopen(host, std::to_string(l.port).c_str(), 0, Bounded);
        ASSERT_EQ(ch, 0) << emerrstr();
        EXPECT_EQ(em_file[0].kind, EM_TCPIP);
        int fd = em_file[0].fd;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
        int nodelay = 0;
        socklen_t len = sizeof nodelay;
        getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
        EXPECT_NE(nodelay, 0);

        // The kernel completes the connection from the listen backlog, so emopen can return before
        // anyone accepts. That lets one thread play both ends.
        int peer = l.Accept();
        ASSERT_GE(peer, 0);
        EXPECT_EQ(emwrite(ch, "ping", 4), 4);
        EXPECT_EQ(ReadSome(peer, 4), "ping");
        ASSERT_EQ(write(peer, "pong", 4), 4);
        char buf[4];
        EXPECT_EQ(emread(ch, buf, 4), 4);
        EXPECT_EQ(std::string(buf, 4), "pong");
        close(peer);
        emclose(ch);
    }
}

TEST_F(EmioTcp, AReadAfterThePeerClosedFails)
{
    Listener l;
    ASSERT_EQ(emopen("127.0.0.1", std::to_string(l.port).c_str(), 0, Bounded), 0);
    int peer = l.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(write(peer, "x", 1), 1);
    close(peer);
    char buf[8];
    EXPECT_EQ(emread(0, buf, 8), 1); // what came before the close still counts
    EXPECT_EQ(emread(0, buf, 8), -1);
    EXPECT_EQ(em_errno, EM_PEER_CLOSED);
    EXPECT_STREQ(emerrstr(), "connection closed by peer");
}

TEST_F(EmioTcp, AWriteToAClosedPeerFailsAndTheProcessLivesOn)
{
    Listener l;
    ASSERT_EQ(emopen("127.0.0.1", std::to_string(l.port).c_str(), 0, Bounded), 0);
    int peer = l.Accept();
    ASSERT_GE(peer, 0);
    close(peer);
    // The first writes may still leave; the peer's reset makes a later one fail.
    int r = 0;
    // Up to 100 writes 10 ms apart give the reset about a second to arrive; the first failing
    // write ends the loop.
    for (int i = 0; i < 100 && r >= 0; i++) {
        r = emwrite(0, "data", 4);
        usleep(10000);
    }
    // Getting here at all is part of the test: a write to a reset connection raises SIGPIPE, whose
    // default action would end the process.
    EXPECT_EQ(r, -1);
    EXPECT_EQ(em_errno, EM_PEER_CLOSED);
    EXPECT_STREQ(emerrstr(), "connection closed by peer");
}

TEST_F(EmioTcp, ARefusedConnectionGivesTheHostsReason)
{
    int port = FreePort();
    EXPECT_EQ(emopen("127.0.0.1", std::to_string(port).c_str(), 0, Bounded), -1);
    EXPECT_EQ(em_errno, EM_MESSAGE);
    EXPECT_EQ(std::string(emerrstr()), std::string("connect: ") + strerror(ECONNREFUSED));
    EXPECT_EQ(em_file[0].kind, EM_FREE);
}

TEST_F(EmioTcp, PortsFromNumbersAndServices)
{
    struct Case {
        const char *options;
        int port, code; // code when refused
    };
    // Leading digits are enough, so "4000abc" is 4000, but a leading zero sends the text to the
    // service lookup: "023" is neither 23 nor octal 19. The upper limit is 65534, although 65535
    // would still fit into 16 bits.
    const Case cases[] = {
        {"4000", 4000, 0},
        {"1", 1, 0},
        {"4000abc", 4000, 0},
        {"65534", 65534, 0},
        {"telnet", 23, 0},
        {"ftxp", 3010, 0},
        {"65535", EM_NO_PORT, EM_BAD_PORT},
        {"65536", EM_NO_PORT, EM_BAD_PORT}, // never cut to 16 bits (port 0)
        {"69632", EM_NO_PORT, EM_BAD_PORT}, // nor to 4096
        {"99999999999999999999", EM_NO_PORT, EM_BAD_PORT},
        {"023", EM_NO_PORT, EM_UNKNOWN_SERVICE},
        {"no-such-service", EM_NO_PORT, EM_UNKNOWN_SERVICE},
        {"", EM_NO_PORT, EM_UNKNOWN_SERVICE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        // Cleared for each row, since the accepted rows expect 0 and must not see the code of an
        // earlier refusal.
        em_errno = 0;
        EXPECT_EQ(em_tcpip_port(c.options), c.port);
        EXPECT_EQ(em_errno, c.code);
    }
}

TEST_F(EmioTcp, AServiceNameThatIsNotKnownFailsTheOpen)
{
    EXPECT_EQ(emopen("board", "023", 0, Bounded), -1);
    EXPECT_EQ(em_errno, EM_UNKNOWN_SERVICE);
    EXPECT_STREQ(emerrstr(), "unknown TCP/IP service");
    EXPECT_EQ(em_file[0].kind, EM_FREE);
}

TEST_F(EmioTcp, DottedAddresses)
{
    // Results are in host byte order. The last part is not shifted and may exceed a byte: 258 is
    // 0x102, so "10.258" is 0x0A000000 + 0x102. An empty part counts as 0, and 4294967296 is 2^32,
    // which wraps to 0 and leaves only the final 1.
    const std::pair<const char *, uint32_t> cases[] = {
        {"10.1.2.3", 0x0A010203},
        {"10.258", 0x0A000102},
        {"10.1.258", 0x0A010102},
        {"127.1", 0x7F000001},
        {"5", 5},
        {"1.2.3.4.5", 0x01020305}, // parts past the third go in unshifted
        {"10..3", 0x0A000003},
        {"192.168.0.1x", 0xC0A80001},
        {"4294967296.1", 0x00000001}, // overlong numbers wrap, never trap
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(em_tcpip_dotaddr(c.first), c.second);
    }
}

// --- Server ---------------------------------------------------------------------------

TEST_F(EmioTcp, AServerServesOneClientAfterAnother)
{
    int port = FreePort();
    // Started before the server because emopen returns only when a client has connected; socat
    // keeps retrying in the meantime.
    Socat first(port, "printf one");
    if (first.pid < 0)
        GTEST_SKIP() << "socat is not installed";
    int ch = emopen(" server ", std::to_string(port).c_str(), 0, Bounded);
    ASSERT_EQ(ch, 0) << emerrstr();
    int listener = ListeningSocketOn(port);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(AddressOf(listener), "127.0.0.1");
    EXPECT_TRUE(fcntl(listener, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(fcntl(em_file[0].fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(emauth(ch), -1);

    char buf[8];
    EXPECT_EQ(emread(ch, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "one");
    // The client ended after its three bytes, so the next read meets the close.
    EXPECT_EQ(emread(ch, buf, 3), -1);
    EXPECT_EQ(em_errno, EM_PEER_CLOSED);

    // Again the client comes first, since emreopen waits for it. It connects to the same port,
    // which the server kept listening on after the first client left.
    Socat second(port, "printf two");
    EXPECT_EQ(emreopen(ch), 0) << emerrstr();
    EXPECT_EQ(emread(ch, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "two");
    emclose(ch);
    // Closing the channel closes the listening socket too, not just the connection.
    EXPECT_EQ(ListeningSocketOn(port), -1);
}

TEST_F(EmioTcp, AServerListensOnLoopbackUnlessTheSettingWidensIt)
{
    for (bool any : {false, true}) {
        SCOPED_TRACE(any);
        SetBoolRes(em_server_any_address_setting, any);
        int port = FreePort();
        std::string seen;
        int cloexec = 0;
        // Waiting for a client: look at the listening socket, then give up.
        gOnCall = [&] {
            int fd = ListeningSocketOn(port);
            if (fd >= 0) {
                seen = AddressOf(fd);
                cloexec = fcntl(fd, F_GETFD) & FD_CLOEXEC;
            }
            // Makes Bounded answer 1, so emopen ends with EM_ABORTED and the test needs no client.
            return 1;
        };
        EXPECT_EQ(emopen(" server ", std::to_string(port).c_str(), 0, Bounded), -1);
        EXPECT_EQ(em_errno, EM_ABORTED);
        EXPECT_EQ(seen, any ? "0.0.0.0" : "127.0.0.1");
        EXPECT_TRUE(cloexec);
        // Nothing left behind: no record, no listening socket.
        EXPECT_EQ(em_file[0].kind, EM_FREE);
        EXPECT_EQ(ListeningSocketOn(port), -1);
        // The function refers to locals of this pass and must not outlive them.
        gOnCall = nullptr;
    }
}

TEST_F(EmioTcp, AServerOnAPortInUseFailsToBind)
{
    Listener l;
    EXPECT_EQ(emopen(" server ", std::to_string(l.port).c_str(), 0, Bounded), -1);
    EXPECT_EQ(em_errno, EM_MESSAGE);
    EXPECT_EQ(std::string(emerrstr()), std::string("bind: ") + strerror(EADDRINUSE));
    EXPECT_EQ(em_file[0].kind, EM_FREE);
}

TEST_F(EmioTcp, ReopenIsOnlyForServers)
{
    const char *tty = " tty ", *none = "";
    // Builds a terminal record by hand, without opening a device, just to have a channel that is
    // not a server. It is freed again below so that the client gets record 0.
    ASSERT_EQ(em_alloc_emfile(&tty, &none, nullptr), 0);
    EXPECT_EQ(emreopen(0), -1);
    EXPECT_EQ(em_errno, EM_UNSUPPORTED);
    EXPECT_EQ(emreopen(5), -1);
    em_free_emfile(0);

    // A client keeps its connection.
    Listener l;
    ASSERT_EQ(emopen("127.0.0.1", std::to_string(l.port).c_str(), 0, Bounded), 0);
    int peer = l.Accept();
    ASSERT_GE(peer, 0);
    // Cleared so that the code checked next comes from this refusal and not from the one for the
    // terminal record.
    em_errno = 0;
    EXPECT_EQ(emreopen(0), -1);
    EXPECT_EQ(em_errno, EM_UNSUPPORTED);
    // The refused reopen must leave the connection usable, not close it first and fail afterwards.
    EXPECT_EQ(emwrite(0, "still", 5), 5);
    EXPECT_EQ(ReadSome(peer, 5), "still");
    close(peer);
}

} // namespace
