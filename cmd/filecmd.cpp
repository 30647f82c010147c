// The file commands. The terminal loop reads a playback file through the
// command window's playback; the written files and the call log belong to
// the file layer and the instrument layer, which these commands only steer.
#include "cmd/filecmd.h"

#include <cstring>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/shell_hooks.h"
#include "expr/token.h"
#include "instrument/gdi.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/res.h"

enum { CB_FILE_NAME = 1024 };

static int is_blank(char c) { return c == ' ' || c == '\t'; }

char *CmdFileName(char *buf, int capacity) {
    const char *p = vsbCmd;
    SbFRestOfCmd(buf, &p, capacity - 1);
    vsbCmd = p;
    if (*p && *p != ';' && *p != '}')
        UError("File name too long (more than %d characters)", capacity - 1);
    StripTrailingChars(buf, " \t\r\n");
    return buf;
}

void CmdPlaybackFile(CmdArgs *cmd) {
    char name[CB_FILE_NAME];
    CmdFileName(name, sizeof name);
    window_hooks.XXPlayback(0, name, cmd->c[1] != '<');
    vcmdDef = 0;
}

namespace {

enum Which { RECORD, OUTPUT, LOG, CALL_LOG };

Which which_file(const CmdArgs *cmd) {
    switch (cmd->c[1]) {
    case '>': return OUTPUT;
    case '&': return LOG;
    case '*': return CALL_LOG;
    default: return RECORD;
    }
}

// The letter t, f or c standing alone behind the word (so that "t.log" or
// a name with a drive letter is still a file); 0 when there is none.
char switch_letter(void) {
    const char *p = vsbCmd;
    while (is_blank(*p))
        p++;
    if (!strchr("tfc", p[0]) || !p[0])
        return 0;
    char after = p[1];
    if (after && !is_blank(after) && after != ';' && after != '}' && after != '\n')
        return 0;
    vsbCmd = p + 1;
    return p[0];
}

void switch_file(Which w, char letter) {
    int16_t on = letter == 't';
    switch (w) {
    case RECORD:
        if (letter == 'c')
            SetRecord(nullptr, 0);
        else
            vfRecord = on;
        break;
    case OUTPUT:
        if (letter == 'c')
            SetOutput(nullptr, 0);
        else
            vfOutput = on;
        break;
    case LOG:
        if (letter == 'c')
            SetLog(nullptr, 0);
        else
            vfCommLog = on;
        break;
    case CALL_LOG:
        if (letter == 'c')
            gdi_stop_logging();
        else if (on)
            gdi_resume_logging();
        else
            gdi_suspend_logging();
        break;
    }
}

}  // namespace

void CmdWrittenFile(CmdArgs *cmd) {
    Which w = which_file(cmd);
    // Read at character level: a file name may be longer than a token.
    const char *p = vsbCmd;
    while (is_blank(*p))
        p++;
    if (!*p || *p == ';' || *p == '}' || *p == '\n') {
        StateRecord();
        return;
    }
    if (char letter = switch_letter()) {
        switch_file(w, letter);
        return;
    }
    int16_t flush = 0;
    if (*vsbCmd == '!') {
        flush = 1;
        vsbCmd++;
    }
    char name[CB_FILE_NAME];
    CmdFileName(name, sizeof name);
    switch (w) {
    case RECORD: SetRecord(name, flush); break;
    case OUTPUT: SetOutput(name, flush); break;
    case LOG: SetLog(name, flush); break;
    case CALL_LOG:
        SetRes("GDI_log_file", name);
        gdi_start_logging(name);
        gdi_logging_set_direct_flushing(flush);
        break;
    }
    vcmdDef = 0;
}
