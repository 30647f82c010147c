// Instrument call guards: the interface lock and semaphore, the call-back
// depth, call nesting, the SIGINT handler swap with its stack of replaced
// handlers, and one guard per entry point (gdi_DiGdiCancel and
// gdi_DiErrorGetMessage live in guard_cancel.cpp).
//
// Owns vGdiGuard and the two post-run hooks. A guard's bookkeeping is undone
// on every way out: the normal way out may unwind after an interrupt, an
// exceptional one only restores the counters and the handler.
#include "instrument/guard.h"

#include <cerrno>
#include <cstdlib>

#include "calllog/gdilog.h"
#include "record/process.h"
#include "instrument/gdi.h"
#include "instrument/hooks.h"
#include "support/gl.h"
#include "support/output.h"

GdiGuardState vGdiGuard;
// Set by -X: the instrument's debug messages are shown.
int vfCommDebug = 0;

DiReturnT (*gdi_xs_post_DiExecContinue)(DiReturnT result) = nullptr;
DiReturnT (*gdi_xs_post_DiExecContinueUntil)(DiReturnT result, DiAddrT adrUntil) = nullptr;

// --- Steps -------------------------------------------------------------------------

int gdi_TryLockInterface(int force) {
    if (vGdiGuard.lockCount < 1 || force || vGdiGuard.callbackDepth > 0) {
        vGdiGuard.lockCount = vGdiGuard.lockCount + 1;
        return 1;
    }
    return 0;
}

void gdi_UnlockInterface(void) {
    if (vGdiGuard.lockCount > 0) vGdiGuard.lockCount = vGdiGuard.lockCount - 1;
}

void gdi_IncCallNesting(void) {
    vGdiGuard.callNesting = vGdiGuard.callNesting + 1;
}

void gdi_DecCallNesting(void) {
    if (vGdiGuard.callNesting > 0) vGdiGuard.callNesting = vGdiGuard.callNesting - 1;
}

void gdi_PushSigintEntry(int allowUnwind, SigHandler replaced) {
    GdiSigintEntry *e = static_cast<GdiSigintEntry *>(malloc(sizeof *e));
    if (!e) gl_memory_alloc_failure();
    e->allowUnwind = allowUnwind;
    e->replaced = replaced;
    vGdiGuard.handlerStack = gl_push(vGdiGuard.handlerStack, e);
}

void gdi_sigint_handler(int signo) {
    (void)signo;
    int savedErrno = errno;
    set_signal(SIGINT, gdi_sigint_handler);
    vGdiGuard.ctrlCCount = vGdiGuard.ctrlCCount + 1;
    // The second Ctrl-C of one call: the instrument's cancel is made for use
    // while the call runs. Its text, if it failed, is shown after the call.
    if (vGdiGuard.ctrlCCount > 1 && gdilog_DiGdiCancel() != DI_OK) vGdiGuard.cancelFailed = 1;
    vGdiGuard.interrupted = 1;
    errno = savedErrno;
}

void gdi_EnterUnlockedCall(int allowUnwind) {
    vGdiGuard.interrupted = 0;
    SigHandler replaced = set_signal(SIGINT, gdi_sigint_handler);
    gdi_PushSigintEntry(allowUnwind, replaced);
    gdi_IncCallNesting();
    vGdiGuard.ctrlCCount = 0;
}

// The leave step without the unwind; answers whether to unwind.
static bool LeaveSteps(void) {
    vGdiGuard.ctrlCCount = 0;
    int allowUnwind = 0;
    SigHandler handler = Fixer;
    if (vGdiGuard.handlerStack) {
        GdiSigintEntry *e = static_cast<GdiSigintEntry *>(vGdiGuard.handlerStack->data);
        allowUnwind = e->allowUnwind;
        handler = e->replaced;
        vGdiGuard.handlerStack = gl_dispose_head(vGdiGuard.handlerStack, free);
    }
    set_signal(SIGINT, handler);
    gdi_DecCallNesting();
    // Taken before the text is fetched: that is a guarded call of its own.
    bool interrupted = vGdiGuard.interrupted == 1;
    if (vGdiGuard.cancelFailed) {
        vGdiGuard.cancelFailed = 0;
        WriteMsg("%s\n", gdi_FetchErrorMessage());
    }
    if (interrupted && !(allowUnwind && venv)) {
        // The call may not abandon the command, but the Ctrl-C must not be
        // lost: a long command made of such calls (a count of steps, a
        // window of disassembly) ends at its next safe point.
        PostInterruptRequest();
        return false;
    }
    return interrupted;
}

