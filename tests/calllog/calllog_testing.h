// Test support of the call log: recording file operations in place of the
// C library's streams, recorded notes (the message boxes), and a fixture that
// starts a fresh log on a recorded stream and empties the forwarders' entry
// table around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calllog/buffer.h"
#include "calllog/dump.h"
#include "instrument/bind.h"

namespace logfake {

// One stream opened through the recorded file operations.
struct Stream {
    std::string path;
    std::string text;           // everything written to it
    std::vector<size_t> writes; // the size of each write
    int flushes = 0;
    bool closed = false;
};

struct Io {
    std::vector<Stream> streams;
    int failOpen = 0;  // the next opens fail
    int failWrite = 0; // writes fail (short count, errno ENOSPC)
    int failFlush = 0; // flushes fail
    int failClose = 0; // closes fail
};
extern Io io;

struct Note {
    int level;
    std::string text;
};
extern std::vector<Note> notes;

// Installs (or takes back) the recording file operations.
void InstallFileOps();
void RestoreFileOps();
// The stream behind a FILE handed out by the recording open.
Stream &StreamOf(FILE *fp);

} // namespace logfake

// A log running on a recorded stream with direct flushing on; the notes and
// the entry table are empty.
class CallLogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The current log stream's text so far (buffer flushed first); Take also
    // forgets it, so the next call sees only what came after.
    std::string Text();
    std::string Take();
    logfake::Stream &Current();
};

// Builds instrument values for the tests.
DiValueT Val(uint64_t x);
DiAddrT Addr(DiUInt32T space, uint64_t offset);
DiMemValueT MemVal(uint64_t x, DiUInt32T status);

// Everything a printer appends, through a fresh buffered capture.
std::string Printed(void (*print)());
