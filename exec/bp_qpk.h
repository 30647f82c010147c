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

// --- The breakpoint library as the stop-cause decoding uses it --------------
// (admin, breakpoint and option texts as the library defines them; options
// strings are comma-separated items name, !name or name=value).
struct bp_breakpoint_t;

// Makes the installed breakpoint with the instrument's id (or the CODE
// breakpoint starting at the address) the admin's current one and counts
// the hit: 0; 5 admin not registered; 8 none found.
int bp_admin_set_current_breakpoint_by_target_id(bp_admin_t *admin, uint32_t id);
int bp_admin_set_current_breakpoint_by_address_t(bp_admin_t *admin, address_t adr);
// The current breakpoint, or null.
bp_breakpoint_t *bp_admin_get_current_breakpoint(bp_admin_t *admin);
// 1 when there is a current breakpoint and its count has run out.
int bp_admin_stopped_at_breakpoint(bp_admin_t *admin);
// Removes the current breakpoint when it is a spent temporary one: 0; 5.
int bp_admin_clear_current_breakpoint_if_temporary(bp_admin_t *admin);
// Removes every breakpoint matching the options string: 0, 8 none matched.
int bp_admin_remove_matching_breakpoints(bp_admin_t *admin, const char *options);
// Withdraws and removes one breakpoint.
int bp_admin_remove_breakpoint(bp_admin_t *admin, bp_breakpoint_t *bp);
// 1 when the breakpoint matches every item of the options string.
int bp_breakpoint_has_matching_options(bp_breakpoint_t *bp, const char *options);
// The option's value as a new heap text (the caller frees it), or null.
char *bp_breakpoint_get_option(bp_breakpoint_t *bp, const char *name);
int bp_breakpoint_get_bool_option(bp_breakpoint_t *bp, const char *name);
int bp_breakpoint_set_option(bp_breakpoint_t *bp, const char *name, const char *value);
// The listing line as a new heap text, or null.
char *bp_breakpoint_stringify(bp_breakpoint_t *bp);
// Places the breakpoint in the target: 0 placed, 1 refused, 4 not registered.
int bp_breakpoint_install(bp_breakpoint_t *bp);
// Adds an internal code breakpoint with options addr=adr and internal=kind;
// the new breakpoint or null (may unwind through UError).
bp_breakpoint_t *bp_qpk_add_internal_breakpoint_at_ADRT(bp_admin_t *admin, ADRT adr,
                                                        const char *kind);
// The breakpoint's start address word.
ADRT bp_qpk_get_breakpoint_ADRT(bp_breakpoint_t *bp);
