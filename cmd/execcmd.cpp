// The run, step, reset and stop commands: each tells the kernel-awareness
// library and the development-environment interface that the target runs,
// starts it through the execution layer, waits, reports the stop and
// refreshes the display (the data monitors without windows).
#include "cmd/execcmd.h"

#include <cstdio>
#include <cstring>

#include "cmd/cmd.h"
#include "cmd/dispatch.h"
#include "cmd/display/display.h"
#include "cmd/shell_hooks.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "expr/monitor.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "instrument/bgmode.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "instrument/run.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "support/sys.h"
#include "symbols/symbols.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"

namespace {

void Running(void) {
    SendKdiEvent(KDI_EVENT_RUNNING);
    shell_hooks.dde_report_event("Running", nullptr);
}

// Waits for the run to stop. After "Q" the stop moves no window and
// prints no position: the flag, which the wait clears, is set again for
// the end of the line to show the position.
void WaitForStop(void) {
    if (v->flags & PR_FLAG_QUIET) {
        int again = 0;
        GdiWaiter(4, v->pid, 1, &again);
        v->flags |= PR_FLAG_QUIET;
        return;
    }
    Waiter(4, v->pid);
}

void RequireProgram(void) {
    if (!v)
        UError("No program loaded");
}

}  // namespace

void CmdContinue(CmdArgs *cmd) {
    vcmdDef = 0;
    RequireProgram();
    if (cmd->fCount && v->bpAdmin) {
        // The low 16 bits as a number of hits: a count that reads as
        // negative would leave a breakpoint that never fires again.
        char text[32];
        snprintf(text, sizeof text, "count=%d", (int)(uint16_t)cmd->count);
        int32_t calls = bp_admin_enumerate_matching_breakpoints(
            v->bpAdmin, "current_breakpoint",
            [](bp_breakpoint_t *bp, void *data) -> int32_t {
                return bp_breakpoint_set_single_option(bp, (const char *)data);
            },
            text);
        // A breakpoint library that has no such option to match still
        // knows which breakpoint the target stopped at.
        bp_breakpoint_t *current = bp_admin_get_current_breakpoint(v->bpAdmin);
        if (calls == 0 && current)
            bp_breakpoint_set_single_option(current, text);
    }
    int32_t line = LongFExpr(cmd->seSecond, tkEnd);
    if (SymTypeFSe(cmd->seSecond) != stNil) {
        ADRT a = sym_get_adrs_of_src_line_in_srcfile(v, v->pfdCur, v->sbCurSrc, line);
        if (a == ADRT_NONE)
            UError("No code at line %ld of the current source file", (long)line);
        if (!v->bpAdmin || !bp_qpk_add_temporary_breakpoint_at_ADRT(v->bpAdmin, a))
            UError("Cannot set a temporary breakpoint at line %ld", (long)line);
    }
    Running();
    PrepareExec();
    int stopped = 0;
    int32_t stop[2] = {0, 0};
    if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, stop))
        WaitForStop();
    ReportRunStop(stop);
    RefreshAfterRun();
}

void CmdStep(CmdArgs *cmd) {
    TkCode next = TkPeek();
    if (next != tkEnd && std::strcmp(vsbTokPeek, ";") != 0 && std::strcmp(vsbTokPeek, "}") != 0)
        UError("Illegal argument to '%c' command: '%s'", cmd->c[0], vsbTokPeek);
    RequireProgram();
    int count = cmd->fCount ? (int)(uint16_t)cmd->count : 1;
    int kind = cmd->c[0] == 's' ? (cmd->c[1] == 'i' ? 5 : 4) : (cmd->c[1] == 'i' ? 7 : 6);
    vcmdDef = (int16_t)kind;
    snprintf(vcmdDefStr, sizeof vcmdDefStr, "%s", cmd->c[1] == 'i' ? (cmd->c[0] == 's' ? "si" : "Si")
                                                                 : (cmd->c[0] == 's' ? "s" : "S"));
    Running();
    PrepareExec();
    for (int i = 0; i < count; i++) {
        if (!SingleStep(kind, 0))
            break;
        if (v->bpAdmin && bp_admin_stopped_at_breakpoint(v->bpAdmin))
            break;
        // A Ctrl-C between the steps ends the repetition.
        if (halt_requested())
            break;
    }
    ReportStepStop();
    RefreshAfterRun();
}

void CmdStopTarget(CmdArgs *) {
    RequireProgram();
    EmStop(0);
    bgmode_leave_qpk_background_mode();
    if (gdi_DiExecStop() != DI_OK) {
        const char *text = nullptr;
        gdi_DiErrorGetMessage(&text);
        shell_hooks.notify(NOTIFY_NOTE, NOTIFY_BTN_OK, NOTIFY_BTN_OK,
                           "Error occured while stopping target: %s\n", text ? text : "");
    }
    ReadState();
    SetPosition(v->adrPC);
    SetMark(v->iline);
    ShowPosition(0x1f);
    RefreshAfterRun();
    vcmdDef = 0;
}

void CmdResetAndRun(CmdArgs *) {
    vcmdDef = 0;
    RequireProgram();
    ResetTargetState();
    SendKdiEvent(KDI_EVENT_RESET);
    SendKdiEvent(KDI_EVENT_RUNNING);
    shell_hooks.dde_report_event("Reset", nullptr);
    shell_hooks.dde_report_event("Running", nullptr);
    PrepareExec();
    int stopped = 0;
    ResetAndRun(&stopped);
    // The run's assertion stop is the one the record keeps.
    int32_t stop[2] = {v->asrt.iLastHit >= 0 ? 1 : 0, v->asrt.iLastHit};
    ReportRunStop(stop);
    RefreshAfterRun();
}

void CmdResetTarget(CmdArgs *) {
    RequireProgram();
    FinishTargetReset(0);
    vcmdDef = 0;
}

void CmdResetProgram(CmdArgs *) {
    RequireProgram();
    ResetProgram(0);
    vcmdDef = 0;
}

void CmdQuiet(CmdArgs *) {
    if (v)
        v->flags |= PR_FLAG_QUIET;
    vcmdDef = 0;
}

void CmdLeaveAssertions(CmdArgs *cmd) {
    if (!cmd->fCount || cmd->count == 0)
        vsbCmd = nullptr;
    vcmdDef = 0;
    cmd->result = 2;
    cmd->fEndLine = 1;
}
