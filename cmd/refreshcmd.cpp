// Window refresh after state changes and the commands that choose which
// windows a background run refreshes, and how often.
#include "cmd/refreshcmd.h"

#include <cstring>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/display/fill.h"
#include "cmd/plotcmd.h"
#include "exec/process.h"
#include "expr/token.h"
#include "instrument/bgmode.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"

namespace {

int at_command_end(TkCode tk) { return tk == tkEnd || tk == tkSemicolon; }

// Looks up a window number by name. An unknown name ends in UError, so callers use the result
// without testing for -1.
int window_named(const char *name) {
    int w = DspWinFsb(name);
    if (w == -1)
        UError("Unknown window: \"%s\"", name);
    return w;
}

}  // namespace

void UpdateSrcAsmWindows(void) {
    if (!v)
        return;
    SetPosition(v->adrPC);
    SetMark(v->iline);
    if (vfWindows)
        DspClear(2);
    ShowSrcWinPos();
}

// ReadState comes first because the source and assembly views are then positioned from v->adrPC
// and v->iline. Without the display layer, DoMon takes the place of the window refresh.
void UpdateAllWindows(void) {
    ReadState();
    UpdateSrcAsmWindows();
    if (vfWindows)
        DspPostRun(0);
    else
        DoMon();
}

// Window names are read in either mode: the windows they name keep their
// refresh choice for when the display layer comes up.
void CmdUpdateInterval(CmdArgs *cmd) {
    // A count and a name list may come in one command; the interval is set before the names are
    // read.
    if (cmd->fCount)
        bgmode_set_windows_update_interval(cmd->count);
    TkCode tk = TkPeek();
    if (tk == tkName) {
        // The whole list is checked before any window's choice changes.
        int windows[DSP_WINDOWS];
        int n = 0;
        for (;;) {
            TkNext();
            int w = window_named(vsbTok);
            // Names beyond DSP_WINDOWS entries are still checked but not stored. A name given
            // twice is stored twice and so toggled twice.
            if (n < DSP_WINDOWS)
                windows[n++] = w;
            tk = TkPeek();
            if (at_command_end(tk))
                break;
            if (tk != tkComma)
                UError("Missing comma");
            TkNext();
            // A trailing comma is accepted: the list "a," ends here with one window.
            if (at_command_end(TkPeek()))
                break;
        }
        for (int i = 0; i < n; i++)
            DspToggleUpdate(windows[i]);
        vcmdDef = 0;
        return;
    }
    if (cmd->fCount) {
        vcmdDef = 0;
        return;
    }
    // Reached only with neither names nor a count: the current choice is printed, e.g. an interval
    // of 5 gives "Refreshed every 5 seconds".
    const char *list = DspWillUpdateList();
    if (list && list[0])
        WriteMsg("%s ", list);
    else
        WriteMsg("No windows selected ");
    long interval = bgmode_get_windows_update_interval();
    if (interval == 0)
        WriteMsg("Never refreshed\n");
    else if (interval == 1)
        WriteMsg("Refreshed every second\n");
    else
        WriteMsg("Refreshed every %ld seconds\n", interval);
}

void CmdUpdateBgWindows(CmdArgs *) {
    TkCode tk = TkPeek();
    int named = tk == tkName;
    // The name is consumed before the vfWindows test, so that without windows it is not left
    // behind to be read as the next command.
    if (named)
        TkNext();
    if (!vfWindows)
        return;
    vcmdDef = 0;
    if (!named) {
        if (!bgmode_update_window(-1, 0))
            UError("Could not update windows in background mode");
        return;
    }
    // "all" is tested before the lookup and becomes -1, the same window argument as when no name
    // is given; only the second argument differs.
    int w = strcmp(vsbTok, "all") == 0 ? -1 : window_named(vsbTok);
    if (!bgmode_update_window(w, 1))
        UError("Could not update window in background mode");
}

void CmdGus(CmdArgs *cmd) {
    GusCmd(cmd->fCount, cmd->count);
    // Read after GusCmd so that the flag's state following the command is applied; with no
    // process, suppression is switched off.
    DspSetSuppressUpdate(-1, v && (v->flags & PR_FLAG_UPDATE_SUPPRESS) ? 1 : 0);
    DspPostRun(0);
    UpdateSrcAsmWindows();
    vcmdDef = 0;
}
