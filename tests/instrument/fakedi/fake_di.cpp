// A debug-instrument library for the binding tests: all sixty entry points
// with C linkage, each answering DI_OK (DiGdiVersion gives the interface
// version, DiErrorGetMessage a text of its own, DiStateClose records its
// arguments). The test build links it once whole and once per entry point
// with that one name hidden.
#include "target/di.h"

// Stands in for a debug instrument with functions that ignore their arguments and report success
// at once, so a caller finds a working binding but gets no data from it. Output parameters keep
// what the caller put there, apart from those of the version and error-text queries. The only
// state is one static record: DiStateClose fills it and fakedi_probe hands out its address, so a
// test can compare what it passed with what arrived. No call depends on an earlier one, so they
// may come in any order.
struct FakeDiProbe {
    DiUInt32T stateHandle;
    DiBoolT deleteFlag;
};

// Static storage starts out zeroed, so a record of 0 and 0 looks the same before a close and after
// DiStateClose(0, 0). A test needs other values to prove that the call arrived.
static FakeDiProbe probe;

// Hands out the record itself, not a copy: the pointer stays the library's, must not be freed, and
// shows later closes without a new call.
extern "C" DI_EXPORT FakeDiProbe *fakedi_probe(void) {
    return &probe;
}

// The definitions do not say extern "C" themselves; they take the linkage from their declarations
// in di.h. A parameter list that differs from the header would define a C++ overload instead, and
// the plain name would be missing from the library.
DiReturnT DiGdiOpen(DiUInt32T, DiUInt32T, DiUInt32T, char **, DiProcessEventsT) {
    return DI_OK;
}

DiReturnT DiGdiClose(DiBoolT) {
    return DI_OK;
}

DiReturnT DiGdiGetFeatures(DiFeaturesT *) {
    return DI_OK;
}

DiReturnT DiGdiSetConfig(const char *) {
    return DI_OK;
}

DiReturnT DiGdiInitIO(DiCommSetupT *) {
    return DI_OK;
}

DiReturnT DiGdiInitRegisterMap(DiUInt32T, GdiRegisterMapEntry *, DiUInt32T) {
    return DI_OK;
}

DiReturnT DiGdiInitMemorySpaceMap(DiUInt32T, GdiMemorySpaceMapEntry *) {
    return DI_OK;
}

DiReturnT DiGdiAddCallback(DiCallbackT, DiCallbackFnT) {
    return DI_OK;
}

DiReturnT DiGdiCancel(void) {
    return DI_OK;
}

DiReturnT DiGdiSynchronize(DiBoolT *) {
    return DI_OK;
}

DiReturnT DiDirectAddMenuItem(DiUInt32T *, DiMenuItemT **) {
    return DI_OK;
}

DiReturnT DiDirectCommand(const char *, DiUserInfoT *) {
    return DI_OK;
}

DiReturnT DiDirectReadNoWait(DiUInt32T, char *, DiUInt32T *) {
    return DI_OK;
}

DiReturnT DiErrorGetMessage(const char **pszErrorMsg) {
    if (pszErrorMsg) *pszErrorMsg = "fake instrument error";
    return DI_OK;
}

DiReturnT DiMemorySetMap(DiMemoryMapT) {
    return DI_OK;
}

DiReturnT DiMemoryGetMap(DiMemoryMapT *) {
    return DI_OK;
}

DiReturnT DiMemorySetCpuMap(DiMemoryCpuMapT) {
    return DI_OK;
}

DiReturnT DiMemoryGetCpuMap(DiMemoryCpuMapT *) {
    return DI_OK;
}

DiReturnT DiMemoryDownload(DiBoolT, DiDownloadCommandT, DiDownloadFormatT, char *) {
    return DI_OK;
}

DiReturnT DiMemoryWrite(DiAddrT, DiMemValueT *, DiUInt32T) {
    return DI_OK;
}

// The buffer is not filled, so a caller that looks at it after DI_OK sees its own earlier
// contents.
DiReturnT DiMemoryRead(DiAddrT, DiMemValueT *, DiUInt32T) {
    return DI_OK;
}

DiReturnT DiRegisterWrite(DiUInt32T, DiRegisterValueT) {
    return DI_OK;
}

DiReturnT DiRegisterRead(DiUInt32T, DiRegisterValueT *) {
    return DI_OK;
}

