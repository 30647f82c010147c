// The instrument layer's hook table and its defaults (see hooks.h).
#include "instrument/hooks.h"

#include "instrument/gdi.h"

namespace {

// Bodies that do nothing or give a neutral answer fill one constant table, so the instrument layer
// can call through instrument_hooks without testing an entry for null. The initialiser is
// positional: its entries must follow the field order of InstrumentHooks, and two neighbours of
// the same signature could be swapped without a compile error.
void Nothing(void) {}
void NoBackgroundUpdate(int, int) {}
void NoPc(uint32_t) {}
void NoProgress(const char *) {}
void FeaturesAsTheyAre(PRR *) {}
int NoCommandWindow(const char *) { return 0; }
void NoMemoryWindow(long, ADRT) {}
FILE *NoLog(void) { return nullptr; }
const char *NoLogName(void) { return ""; }
void NoCommands(const char *) {}
// 1, because run_line answers 0 for a line that an error ended.
int NoLine(const char *) { return 1; }
int No(const char *) { return 0; }
int16_t NoDefaultCommand(void) { return 0; }
int NotEvaluated(const char *, SER *, int) { return 0; }
// out must not be null; it is filled and handed back, so the call can stand inside an expression.
Nht *Undefined(Nht *out, SER *) {
    *out = UndefinedNht();
    return out;
}
void NoPosition(ADRT) {}
void NoMark(int32_t) {}
void NoShow(int) {}
int NoRegisters(void) { return 0; }
int NotThatRegister(int) { return 0; }
const char *NoName(int) { return nullptr; }
int NotTheEnd(ADRT, int) { return 0; }
int NoSuccessors(ADRT, ADRT *) { return 0; }
int NoDownloadInit(int, void *) { return 0; }
// Leaves an empty string in buf, so a caller that prints it without looking at the 0 still finds a
// terminated text.
int NoLabel(char *buf, size_t size, ADRT, ADRT, int, int, int, int) {
    if (buf && size > 0)
        buf[0] = '\0';
    return 0;
}
int OwnRegisterRead(DiUInt32T reg, DiRegisterValueT *value) {
    return gdi_KdiRegisterRead(reg, value);
}
int OwnRegisterWrite(DiUInt32T reg, DiRegisterValueT value) {
    return gdi_KdiRegisterWrite(reg, value);
}
bp_breakpoint_t *NoBreakpoint(ADRT) { return nullptr; }
void NoRemoval(bp_breakpoint_t *) {}
// 1 makes the stop final; show and again stay as the caller set them.
int FinalStop(DiExitStatusT *, int, int *, int *, int) { return 1; }
int NoneRemoved(bp_admin_t *) { return 0; }
void NoMenus(DiUInt32T, DiMenuItemT *) {}
void TypeKept(const SER *, SER *) {}
double Zero(const SER *) { return 0.0; }
void NoIrqState(PRR *) {}

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr InstrumentHooks kDefaults = {
    Nothing, Nothing, Nothing, Nothing, NoBackgroundUpdate, Nothing,
    NoPc, NoProgress, FeaturesAsTheyAre, NoCommandWindow, NoMemoryWindow, Nothing,
    NoLog, Nothing, NoLogName,
    Nothing, No, Nothing, NoCommands, NoLine, NoDefaultCommand,
    NotEvaluated, Undefined, NoLabel,
    NoPosition, NoMark, NoShow, Nothing, NoPosition,
    NoRegisters, NotThatRegister, NotThatRegister, NoName, NotTheEnd, NoSuccessors, Nothing,
    NoDownloadInit, Nothing, OwnRegisterRead, OwnRegisterWrite,
    NoBreakpoint, NoRemoval, Nothing, FinalStop,
    NoneRemoved, NoMenus, TypeKept, Zero, NoIrqState, NoIrqState,
};

}  // namespace

// The extern declaration in hooks.h gives this const object external linkage; without it C++ would
// keep it local to this file.
const InstrumentHooks instrument_hook_defaults = kDefaults;
InstrumentHooks instrument_hooks = kDefaults;
