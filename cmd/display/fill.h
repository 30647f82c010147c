// Printing routines of other subsystems that the display windows' fill
// routines run (macro names, data monitors, the breakpoint list), as the
// fill routines use them.
#pragma once

struct bp_admin_t;

// Re-evaluates and prints every data monitor.
void DoMon(void);
// Prints the user macros' names and bodies, or "No macros defined\n".
void PrintUDFNames(void);
// Prints the listing line of every breakpoint of the admin through
// Xprintf, or "No breakpoints set".
void bp_qpk_list_breakpoints(bp_admin_t *admin);
