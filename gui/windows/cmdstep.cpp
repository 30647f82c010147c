// Running the command window's lines: Return only asks for a step, and the
// step runs on the window's next timer event. It runs what the edit line
// holds, then loads the next line of a playback or of the selected history
// lines, and either schedules the next step (continuous playback, selection
// runs) or waits for Return (step-by-step playback).
#include <cstring>
#include <string>

#include "cmd/cmd.h"
#include "cmd/shell_hooks.h"
#include "cmd/targetcmd.h"
#include "gui/shell/cmdqueue.h"
#include "gui/shell/menu.h"
#include "gui/shell/notify.h"
#include "gui/shell/services.h"
#include "gui/shell/winadm.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/windows.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"

namespace {

// The interpreter reads at most 511 characters of a played-back line; a
// longer one would run cut, with another meaning.
enum { kAbstractId = 5, kPlaybackLineMax = 511 };

int vCommentPending;
int vFirstEcho = 1;
int vSendingEmulator;
// The file each mode's playback reads, for the reports of its lines.
std::string vPlaybackFile[2];

WINDOW Ctl(WINDOW win, int id) { return win ? xvt_win_get_ctl(win, id) : nullptr; }

void RemoveTimerEvents(WINDOW win) {
    xvt_win_set_event_mask(win, xvt_win_get_event_mask(win) & ~XVT_EM(E_TIMER));
}

// From elt on, the first playback line that is short enough to run; the
// longer ones are reported with their line number and passed over.
SLIST_ELT SkipLongLines(int mode, SLIST list, SLIST_ELT elt) {
    while (elt && strlen(xvt_slist_get(list, elt, nullptr)) > kPlaybackLineMax) {
        int number = 1;
        for (SLIST_ELT e = xvt_slist_get_first(list); e && e != elt; e = xvt_slist_get_next(list, e))
            number++;
        CmdOutput((vPlaybackFile[mode] + ":" + std::to_string(number) + ": line too long").c_str());
        elt = xvt_slist_get_next(list, elt);
    }
    return elt;
}

// The next line of the playback of the window's mode, or of the selection.
SLIST_ELT NextLine(CmdWinData *d, SLIST *from) {
    SLIST list = d->playing ? d->playback[d->mode] : d->selection;
    *from = list;
    if (!list || !d->position)
        return nullptr;
    SLIST_ELT next = xvt_slist_get_next(list, d->position);
    return d->playing ? SkipLongLines(d->mode, list, next) : next;
}

// The emulator pane's last paragraph takes the echo (the prompt line).
void Echo(WINDOW win, const char *text) {
    if (vFirstEcho) {
        vFirstEcho = 0;
        CmdOutput(text);
        return;
    }
    TXEDIT tx = xvt_tx_get_tx(win, CMDWIN_PANE_EMU);
    if (tx)
        xvt_tx_append(tx, -1, text);
}

void EmptySelection(CmdWinData *d) {
    xvt_slist_destroy(d->selection);
    d->selection = xvt_slist_create();
    d->position = nullptr;
}

}  // namespace

void CmdWinKick(WINDOW win) {
    static EVENT kick;
    kick.type = E_TIMER;
    kick.v.timer.id = -1;
    xvt_win_set_event_mask(win, EM_ALL);
    xvt_win_dispatch_event(win, &kick);
}

void CmdWinScheduleStep(WINDOW win) {
    CmdWinData *d = CmdWinRecord();
    if (!d || d->timerActive)
        return;
    d->ready = 0;
    xvt_win_set_event_mask(win, EM_ALL);
    if (!d->timersAvailable || (d->playing && !d->continuous && !vCommentPending)) {
        CmdWinKick(win);
        return;
    }
    d->timerId = xvt_timer_create(win, d->interval);
    if (d->timerId >= 0)
        d->timerActive = 1;
    else
        CmdWinKick(win);
}

void CmdWinTransCmd(const char *text, int length) {
    vSendingEmulator = 1;
    try {
        RecoveryPoint guard;
        SetCmdInterpreterBusy();
        TransCmd(text, length);
    } catch (const QpkUnwind &) {
    }
    SetCmdInterpreterRdy();
    vSendingEmulator = 0;
}

int CmdWinSendingEmulatorCommand(void) { return vSendingEmulator; }

std::string CmdWinLineRead(const std::string &text) {
    if (text.size() < CMDWIN_LINE_MAX)
        return text;
    std::string line = text.substr(0, CMDWIN_LINE_MAX);
    Xprintf("Input from stdin longer than %d characters:\n", (int)CMDWIN_LINE_MAX);
    Xprintf("%s\n", line.c_str());
    Xprintf("Command truncated\n");
    line.resize(CMDWIN_LINE_MAX - 1);
    return line;
}