void gdi_LeaveUnlockedCall(void) {
    if (LeaveSteps()) UnwindTo(UNWIND_INTERRUPT);
}

int gdi_EnterLockedCall(int allowUnwind) {
    if (!gdi_TryLockInterface(0)) return 0;
    gdi_EnterUnlockedCall(allowUnwind);
    return 1;
}

void gdi_LeaveLockedCall(void) {
    gdi_UnlockInterface();
    gdi_LeaveUnlockedCall();
}

namespace {

// A guarded call between its entry and leave steps. Leave() is the normal
// way out and may unwind; the destructor covers an exception from inside the
// call and only undoes the bookkeeping (no unwind starts in a destructor).
struct CallScope {
    bool locked;
    bool open = true;
    CallScope(int allowUnwind, bool fLocked) : locked(fLocked) {
        gdi_EnterUnlockedCall(allowUnwind);
    }
    DiReturnT Leave(DiReturnT rc) {
        open = false;
        if (locked) gdi_UnlockInterface();
        gdi_LeaveUnlockedCall();
        return rc;
    }
    ~CallScope() {
        if (!open) return;
        if (locked) gdi_UnlockInterface();
        try {
            LeaveSteps();
        } catch (...) {
        }
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
};

// Lock count and nesting held around a call that swaps no handler.
struct HoldScope {
    bool nest;
    explicit HoldScope(bool fNest) : nest(fNest) {
        if (nest) gdi_IncCallNesting();
    }
    ~HoldScope() {
        if (nest) gdi_DecCallNesting();
        gdi_UnlockInterface();
    }
    HoldScope(const HoldScope &) = delete;
    HoldScope &operator=(const HoldScope &) = delete;
};

// An interrupt that Fixer recorded between instrument calls is acted on at
// the guards that may unwind, before they call; never inside a call-back,
// whose frames lie below the instrument's.
void ServicePendingInterrupt(void) {
    if (venv && vGdiGuard.callbackDepth == 0) ServiceInterruptRequest();
}

template <class Call, class Refused> DiReturnT Locked(int allowUnwind, Call call, Refused refused) {
    if (allowUnwind) ServicePendingInterrupt();
    if (!gdi_TryLockInterface(0)) return refused();
    CallScope scope(allowUnwind, true);
    return scope.Leave(call());
}

template <class Call> DiReturnT Unlocked(int allowUnwind, Call call) {
    if (allowUnwind) ServicePendingInterrupt();
    CallScope scope(allowUnwind, false);
    return scope.Leave(call());
}

// The refusal of a guard that has nothing to hand back but its code.
DiReturnT Refuse(const char *message) {
    WriteMsg("%s", message);
    return DI_ERR_NONFATAL;
}

void MarkUnknown(DiMemValueT *items, DiUInt32T n) {
    if (!items) return;
    for (DiUInt32T i = 0; i < n; i++)
        items[i].dnStatus = DI_VS_UNKNOWN;
}

// Run guards leave the run-time SIGINT handler in force and never unwind.
template <class Call> DiReturnT Run(const char *refusal, Call call) {
    if (gdi_TryLockInterface(0)) {
        gdi_UnlockInterface();
        instrument_hooks.update_irq_state(v);
    }
    if (!gdi_TryLockInterface(0)) return Refuse(refusal);
    HoldScope hold(true);
    return call();
}

} // namespace

const char *gdi_FetchErrorMessage(void) {
    gdi_TryLockInterface(1);
    const char *text = nullptr;
    DiReturnT rc;
    {
        CallScope scope(0, true);
        rc = scope.Leave(gdilog_DiErrorGetMessage(&text));
    }
    if (rc != DI_OK || !text || !*text) text = "no error message available";
    return text;
}

// --- Interface semaphore, call-backs, nesting ---------------------------------------

int gdi_ExecutingGdiInterfaceCall(void) {
    return vGdiGuard.callNesting > 0;
}

int gdi_GotInterfaceAccess(void) {
    if (!vGdiGuard.semaphore && (vGdiGuard.lockCount < 1 || vGdiGuard.callbackDepth > 0)) {
        vGdiGuard.semaphore = 1;
        return 1;
    }
    return 0;
}

void gdi_ReleaseInterfaceLock(void) {
    if (!vGdiGuard.semaphore) WriteMsg("gdi_interface_semaphore was not set\n");
    vGdiGuard.semaphore = 0;
}

void gdi_StartServicingGdiCallback(DiUInt32T kind) {
    gdilog_EnterCallback(kind);
    vGdiGuard.callbackDepth++;
}

void gdi_StopServicingGdiCallback(DiUInt32T kind) {
    if (vGdiGuard.callbackDepth > 0) vGdiGuard.callbackDepth--;
    gdilog_LeaveCallback(kind);
}

int gdi_SuspendServicingGdiCallbacks(void) {
    int saved = vGdiGuard.callbackDepth;
    vGdiGuard.callbackDepth = 0;
    return saved;
}

void gdi_ResumeServicingGdiCallbacks(int saved) {
    vGdiGuard.callbackDepth = saved > 0 ? saved : 0;
}

GdiCallbackScope::GdiCallbackScope(DiUInt32T k) : kind(k) {
    gdi_StartServicingGdiCallback(kind);
}

GdiCallbackScope::~GdiCallbackScope() {
    gdi_StopServicingGdiCallback(kind);
}

// --- Call-log controls ---------------------------------------------------------------

void gdi_logging_set_direct_flushing(int flag) {
    gdilog_set_direct_flushing_of_log(flag);
}
void gdi_start_logging(const char *path) {
    gdilog_start_logging(path);
}
void gdi_stop_logging(void) {
    gdilog_stop_logging();
}
void gdi_suspend_logging(void) {
    gdilog_suspend_logging();
}
void gdi_resume_logging(void) {
    gdilog_resume_logging();
}
void gdi_logging_status(int *on, int *suspended) {
    gdilog_status(on, suspended);
}

// --- Locked guards -------------------------------------------------------------------

DiReturnT gdi_DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
    return Locked(
        0, [&] { return gdilog_DiMemoryRead(daTarget, pdmvBuffer, dnBufferItems); },
        [&] {
            MarkUnknown(pdmvBuffer, dnBufferItems);
            return DI_OK;
        });
}

