// Stepping the target program by source line or machine instruction, into
// calls or over them, stepping off the breakpoints that only serve the
// target. SingleStep, StepOffBp and FSteppingOffBp are declared with the
// run request in exec/run.h.
#pragma once

struct bp_breakpoint_t;

#include "target/adr.h"

// Places the breakpoints and continues to the address, stepping off and
// going on from the served breakpoints met on the way; 1 when the address
// or a stopping breakpoint was reached, 0 otherwise.
int SingleStepContinueHLLStep(ADRT address);
// 1 for a breakpoint whose stop serves the target (internal SIO, FSS or
// ARGCV, a probe point, a pass count not used up); 0 for none or one that
// stops the program.
int bp_is_served_breakpoint(bp_breakpoint_t *bp);
// 1 when pc is where the program ends: the record's exit address, or the
// run-time library's exit label when the program names none.
int AtProgramExit(ADRT pc);
