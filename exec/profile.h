// Function profiling at internal breakpoints.
#pragma once

#include "target/adr.h"

struct SymProcedure;

// Records a profiling breakpoint hit at pc for the function (may be null).
void ProcessProfileBp(SymProcedure *pd, ADRT pc);

// At a program reset: the recorded coverage, profiling and breakpoint
// profiling data are cleared, so that each run starts with none.
void ResetCoverage(void);
void ResetProfiling(void);
void ResetBpProfiling(void);
