// The smaller services of the instrument layer: capability tests on the
// features record, instrument breakpoints of every kind for the breakpoint
// library, trace data, direct commands with their answers, the target's
// execution state, CPU selection, and the call-backs through which the
// instrument asks for communication logging, expression values and label
// texts (their workers also serve the rest of the system).
#pragma once

#include <cstdint>

#include "support/compiler.h"
#include "target/adr.h"
#include "target/di.h"

// --- Boxes ---------------------------------------------------------------------------

// A box with an OK button at the level (GROUND_BOX_NOTE or GROUND_BOX_ERROR
// of support/ground.h), its text formatted into 4,096 bytes as the shell's
// boxes are.
void GdiBox(int level, const char *fmt, ...) QPK_PRINTF(2, 3);

// --- Capabilities (0 without a process record) ----------------------------------------

// 1 when the library is loaded and the instrument runs the target in the
// background itself.
int GdiBackgrModeAvailable(void);
// 6 when trace kinds 2 and 4 are available, or-ed with 1 for trace kind 1.
int GdiTraceAvailable(void);
// 1 when the instrument needs a communication set-up.
int GdiCommSetupRequired(void);
int GdiDataBpAvailable(void);

// --- Instrument breakpoints -----------------------------------------------------------
// Placing answers 1 and the instrument's id, or 0 after a note.

// *method in: the method asked for; out: the one the instrument used.
int GdiInstallBp(DiAddrT address, uint32_t size, DiBpMethodT *method, uint32_t *id);
// kind: an access kind 2 to 14.
int GdiInstallDataBp(ADRT address, uint32_t kind, uint32_t size, uint32_t value, uint32_t *id);
int GdiInstallTimeBp(DiValueT time, uint32_t *id);
int GdiInstallCyclesBp(DiValueT count, uint32_t *id);
int GdiInstallInstructionsBp(DiValueT count, uint32_t *id);
// 1 when removed; 0 after a note when report is set.
int GdiRemoveBp(uint32_t id, int report);
int GdiRemoveDataBp(uint32_t id, int report);
int GdiRemoveTimeBp(uint32_t id, int report);
int GdiRemoveCyclesBp(uint32_t id, int report);
int GdiRemoveInstructionsBp(uint32_t id, int report);

// --- Trace -----------------------------------------------------------------------------

// How many trace frames of the kind (1, 2 or 4) to fetch, at most count;
// *text (may be null) gets the status line. Once after a reset: count.
int GdiGetTraceOptimNrInstr(int kind, int count, const char **text);
void GdiResetTraceOptimNrInstr(void);
// Fetches up to count traced instruction addresses; how many came.
int GdiGetTrace(int count, ADRT *addresses);
// Allocates the entries GdiGetTrace fetches (array_alloc; tests put their own here).
extern void *(*vGdiTraceArrayAlloc)(int count, int16_t size);
int GdiGetTraceRaw(DiPrintRawTraceT print, uint32_t frames);

// --- Others ----------------------------------------------------------------------------

// Sends a direct command and prints the instrument's answer.
void GdiDirectCommandAndReadNoWait(const char *text);
// 0 running, 1 stopped, 2 unknown.
int GdiTargetExecutionState(void);
// 1 when the CPU was selected, else 0.
int GdiSelectCpu(uint32_t number);
// The instrument's current CPU; 0 for single-CPU instruments or on failure.
uint32_t GdiCurrentCpuNumber(void);
// Evaluates an expression for the instrument; a DiReturnT.
DiReturnT GdiUdEvalExpression(const char *text, DiExprResultT *result);
// The label text of an instrument address (in a buffer of this module); 0.
int GdiUdAddressToSymbol(DiAddrT address, DiBoolT code, const char **text);

// --- Call-backs (registered for DI_CB_LOG, DI_CB_EVAL_EXPR, DI_CB_ADDRTOSYMBOL) ---------

DiCallbackT GdiCommLog(DiCallbackT kind, DiUInt32T length, const char *text);
DiCallbackT GdiEvalExpression(DiCallbackT kind, const char *text, DiExprResultT *result,
                              DiReturnT *code);
DiCallbackT GdiAddressToSymbol(DiCallbackT kind, DiAddrT address, DiBoolT code, const char **text,
                               DiReturnT *result);
