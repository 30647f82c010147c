// The CPU model's hook table and its defaults (see hooks.h).
#include "cpu/hooks.h"

#include "record/process.h"

namespace {

int NoBreakpointsRemoved(bp_admin_t *) { return 0; }
int NoBreakpointsWithdrawn(bp_admin_t *, address_t) { return 0; }
char *NoAnswer(const char *) { return nullptr; }
int NotSteppingOff(void) { return 0; }
void NoRegisterWindow(void) {}

SymProcedure *NoFunction(PRR *, ADRT) { return nullptr; }
int NoStackDelta(PRR *, ADRT, int) { return 0; }
int NoSymbol(PRR *, const char *, SER *) { return 0; }
const char *NoLocalLabel(PRR *, ADRT, ADRT) { return nullptr; }
const char *NoGlobalLabel(PRR *, ADRT) { return nullptr; }
SymModule *NoModule(PRR *, const char *) { return nullptr; }
ADRT NoBodyAddress(PRR *, const SymProcedure *) { return ADRT_NONE; }
int NoSource(SymModule *, const char *) { return 0; }

// Without symbol tables the position is the address alone: no function,
// module, source file or line.
void AddressOnlyPosition(ADRT adr)
{
    if (adr == ADRT_NONE || !v)
        return;
    v->pfdCur = nullptr;
    v->sbCurSrc = nullptr;
    v->ppdCur = nullptr;
    v->stackLevel = -1;
    v->adrShown = adr;
    v->iline = -1;
    v->dLineOffset = 0;
}

void NoMark(int32_t) {}
int NoCodeAddressText(char *, int, ADRT) { return 0; }
int NoSymbolicAsmAddress(const DiAddrT *, const DiAddrT *, char *, int) { return 0; }
void NoImageReader(void) {}
ADRT NoSfrAddress(const char *, ADRT dflt) { return dflt; }
void TypeKept(const SER *, SER *) {}
void NoWindow(int) {}

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr CpuHooks kDefaults = {
    NoBreakpointsRemoved, NoBreakpointsWithdrawn, NoAnswer, NotSteppingOff, NoRegisterWindow,
    NoFunction, NoStackDelta, NoSymbol, NoSymbol, NoLocalLabel, NoGlobalLabel, NoModule, NoBodyAddress,
    NoSource, AddressOnlyPosition, NoMark, NoCodeAddressText, NoSymbolicAsmAddress,
    NoImageReader,
    NoSfrAddress, TypeKept,
    NoWindow,
};

}  // namespace

const CpuHooks cpu_hook_defaults = kDefaults;
CpuHooks cpu_hooks = kDefaults;
