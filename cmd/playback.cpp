// The user's files: the output file (a copy of the command window), the
// record file (the command lines alone), the log file (the instrument's raw
// communication), and the playback file with its single-step question, read
// by the terminal line source NextCmd and its wait loop Dispatch. Also the
// state display of the "I" command.
//
// Owns the handles, flags and names of the four files, the saved playback
// line and Dispatch's prompt buffer. A file that cannot be written is
// reported once and closed, so that output never silently goes nowhere.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/display/fill.h"
#include "cmd/help.h"
#include "cmd/playback.h"
#include "exec/process.h"
#include "instrument/services.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/files.h"
#include "support/kb.h"
#include "support/output.h"
#include "support/sys.h"
#include "support/util.h"
#include "symbols/symbols.h"
#include "cpu/glue.h"

FILE *vfpOutput = nullptr;
int16_t vfOutput = 0;
char vsbOutput[256] = "";
FILE *vfpRecord = nullptr;
int16_t vfRecord = 0;
char vsbRecord[256] = "";
FILE *vfpLog = nullptr;
int16_t vfCommLog = 0;
char vsbLog[256] = "";
FILE *vfpPlayback = nullptr;
int vcStepPlayback = 0;

static int16_t fFlushOutput, fFlushRecord, fFlushLog;

// Where NextCmd reads a terminal line into (for a front end's line editor).
char *vsbGet = nullptr;

// A playback line read but not run, offered again by the next NextCmd.
static std::string sSavedLine;
static int fReoffer;

namespace {

// One written file: its globals and the words of its messages.
struct UserFile {
    FILE **fp;
    int16_t *on;
    int16_t *flush;
    char *name;
    const char *word;     // "output", "record", "log"
    const char *switched; // what a write failure switches off
};

UserFile kOutput{&vfpOutput, &vfOutput, &fFlushOutput, vsbOutput, "output", "output logging"};
UserFile kRecord{&vfpRecord, &vfRecord, &fFlushRecord, vsbRecord, "record", "command recording"};
UserFile kLog{&vfpLog, &vfCommLog, &fFlushLog, vsbLog, "log", "target communication logging"};

int stopped_quietly(void) { return v && (v->flags & PR_FLAG_QUIET); }

// Closes the file; 0 when it (or an earlier write) failed, with errno kept.
int close_file(UserFile &f) {
    FILE *fp = *f.fp;
    *f.fp = nullptr;
    *f.on = 0;
    int failed = ferror(fp);
    int err = errno;
    if (fclose(fp) != 0 && !failed) {
        failed = 1;
        err = errno;
    }
    errno = err;
    return !failed;
}

void report_write_failure(UserFile &f, int err) {
    WriteMsg("Could not write %s file \"%s\" (%s); %s is switched off\n", f.word, f.name,
             SbFError(err), f.switched);
}

// After a write: flush when asked to; a failed write closes the file once.
void check_file(UserFile &f) {
    FILE *fp = *f.fp;
    if (!fp)
        return;
    if (*f.flush)
        fflush(fp);
    if (!ferror(fp))
        return;
    int err = errno ? errno : EIO;
    close_file(f);
    report_write_failure(f, err);
}

void set_file(UserFile &f, const char *name, int16_t flush) {
    *f.flush = flush;
    int closed = 0;
    if (*f.fp) {
        if (!stopped_quietly())
            Xprintf("Closing %s file: \"%s\"\n", f.word, f.name);
        if (!close_file(f))
            report_write_failure(f, errno ? errno : EIO);
        closed = 1;
    }
    if (!name || !*name)
        return;
    // A FIFO without a reader fails here rather than hold the session.
    FILE *fp = fopen_no_wait(name, "w");
    if (!fp)
        UError("Cannot open \"%s\" as %s file", name, f.word);
    if (closed && !stopped_quietly())
        Xprintf("Opening %s file: \"%s\"\n", f.word, name);
    snprintf(f.name, 256, "%.49s", name);
    *f.fp = fp;
    *f.on = 1;
}

}  // namespace

void SetOutput(const char *name, int16_t flush) { set_file(kOutput, name, flush); }
void SetRecord(const char *name, int16_t flush) { set_file(kRecord, name, flush); }
void SetLog(const char *name, int16_t flush) { set_file(kLog, name, flush); }

void FlushOutput(void) { check_file(kOutput); }
void FlushRecord(void) { check_file(kRecord); }
// The instrument layer reports a failed write of the log file itself.
void FlushLog(void) {
    if (vfpLog && fFlushLog)
        fflush(vfpLog);
}

static void close_playback(void) {
    if (vfpPlayback)
        fclose(vfpPlayback);
    vfpPlayback = nullptr;
    fReoffer = 0;
    sSavedLine.clear();
}

void SetPlayback(const char *name, int16_t quiet, int16_t step) {
    close_playback();
    if (!name || !*name)
        UError("No playback name specified");
    // A directory opens for reading but yields no lines: refused alike.
    // A FIFO without a writer is refused as well: it would never give a
    // line.
    FILE *fp = silent_dir_exists(name) ? nullptr : fopen_no_wait(name, "r");
    if (!fp)
        UError("Cannot open \"%s\" as playback file", name);
    if (!quiet)
        Xprintf("Playing back from %s\n", name);
    vfpPlayback = fp;
    vcStepPlayback = step ? 1 : 0;
}

