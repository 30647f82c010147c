// The smaller services of the instrument layer and three of its call-backs
// (see services.h).
//
// Owns the trace reset flag and the two answer buffers of the call-backs
// (each answer overwrites the previous one). The call-backs catch every
// error at their boundary: nothing unwinds through the instrument's frames.
#include "instrument/services.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "record/process.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/bgmode.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/guard.h"
#include "instrument/session.h"
#include "support/error.h"
#include "support/ground.h"
#include "support/output.h"
#include "support/util.h"
#include "target/target.h"
#include "instrument/hooks.h"

void GdiBox(int level, const char *fmt, ...) {
    char text[4096];
    va_list ap;
    va_start(ap, fmt);
    if (vsnprintf(text, sizeof text, fmt, ap) < 0)
        text[0] = '\0';
    va_end(ap);
    ground_hooks.box(level, text);
}

static int vfTraceReset;
static char vsbExprText[64];
// As long as a position text of the symbol tables.
static char vsbSymbolText[1024];

void *(*vGdiTraceArrayAlloc)(int count, int16_t size) = array_alloc;

static const char *ErrorText(void) {
    const char *text = nullptr;
    gdi_DiErrorGetMessage(&text);
    return text ? text : "no error message available";
}

// --- Capabilities ---------------------------------------------------------------------

int GdiBackgrModeAvailable(void) {
    return v && fCanDoGdiCallsNow() && v->features.fBackground ? 1 : 0;
}

int GdiTraceAvailable(void) {
    if (!v) return 0;
    return (v->features.fTrace ? 6 : 0) | (v->features.fTraceKind1 ? 1 : 0);
}

int GdiCommSetupRequired(void) {
    return v && v->features.dccCommTypes != 0 ? 1 : 0;
}

int GdiDataBpAvailable(void) {
    return v && v->features.dnDataBreakpoints != 0 ? 1 : 0;
}

// --- Instrument breakpoints -------------------------------------------------------------

static int Place(const DiBreakpointT &bp, uint32_t *id, DiBreakpointIdT *placed) {
    DiBreakpointIdT result{};
    if (gdi_DiBreakpointSet(&result, bp) != DI_OK) return 0;
    if (id) *id = result.dnBpId;
    if (placed) *placed = result;
    return 1;
}

// A count or time breakpoint: placed, or a note naming its kind.
static int PlaceCountBp(const DiBreakpointT &bp, uint32_t *id, const char *kind) {
    if (Place(bp, id, nullptr)) return 1;
    DisplayNote("Placing %s breakpoint failed: %s", kind, ErrorText());
    return 0;
}

int GdiInstallBp(DiAddrT address, uint32_t size, DiBpMethodT *method, uint32_t *id) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = address;
    bp.u.Code.dnSize = size;
    bp.u.Code.dbmBpMethod = method ? *method : DI_BPM_HARDWARE;
    DiBreakpointIdT placed{};
    if (!Place(bp, id, &placed)) {
        DisplayNote("Placing code breakpoint at %s failed: %s", SbFAdr(AdrtFDiAddrT(&address)),
                    ErrorText());
        return 0;
    }
    if (method) *method = placed.dbBreakpoint.u.Code.dbmBpMethod;
    return 1;
}

int GdiInstallDataBp(ADRT address, uint32_t kind, uint32_t size, uint32_t value, uint32_t *id) {
    DiBreakpointT bp{};
    bp.dbkKind = static_cast<DiBreakpointKindT>(kind);
    int space = MemSpaceFAdrt(address);
    bp.u.Data.daBp.dnMemSpace = (DiUInt32T)space;
    bp.u.Data.daBp.dvOffset = ValFUInt32(OffsetFAdrt(address) & get_ADDRESS_BUS_MASK(space));
    bp.u.Data.dnSize = size;
    bp.u.Data.dnValue = ValFUInt32(value);
    if (!Place(bp, id, nullptr)) {
        DisplayNote("Placing data breakpoint at %s failed: %s", SbFAdr(address), ErrorText());
        return 0;
    }
    return 1;
}

int GdiInstallTimeBp(DiValueT time, uint32_t *id) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_TIME;
    bp.u.Time.dtTime = time;
    return PlaceCountBp(bp, id, "time");
}

int GdiInstallCyclesBp(DiValueT count, uint32_t *id) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CYCLES;
    bp.u.Cycles.dvCycle = count;
    return PlaceCountBp(bp, id, "cycles");
}

int GdiInstallInstructionsBp(DiValueT count, uint32_t *id) {
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_INSTRUCTIONS;
    bp.u.Instructions.dvInstr = count;
    return PlaceCountBp(bp, id, "instructions");
}

static int Remove(uint32_t id, int report, const char *what) {
    if (gdi_DiBreakpointClear(id) == DI_OK) return 1;
    if (report) DisplayNote("Removing %s breakpoint failed: %s", what, ErrorText());
    return 0;
}

