// Event pumps: long operations keep the GUI responsive by calling EventsZRN,
// which lets the toolkit process pending events (and due timers), services
// a pending halt request and, at the core's safe points, a pending Ctrl-C.
// DllEventsZRN is the variant the libraries call from inside their entry
// points. Also the interrupt-state hooks, which do nothing for this target.
//
// Owns the inside-pump flag, the slow-polling state and the time of the
// toolkit's last turn.
#include "cmd/pump.h"

#include <chrono>

#include "cmd/cmd.h"
#include "cmd/display/dspkit.h"
#include "instrument/gdi.h"
#include "support/error.h"
#include "support/kb.h"
#include "support/sys.h"
#include "support/ts.h"

static int fInsidePump;
static int fSlowPoll;
static int cSlowPollSeconds = 10;
static ts_t tsNextPoll;

// The command loop hands the toolkit a turn only this often: a turn per line
// made a script of short commands (or a dialog's apply of hundreds of lines)
// spend a third of its time asking the server for events it does not have.
static const std::chrono::milliseconds kCommandTurn(20);
static std::chrono::steady_clock::time_point tpLastTurn;

// Next poll time := now + interval (0 when the clock cannot be read, so the
// next pump processes events).
static void schedule_next_poll(void) {
    if (ts_gettime(&tsNextPoll) != 0) {
        tsNextPoll = ts_t{0, 0};
        return;
    }
    ts_add(&tsNextPoll, (unsigned long)(cSlowPollSeconds > 0 ? cSlowPollSeconds : 0), 0);
}

// Steps shared by both pumps.
static void pump(void) {
    int outer = fInsidePump;
    fInsidePump = 1;
    kbchksig(0);
    if (!fSlowPoll || ts_timeout(&tsNextPoll) != 0) {
        dspkit_process_pending_events();
        tpLastTurn = std::chrono::steady_clock::now();
        int slow = fSlowPoll;
        fSlowPoll = 0;
        service_halt_request();
        fSlowPoll = slow;
        if (fSlowPoll)
            schedule_next_poll();
    }
    fInsidePump = outer;
}

void EventsZRN(void) {
    pump();
    // Unwinding here while an instrument call runs would leave the library
    // mid-call: its guard services the interrupt when the call returns.
    if (!gdi_ExecutingGdiInterfaceCall())
        ServiceInterruptRequest();
}

void CommandEventsZRN(void) {
    if (fSlowPoll || std::chrono::steady_clock::now() - tpLastTurn >= kCommandTurn) {
        EventsZRN();
        return;
    }
    // Between turns only the flags: a halt or Ctrl-C is acted on as before.
    int outer = fInsidePump;
    fInsidePump = 1;
    kbchksig(0);
    service_halt_request();
    fInsidePump = outer;
    if (!gdi_ExecutingGdiInterfaceCall())
        ServiceInterruptRequest();
}

void DllEventsZRN(void) {
    int saved = gdi_SuspendServicingGdiCallbacks();
    try {
        pump();
    } catch (...) {
        // Nothing may unwind through the library's frames.
    }
    gdi_ResumeServicingGdiCallbacks(saved);
}

int SetSlowGuiPoll(int seconds) {
    cSlowPollSeconds = seconds;
    fSlowPoll = 1;
    schedule_next_poll();
    return seconds;
}

void ClrSlowGuiPoll(void) { fSlowPoll = 0; }

int InsideSecondEventLoop(void) { return fInsidePump; }

void init_IRQ_enabled_debugging(PRR *) {}
int set_IRQ_enabled_debugging(int value) { return value; }
