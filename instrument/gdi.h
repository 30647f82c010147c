// Guarded calls into the debug-instrument library: one guard per entry point,
// named gdi_ plus the entry point's name, with its parameters and result.
//
// Every instrument call of the system goes through a guard, which calls the
// call-log wrapper (calllog/gdilog.h), which calls the forwarder
// (instrument/bind.h). The guards keep the system single-entry towards the
// instrument: a locked guard refuses while another guarded call holds the
// interface, except from inside a call-back, and answers as listed below
// without calling the instrument. Ctrl-C during a guarded call is only
// recorded (a second one asks the instrument to cancel); the guards that
// unwind abandon the command once the call has returned. The same module
// keeps the interface semaphore that the command interpreter takes for a
// whole command, and the depth of call-backs in service.
#pragma once

#include "target/di.h"

struct PRR;

// --- Interface semaphore, call-backs, nesting ------------------------------------

// 1 while an instrument call is in progress (the fatal-signal handler asks).
int gdi_ExecutingGdiInterfaceCall(void);
// Takes the semaphore and answers 1 when it is free and either no guarded
// call holds the interface or a call-back is being serviced; else 0.
int gdi_GotInterfaceAccess(void);
// Frees the semaphore ("gdi_interface_semaphore was not set\n" first when it
// was not taken).
void gdi_ReleaseInterfaceLock(void);
// Every call-back of the system runs between these two, with its kind.
void gdi_StartServicingGdiCallback(DiUInt32T kind);
void gdi_StopServicingGdiCallback(DiUInt32T kind);
// The event pump the instrument calls saves the call-back depth (set to 0)
// around its GUI work and restores it.
int gdi_SuspendServicingGdiCallbacks(void);
void gdi_ResumeServicingGdiCallbacks(int saved);

// --- Call-log controls (plain forwards to the call log) ----------------------------

void gdi_logging_set_direct_flushing(int flag);
void gdi_start_logging(const char *path);
void gdi_stop_logging(void);
void gdi_suspend_logging(void);
void gdi_resume_logging(void);
void gdi_logging_status(int *on, int *suspended);

// --- Locked guards -------------------------------------------------------------------
// Refused while another guarded call holds the interface (outside call-backs).

// Refused: every item's status becomes 3 (DI_VS_UNKNOWN), result 0. A Ctrl-C
// during the call is only recorded.
DiReturnT gdi_DiMemoryRead(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems);
// As gdi_DiMemoryRead, but a Ctrl-C during the call abandons the command.
DiReturnT gdi_DiMemoryRead_allow_longjmp(DiAddrT daTarget, DiMemValueT *pdmvBuffer,
                                         DiUInt32T dnBufferItems);
// Abandons the command after a Ctrl-C. Refused: message, 5.
DiReturnT gdi_DiMemoryWrite(DiAddrT daTarget, DiMemValueT *pdmvBuffer, DiUInt32T dnBufferItems);
// The instrument's own register access. Refused: the read gives status 3 and
// result 0; the write writes a message and answers 5.
DiReturnT gdi_KdiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue);
DiReturnT gdi_KdiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue);
// Refused: a message and 5.
DiReturnT gdi_DiDirectCommand(const char *szCommand, DiUserInfoT *pduiUserInfo);
DiReturnT gdi_DiDirectReadNoWait(DiUInt32T dnNrToRead, char *pcBuffer, DiUInt32T *dnNrRead);
DiReturnT gdi_DiCoverageGetInfo(DiAddrT daStart, DiUInt32T dnSize, DiUInt32T *pdcCoverage);
DiReturnT gdi_DiProfileGetInfo(DiProfileT *dpProfile);
// Also resets the interrupt state of the current process before the call
// and runs the register hook after it.
DiReturnT gdi_DiExecResetChild(void);
DiReturnT gdi_DiBreakpointSet(DiBreakpointIdT *pdnBreakpointId, DiBreakpointT dbBreakpoint);
DiReturnT gdi_DiBreakpointClear(DiUInt32T dnBreakpointId);
DiReturnT gdi_DiBreakpointClearAll(void);
DiReturnT gdi_DiMeeEnumExecEnv(DiExecEnvListT *pdExecEnv);

// --- Run guards ------------------------------------------------------------------------
// Locked, but the SIGINT handler in force is left alone (the run-time one);
// refused: a message and 5.

DiReturnT gdi_DiExecSingleStep(DiUInt32T dnNrInstructions);
DiReturnT gdi_DiExecContinueUntil(DiAddrT adrUntil);
DiReturnT gdi_DiExecContinue(void);
DiReturnT gdi_DiExecContinueBackground(void);

// Called with the result after a continue (and the address after a
// continue-until) when set; their answer is returned instead. Nothing in the
// system sets them.
extern DiReturnT (*gdi_xs_post_DiExecContinue)(DiReturnT result);
extern DiReturnT (*gdi_xs_post_DiExecContinueUntil)(DiReturnT result, DiAddrT adrUntil);

// --- Special guards --------------------------------------------------------------------

// Sets *text to the instrument's text for its last error ("no error message
// available" when it has none); the text stays the instrument's. Never
// refused; returns 0.
int gdi_DiErrorGetMessage(const char **text);
// Asks the instrument to cancel the call in progress and returns the
// instrument's code (0: cancelled or nothing to cancel; DI_OK also when no
// library is bound). Made for signal handlers.
int gdi_DiGdiCancel(void);
// Stops the running target; usable while it runs and from signal handlers.
DiReturnT gdi_DiExecStop(void);
// Polled while the run command holds the interface: no lock.
DiReturnT gdi_DiExecGetStatus(DiExitStatusT *pdesExitStatus);
// The system's register access: the selected kernel task's registers when a
// kernel-awareness library is loaded, else gdi_KdiRegisterRead/Write.
DiReturnT gdi_DiRegisterRead(DiUInt32T dnRegNumber, DiRegisterValueT *drvValue);
DiReturnT gdi_DiRegisterWrite(DiUInt32T dnRegNumber, DiRegisterValueT drvValue);

