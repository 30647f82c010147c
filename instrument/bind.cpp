// Binding of the debug-instrument library and the sixty forwarders.
//
// Owns the entry table, the kept loader handle, whether that handle is still
// open, and the pending error text. A failed bind or a close empties the
// table, and an empty slot makes its forwarder answer DI_ERR_STATE instead
// of jumping through null or into an unmapped library: the interrupt
// handlers may reach a forwarder at any time.
#include "instrument/bind.h"

#include <dlfcn.h>
#include <cstdio>

DigdiEntryTableT DigdiEntryTable;

static void *vhDigdi;         // kept until the next open
static int vfDigdiOpen;       // vhDigdi has not been closed yet
static int vfDigdiErrPending; // set by every open attempt
static char vsbDigdiErr[1024];
static const char *vpszDigdiErr; // null after a successful open

#define DIGDI_COUNT(name) +1
static_assert(0 DI_ENTRY_POINTS(DIGDI_COUNT) == 60, "the interface has sixty entry points");
#undef DIGDI_COUNT

// The loader's text is copied at once: later loader calls may overwrite it.
static void KeepError(void) {
    const char *text = dlerror();
    snprintf(vsbDigdiErr, sizeof vsbDigdiErr, "%s", text ? text : "");
    vpszDigdiErr = vsbDigdiErr;
}

// Looks the names up in binding order and stops at the first one missing.
static bool BindAll(void *h, DigdiEntryTableT *t) {
#define DIGDI_BIND(name)                                                                           \
    {                                                                                              \
        void *sym = dlsym(h, #name);                                                               \
        if (!sym) return false;                                                                    \
        t->name = reinterpret_cast<decltype(t->name)>(sym);                                        \
    }
    DI_ENTRY_POINTS(DIGDI_BIND)
#undef DIGDI_BIND
    return true;
}

int _digdi_dllopen(const char *path) {
    vfDigdiErrPending = 1;
    vpszDigdiErr = nullptr;
    DigdiEntryTable = DigdiEntryTableT{};
    dlerror();
    vhDigdi = dlopen(path, RTLD_NOW);
    vfDigdiOpen = vhDigdi != nullptr;
    if (!vhDigdi) {
        KeepError();
        return -1;
    }
    DigdiEntryTableT table{};
    dlerror();
    if (!BindAll(vhDigdi, &table)) {
        KeepError();
        dlclose(vhDigdi);
        vfDigdiOpen = 0;
        return -1;
    }
    DigdiEntryTable = table;
    return 0;
}

void _digdi_dllclose(void) {
    DigdiEntryTable = DigdiEntryTableT{};
    if (vfDigdiOpen) {
        vfDigdiOpen = 0;
        dlclose(vhDigdi);
    }
}

const char *_digdi_dllerror(void) {
    if (!vfDigdiErrPending) return nullptr;
    vfDigdiErrPending = 0;
    return vpszDigdiErr;
}

int _digdi_dlldynamic(void) {
    return 1;
}

void *_digdi_dll_instance(void) {
    return vhDigdi;
}

// --- Forwarders ----------------------------------------------------------------

DiReturnT DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL, DiUInt32T dnArgc,
                    char **szArgv, DiProcessEventsT UdProcessEvents) {
    auto fn = DigdiEntryTable.DiGdiOpen;
    return fn ? fn(dnGdiVersionH, dnGdiVersionL, dnArgc, szArgv, UdProcessEvents) : DI_ERR_STATE;
}

DiReturnT DiGdiClose(DiBoolT fClose) {
    auto fn = DigdiEntryTable.DiGdiClose;
    return fn ? fn(fClose) : DI_ERR_STATE;
}

DiReturnT DiGdiGetFeatures(DiFeaturesT *pdfFeatures) {
    auto fn = DigdiEntryTable.DiGdiGetFeatures;
    return fn ? fn(pdfFeatures) : DI_ERR_STATE;
}

DiReturnT DiGdiSetConfig(const char *szConfig) {
    auto fn = DigdiEntryTable.DiGdiSetConfig;
    return fn ? fn(szConfig) : DI_ERR_STATE;
}

DiReturnT DiGdiInitIO(DiCommSetupT *pdcCommSetup) {
    auto fn = DigdiEntryTable.DiGdiInitIO;
    return fn ? fn(pdcCommSetup) : DI_ERR_STATE;
}

DiReturnT DiGdiInitRegisterMap(DiUInt32T dnEntries, GdiRegisterMapEntry *pdriRegister,
                               DiUInt32T dnProgramCounter) {
    auto fn = DigdiEntryTable.DiGdiInitRegisterMap;
    return fn ? fn(dnEntries, pdriRegister, dnProgramCounter) : DI_ERR_STATE;
}

