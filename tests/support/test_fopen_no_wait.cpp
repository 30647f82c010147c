// Opening the user's files without waiting for a FIFO's other end: a
// missing peer fails at once, a present one is read and written as through
// fopen, and a signal ends a transfer that waits for it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/util.h"

namespace fs = std::filesystem;

namespace {

struct FopenNoWaitTest : ::testing::Test {
    std::string dir, fifo;

    void SetUp() override
    {
        char tmpl[] = "/tmp/qpk_nowait_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fifo = dir + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string slurp(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FopenNoWaitTest, AFifoWithoutItsOtherEndFailsAtOnce)
{
    for (const char *mode : {"r", "rb", "w", "a", "wb"}) {
        SCOPED_TRACE(mode);
        errno = 0;
        EXPECT_EQ(fopen_no_wait(fifo.c_str(), mode), nullptr);
        EXPECT_EQ(errno, ENXIO);
    }
}

TEST_F(FopenNoWaitTest, AFifoWithItsOtherEndIsReadAndWritten)
{
    // The test holds both ends: a writer for our reads, a reader for our
    // writes.
    int peer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(peer, 0);
    // A line that was there before the open, and one after it.
    ASSERT_EQ(write(peer, "first\n", 6), 6);
    FILE *in = fopen_no_wait(fifo.c_str(), "r");
    ASSERT_NE(in, nullptr) << strerror(errno);
    char line[64];
    ASSERT_NE(fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "first\n");
    ASSERT_EQ(write(peer, "second\n", 7), 7);
    ASSERT_NE(fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "second\n");
    fclose(in);

    FILE *out = fopen_no_wait(fifo.c_str(), "w");
    ASSERT_NE(out, nullptr) << strerror(errno);
    EXPECT_GE(fputs("to the reader\n", out), 0);
    EXPECT_EQ(fclose(out), 0);
    char got[64] = {};
    EXPECT_EQ(read(peer, got, sizeof got - 1), 14);
    EXPECT_STREQ(got, "to the reader\n");
    close(peer);
}

// Sends the signal to the thread that made it until told to stop: however
// late the transfer starts to wait, a signal comes while it waits.
struct Interrupter {
    static void handler(int) {}
    pthread_t target = pthread_self();
    std::atomic<bool> done{false};
    std::thread thread;
    void (*saved)(int);
    Interrupter() : saved(signal(SIGUSR1, handler))
    {
        thread = std::thread([this] {
            while (!done) {
                pthread_kill(target, SIGUSR1);
                usleep(1000);
            }
        });
    }
    ~Interrupter()
    {
        done = true;
        thread.join();
        signal(SIGUSR1, saved);
    }
};

TEST_F(FopenNoWaitTest, ASignalEndsAReadOrWriteThatWaitsForTheOtherEnd)
{
    // signal() asks for restarted calls, as the debugger's Ctrl-C handler
    // does: a plain blocking read would never return.
    int peer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(peer, 0);
    FILE *in = fopen_no_wait(fifo.c_str(), "r");
    ASSERT_NE(in, nullptr);
    char line[64];
    {
        Interrupter ctrlC;
        errno = 0;
        EXPECT_EQ(fgets(line, sizeof line, in), nullptr);
        EXPECT_EQ(errno, EINTR);
    }
    EXPECT_TRUE(ferror(in));
    fclose(in);

    // A reader that reads nothing: the pipe fills and the write waits.
    FILE *out = fopen_no_wait(fifo.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::vector<char> big(4 << 20, 'x');
    {
        Interrupter ctrlC;
        EXPECT_LT(fwrite(big.data(), 1, big.size(), out), big.size());
    }
    EXPECT_TRUE(ferror(out));
    fclose(out);
    close(peer);
}

TEST_F(FopenNoWaitTest, AnyOtherFileIsOpenedAsFopenOpensIt)
{
    std::string path = dir + "/plain";
    FILE *fp = fopen_no_wait(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    // Blocking I/O on an ordinary descriptor.
    EXPECT_EQ(fcntl(fileno(fp), F_GETFL) & O_NONBLOCK, 0);
    fputs("one\n", fp);
    fclose(fp);
    fp = fopen_no_wait(path.c_str(), "a");
    ASSERT_NE(fp, nullptr);
    fputs("two\n", fp);
    fclose(fp);
    EXPECT_EQ(slurp(path), "one\ntwo\n");
    fp = fopen_no_wait(path.c_str(), "r");
    ASSERT_NE(fp, nullptr);
    char line[16];
    ASSERT_NE(fgets(line, sizeof line, fp), nullptr);
    EXPECT_STREQ(line, "one\n");
    fclose(fp);
    fp = fopen_no_wait(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(slurp(path), "");

    struct {
        std::string path;
        const char *mode;
        int error;
    } refused[] = {{dir + "/none", "r", ENOENT}, {dir + "/no/such", "w", ENOENT}, {path, "x", EINVAL},
                   {path, "", EINVAL}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path + " " + c.mode);
        errno = 0;
        EXPECT_EQ(fopen_no_wait(c.path.c_str(), c.mode), nullptr);
        EXPECT_EQ(errno, c.error);
    }
    // A full device takes the open and refuses the data, as it does fopen's.
    fp = fopen_no_wait("/dev/full", "w");
    ASSERT_NE(fp, nullptr);
    fputs("x", fp);
    EXPECT_NE(fflush(fp), 0);
    EXPECT_EQ(errno, ENOSPC);
    fclose(fp);
}

}  // namespace
