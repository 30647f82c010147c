// Command input: the one road of every command line into the interpreter
// (the interface lock or the command queue, the recovery point, comment
// lines, history, macro expansion, echo and recording, repetition), the
// busy flag, the yes/no question, the line reader for files and the
// terminal, the quiet-stop refresh and the execution tag.
//
// Owns vfCmdBusy and the execution tag. The command text of a caller is
// never written: a comment line is closed in a copy, and the expansion has
// a buffer of its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "exec/process.h"
#include "expr/parser.h"
#include "instrument/gdi.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/kb.h"
#include "support/output.h"
#include "support/sys.h"
#include "symbols/sympos.h"

static int vfCmdBusy;
static int vExecTag = 1;
static int vfExecuted;

// Size of the macro expansion of one line.
enum { CB_EXPANSION = 4096 };

int CmdInterpreterBusy(void) { return vfCmdBusy; }

void SetCmdInterpreterBusy(void) {
    vfCmdBusy = 1;
    shell_hooks.mouse_pointer_suspended();
}

void SetCmdInterpreterRdy(void) {
    vfCmdBusy = 0;
    shell_hooks.mouse_pointer_activated();
}

void something_has_been_executed(void) { vfExecuted = 1; }

int get_current_execution_tag(void) {
    if (vfExecuted) {
        vExecTag++;
        vfExecuted = 0;
    }
    return vExecTag;
}

void TerminateCommandProgress(void) { progress_terminate_indicator("dummy"); }

void UpdateWindowsIfStoppedQuietly(void) {
    if (!v || !(v->flags & PR_FLAG_QUIET))
        return;
    v->flags &= ~PR_FLAG_QUIET;
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowSrcWinPos();
}

namespace {
// The instrument interface lock, released on every way out.
struct InterfaceLock {
    InterfaceLock() = default;
    ~InterfaceLock() { gdi_ReleaseInterfaceLock(); }
    InterfaceLock(const InterfaceLock &) = delete;
    InterfaceLock &operator=(const InterfaceLock &) = delete;
};
}  // namespace

int16_t HandleCmdInput(const char *text) {
    if (gdi_GotInterfaceAccess()) {
        InterfaceLock lock;
        return (int16_t)HandleCmdInputWoLockingGdi(text);
    }
    // An instrument call is in progress: the line waits in the queue.
    if (!cmd_queue_append_entry(text, nullptr, nullptr, nullptr)) {
        DisplayNote("Internal error: postponing command via cmd_queue_append_entry failed");
        return 0;
    }
    return 1;
}

// IsCommentLine; when the text ends inside a comment, *closed (when given)
// gets the text with the comment closed.
static int comment_line(const char *text, std::string *closed) {
    if (!text || !*text)
        return 0;
    int comments = 0;
    const char *p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            return comments > 0;
        if (p[0] != '/' || p[1] != '*')
            return 0;
        const char *end = strstr(p + 2, "*/");
        comments++;
        if (!end) {
            Xprintf("Warning: QPK comment terminated by end of command line\n%s\n", text);
            if (closed)
                *closed = std::string(text) + "*/";
            return 1;
        }
        p = end + 2;
    }
}

int IsCommentLine(const char *text) { return comment_line(text, nullptr); }

int HandleCmdInputWoLockingGdi(const char *text) {
    try {
        RecoveryPoint rp;
        reset_halt_request(0);
        int repeat = 1;
        if (!text) {
            // End of input on a terminal repeats the previous command.
            text = "~";
            repeat = 10;
        } else if (!*text) {
            text = "~";
        }
        std::string closed;
        if (comment_line(text, &closed)) {
            RecordCmd(closed.empty() ? text : closed.c_str());
            return 1;
        }
        window_hooks.XXAddHistory(0, text);
        char expanded[CB_EXPANSION];
        UDFSbFCmdSb(text, expanded);
        for (int i = 0; i < repeat; i++) {
            RecordCmd(expanded);
            if (v)
                v->fAssertArmed = 1;
            FDoCommand(expanded);
        }
        UpdateWindowsIfStoppedQuietly();
        return 1;
    } catch (const QpkUnwind &) {
        TerminateCommandProgress();
        if (v && v->fpAbs) {
            fclose(v->fpAbs);
            v->fpAbs = nullptr;
        }
        vcNest = 0;
        return 0;
    }
}