// --- Unlocked guards --------------------------------------------------------------------
// Never refused; a Ctrl-C during the call is recorded, and abandons the
// command only for gdi_DiMemoryDownload.

// Sessions opened so far: a facility switched on in an earlier session is
// off in a new one, whatever the settings say.
uint32_t gdi_SessionNumber(void);
DiReturnT gdi_DiGdiOpen(DiUInt32T dnGdiVersionH, DiUInt32T dnGdiVersionL, DiUInt32T dnArgc,
                        char **szArgv, DiProcessEventsT UdProcessEvents);
DiReturnT gdi_DiGdiClose(DiBoolT fClose);
DiReturnT gdi_DiGdiGetFeatures(DiFeaturesT *pdfFeatures);
DiReturnT gdi_DiGdiSetConfig(const char *szConfig);
DiReturnT gdi_DiGdiInitIO(DiCommSetupT *pdcCommSetup);
DiReturnT gdi_DiGdiInitRegisterMap(DiUInt32T dnEntries, GdiRegisterMapEntry *pdriRegister,
                                   DiUInt32T dnProgramCounter);
DiReturnT gdi_DiGdiInitMemorySpaceMap(DiUInt32T dnEntries, GdiMemorySpaceMapEntry *dmiMemSpace);
DiReturnT gdi_DiGdiAddCallback(DiCallbackT dcCallbackType, DiCallbackFnT Callback);
DiReturnT gdi_DiGdiSynchronize(DiBoolT *pfUpdate);
DiReturnT gdi_DiDirectAddMenuItem(DiUInt32T *pdnNrEntries, DiMenuItemT **pdmiMenuItem);
DiReturnT gdi_DiMemorySetMap(DiMemoryMapT dmmMap);
DiReturnT gdi_DiMemoryGetMap(DiMemoryMapT *pdmmMap);
DiReturnT gdi_DiMemorySetCpuMap(DiMemoryCpuMapT dmtcMap);
DiReturnT gdi_DiMemoryGetCpuMap(DiMemoryCpuMapT *pdmtcMap);
DiReturnT gdi_DiMemoryDownload(DiBoolT fUseAuxiliaryPath, DiDownloadCommandT ddcDownloadCommand,
                               DiDownloadFormatT ddfDownloadFormat, char *pchBuffer);
DiReturnT gdi_DiRegisterClassCreate(DiUInt32T *pdnRegClassId, DiUInt32T *pdnRegisterId,
                                    DiUInt32T dnRegisterIdEntries);
DiReturnT gdi_DiRegisterClassDelete(DiUInt32T dnRegClassId);
DiReturnT gdi_DiRegisterClassWrite(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue);
DiReturnT gdi_DiRegisterClassRead(DiUInt32T dnRegClassId, DiRegisterValueT *pdrvClassValue);
DiReturnT gdi_DiCommGetAcceptableSettings(DiCommT dccType, const char *szAttr, char ***pszEntries,
                                          void *pReserved);
DiReturnT gdi_DiTraceSwitchOn(DiBoolT fOn);
DiReturnT gdi_DiTraceGetInstructions(DiUInt32T dnNrInstr, DiInstrTraceT *pditInstrTrace);
DiReturnT gdi_DiTracePrintRawInfo(DiUInt32T dnNrFrames, DiTraceTypeT dttTraceType,
                                  DiPrintRawTraceT PrintRawTrace);
DiReturnT gdi_DiTraceGetNrOfNewFrames(DiTraceTypeT dttTraceType, DiUInt32T dnNrMaxFrames,
                                      DiTraceNewFramesT *pdnfNewFrames);
DiReturnT gdi_DiCoverageSwitchOn(DiBoolT fOn);
DiReturnT gdi_DiProfilingSwitchOn(DiBoolT fOn);
DiReturnT gdi_DiStateOpen(DiUInt32T *pdnStateHandle, const char *szStateName);
DiReturnT gdi_DiStateSave(DiUInt32T dnStateHandle, DiUInt32T dnIndex);
DiReturnT gdi_DiStateRestore(DiUInt32T dnStateHandle, DiUInt32T dnIndex);
DiReturnT gdi_DiStateClose(DiUInt32T dnStateHandle, DiBoolT fDelete);
DiReturnT gdi_DiMeeConnect(DiUInt32T dnExecId);
DiReturnT gdi_DiMeeGetFeatures(DiUInt32T dnExecId, DiFeaturesT *pdfFeatures);
DiReturnT gdi_DiMeeInitIO(DiUInt32T dnExecId, DiCommSetupT *pdcCommSetup);
DiReturnT gdi_DiMeeSelect(DiUInt32T dnExecId);
DiReturnT gdi_DiMeeDisconnect(DiUInt32T dnExecId, DiBoolT fClose);
DiReturnT gdi_DiCpuSelect(DiUInt32T dnCpuId);
DiReturnT gdi_DiCpuCurrent(DiUInt32T *dnCpuId);
DiReturnT gdi_DiGdiVersion(DiUInt32T *dnGdiVersion);
DiReturnT gdi_DiProcess(void *information);

// --- Session set-up that the guards call ------------------------------------------------

// The hook run after a target reset; empty.
void GdiInitRegisters(void);

// Instrument communication debugging messages on (non-zero) or off.
extern int vfCommDebug;
