// The instrument call log's state and its text buffer: starting, stopping,
// suspending and resuming the log (declared in calllog/gdilog.h), and the
// one road by which every piece of log text reaches the file.
//
// Owns GdiLogState, the file operations the write-outs use, and the records
// of calls logged from signal handlers. A handler never formats or buffers:
// gdilog_DiGdiCancel and gdilog_DiExecStop only note the call in a record,
// and the lines are written at the next safe point (the next wrapper line, a
// call-back marker, a flush, a start or a stop).
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>

#include "calllog/gdilog.h"

enum { GDILOG_BUFFER_SIZE = 0x4000 };

struct GdiLogState {
    int directFlushing;              // nonzero: write and flush every piece at once
    char *path;                      // heap copy of the file's name, or null
    volatile sig_atomic_t on;        // started
    volatile sig_atomic_t suspended; // the wrappers write nothing
    FILE *stream;                    // the open log file, or null
    int length;                      // characters in buffer
    char buffer[GDILOG_BUFFER_SIZE]; // always NUL-terminated
};
static_assert(sizeof(sig_atomic_t) == 4, "the log's flags are 32-bit ints");

extern GdiLogState vGdiLogState;

// The stream operations of the log, replaceable by tests.
struct GdiLogFileOps {
    FILE *(*open)(const char *path, const char *mode);
    size_t (*write)(const void *data, size_t size, size_t count, FILE *stream);
    int (*flush)(FILE *stream);
    int (*close)(FILE *stream);
};
extern GdiLogFileOps vGdiLogFileOps;

// 1 while the wrappers write: on and not suspended.
inline int gdilog_active(void) {
    return vGdiLogState.on && !vGdiLogState.suspended;
}

// Writes the buffered text to the file and empties the buffer (and first the
// lines of calls made from signal handlers).
void gdilog_flush_buffer(void);
// Appends one NUL-terminated piece (null appends nothing). A piece too long
// for the buffer is written to the file directly, after the buffered text.
void gdilog_append(const char *piece);
// Appends the first n characters of text as one piece.
void gdilog_append_n(const char *text, size_t n);

// Calls logged from a signal handler. gdilog_defer_begin notes whether the
// log is active and returns a record number (-1 when all records are taken);
// gdilog_defer_end notes the result. Both are async-signal-safe.
enum GdiLogDeferredCall { GDILOG_DEFERRED_CANCEL = 0, GDILOG_DEFERRED_STOP = 1 };
int gdilog_defer_begin(void);
void gdilog_defer_end(int record, GdiLogDeferredCall call, DiReturnT rc);
// Writes the lines of the finished records, oldest first. Not for handlers.
void gdilog_write_deferred(void);
// Set when a record is finished and not written yet.
extern volatile sig_atomic_t vGdiLogDeferred;