void CmdWinStep(WINDOW win, long timerId) {
    CmdWinData *d = CmdWinRecord();
    vCommentPending = 0;
    if (!d || CmdInterpreterBusy())
        return;
    if (d->timerActive) {
        d->timerActive = 0;
        RemoveTimerEvents(win);
        if (timerId >= 0)
            xvt_timer_destroy(timerId);
        d->timerId = -1;
    }
    d->playbackStarted = 0;
    WINDOW edit = Ctl(win, CMDWIN_EDIT);
    char buf[CMDWIN_LINE_MAX + 1] = "";
    xvt_vobj_get_title(edit, buf, sizeof buf);
    std::string text(buf);
    bool typed = !d->typed.empty();
    if (typed) {
        text = d->typed.front();
        d->typed.pop_front();
    }
    text = CmdWinLineRead(text);
    if (d->mode == 0) {
        if (!text.empty())
            HandleWinCmdInput(win, text.c_str());
    } else {
        XXAddHistory(1, text.c_str());
        d->emuOutput = 1;
        Echo(win, text.c_str());
        CmdWinTransCmd(text.c_str(), (int)text.size());
        CmdOutput("");
        d->emuOutput = 0;
    }
    // The line may have closed the window or started a playback of its own.
    d = CmdWinRecord();
    if (!d || d->playbackStarted)
        return;
    bool go;
    for (;;) {
        SLIST from;
        SLIST_ELT next = NextLine(d, &from);
        d->position = next;
        if (next) {
            const char *line = xvt_slist_get(from, next, nullptr);
            xvt_vobj_set_title(edit, line);
            if (d->playing && !d->continuous && d->mode == 0 && IsCommentLine(line))
                vCommentPending = 1;
            go = !d->playing || d->continuous || vCommentPending;
            break;
        }
        if (d->playing) {
            d->playing = 0;
            d->position = d->savedPosition;
            continue;
        }
        if (!d->typed.empty()) {
            go = true;
            break;
        }
        if (typed) {
            // The edit line was made ready when the line was entered; what
            // it holds now was typed since.
            d->ready = 1;
            d->continuous = 0;
            d->position = xvt_slist_get_first(d->selection);
            go = false;
            break;
        }
        d->ready = 1;
        d->continuous = 0;
        if (GetBoolRes("desktop_erase_cmdline")) {
            xvt_vobj_set_title(edit, "");
            EmptySelection(d);
        }
        d->position = xvt_slist_get_first(d->selection);
        go = false;
        break;
    }
    if (go) {
        CmdWinScheduleStep(win);
        return;
    }
    d->ready = 1;
    UpdateControls(win);
    // The line stays, selected, so that typing replaces it. Selected
    // directly: where the keys follow the pointer the toolkit knows of no
    // focused control, and a selection made only with one would be lost.
    if (!GetBoolRes("desktop_erase_cmdline") && !typed)
        xvt_ctl_set_text_sel(edit, 0, 32767);
}

int XXPlayback(int mode, const char *file, int continuous) {
    CmdWinData *d = CmdWinRecord();
    if (!d) {
        if (notify_gui_is_up())
            notify(NOTIFY_FATAL, NOTIFY_BTN_OK, 0, "Quorvex internal error: (XXPlayBack) Command window is closed");
        else
            window_hook_defaults.XXPlayback(mode, file, continuous);
        return mode;
    }
    if (!file || !exists(file))
        return mode;
    mode = mode ? 1 : 0;
    if (!d->playing)
        d->savedPosition = d->position;
    d->playing = 1;
    if (continuous) {
        d->continuous = 1;
        d->ready = 0;
    } else {
        d->continuous = 0;
        d->ready = 1;
        DisplayWindow(NULL_WIN, kAbstractId);
    }
    SLIST lines = file2slist(file);
    xvt_slist_destroy(d->playback[mode]);
    d->playback[mode] = lines ? lines : xvt_slist_create();
    vPlaybackFile[mode] = file;
    d->position = SkipLongLines(mode, d->playback[mode], xvt_slist_get_first(d->playback[mode]));
    WINDOW edit = Ctl(d->win, CMDWIN_EDIT);
    const char *first = d->position ? xvt_slist_get(d->playback[mode], d->position, nullptr) : nullptr;
    if (first) {
        d->playbackStarted = 1;
        xvt_vobj_set_title(edit, first);
    } else {
        xvt_vobj_set_title(edit, "");
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, 0,
               "Could not playback any commands because\nthe playback file \"%s\" has no contents", file);
    }
    if (d->continuous) {
        CmdWinScheduleStep(d->win);
    } else if (first && IsCommentLine(first)) {
        vCommentPending = 1;
        CmdWinScheduleStep(d->win);
    }
    return mode;
}

int XXStopPlayback(void) {
    CmdWinData *d = CmdWinRecord();
    if (!d)
        return 0;
    if (d->playing && d->continuous) {
        d->continuous = 0;
        d->ready = 1;
        UpdateControls(d->win);
        return 0;
    }
    d->playing = 0;
    d->ready = 1;
    if (d->selection)
        EmptySelection(d);
    UpdateControls(d->win);
    CmdWinStartupPlaybackEnded(d->win);
    return 0;
}

void CmdWinUpdateControls(void) {
    CmdWinData *d = CmdWinRecord();
    if (d && !(d->playing && d->continuous))
        UpdateControls(d->win);
}

int CmdWinReady(void) {
    CmdWinData *d = CmdWinRecord();
    return d ? d->ready : 1;
}

int CmdWinPlaybackRuns(void) {
    CmdWinData *d = CmdWinRecord();
    return d ? d->playing : 0;
}
