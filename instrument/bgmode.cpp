// Background execution mode (see bgmode.h).
//
// Owns the mode record, the tick counter and the timer's period. The tick
// runs as a framework timer call-back, outside any command: it takes the
// instrument interface for its work and keeps every error inside itself.
#include "instrument/bgmode.h"

#include "instrument/gdi.h"
#include "instrument/run.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"
#include "support/res.h"
#include "support/timer.h"
#include "instrument/hooks.h"

BgModeState vBgMode;
unsigned vBgTicks;

static const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

static long Period(void) {
    return GdiBackgrModeAvailable() ? BGMODE_PERIOD_MS : BGMODE_SIMULATED_PERIOD_MS;
}

namespace {

// Simulation active for the lifetime of the object, when the instrument
// cannot run in the background.
struct Simulating {
    bool on;
    Simulating() : on(!GdiBackgrModeAvailable()) {
        if (on) vBgMode.simulationActive = 1;
    }
    ~Simulating() {
        if (on) vBgMode.simulationActive = 0;
    }
    Simulating(const Simulating &) = delete;
    Simulating &operator=(const Simulating &) = delete;
};

} // namespace

void bgmode_start_qpk_background_mode(void) {
    vBgMode.inBackgroundMode = 1;
}

void bgmode_leave_qpk_background_mode(void) {
    vBgMode.inBackgroundMode = 0;
}

int bgmode_qpk_in_background_mode(void) {
    return vBgMode.inBackgroundMode;
}

int bgmode_simulated_bgmode_active(void) {
    return vBgMode.simulationActive;
}

void bgmode_suspend_servicing(void) {
    vBgMode.suspendCount++;
}

void bgmode_resume_servicing(void) {
    if (--vBgMode.suspendCount < 0) {
        WriteMsg("Internal note: background mode resumed too many times\n");
        vBgMode.suspendCount = 0;
    }
}

// 1 while the target still runs: asks the status once (after 100 steps on
// an instrument that cannot run in the background) and decodes a stop.
static int PollStep(void) {
    DiExitStatusT status{};
    if (GdiBackgrModeAvailable()) {
        GdiTargetWait(&status, 0, nullptr);
        if (status.dnCause == DI_WAIT_RUNNING) return 1;
    } else {
        vBgMode.simulationActive = 1;
        DiReturnT rc = gdi_DiExecSingleStep(BGMODE_SIMULATED_STEPS);
        if (rc != DI_OK)
            GdiBox(GROUND_BOX_NOTE, "Simulator running in background failed: %s\n", ErrorText());
        vBgMode.simulationActive = 0;
        GdiTargetWait(&status, 0, nullptr);
        if (status.dnCause == DI_WAIT_RUNNING || status.dnCause == DI_WAIT_SINGLESTEP) return 1;
    }
    // A served stop restarts the target in the background again.
    int show = 1, again = 0;
    return GdiServiceStoppedTarget(&status, GDI_RUN_BACKGROUND, &show, &again, 0) ? 0 : 1;
}

int bgmode_target_runs(void) {
    if (!vBgMode.inBackgroundMode) return 0;
    return PollStep();
}

int bgmode_update_window(int window, int force) {
    Simulating simulating;
    instrument_hooks.background_update(window, force);
    return 1;
}

long bgmode_get_windows_update_interval(void) {
    if (GetBoolRes("bgnd_exec_update_disabled")) return 0;
    if (ResHasValue("bgnd_exec_update_interval")) return GetLongRes("bgnd_exec_update_interval");
    SetLongRes("bgnd_exec_update_interval", 2);
    return 2;
}

void bgmode_set_windows_update_interval(long seconds) {
    if (seconds > 0) {
        SetBoolRes("bgnd_exec_update_disabled", 0);
        SetLongRes("bgnd_exec_update_interval", seconds);
    } else {
        SetBoolRes("bgnd_exec_update_disabled", 1);
        SetLongRes("bgnd_exec_update_interval", 0);
    }
}

// The toolbar and menu states, with the interpreter shown busy meanwhile
// when it is idle.
static void UpdateControlsMarkedBusy(void) {
    if (!ground_hooks.busy()) {
        instrument_hooks.mark_busy();
        instrument_hooks.update_controls();
        instrument_hooks.mark_ready();
    }
    instrument_hooks.update_controls();
}

void bgmode_tick(void *, int) {
    if (!vBgMode.inBackgroundMode || vBgMode.suspendCount > 0) return;
    vBgTicks++;
    if (!gdi_GotInterfaceAccess()) return;
    struct Release {
        ~Release() { gdi_ReleaseInterfaceLock(); }
    } release;
    try {
        RecoveryPoint rp;
        instrument_hooks.run_enqueued_command();
        int stopped = vBgMode.inBackgroundMode ? !PollStep() : 1;
        if (stopped) {
            vBgMode.inBackgroundMode = 0;
            GdiRestoreSigintHandler();
            GdiBox(GROUND_BOX_ERROR, "Target stopped execution.");
            UpdateControlsMarkedBusy();
            instrument_hooks.update_all_windows();
        }
        long interval = bgmode_get_windows_update_interval();
        unsigned perRefresh = (unsigned)(interval * 1000 / Period());
        if (vBgTicks >= perRefresh) {
            vBgTicks = 0;
            if (!GetBoolRes("bgnd_exec_update_disabled")) bgmode_update_window(-1, 0);
        }
    } catch (const QpkUnwind &) {
        // The error was reported; the next tick polls again.
    }
}

void bgmode_wait_for_target_to_stop(const char *message, int nowait) {
    int was = vBgMode.inBackgroundMode;
    vBgMode.inBackgroundMode = 0;
    if (message) GdiBox(GROUND_BOX_ERROR, "%s", message);
    struct Busy {
        bool marked = !ground_hooks.busy();
        Busy() {
            if (marked) instrument_hooks.mark_busy();
        }
        ~Busy() {
            if (marked) {
                instrument_hooks.mark_ready();
                instrument_hooks.update_controls();
            }
        }
    } busy;
    instrument_hooks.update_controls();
    if (!nowait && was) {
        if (PollStep()) {
            DiExitStatusT status{};
            GdiTargetWait(&status, 1, nullptr);
        }
        GdiRestoreSigintHandler();
    }
}

static int QueueTick(void) {
    if (!timer_call(Period(), 1, bgmode_tick, nullptr)) {
        DisplayNote("Could not start a timer for background mode");
        return 0;
    }
    return 1;
}

void bgmode_stop_bg_mode_timer(void) {
    while (timer_kill_first_with_handler(bgmode_tick)) {
    }
}

void bgmode_restart_bg_mode_timer(void) {
    bgmode_stop_bg_mode_timer();
    QueueTick();
}

void bgmode_start_bg_mode_timer(void) {
    QueueTick();
}
