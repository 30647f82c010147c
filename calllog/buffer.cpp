// The instrument call log's state, its controls and its 16 KB text buffer.
//
// Every piece of log text passes through gdilog_append. With direct flushing
// each piece is written and flushed at once; otherwise the buffer is written
// when the next piece would not fit, and at a flush, start or stop. A piece
// never fits into two writes: it is either buffered whole or, when longer
// than the buffer, written directly after the buffered text.
//
// A failing write or flush switches the log off (the file is closed, the text
// that could not be written is dropped) and says so once in a note, so that
// text is never lost without a word.
#include "calllog/buffer.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "calllog/dump.h"
#include "support/error.h"
#include "support/output.h"
#include "support/sys.h"
#include "support/util.h"

GdiLogState vGdiLogState = {1, nullptr, 0, 0, nullptr, 0, {0}};

// A FIFO named as the log must not hold the debugger in its open, where
// Ctrl-C cannot reach it.
GdiLogFileOps vGdiLogFileOps = {fopen_no_wait, fwrite, fflush, fclose};

volatile sig_atomic_t vGdiLogDeferred;

// --- Write-out ------------------------------------------------------------------

static void DropBuffer(void) {
    vGdiLogState.buffer[0] = '\0';
    vGdiLogState.length = 0;
}

// The note is shown after the state is consistent and the log off, so that
// whatever the note box does cannot log into a broken stream.
static void WriteFailed(int err) {
    GdiLogState &s = vGdiLogState;
    s.on = 0;
    DropBuffer();
    if (s.stream) {
        FILE *fp = s.stream;
        s.stream = nullptr;
        vGdiLogFileOps.close(fp);
    }
    DisplayNote("Could not write GDI interface log file \"%.900s\" (%s); the log is switched off",
                s.path ? s.path : "", SbFError(err));
}

// Writes n characters to the open stream (flushed in direct-flushing mode);
// false after a write error, which has then been handled.
static bool WriteToStream(const char *text, size_t n) {
    GdiLogState &s = vGdiLogState;
    errno = 0;
    bool ok = vGdiLogFileOps.write(text, 1, n, s.stream) == n;
    if (ok && s.directFlushing) ok = vGdiLogFileOps.flush(s.stream) == 0;
    if (!ok) WriteFailed(errno);
    return ok;
}

static void WriteOut(void) {
    GdiLogState &s = vGdiLogState;
    if (s.length > 0 && s.stream) {
        if (!WriteToStream(s.buffer, static_cast<size_t>(s.length))) return;
    }
    DropBuffer();
}

// Write-out, then close the stream; a failing close is reported like a
// failing write.
static void CloseStream(void) {
    GdiLogState &s = vGdiLogState;
    WriteOut();
    if (!s.stream) return;
    FILE *fp = s.stream;
    s.stream = nullptr;
    errno = 0;
    if (vGdiLogFileOps.close(fp) != 0) {
        WriteFailed(errno);
    }
}

void gdilog_flush_buffer(void) {
    gdilog_write_deferred();
    WriteOut();
}

void gdilog_append_n(const char *text, size_t n) {
    GdiLogState &s = vGdiLogState;
    if (!text || n == 0) return;
    if (static_cast<size_t>(s.length) + n >= GDILOG_BUFFER_SIZE) WriteOut();
    if (n >= GDILOG_BUFFER_SIZE) {
        // Longer than the buffer can hold: straight to the file, in one write.
        if (s.stream) WriteToStream(text, n);
        return;
    }
    memcpy(s.buffer + s.length, text, n);
    s.length += static_cast<int>(n);
    s.buffer[s.length] = '\0';
    if (s.directFlushing) WriteOut();
}

void gdilog_append(const char *piece) {
    if (piece) gdilog_append_n(piece, strlen(piece));
}

// --- Controls -------------------------------------------------------------------

