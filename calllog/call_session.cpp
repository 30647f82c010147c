// Logging wrappers of the session calls: opening, closing, features,
// configuration, link set-up, register and memory-space maps, call-back
// registration, cancel and synchronisation.
//
// Every wrapper has one form: the before-call line when the log is active,
// the forwarder called with the arguments unchanged, the log tested afresh,
// the after-call line, the forwarder's code returned unchanged.
#include <cstdio>

#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

DiReturnT gdilog_DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL, DiUInt32T dnArgc,
                           char **szArgv, DiProcessEventsT UdProcessEvents) {
    if (gdilog_begin_call_line("DiGdiOpen")) {
        gdilog_dump_uint32("dnGdiVersionH", dnGdiVersionH, 0);
        gdilog_dump_uint32("dnGdiVersionL", dnGdiVersionL, 1);
        gdilog_dump_uint32("dnArgc", dnArgc, 2);
        int index = 3;
        if (!szArgv && dnArgc > 0) {
            gdilog_dump_null("szArgv", index++);
        } else {
            for (DiUInt32T i = 0; i < dnArgc; i++) {
                char name[32];
                snprintf(name, sizeof name, "szArgv[%ld]", static_cast<long>(i));
                gdilog_dump_string(name, szArgv[i], index++);
            }
        }
        gdilog_dump_opaque("UdProcessEvents", index);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiOpen(dnGdiVersionH, dnGdiVersionL, dnArgc, szArgv, UdProcessEvents);
    if (gdilog_begin_return_line("DiGdiOpen")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiClose(DiBoolT fClose) {
    if (gdilog_begin_call_line("DiGdiClose")) {
        gdilog_dump_bool("fClose", fClose, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiClose(fClose);
    if (gdilog_begin_return_line("DiGdiClose")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiGetFeatures(DiFeaturesT *pdfFeatures) {
    if (gdilog_begin_call_line("DiGdiGetFeatures")) {
        gdilog_dump_opaque("pdfFeatures", 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiGetFeatures(pdfFeatures);
    if (gdilog_begin_return_line("DiGdiGetFeatures")) {
        gdilog_dump_opaque("pdfFeatures", 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiSetConfig(const char *szConfig) {
    if (gdilog_begin_call_line("DiGdiSetConfig")) {
        gdilog_dump_string("szConfig", szConfig, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiSetConfig(szConfig);
    if (gdilog_begin_return_line("DiGdiSetConfig")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiInitIO(DiCommSetupT *pdcCommSetup) {
    if (gdilog_begin_call_line("DiGdiInitIO")) {
        gdilog_dump_comm_setup("pdcCommSetup", pdcCommSetup, 0, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiInitIO(pdcCommSetup);
    if (gdilog_begin_return_line("DiGdiInitIO")) {
        gdilog_dump_comm_setup("pdcCommSetup", pdcCommSetup, 0, 1);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiInitRegisterMap(DiUInt32T dnEntries, GdiRegisterMapEntry *pdriRegister,
                                      DiUInt32T dnProgramCounter) {
    if (gdilog_begin_call_line("DiGdiInitRegisterMap")) {
        gdilog_dump_uint32("dnEntries", dnEntries, 0);
        gdilog_dump_register_map("pdriRegister", pdriRegister, dnEntries, 1);
        gdilog_dump_uint32("dnProgramCounter", dnProgramCounter, 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiInitRegisterMap(dnEntries, pdriRegister, dnProgramCounter);
    if (gdilog_begin_return_line("DiGdiInitRegisterMap")) {
        gdilog_dump_register_map("pdriRegister", pdriRegister, dnEntries, 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiInitMemorySpaceMap(DiUInt32T dnEntries, GdiMemorySpaceMapEntry *dmiMemSpace) {
    if (gdilog_begin_call_line("DiGdiInitMemorySpaceMap")) {
        gdilog_dump_uint32("dnEntries", dnEntries, 0);
        gdilog_dump_opaque("dmiMemSpace", 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiInitMemorySpaceMap(dnEntries, dmiMemSpace);
    if (gdilog_begin_return_line("DiGdiInitMemorySpaceMap")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback) {
    if (gdilog_begin_call_line("DiGdiAddCallback")) {
        gdilog_dump_callback_types("dcCallbackType", dcCallbackType, 0);
        gdilog_dump_opaque("Callback", 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiAddCallback(dcCallbackType, Callback);
    if (gdilog_begin_return_line("DiGdiAddCallback")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// Called from SIGINT handlers while another call runs: nothing is formatted
// here; the lines are written at the next safe point.
DiReturnT gdilog_DiGdiCancel(void) {
    int record = gdilog_defer_begin();
    DiReturnT rc = DiGdiCancel();
    gdilog_defer_end(record, GDILOG_DEFERRED_CANCEL, rc);
    return rc;
}

DiReturnT gdilog_DiGdiSynchronize(DiBoolT *pfUpdate) {
    if (gdilog_begin_call_line("DiGdiSynchronize")) {
        gdilog_dump_bool_ref("pfUpdate", pfUpdate, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiGdiSynchronize(pfUpdate);
    if (gdilog_begin_return_line("DiGdiSynchronize")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}
