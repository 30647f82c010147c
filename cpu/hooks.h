// The calls the CPU model makes up: what the register model, the CPU record,
// the disassembler front end and the glue ask of the breakpoint library, the
// direct commands, the stepping and the display layer above them, as one
// table of hooks.
//
// The defaults are the answers of a program with none of those: no
// breakpoint is there to remove or withdraw, a direct command gets no
// answer, no run steps off a breakpoint, there is no register window to
// label. The command interpreter installs the bodies of the floors above
// when a program built on the core starts (cmd/cpu_hooks.cpp).
#pragma once

#include "target/adr.h"

struct bp_admin_t;

struct CpuHooks {
    // Removes every breakpoint of the administration; the number removed.
    int (*remove_all_breakpoints)(bp_admin_t *admin);
    // Takes the breakpoints at the address out of the target for a while
    // (the disassembler reads the program's own words there).
    int (*withdraw_breakpoints_at_address)(bp_admin_t *admin, address_t adr);
    // The instrument's heap answer (the caller frees it) to a direct
    // command; null when there is none.
    char *(*direct_command)(const char *command);
    // 1 while the run in progress first steps off a breakpoint.
    int (*stepping_off_bp)(void);
    // Shows the CPU name in the register window's label.
    void (*reg_window_label)(void);
};

// The installed hooks; every entry is always set.
extern CpuHooks cpu_hooks;
// The defaults, to put back.
extern const CpuHooks cpu_hook_defaults;
