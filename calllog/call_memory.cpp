// Logging wrappers of the memory calls: the memory maps, downloads, and the
// memory reads and writes that carry nearly all of the debugger's traffic to
// the target (the whole buffer is logged, one line per transfer).
#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

DiReturnT gdilog_DiMemorySetMap(DiMemoryMapT dmmMap) {
    if (gdilog_begin_call_line("DiMemorySetMap")) {
        gdilog_dump_opaque("dmmMap", 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiMemorySetMap(dmmMap);
    if (gdilog_begin_return_line("DiMemorySetMap")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMemoryGetMap(DiMemoryMapT *pdmmMap) {
    if (gdilog_begin_call_line("DiMemoryGetMap")) {
        gdilog_dump_opaque("pdmmMap", 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiMemoryGetMap(pdmmMap);
    if (gdilog_begin_return_line("DiMemoryGetMap")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMemorySetCpuMap(DiMemoryCpuMapT dmtcMap) {
    if (gdilog_begin_call_line("DiMemorySetCpuMap")) {
        gdilog_dump_opaque("dmtcMap", 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiMemorySetCpuMap(dmtcMap);
    if (gdilog_begin_return_line("DiMemorySetCpuMap")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMemoryGetCpuMap(DiMemoryCpuMapT *pdmtcMap) {
    if (gdilog_begin_call_line("DiMemoryGetCpuMap")) {
        gdilog_dump_opaque("pdmtcMap", 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiMemoryGetCpuMap(pdmtcMap);
    if (gdilog_begin_return_line("DiMemoryGetCpuMap")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMemoryDownload(DiBoolT fUseAuxiliaryPath, DiDownloadCommandT ddcDownloadCommand,
                                  DiDownloadFormatT ddfDownloadFormat, char *pchBuffer) {
    if (gdilog_begin_call_line("DiMemoryDownload")) {
        gdilog_dump_bool("fUseAuxiliaryPath", fUseAuxiliaryPath, 0);
        gdilog_dump_opaque("ddcDownloadCommand", 1);
        gdilog_dump_opaque("ddfDownloadFormat", 2);
        gdilog_dump_string("pchBuffer", pchBuffer, 3);
        gdilog_end_call();
    }
    DiReturnT rc =
        DiMemoryDownload(fUseAuxiliaryPath, ddcDownloadCommand, ddfDownloadFormat, pchBuffer);
    if (gdilog_begin_return_line("DiMemoryDownload")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
    if (gdilog_begin_call_line("DiMemoryWrite")) {
        gdilog_dump_address("daTarget", daTarget, 0);
        gdilog_dump_mem_values("pdmvBuffer", pdmvBuffer, dnBufferItems, 1);
        gdilog_dump_uint32("dnBufferItems", dnBufferItems, 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiMemoryWrite(daTarget, pdmvBuffer, dnBufferItems);
    if (gdilog_begin_return_line("DiMemoryWrite")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// The values read follow the return code on the after-call line.
DiReturnT gdilog_DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
    if (gdilog_begin_call_line("DiMemoryRead")) {
        gdilog_dump_address("daTarget", daTarget, 0);
        gdilog_dump_uint32("dnBufferItems", dnBufferItems, 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiMemoryRead(daTarget, pdmvBuffer, dnBufferItems);
    if (gdilog_begin_return_line("DiMemoryRead")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_dump_mem_values("pdmvBuffer", pdmvBuffer, dnBufferItems, 1);
        gdilog_end_return();
    }
    return rc;
}
