// Background execution mode: the target runs while the debugger stays
// usable, and a repeating framework timer polls the instrument in place of
// the blocking wait. An instrument that cannot run in the background is made
// to look as if it could: every tick single-steps 100 instructions. Windows
// are refreshed every "bgnd_exec_update_interval" seconds unless
// "bgnd_exec_update_disabled" is set. GUI code that drives the instrument
// itself brackets its work with bgmode_suspend_servicing and
// bgmode_resume_servicing.
#pragma once

struct BgModeState {
    int inBackgroundMode; // from the background start until the stop is seen
    int suspendCount;     // ticks do nothing while above 0
    int simulationActive; // a simulated 100-step run or its refresh is in progress
};
extern BgModeState vBgMode;
// Polling ticks since the last window refresh.
extern unsigned vBgTicks;

enum { BGMODE_PERIOD_MS = 500, BGMODE_SIMULATED_PERIOD_MS = 50, BGMODE_SIMULATED_STEPS = 100 };

void bgmode_start_qpk_background_mode(void);
void bgmode_leave_qpk_background_mode(void);
int bgmode_qpk_in_background_mode(void);
int bgmode_simulated_bgmode_active(void);
void bgmode_suspend_servicing(void);
// Below 0: an internal note, and the count is set to 0.
void bgmode_resume_servicing(void);
// One poll step: 1 while the target still runs in background mode, 0 when
// the mode is off or the target stopped.
int bgmode_target_runs(void);
// Refreshes the windows (selector -1: all) as during background runs; 1.
int bgmode_update_window(int window, int force);
// Seconds between refreshes; 0 when they are disabled. Stores the default
// 2 on first use.
long bgmode_get_windows_update_interval(void);
// Above 0: refreshes every that many seconds; otherwise none.
void bgmode_set_windows_update_interval(long seconds);
// Leaves background mode and, unless nowait is set, waits until the target
// has stopped (message: shown first when not null).
void bgmode_wait_for_target_to_stop(const char *message, int nowait);
// Queues the tick timer anew (every earlier tick timer removed first).
void bgmode_restart_bg_mode_timer(void);
void bgmode_start_bg_mode_timer(void);
void bgmode_stop_bg_mode_timer(void);
// The timer's handler.
void bgmode_tick(void *data, int arg);