DiReturnT DiGdiInitMemorySpaceMap(DiUInt32T dnEntries, GdiMemorySpaceMapEntry *dmiMemSpace) {
    auto fn = DigdiEntryTable.DiGdiInitMemorySpaceMap;
    return fn ? fn(dnEntries, dmiMemSpace) : DI_ERR_STATE;
}

DiReturnT DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback) {
    auto fn = DigdiEntryTable.DiGdiAddCallback;
    return fn ? fn(dcCallbackType, Callback) : DI_ERR_STATE;
}

DiReturnT DiGdiCancel(void) {
    auto fn = DigdiEntryTable.DiGdiCancel;
    return fn ? fn() : DI_ERR_STATE;
}

DiReturnT DiGdiSynchronize(DiBoolT *pfUpdate) {
    auto fn = DigdiEntryTable.DiGdiSynchronize;
    return fn ? fn(pfUpdate) : DI_ERR_STATE;
}

DiReturnT DiDirectAddMenuItem(DiUInt32T *pdnNrEntries, DiMenuItemT **pdmiMenuItem) {
    auto fn = DigdiEntryTable.DiDirectAddMenuItem;
    return fn ? fn(pdnNrEntries, pdmiMenuItem) : DI_ERR_STATE;
}

DiReturnT DiDirectCommand(const char *szCommand, DiUserInfoT *pduiUserInfo) {
    auto fn = DigdiEntryTable.DiDirectCommand;
    return fn ? fn(szCommand, pduiUserInfo) : DI_ERR_STATE;
}

DiReturnT DiDirectReadNoWait(DiUInt32T dnNrToRead, char *pcBuffer, DiUInt32T *dnNrRead) {
    auto fn = DigdiEntryTable.DiDirectReadNoWait;
    return fn ? fn(dnNrToRead, pcBuffer, dnNrRead) : DI_ERR_STATE;
}

DiReturnT DiErrorGetMessage(const char **pszErrorMsg) {
    auto fn = DigdiEntryTable.DiErrorGetMessage;
    return fn ? fn(pszErrorMsg) : DI_ERR_STATE;
}

DiReturnT DiMemorySetMap(DiMemoryMapT dmmMap) {
    auto fn = DigdiEntryTable.DiMemorySetMap;
    return fn ? fn(dmmMap) : DI_ERR_STATE;
}

DiReturnT DiMemoryGetMap(DiMemoryMapT *pdmmMap) {
    auto fn = DigdiEntryTable.DiMemoryGetMap;
    return fn ? fn(pdmmMap) : DI_ERR_STATE;
}

DiReturnT DiMemorySetCpuMap(DiMemoryCpuMapT dmtcMap) {
    auto fn = DigdiEntryTable.DiMemorySetCpuMap;
    return fn ? fn(dmtcMap) : DI_ERR_STATE;
}

DiReturnT DiMemoryGetCpuMap(DiMemoryCpuMapT *pdmtcMap) {
    auto fn = DigdiEntryTable.DiMemoryGetCpuMap;
    return fn ? fn(pdmtcMap) : DI_ERR_STATE;
}

DiReturnT DiMemoryDownload(DiBoolT fUseAuxiliaryPath, DiDownloadCommandT ddcDownloadCommand,
                           DiDownloadFormatT ddfDownloadFormat, char *pchBuffer) {
    auto fn = DigdiEntryTable.DiMemoryDownload;
    return fn ? fn(fUseAuxiliaryPath, ddcDownloadCommand, ddfDownloadFormat, pchBuffer)
              : DI_ERR_STATE;
}

DiReturnT DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
    auto fn = DigdiEntryTable.DiMemoryWrite;
    return fn ? fn(daTarget, pdmvBuffer, dnBufferItems) : DI_ERR_STATE;
}

DiReturnT DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems) {
    auto fn = DigdiEntryTable.DiMemoryRead;
    return fn ? fn(daTarget, pdmvBuffer, dnBufferItems) : DI_ERR_STATE;
}

DiReturnT DiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue) {
    auto fn = DigdiEntryTable.DiRegisterWrite;
    return fn ? fn(dnRegNumber, drvValue) : DI_ERR_STATE;
}

DiReturnT DiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue) {
    auto fn = DigdiEntryTable.DiRegisterRead;
    return fn ? fn(dnRegNumber, drvValue) : DI_ERR_STATE;
}

