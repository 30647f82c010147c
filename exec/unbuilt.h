// Services of subsystems that are not built yet (the shell and its dialogs)
// which the process record and the loader call. They are weak references: while nothing in the program defines one,
// its address is null and the caller skips the call (or does the little the
// caller needs itself). Each declaration moves to its owner's header when
// that subsystem is built, and this file shrinks with it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "support/compiler.h"
#include "symbols/symbols.h"
#include "target/target.h"

struct PRR;

#define QPK_UNBUILT __attribute__((weak))

// Application shell and dialogs.
void DispLoadStatistics(void) QPK_UNBUILT;
