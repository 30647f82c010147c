// The start-up, run as a small state machine in the command window's timer
// branch: each state does one stage and either hands over at once (a kick:
// the next state runs nested in this call) or waits for a start-up playback
// that runs under the window's own timer. Without playbacks the states 0, 2,
// 4 and 6 run inside the window's creation; then the machine rests in 7,
// where each timer event runs a step of the edit line.
//
// The stages themselves are the windowless start-up's (cmd/nw.h), so that
// both roads start the core, check the target and run the autostart alike.
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/nw.h"
#include "cmd/resdep.h"
#include "cpu/glue.h"
#include "gui/datawin/datawin.h"
#include "gui/shell/invoke.h"
#include "gui/shell/notify.h"
#include "gui/shell/winadm.h"
#include "instrument/services.h"
#include "gui/shell/openers.h"
#include "rtos/kdi.h"
#include "gui/shell/app.h"
#include "gui/shell/menu.h"
#include "gui/shell/services.h"
#include "gui/windows/cmdwin.h"
#include "gui/windows/windows.h"
#include "support/error.h"
#include "support/res.h"
#include "support/winres.h"

int w513_state;

StartupRoad StartupGuiRoad(WINDOW win) {
    StartupRoad road;
    road.window = win;
    road.ask_target = [](void *w) { invoke_dlg149(w); };
    road.question_buttons = NOTIFY_BTN_OK | NOTIFY_BTN_CANCEL;
    road.after_dialog = [] { ReInitZrnResDep(0); };
    road.update_controls = [](void *w) { UpdateControls(static_cast<WINDOW>(w)); };
    road.finalize_kdi = false;
    return road;
}

StartupStages startup_stages = {
    [](WINDOW win) { nw_start_core(glob_argc, glob_argv, StartupGuiRoad(win)); },
    invoke,
    [](WINDOW) { KdiFinalizeInit(); },
    [](WINDOW win) { nw_autostart(StartupGuiRoad(win)); },
    [](WINDOW) { nw_debugger_playback(); },
    TransOK,
};

namespace {

// Runs a stage under a recovery point of its own: an error (or Ctrl-C) in it
// has been reported when it unwinds here, and the start-up goes on. The
// interpreter is ready again whatever the stage left behind.
template <typename F> void Guarded(F work) {
    try {
        RecoveryPoint guard;
        work();
    } catch (const QpkUnwind &) {
        SetCmdInterpreterRdy();
    }
}

// The state a stage set back on every way out, also when it unwinds.
struct StateScope {
    int after;
    explicit StateScope(int a) : after(a) {}
    ~StateScope() { w513_state = after; }
};

void StopTimer(WINDOW win, long timerId) {
    xvt_win_set_event_mask(win, xvt_win_get_event_mask(win) & ~XVT_EM(E_TIMER));
    CmdWinData *d = CmdWinRecord();
    if (d && d->timerActive) {
        d->timerActive = 0;
        if (timerId >= 0)
            xvt_timer_destroy(timerId);
        d->timerId = -1;
    }
}

// The emulator start-up playback of that kind, when the instrument offers
// the transparent mode and the settings ask for it; true when it started.
bool EmulatorPlayback(int continuous, int waitState) {
    if (!startup_stages.trans_ok() || !GetBoolRes("emupback_autostart") || GetBoolRes("emupback_continuous") != continuous)
        return false;
    const char *file = GetRes("emupback_file");
    if (!file || !*file || !exists(file))
        return false;
    std::string name(file);
    w513_state = waitState;
    SetCmdMode(1);
    XXPlayback(1, name.c_str(), continuous);
    CmdWinData *d = CmdWinRecord();
    if (d && !(d->playing && d->continuous))
        UpdateControls(d->win);
    return true;
}

void Next(WINDOW win, int state) {
    w513_state = state;
    CmdWinKick(win);
}

void State0(WINDOW win, long timerId) {
    w513_state = 8;
    StopTimer(win, timerId);
    Guarded([win] { startup_stages.start_core(win); });
    bool started = false;
    Guarded([&] { started = EmulatorPlayback(1, 1); });
    if (!started)
        Next(win, 2);
}

void State2(WINDOW win) {
    w513_state = 8;
    Guarded([win] { startup_reopen_windows(win); });
    Guarded([win] { startup_stages.finalize_kdi(win); });
    SetCmdMode(0);
    Guarded([win] { startup_stages.autostart(win); });
    SetCmdMode(0);
    if (CmdWinData *d = CmdWinRecord())
        d->ready = 1;
    UpdateControls(win);
    bool started = false;
    Guarded([&] { started = EmulatorPlayback(0, 3); });
    if (!started)
        Next(win, 4);
}

void State4(WINDOW win, long timerId) {
    w513_state = 8;
    if (!GetBoolRes("qpkpback_autostart")) {
        Next(win, 6);
        return;
    }
    SetCmdMode(0);
    StopTimer(win, timerId);
    w513_state = 5;
    Guarded([win] { startup_stages.debugger_playback(win); });
    if (!CmdWinPlaybackRuns())
        Next(win, 6);
}

void State6(void) {
    w513_state = 8;
    SetCmdMode(GetBoolRes("emustartup_enter_xparen_mode") ? 1 : 0);
    w513_state = 7;
}

// A step of a start-up playback; the next stage once the playback is over.
void PlaybackStep(WINDOW win, long timerId, int next) {
    int state = w513_state;
    Guarded([&] { CmdWinStep(win, timerId); });
    if (w513_state == state && !CmdWinPlaybackRuns())
        Next(win, next);
}

}  // namespace

