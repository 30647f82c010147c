// The call log's state, controls and buffer: when text reaches the file and
// in how many writes, the notes of a start that cannot log, the states of
// start, stop, suspend and resume, and the mended faults (a start over an
// open log, pieces longer than the buffer, write errors).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "calllog_testing.h"
#include "gui/shell/notify.h"

using logfake::io;
using logfake::notes;

namespace {

struct Status {
    int on, suspended;
};
Status Now() {
    Status s{-1, -1};
    gdilog_status(&s.on, &s.suspended);
    return s;
}

class LogBuffer : public CallLogTest {};

TEST_F(LogBuffer, BufferedPiecesReachTheFileOnlyWhenTheNextWouldNotFit) {
    gdilog_set_direct_flushing_of_log(0);
    const std::string a(8000, 'a'), b(8383, 'b');
    gdilog_append(a.c_str());
    gdilog_append(b.c_str());
    EXPECT_EQ(vGdiLogState.length, 16383);
    EXPECT_TRUE(Current().writes.empty());

    gdilog_append("c");
    ASSERT_EQ(Current().writes, std::vector<size_t>{16383});
    EXPECT_EQ(Current().text, a + b);
    EXPECT_EQ(Current().flushes, 0);
    EXPECT_EQ(vGdiLogState.length, 1);
    EXPECT_STREQ(vGdiLogState.buffer, "c");

    gdilog_stop_logging();
    EXPECT_EQ(Current().writes, (std::vector<size_t>{16383, 1}));
    EXPECT_EQ(Current().text, a + b + "c");
    EXPECT_TRUE(Current().closed);
}

TEST_F(LogBuffer, DirectFlushingWritesAndFlushesEveryPiece) {
    gdilog_append("abc");
    EXPECT_EQ(Current().writes, std::vector<size_t>{3});
    EXPECT_EQ(Current().flushes, 1);
    EXPECT_EQ(vGdiLogState.length, 0);
    EXPECT_STREQ(vGdiLogState.buffer, "");
}

TEST_F(LogBuffer, FlushingAnEmptyBufferWritesNothing) {
    gdilog_flush_buffer();
    gdilog_set_direct_flushing_of_log(0);
    gdilog_flush_buffer();
    EXPECT_TRUE(Current().writes.empty());
    EXPECT_EQ(Current().flushes, 0);
}

// A piece the buffer cannot hold goes to the file in one write, after the
// text buffered before it; the buffer is never written past its end.
TEST_F(LogBuffer, PiecesLongerThanTheBufferAreWrittenDirectly) {
    for (int direct : {0, 1}) {
        SCOPED_TRACE(direct);
        gdilog_start_logging("long.log");
        gdilog_set_direct_flushing_of_log(direct);
        const std::string huge(16384, 'h'), larger(40000, 'l');
        gdilog_append("head");
        gdilog_append(huge.c_str());
        gdilog_append(larger.c_str());
        gdilog_append("tail");
        gdilog_flush_buffer();
        EXPECT_EQ(Current().text, "head" + huge + larger + "tail");
        EXPECT_EQ(Current().writes, (std::vector<size_t>{4, 16384, 40000, 4}));
        EXPECT_EQ(vGdiLogState.length, 0);
        EXPECT_EQ(Current().flushes, direct ? 4 : 0);
    }
}

TEST_F(LogBuffer, StartWithoutANameShowsANoteAndLeavesTheLogOff) {
    for (const char *path : {static_cast<const char *>(nullptr), ""}) {
        notes.clear();
        gdilog_start_logging(path);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].level, NOTIFY_ERROR);
        EXPECT_EQ(notes[0].text, "No filename specified for the GDI access log");
        EXPECT_EQ(Now().on, 0);
        EXPECT_EQ(vGdiLogState.path, nullptr);
    }
    EXPECT_EQ(io.streams.size(), 1u) << "no file is opened";
}

TEST_F(LogBuffer, StartOnAFileThatCannotBeOpenedShowsANoteWithThePath) {
    gdilog_stop_logging();
    logfake::RestoreFileOps();
    const char *path = "/nonexistent-qpk-dir/calls.log";
    gdilog_start_logging(path);
    logfake::InstallFileOps();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text,
              "Could not open GDI interface log file \"/nonexistent-qpk-dir/calls.log\"");
    EXPECT_EQ(Now().on, 0);
    EXPECT_EQ(vGdiLogState.stream, nullptr);
}

// The note's text must fit the message buffer with its closing quote.
TEST_F(LogBuffer, ANoteNamingAVeryLongPathKeepsItsClosingQuote) {
    io.failOpen = 1;
    std::string path(3000, 'p');
    gdilog_start_logging(path.c_str());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_LT(notes[0].text.size(), 1000u);
    EXPECT_EQ(notes[0].text.substr(0, 39), "Could not open GDI interface log file \"");
    EXPECT_EQ(notes[0].text.back(), '"');
}

