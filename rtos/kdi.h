// Kernel awareness: the register path through which the debugger reads and
// writes the registers of the selected kernel task. While no kernel-awareness
// library is loaded it is the instrument's own guarded register access.
#pragma once

#include "instrument/di.h"

// Reads register reg of the selected task into *value: with a library, 0 or 5
// on failure; without one, the result of gdi_KdiRegisterRead.
int TaskRegisterRead(DiUInt32T reg, DiRegisterValueT *value);
// Writes register reg of the selected task: with a library, 0 or 5; without
// one, the result of gdi_KdiRegisterWrite.
int TaskRegisterWrite(DiUInt32T reg, DiRegisterValueT value);
