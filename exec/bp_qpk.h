// The debugger's breakpoint services on a process record: each record owns
// one breakpoint admin, created and freed with the record's program.
#pragma once

#include <cstdint>

#include "target/di.h"
#include "target/adr.h"

struct PRR;
struct SER;
struct SymModule;
struct bp_admin_t;
struct bp_breakpoint_t;

// Creates prr's breakpoint admin (destroying one it had) with the defaults
// of "breakpoint_method" and the debugger's call-backs.
void bp_qpk_init_admin(PRR *prr);
// Frees prr's breakpoint admin (none is fine).
void bp_qpk_free_admin(PRR *prr);
// After a load: drops the internal breakpoints, lets the services plant
// theirs again and brings the user's back from the settings.
void ReloadBpAdmin(PRR *prr);

// A breakpoint the instrument reports as its own enters the current admin;
// 1 for a known kind, 0 (after a note) otherwise. flag 0 marks it external.
int BpAddExternalBpToAdmin(uint32_t id, const char *description, DiBreakpointT bp, uint8_t flag);
// Removes the external breakpoints with the instrument's id; 1.
int BpRemoveExternalBpToAdmin(uint32_t id);

// 1 when the admin's current breakpoint matches the options string.
int bp_qpk_is_this_current(bp_admin_t *admin, const char *options);
// Prints the listing line of every breakpoint, or "No breakpoints set".
void bp_qpk_list_breakpoints(bp_admin_t *admin);
// A temporary code breakpoint at the address; the new one or null.
bp_breakpoint_t *bp_qpk_add_temporary_breakpoint_at_ADRT(bp_admin_t *admin, ADRT adr);
// The data-breakpoint command: first and second (null for one address) are
// the address expressions' values, access 'r', 'w' or 'b' (others: none).
// Unwinds through UError on every failure.
void BpFSetData(SER *first, SER *second, int access, const char *commands);
// The first code breakpoint of the current admin on the line of the file
// (null file: the module's own name); null when none.
bp_breakpoint_t *bp_qpk_breakpoint_at_source_line(SymModule *source, const char *file, int32_t line);
// 1 and the source line when the breakpoint's start lies in a module with
// line information; 0 otherwise.
int bp_qpk_breakpoint_get_source_line(bp_breakpoint_t *bp, int32_t *line);

// Withdraws from target memory every installed breakpoint of the admin that
// covers the address, so that memory there reads as the program's own; 0
// when a CODE or DATA breakpoint covers it, 8 when none does (or the admin
// is not a registered one).
int bp_admin_withdraw_breakpoints_at_address(bp_admin_t *admin, address_t adr);

// --- The breakpoint library as the stop-cause decoding uses it --------------
// (admin, breakpoint and option texts as the library defines them; options
// strings are comma-separated items name, !name or name=value).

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