DiReturnT gdi_DiMemoryRead_allow_longjmp(DiAddrT daTarget, DiMemValueT *pdmvBuffer,
                                         DiUInt32T dnBufferItems) {
    return Locked(
        1, [&] { return gdilog_DiMemoryRead(daTarget, pdmvBuffer, dnBufferItems); },
        [&] {
            MarkUnknown(pdmvBuffer, dnBufferItems);
            return DI_OK;
        });
}

DiReturnT gdi_DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
    return Locked(
        1, [&] { return gdilog_DiMemoryWrite(daTarget, pdmvBuffer, dnBufferItems); },
        [] { return Refuse("GDI already locked when: writing memory\n"); });
}

DiReturnT gdi_KdiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue) {
    return Locked(
        0, [&] { return gdilog_DiRegisterRead(dnRegNumber, drvValue); },
        [&] {
            if (drvValue) drvValue->dnStatus = DI_VS_UNKNOWN;
            return DI_OK;
        });
}

DiReturnT gdi_KdiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue) {
    return Locked(
        0, [&] { return gdilog_DiRegisterWrite(dnRegNumber, drvValue); },
        [] { return Refuse("GDI already locked when writing register\n"); });
}

DiReturnT gdi_DiDirectCommand(const char *szCommand, DiUserInfoT *pduiUserInfo) {
    return Locked(
        0, [&] { return gdilog_DiDirectCommand(szCommand, pduiUserInfo); },
        [] { return Refuse("GDI already locked when: writing target command\n"); });
}

DiReturnT gdi_DiDirectReadNoWait(DiUInt32T dnNrToRead, char *pcBuffer, DiUInt32T *dnNrRead) {
    return Locked(
        0, [&] { return gdilog_DiDirectReadNoWait(dnNrToRead, pcBuffer, dnNrRead); },
        [] { return Refuse("GDI already locked when: reading command response\n"); });
}

DiReturnT gdi_DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize, DiUInt32T *pdcCoverage) {
    return Locked(
        0, [&] { return gdilog_DiCoverageGetInfo(daStart, dnSize, pdcCoverage); },
        [] { return Refuse("GDI already locked when: reading coverage data\n"); });
}

DiReturnT gdi_DiProfileGetInfo(DiProfileT *dpProfile) {
    return Locked(
        0, [&] { return gdilog_DiProfileGetInfo(dpProfile); },
        [] { return Refuse("GDI already locked when: reading profiling data\n"); });
}

