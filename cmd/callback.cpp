// The instrument's call-backs into the command interpreter (see callback.h).
//
// Owns the misc print hook, the capture record of the queued instrument
// command that runs (its text kept from the end of one command until the
// start of the next) and the synchronisation nesting count.
#include "cmd/callback.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"

namespace {

GdiMiscPrintHook vMiscPrintHook;
// Holds the text of at most one command. GdiCommandCaptureStart empties it before it collects
// anew, so the text stays valid through GdiCommandCaptureEnd and while the instrument is being
// sent the result.
PrintCapture vCommandCapture;
int vcSyncNesting;

const char kFeedbackWindow[] = "gdi_feedback_progress_window";

// The instrument's format and arguments, formatted once into buf (a null
// format gives the empty text).
void QPK_PRINTF(3, 0) FormatInstrumentText(char *buf, size_t size, const char *fmt, va_list ap) {
    // The buffer is a valid empty string before anything else happens, so callers can test its
    // first character. A message that is too long is no failure: vsnprintf then returns a count of
    // at least size, and the cut, terminated text is kept.
    buf[0] = '\0';
    if (fmt && vsnprintf(buf, size, fmt, ap) < 0)
        buf[0] = '\0';
}

// The status bar shows the message's first line, tabs as blanks.
void ShowInStatusBar(const char *text) {
    char line[201];
    size_t n = strcspn(text, "\r\n");
    // A first line of 250 characters is cut to 200, which leaves line[200] for the terminator.
    if (n > sizeof line - 1)
        n = sizeof line - 1;
    memcpy(line, text, n);
    line[n] = '\0';
    for (char *p = line; *p; p++)
        if (*p == '\t')
            *p = ' ';
    shell_hooks.StatbarMessage(line);
}

void QPK_PRINTF(1, 0) ShowMiscMessage(const char *fmt, va_list ap) {
    if (vMiscPrintHook.fn) {
        // The hook receives the unformatted message and may consume ap, so the arguments can't be
        // formatted again afterwards and the normal display is skipped entirely. It also gets
        // messages whose text would be empty, which the display below drops.
        vMiscPrintHook.fn(fmt, vMiscPrintHook.data, ap);
        return;
    }
    char text[512];
    FormatInstrumentText(text, sizeof text, fmt, ap);
    if (!*text)
        return;
    if (GetIntRes("#misc_to_stdout") != 0) {
        printf("%s\n", text);
        fflush(stdout);
        return;
    }
    ShowInStatusBar(text);
    if (window_hooks.CmdWinSendingEmulatorCommand())
        window_hooks.CmdOutput(text);
    else
        WriteMsg("%s\n", text);
}

void ReleaseCapture(void) {
    free(vCommandCapture.text);
    // Resetting the whole record clears the pointer and the length along with the memory, so a
    // second release frees nothing and no stale text can be sent.
    vCommandCapture = PrintCapture{};
}

void SendCommandResult(const char *text) {
    gdi_DiDirectCommand(text, nullptr);
}

// Sends the captured output after "command_result " and prints the same
// text line by line; the CR of each captured CR LF is for the instrument.
void SendCapturedOutput(void) {
    static const char prefix[] = "command_result ";
    size_t len = (size_t)vCommandCapture.length;
    // The size of prefix includes its terminator, which leaves room for the one written at the
    // end: 5 captured characters need 16 + 5 = 21 bytes, namely 15 of prefix, 5 of text and the
    // null.
    char *built = static_cast<char *>(malloc(sizeof prefix + len));
    if (!built) {
        SendCommandResult("command_result Allocation error");
        return;
    }
    memcpy(built, prefix, sizeof prefix - 1);
    memcpy(built + sizeof prefix - 1, vCommandCapture.text, len);
    built[sizeof prefix - 1 + len] = '\0';
    // Sending comes before the loop because the loop overwrites the line ends in built. A capture
    // of "a", CR LF, "b", CR LF is sent whole, then printed as "command_result a" and "b"; the
    // final line end produces no extra empty line.
    SendCommandResult(built);
    for (char *line = built; *line;) {
        char *end = strchr(line, '\n');
        char *next = end ? end + 1 : line + strlen(line);
        if (end)
            *end = '\0';
        size_t n = strlen(line);
        if (n > 0 && line[n - 1] == '\r')
            line[n - 1] = '\0';
        Xprintf("%s\n", line);
        line = next;
    }
    free(built);
}

struct SyncNesting {
    SyncNesting() { vcSyncNesting++; }
    ~SyncNesting() { vcSyncNesting--; }
    SyncNesting(const SyncNesting &) = delete;
    SyncNesting &operator=(const SyncNesting &) = delete;
};

}  // namespace