DiReturnT DiRegisterClassCreate(DiUInt32T *pdnRegClassId, DiUInt32T *pdnRegisterId,
                                DiUInt32T dnRegisterIdEntries) {
    auto fn = DigdiEntryTable.DiRegisterClassCreate;
    return fn ? fn(pdnRegClassId, pdnRegisterId, dnRegisterIdEntries) : DI_ERR_STATE;
}

DiReturnT DiRegisterClassDelete(DiUInt32T dnRegClassId) {
    auto fn = DigdiEntryTable.DiRegisterClassDelete;
    return fn ? fn(dnRegClassId) : DI_ERR_STATE;
}

DiReturnT DiRegisterClassWrite(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue) {
    auto fn = DigdiEntryTable.DiRegisterClassWrite;
    return fn ? fn(dnRegClassId, pdrvClassValue) : DI_ERR_STATE;
}

DiReturnT DiRegisterClassRead(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue) {
    auto fn = DigdiEntryTable.DiRegisterClassRead;
    return fn ? fn(dnRegClassId, pdrvClassValue) : DI_ERR_STATE;
}

DiReturnT DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId, DiBreakpointT dbBreakpoint) {
    auto fn = DigdiEntryTable.DiBreakpointSet;
    return fn ? fn(pdnBreakpointId, dbBreakpoint) : DI_ERR_STATE;
}

DiReturnT DiBreakpointClear(DiUInt32T dnBreakpointId) {
    auto fn = DigdiEntryTable.DiBreakpointClear;
    return fn ? fn(dnBreakpointId) : DI_ERR_STATE;
}

DiReturnT DiBreakpointClearAll(void) {
    auto fn = DigdiEntryTable.DiBreakpointClearAll;
    return fn ? fn() : DI_ERR_STATE;
}

DiReturnT DiExecResetChild(void) {
    auto fn = DigdiEntryTable.DiExecResetChild;
    return fn ? fn() : DI_ERR_STATE;
}

DiReturnT DiExecSingleStep(DiUInt32T dnNrInstructions) {
    auto fn = DigdiEntryTable.DiExecSingleStep;
    return fn ? fn(dnNrInstructions) : DI_ERR_STATE;
}

DiReturnT DiExecContinueUntil(DiAddrT adrUntil) {
    auto fn = DigdiEntryTable.DiExecContinueUntil;
    return fn ? fn(adrUntil) : DI_ERR_STATE;
}

DiReturnT DiExecContinue(void) {
    auto fn = DigdiEntryTable.DiExecContinue;
    return fn ? fn() : DI_ERR_STATE;
}

DiReturnT DiExecContinueBackground(void) {
    auto fn = DigdiEntryTable.DiExecContinueBackground;
    return fn ? fn() : DI_ERR_STATE;
}

DiReturnT DiExecGetStatus(DiExitStatusT *pdesExitStatus) {
    auto fn = DigdiEntryTable.DiExecGetStatus;
    return fn ? fn(pdesExitStatus) : DI_ERR_STATE;
}

DiReturnT DiExecStop(void) {
    auto fn = DigdiEntryTable.DiExecStop;
    return fn ? fn() : DI_ERR_STATE;
}

DiReturnT DiCommGetAcceptableSettings(DiCommT dccType, const char *szAttr, char ***pszEntries,
                                      void *pReserved) {
    auto fn = DigdiEntryTable.DiCommGetAcceptableSettings;
    return fn ? fn(dccType, szAttr, pszEntries, pReserved) : DI_ERR_STATE;
}

DiReturnT DiTraceSwitchOn(DiBoolT fOn) {
    auto fn = DigdiEntryTable.DiTraceSwitchOn;
    return fn ? fn(fOn) : DI_ERR_STATE;
}

DiReturnT DiTraceGetInstructions(DiUInt32T dnNrInstr, DiInstrTraceT *pditInstrTrace) {
    auto fn = DigdiEntryTable.DiTraceGetInstructions;
    return fn ? fn(dnNrInstr, pditInstrTrace) : DI_ERR_STATE;
}

DiReturnT DiTracePrintRawInfo(DiUInt32T dnNrFrames, DiTraceTypeT dttTraceType,
                              DiPrintRawTraceT PrintRawTrace) {
    auto fn = DigdiEntryTable.DiTracePrintRawInfo;
    return fn ? fn(dnNrFrames, dttTraceType, PrintRawTrace) : DI_ERR_STATE;
}

