// The steps the instrument-call guards are made of, their shared state and
// the SIGINT handler in force during a guarded call. The guards themselves
// are declared in instrument/gdi.h; this header is for the guard module, the
// call-back handlers of the system and the tests.
//
// Signals: gdi_sigint_handler only counts and records (and, at the second
// Ctrl-C of one call, asks the instrument to cancel, which the instrument
// entry is made for). The message about a failed cancel and the unwinding
// happen when the guarded call has returned, in the leave step.
#pragma once

#include <csignal>

#include "target/di.h"
#include "support/error.h"
#include "support/sys.h"

struct gl_cell_t;

// The one process-wide guard record. Fields a signal handler changes are
// sig_atomic_t.
struct GdiGuardState {
    int callbackDepth;                  // call-backs being serviced (nested)
    volatile sig_atomic_t lockCount;    // guarded calls holding the interface
    int semaphore;                      // taken by the interpreter for a whole command
    volatile sig_atomic_t ctrlCCount;   // Ctrl-C since the current guarded call began
    volatile sig_atomic_t callNesting;  // instrument calls in progress
    gl_cell_t *handlerStack;            // GdiSigintEntry, newest first
    volatile sig_atomic_t interrupted;  // a Ctrl-C arrived during the current call
    volatile sig_atomic_t cancelFailed; // the handler's cancel failed; text not shown yet
};

// One entry per active guard: whether it may unwind, and the SIGINT handler
// it replaced.
struct GdiSigintEntry {
    int allowUnwind;
    SigHandler replaced;
};

extern GdiGuardState vGdiGuard;

// The SIGINT handler during guarded calls.
void gdi_sigint_handler(int signo);

// Lock test: succeeds (and counts) when the lock count is below 1, force is
// set, or a call-back is being serviced; 1 on success, 0 otherwise.
int gdi_TryLockInterface(int force);
// Lock count - 1, not below 0.
void gdi_UnlockInterface(void);
// Installs gdi_sigint_handler, pushes {allowUnwind, replaced handler}, call
// nesting + 1; clears the interrupted mark and the Ctrl-C count.
void gdi_EnterUnlockedCall(int allowUnwind);
// Pops the newest entry and reinstalls its handler (Fixer when the stack is
// empty), call nesting - 1; shows a failed cancel's text; then, when a Ctrl-C
// came during the call, the entry allows it and a recovery point exists,
// unwinds with UNWIND_INTERRUPT.
void gdi_LeaveUnlockedCall(void);
// Lock test (force off), and on success the entry step; 1 on success.
int gdi_EnterLockedCall(int allowUnwind);
// Unlock, then the leave step.
void gdi_LeaveLockedCall(void);
// Pushes an entry on the handler stack (no cell: fatal).
void gdi_PushSigintEntry(int allowUnwind, SigHandler replaced);
void gdi_IncCallNesting(void);
// Call nesting - 1, not below 0.
void gdi_DecCallNesting(void);

// The instrument's error text fetched as gdi_DiErrorGetMessage does it
// (forced lock, no unwind); "no error message available" when it has none.
const char *gdi_FetchErrorMessage(void);

// Marks a call-back in service for the lifetime of the object.
struct GdiCallbackScope {
    DiUInt32T kind;
    explicit GdiCallbackScope(DiUInt32T k);
    ~GdiCallbackScope();
    GdiCallbackScope(const GdiCallbackScope &) = delete;
    GdiCallbackScope &operator=(const GdiCallbackScope &) = delete;
};

// The boundary of a call-back the instrument calls: the work runs between
// the servicing marks under a recovery point of its own, and no user error,
// interrupt or other exception gets past it into the instrument's frames;
// then the call-back answers `failed`.
template <class R, class Work> R gdi_ServeCallback(DiUInt32T kind, R failed, Work work) {
    GdiCallbackScope scope(kind);
    try {
        RecoveryPoint rp;
        return work();
    } catch (...) {
        return failed;
    }
}