GdiMiscPrintHook set_GdiMiscCallback_print_hook(GdiMiscPrintFn fn, void *data) {
    GdiMiscPrintHook previous = vMiscPrintHook;
    vMiscPrintHook = GdiMiscPrintHook{fn, data};
    return previous;
}

DiCallbackT GdiMiscellaneousCallback(DiCallbackT kind, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // The argument list is started and ended outside the lambda, since va_start works only in the
    // variadic function itself. The lambda uses it by reference, so it must run before va_end.
    gdi_ServeCallback<int>(kind, 0, [&] {
        ShowMiscMessage(fmt, ap);
        return 0;
    });
    va_end(ap);
    return kind;
}

DiCallbackT GdiResourcesCallback(DiCallbackT kind, DiUInt32T command, const char *name,
                                 char **value) {
    gdi_ServeCallback<int>(kind, 0, [&] {
        switch (command) {
        case 0:
            // The cast only fits the interface's type; the text still belongs to the settings
            // store.
            if (value)
                *value = const_cast<char *>(GetTargetConfigRes(name));
            break;
        case 1:
            if (value)
                SetVolatileTargetConfigRes(name, *value);
            break;
        case 2:
            if (value)
                SetPersistentTargetConfigRes(name, *value);
            break;
        default:
            WriteMsg("Unknown command %d passed to GdiResourcesCallback", (int)command);
            break;
        }
        return 0;
    });
    return kind;
}

DiCallbackT GdiExternBpSetCallback(DiCallbackT kind, DiUInt32T command, DiUInt32T id,
                                   DiBreakpointT bp, const char *description, DiUInt32T flag,
                                   DiReturnT *result) {
    DiReturnT rc = gdi_ServeCallback<DiReturnT>(kind, DI_ERR_NONFATAL, [&] {
        switch (command) {
        case 0:
            // Only the low eight bits of flag are passed on: 0x1234 arrives as 0x34.
            return BpAddExternalBpToAdmin(id, description, bp, (uint8_t)(flag & 0xFF)) ? DI_OK
                                                                                     : DI_ERR_NONFATAL;
        case 1:
            return BpRemoveExternalBpToAdmin(id) ? DI_OK : DI_ERR_NONFATAL;
        default:
            WriteMsg("Illegal bp command %d received", (int)command);
            return DI_ERR_NONFATAL;
        }
    });
    // The function itself returns kind, so the outcome reaches the instrument only through result,
    // which may be null.
    if (result)
        *result = rc;
    return kind;
}

DiCallbackT GdiFeedbackCallback(DiCallbackT kind, DiUInt32T command, DiReturnT *result,
                                DiUInt32T value, const char *text) {
    DiReturnT rc = gdi_ServeCallback<DiReturnT>(kind, DI_ERR_FATAL, [&] {
        switch (command) {
        case 0: {
            const char *title = text ? text : "Downloading";
            progress_init_indicator(title, "", title, kFeedbackWindow, 0, 0, 0, (int)value);
            return DI_OK;
        }
        case 1:
            // The unsigned value is taken as signed, so 0xFFFFFFFF becomes -1, which the progress
            // bar treats as an unknown percentage.
            progress_indicator((int)value, text);
            return DI_OK;
        case 2:
            progress_terminate_indicator(kFeedbackWindow);
            return DI_OK;
        default:
            WriteMsg("Unknown command %d passed to GdiFeedbackCallback", (int)command);
            return DI_ERR_FATAL;
        }
    });
    if (result)
        *result = rc;
    return kind;
}