void StateRecord(void) {
    if (vfpOutput)
        Xprintf("Sending OUTPUT to \"%s\"\n", vsbOutput);
    if (vfpRecord)
        Xprintf("Sending COMMANDS to \"%s\"\n", vsbRecord);
    if (vfpLog)
        Xprintf("Sending TARGET COMMUNICATIONS to \"%s\"\n", vsbLog);
    Xprintf("Output logging is %s\n", vfOutput ? "ON" : "OFF");
    Xprintf("Command recording is %s\n", vfRecord ? "ON" : "OFF");
    Xprintf("Target communication logging is %s\n", vfCommLog ? "ON" : "OFF");
}

void ShowState(void) {
    const char *banner = id_header();
    Xprintf("%s", banner ? banner : "");
    Xprintf("Execution environment: ");
    GdiPrintVersion();
    long modules = v ? sym_number_of_modules(v) : 0;
    long functions = v ? sym_number_of_functions(v) : 0;
    const char *program = v && v->sbProgram ? v->sbProgram : "";
    if (modules >= 2)
        Xprintf("Debugging %s, %ld files %ld procedures\n", program, modules, functions);
    else if (modules == 1)
        Xprintf("Debugging %s, 1 file %ld procedures\n", program, functions);
    else
        Xprintf("No symbols loaded\n");
    int count = v ? v->asrt.count : 0;
    if (count == 0)
        Xprintf("No assertions\n");
    else if (v->asrt.state == 2)
        Xprintf("Assertions are suspended\n");
    else if (count == 1)
        Xprintf("one assertion is active\n");
    else
        Xprintf("%d assertions are active\n", count);
    StateRecord();
    Xprintf("Searches are %scase sensitive\n", vcaseMod ? "NOT " : "");
}

// --- The terminal line source and its wait ---------------------------------

// Large enough for the question about a line of the terminal loop's buffer.
static char sbPrompt[4096 + 128];

char *BuildPrompt(const char *prompt, const char *running, const char *suffix) {
    snprintf(sbPrompt, sizeof sbPrompt, "%s%s",
             GdiTargetExecutionState() == 1 ? (prompt ? prompt : "") : (running ? running : ""),
             suffix ? suffix : "");
    return sbPrompt;
}

int EndPrompt(int n) {
    WriteMsg(nullptr);
    return n;
}

char *Dispatch(const char *prompt, const char *running, const char *suffix, int flags, int loop) {
    for (;;) {
        BuildPrompt(prompt, running, suffix);
        if (flags & 2) {
            if (vfWindows) {
                DspRead(0, sbPrompt, nullptr, 0, 0);
            } else {
                if (!vfPromptPending) {
                    WriteMsg("%s", sbPrompt);
                    fflush(stdout);
                }
                sbPrompt[0] = '\0';
            }
            vfPromptPending = 1;
            if (GdiTargetExecutionState() != 1 && kbtouched() > 0) {
                vfPromptPending = 0;
                return sbPrompt;
            }
        }
        int stopped = GdiTargetExecutionState() == 1;
        if ((flags & 1) && !stopped) {
            EmPoll(0);
            DspBGUpdate(-1, 0);
            if (GdiTargetExecutionState() == 1) {
                EndPrompt(0);
                RefreshAfterRun();
                vfPromptPending = 0;
                return nullptr;
            }
        }
        if (stopped || !(flags & 1) || !loop) {
            vfPromptPending = 0;
            return sbPrompt;
        }
        EventsZRN();
    }
}

