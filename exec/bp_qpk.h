// The debugger's breakpoint services on a process record: each record owns
// one breakpoint admin, created and freed with the record's program.
#pragma once

#include "target/adr.h"

struct PRR;
struct bp_admin_t;

// Creates prr's breakpoint admin with the defaults of "breakpoint_method".
void bp_qpk_init_admin(PRR *prr);
// Frees prr's breakpoint admin (none is fine).
void bp_qpk_free_admin(PRR *prr);

// Withdraws from target memory every installed breakpoint of the admin that
// covers the address, so that memory there reads as the program's own; 0,
// or 8 when the admin is not a registered one.
int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *admin, address_t adr);
