// The instrument's call-backs into the command interpreter: its messages,
// its reads and writes of target configuration settings, breakpoints it set
// on its own, progress reports, command lines it asks the debugger to run,
// re-reading the target state, debug messages and exit requests.
// GdiConnectGdiDll2Qpk (cmd/connect.h) registers them.
//
// Each runs on the debugger's thread from inside an instrument call, between
// the call-back servicing marks, and lets nothing unwind into the
// instrument's frames. The printf-style ones format the instrument's format
// and arguments once; the finished text is never used as a format again.
#pragma once

#include <cstdarg>

#include "target/di.h"
#include "support/compiler.h"

// Receives the instrument's message (format, the hook's data, arguments) in
// place of the normal display.
typedef void (*GdiMiscPrintFn)(const char *fmt, void *data, va_list ap);
struct GdiMiscPrintHook {
    GdiMiscPrintFn fn;
    void *data;
};
// Installs the misc print hook (null fn: the normal display) and returns
// the pair it replaces.
GdiMiscPrintHook set_GdiMiscCallback_print_hook(GdiMiscPrintFn fn, void *data);

// Shows an instrument message: standard output only with "#misc_to_stdout"
// set, else the status bar (first line) and the command output.
DiCallbackT GdiMiscellaneousCallback(DiCallbackT kind, const char *fmt, ...) QPK_PRINTF(2, 3);
// Command 0 reads the target configuration setting into *value (the
// store's own text); 1 stores *value as a volatile, 2 as a persistent one.
DiCallbackT GdiResourcesCallback(DiCallbackT kind, DiUInt32T command, const char *name,
                                 char **value);
// Command 0 adds, 1 removes a breakpoint the instrument set itself; *result
// DI_OK, or DI_ERR_NONFATAL when refused or for another command.
DiCallbackT GdiExternBpSetCallback(DiCallbackT kind, DiUInt32T command, DiUInt32T id,
                                   DiBreakpointT bp, const char *description, DiUInt32T flag,
                                   DiReturnT *result);
// The progress window: 0 opens it (range 0 to value), 1 moves it, 2 closes
// it; *result DI_OK, or DI_ERR_FATAL for another command.
DiCallbackT GdiFeedbackCallback(DiCallbackT kind, DiUInt32T command, DiReturnT *result,
                                DiUInt32T value, const char *text);
// Queues a copy of the line; it runs once the interpreter is idle, never
// inside the call that delivered it, and its output goes back to the
// instrument as "command_result".
DiCallbackT GdiCommandCallback(DiCallbackT kind, const char *text);
// Re-reads the target state and refreshes the views; nothing while a
// synchronisation is already running.
DiCallbackT GdiSynchronizeCallback(DiCallbackT kind);
// Ends the program with "QPK error - " and the text (a non-zero flag adds
// the system's error text). The shutdown does not call the instrument from
// inside its own call.
[[noreturn]] DiCallbackT GdiExitRequestCallback(DiCallbackT kind, DiUInt32T flag, const char *fmt,
                                                ...) QPK_PRINTF(3, 4);
// Writes the message only when -X was given.
DiCallbackT GdiDebugCallback(DiCallbackT kind, const char *fmt, ...) QPK_PRINTF(2, 3);

// The command queue's before- and after-call-backs of a queued instrument
// line: the start collects the command's output (status 2: the queue was
// flushed), the end sends it to the instrument and prints it.
void GdiCommandCaptureStart(int status, void *data);
void GdiCommandCaptureEnd(int status, void *data);