DiCallbackT GdiCommandCallback(DiCallbackT kind, const char *text) {
    gdi_ServeCallback<int>(kind, 0, [&] {
        // The queue reads a null line as the default command: an instrument
        // that sends none asks for nothing.
        if (text)
            cmd_queue_append_entry(text, GdiCommandCaptureStart, GdiCommandCaptureEnd, nullptr);
        return 0;
    });
    return kind;
}

void GdiCommandCaptureStart(int status, void *) {
    // The old text goes even for a flushed entry, for which the queue calls start and end with
    // status 2 and runs nothing in between. The print hook is left alone in that case.
    ReleaseCapture();
    if (status == 2)
        return;
    vCommandCapture.crlf = 1;
    print_cmdwindow_hook = print_hook_capture_output;
    print_cmdwindow_hook_data = &vCommandCapture;
}

void GdiCommandCaptureEnd(int status, void *) {
    // Capturing ends before the result is handled, because SendCapturedOutput prints while it
    // still depends on the captured text.
    print_cmdwindow_hook = nullptr;
    print_cmdwindow_hook_data = nullptr;
    switch (status) {
    // The queue passes 0 when the line ran and 1 when the interpreter returned zero for it. Both
    // send whatever was printed up to then, or the bare word when there was nothing.
    case 0:
    case 1:
        if (vCommandCapture.text && vCommandCapture.length > 0)
            SendCapturedOutput();
        else
            SendCommandResult("command_result");
        break;
    case 2:
        SendCommandResult("command_result CANCELED");
        break;
    default:
        break;
    }
    shell_hooks.notify_set_visible(1);
}

DiCallbackT GdiSynchronizeCallback(DiCallbackT kind) {
    // The call-back's own recovery point keeps an error of the refresh in
    // here; the count is restored on every way out.
    gdi_ServeCallback<int>(kind, 0, [] {
        // The refresh below may lead the instrument to call back again; such an inner call returns
        // here without touching the count.
        if (vcSyncNesting != 0)
            return 0;
        SyncNesting nesting;
        // The state is read before the position is set and the views are drawn, otherwise they
        // would show the target as it was earlier.
        ReadState();
        window_hooks.empty_asm_window_cache();
        if (v) {
            SetPosition(v->adrPC);
            SetMark(v->iline);
        }
        ShowPosition(0);
        DspPostRun(0);
        return 0;
    });
    return kind;
}

DiCallbackT GdiExitRequestCallback(DiCallbackT kind, DiUInt32T flag, const char *fmt, ...) {
    // Formatting may change errno, so it is kept here and put back just before SysDeath, which
    // reports the system's error text.
    int err = errno;
    GdiCallbackScope scope(kind);
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    FormatInstrumentText(text, sizeof text, fmt, ap);
    va_end(ap);
    errno = err;
    // Only the low 16 bits count: a flag of 0x10000 ends through Death, without the system's error
    // text.
    if (flag & 0xFFFF)
        SysDeath("%s", text);
    Death("%s", text);
}

DiCallbackT GdiDebugCallback(DiCallbackT kind, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    gdi_ServeCallback<int>(kind, 0, [&] {
        // With the switch off the arguments are never read. With it on, the text is cut to 255
        // characters and written without an added line end.
        if (vfCommDebug) {
            char text[256];
            FormatInstrumentText(text, sizeof text, fmt, ap);
            WriteMsg("%s", text);
        }
        return 0;
    });
    va_end(ap);
    return kind;
}
