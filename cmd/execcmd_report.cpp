// Reports of a finished reset, a step's end and a run's stop: the event
// numbers of the kernel-awareness library and the events of the
// development-environment interface.
#include "cmd/cmd.h"
#include "cmd/display/display.h"
#include "cmd/execcmd.h"
#include "cmd/shell_hooks.h"
#include "exec/bp.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "expr/monitor.h"
#include "instrument/gdi.h"
#include "instrument/hooks.h"
#include "instrument/memcache.h"
#include "rtos/kdi.h"
#include "symbols/sympos.h"

void RefreshAfterRun(void) {
    if (vfWindows)
        DspPostRun(0);
    else
        DoMon();
}

void FinishTargetReset(int arg) {
    instrument_hooks.reset_irq_state(v);
    ResetTargetState();
    ksKernelResetTaskContext();
    ResetChild(arg);
    SetPosition(v->adrPC);
    ShowPosition(0x1f);
    SendKdiEvent(KDI_EVENT_RESET);
    shell_hooks.dde_report_event("Reset", nullptr);
    RefreshAfterRun();
}

void ReportStepStop(void) {
    SendKdiEvent(KDI_EVENT_STEP);
    if (v && v->asrt.iLastHit >= 0)
        shell_hooks.dde_report_event("Stopped ASSERTION", "%d", (int)v->asrt.iLastHit);
    else
        shell_hooks.dde_report_event("Stopped STEP", nullptr);
}

void ReportRunStop(const int32_t *stop) {
    if (stop && stop[0] == 1) {
        SendKdiEvent(KDI_EVENT_STOPPED);
        shell_hooks.dde_report_event("Stopped ASSERTION", "%d", (int)stop[1]);
        return;
    }
    bp_breakpoint_t *bp = v && v->bpAdmin ? bp_admin_get_current_breakpoint(v->bpAdmin) : nullptr;
    if (bp) {
        SendKdiEvent(KDI_EVENT_BREAKPOINT);
        shell_hooks.dde_report_breakpoint_hit(bp);
        return;
    }
    SendKdiEvent(KDI_EVENT_STOPPED);
    shell_hooks.dde_report_event("Stopped UNKNOWN", nullptr);
}
