// Run, wait and stop: starting the target (continue, step, step count, run
// until an address, background run), waiting for it while the GUI stays
// alive, and reading the target state at each stop. What a stop means is
// decided above, by execution control's decoding (exec/stop.h, reached
// through the instrument layer's hooks, as are the temporary breakpoints of
// a step). Service and probe stops restart the target at once, so one
// command may cover many stops.
//
// Signals: while the target runs, SIGINT goes to GdiPTrace_sigint_handler,
// which only asks the instrument to stop and sets flags; what follows from
// them (the playback step mode, the interrupted wait) is done when the wait
// returns.
#pragma once

#include <csignal>

#include "target/di.h"
#include "support/sys.h"
#include "support/ts.h"
#include "target/adr.h"

// Run kinds of GdiPTrace.
enum GdiRunKind {
    GDI_RUN_CONTINUE = 0,
    GDI_RUN_STEP = 1,  // one instruction
    GDI_RUN_COUNT = 2, // count instructions; count 0: until the address
    GDI_RUN_BACKGROUND = 3,
};

// The wait state, process-wide.
struct GdiWaitStateT {
    ts_t eventsDeadline;     // when GUI events are pumped again; kept across waits
    int eventsDeadlineValid; // 1 once the clock was read for it
    int insideEvents;        // event pumps running from inside the wait loop
    volatile sig_atomic_t *volatile currentInterrupted; // the wait in progress; null outside
    SigHandler savedSigint;                             // the handler the run-time one replaced
    int savedSigintValid;                               // 1 while savedSigint is to be reinstalled
    volatile sig_atomic_t playbackStep; // a Ctrl-C during a run asks for step playback
};
extern GdiWaitStateT vGdiWait;

// The clock and the sleep of the wait (ts_gettime and ts_wait; tests put
// their own here).
struct GdiWaitClockT {
    int (*gettime)(ts_t *t);
    int (*sleep)(const ts_t *interval);
};
extern GdiWaitClockT vGdiWaitClock;

// Successor addresses of the instruction at pc for a step by temporary
// breakpoints: their number (0 to 2) into succ (NextInstructionAddresses;
// tests put their own here).
extern int (*vGdiNextInstructions)(ADRT pc, ADRT succ[2]);

// Starts a run of the kind (the process id is not used). 1 when started; 0
// when not, after a note that says why (none when the user declined a
// question). Kinds above 3 return 1 without starting.
int GdiPTrace(int kind, int pid, ADRT adr, long count);
// Waits until a final stop, decoding every stop, and shows the position
// (quiet: in the source window only). 1 when the stop was the user's or a
// Ctrl-C came during the wait, else 0. *again (may be null) is set when the
// target should be continued because a breakpoint is being stepped off.
int GdiWaiter(int kind, int pid, int quiet, int *again);
// Polls the execution status until the cause is non-zero (wait 1) or once
// (wait 0); *interrupted (may be null) tells whether a Ctrl-C came.
void GdiTargetWait(DiExitStatusT *status, int wait, int *interrupted);
// Reads the target state at one stop and has it decoded. *show: 1 print the
// position, 0 source window only, -1 none. 1 when the stop is final, 0 when
// the target runs again (or never stopped). kind is the run kind of
// restarts.
int GdiServiceStoppedTarget(DiExitStatusT *status, int kind, int *show, int *again,
                            int interrupted);
// Installs the run-time SIGINT handler, remembering the replaced one unless
// it is the run-time handler already.
void set_GdiPTrace_sigint_handler(void);
// Reinstalls the handler the run-time one replaced, if any.
void GdiRestoreSigintHandler(void);
// 1 while GUI events are pumped from inside the wait loop.
int inside_EventsZRN_in_GdiTargetWait(void);
// The run-time SIGINT handler.
void GdiPTrace_sigint_handler(int signo);