DiReturnT DiTraceGetNrOfNewFrames(DiTraceTypeT dttTraceType, DiUInt32T dnNrMaxFrames,
                                  DiTraceNewFramesT *pdnfNewFrames) {
    auto fn = DigdiEntryTable.DiTraceGetNrOfNewFrames;
    return fn ? fn(dttTraceType, dnNrMaxFrames, pdnfNewFrames) : DI_ERR_STATE;
}

DiReturnT DiCoverageSwitchOn(DiBoolT fOn) {
    auto fn = DigdiEntryTable.DiCoverageSwitchOn;
    return fn ? fn(fOn) : DI_ERR_STATE;
}

DiReturnT DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize, DiUInt32T *pdcCoverage) {
    auto fn = DigdiEntryTable.DiCoverageGetInfo;
    return fn ? fn(daStart, dnSize, pdcCoverage) : DI_ERR_STATE;
}

DiReturnT DiProfilingSwitchOn(DiBoolT fOn) {
    auto fn = DigdiEntryTable.DiProfilingSwitchOn;
    return fn ? fn(fOn) : DI_ERR_STATE;
}

DiReturnT DiProfileGetInfo(DiProfileT *dpProfile) {
    auto fn = DigdiEntryTable.DiProfileGetInfo;
    return fn ? fn(dpProfile) : DI_ERR_STATE;
}

DiReturnT DiStateOpen(DiUInt32T *pdnStateHandle, const char *szStateName) {
    auto fn = DigdiEntryTable.DiStateOpen;
    return fn ? fn(pdnStateHandle, szStateName) : DI_ERR_STATE;
}

DiReturnT DiStateSave(DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    auto fn = DigdiEntryTable.DiStateSave;
    return fn ? fn(dnStateHandle, dnIndex) : DI_ERR_STATE;
}

DiReturnT DiStateRestore(DiUInt32T dnStateHandle, DiUInt32T dnIndex) {
    auto fn = DigdiEntryTable.DiStateRestore;
    return fn ? fn(dnStateHandle, dnIndex) : DI_ERR_STATE;
}

DiReturnT DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete) {
    auto fn = DigdiEntryTable.DiStateClose;
    return fn ? fn(dnStateHandle, fDelete) : DI_ERR_STATE;
}

DiReturnT DiMeeEnumExecEnv(DiExecEnvListT *pdExecEnv) {
    auto fn = DigdiEntryTable.DiMeeEnumExecEnv;
    return fn ? fn(pdExecEnv) : DI_ERR_STATE;
}

DiReturnT DiMeeConnect(DiUInt32T dnExecId) {
    auto fn = DigdiEntryTable.DiMeeConnect;
    return fn ? fn(dnExecId) : DI_ERR_STATE;
}

DiReturnT DiMeeGetFeatures(DiUInt32T dnExecId, DiFeaturesT *pdfFeatures) {
    auto fn = DigdiEntryTable.DiMeeGetFeatures;
    return fn ? fn(dnExecId, pdfFeatures) : DI_ERR_STATE;
}

DiReturnT DiMeeInitIO(DiUInt32T dnExecId, DiCommSetupT *pdcCommSetup) {
    auto fn = DigdiEntryTable.DiMeeInitIO;
    return fn ? fn(dnExecId, pdcCommSetup) : DI_ERR_STATE;
}

DiReturnT DiMeeSelect(DiUInt32T dnExecId) {
    auto fn = DigdiEntryTable.DiMeeSelect;
    return fn ? fn(dnExecId) : DI_ERR_STATE;
}

DiReturnT DiMeeDisconnect(DiUInt32T dnExecId, DiBoolT fClose) {
    auto fn = DigdiEntryTable.DiMeeDisconnect;
    return fn ? fn(dnExecId, fClose) : DI_ERR_STATE;
}

DiReturnT DiCpuSelect(DiUInt32T dnCpuId) {
    auto fn = DigdiEntryTable.DiCpuSelect;
    return fn ? fn(dnCpuId) : DI_ERR_STATE;
}

DiReturnT DiCpuCurrent(DiUInt32T *dnCpuId) {
    auto fn = DigdiEntryTable.DiCpuCurrent;
    return fn ? fn(dnCpuId) : DI_ERR_STATE;
}

DiReturnT DiGdiVersion(DiUInt32T *dnGdiVersion) {
    auto fn = DigdiEntryTable.DiGdiVersion;
    return fn ? fn(dnGdiVersion) : DI_ERR_STATE;
}

DiReturnT DiProcess(void *information) {
    auto fn = DigdiEntryTable.DiProcess;
    return fn ? fn(information) : DI_ERR_STATE;
}
