// Kernel support over a kernel-awareness library: the nineteen dispatch
// slots (rtos/kernel.h) answered by the library's KdiGetList requests, for a
// library that describes a kernel.
//
// The register slots of this implementation:
//   GetTaskReg(context, reg, value): value is a DiRegisterValueT * to fill,
//     context is not used; 1 when the selected task's register was read
//     (through TaskRegisterRead, which asks the library), else 0.
//   PutTaskReg(reg, value): value is a const DiRegisterValueT *; 1 when the
//     selected task's register was written (TaskRegisterWrite), else 0.
#pragma once

#include "rtos/kernel.h"

// Asks the open library for its kernel's descriptor; when it gives one,
// fills info (the name is copied into this module's buffer), installs this
// implementation into the dispatch slots, takes over the library's current
// selection into the selected-task buffer and returns 1. Otherwise touches
// nothing and returns 0.
int KernelKdiInstall(KernelSupportInfo *info);
