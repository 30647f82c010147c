// Logging wrappers of the trace, coverage and profiling calls. Trace records,
// trace types, coverage words and the raw-trace printer are logged by name
// only; the profiling table is logged entry by entry.
#include "calllog/dump.h"
#include "calllog/gdilog.h"
#include "instrument/bind.h"

// The three switches share one form.
template <DiReturnT (*Forward)(DiBoolT)> static DiReturnT LogSwitch(const char *name, DiBoolT fOn) {
    if (gdilog_begin_call_line(name)) {
        gdilog_dump_bool("fOn", fOn, 0);
        gdilog_end_call();
    }
    DiReturnT rc = Forward(fOn);
    if (gdilog_begin_return_line(name)) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiTraceSwitchOn(DiBoolT fOn) {
    return LogSwitch<DiTraceSwitchOn>("DiTraceSwitchOn", fOn);
}

DiReturnT gdilog_DiCoverageSwitchOn(DiBoolT fOn) {
    return LogSwitch<DiCoverageSwitchOn>("DiCoverageSwitchOn", fOn);
}

DiReturnT gdilog_DiProfilingSwitchOn(DiBoolT fOn) {
    return LogSwitch<DiProfilingSwitchOn>("DiProfilingSwitchOn", fOn);
}

DiReturnT gdilog_DiTraceGetInstructions(DiUInt32T dnNrInstr, DiInstrTraceT *pditInstrTrace) {
    if (gdilog_begin_call_line("DiTraceGetInstructions")) {
        gdilog_dump_uint32("dnNrInstr", dnNrInstr, 0);
        gdilog_dump_opaque("pditInstrTrace", 1);
        gdilog_end_call();
    }
    DiReturnT rc = DiTraceGetInstructions(dnNrInstr, pditInstrTrace);
    if (gdilog_begin_return_line("DiTraceGetInstructions")) {
        gdilog_dump_opaque("pditInstrTrace", 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiTracePrintRawInfo(DiUInt32T dnNrFrames, DiTraceTypeT dttTraceType,
                                     DiPrintRawTraceT PrintRawTrace) {
    if (gdilog_begin_call_line("DiTracePrintRawInfo")) {
        gdilog_dump_uint32("dnNrFrames", dnNrFrames, 0);
        gdilog_dump_opaque("dttTraceType", 1);
        gdilog_dump_opaque("PrintRawTrace", 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiTracePrintRawInfo(dnNrFrames, dttTraceType, PrintRawTrace);
    if (gdilog_begin_return_line("DiTracePrintRawInfo")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiTraceGetNrOfNewFrames(DiTraceTypeT dttTraceType, DiUInt32T dnNrMaxFrames,
                                         DiTraceNewFramesT *pdnfNewFrames) {
    if (gdilog_begin_call_line("DiTraceGetNrOfNewFrames")) {
        gdilog_dump_opaque("dttTraceType", 0);
        gdilog_dump_uint32("dnNrMaxFrames", dnNrMaxFrames, 1);
        gdilog_dump_opaque("pdnfNewFrames", 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiTraceGetNrOfNewFrames(dttTraceType, dnNrMaxFrames, pdnfNewFrames);
    if (gdilog_begin_return_line("DiTraceGetNrOfNewFrames")) {
        gdilog_dump_opaque("pdnfNewFrames", 0);
        gdilog_dump_return_code("return_value", rc, 1);
        gdilog_end_return();
    }
    return rc;
}

DiReturnT gdilog_DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize, DiUInt32T *pdcCoverage) {
    if (gdilog_begin_call_line("DiCoverageGetInfo")) {
        gdilog_dump_address("daStart", daStart, 0);
        gdilog_dump_uint32("dnSize", dnSize, 1);
        gdilog_dump_opaque("pdcCoverage", 2);
        gdilog_end_call();
    }
    DiReturnT rc = DiCoverageGetInfo(daStart, dnSize, pdcCoverage);
    if (gdilog_begin_return_line("DiCoverageGetInfo")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_end_return();
    }
    return rc;
}

// The table as set up before the call; with the results after it, behind
// the return code.
DiReturnT gdilog_DiProfileGetInfo(DiProfileT *dpProfile) {
    if (gdilog_begin_call_line("DiProfileGetInfo")) {
        gdilog_dump_profile_info("dpProfile", dpProfile, 0, 0);
        gdilog_end_call();
    }
    DiReturnT rc = DiProfileGetInfo(dpProfile);
    if (gdilog_begin_return_line("DiProfileGetInfo")) {
        gdilog_dump_return_code("return_value", rc, 0);
        gdilog_dump_profile_info("dpProfile", dpProfile, 1, 1);
        gdilog_end_return();
    }
    return rc;
}
