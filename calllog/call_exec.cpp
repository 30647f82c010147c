// Logging wrappers of the breakpoint and execution calls.
#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

// The wrapper of a call with no arguments whose after-call line holds only
// the return code.
template <DiReturnT (*Forward)(void)> static DiReturnT LogPlainCall(const char *name) {
    if (gdilog_begin_call_line(name)) gdilog_end_call();
    DiReturnT rc = Forward();
    if (gdilog_begin_return_line(name)) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// The breakpoint asked for before the call, the one set (with its id) after.
DiReturnT gdilog_DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId, DiBreakpointT dbBreakpoint) {
    if (gdilog_begin_call_line("DiBreakpointSet")) {
        gdilog_dump_breakpoint("dbBreakpoint", dbBreakpoint, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiBreakpointSet(pdnBreakpointId, dbBreakpoint);
    if (gdilog_begin_return_line("DiBreakpointSet")) {
        gdilog_dump_bp_entry("pdnBreakpointId", pdnBreakpointId, 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiBreakpointClear(DiUInt32T dnBreakpointId) {
    if (gdilog_begin_call_line("DiBreakpointClear")) {
        gdilog_dump_uint32("dnBreakpointId", dnBreakpointId, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiBreakpointClear(dnBreakpointId);
    if (gdilog_begin_return_line("DiBreakpointClear")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiBreakpointClearAll(void) {
    return LogPlainCall<DiBreakpointClearAll>("DiBreakpointClearAll");
}

DiReturnT gdilog_DiExecResetChild(void) {
    return LogPlainCall<DiExecResetChild>("DiExecResetChild");
}

DiReturnT gdilog_DiExecSingleStep(DiUInt32T dnNrInstructions) {
    if (gdilog_begin_call_line("DiExecSingleStep")) {
        gdilog_dump_uint32("dnNrInstructions", dnNrInstructions, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiExecSingleStep(dnNrInstructions);
    if (gdilog_begin_return_line("DiExecSingleStep")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiExecContinueUntil(DiAddrT adrUntil) {
    if (gdilog_begin_call_line("DiExecContinueUntil")) {
        gdilog_dump_address("adrUntil", adrUntil, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiExecContinueUntil(adrUntil);
    if (gdilog_begin_return_line("DiExecContinueUntil")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiExecContinue(void) {
    return LogPlainCall<DiExecContinue>("DiExecContinue");
}

DiReturnT gdilog_DiExecContinueBackground(void) {
    return LogPlainCall<DiExecContinueBackground>("DiExecContinueBackground");
}

// Callers do not clear the record, so its reason may point anywhere: the
// wrapper clears it before the call and follows it only when the call
// succeeded (and so set it, or left it null).
DiReturnT gdilog_DiExecGetStatus(DiExitStatusT *pdesExitStatus) {
    if (gdilog_begin_call_line("DiExecGetStatus")) {
        if (pdesExitStatus)
            gdilog_dump_exit_status("pdesExitStatus", *pdesExitStatus, 0, 0);
        else
            gdilog_dump_null("pdesExitStatus", 0);
        gdilog_end_call();
    }
    if (pdesExitStatus) pdesExitStatus->szReason = nullptr;
    DiReturnT rc = DiExecGetStatus(pdesExitStatus);
    if (gdilog_begin_return_line("DiExecGetStatus")) {
        if (pdesExitStatus)
            gdilog_dump_exit_status("pdesExitStatus", *pdesExitStatus, 0, rc == DI_OK ? 1 : 0);
        else
            gdilog_dump_null("pdesExitStatus", 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

// Also called from the run-time SIGINT handler: nothing is formatted here;
// the lines are written at the next safe point.
DiReturnT gdilog_DiExecStop(void) {
    int record = gdilog_defer_begin();
    DiReturnT rc = DiExecStop();
    gdilog_defer_end(record, GDILOG_DEFERRED_STOP, rc);
    return rc;
}
