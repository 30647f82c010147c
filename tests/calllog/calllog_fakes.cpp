// Recording file operations and message boxes for the call log's tests, and
// the fixture that gives each test a fresh log.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "calllog_testing.h"
#include "gui/shell/notify.h"

namespace logfake {

Io io;
std::vector<Note> notes;

// The FILE pointers handed out are addresses inside this array; nothing
// ever reads through them.
static char vHandles[64];
static GdiLogFileOps vSaved;

Stream &StreamOf(FILE *fp) {
    size_t n = static_cast<size_t>(reinterpret_cast<char *>(fp) - vHandles);
    if (n >= io.streams.size()) {
        ADD_FAILURE() << "not a recorded stream";
        static Stream none;
        return none;
    }
    return io.streams[n];
}

static FILE *Open(const char *path, const char *mode) {
    EXPECT_STREQ(mode, "w");
    if (io.failOpen) return nullptr;
    if (io.streams.size() >= sizeof vHandles) return nullptr;
    io.streams.push_back(Stream{});
    io.streams.back().path = path;
    return reinterpret_cast<FILE *>(vHandles + io.streams.size() - 1);
}

static size_t Write(const void *data, size_t size, size_t count, FILE *fp) {
    EXPECT_EQ(size, 1u);
    Stream &s = StreamOf(fp);
    EXPECT_FALSE(s.closed) << "write after close";
    if (io.failWrite) {
        errno = ENOSPC;
        return 0;
    }
    s.text.append(static_cast<const char *>(data), size * count);
    s.writes.push_back(size * count);
    return count;
}

static int Flush(FILE *fp) {
    Stream &s = StreamOf(fp);
    s.flushes++;
    if (io.failFlush) {
        errno = EIO;
        return EOF;
    }
    return 0;
}

static int Close(FILE *fp) {
    Stream &s = StreamOf(fp);
    EXPECT_FALSE(s.closed) << "closed twice";
    s.closed = true;
    if (io.failClose) {
        errno = EIO;
        return EOF;
    }
    return 0;
}

void InstallFileOps() {
    vSaved = vGdiLogFileOps;
    vGdiLogFileOps = GdiLogFileOps{Open, Write, Flush, Close};
}

void RestoreFileOps() {
    vGdiLogFileOps = vSaved;
}

} // namespace logfake

// Message boxes: recorded instead of shown or printed.
int notify(int level, int, int, const char *fmt, ...) {
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    logfake::notes.push_back({level, text});
    return NOTIFY_ANS_OK;
}

void CallLogTest::SetUp() {
    gdilog_stop_logging();
    logfake::io = logfake::Io{};
    logfake::notes.clear();
    logfake::InstallFileOps();
    DigdiEntryTable = DigdiEntryTableT{};
    gdilog_resume_logging();
    gdilog_set_direct_flushing_of_log(1);
    gdilog_start_logging("test.log");
    ASSERT_EQ(logfake::io.streams.size(), 1u);
}

void CallLogTest::TearDown() {
    gdilog_stop_logging();
    gdilog_resume_logging();
    gdilog_set_direct_flushing_of_log(1);
    logfake::RestoreFileOps();
    DigdiEntryTable = DigdiEntryTableT{};
}

logfake::Stream &CallLogTest::Current() {
    return logfake::io.streams.back();
}

std::string CallLogTest::Text() {
    gdilog_flush_buffer();
    return Current().text;
}

std::string CallLogTest::Take() {
    std::string text = Text();
    Current().text.clear();
    return text;
}

DiValueT Val(uint64_t x) {
    DiValueT v{};
    for (int i = 7; i >= 0; i--, x >>= 8)
        v.b[i] = static_cast<DiUInt8T>(x);
    return v;
}

DiAddrT Addr(DiUInt32T space, uint64_t offset) {
    DiAddrT a{};
    a.dnMemSpace = space;
    a.dvOffset = Val(offset);
    return a;
}

DiMemValueT MemVal(uint64_t x, DiUInt32T status) {
    DiMemValueT m{};
    m.dvValue = Val(x);
    m.dnStatus = status;
    return m;
}

// The printers append whatever the log's state: a buffered capture with no
// stream collects the text in the buffer itself.
std::string Printed(void (*print)()) {
    GdiLogState &s = vGdiLogState;
    FILE *stream = s.stream;
    int direct = s.directFlushing;
    gdilog_flush_buffer();
    s.stream = nullptr;
    s.directFlushing = 0;
    print();
    std::string text(s.buffer, static_cast<size_t>(s.length));
    s.buffer[0] = '\0';
    s.length = 0;
    s.stream = stream;
    s.directFlushing = direct;
    return text;
}
