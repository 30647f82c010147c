// Error recovery and fatal exits.
//
// A user error abandons the current command by unwinding to the innermost
// recovery point. Recovery points are RAII objects: constructing one saves
// `venv` and points it at itself, destroying it (on every way out, including
// an unwind passing through) restores the saved value. The unwind itself is
// the C++ exception `QpkUnwind`, caught by the protected section:
//
//     try {
//         RecoveryPoint rp;
//         ... work that may call UError ...
//     } catch (const QpkUnwind &u) {
//         ... clean up; u.code is 1 (user error) or 2 (Ctrl-C) ...
//     }
//
// Nothing here uses setjmp/longjmp. Signal handlers only set a flag; the
// interrupt is acted on at the next safe point (`ServiceInterruptRequest`).
// Because the handler never touches `venv`, swapping it needs no masking of
// SIGINT. Never let an unwind start inside a destructor or a noexcept
// function: it would end in std::terminate.
//
// Fatal exits (Death, SysDeath, a UError with no recovery point) run the staged
// shutdown once, show the fatal box and end the process through the toolkit
// with status QPK_EXIT_FATAL. The boxes, dialogs and the shutdown are reached
// through the ground's hooks (support/ground.h).
#pragma once

#include <cstdarg>

#include "support/compiler.h"

// Unwind codes.
enum { UNWIND_USER_ERROR = 1, UNWIND_INTERRUPT = 2 };

// Exit status of the process after Death or SysDeath (a clean quit ends with 0).
enum { QPK_EXIT_FATAL = 1 };

struct QpkUnwind {
    int code;
};

struct RecoveryPoint {
    RecoveryPoint *saved;
    RecoveryPoint();
    ~RecoveryPoint();
    RecoveryPoint(const RecoveryPoint &) = delete;
    RecoveryPoint &operator=(const RecoveryPoint &) = delete;
};

// The innermost recovery point; null when none is installed.
extern RecoveryPoint *venv;

// Unwinds to the innermost recovery point with the code (Death when none).
[[noreturn]] void UnwindTo(int code);

// User error: reports the text (error box, print_uerror_hook or the command
// output; nothing while gfSilentParsing is set, nothing for a null format) and
// unwinds with UNWIND_USER_ERROR.
[[noreturn]] void UError(const char *fmt, ...) QPK_PRINTF(1, 2);
// Start-up failure: note box when show is set, then the start-up error dialog;
// continuing unwinds with code 1, otherwise the program ends.
[[noreturn]] void InitError(int show, const char *fmt, ...) QPK_PRINTF(2, 3);
// Run-time error dialog with the text and the code; a second one while the
// first is shown is fatal.
void RunError(int code, const char *fmt, ...) QPK_PRINTF(2, 3);
// Error box with the text; returns fmt (a null format does nothing).
const char *XPrintfStderr(const char *fmt, ...) QPK_PRINTF(1, 2);
// Error call-back of the multi-precision library: kind 0 is exhausted memory.
[[noreturn]] void I3eLibraryError(int kind);
// "QPK error - " and the text (null or empty format: the prefix alone), the
// staged shutdown once, the fatal box, end of the program.
[[noreturn]] void Death(const char *fmt, ...) QPK_PRINTF(1, 2);
// As Death, with a new line and the text of errno (as it was on entry) added
// when errno was set.
[[noreturn]] void SysDeath(const char *fmt, ...) QPK_PRINTF(1, 2);

// Non-zero while the parser runs in silent mode: user errors only unwind.
extern int gfSilentParsing;

// Heap copy of text (null for null); fatal when memory is exhausted.
char *duplicate_string(const char *text);

// The SIGINT handler (install it with set_signal). Async-signal-safe: it
// re-installs itself, asks the instrument to cancel the call in progress
// (gdi_DiGdiCancel is made for use in a handler) and records the request.
// Everything else happens in ServiceInterruptRequest.
void Fixer(int signo);

// Records a Ctrl-C that arrived while another handler was in force and could
// not be acted on there (an instrument call that may not unwind), so that
// the next safe point acts on it as if Fixer had seen it.
void PostInterruptRequest(void);

// Call at a safe point: the event pump EventsZRN, the instrument-call guards,
// the waits for the target and the long loops that check for a halt. Returns
// 0 when no Ctrl-C is pending. Otherwise finishes the handler's work: printing
// depth vcNest := 0, the current process's assertions armed, a running
// playback switched to single stepping, a window refill ended, the
// instrument's error text printed (WriteMsg) when a call was cancelled, a
// quiet stop shown; then unwinds with UNWIND_INTERRUPT to the innermost
// recovery point. With none installed the interrupt is absorbed: returns 1.
int ServiceInterruptRequest(void);
// 1 while a Ctrl-C waits for ServiceInterruptRequest (for waits that must
// end on it where they cannot unwind).
int InterruptPending(void);