DiReturnT gdi_DiExecResetChild(void) {
    bool called = false;
    DiReturnT rc = Locked(
        0,
        [&] {
            called = true;
            instrument_hooks.reset_irq_state(v);
            return gdilog_DiExecResetChild();
        },
        [] { return Refuse("GDI already locked when: reseting target\n"); });
    if (called) GdiInitRegisters();
    return rc;
}

DiReturnT gdi_DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId, DiBreakpointT dbBreakpoint) {
    return Locked(
        0, [&] { return gdilog_DiBreakpointSet(pdnBreakpointId, dbBreakpoint); },
        [] { return Refuse("GDI already locked when: placing a breakpoint\n"); });
}

DiReturnT gdi_DiBreakpointClear(DiUInt32T dnBreakpointId) {
    return Locked(
        0, [&] { return gdilog_DiBreakpointClear(dnBreakpointId); },
        [] { return Refuse("GDI already locked when: removing a breakpoint\n"); });
}

DiReturnT gdi_DiBreakpointClearAll(void) {
    return Locked(
        0, [] { return gdilog_DiBreakpointClearAll(); },
        [] { return Refuse("GDI already locked when: removing all breakpoints\n"); });
}

DiReturnT gdi_DiMeeEnumExecEnv(DiExecEnvListT *pdExecEnv) {
    return Locked(
        0, [&] { return gdilog_DiMeeEnumExecEnv(pdExecEnv); },
        [] { return Refuse("GDI already locked when: MEE enum exec env\n"); });
}

// --- Run guards ------------------------------------------------------------------------

DiReturnT gdi_DiExecSingleStep(DiUInt32T dnNrInstructions) {
    return Run("GDI already locked when: single step\n",
               [&] { return gdilog_DiExecSingleStep(dnNrInstructions); });
}

DiReturnT gdi_DiExecContinueUntil(DiAddrT adrUntil) {
    bool called = false;
    DiReturnT rc = Run("GDI already locked when: continue exec until\n", [&] {
        called = true;
        return gdilog_DiExecContinueUntil(adrUntil);
    });
    if (called && gdi_xs_post_DiExecContinueUntil)
        return gdi_xs_post_DiExecContinueUntil(rc, adrUntil);
    return rc;
}

DiReturnT gdi_DiExecContinue(void) {
    bool called = false;
    DiReturnT rc = Run("GDI already locked when: continue execution\n", [&] {
        called = true;
        return gdilog_DiExecContinue();
    });
    if (called && gdi_xs_post_DiExecContinue) return gdi_xs_post_DiExecContinue(rc);
    return rc;
}

DiReturnT gdi_DiExecContinueBackground(void) {
    return Run("GDI already locked when: continue execution in background\n",
               [] { return gdilog_DiExecContinueBackground(); });
}

// --- Special guards --------------------------------------------------------------------

DiReturnT gdi_DiExecStop(void) {
    gdi_TryLockInterface(1);
    HoldScope hold(true);
    return gdilog_DiExecStop();
}

DiReturnT gdi_DiExecGetStatus(DiExitStatusT *pdesExitStatus) {
    gdi_IncCallNesting();
    DiReturnT rc = gdilog_DiExecGetStatus(pdesExitStatus);
    gdi_DecCallNesting();
    return rc;
}

DiReturnT gdi_DiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue) {
    return static_cast<DiReturnT>(instrument_hooks.task_register_read(dnRegNumber, drvValue));
}

DiReturnT gdi_DiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue) {
    return static_cast<DiReturnT>(instrument_hooks.task_register_write(dnRegNumber, drvValue));
}

// --- Unlocked guards --------------------------------------------------------------------

static uint32_t vGdiSessionsOpened;

DiReturnT gdi_DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL, DiUInt32T dnArgc,
                        char **szArgv, DiProcessEventsT UdProcessEvents) {
    DiReturnT rc = Unlocked(0, [&] {
        return gdilog_DiGdiOpen(dnGdiVersionH, dnGdiVersionL, dnArgc, szArgv, UdProcessEvents);
    });
    if (rc == DI_OK)
        vGdiSessionsOpened++;
    return rc;
}

uint32_t gdi_SessionNumber(void) {
    return vGdiSessionsOpened;
}

DiReturnT gdi_DiGdiClose(DiBoolT fClose) {
    return Unlocked(0, [&] { return gdilog_DiGdiClose(fClose); });
}