namespace {

// Outcomes of the step question.
enum Answer { RUN, SKIP, QUIT, INSERT, STOPPED };

void copy_line(char *buffer, int size, const std::string &line) {
    snprintf(buffer, (size_t)size, "%s", line.c_str());
}

Answer step_question(const char *buffer, const char *prompt, const char *running, int flags) {
    // The question is built from a bounded copy, so any line length is safe.
    std::string question = std::string(buffer) + "  (<cr>, <#>, c, q, i, s or ?): ";
    for (;;) {
        try {
            RecoveryPoint rp;
            char *p = Dispatch(prompt, running, question.c_str(), flags, 1);
            if (!p) {
                sSavedLine = buffer;
                fReoffer = 1;
                vcStepPlayback = 1;
                return STOPPED;
            }
            char answer[20];
            if (!GetCmdInput(p, answer, sizeof answer, nullptr))
                return QUIT;  // no terminal left to ask: go on without playback
            switch (answer[0]) {
            case '\0':
                vcStepPlayback = 1;
                if (vfWindows)
                    DspPrint(0, "\n", 0);
                return RUN;
            case 'c': case 'C':
                vcStepPlayback = 0;
                return RUN;
            case 'q': case 'Q':
                vcStepPlayback = 1;
                return QUIT;
            case 's': case 'S':
                vcStepPlayback = 1;
                return SKIP;
            case 'i': case 'I':
                sSavedLine = buffer;
                fReoffer = 1;
                Xprintf("Enter a command line:\n");
                vcStepPlayback = 1;
                return INSERT;
            case '?':
                Xprintf("<cr> executes THIS command line,\n");
                Xprintf("<#> does that number of command lines,\n");
                Xprintf("s skips this command,\n");
                Xprintf("q quits playback mode,\n");
                Xprintf("i does one command line from terminal\n");
                Xprintf("  but continues in playback mode\n");
                Xprintf("c continues until the end of ALL playback files.\n");
                break;
            default:
                if (answer[0] >= '0' && answer[0] <= '9') {
                    vcStepPlayback = atoi(answer);
                    return RUN;
                }
                break;
            }
        } catch (const QpkUnwind &) {
            // A Ctrl-C or an error during the question asks it again.
        }
    }
}

// Reads the next playback line into buffer; 0 at the end of the file.
// An empty line is the empty command (repeat or go on), as typed at the
// terminal; left empty, the loop would take it for the end of the input.
void empty_is_default(char *buffer, int size) {
    if (!buffer[0])
        copy_line(buffer, size, "~");
}

int read_playback_line(char *buffer, int size) {
    if (fReoffer) {
        fReoffer = 0;
        copy_line(buffer, size, sSavedLine);
        sSavedLine.clear();
        return 1;
    }
    if (!GetCmdInput(nullptr, buffer, size, vfpPlayback)) {
        buffer[0] = '\0';
        // A Ctrl-C ended a wait for a FIFO's writer: the playback ends, and
        // the Ctrl-C is spent on it rather than on the next command line.
        if (ferror(vfpPlayback) && InterruptPending()) {
            close_playback();
            ServiceInterruptRequest();
        }
        return 0;
    }
    if (buffer[0] == '~')
        buffer[0] = ' ';
    return 1;
}

}  // namespace

int PlaybackYesNo(void) {
    if (!vfpPlayback)
        return -1;
    char line[4096];
    if (!read_playback_line(line, sizeof line))
        return -1;
    if (!strcmp(line, "y") || !strcmp(line, "n"))
        return line[0] == 'y';
    sSavedLine = line;
    fReoffer = 1;
    return -1;
}

int NextCmd(char *buffer, int16_t size, const char *prompt, int flags) {
    if (!buffer || size <= 0)
        return 0;
    if (!prompt)
        prompt = "";
    char running[80];
    snprintf(running, sizeof running, "%.78s", prompt);
    for (char *p = running; *p; p++)
        if (*p == '>')
            *p = '%';
    strcat(running, " ");

    int clearQuiet = 1;
    while (vfpPlayback) {
        int got = read_playback_line(buffer, size);
        if (got && IsCommentLine(buffer)) {
            Xprintf("%s%s\n", GdiTargetExecutionState() == 1 ? prompt : running, buffer);
            continue;
        }
        if (vcStepPlayback == 0 || --vcStepPlayback > 0) {
            char *p = Dispatch(prompt, running, "", flags & ~2, 0);
            if (!p) {
                if (got) {
                    sSavedLine = buffer;
                    fReoffer = 1;
                    if (vcStepPlayback > 0)
                        vcStepPlayback++;
                }
                return -1;
            }
            if (!got)
                break;
            Xprintf("%s%s\n", p, buffer);
            empty_is_default(buffer, size);
            return 0;
        }
        if (!got)
            break;
        Answer a = step_question(buffer, prompt, running, flags);
        if (a == RUN) {
            empty_is_default(buffer, size);
            return 0;
        }
        if (a == STOPPED)
            return -1;
        if (a == SKIP)
            continue;
        if (a == QUIT) {
            close_playback();
            break;
        }
        clearQuiet = 0;  // INSERT: one terminal line, playback goes on
        break;
    }
    if (clearQuiet) {
        // End of the playback file or "q": the terminal takes over.
        close_playback();
        if (v)
            v->flags &= ~PR_FLAG_QUIET;
    }
    for (;;) {
        vsbGet = buffer;
        buffer[0] = '\0';
        char *p = Dispatch(prompt, running, "", flags, 1);
        if (!p)
            return -1;
        std::string line;
        // Read into a larger buffer so that an overlong line is reported.
        std::string big((size_t)size + 2, '\0');
        if (!GetCmdInput(p, big.data(), size + 1, nullptr)) {
            buffer[0] = '\0';
            return 0;
        }
        line = big.c_str();
        if ((int)line.size() >= size) {
            Xprintf("Input from stdin longer than %d characters:\n", (int)size);
            Xprintf("%s\n", line.c_str());
            Xprintf("Command truncated\n");
            line.resize((size_t)size - 1);
        }
        copy_line(buffer, size, line);
        if (buffer[0] == '%') {
            h_modify(buffer);
        } else if (buffer[0] == '#') {
            h_set(buffer);
            if (buffer[0] != '\n')
                Xprintf("%s\n", buffer);
        }
        if (!buffer[0])
            copy_line(buffer, size, "~");
        if (IsCommentLine(buffer)) {
            RecordCmd(buffer);
            continue;
        }
        return 0;
    }
}
