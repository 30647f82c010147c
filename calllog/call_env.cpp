// Logging wrappers of the execution-environment, CPU, communication-settings,
// interface-version and process calls.
#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

// The calls that take one environment or CPU number and log nothing else.
template <DiReturnT (*Forward)(DiUInt32T)>
static DiReturnT LogNumberCall(const char *name, const char *argName, DiUInt32T number) {
    // Forward is a template argument, so each instantiation calls one fixed function, while name
    // and argName are only log text. Nothing ties them together: a new user must pass the name
    // that belongs to its Forward.
    if (gdilog_begin_call_line(name)) {
        gdilog_dump_uint32(argName, number, 0);
        gdilog_end_call();
    }
    // This stands outside the tests because the instrument must get the call even when no line is
    // written; rc is kept so that the line after can show it before it is returned.
    DiReturnT rc = Forward(number);
    // The test before the call is not reused: each line depends on its own begin function, and the
    // matching end function runs only when that returned true.
    if (gdilog_begin_return_line(name)) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMeeEnumExecEnv(DiExecEnvListT *pdExecEnv) {
    if (gdilog_begin_call_line("DiMeeEnumExecEnv")) {
        // The list appears only in the line before the call; the line after it holds just the
        // return code.
        gdilog_dump_opaque("pdExecEnv", 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiMeeEnumExecEnv(pdExecEnv);
    if (gdilog_begin_return_line("DiMeeEnumExecEnv")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMeeConnect(DiUInt32T dnExecId) {
    return LogNumberCall<DiMeeConnect>("DiMeeConnect", "dnExecId", dnExecId);
}

DiReturnT gdilog_DiMeeGetFeatures(DiUInt32T dnExecId, DiFeaturesT *pdfFeatures) {
    if (gdilog_begin_call_line("DiMeeGetFeatures")) {
        gdilog_dump_uint32("dnExecId", dnExecId, 0);
        gdilog_dump_opaque("pdfFeatures", 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiMeeGetFeatures(dnExecId, pdfFeatures);
    if (gdilog_begin_return_line("DiMeeGetFeatures")) {
        // Item 0 here but item 1 before the call, where dnExecId comes first: the number is the
        // place in the line, not in the parameter list.
        gdilog_dump_opaque("pdfFeatures", 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMeeInitIO(DiUInt32T dnExecId, DiCommSetupT *pdcCommSetup) {
    if (gdilog_begin_call_line("DiMeeInitIO")) {
        gdilog_dump_uint32("dnExecId", dnExecId, 0);
        // The settings are dumped on both sides of the call, since the non-const pointer lets the
        // call change them. The third argument is the place in the line (1 behind dnExecId, 0 in
        // the return line); the last one is 0 before the call and 1 after it.
        gdilog_dump_comm_setup("pdcCommSetup", pdcCommSetup, 1, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiMeeInitIO(dnExecId, pdcCommSetup);
    if (gdilog_begin_return_line("DiMeeInitIO")) {
        gdilog_dump_comm_setup("pdcCommSetup", pdcCommSetup, 0, 1);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMeeSelect(DiUInt32T dnExecId) {
    return LogNumberCall<DiMeeSelect>("DiMeeSelect", "dnExecId", dnExecId);
}

// Written out in full because of fClose: the Forward of LogNumberCall takes a single DiUInt32T and
// has no room for a second argument.
DiReturnT gdilog_DiMeeDisconnect(DiUInt32T dnExecId, DiBoolT fClose) {
    if (gdilog_begin_call_line("DiMeeDisconnect")) {
        gdilog_dump_uint32("dnExecId", dnExecId, 0);
        gdilog_dump_bool("fClose", fClose, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiMeeDisconnect(dnExecId, fClose);
    if (gdilog_begin_return_line("DiMeeDisconnect")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiCpuSelect(DiUInt32T dnCpuId) {
    return LogNumberCall<DiCpuSelect>("DiCpuSelect", "dnCpuId", dnCpuId);
}

// The caller's variable before the call; the CPU number stored is not logged.
DiReturnT gdilog_DiCpuCurrent(DiUInt32T *dnCpuId) {
    if (gdilog_begin_call_line("DiCpuCurrent")) {
        gdilog_dump_uint32_ref("dnCpuId", dnCpuId, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiCpuCurrent(dnCpuId);
    if (gdilog_begin_return_line("DiCpuCurrent")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiCommGetAcceptableSettings(DiCommT dccType, const char *szAttr,
                                             char ***pszEntries, void *pReserved) {
    if (gdilog_begin_call_line("DiCommGetAcceptableSettings")) {
        gdilog_dump_comm_type("dccType", dccType, 0);
        gdilog_dump_string("szAttr", szAttr, 1);
        // Only addresses are logged for this argument and the next: the entries are the call's
        // output, and pReserved is a void pointer with no type to format.
        gdilog_dump_pointer("pszEntries", pszEntries, 2);
        gdilog_dump_pointer("pReserved", pReserved, 3);
        gdilog_end_call();
    }
    DiReturnT rc = DiCommGetAcceptableSettings(dccType, szAttr, pszEntries, pReserved);
    if (gdilog_begin_return_line("DiCommGetAcceptableSettings")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// The pointer before the call, the version stored through it after.
DiReturnT gdilog_DiGdiVersion(DiUInt32T *dnGdiVersion) {
    if (gdilog_begin_call_line("DiGdiVersion")) {
        gdilog_dump_pointer("dnGdiVersion", dnGdiVersion, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiVersion(dnGdiVersion);
    if (gdilog_begin_return_line("DiGdiVersion")) {
        gdilog_dump_uint32_ref("dnGdiVersion", dnGdiVersion, 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiProcess(void *information) {
    if (gdilog_begin_call_line("DiProcess")) {
        // A void pointer tells neither the type nor the size of what it points to, so the address
        // is all that can be logged here.
        gdilog_dump_pointer("information", information, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiProcess(information);
    if (gdilog_begin_return_line("DiProcess")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}
