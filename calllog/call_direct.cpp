// Logging wrappers of the instrument's direct-command channel (its menu
// items, commands and answers) and of its error text.
#include <cstring>

#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

// Each wrapper here writes one line before the call and one after it, and finishes a line only if
// its begin function returned true. The forwarded call stands outside both tests, so it is made
// once whether or not anything is logged, and its result is returned unchanged.
DiReturnT gdilog_DiDirectAddMenuItem(DiUInt32T *pdnNrEntries, DiMenuItemT **pdmiMenuItem) {
    if (gdilog_begin_call_line("DiDirectAddMenuItem")) {
        gdilog_dump_uint32_ref("pdnNrEntries", pdnNrEntries, 0);
        gdilog_dump_opaque("pdmiMenuItem", 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiDirectAddMenuItem(pdnNrEntries, pdmiMenuItem);
    if (gdilog_begin_return_line("DiDirectAddMenuItem")) {
        // Places count from 0 afresh in each line: pdmiMenuItem is item 1 before the call, behind
        // pdnNrEntries, but item 0 here.
        gdilog_dump_opaque("pdmiMenuItem", 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiDirectCommand(const char *szCommand, DiUserInfoT *pduiUserInfo) {
    if (gdilog_begin_call_line("DiDirectCommand")) {
        gdilog_dump_string("szCommand", szCommand, 0);
        gdilog_dump_opaque("pduiUserInfo", 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiDirectCommand(szCommand, pduiUserInfo);
    if (gdilog_begin_return_line("DiDirectCommand")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiDirectReadNoWait(DiUInt32T dnNrToRead, char *pcBuffer, DiUInt32T *dnNrRead) {
    if (gdilog_begin_call_line("DiDirectReadNoWait")) {
        gdilog_dump_uint32("dnNrToRead", dnNrToRead, 0);
        // The caller's earlier text, read no further than the buffer's size.
        size_t n = pcBuffer ? strnlen(pcBuffer, dnNrToRead) : 0;
        // With "abc" in an 80-character buffer n is 3; with no NUL among the 80 it is 80, so the
        // length is passed along instead of relying on a terminator. A null buffer gives 0 without
        // reaching strnlen, which must not be given null.
        gdilog_dump_string_n("pcBuffer", pcBuffer, n, 1);
        gdilog_dump_uint32_ref("dnNrRead", dnNrRead, 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiDirectReadNoWait(dnNrToRead, pcBuffer, dnNrRead);
    // This line holds only the return code, not the characters or the count read.
    if (gdilog_begin_return_line("DiDirectReadNoWait")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiErrorGetMessage(const char **pszErrorMsg) {
    if (gdilog_begin_call_line("DiErrorGetMessage")) {
        // Only the address is logged here: the message pointer behind it is the call's output, so
        // it is followed in the line after the call.
        gdilog_dump_pointer("pszErrorMsg", pszErrorMsg, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiErrorGetMessage(pszErrorMsg);
    if (gdilog_begin_return_line("DiErrorGetMessage")) {
        gdilog_dump_string_ref("pszErrorMsg", pszErrorMsg, 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}