DiReturnT gdi_DiGdiGetFeatures(DiFeaturesT *pdfFeatures) {
    return Unlocked(0, [&] { return gdilog_DiGdiGetFeatures(pdfFeatures); });
}

DiReturnT gdi_DiGdiSetConfig(const char *szConfig) {
    return Unlocked(0, [&] { return gdilog_DiGdiSetConfig(szConfig); });
}

DiReturnT gdi_DiGdiInitIO(DiCommSetupT *pdcCommSetup) {
    return Unlocked(0, [&] { return gdilog_DiGdiInitIO(pdcCommSetup); });
}

DiReturnT gdi_DiGdiInitRegisterMap(DiUInt32T dnEntries, GdiRegisterMapEntry *pdriRegister,
                                   DiUInt32T dnProgramCounter) {
    return Unlocked(
        0, [&] { return gdilog_DiGdiInitRegisterMap(dnEntries, pdriRegister, dnProgramCounter); });
}

DiReturnT gdi_DiGdiInitMemorySpaceMap(DiUInt32T dnEntries, GdiMemorySpaceMapEntry *dmiMemSpace) {
    return Unlocked(0, [&] { return gdilog_DiGdiInitMemorySpaceMap(dnEntries, dmiMemSpace); });
}

DiReturnT gdi_DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback) {
    return Unlocked(0, [&] { return gdilog_DiGdiAddCallback(dcCallbackType, Callback); });
}

DiReturnT gdi_DiGdiSynchronize(DiBoolT *pfUpdate) {
    return Unlocked(0, [&] { return gdilog_DiGdiSynchronize(pfUpdate); });
}

DiReturnT gdi_DiDirectAddMenuItem(DiUInt32T *pdnNrEntries, DiMenuItemT **pdmiMenuItem) {
    return Unlocked(0, [&] { return gdilog_DiDirectAddMenuItem(pdnNrEntries, pdmiMenuItem); });
}

DiReturnT gdi_DiMemorySetMap(DiMemoryMapT dmmMap) {
    return Unlocked(0, [&] { return gdilog_DiMemorySetMap(dmmMap); });
}

DiReturnT gdi_DiMemoryGetMap(DiMemoryMapT *pdmmMap) {
    return Unlocked(0, [&] { return gdilog_DiMemoryGetMap(pdmmMap); });
}

DiReturnT gdi_DiMemorySetCpuMap(DiMemoryCpuMapT dmtcMap) {
    return Unlocked(0, [&] { return gdilog_DiMemorySetCpuMap(dmtcMap); });
}

DiReturnT gdi_DiMemoryGetCpuMap(DiMemoryCpuMapT *pdmtcMap) {
    return Unlocked(0, [&] { return gdilog_DiMemoryGetCpuMap(pdmtcMap); });
}

// The one unlocked guard that abandons the command after a Ctrl-C.
DiReturnT gdi_DiMemoryDownload(DiBoolT fUseAuxiliaryPath, DiDownloadCommandT ddcDownloadCommand,
                               DiDownloadFormatT ddfDownloadFormat, char *pchBuffer) {
    return Unlocked(1, [&] {
        return gdilog_DiMemoryDownload(fUseAuxiliaryPath, ddcDownloadCommand, ddfDownloadFormat,
                                       pchBuffer);
    });
}

DiReturnT gdi_DiRegisterClassCreate(DiUInt32T *pdnRegClassId, DiUInt32T *pdnRegisterId,
                                    DiUInt32T dnRegisterIdEntries) {
    return Unlocked(0, [&] {
        return gdilog_DiRegisterClassCreate(pdnRegClassId, pdnRegisterId, dnRegisterIdEntries);
    });
}

DiReturnT gdi_DiRegisterClassDelete(DiUInt32T dnRegClassId) {
    return Unlocked(0, [&] { return gdilog_DiRegisterClassDelete(dnRegClassId); });
}

DiReturnT gdi_DiRegisterClassWrite(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue) {
    return Unlocked(0, [&] { return gdilog_DiRegisterClassWrite(dnRegClassId, pdrvClassValue); });
}

DiReturnT gdi_DiRegisterClassRead(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue) {
    return Unlocked(0, [&] { return gdilog_DiRegisterClassRead(dnRegClassId, pdrvClassValue); });
}

