// Function profiling at internal breakpoints.
#pragma once

#include "target/adr.h"

struct SymProcedure;

// Records a profiling breakpoint hit at pc for the function (may be null).
void ProcessProfileBp(SymProcedure *pd, ADRT pc);
