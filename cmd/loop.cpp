// The command loop of the terminal front end: prompts, takes lines through
// NextCmd (the playback file or the terminal), expands macros, records and
// runs each line, and brings the views to a quiet stop. A user error or a
// Ctrl-C inside a command costs only its line.
//
// End of input on a terminal (Ctrl-D) repeats the default command ten times
// and reading goes on; end of input that is not a terminal (a pipe, a file,
// or a standard output that can no longer be written) ends the run.
#include <cstdio>
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/cmdqueue.h"
#include "cmd/display/display.h"
#include "cmd/display/wwterm.h"
#include "cmd/help.h"
#include "cmd/os.h"
#include "cmd/playback.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "expr/monitor.h"
#include "expr/parser.h"
#include "support/error.h"
#include "support/files.h"
#include "support/output.h"
#include "support/sys.h"

enum { CB_LOOP_LINE = 4096 };

namespace {

int procedure_call_ended(void) {
    return v && bp_qpk_is_this_current(v->bpAdmin, "internal=procedure_call");
}

// Without a GUI the monitor window's refresh after a run shows nowhere: a
// line that ran the target prints the data monitors instead (line mode's
// run commands print them themselves).
void monitors_after(int tag) {
    if (vfWindows && get_current_execution_tag() != tag)
        DoMon();
}

// Runs text through the dispatcher count times.
void run_line(const char *text, int count) {
    for (int i = 0; i < count; i++) {
        RecordCmd(text);
        if (v)
            v->fAssertArmed = 1;
        int tag = get_current_execution_tag();
        try {
            FDoCommand(text);
        } catch (const QpkUnwind &) {
            monitors_after(tag);
            throw;
        }
        monitors_after(tag);
    }
}

// Wipes the prompt line after a Ctrl-D at the terminal.
void wipe_prompt(size_t promptLen) {
    if (!vfWindows)
        Xprintf("   ");
    std::string wipe = "\r" + std::string(promptLen, ' ') + "\r";
    fputs(wipe.c_str(), stdout);
    fflush(stdout);
    WWTermPromptWiped();
}

// One round of the loop; 0 when the loop ends.
int round(int mode, const char *prompt, size_t promptLen) {
    if (mode == 0 && procedure_call_ended())
        return 0;
    if (vfWindows)
        DspPostRun(0);
    // Lines queued while an instrument call held the interface run first.
    while (cmd_queue_handle_entry()) {
    }
    int repeat = 1;
    char line[CB_LOOP_LINE];
    line[0] = '\0';
    const char *saved = vsbCmd;
    static const char scratch[] = "";
    vsbCmd = scratch;
    int r = NextCmd(line, CB_LOOP_LINE, prompt, -1);
    const char *after = vsbCmd;
    vsbCmd = saved;
    if (r != 0) {
        // The target stopped while the loop waited: run what the stop left.
        if (after == scratch || !after || !*after)
            return 1;
        snprintf(line, sizeof line, "%s", after);
        if (v)
            v->fAssertArmed = 1;
        FDoCommand(line);
        return 1;
    }
    if (!line[0]) {
        if (WWTermInputEnded()) {
            // Nothing more will come: end the run as a quit does.
            TermZRN(0);
            ExitAfterTermZRN();
        }
        wipe_prompt(promptLen);
        clearerr(stdin);
        snprintf(line, sizeof line, "~");
        repeat = 10;
    }
    h_insert(line);
    char expanded[CB_LOOP_LINE];
    UDFSbFCmdSb(line, expanded);
    run_line(expanded, repeat);
    UpdateWindowsIfStoppedQuietly();
    return 1;
}

}  // namespace

int DebugIt(int mode) {
    mode &= 0xffff;
    const char *prompt = mode ? "qpk>" : "qpk>>";
    size_t promptLen = strlen(prompt);
    for (;;) {
        try {
            RecoveryPoint rp;
            while (round(mode, prompt, promptLen)) {
            }
            return mode;
        } catch (const QpkUnwind &) {
            vcNest = 0;
        }
    }
}
