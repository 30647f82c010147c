// Logging wrappers of the target-state calls: opening, saving, restoring and
// closing the instrument's named state sets.
#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

// The handle variable is logged as the caller left it; the handle the
// instrument stores is not logged.
DiReturnT gdilog_DiStateOpen(DiUInt32T *pdnStateHandle, const char *szStateName) {
    if (gdilog_begin_call_line("DiStateOpen")) {
        gdilog_dump_uint32_ref("pdnStateHandle", pdnStateHandle, 0);
        gdilog_dump_string("szStateName", szStateName, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiStateOpen(pdnStateHandle, szStateName);
    if (gdilog_begin_return_line("DiStateOpen")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// Save and restore share one form.
template <DiReturnT (*Forward)(DiUInt32T, DiUInt32T)>
static DiReturnT LogStateIndex(const char *name, DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    if (gdilog_begin_call_line(name)) {
        gdilog_dump_uint32("dnStateHandle", dnStateHandle, 0);
        gdilog_dump_uint32("dnIndex", dnIndex, 1);
        gdilog_end_call();
    }
    DiReturnT rc = Forward(dnStateHandle, dnIndex);
    if (gdilog_begin_return_line(name)) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiStateSave(DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    return LogStateIndex<DiStateSave>("DiStateSave", dnStateHandle, dnIndex);
}

DiReturnT gdilog_DiStateRestore(DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    return LogStateIndex<DiStateRestore>("DiStateRestore", dnStateHandle, dnIndex);
}

DiReturnT gdilog_DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete) {
    if (gdilog_begin_call_line("DiStateClose")) {
        gdilog_dump_uint32("dnStateHandle", dnStateHandle, 0);
        gdilog_dump_bool("fDelete", fDelete, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiStateClose(dnStateHandle, fDelete);
    if (gdilog_begin_return_line("DiStateClose")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}
