// The target entry points ("Em" interface) of the DSP56xxx behind a debug
// instrument: register snapshots, the process record's position from the
// registers, the instrument's breakpoint mode, the download preparation (it
// hooks the S-record memory-space selection of loader/image.h into the image
// reader through cpu/hooks.h), the link-kind questions, and the neutral
// hooks that callers may call unconditionally. GetBlock and PutBlock are
// declared with the instrument's memory access (instrument/mem.h,
// instrument/glue_block.cpp).
#pragma once

#include <cstdint>

#include "target/target.h"

enum { GLUE_REGS = 62, GLUE_APPL_NAME = 63 };

// 1 when register i takes part in a snapshot: not hidden, readable and
// writable, and supported by the instrument.
int GlueRegTakesPart(int reg);
RegValue *SaveRegs(RegValue *regs);
RegValue *RestoreRegs(RegValue *regs);
void ReadState(void);

int EmDownloadInit(int value, void *context);
void EmDownloadFinish(void);
int EmLanAvailable(void);
int EmInitCommSetupRequired(void);
void EmApplName(const char **mfk, const char **name, const char **name2, const char **ab);
void EmVersion(void);
void EmListRegs(void);
int EmFinishCommand(int value);
[[noreturn]] void DoProc(void);

// --- Run, wait, trace and capability entry points (forwards to the instrument
// layer) ---------------------------------------------------------------------------

struct PRR;
typedef void (*DiPrintRawTraceT)(const char *text);

// GdiPTrace of the run kind; 1 when the target was started.
int PTrace(int16_t kind, int16_t pid, ADRT adr, long count);
// GdiWaiter with the stepping-off flag as its quiet argument; returns kind.
int16_t Waiter(int16_t kind, int16_t pid);
int16_t GetTraceOptimNrInstr(int kind, int count, const char **text);
void ResetTraceOptimNrInstr(void);
int16_t GetTrace(int16_t count, ADRT *addresses);
int GetTraceRaw(DiPrintRawTraceT print, uint32_t frames);
int EmBackgrModeAvailable(void);
int EmCommSetupRequired(void);
// A new process: it uses no user stack.
void EmInitProcess(PRR *prr);
// Before a process record is reused; nothing on this target.
void EmFinishProcess(void);
// Procedure-call clean-up of a process record; nothing on this target.
PRR *FreeDoProc(PRR *prr);

// Neutral hooks: nothing to do on this target.
int CpuHLLSingleStepEnteredFunctionPointer(void);
int CpuHLLSingleStepEnteredLongjmp(void);
int ProcAvailable(void);
int EmCustomTraceAvailable(void);
int invoke_dlg523(void);
int EmTpat(void);
int EmTrng(void);
int EmInitQPKStartupRequired(void);
int BreakOnExitAvailable(void);
// Successors of the instruction at pc into succ: none on this target (the
// instrument single-steps itself).
int NextInstructionAddresses(ADRT pc, ADRT *succ);
long EmSystem(long value);
long EmCustomTrace(long value);
long EmPrepareExec(long value);
long FixPc(long value);
long GetEquates(long value);
long EmTstart(long value);
long EmThalt(long value);
long EmReset(long value);
long EmTcf(long value);
long EmTg(long value);
long EmTsto(long value);
long EmTpq(long value);
long EmTcq(long value);
long EmTp(long value);
long GetStatus(long value);
long GetATrace(long value);
long EmPoll(long value);
long EmWait(long value);
long EmStop(long value);
const char *EmTargetPrompt(void);
