// Printing the call stack of the stopped target: the stack trace with the
// parameters and locals of each frame, and one frame. The walk itself (levels,
// the frame of a function) is the symbol tables' (symbols/symbols.h); the
// values are printed as expressions display them.
#pragma once

#include <cstdint>

#include "target/adr.h"

// Prints at most count frames (with a level number when count is above 1),
// their parameters and, when asked, their locals; nothing while the target
// is not stopped.
void StackTrace(int16_t count, int16_t locals);
// Prints one frame: one line (name, parameters, source position) or, with
// onePerLine, its parameters and locals one per line.
void DispFrame(ADRT pc, ADRT fp, ADRT ap, int locals, int params, int onePerLine);