int GdiRemoveBp(uint32_t id, int report) {
    return Remove(id, report, "code");
}
int GdiRemoveDataBp(uint32_t id, int report) {
    return Remove(id, report, "data");
}
int GdiRemoveTimeBp(uint32_t id, int report) {
    return Remove(id, report, "time");
}
int GdiRemoveCyclesBp(uint32_t id, int report) {
    return Remove(id, report, "cycles");
}
int GdiRemoveInstructionsBp(uint32_t id, int report) {
    return Remove(id, report, "instructions");
}

// --- Trace -------------------------------------------------------------------------------

int GdiGetTraceOptimNrInstr(int kind, int count, const char **text) {
    if (count < 0) return 0;
    DiTraceTypeT type;
    if (kind == 1)
        type = 1;
    else if (kind == 2 || kind == 4)
        type = 0;
    else
        UError("GetTraceOptimNrInstr: Unrecognized iTraceType");
    DiTraceNewFramesT frames{};
    if (gdi_DiTraceGetNrOfNewFrames(type, (DiUInt32T)count, &frames) != DI_OK) {
        if (text) *text = ErrorText();
        return 0;
    }
    if (text)
        *text = frames.fOverflow          ? "--- Trace buffer overflow ---\n"
                : frames.dnNewFrames != 0 ? "--- Continue ---\n"
                                          : "--- Trace buffer empty ---\n";
    if (vfTraceReset) {
        vfTraceReset = 0;
        return count;
    }
    return (uint32_t)count < frames.dnNewFrames ? count : (int)frames.dnNewFrames;
}

void GdiResetTraceOptimNrInstr(void) {
    vfTraceReset = 1;
}

int GdiGetTrace(int count, ADRT *addresses) {
    if (count <= 0 || !addresses) return 0;
    auto *entries = static_cast<DiInstrTraceEntryT *>(
        vGdiTraceArrayAlloc(count, (int16_t)sizeof(DiInstrTraceEntryT)));
    if (!entries) UError("GdiGetTrace: Not enough memory");
    DiInstrTraceT trace{(DiUInt32T)count, entries};
    if (gdi_DiTraceGetInstructions((DiUInt32T)count, &trace) != DI_OK) {
        array_free(entries);
        UError("GdiGetTrace: gdi_DiTraceGetInstructions() failed: %s", ErrorText());
    }
    // An instrument that claims more than fits delivered only what fits.
    int delivered = trace.dnNrEntries < (DiUInt32T)count ? (int)trace.dnNrEntries : count;
    for (int i = 0; i < delivered; i++) {
        DiAddrT a{entries[i].dnMemSpace, entries[i].dvAddress};
        addresses[i] = AdrtFDiAddrT(&a);
    }
    array_free(entries);
    return delivered;
}

int GdiGetTraceRaw(DiPrintRawTraceT print, uint32_t frames) {
    return gdi_DiTracePrintRawInfo(frames, 1, print);
}

// --- Direct commands ------------------------------------------------------------------

void GdiDirectCommandAndReadNoWait(const char *text) {
    DiUserInfoT info{};
    info.duiKind = DI_UI_ADDRESS;
    info.u.daAddress = DiAddrTFAdrt(v ? v->adrShown : ADRT_NONE);
    if (gdi_DiDirectCommand(text, &info) != DI_OK)
        UError("Direct command to target failed: %s", ErrorText());
    // The answer then comes through the miscellaneous call-back.
    if (v && (v->features.dcCallbacks & DI_CB_MISCELLANEOUS)) return;
    for (;;) {
        char buffer[256];
        DiUInt32T n = 0;
        if (gdi_DiDirectReadNoWait(255, buffer, &n) != DI_OK)
            UError("Error reading target response: %s", ErrorText());
        if (n == 0) break;
        buffer[n < 255 ? n : 255] = '\0';
        if (!instrument_hooks.command_window_output(buffer))
            WriteMsg("o: %s\n", buffer);
    }
}

// --- Execution state and CPUs -----------------------------------------------------------

int GdiTargetExecutionState(void) {
    if (bgmode_simulated_bgmode_active()) return 0;
    // Without an instrument nothing runs.
    if (!DigdiEntryTable.DiExecGetStatus) return 1;
    DiExitStatusT status{};
    if (gdi_DiExecGetStatus(&status) != DI_OK) {
        WriteMsg("GdiTargetExecutionState: Could not get GDI execution status: %s.\n", ErrorText());
        return 2;
    }
    return status.dnCause == DI_WAIT_RUNNING ? 0 : 1;
}

int GdiSelectCpu(uint32_t number) {
    if (!v || v->features.dnNrCpus <= 1) {
        WriteMsg("Only have one CPU");
        return 0;
    }
    if (gdi_DiCpuSelect(number) != DI_OK) {
        WriteMsg("%s\n", ErrorText());
        return 0;
    }
    vGdiSession.selectedCpu = number;
    vGdiSession.cpuKnown = 1;
    return 1;
}

uint32_t GdiCurrentCpuNumber(void) {
    if (!v || v->features.dnNrCpus <= 1) return 0;
    DiUInt32T number = 0;
    if (gdi_DiCpuCurrent(&number) != DI_OK) return 0;
    vGdiSession.selectedCpu = number;
    vGdiSession.cpuKnown = 1;
    return number;
}

