// Services of subsystems that are not built yet (the shell and its dialogs)
// which the loader calls. They are weak references: while nothing in the program defines one,
// its address is null and the caller skips the call (or does the little the
// caller needs itself). Each declaration moves to its owner's header when
// that subsystem is built, and this file shrinks with it.
#pragma once

#include "support/compiler.h"

#define QPK_UNBUILT __attribute__((weak))

// Application shell and dialogs.
void DispLoadStatistics(void) QPK_UNBUILT;
