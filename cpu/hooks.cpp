// The CPU model's hook table and its defaults (see hooks.h).
#include "cpu/hooks.h"

namespace {

int NoBreakpointsRemoved(bp_admin_t *) { return 0; }
int NoBreakpointsWithdrawn(bp_admin_t *, address_t) { return 0; }
char *NoAnswer(const char *) { return nullptr; }
int NotSteppingOff(void) { return 0; }
void NoRegisterWindow(void) {}

// Constant: the table holds its defaults before any installer runs, whatever
// the order of the start-up objects.
constexpr CpuHooks kDefaults = {
    NoBreakpointsRemoved, NoBreakpointsWithdrawn, NoAnswer, NotSteppingOff, NoRegisterWindow,
};

}  // namespace

const CpuHooks cpu_hook_defaults = kDefaults;
CpuHooks cpu_hooks = kDefaults;
