// Error recovery and fatal exits: user errors and their unwinding to the
// innermost recovery point, the Ctrl-C handler and its deferred servicing,
// the start-up and run-time error dialogs, and the fatal exits. What they
// need of the floors above (boxes, dialogs, the shutdown, the interpreter's
// part of a Ctrl-C) goes through the ground's hooks (support/ground.h).
//
// Owns `venv`, `gfSilentParsing`, the message buffer shared by the box
// routines, the fatal message buffer and the once-flags of Death and
// SysDeath.
#include "support/error.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/ground.h"
#include "support/output.h"
#include "support/sys.h"

RecoveryPoint *venv = nullptr;
int gfSilentParsing = 0;

// Shared by UError's box, InitError, RunError and XPrintfStderr.
static char sbMsg[4096];
// Built by Death and SysDeath.
static char sbFatal[4096];
static int fDeathShutdown;
static int fSysDeathShutdown;
// Set while the run-time error dialog is open.
static int fRunErrorShown;

// Ctrl-C recorded by Fixer, and whether it cancelled an instrument call.
static volatile sig_atomic_t vfInterruptPending;
static volatile sig_atomic_t vfInterruptCancelled;

RecoveryPoint::RecoveryPoint() : saved(venv) { venv = this; }

RecoveryPoint::~RecoveryPoint() { venv = saved; }

// vsnprintf that always leaves a terminated (possibly cut) text.
static void QPK_PRINTF(3, 0) vformat(char *buf, size_t size, const char *fmt, va_list ap) {
    if (vsnprintf(buf, size, fmt, ap) < 0)
        buf[0] = '\0';
}

void UnwindTo(int code) {
    if (venv)
        throw QpkUnwind{code};
    Death("Internal error: error handler not installed.");
}

void UError(const char *fmt, ...) {
    if (!gfSilentParsing) {
        va_list ap;
        if (!AnaSpec && fmt && !vfWinUpdate && !ground_hooks.boxes_print()) {
            va_start(ap, fmt);
            vformat(sbMsg, sizeof sbMsg, fmt, ap);
            va_end(ap);
            ground_hooks.box(GROUND_BOX_ERROR, sbMsg);
        }
        if (print_uerror_hook) {
            // The hook takes the text in place of the output; a null format
            // has no text to give.
            if (fmt) {
                char text[4096];
                va_start(ap, fmt);
                vformat(text, sizeof text, fmt, ap);
                va_end(ap);
                print_uerror_hook(text, print_uerror_hook_data);
            }
        } else {
            if (!vfUErrorCurWin)
                vfWinUpdate = 0;
            if (!AnaSpec && fmt) {
                va_start(ap, fmt);
                vXprintf(fmt, ap);
                va_end(ap);
                Xprintf("\n");
            }
        }
    }
    UnwindTo(UNWIND_USER_ERROR);
}

void Fixer(int signo) {
    (void)signo;
    int savedErrno = errno;
    set_signal(SIGINT, Fixer);
    vfInterruptPending = 1;
    // A refused cancel leaves the instrument's text to be shown.
    if (ground_hooks.cancel_call())
        vfInterruptCancelled = 1;
    errno = savedErrno;
}

void PostInterruptRequest(void) { vfInterruptPending = 1; }

int InterruptPending(void) { return vfInterruptPending; }

int ServiceInterruptRequest(void) {
    if (!vfInterruptPending)
        return 0;
    vfInterruptPending = 0;
    int cancelled = vfInterruptCancelled;
    vfInterruptCancelled = 0;

    vfWinUpdate = 0;
    ground_hooks.interrupted(cancelled);
    if (venv)
        throw QpkUnwind{UNWIND_INTERRUPT};
    return 1;
}

void InitError(int show, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    if (fmt)
        vformat(sbMsg, sizeof sbMsg, fmt, ap);
    else
        sbMsg[0] = '\0';
    va_end(ap);
    if (show)
        ground_hooks.box(GROUND_BOX_NOTE, sbMsg);
    if (ground_hooks.startup_error(sbMsg))
        UnwindTo(UNWIND_USER_ERROR);
    if (show)
        SysDeath("Exiting");
    ground_hooks.clean_exit();
    exit(0);
}

namespace {
// Clears the run-time error flag on every way out of the dialog, so that an
// unwind from inside it does not make the next run-time error fatal.
struct RunErrorShown {
    RunErrorShown() { fRunErrorShown = 1; }
    ~RunErrorShown() { fRunErrorShown = 0; }
};
}  // namespace

void RunError(int code, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    if (fmt)
        vformat(sbMsg, sizeof sbMsg, fmt, ap);
    else
        sbMsg[0] = '\0';
    va_end(ap);
    if (fRunErrorShown)
        Death("%s", sbMsg);
    RunErrorShown shown;
    ground_hooks.run_error(sbMsg, code);
}

const char *XPrintfStderr(const char *fmt, ...) {
    if (!fmt)
        return fmt;
    va_list ap;
    va_start(ap, fmt);
    vformat(sbMsg, sizeof sbMsg, fmt, ap);
    va_end(ap);
    ground_hooks.box(GROUND_BOX_ERROR, sbMsg);
    return fmt;
}

void I3eLibraryError(int kind) {
    if (kind == 0)
        Death("Memory allocation error in I3E library");
    Death("Unknown error in I3E library");
}

// The staged shutdown of a fatal exit. It runs under a recovery point of its
// own: a user error in a stage must not unwind out of a routine that does not
// return.
static void fatal_shutdown(void) {
    try {
        RecoveryPoint rp;
        ground_hooks.shutdown();
    } catch (...) {
    }
}

static void QPK_PRINTF(1, 0) build_fatal(const char *fmt, va_list ap) {
    static const char prefix[] = "QPK error - ";
    memcpy(sbFatal, prefix, sizeof prefix);
    if (fmt && *fmt)
        vformat(sbFatal + sizeof prefix - 1, sizeof sbFatal - (sizeof prefix - 1), fmt, ap);
}

[[noreturn]] static void fatal_exit(void) {
    ground_hooks.box(GROUND_BOX_FATAL, sbFatal);
    ground_hooks.end_program(QPK_EXIT_FATAL);
    exit(QPK_EXIT_FATAL);
}
void Death(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    build_fatal(fmt, ap);
    va_end(ap);
    if (!fDeathShutdown) {
        fDeathShutdown = 1;
        fatal_shutdown();
    }
    fatal_exit();
}

void SysDeath(const char *fmt, ...) {
    int err = errno;
    // Shut down before the message is built, so the shutdown cannot change
    // what the kept error number means.
    if (!fSysDeathShutdown) {
        fSysDeathShutdown = 1;
        fatal_shutdown();
    }
    va_list ap;
    va_start(ap, fmt);
    build_fatal(fmt, ap);
    va_end(ap);
    if (err != 0) {
        size_t len = strlen(sbFatal);
        snprintf(sbFatal + len, sizeof sbFatal - len, "\n%s", SbFError(err));
    }
    fatal_exit();
}

char *duplicate_string(const char *text) {
    if (!text)
        return nullptr;
    size_t len = strlen(text) + 1;
    char *copy = static_cast<char *>(malloc(len));
    if (!copy)
        Death("Out of memory when duplicating a string\n");
    memcpy(copy, text, len);
    return copy;
}
