// Stop-cause decoding (see stop.h).
//
// Owns the text of the breakpoint commands that the interpreter runs next.
// A probe point's commands run inside the decoding; an unwind from one of
// them leaves through the instrument's wait, which puts its state back.
#include "exec/stop.h"

#include <cstdlib>
#include <cstring>

#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "exec/hooks.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "expr/macro.h"
#include "instrument/hooks.h"
#include "instrument/services.h"
#include "record/process.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"
#include "target/target.h"

static const char *const kTemporaries = "internal=remove_when_halted";
// Longest breakpoint command text that is expanded and run.
enum { BP_COMMANDS_MAX = 4095 };

// The breakpoint commands the interpreter runs next (vsbCmd points here).
static char *vsbNextBpCommands;

static bp_admin_t *Admin(void) {
    return v ? v->bpAdmin : nullptr;
}

static void RemoveTemporaries(void) {
    bp_admin_remove_matching_breakpoints(Admin(), kTemporaries);
}

static ADRT Pc(void) {
    return v ? v->adrPC : ADRT_NONE;
}

// --- Temporary breakpoints ----------------------------------------------------------------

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

void GdiRemoveBp(bp_breakpoint_t *bp) {
    bp_admin_remove_breakpoint(Admin(), bp);
}

void GdiRemoveTemporaryBps(void) {
    RemoveTemporaries();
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
        exec_hooks.kernel_current_task(current);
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

int GdiDecodeStop(DiExitStatusT *status, int kind, int *show, int *again, int interrupted) {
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