void gdilog_set_direct_flushing_of_log(int flag) {
    vGdiLogState.directFlushing = flag;
}

void gdilog_suspend_logging(void) {
    vGdiLogState.suspended = 1;
}

void gdilog_resume_logging(void) {
    vGdiLogState.suspended = 0;
}

void gdilog_status(int *on, int *suspended) {
    if (on) *on = vGdiLogState.on;
    if (suspended) *suspended = vGdiLogState.suspended;
}

void gdilog_start_logging(const char *path) {
    GdiLogState &s = vGdiLogState;
    if (!path || !*path) {
        DisplayNote("No filename specified for the GDI access log");
        free(s.path);
        s.path = nullptr;
        s.on = 0;
        return;
    }
    char *copy = duplicate_string(path);
    // A log that is open keeps its text: written out and closed first.
    gdilog_write_deferred();
    CloseStream();
    free(s.path);
    s.path = copy;
    s.suspended = 0;
    s.on = 1;
    DropBuffer();
    s.stream = vGdiLogFileOps.open(s.path, "w");
    if (!s.stream) {
        DisplayNote("Could not open GDI interface log file \"%.900s\"", s.path);
        s.on = 0;
    }
}

void gdilog_stop_logging(void) {
    GdiLogState &s = vGdiLogState;
    gdilog_write_deferred();
    CloseStream();
    free(s.path);
    s.path = nullptr;
    s.on = 0;
}

// --- Calls logged from signal handlers ----------------------------------------------

namespace {

enum { DEFERRED_RECORDS = 16 };

struct DeferredRecord {
    volatile sig_atomic_t ready;
    volatile sig_atomic_t call;   // GdiLogDeferredCall
    volatile sig_atomic_t before; // the log was active before the call
    volatile sig_atomic_t after;  // ... and after it
    volatile sig_atomic_t code;   // the instrument's return code
};

DeferredRecord vDeferredRecords[DEFERRED_RECORDS];
// Records taken (by handlers) and written (by the main flow); they only grow.
std::atomic<unsigned> vDeferredTaken;
std::atomic<unsigned> vDeferredWritten;
static_assert(std::atomic<unsigned>::is_always_lock_free, "usable in a signal handler");

} // namespace

int gdilog_defer_begin(void) {
    if (vDeferredTaken.load() - vDeferredWritten.load() >= DEFERRED_RECORDS) return -1;
    unsigned n = vDeferredTaken.fetch_add(1) % DEFERRED_RECORDS;
    DeferredRecord &r = vDeferredRecords[n];
    r.ready = 0;
    r.before = gdilog_active();
    return static_cast<int>(n);
}

void gdilog_defer_end(int record, GdiLogDeferredCall call, DiReturnT rc) {
    if (record < 0 || record >= DEFERRED_RECORDS) return;
    DeferredRecord &r = vDeferredRecords[record];
    r.call = call;
    r.after = gdilog_active();
    r.code = static_cast<sig_atomic_t>(rc);
    r.ready = 1;
    vGdiLogDeferred = 1;
}

void gdilog_write_deferred(void) {
    vGdiLogDeferred = 0;
    unsigned n = vDeferredWritten.load();
    while (n != vDeferredTaken.load()) {
        DeferredRecord &r = vDeferredRecords[n % DEFERRED_RECORDS];
        if (!r.ready) break;
        const char *name = r.call == GDILOG_DEFERRED_STOP ? "DiExecStop" : "DiGdiCancel";
        int before = r.before, after = r.after;
        DiUInt32T code = static_cast<DiUInt32T>(r.code);
        r.ready = 0;
        // Taken off before writing: a note about a write error may log again.
        vDeferredWritten.store(++n);
        if (before) {
            gdilog_begin_call(name);
            gdilog_end_call();
        }
        if (after) {
            gdilog_begin_return(name);
            gdilog_dump_return_code("return_value", code, 0);
            gdilog_end_return();
        }
    }
}
