// Running and resetting the program: the run request of the interpreter's
// run and step commands, which places the breakpoints, steps off one at the
// program counter and starts the target through the instrument layer; the
// program and target resets and the reset-and-run.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct bp_breakpoint_t;

// Run requests, passed on to GdiPTrace unchanged.
enum RunRequest { RR_CONTINUE = 0, RR_SINGLE_STEP = 1, RR_COUNT_OR_UNTIL = 2, RR_BACKGROUND = 3 };

// Starts a run of the request (address -1 unless running until one; count
// 0 or an instruction count). 1 when the target runs and the caller must
// wait for it; 0 when nothing runs. *stopped is 1 when the target stopped
// or did not start during the call; hitinfo (may be null) gets the
// assertion that stopped the run. Failures to place breakpoints are user
// errors.
int RunProcess(int16_t request, ADRT address, long count, int *stopped, int32_t *hitinfo);
// Non-zero while the debugger steps off a breakpoint.
int FSteppingOffBp(void);
// The stepping-off flag itself, for stepping code that steps off a
// breakpoint on its own; whoever sets it clears it on every way out.
extern int32_t vfSteppingOffBp;
// Withdraws the breakpoint at the PC and single-steps until the PC leaves
// its start; it is not installed again here. Returns 0; *stopped is 1 when
// a step did not start or its wait ended for good (end, halt, Ctrl-C);
// *cont (may be null) is the last wait's request to go on.
int StepOffBp(bp_breakpoint_t *bp, int *stopped, int *cont);
// Runs the program to its main entry with the assertions disarmed, then
// arms them: 1 when it ran and was waited for, 0 when it stopped or did
// not start.
int ExecInit(void);

// Prepares a run or step, noting that the target executes.
void PrepareExec(void);
// One step of the kind (4 "s", 5 "si", 6 "S", 7 "Si"); 0 when stepping
// must end.
int SingleStep(int kind, int flag);

// Resets the debugger's state of the program (streams, terminals, coverage,
// profiling, memory cache, simulated I/O, kernel task context), sets the PC
// to the start address and shows it; quiet non-zero: no warnings.
void ResetProgram(int quiet);
// The debugger's state of a target that starts afresh: target I/O streams,
// terminals, coverage, profiling and the memory cache.
void ResetTargetState(void);
// Resets the target through the instrument (its error text is a user
// error), then sets the PC to the start address.
void ResetChild(int quiet);
void ResetSystem(void);
// The state resets of ResetProgram alone.
void PrepareResetProgram(void);
// Sets the PC to the start address and runs the program (with active
// assertions, freely to the main entry first); *stopped (may be null) is
// the stop flag of the last RunProcess.
void ResetAndRun(int *stopped);