DiReturnT gdi_DiCommGetAcceptableSettings(DiCommT dccType, const char *szAttr, char ***pszEntries,
                                          void *pReserved) {
    return Unlocked(0, [&] {
        return gdilog_DiCommGetAcceptableSettings(dccType, szAttr, pszEntries, pReserved);
    });
}

DiReturnT gdi_DiTraceSwitchOn(DiBoolT fOn) {
    return Unlocked(0, [&] { return gdilog_DiTraceSwitchOn(fOn); });
}

DiReturnT gdi_DiTraceGetInstructions(DiUInt32T dnNrInstr, DiInstrTraceT *pditInstrTrace) {
    return Unlocked(0, [&] { return gdilog_DiTraceGetInstructions(dnNrInstr, pditInstrTrace); });
}

DiReturnT gdi_DiTracePrintRawInfo(DiUInt32T dnNrFrames, DiTraceTypeT dttTraceType,
                                  DiPrintRawTraceT PrintRawTrace) {
    return Unlocked(
        0, [&] { return gdilog_DiTracePrintRawInfo(dnNrFrames, dttTraceType, PrintRawTrace); });
}

DiReturnT gdi_DiTraceGetNrOfNewFrames(DiTraceTypeT dttTraceType, DiUInt32T dnNrMaxFrames,
                                      DiTraceNewFramesT *pdnfNewFrames) {
    return Unlocked(0, [&] {
        return gdilog_DiTraceGetNrOfNewFrames(dttTraceType, dnNrMaxFrames, pdnfNewFrames);
    });
}

DiReturnT gdi_DiCoverageSwitchOn(DiBoolT fOn) {
    return Unlocked(0, [&] { return gdilog_DiCoverageSwitchOn(fOn); });
}

DiReturnT gdi_DiProfilingSwitchOn(DiBoolT fOn) {
    return Unlocked(0, [&] { return gdilog_DiProfilingSwitchOn(fOn); });
}

DiReturnT gdi_DiStateOpen(DiUInt32T *pdnStateHandle, const char *szStateName) {
    return Unlocked(0, [&] { return gdilog_DiStateOpen(pdnStateHandle, szStateName); });
}

DiReturnT gdi_DiStateSave(DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    return Unlocked(0, [&] { return gdilog_DiStateSave(dnStateHandle, dnIndex); });
}

DiReturnT gdi_DiStateRestore(DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    return Unlocked(0, [&] { return gdilog_DiStateRestore(dnStateHandle, dnIndex); });
}

DiReturnT gdi_DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete) {
    return Unlocked(0, [&] { return gdilog_DiStateClose(dnStateHandle, fDelete); });
}

DiReturnT gdi_DiMeeConnect(DiUInt32T dnExecId) {
    return Unlocked(0, [&] { return gdilog_DiMeeConnect(dnExecId); });
}

DiReturnT gdi_DiMeeGetFeatures(DiUInt32T dnExecId, DiFeaturesT *pdfFeatures) {
    return Unlocked(0, [&] { return gdilog_DiMeeGetFeatures(dnExecId, pdfFeatures); });
}

DiReturnT gdi_DiMeeInitIO(DiUInt32T dnExecId, DiCommSetupT *pdcCommSetup) {
    return Unlocked(0, [&] { return gdilog_DiMeeInitIO(dnExecId, pdcCommSetup); });
}

DiReturnT gdi_DiMeeSelect(DiUInt32T dnExecId) {
    return Unlocked(0, [&] { return gdilog_DiMeeSelect(dnExecId); });
}

DiReturnT gdi_DiMeeDisconnect(DiUInt32T dnExecId, DiBoolT fClose) {
    return Unlocked(0, [&] { return gdilog_DiMeeDisconnect(dnExecId, fClose); });
}

DiReturnT gdi_DiCpuSelect(DiUInt32T dnCpuId) {
    return Unlocked(0, [&] { return gdilog_DiCpuSelect(dnCpuId); });
}

DiReturnT gdi_DiCpuCurrent(DiUInt32T *dnCpuId) {
    return Unlocked(0, [&] { return gdilog_DiCpuCurrent(dnCpuId); });
}

DiReturnT gdi_DiGdiVersion(DiUInt32T *dnGdiVersion) {
    return Unlocked(0, [&] { return gdilog_DiGdiVersion(dnGdiVersion); });
}

DiReturnT gdi_DiProcess(void *information) {
    return Unlocked(0, [&] { return gdilog_DiProcess(information); });
}
