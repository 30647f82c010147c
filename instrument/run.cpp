// Run, wait and the state read at a stop (see run.h).
//
// Owns the wait state, the wait's clock and the run-time SIGINT handler.
// Every way out of a wait, also an unwind from the event pump or from a
// probe point's command run by the stop's decoding, leaves the wait state,
// the halt-request servicing and the SIGINT handler as they were.
#include "instrument/run.h"

#include <cerrno>

#include "record/process.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/hooks.h"
#include "instrument/services.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"

GdiWaitStateT vGdiWait;

GdiWaitClockT vGdiWaitClock = {ts_gettime, ts_wait};

static int NextInstructions(ADRT pc, ADRT succ[2]) {
    return instrument_hooks.next_instruction_addresses(pc, succ);
}
int (*vGdiNextInstructions)(ADRT pc, ADRT succ[2]) = NextInstructions;

// Ctrl-C during the wait in progress; a second one gives up on a target
// that does not stop.
static volatile sig_atomic_t vcCtrlC;

static const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

static void RemoveTemporaries(void) {
    instrument_hooks.remove_temporary_bps();
}

static bp_breakpoint_t *PlaceTemporaryBp(ADRT adr) {
    return instrument_hooks.place_temporary_bp(adr);
}

static ADRT Pc(void) {
    return v ? v->adrPC : ADRT_NONE;
}

// --- Small scopes -----------------------------------------------------------------------

namespace {

struct HaltServicingSuspended {
    HaltServicingSuspended() { suspend_halt_request_servicing(0); }
    ~HaltServicingSuspended() { resume_halt_request_servicing(0); }
    HaltServicingSuspended(const HaltServicingSuspended &) = delete;
    HaltServicingSuspended &operator=(const HaltServicingSuspended &) = delete;
};

// Publishes a wait's interrupted flag for the run-time handler.
struct InterruptedFlagPublished {
    volatile sig_atomic_t *previous;
    explicit InterruptedFlagPublished(volatile sig_atomic_t *flag)
        : previous(vGdiWait.currentInterrupted) {
        vGdiWait.currentInterrupted = flag;
    }
    ~InterruptedFlagPublished() { vGdiWait.currentInterrupted = previous; }
    InterruptedFlagPublished(const InterruptedFlagPublished &) = delete;
    InterruptedFlagPublished &operator=(const InterruptedFlagPublished &) = delete;
};

struct InsideEvents {
    InsideEvents() { vGdiWait.insideEvents++; }
    ~InsideEvents() { vGdiWait.insideEvents--; }
    InsideEvents(const InsideEvents &) = delete;
    InsideEvents &operator=(const InsideEvents &) = delete;
};

struct SigintRestored {
    SigintRestored() = default;
    ~SigintRestored() { GdiRestoreSigintHandler(); }
    SigintRestored(const SigintRestored &) = delete;
    SigintRestored &operator=(const SigintRestored &) = delete;
};

} // namespace

// --- SIGINT while the target runs -----------------------------------------------------

void GdiPTrace_sigint_handler(int) {
    int savedErrno = errno;
    set_signal(SIGINT, GdiPTrace_sigint_handler);
    vGdiWait.playbackStep = 1;
    gdi_DiExecStop();
    if (vcCtrlC < 2) vcCtrlC = vcCtrlC + 1;
    volatile sig_atomic_t *flag = vGdiWait.currentInterrupted;
    if (flag)
        *flag = 1;
    else
        // No wait is in progress to see it (the target was being started,
        // or its stop is being decoded and shown): the Ctrl-C is acted on at
        // the next safe point, so that a count of steps or a command list
        // still ends.
        PostInterruptRequest();
    errno = savedErrno;
}

void set_GdiPTrace_sigint_handler(void) {
    SigHandler replaced = set_signal(SIGINT, GdiPTrace_sigint_handler);
    if (replaced != GdiPTrace_sigint_handler) {
        vGdiWait.savedSigint = replaced;
        vGdiWait.savedSigintValid = 1;
    }
}

void GdiRestoreSigintHandler(void) {
    if (!vGdiWait.savedSigintValid) return;
    vGdiWait.savedSigintValid = 0;
    set_signal(SIGINT, vGdiWait.savedSigint);
}

// What the handler asked for and could not do itself.
static void ActOnRunTimeInterrupt(void) {
    if (!vGdiWait.playbackStep) return;
    vGdiWait.playbackStep = 0;
    instrument_hooks.playback_step();
}

