// Starting the target: every run and step passes through RunProcess, which
// places the breakpoints, hands a go to the assertion loop when assertions
// are active, completes an I/O request a halt interrupted, steps off a
// breakpoint at the program counter and only then starts the target.
// Waiting for the stop is the caller's.
//
// Owns the stepping-off flag: 1 only while a breakpoint at the program
// counter is being stepped off, and 0 again on every way out of it (also
// when a halt request unwinds from the event pump).
#include "exec/run.h"

#include "exec/asrt.h"
#include "exec/bp.h"
#include "exec/bp_qpk.h"
#include "exec/hooks.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "instrument/run.h"
#include "support/error.h"
#include "symbols/sympos.h"
#include "cpu/glue.h"

int32_t vfSteppingOffBp;

int FSteppingOffBp(void) { return vfSteppingOffBp; }

namespace {

struct SteppingOff {
    SteppingOff() { vfSteppingOffBp = 1; }
    ~SteppingOff() { vfSteppingOffBp = 0; }
    SteppingOff(const SteppingOff &) = delete;
    SteppingOff &operator=(const SteppingOff &) = delete;
};

} // namespace

static bp_admin_t *Admin(void) { return v->bpAdmin; }

static void InstallOrRaise(void) {
    // No admin: there is nothing to place.
    if (!Admin())
        return;
    if (bp_admin_install_breakpoints(Admin()) != BP_OK)
        UError("Cannot place all breakpoints before starting execution");
}

static bool AtPc(address_t a) {
    address_t pc = address_tFADRT(v->adrPC);
    return address_t_compare(&pc, &a) == 0;
}

static bp_breakpoint_t *BreakpointAtPc(void) {
    if (!Admin() || v->adrPC == ADRT_NONE)
        return nullptr;
    return bp_admin_get_breakpoint_by_address(Admin(), address_tFADRT(v->adrPC));
}

// An instrument that passes over a hardware breakpoint by itself needs no
// step-off for one; every other breakpoint at the PC does.
static bool NeedsStepOff(bp_breakpoint_t *bp) {
    if (!bp)
        return false;
    return !(v->features.fPassesOverBreakpoint &&
             bp_breakpoint_compare_option(bp, "method", "hardware") == 0);
}

int StepOffBp(bp_breakpoint_t *bp, int *stopped, int *cont) {
    int scratch = 0;
    if (!cont)
        cont = &scratch;
    *stopped = 0;
    *cont = 0;
    address_t start = bp_breakpoint_get_start_adr(bp);
    if (bp_breakpoint_withdraw(bp) != BP_OK)
        UError("Could not remove breakpoint at execution position");
    SteppingOff scope;
    long steps = 0;
    while (AtPc(start)) {
        if (!GdiPTrace(GDI_RUN_STEP, v->pid, ADRT_NONE, 0)) {
            exec_hooks.update_all_windows();
            *stopped = 1;
            break;
        }
        if (GdiWaiter(4, v->pid, vfSteppingOffBp, cont)) {
            *stopped = 1;
            break;
        }
        // An instruction that jumps to itself: keep the user informed and
        // let a halt request end the loop.
        if (AtPc(start) && ++steps % 10 == 0) {
            SetPosition(v->adrPC);
            SetMark(v->iline);
            ShowPosition(0);
            exec_hooks.events();
        }
    }
    return 0;
}

int RunProcess(int16_t request, ADRT address, long count, int *stopped, int32_t *hitinfo) {
    int scratch = 0;
    if (!stopped)
        stopped = &scratch;
    *stopped = 0;
    if (hitinfo)
        hitinfo[0] = 0;
    v->asrt.iLastHit = -1;
    InstallOrRaise();
    if (request == RR_SINGLE_STEP)
        v->flags |= PR_FLAG_SINGLE_STEP;
    else
        v->flags &= ~(uint32_t)PR_FLAG_SINGLE_STEP;

    if (v->fAssertArmed && v->asrt.state == 1 && v->asrt.count > 0) {
        int32_t hit = -1;
        int over = FDoAssert(request, stopped, &hit);
        if (over || (request != RR_SINGLE_STEP && bp_admin_stopped_at_breakpoint(Admin()))) {
            if (hit >= 0) {
                if (hitinfo) {
                    hitinfo[0] = 1;
                    hitinfo[1] = hit;
                }
                v->asrt.iLastHit = (int16_t)hit;
            }
            return 0;
        }
    }

    bp_breakpoint_t *bp = BreakpointAtPc();
    int goOn = 1;
    ios_restart_aborted_IOS_call(&goOn);
    if (!goOn)
        return 0;

    while (NeedsStepOff(bp)) {
        int cont = 0;
        StepOffBp(bp, stopped, &cont);
        if (*stopped)
            return 0;
        // Installing clears the current breakpoint: a step that ended at a
        // stopping one keeps it current (and the target stopped there); the
        // next run places the breakpoints again.
        if (!cont && bp_admin_stopped_at_breakpoint(Admin()))
            return 0;
        InstallOrRaise();
        if (cont) {
            bp = BreakpointAtPc();
            continue;
        }
        if (v->flags & PR_FLAG_SINGLE_STEP)
            return 0;
        break;
    }

    if (GdiPTrace(request, v->pid, address, count))
        return 1;
    exec_hooks.update_all_windows();
    *stopped = 1;
    return 0;
}

int ExecInit(void) {
    v->fAssertArmed = 0;
    struct Rearm {
        ~Rearm() { v->fAssertArmed = 1; }
    } rearm;
    if (Admin() && v->adrMainEntry != ADRT_NONE &&
        bp_admin_enabled_code_breakpoints_at_address(Admin(), address_tFADRT(v->adrMainEntry)) == 0)
        bp_qpk_add_temporary_breakpoint_at_ADRT(Admin(), v->adrMainEntry);
    int stopped = 0;
    if (RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, nullptr))
        Waiter(4, v->pid);
    return stopped ? 0 : 1;
}

void PrepareExec(void) {
    // Another kernel task's registers were shown: the run starts from the
    // running task's state.
    if (exec_hooks.kernel_reset_task_context())
        ReadState();
    EmPrepareExec(0);
    exec_hooks.executed();
}