void CmdWinTimer(WINDOW win, long timerId) {
    switch (w513_state) {
    case 0: State0(win, timerId); break;
    case 1: PlaybackStep(win, timerId, 2); break;
    case 2: State2(win); break;
    case 3: PlaybackStep(win, timerId, 4); break;
    case 4: State4(win, timerId); break;
    case 5: PlaybackStep(win, timerId, 6); break;
    case 6: State6(); break;
    case 7: {
        StateScope back(7);
        w513_state = 9;
        Guarded([&] { CmdWinStep(win, timerId); });
        break;
    }
    case 8:
    case 9: break;
    default: Death("unexpected state %d in w513\n", w513_state);
    }
}

void CmdWinStartupPlaybackEnded(WINDOW win) {
    if (w513_state == 1 || w513_state == 3 || w513_state == 5)
        Next(win, w513_state + 1);
}

void startup_reopen_windows(WINDOW win) {
    auto open = [win](int rid) { return startup_stages.open_window(rid, win); };
    if (int source = GetIntRes("window_source")) {
        setSrcWindowTypeFromRes(source);
        open(503);
    }
    if (GetIntRes("window_stack"))
        open(510);
    if (GetIntRes("window_register")) {
        // A damaged count is bounded by the windows the settings hold (each
        // saved one has its set name), and the rest is told once.
        int n = GetIntRes("window_register.n_windows");
        std::vector<int> held = win_res_stored_instances("window_register", n);
        if ((int)held.size() < n)
            notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                   "The settings count %d register windows but hold %d; the rest was ignored.", n,
                   (int)held.size());
        for (int i : held) {
            WINDOW reg = reinterpret_cast<WINDOW>(open(511));
            std::string data = GetRes(("window_register" + std::to_string(i) + ".data").c_str());
            if (reg)
                send_user_event2xvt_window(reg, 5, const_cast<char *>(data.c_str()));
        }
    }
    if (GetIntRes("window_data"))
        open(512);
    if (GetIntRes("window_trace") && GdiTraceAvailable()) {
        SetTraceWindowType(GetIntRes("tracecfg_tmode"));
        open(509);
    }
    if (GetIntRes("toolbox_dialog"))
        open(110);
    get_memory_window_resources();
}

WINDOW EmitEvents(WINDOW win, long, int show) {
    if (!win)
        return win;
    RCT client{};
    xvt_vobj_get_client_rect(win, &client);
    EVENT ev{};
    ev.type = E_CREATE;
    xvt_win_set_event_mask(win, XVT_EM(E_CREATE));
    xvt_win_dispatch_event(win, &ev);
    xvt_app_process_pending_events();
    ev = EVENT{};
    ev.type = E_SIZE;
    ev.v.size.width = (short)xvt_rect_get_width(&client);
    ev.v.size.height = (short)xvt_rect_get_height(&client);
    xvt_win_set_event_mask(win, XVT_EM(E_SIZE));
    xvt_win_dispatch_event(win, &ev);
    xvt_app_process_pending_events();
    ev = EVENT{};
    ev.type = E_UPDATE;
    ev.v.update.rct = client;
    xvt_win_set_event_mask(win, XVT_EM(E_UPDATE));
    xvt_win_dispatch_event(win, &ev);
    xvt_app_process_pending_events();
    xvt_win_set_event_mask(win, EM_ALL);
    if (show)
        xvt_vobj_set_visible(win, true);
    return win;
}

void startup_enforce_IO_config(void *window, int fStartup) {
    const std::string link = GetRes("em_comm_dlinktype");
    bool missing;
    if (link == "parallel")
        missing = !*GetRes("em_comm_parallelport");
    else if (EmLanAvailable() && link == "tcpip")
        missing = !*GetRes("em_comm_tcphost") || !*GetRes("em_comm_tcpport");
    else
        missing = !*GetRes("em_comm_ioport") || !*GetRes("em_comm_baud");
    if (!missing || !EmInitCommSetupRequired() || !EmCommSetupRequired())
        return;
    if (fStartup)
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, 0,
               "You will be asked to enter the communication parameters because\nthe desktop of an earlier "
               "Quorvex session has not been saved.");
    else
        notify(NOTIFY_NOTE, NOTIFY_BTN_OK, 0, "Please enter the appropiate communication parameters.\n");
    invoke_dlg114(window);
}

int HackW513State(int value) {
    w513_state = 7;
    return value;
}
