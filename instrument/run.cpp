// Run, wait and stop-cause decoding (see run.h).
//
// Owns the wait state, the wait's clock, the run-time SIGINT handler and the
// text of the breakpoint commands that the interpreter runs next. Every way
// out of a wait, also an unwind from the event pump or from a probe point's
// command, leaves the wait state, the halt-request servicing and the SIGINT
// handler as they were.
#include "instrument/run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "record/process.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "expr/parser.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/hooks.h"
#include "instrument/services.h"
#include "instrument/memcache.h"
#include "rtos/kdi.h"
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

static const char *const kTemporaries = "internal=remove_when_halted";
// Longest breakpoint command text that is expanded and run.
enum { BP_COMMANDS_MAX = 4095 };

// The breakpoint commands the interpreter runs next (vsbCmd points here).
static char *vsbNextBpCommands;

static const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

static bp_admin_t *Admin(void) {
    return v ? v->bpAdmin : nullptr;
}

static void RemoveTemporaries(void) {
    bp_admin_remove_matching_breakpoints(Admin(), kTemporaries);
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

bp_breakpoint_t *GdiPlaceTemporaryBp(ADRT adr) {
    try {
        RecoveryPoint rp;
        bp_breakpoint_t *bp =
            bp_qpk_add_internal_breakpoint_at_ADRT(Admin(), adr, "remove_when_halted");
        if (bp && bp_breakpoint_install(bp) != 0) {
            // A breakpoint that is not in the target would let the run go past.
            bp_admin_remove_breakpoint(Admin(), bp);
            return nullptr;
        }
        return bp;
    } catch (const QpkUnwind &) {
        return nullptr;
    }
}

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
        } else if (!GdiPlaceTemporaryBp(succ[0])) {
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
        first = GdiPlaceTemporaryBp(succ[0]);
        if (!first) {
            DisplayNote("Cannot single step: need 2 free breakpoints");
            return 0;
        }
    }
    if (succ[1] != pc && !GdiPlaceTemporaryBp(succ[1])) {
        if (first) bp_admin_remove_breakpoint(Admin(), first);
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
            if (!GdiPlaceTemporaryBp(adr)) {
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

// --- Breakpoint commands ------------------------------------------------------------------

char *GdiExpandBpCommands(bp_breakpoint_t *bp) {
    char *commands = bp_breakpoint_get_option(bp, "commands");
    if (!commands) return nullptr;
    size_t length = strlen(commands);
    if (length > BP_COMMANDS_MAX) {
        free(commands);
        WriteMsg("Breakpoint commands not executed: %zu characters, at most %d are allowed\n",
                 length, BP_COMMANDS_MAX);
        return nullptr;
    }
    char expanded[BP_COMMANDS_MAX + 1];
    UDFSbFCmdSb(commands, expanded);
    free(commands);
    bp_breakpoint_set_option(bp, "expanded_commands", expanded);
    char *copy = bp_breakpoint_get_option(bp, "expanded_commands");
    // A library that does not keep the option still gets its commands run.
    return copy ? copy : duplicate_string(expanded);
}

// The expanded commands become the text the interpreter runs next; true
// when they begin with 'Q' (quiet: the position is not shown).
static bool CommandsRunNext(bp_breakpoint_t *bp) {
    char *commands = GdiExpandBpCommands(bp);
    if (!commands) return false;
    free(vsbNextBpCommands);
    vsbNextBpCommands = commands;
    instrument_hooks.run_next(vsbNextBpCommands);
    return commands[0] == 'Q';
}

// Runs one command line from inside the decoding; false when an error
// ended it.
static bool RunCommandLine(const char *text) {
    return instrument_hooks.run_line(text) != 0;
}

// The "fio" text and then the expanded commands of a probe point; false
// when one of them failed.
static bool RunProbeCommands(bp_breakpoint_t *bp) {
    bool ok = true;
    char *fio = bp_breakpoint_get_option(bp, "fio");
    if (fio) {
        instrument_hooks.set_position(Pc());
        ok = RunCommandLine(fio);
        free(fio);
    }
    if (ok) {
        char *commands = GdiExpandBpCommands(bp);
        if (commands) {
            ok = RunCommandLine(commands);
            free(commands);
        }
    }
    return ok;
}

// --- Stop-cause decoding ----------------------------------------------------------------

namespace {

// One decoding pass: the caller's values and the resume decision.
struct Decode {
    DiExitStatusT *status;
    uint32_t cause;
    int kind;
    int *show;
    int *again;
    int interrupted;
    int resume = 0;

    bool UserStop() const { return (cause & DI_WAIT_USER) != 0; }

    // A stepping command or the user's stop ends the run here.
    void StopRule() {
        int16_t def = instrument_hooks.default_command();
        if ((def >= 4 && def <= 7) || UserStop()) {
            *show = UserStop() ? 1 : -1;
            resume = 0;
        } else {
            resume = 1;
        }
    }

    // Restarts the target after a served stop: 0 when it runs again, 1 when
    // the stop stays final (not started, interrupted or stepping off).
    int Restart() {
        if (interrupted || FSteppingOffBp()) {
            if (!interrupted) *again = 1;
            RemoveTemporaries();
            return 1;
        }
        int stopped = 0;
        RunProcess((int16_t)kind, ADRT_NONE, 0, &stopped, nullptr);
        if (!stopped) return 0;
        *show = 1;
        return Final();
    }

    int Final() {
        RemoveTemporaries();
        return 1;
    }

    // A probe point's "fio" text and commands, when it has them and the user
    // did not stop the target: 0 none run, 1 run, 2 an error ended them
    // (the stop is then final, with the position shown).
    int ProbeCommands(bp_breakpoint_t *bp) {
        if (!(bp_breakpoint_has_matching_options(bp, "commands") ||
              bp_breakpoint_has_matching_options(bp, "fio")) ||
            UserStop())
            return 0;
        if (RunProbeCommands(bp)) return 1;
        resume = 0;
        *show = 1;
        return 2;
    }

    int Service(bp_breakpoint_t *bp) {
        ADRT pc = Pc();
        instrument_hooks.set_position(pc);
        if (v) instrument_hooks.set_mark(v->iline);
        int cont = 0;
        if (bp_breakpoint_has_matching_options(bp, "internal=SIO"))
            DoSIO(bp_qpk_get_breakpoint_ADRT(bp), pc, v ? v->adrUsp : ADRT_NONE,
                  v ? v->adrFP : ADRT_NONE, &cont);
        else if (bp_breakpoint_has_matching_options(bp, "internal=FSS"))
            DoFss(&cont);
        else
            DoArgcv(&cont);
        return cont;
    }

    static bool IsService(bp_breakpoint_t *bp) {
        return bp_breakpoint_has_matching_options(bp, "internal=SIO") ||
               bp_breakpoint_has_matching_options(bp, "internal=FSS") ||
               bp_breakpoint_has_matching_options(bp, "internal=ARGCV");
    }

    void EndOfProgram() {
        WriteMsg("End of program reached\n");
        GdiBox(GROUND_BOX_NOTE, "Execution halted because the end of the program is reached.");
    }

    int CodeBreakpoint();
    int OtherBreakpoint();
    int StepStop();
    int OtherStop();
};

int Decode::CodeBreakpoint() {
    bp_admin_t *admin = Admin();
    bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(admin);
    resume = 0;
    ADRT pc = Pc();
    if (!bp) {
        if (instrument_hooks.is_exit_address(pc, 1))
            EndOfProgram();
        else
            WriteMsg("Encountered Code breakpoint set directly in execution environment at %s\n",
                     SbFAdr(pc));
        return Final();
    }
    if (bp_breakpoint_has_matching_options(bp, "internal=procedure_call")) {
        *show = -1;
        return Final();
    }
    if (IsService(bp)) {
        if (!Service(bp)) {
            *show = 1;
        } else {
            *show = -1;
            StopRule();
        }
    }
    if (bp_breakpoint_has_matching_options(bp, "internal=profile")) {
        instrument_hooks.profile_hit(pc);
        int16_t def = instrument_hooks.default_command();
        if (!(def == 4 || def == 5 || UserStop())) {
            resume = 1;
            *show = -1;
        }
    }
    if (char *task = bp_breakpoint_get_option(bp, "task_id")) {
        char current[16];
        MeaningLessStringFTaskId(current, KdiGetCurrentTask());
        if (strcmp(task, current) != 0) {
            resume = 1;
            *show = -1;
        }
        free(task);
    }
    if (!bp_admin_stopped_at_breakpoint(admin)) {
        // Its count has not run out: on at once, the breakpoint kept.
        *show = -1;
        StopRule();
    } else {
        if (bp_breakpoint_has_matching_options(bp, "probe_point")) {
            if (ProbeCommands(bp) != 2) StopRule();
        } else if (bp_breakpoint_has_matching_options(bp, "commands") && !UserStop()) {
            if (CommandsRunNext(bp)) {
                *show = -1;
                if (v) v->flags |= PR_FLAG_QUIET;
            }
        }
        bp_admin_clear_current_breakpoint_if_temporary(admin);
    }
    if (!resume) return Final();
    return Restart();
}

int Decode::OtherBreakpoint() {
    bp_admin_t *admin = Admin();
    bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(admin);
    resume = 0;
    if (!bp) {
        if (cause & DI_WAIT_DATABP)
            WriteMsg("Encountered unknown Data breakpoint.\n");
        else if (cause & DI_WAIT_CYCLES)
            WriteMsg("Encountered unknown Cycle count breakpoint.\n");
        else if (cause & DI_WAIT_TIME)
            WriteMsg("Encountered unknown Time breakpoint.\n");
        else
            WriteMsg("Encountered unknown Instruction count breakpoint.\n");
        return Final();
    }
    if (!bp_admin_stopped_at_breakpoint(admin)) {
        *show = -1;
        StopRule();
        if (resume) return Restart();
        return Final();
    }
    if (bp_breakpoint_get_bool_option(bp, "probe_point")) {
        int ran = ProbeCommands(bp);
        if (ran == 1) *show = -1;
        if (ran != 2) StopRule();
    } else if (bp_breakpoint_has_matching_options(bp, "commands") && !UserStop()) {
        if (CommandsRunNext(bp)) {
            *show = -1;
            if (v) v->flags |= PR_FLAG_QUIET;
        }
    }
    int restarted = 0;
    if (resume) {
        int final = Restart();
        if (final) {
            // Not started, interrupted or stepping off: the stop is final.
            resume = 0;
        } else {
            restarted = 1;
        }
    } else {
        RemoveTemporaries();
    }
    bp_admin_clear_current_breakpoint_if_temporary(admin);
    if (*show > 0) {
        char *line = bp_breakpoint_stringify(bp);
        if (line) WriteMsg("%s\n", line);
        free(line);
    }
    if (restarted) return 0;
    return Final();
}

int Decode::StepStop() {
    bp_admin_t *admin = Admin();
    ADRT pc = Pc();
    bp_admin_set_current_breakpoint_by_address_t(admin, address_tFADRT(pc));
    bp_breakpoint_t *bp = bp_admin_get_current_breakpoint(admin);
    if (!bp) {
        *show = -1;
        return Final();
    }
    if (IsService(bp))
        *show = Service(bp) ? -1 : 1;
    else if (bp_breakpoint_has_matching_options(bp, "internal=profile"))
        *show = -1;
    if (bp_breakpoint_has_matching_options(bp, "commands") && !UserStop() && CommandsRunNext(bp))
        *show = 0;
    return Final();
}

int Decode::OtherStop() {
    if (cause & DI_WAIT_USER) {
        WriteMsg("Program stopped by user.\n");
    } else if (cause & DI_WAIT_EXTERNAL) {
        WriteMsg("Program stopped by external event.\n");
    } else if (cause & DI_WAIT_UNKNOWN) {
        WriteMsg("Program stopped, cause unknown.\n");
    } else if (!(cause & DI_WAIT_MISCELLANEOUS)) {
        WriteMsg("Program stopped: Cause Unknown.\n");
    } else if (instrument_hooks.is_exit_address(Pc(), 1)) {
        EndOfProgram();
    } else if (status->szReason && *status->szReason) {
        WriteMsg("Program stopped: %s\n", status->szReason);
    } else {
        WriteMsg("Program stopped for unknown reason (not reported by GDI).\n");
    }
    return Final();
}

} // namespace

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
    Decode d{status, status->dnCause, kind, show, again, interrupted};
    const uint32_t breakpoints =
        DI_WAIT_CODEBP | DI_WAIT_DATABP | DI_WAIT_CYCLES | DI_WAIT_TIME | DI_WAIT_INSTRUCTIONS;
    if (d.cause & breakpoints)
        bp_admin_set_current_breakpoint_by_target_id(Admin(), status->dnBpId);
    if (d.cause & DI_WAIT_CODEBP) return d.CodeBreakpoint();
    if (d.cause & breakpoints) return d.OtherBreakpoint();
    if (d.cause & (DI_WAIT_SINGLESTEP | DI_WAIT_CONTINUEUNTIL)) return d.StepStop();
    return d.OtherStop();
}
