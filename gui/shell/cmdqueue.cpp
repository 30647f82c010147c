// The command road from the GUI: windows, menus and buttons hand command
// lines to HandleWinCmdInput, which runs them at once when it can and queues
// them otherwise; the queue is drained in order under the instrument
// interface lock, before every directly run line and from a 20 ms timer.
// Also the halt request and the repeated-step (animate) mode.
#include "gui/shell/cmdqueue.h"

#include <string>

#include "cmd/cmd.h"
#include "exec/asrt.h"
#include "gui/shell/menu.h"
#include "gui/windows/windows.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "support/output.h"
#include "support/sys.h"

namespace {
int vAnimate;

const char kQueueFailed[] = "Internal error: postponing command via cmd_queue_append_entry failed";

// Queues a window's line; false (after the note) when that failed.
bool QueueLine(WINDOW win, const char *text) {
    if (!text)
        return true;
    if (cmd_queue_append_entry_for(win, text, nullptr, nullptr, nullptr))
        return true;
    DisplayNote("%s", kQueueFailed);
    return false;
}

// The busy mark with its refreshes, undone on every way out.
struct BusyScope {
    WINDOW win;
    explicit BusyScope(WINDOW w) : win(w) {
        SetCmdInterpreterBusy();
        UpdateControls(win);
    }
    ~BusyScope() {
        SetCmdInterpreterRdy();
        UpdateControls(win);
    }
};

// The instrument interface held and background polling held off.
struct LockScope {
    LockScope() { bgmode_suspend_servicing(); }
    ~LockScope() {
        gdi_ReleaseInterfaceLock();
        bgmode_resume_servicing();
    }
};

// The idle road: busy, drain, run, ready.
int RunIdle(WINDOW win, const char *text) {
    BusyScope busy(win);
    if (!gdi_GotInterfaceAccess())
        return QueueLine(win, text) ? 1 : 0;
    LockScope lock;
    while (!cmd_queue_empty())
        cmd_queue_run_oldest();
    if (!text)
        return 1;
    // A copy: the caller's text may be a window's buffer that changes while
    // the line runs and pumps events.
    std::string line(text);
    return (int16_t)cmd_queue_interpreter(line.c_str());
}

int OwnerAlive(void *owner) { return xvt_win_is_valid(static_cast<WINDOW>(owner)) ? 1 : 0; }

void DrainTick(void *, int) { cmd_queue_exec(); }
}  // namespace

int HandleWinCmdInput(WINDOW win, const char *text) {
    cmdqueue_install();
    if (CmdInterpreterBusy()) {
        QueueLine(win, text);
        return 0;
    }
    return RunIdle(win, text);
}

int HaltButtonPushed(void) {
    flag_halt_request(1);
    if (!CmdInterpreterBusy() && bgmode_qpk_in_background_mode() && bgmode_target_runs() &&
        YesNo("Do you want to stop background execution? ")) {
        // The question pumps events: a command may have started meanwhile.
        if (CmdInterpreterBusy())
            QueueLine(nullptr, "st");
        else
            RunIdle(static_cast<WINDOW>(NCMDWIN), "st");
    }
    vAnimate = 0;
    StepIntoCount = 0;
    StopAssertions = 1;
    IStepOverCount = 0;
    IStepIntoCount = 0;
    StepOverCount = 0;
    return XXStopPlayback();
}

WINDOW SetAnimateMode(WINDOW win) {
    vAnimate = 1;
    return win;
}
void ClrAnimateMode(void) { vAnimate = 0; }
int AnimateMode(void) { return vAnimate; }

int cmd_queue_ready(void) { return !CmdInterpreterBusy() && CmdWinReady(); }

int cmd_queue_exec(void) {
    if (qpk_state == 3 || cmd_queue_empty() || !cmd_queue_ready())
        return 0;
    HandleWinCmdInput(static_cast<WINDOW>(NCMDWIN), nullptr);
    return 1;
}

void cmdqueue_install(void) {
    static bool done;
    if (done)
        return;
    done = true;
    cmd_queue_set_drain(DrainTick, OwnerAlive);
}