const char *RecordCmd(const char *text) {
    if (!text)
        return text;
    std::string echo = std::string("> ") + text;
    window_hooks.CmdOutput(echo.c_str());
    // The commands that start and stop files and playback are not recorded.
    if (text[0] == '>' || text[0] == '<')
        return text;
    if (vfRecord && vfpRecord) {
        fprintf(vfpRecord, "%s\n", text);
        // Each line reaches the record file at once; a failed write is
        // reported (and the file closed) by FlushRecord.
        fflush(vfpRecord);
        FlushRecord();
    }
    if (vfOutput && vfpOutput) {
        fprintf(vfpOutput, "%s\n", text);
        FlushOutput();
    }
    return text;
}

static int ask(const char *question) {
    return shell_hooks.notify(NOTIFY_QUESTION, NOTIFY_BTN_YES | NOTIFY_BTN_NO, NOTIFY_BTN_YES,
                              "%s", question ? question : "") == NOTIFY_ANS_YES;
}

int YesNo(const char *question) {
    // A played-back record file holds the answers given when it was made.
    int yes = PlaybackYesNo();
    if (yes < 0)
        yes = ask(question);
    RecordCmd(yes ? "y" : "n");
    return yes;
}

int AskYesNo(const char *question) { return ask(question); }

// Drops the rest of a physical line that did not fit.
static void discard_rest_of_line(FILE *fp) {
    int c;
    while ((c = fgetc(fp)) != EOF && c != '\n') {
    }
}

// One physical line into buffer (size >= 1); *fit is cleared when it was
// cut. Null at the end of input.
static char *read_physical(const char *prompt, char *buffer, int size, FILE *fp, int *fit) {
    *fit = 1;
    if (fp || !vfWindows) {
        FILE *in = fp ? fp : stdin;
        if (!fp) {
            printf("%s", prompt ? prompt : "");
            fflush(stdout);
        }
        if (!fgets(buffer, size, in))
            return nullptr;
        size_t len = strlen(buffer);
        if (len == 0 || buffer[len - 1] != '\n') {
            if (len + 1 == (size_t)size) {
                *fit = 0;
                discard_rest_of_line(in);
            }
        }
        if (!fp)
            kbclrsig(0);
        return buffer;
    }
    return DspRead(0, prompt ? prompt : "", buffer, size, vfpPlayback ? 0 : 1);
}

static void drop_physical_line(FILE *fp) {
    if (fp || !vfWindows) {
        discard_rest_of_line(fp ? fp : stdin);
        return;
    }
    char scratch[256];
    DspRead(0, "", scratch, sizeof scratch, vfpPlayback ? 0 : 1);
}

char *GetCmdInput(const char *prompt, char *buffer, int size, FILE *fp) {
    if (size <= 0 || !buffer)
        return buffer;
    if (size >= 4)
        memset(buffer, 0, 4);
    if (v)
        v->flags &= ~PR_FLAG_QUIET;
    int fit;
    if (!read_physical(prompt, buffer, size, fp, &fit))
        return nullptr;
    size_t start = 0;  // where the last physical line begins
    for (;;) {
        size_t len = start + strlen(buffer + start);
        if (len == start)
            break;
        if (buffer[len - 1] == '\n')
            buffer[--len] = '\0';
        if (!fit || len == start || buffer[len - 1] != '\\')
            break;
        buffer[--len] = '\0';
        // An escaped backslash ends the line with one backslash.
        if (len > start && buffer[len - 1] == '\\')
            break;
        if ((size_t)size - len < 2) {
            // No room for a continuation: the line is cut there and the
            // next physical line dropped.
            drop_physical_line(fp);
            break;
        }
        start = len;
        if (!read_physical("", buffer + len, size - (int)len, fp, &fit)) {
            buffer[len] = '\0';
            break;
        }
    }
    return buffer;
}