int inside_EventsZRN_in_GdiTargetWait(void) {
    return vGdiWait.insideEvents > 0;
}

// --- Starting the target ----------------------------------------------------------------

// Continues after temporary breakpoints were placed; 1 when started.
static int ContinueToTemporaries(void) {
    if (gdi_DiExecContinue() != DI_OK) {
        RemoveTemporaries();
        DisplayNote("GDI: continue execution failed: %s", ErrorText());
        return 0;
    }
    return 1;
}

// One instruction stepped by temporary breakpoints on its successors.
static int StepByTemporaries(void) {
    ADRT pc = Pc();
    ADRT succ[2] = {ADRT_NONE, ADRT_NONE};
    int n = vGdiNextInstructions(pc, succ);
    if (n <= 0) {
        DisplayNote("Cannot single step - disassembling the instruction failed.");
        return 0;
    }
    if (n == 1) {
        if (succ[0] == pc) {
            if (!instrument_hooks.yes_no("1-instruction loop: step will not halt; Continue?")) return 0;
        } else if (!PlaceTemporaryBp(succ[0])) {
            DisplayNote("Cannot single step: need 1 free breakpoint");
            return 0;
        }
        return ContinueToTemporaries();
    }
    if ((succ[0] == pc || succ[1] == pc) &&
        !instrument_hooks.yes_no("1-instruction loop with exit: step will not always halt; Continue?"))
        return 0;
    bp_breakpoint_t *first = nullptr;
    if (succ[0] != pc) {
        first = PlaceTemporaryBp(succ[0]);
        if (!first) {
            DisplayNote("Cannot single step: need 2 free breakpoints");
            return 0;
        }
    }
    if (succ[1] != pc && !PlaceTemporaryBp(succ[1])) {
        if (first) instrument_hooks.remove_bp(first);
        DisplayNote("Cannot single step: need 2 free breakpoints");
        return 0;
    }
    return ContinueToTemporaries();
}

static int Start(int kind, ADRT adr, long count) {
    const DiFeaturesT *f = v ? &v->features : nullptr;
    switch (kind) {
    case GDI_RUN_CONTINUE:
        if (gdi_DiExecContinue() != DI_OK) {
            DisplayNote("GDI: continue execution failed: %s", ErrorText());
            return 0;
        }
        return 1;
    case GDI_RUN_STEP:
        if (f && f->fSingleStep) {
            if (gdi_DiExecSingleStep(1) != DI_OK) {
                DisplayNote("GDI: single step failed: %s", ErrorText());
                return 0;
            }
            return 1;
        }
        return StepByTemporaries();
    case GDI_RUN_COUNT:
        if (count == 0) {
            DiAddrT until = DiAddrTFAdrt(adr);
            if (f && f->fContinueUntil) {
                if (gdi_DiExecContinueUntil(until) != DI_OK) {
                    DisplayNote("GDI: continue until failed: %s", ErrorText());
                    return 0;
                }
                return 1;
            }
            if (!PlaceTemporaryBp(adr)) {
                DisplayNote("Could not place temporary code bp for continue until");
                return 0;
            }
            return ContinueToTemporaries();
        }
        if (count > 0) {
            if (f && f->fSingleStep) {
                if (gdi_DiExecSingleStep((DiUInt32T)count) != DI_OK) {
                    DisplayNote("GDI: multi-single step failed: %s", ErrorText());
                    return 0;
                }
                return 1;
            }
            return StepByTemporaries();
        }
        return 1;
    case GDI_RUN_BACKGROUND:
        if (gdi_DiExecContinueBackground() != DI_OK) {
            DisplayNote("GDI: background execution failed: %s", ErrorText());
            return 0;
        }
        bgmode_start_qpk_background_mode();
        return 1;
    default:
        return 1;
    }
}

int GdiPTrace(int kind, int, ADRT adr, long count) {
    mem_flush_cache();
    mem_invalidate_cache();
    set_GdiPTrace_sigint_handler();
    int started = 0;
    {
        // A failed start leaves no run-time handler behind: no wait follows
        // that would put the replaced one back.
        struct RestoreUnlessStarted {
            int &started;
            ~RestoreUnlessStarted() {
                if (!started) GdiRestoreSigintHandler();
            }
        } restore{started};
        started = Start(kind, adr, count);
    }
    return started;
}

