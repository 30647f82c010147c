// The hook slots of the target-dependent module: the module fills them
// through the import table (cpu/tdp.cpp, which loads it), and every reader
// of a target-specific value calls the system function of its hook
// (target.h, target/tdp_hooks.cpp), which answers the built-in DSP56xxx
// value while the slot is empty. For those two files only.
#pragma once

#include "support/error.h"
#include "target/target.h"

// Hook numbers: their rows' positions in `imports`.
enum Hook {
    hkCheckConfigItemReturn,
    hkConfigureTargetCpu,
    hkDefaultVSPActual,
    hkDeriveCPUFromConfig,
    hkGetAddressBusMask,
    hkGetRMEMMax,
    hkGetSFRValue,
    hkGetApplicationName,
    hkGetCLinesComReg,
    hkGetCRegColsMin,
    hkGetDefaultCpuName,
    hkGetDsp56kSpaceLast,
    hkGetIndexFromMemspace,
    hkGetMaxInstrLenInMAUs,
    hkGetMaxInstrLenInBytes,
    hkGetNameFromMemspace,
    hkGetNumberOfMemspaceKeywords,
    hkGetProductId,
    hkGetSoftResetSFRAddress,
    hkGetSoftResetRegisterIndex,
    hkGetSoftResetRegisterValue,
    hkGetVrgCpuName,
    hkGetWidthFromMemspace,
    hkGetWordLenInBytes,
    hkIsDataMemorySpace,
    hkIsReturnInstruction,
    hkNBitsFromBaseType,
    hkSpecializeRegisterInfoField,
    hkStackExtensionIsEnabled,
    hkStackExtensionMemorySpace,
    hkTestValidIeeeName,
    hkWrapDisasmInstr,
    hkWrapInitDisasm,
    hkWrapFIsCallInstr,
    hkWrapFieldWidth,
    hkWrapSpaceToStr,
    hkCount
};
static_assert((int)hkCount == (int)TDP_N_IMPORTS, "one slot per hook");

// The slot of each hook; null while the module did not fill it.
extern TdpFn tdp_hook_slot[TDP_N_IMPORTS];

// An unwind caught at the module boundary, raised again after the module
// returned (0: none).
extern int tdp_pending_unwind;
void tdp_raise_pending_unwind(void);

// The DSP56xxx names while the module names none.
extern const char *const tdp_builtin_cpu_names[];

// A hook's answer, once any unwind left pending by the module is raised.
template <class R> R Done(R r)
{
    tdp_raise_pending_unwind();
    return r;
}

template <class F> F HookFn(Hook h)
{
    return reinterpret_cast<F>(tdp_hook_slot[h]);
}