// The old log's text is written out and its file closed before the new one
// is opened: nothing lost, nothing left open.
TEST_F(LogBuffer, StartWhileALogIsOpenWritesOutAndClosesTheOldOne) {
    gdilog_set_direct_flushing_of_log(0);
    gdilog_append("old text");
    gdilog_start_logging("second.log");
    ASSERT_EQ(io.streams.size(), 2u);
    EXPECT_EQ(io.streams[0].text, "old text");
    EXPECT_TRUE(io.streams[0].closed);
    EXPECT_EQ(io.streams[1].path, "second.log");
    EXPECT_FALSE(io.streams[1].closed);
    EXPECT_EQ(vGdiLogState.length, 0);
    EXPECT_EQ(Now().on, 1);
}

TEST_F(LogBuffer, StartStopSuspendAndResumeMoveBetweenTheStates) {
    EXPECT_EQ(Now().on, 1);
    gdilog_suspend_logging();
    EXPECT_EQ(Now().on, 1);
    EXPECT_EQ(Now().suspended, 1);
    EXPECT_EQ(gdilog_active(), 0);
    gdilog_resume_logging();
    EXPECT_EQ(gdilog_active(), 1);

    // A stop keeps the suspension; the next start clears it.
    gdilog_suspend_logging();
    gdilog_stop_logging();
    EXPECT_EQ(Now().on, 0);
    EXPECT_EQ(Now().suspended, 1);
    EXPECT_EQ(vGdiLogState.path, nullptr);
    gdilog_start_logging("again.log");
    EXPECT_EQ(Now().on, 1);
    EXPECT_EQ(Now().suspended, 0);

    // Suspending a log that is off is remembered; resuming it leaves it off.
    gdilog_stop_logging();
    gdilog_suspend_logging();
    EXPECT_EQ(Now().suspended, 1);
    gdilog_resume_logging();
    EXPECT_EQ(Now().on, 0);
    EXPECT_EQ(Now().suspended, 0);
}

TEST_F(LogBuffer, StopWithoutAStartWritesAndClosesNothing) {
    gdilog_stop_logging();
    size_t closed = io.streams.size();
    gdilog_stop_logging();
    EXPECT_EQ(io.streams.size(), closed);
    EXPECT_EQ(Now().on, 0);
    EXPECT_TRUE(notes.empty());
}

TEST_F(LogBuffer, DirectFlushingSetWhileOffIsUsedByTheNextStart) {
    gdilog_stop_logging();
    gdilog_set_direct_flushing_of_log(0);
    gdilog_start_logging("buffered.log");
    gdilog_append("abc");
    EXPECT_TRUE(Current().writes.empty());
    EXPECT_EQ(vGdiLogState.directFlushing, 0);
}

// --- Write errors: reported once, the log switched off ---------------------------

TEST_F(LogBuffer, AFailingWriteIsReportedOnceAndSwitchesTheLogOff) {
    io.failWrite = 1;
    gdilog_append("lost");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].level, NOTIFY_ERROR);
    EXPECT_NE(notes[0].text.find("Could not write GDI interface log file \"test.log\""),
              std::string::npos)
        << notes[0].text;
    EXPECT_EQ(Now().on, 0);
    EXPECT_TRUE(Current().closed);
    EXPECT_EQ(vGdiLogState.stream, nullptr);
    EXPECT_EQ(vGdiLogState.length, 0);

    gdilog_append("more");
    gdilog_flush_buffer();
    gdilog_stop_logging();
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(LogBuffer, AFailingFlushOrCloseIsReportedLikeAFailingWrite) {
    io.failFlush = 1;
    gdilog_append("x");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(Now().on, 0);

    io = logfake::Io{};
    notes.clear();
    gdilog_start_logging("close.log");
    io.failClose = 1;
    gdilog_stop_logging();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].text.find("\"close.log\""), std::string::npos);
}

TEST_F(LogBuffer, ARealFileHoldsEveryPieceAfterTheStop) {
    gdilog_stop_logging();
    logfake::RestoreFileOps();
    char dir[] = "/tmp/qpk-calllog-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/calls.log";
    gdilog_set_direct_flushing_of_log(0);
    gdilog_start_logging(path.c_str());
    gdilog_append("> DiGdiCancel(");
    gdilog_append(")\n");
    gdilog_stop_logging();
    logfake::InstallFileOps();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "> DiGdiCancel()\n");
    unlink(path.c_str());
    rmdir(dir);
}

} // namespace