// --- Expression values and label texts -------------------------------------------------

DiReturnT GdiUdEvalExpression(const char *text, DiExprResultT *result) {
    if (!result) return DI_ERR_PARAM;
    SER se = *vseInit;
    if (!text || !instrument_hooks.parse_expr(text, &se, 1)) return DI_ERR_PARAM;
    *result = DiExprResultT{};
    result->derKind = DI_EXPR_NONE;
    int tq = TqFSe(&se, 0);
    unsigned bt = BasicTypeFSe(&se);
    if (tq == tqPtr || bt == btAdr) {
        result->derKind = DI_EXPR_ADDRESS;
        result->u.daAddress = DiAddrTFAdrt(AdrFValueSe(&se));
        return DI_OK;
    }
    if (tq == tqProc || tq == tqArray) {
        // A function or array denotes where it lies.
        result->derKind = DI_EXPR_ADDRESS;
        result->u.daAddress = DiAddrTFAdrt(se.adr);
        return DI_OK;
    }
    int size = CbFSe(&se);
    if (size < 1 || size > 8) return DI_ERR_NONFATAL;
    switch (bt) {
    case btNil:
    case btAdr:
    case btStruct:
    case btUnion:
    case btTypedef:
    case btHuge:
    case btBit:
    case btClass:
    case btMax:
        break;
    case btFloat:
    case btDouble:
    case btHwFpDouble:
    case btFract:
    case btLongFract:
    case btShortFract:
    case btLongDouble:
    case btFastFloat:
    case btFastDouble:
    case btAccum:
        snprintf(vsbExprText, sizeof vsbExprText, "%G", instrument_hooks.double_of(&se));
        result->derKind = DI_EXPR_TEXT;
        result->u.szText = vsbExprText;
        break;
    default:
        if (bt > btMax) break;
        if (!IsNhtFBt(bt)) instrument_hooks.coerce(vseNht, &se);
        result->derKind = DI_EXPR_VALUE;
        memcpy(result->u.dvValue.b, se.val.value, sizeof result->u.dvValue.b);
        break;
    }
    return DI_OK;
}

int GdiUdAddressToSymbol(DiAddrT address, DiBoolT code, const char **text) {
    ADRT a = AdrtFDiAddrT(&address);
    // Code addresses: global labels from the address all the way down. Data
    // addresses are searched with a kind that finds no label, so the walk
    // down is skipped for them.
    int distance = a > (ADRT)INT_MAX ? INT_MAX : (int)a;
    if (!code || instrument_hooks.data_label(vsbSymbolText, sizeof vsbSymbolText, a, a, 0, distance, 0, 1) < 2)
        snprintf(vsbSymbolText, sizeof vsbSymbolText, "0x%lX", (unsigned long)a);
    if (text) *text = vsbSymbolText;
    return 0;
}

// --- Call-backs -----------------------------------------------------------------------

// Reports a user error's text without unwinding out of the caller.
static void QPK_PRINTF(1, 2) ReportUserError(const char *fmt, ...) {
    char message[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(message, sizeof message, fmt, ap);
    va_end(ap);
    try {
        RecoveryPoint rp;
        UError("%s", message);
    } catch (const QpkUnwind &) {
    }
}

DiCallbackT GdiCommLog(DiCallbackT kind, DiUInt32T length, const char *text) {
    bool failed = gdi_ServeCallback<bool>(kind, false, [&] {
        FILE *log = instrument_hooks.comm_log();
        if (!log || !text) return false;
        for (DiUInt32T i = 0; i < length; i++)
            if (fputc((unsigned char)text[i], log) == EOF) return true;
        instrument_hooks.flush_log();
        if (ferror(log)) {
            clearerr(log);
            return true;
        }
        return false;
    });
    // The call-back's end is marked by now.
    if (failed) ReportUserError("Error writing to log file: %s", instrument_hooks.log_name());
    return kind;
}

DiCallbackT GdiEvalExpression(DiCallbackT kind, const char *text, DiExprResultT *result,
                              DiReturnT *code) {
    DiReturnT rc = gdi_ServeCallback<DiReturnT>(kind, DI_ERR_NONFATAL, [&] {
        if (kind != DI_CB_EVAL_EXPR)
            Death("Internal error: callback mismatch in GdiEvalExpression");
        return GdiUdEvalExpression(text, result);
    });
    if (code) *code = rc;
    return kind;
}

DiCallbackT GdiAddressToSymbol(DiCallbackT kind, DiAddrT address, DiBoolT code, const char **text,
                               DiReturnT *result) {
    DiReturnT rc = gdi_ServeCallback<DiReturnT>(kind, DI_ERR_NONFATAL, [&] {
        if (kind != DI_CB_ADDRTOSYMBOL)
            Death("Internal error: callback mismatch in GdiAddressToSymbol");
        GdiUdAddressToSymbol(address, code, text);
        return DI_OK;
    });
    if (result) *result = rc;
    return kind;
}