DiReturnT DiRegisterClassCreate(DiUInt32T *, DiUInt32T *, DiUInt32T) {
    return DI_OK;
}

DiReturnT DiRegisterClassDelete(DiUInt32T) {
    return DI_OK;
}

DiReturnT DiRegisterClassWrite(DiUInt32T, DiRegisterValueT *) {
    return DI_OK;
}

DiReturnT DiRegisterClassRead(DiUInt32T, DiRegisterValueT *) {
    return DI_OK;
}

DiReturnT DiBreakpointSet(DiBreakpointIdT *, DiBreakpointT) {
    return DI_OK;
}

DiReturnT DiBreakpointClear(DiUInt32T) {
    return DI_OK;
}

DiReturnT DiBreakpointClearAll(void) {
    return DI_OK;
}

DiReturnT DiExecResetChild(void) {
    return DI_OK;
}

DiReturnT DiExecSingleStep(DiUInt32T) {
    return DI_OK;
}

DiReturnT DiExecContinueUntil(DiAddrT) {
    return DI_OK;
}

DiReturnT DiExecContinue(void) {
    return DI_OK;
}

DiReturnT DiExecContinueBackground(void) {
    return DI_OK;
}

DiReturnT DiExecGetStatus(DiExitStatusT *) {
    return DI_OK;
}

DiReturnT DiExecStop(void) {
    return DI_OK;
}

DiReturnT DiCommGetAcceptableSettings(DiCommT, const char *, char ***, void *) {
    return DI_OK;
}

DiReturnT DiTraceSwitchOn(DiBoolT) {
    return DI_OK;
}

DiReturnT DiTraceGetInstructions(DiUInt32T, DiInstrTraceT *) {
    return DI_OK;
}

DiReturnT DiTracePrintRawInfo(DiUInt32T, DiTraceTypeT, DiPrintRawTraceT) {
    return DI_OK;
}

DiReturnT DiTraceGetNrOfNewFrames(DiTraceTypeT, DiUInt32T, DiTraceNewFramesT *) {
    return DI_OK;
}

DiReturnT DiCoverageSwitchOn(DiBoolT) {
    return DI_OK;
}

DiReturnT DiCoverageGetInfo(DiAddrT, DiUInt32T, DiUInt32T *) {
    return DI_OK;
}

DiReturnT DiProfilingSwitchOn(DiBoolT) {
    return DI_OK;
}

DiReturnT DiProfileGetInfo(DiProfileT *) {
    return DI_OK;
}

// No handle is written, so the one later given to DiStateClose is the caller's own choice.
DiReturnT DiStateOpen(DiUInt32T *, const char *) {
    return DI_OK;
}

DiReturnT DiStateSave(DiUInt32T, DiUInt32T) {
    return DI_OK;
}

DiReturnT DiStateRestore(DiUInt32T, DiUInt32T) {
    return DI_OK;
}

// Takes any handle, opened or not, and the last call wins: after DiStateClose(7, 1) the record
// holds 7 and 1.
DiReturnT DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete) {
    probe.stateHandle = dnStateHandle;
    probe.deleteFlag = fDelete;
    return DI_OK;
}

DiReturnT DiMeeEnumExecEnv(DiExecEnvListT *) {
    return DI_OK;
}

DiReturnT DiMeeConnect(DiUInt32T) {
    return DI_OK;
}

DiReturnT DiMeeGetFeatures(DiUInt32T, DiFeaturesT *) {
    return DI_OK;
}

DiReturnT DiMeeInitIO(DiUInt32T, DiCommSetupT *) {
    return DI_OK;
}

DiReturnT DiMeeSelect(DiUInt32T) {
    return DI_OK;
}

DiReturnT DiMeeDisconnect(DiUInt32T, DiBoolT) {
    return DI_OK;
}

DiReturnT DiCpuSelect(DiUInt32T) {
    return DI_OK;
}

DiReturnT DiCpuCurrent(DiUInt32T *) {
    return DI_OK;
}

// The number is compiled in from di.h. old_version.cpp renames this function by a macro while
// including the file, then defines its own, so the name must stay an ordinary token here.
DiReturnT DiGdiVersion(DiUInt32T *dnGdiVersion) {
    if (dnGdiVersion) *dnGdiVersion = DI_INTERFACE_VERSION;
    return DI_OK;
}

DiReturnT DiProcess(void *) {
    return DI_OK;
}
