// Call-log wrappers of the sixty instrument entry points, the call-back
// markers and the call log's controls.
//
// Every guarded instrument call (instrument/gdi.h) goes through the wrapper
// named gdilog_ plus the entry point's name, which logs the call when the
// log is on and calls the forwarder of instrument/bind.h; its result comes
// back unchanged. Only the guards call the wrappers.
//
// gdilog_DiGdiCancel and gdilog_DiExecStop are also called from SIGINT
// handlers while another instrument call is in progress: they must stay
// async-signal-safe (no stdio, no allocation in the handler's path).
#pragma once

#include "target/di.h"

DiReturnT gdilog_DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL, DiUInt32T dnArgc,
                           char **szArgv, DiProcessEventsT UdProcessEvents);
DiReturnT gdilog_DiGdiClose(DiBoolT fClose);
DiReturnT gdilog_DiGdiGetFeatures(DiFeaturesT *pdfFeatures);
DiReturnT gdilog_DiGdiSetConfig(const char *szConfig);
DiReturnT gdilog_DiGdiInitIO(DiCommSetupT *pdcCommSetup);
DiReturnT gdilog_DiGdiInitRegisterMap(DiUInt32T dnEntries, GdiRegisterMapEntry *pdriRegister,
                                      DiUInt32T dnProgramCounter);
DiReturnT gdilog_DiGdiInitMemorySpaceMap(DiUInt32T dnEntries, GdiMemorySpaceMapEntry *dmiMemSpace);
DiReturnT gdilog_DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback);
DiReturnT gdilog_DiGdiCancel(void);
DiReturnT gdilog_DiGdiSynchronize(DiBoolT *pfUpdate);
DiReturnT gdilog_DiDirectAddMenuItem(DiUInt32T *pdnNrEntries, DiMenuItemT **pdmiMenuItem);
DiReturnT gdilog_DiDirectCommand(const char *szCommand, DiUserInfoT *pduiUserInfo);
DiReturnT gdilog_DiDirectReadNoWait(DiUInt32T dnNrToRead, char *pcBuffer, DiUInt32T *dnNrRead);
DiReturnT gdilog_DiErrorGetMessage(const char **pszErrorMsg);
DiReturnT gdilog_DiMemorySetMap(DiMemoryMapT dmmMap);
DiReturnT gdilog_DiMemoryGetMap(DiMemoryMapT *pdmmMap);
DiReturnT gdilog_DiMemorySetCpuMap(DiMemoryCpuMapT dmtcMap);
DiReturnT gdilog_DiMemoryGetCpuMap(DiMemoryCpuMapT *pdmtcMap);
DiReturnT gdilog_DiMemoryDownload(DiBoolT fUseAuxiliaryPath, DiDownloadCommandT ddcDownloadCommand,
                                  DiDownloadFormatT ddfDownloadFormat, char *pchBuffer);
DiReturnT gdilog_DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems);
DiReturnT gdilog_DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems);
DiReturnT gdilog_DiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue);
DiReturnT gdilog_DiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue);
DiReturnT gdilog_DiRegisterClassCreate(DiUInt32T *pdnRegClassId, DiUInt32T *pdnRegisterId,
                                       DiUInt32T dnRegisterIdEntries);
DiReturnT gdilog_DiRegisterClassDelete(DiUInt32T dnRegClassId);
DiReturnT gdilog_DiRegisterClassWrite(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue);
DiReturnT gdilog_DiRegisterClassRead(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue);
DiReturnT gdilog_DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId, DiBreakpointT dbBreakpoint);
DiReturnT gdilog_DiBreakpointClear(DiUInt32T dnBreakpointId);
DiReturnT gdilog_DiBreakpointClearAll(void);
DiReturnT gdilog_DiExecResetChild(void);
DiReturnT gdilog_DiExecSingleStep(DiUInt32T dnNrInstructions);
DiReturnT gdilog_DiExecContinueUntil(DiAddrT adrUntil);
DiReturnT gdilog_DiExecContinue(void);
DiReturnT gdilog_DiExecContinueBackground(void);
DiReturnT gdilog_DiExecGetStatus(DiExitStatusT *pdesExitStatus);
DiReturnT gdilog_DiExecStop(void);
DiReturnT gdilog_DiCommGetAcceptableSettings(DiCommT dccType, const char *szAttr,
                                             char ***pszEntries, void *pReserved);
DiReturnT gdilog_DiTraceSwitchOn(DiBoolT fOn);
DiReturnT gdilog_DiTraceGetInstructions(DiUInt32T dnNrInstr, DiInstrTraceT *pditInstrTrace);
DiReturnT gdilog_DiTracePrintRawInfo(DiUInt32T dnNrFrames, DiTraceTypeT dttTraceType,
                                     DiPrintRawTraceT PrintRawTrace);
DiReturnT gdilog_DiTraceGetNrOfNewFrames(DiTraceTypeT dttTraceType, DiUInt32T dnNrMaxFrames,
                                         DiTraceNewFramesT *pdnfNewFrames);
DiReturnT gdilog_DiCoverageSwitchOn(DiBoolT fOn);
DiReturnT gdilog_DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize, DiUInt32T *pdcCoverage);
DiReturnT gdilog_DiProfilingSwitchOn(DiBoolT fOn);
DiReturnT gdilog_DiProfileGetInfo(DiProfileT *dpProfile);
DiReturnT gdilog_DiStateOpen(DiUInt32T *pdnStateHandle, const char *szStateName);
DiReturnT gdilog_DiStateSave(DiUInt32T dnStateHandle, DiUInt32T dnIndex);
DiReturnT gdilog_DiStateRestore(DiUInt32T dnStateHandle, DiUInt32T dnIndex);
DiReturnT gdilog_DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete);
DiReturnT gdilog_DiMeeEnumExecEnv(DiExecEnvListT *pdExecEnv);
DiReturnT gdilog_DiMeeConnect(DiUInt32T dnExecId);
DiReturnT gdilog_DiMeeGetFeatures(DiUInt32T dnExecId, DiFeaturesT *pdfFeatures);
DiReturnT gdilog_DiMeeInitIO(DiUInt32T dnExecId, DiCommSetupT *pdcCommSetup);
DiReturnT gdilog_DiMeeSelect(DiUInt32T dnExecId);
DiReturnT gdilog_DiMeeDisconnect(DiUInt32T dnExecId, DiBoolT fClose);
DiReturnT gdilog_DiCpuSelect(DiUInt32T dnCpuId);
DiReturnT gdilog_DiCpuCurrent(DiUInt32T *dnCpuId);
DiReturnT gdilog_DiGdiVersion(DiUInt32T *dnGdiVersion);
DiReturnT gdilog_DiProcess(void *information);

// Start and end lines of an instrument call-back of the given kind (DI_CB_
// bits); written only while the log is on and not suspended.
void gdilog_EnterCallback(DiUInt32T type);
void gdilog_LeaveCallback(DiUInt32T type);

// Controls: flush after every piece (nonzero: on); open the file and start;
// write out, close and stop; suspend; resume; the on and suspended flags.
void gdilog_set_direct_flushing_of_log(int flag);
void gdilog_start_logging(const char *path);
void gdilog_stop_logging(void);
void gdilog_suspend_logging(void);
void gdilog_resume_logging(void);
void gdilog_status(int *on, int *suspended);
