// Services of other subsystems that the dispatcher calls but that are not
// built yet (breakpoint withdrawal). They are weak references: while
// nothing in the program defines one, its address is null and the
// dispatcher skips the call. Each declaration moves to its owner's header
// when that subsystem is built, and this file shrinks with it.
#pragma once

#include <cstdint>

#define QPK_UNBUILT __attribute__((weak))

struct bp_admin_t;

// 0 when every breakpoint was taken out of the target.
int bp_admin_withdraw_breakpoints(bp_admin_t *admin) QPK_UNBUILT;