// --- Waiting ----------------------------------------------------------------------------

// 1 when t has passed; a clock that cannot be read counts as passed.
static bool Passed(const ts_t &t) {
    ts_t now;
    if (vGdiWaitClock.gettime(&now) != 0) return true;
    return t.seconds < now.seconds ||
           (t.seconds == now.seconds && t.milliseconds < now.milliseconds);
}

static void ReadDeadline(void) {
    vGdiWait.eventsDeadlineValid = vGdiWaitClock.gettime(&vGdiWait.eventsDeadline) == 0;
}

void GdiTargetWait(DiExitStatusT *status, int wait, int *interrupted) {
    DiExitStatusT scratch{};
    if (!status) status = &scratch;
    ts_t start{};
    bool startFailed = vGdiWaitClock.gettime(&start) != 0;
    if (!vGdiWait.eventsDeadlineValid) ReadDeadline();
    long intervalMs = 100;
    long sumMs = 0;
    ts_add(&start, 0, 100);
    volatile sig_atomic_t flag = 0;
    bool eventsDue = false;
    {
        InterruptedFlagPublished published(&flag);
        vcCtrlC = 0;
        for (;;) {
            if (vGdiWait.eventsDeadlineValid && Passed(vGdiWait.eventsDeadline)) {
                ReadDeadline();
                ts_add(&vGdiWait.eventsDeadline, 0, 250);
                eventsDue = true;
            }
            if (eventsDue) {
                InsideEvents inside;
                instrument_hooks.events();
                eventsDue = false;
            }
            DiReturnT rc;
            {
                HaltServicingSuspended suspended;
                rc = gdi_DiExecGetStatus(status);
                if (rc != DI_OK) {
                    status->dnCause = wait ? DI_WAIT_RUNNING : DI_WAIT_UNKNOWN;
                    WriteMsg("Note: could not get target execution status: %s.\n", ErrorText());
                }
            }
            if (!wait || status->dnCause != DI_WAIT_RUNNING) break;
            // A target that ignored the stop request, or an instrument that
            // no longer answers: a second Ctrl-C gives up waiting, a failed
            // query after one does too.
            if (vcCtrlC >= 2 || (flag && rc != DI_OK)) {
                status->dnCause = DI_WAIT_UNKNOWN;
                status->szReason = nullptr;
                break;
            }
            if (startFailed || Passed(start)) {
                if (sumMs < 1000) {
                    sumMs += intervalMs;
                    intervalMs = sumMs / 10;
                } else {
                    intervalMs = 100;
                }
                ts_t interval;
                ts_set(&interval, 0, intervalMs);
                vGdiWaitClock.sleep(&interval);
                eventsDue = true;
            }
        }
    }
    ActOnRunTimeInterrupt();
    if (interrupted) *interrupted = flag ? 1 : 0;
}

int GdiWaiter(int, int, int quiet, int *again) {
    int scratchAgain = 0;
    if (!again) again = &scratchAgain;
    if (v) v->flags &= ~(uint32_t)PR_FLAG_QUIET;
    SigintRestored restore;
    DiExitStatusT status{};
    int interrupted = 0;
    int show = 1;
    for (;;) {
        GdiTargetWait(&status, 1, &interrupted);
        show = quiet ? 0 : 1;
        if (GdiServiceStoppedTarget(&status, GDI_RUN_CONTINUE, &show, again, interrupted) == 1 ||
            interrupted)
            break;
    }
    if (show >= 0 && v) {
        instrument_hooks.set_position(v->adrPC);
        instrument_hooks.set_mark(v->iline);
        if (show == 1)
            instrument_hooks.show_position(30);
        else
            instrument_hooks.show_source_position();
    }
    return status.dnCause == DI_WAIT_USER || interrupted ? 1 : 0;
}

int GdiServiceStoppedTarget(DiExitStatusT *status, int kind, int *show, int *again,
                            int interrupted) {
    int scratchShow = 1, scratchAgain = 0;
    if (!show) show = &scratchShow;
    if (!again) again = &scratchAgain;
    *again = 0;
    if (!status || status->dnCause == DI_WAIT_RUNNING) return 0;
    {
        HaltServicingSuspended suspended;
        instrument_hooks.read_state();
    }
    return instrument_hooks.decode_stop(status, kind, show, again, interrupted);
}
