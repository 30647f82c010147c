// The CPU model's hook table and its defaults (see hooks.h).
#include "cpu/hooks.h"

namespace {

int NoBreakpointsRemoved(bp_admin_t *) { return 0; }
int NoBreakpointsWithdrawn(bp_admin_t *, address_t) { return 0; }
char *NoAnswer(const char *) { return nullptr; }
int NotSteppingOff(void) { return 0; }
void NoRegisterWindow(void) {}

}  // namespace

const CpuHooks cpu_hook_defaults = {
    NoBreakpointsRemoved, NoBreakpointsWithdrawn, NoAnswer, NotSteppingOff, NoRegisterWindow,
};

CpuHooks cpu_hooks = cpu_hook_defaults;
