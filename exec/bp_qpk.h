// The debugger's breakpoint services on a process record: each record owns
// one breakpoint admin, created and freed with the record's program.
#pragma once

struct PRR;
struct bp_admin_t;

// Creates prr's breakpoint admin with the defaults of "breakpoint_method".
void bp_qpk_init_admin(PRR *prr);
// Frees prr's breakpoint admin (none is fine).
void bp_qpk_free_admin(PRR *prr);
