// Minimal bodies of execution-control services whose own parts are not
// built yet: no breakpoint admin, no assertions and no simulated I/O
// streams exist, so there is nothing to create, release, make current or
// serve, and a run is the instrument's start alone.
#include "exec/asrt.h"
#include "exec/bp_qpk.h"
#include "exec/fss.h"
#include "exec/process.h"
#include "exec/profile.h"
#include "exec/run.h"
#include "exec/sio.h"
#include "instrument/run.h"
#include "support/compiler.h"

QPK_INTERIM void bp_qpk_init_admin(PRR *prr)
{
    prr->bpAdmin = nullptr;
}

QPK_INTERIM void bp_qpk_free_admin(PRR *prr)
{
    prr->bpAdmin = nullptr;
}

// No admin installs breakpoints yet: target memory holds the program's own
// words already.
QPK_INTERIM int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *, address_t)
{
    return 0;
}

QPK_INTERIM void InitAssert(PRR *prr)
{
    prr->asrt = PrAssertTable{};
    prr->asrt.iLastHit = -1;
}

QPK_INTERIM void FreeAssert(PRR *prr)
{
    prr->asrt = PrAssertTable{};
}

QPK_INTERIM void DeleteAllSIO(void) {}

// --- Services the stop-cause decoding of the instrument layer calls ----------
// Without an admin there is no breakpoint to make current or place.

QPK_INTERIM int bp_admin_set_current_breakpoint_by_target_id(bp_admin_t *, uint32_t) { return 8; }

QPK_INTERIM int bp_admin_set_current_breakpoint_by_address_t(bp_admin_t *, address_t) { return 8; }

QPK_INTERIM bp_breakpoint_t *bp_admin_get_current_breakpoint(bp_admin_t *) { return nullptr; }

QPK_INTERIM int bp_admin_stopped_at_breakpoint(bp_admin_t *) { return 0; }

QPK_INTERIM int bp_admin_clear_current_breakpoint_if_temporary(bp_admin_t *) { return 0; }

QPK_INTERIM int bp_breakpoint_install(bp_breakpoint_t *) { return 4; }

// No admin to add to: the temporary breakpoints of a step or run-until
// cannot be had, which the caller reports.
QPK_INTERIM bp_breakpoint_t *bp_qpk_add_internal_breakpoint_at_ADRT(bp_admin_t *, ADRT,
                                                                    const char *)
{
    return nullptr;
}

QPK_INTERIM ADRT bp_qpk_get_breakpoint_ADRT(bp_breakpoint_t *) { return ADRT_NONE; }

// No breakpoints to place or step off: the run is the instrument's start.
QPK_INTERIM int RunProcess(int16_t request, ADRT address, long count, int *stopped, int32_t *hitinfo)
{
    *stopped = 0;
    if (hitinfo)
        hitinfo[0] = 0;
    if (!GdiPTrace(request, v ? v->pid : 0, address, count)) {
        *stopped = 1;
        return 0;
    }
    return 1;
}

QPK_INTERIM int FSteppingOffBp(void) { return 0; }

// No service breakpoints exist yet, so no request reaches these; a request
// that did would leave the target stopped there.
QPK_INTERIM void DoSIO(ADRT, ADRT, ADRT, ADRT, int *cont) { *cont = 0; }

QPK_INTERIM void DoFss(int *cont) { *cont = 0; }

QPK_INTERIM void DoArgcv(int *cont) { *cont = 1; }

QPK_INTERIM void ProcessProfileBp(SymProcedure *, ADRT) {}

// No breakpoint can be set yet.
#include "cmd/display/fill.h"
#include "cmd/output.h"

QPK_INTERIM void bp_qpk_list_breakpoints(bp_admin_t *) { Xprintf("No breakpoints set\n"); }
// --- Services the dispatcher's repeated step calls -----------------------------
#include "cmd/cmd.h"

// No kernel awareness or pre-execution hook yet: the execution is noted.
QPK_INTERIM void PrepareExec(void) { something_has_been_executed(); }

// No stepping yet: the step ends at once.
QPK_INTERIM int SingleStep(int, int) { return 0; }
