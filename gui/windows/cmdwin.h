// The command window: the debugger's console. Lines typed into its edit line
// run through the interpreter (debugger mode) or go to the instrument as
// they are (emulator mode); each mode has its output pane and its history.
// Lines run one per step of the window's 100 ms timer (cmdstep.cpp), and the
// window's timer also drives the start-up (startup.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "cmd/nw.h"
#include "platform/xvt/xvt.h"
#include "platform/xvt/xvt_tx.h"

// Controls and panes of window 513.
enum {
    CMDWIN_RID = 513, CMDWIN_PANE_DBG = 1, CMDWIN_PANE_EMU = 2, CMDWIN_LIST = 3, CMDWIN_SBAR = 4,
    CMDWIN_EDIT = 5, CMDWIN_EXEC = 6, CMDWIN_HALT = 7
};

// The characters of the edit line a step reads (the edit line holds that
// many); a line of that length or longer is cut to one less, with the
// warning the terminal front end gives.
enum { CMDWIN_LINE_MAX = 4096 };

// The line to run from the edit line's text: cut as above.
std::string CmdWinLineRead(const std::string &text);

// The window's record, given to it as its data.
struct CmdWinData {
    int16_t cacheLoaded = 0, cacheBlocked = 0, cacheCursor = 0;  // the toolbar's refresh cache
    WINDOW win = nullptr;
    int mode = 0;         // 0 debugger, 1 emulator
    int emuOutput = 0;    // 1 while an emulator line runs: output goes to the emulator pane
    int playing = 0;      // 1 while a command file plays back
    int continuous = 1;   // continuous (1) or step-by-step (0) playback
    SLIST history[2] = {nullptr, nullptr};
    SLIST playback[2] = {nullptr, nullptr};
    SLIST selection = nullptr;          // the selected history lines to run in turn
    SLIST_ELT position = nullptr;       // current line of the playback or of the selection
    SLIST_ELT savedPosition = nullptr;  // the selection's line while a playback runs
    int16_t ready = 0;                  // 1 while the window waits for input
    int16_t timersAvailable = 1;
    int16_t timerActive = 0;
    int interval = 100;
    long timerId = -1;
    int16_t playbackStarted = 0;
    int listShown = 1;
    // Lines typed and entered while an earlier one waits for its step, in
    // the order entered: each runs as it was when Return was pressed, and
    // keys typed meanwhile stay in the edit line.
    std::deque<std::string> typed;
    int panesShown = 1;
};

// The window's record; null while it is closed.
CmdWinData *CmdWinRecord(void);

// Opens the command window in the task window; the window.
long invoke_win513(void *data);
long win_513_eh(WINDOW win, EVENT *ev);
// Switches between debugger (0) and emulator (1) mode.
void SetCmdMode(int mode);
// Appends a line to the history of a mode.
void XXAddHistory(int mode, const char *text);
// Appends output, line by line, to the pane of the running mode.
void CmdOutput(const char *text);
// Scrolls a text pane by a scroll-bar action; the pane.
TXEDIT tx_do_vscroll(TXEDIT tx, int action, int pos);
// Places the controls and panes by the client size.
void CmdWinLayout(WINDOW win);
// Drops the oldest lines of list (and of the list control, when given) down
// to "init_history_max".
void CmdWinTrimHistory(SLIST list, WINDOW listCtl);
// Brings the scroll bar in step with the shown pane (pos >= 0: its thumb).
void CmdWinSyncScrollbar(WINDOW win, int usePos, int pos);
// Deselects every history item.
void CmdWinDeselectAll(WINDOW win);
// Fills the list control with the history of the window's mode.
void CmdWinFillHistoryList(WINDOW win);
// The pane maximums, as read at creation (for tests).
int CmdWinPaneMax(int pane);

// --- Steps (cmdstep.cpp) ---------------------------------------------------------

// Sends the window the kick event: its timer branch runs at once.
void CmdWinKick(WINDOW win);
// Asks for a step: the edit line runs on the next timer event.
void CmdWinScheduleStep(WINDOW win);
// Runs the edit line and loads the next line; timerId -1 for the kick.
void CmdWinStep(WINDOW win, long timerId);
// Starts playing back a command file in a mode; mode.
int XXPlayback(int mode, const char *file, int continuous);
// The Halt action for playback; 0.
int XXStopPlayback(void);
// Sends one emulator line to the instrument.
void CmdWinTransCmd(const char *text, int length);
// UpdateControls of the window except while a continuous playback runs.
void CmdWinUpdateControls(void);
// Non-zero while an emulator line is being sent.
int CmdWinSendingEmulatorCommand(void);
// The window's event for its timer branch (startup.cpp): the state machine.
void CmdWinTimer(WINDOW win, long timerId);
// A start-up playback was ended by Halt: the start-up goes on.
void CmdWinStartupPlaybackEnded(WINDOW win);

// --- Start-up (startup.cpp) ------------------------------------------------------

// The start-up state: 0..6 the stages, 7 steady, 8 busy in a stage, 9 a line
// running in the steady state.
extern int w513_state;
// The command window's road through the start-up stages shared with the
// windowless start-up: its dialogs ask for what is missing (the question
// with OK and Cancel), its controls follow the busy interpreter, and kernel
// awareness is finished once the windows of the previous run are open.
StartupRoad StartupGuiRoad(WINDOW win);
// The stages the state machine runs, in its order: the shared bodies on the
// command window's road (tests put recording ones in).
struct StartupStages {
    void (*start_core)(WINDOW win);          // state 0: configuration, core, target checks
    long (*open_window)(int rid, void *parent);  // state 2: the windows of the previous run
    void (*finalize_kdi)(WINDOW win);        // state 2, after the windows are reopened
    void (*autostart)(WINDOW win);           // state 2
    void (*debugger_playback)(WINDOW win);   // state 4
    int (*trans_ok)(void);                   // whether emulator playbacks may run
};
extern StartupStages startup_stages;
// Sets the steady state; value.
int HackW513State(int value);
// Opens again the windows the settings say were open when the debugger
// last ended (through startup_stages.open_window), then the memory windows.
void startup_reopen_windows(WINDOW win);
// Asks for the communication parameters through the communication dialog
// when the instrument needs them and they are missing; the note says why
// (fStartup: at start-up, the desktop of an earlier session was not saved).
void startup_enforce_IO_config(void *window, int fStartup);
