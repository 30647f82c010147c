// The symbol tables' hook table and its defaults (see hooks.h).
#include "symbols/hooks.h"

namespace {

void NoExpose(const char *, long, ADRT, int) {}
void NoMark(const char *, long, ADRT, int, int) {}
void NoStatus(const char *) {}
int NoColumns(void) { return 0; }
int NotVisible(long, const char *, const SymModule *, ADRT) { return 0; }
void NoWrite(const char *, long, int) {}
void NoEvent(const char *, const char *) {}
int NoProgress(int done, int) { return done; }

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr SymbolHooks kDefaults = {
    NoExpose, NoMark, NoStatus, NoColumns, NotVisible, NoWrite, NoEvent, NoProgress,
};

}  // namespace

const SymbolHooks symbol_hook_defaults = kDefaults;
SymbolHooks symbol_hooks = kDefaults;
