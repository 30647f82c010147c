// Stop-cause decoding: what a stop of the target means (breakpoints with
// their counts, commands and probe points, service requests of the target
// program, profiling and task-bound breakpoints, the end of the program,
// user and external stops), and the temporary breakpoints that steps and
// runs until an address place. The instrument layer's run reads the target
// state at each stop and reaches these through its hooks
// (exec/instrument_hooks.cpp installs them).
#pragma once

#include "target/adr.h"
#include "target/di.h"

struct bp_breakpoint_t;

// Decodes one stop whose state has been read, as GdiServiceStoppedTarget
// answers: *show 1 print the position, 0 source window only, -1 none; 1
// when the stop is final, 0 when the target runs again. kind is the run
// kind of restarts.
int GdiDecodeStop(DiExitStatusT *status, int kind, int *show, int *again, int interrupted);
// Adds and installs a temporary code breakpoint ("remove_when_halted") at
// the address; null when it could not be had.
bp_breakpoint_t *GdiPlaceTemporaryBp(ADRT adr);
// Removes the breakpoint from the current record's admin.
void GdiRemoveBp(bp_breakpoint_t *bp);
// Removes every temporary breakpoint of the current record.
void GdiRemoveTemporaryBps(void);
// The breakpoint's commands with user macros expanded, stored as its
// "expanded_commands" option; a new heap text (the caller frees it), or
// null when it has none. Commands of 4096 characters or more are refused
// with a message.
char *GdiExpandBpCommands(bp_breakpoint_t *bp);
