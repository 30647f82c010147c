// IEEE-695 loader record handlers: the debug blocks (modules, functions,
// nested blocks, line numbers, assembler modules), the attribute records
// (variables, labels, constants, the multi-record attributes) and the types
// (TY records, type lookup, derived types, forward references). The driver
// (ieee_pass.cpp) calls them with the pass: 2 counting, 3 filling.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "target/target.h"

enum { IEEE_CASE_TY = 32 };

// Name of part p for messages ("" for the module end).
const char *ieee_part_name(int p);
// Reads part 0, 2 or 3 for the pass: 1 done, 0 failed.
int ieee_read_part(int p, int pass);
// Load progress at the record at offset.
void ieee_advance_progress(uint32_t offset, int pass);
// Dispatch of a record at the top of the debug part: 0 go on, or the
// negative result of the pass.
int ieeeconv_dispatch_top(int pass, int kase);

// --- Debug blocks ---------------------------------------------------------------

void ieeeconv_blocks_reset(void);
// Every record no driver or block handler takes: 1 go on, 0 stop.
int ieeeconv_debug_record(int pass);
int ieeeconv_bb3_module(int pass, int level);
int ieeeconv_bb4_function(int pass, ADRT *start, ADRT *end);
int ieeeconv_bb6_function(int pass, ADRT *start, ADRT *end);
// Non-negative to go on, -1 to -6 to stop.
int ieeeconv_bb5_lines(int pass, int outermost);
int ieeeconv_bb10_asm_module(int outermost, int pass);
void ieeeconv_begin_function(int pass, int kase);
void ieeeconv_sort_functions(SymProcedure *first, SymProcedure *last);
// value AND 0xFFFFFF in memory space 1.
ADRT ieeeconv_code_address(uint32_t value);
// Each function's line entries by address offset, then line number.
void ieeeconv_sort_lines(void);
// A module whose range is known becomes the owner of the code ranges that
// start in it and have none yet, so that the lookups by address find it
// (and its functions) while the rest of the file is read.
void ieeeconv_link_module_ranges(SymModule *m);
// After the filling pass: the same for every module.
void ieeeconv_link_range_modules(void);
// A local symbol (ATN 1, 2, 9, 10).
void ieeeconv_local_symbol(int pass);
// The name stored in the symbol-table string store, demangled and stripped
// of blanks when asked; null for an empty name.
const char *ieeeconv_pool_name(const char *name, int demangle);

// --- Attributes -----------------------------------------------------------------

void ieeeconv_static_or_global(int pass, int kase);
void ieeeconv_atn19_label(int pass, int32_t global);
void ieeeconv_atn16_constant(int pass, int32_t global);
void ieeeconv_atn62(int pass, int32_t *counter, int32_t *count);
void ieeeconv_atn63(int pass, int32_t *counter, int32_t *count);
void ieeeconv_atn64(int pass, int32_t *counter, int32_t *count);
// ATN 62, 63 or 64 (case 46-48) with the shared sequence state.
void ieeeconv_sequence(int pass, int kase);
void ieeeconv_warn_atn_ignored(int filling, int kase, const char *part);
int ieeeconv_fill_symbol(SymRecord *sym, const char *name, int st, int sc, uint32_t value, int demangle);

// --- Types ----------------------------------------------------------------------

void ieeeconv_types_reset(void);
void parse_type(int pass);
// Type reference of an IEEE type index: basic aux index, or -k for entry k.
int32_t ieeeconv_type_ref(int32_t index);
// Aux index of a type index (>= 0) or type reference (< 0); 0 when it cannot
// be described (with report: UError).
int32_t ieeeconv_type_aux(int32_t t, SymRecord *sym, int report);
int32_t ieeeconv_derive_type(int32_t aux, int q1, int q2, int pq, int circular);
void ieeeconv_add_tq(SymAuxEntry *tir, int tq);
void ieeeconv_add_pq(SymAuxEntry *tir, int pq);
int TqFAux(const SymAuxEntry *tir, int level);
int CountTqFAux(const SymAuxEntry *tir, int tq);
// The frame information of a function type (key: type index - 255), or null.
SymFrameInfo *ieeeconv_frame_info(uint32_t key);
// The next aux index, the array grown when the counting pass reserved too
// few entries.
int32_t ieeeconv_aux_next(void);
// The description of a function's type at the next aux entries.
void ieeeconv_function_type(int32_t typeIndex);
// A new frame-information record with that key, at the head of the list.
SymFrameInfo *ieeeconv_new_frame_info(uint32_t key);
// 1 when the referenced type can be used now; 0 when a forward reference
// was recorded or is still open.
int ieeeconv_check_forward(int32_t z, int32_t ref, SymRecord *member, int32_t index, SymRecord *ctx);
int ieeeconv_next_resolution_state(void);
// Filling pass, before each record while resolution runs.
void ieeeconv_resolve_step(void);
// At ME: the type table freed, open forward references reported.
void ieeeconv_end_types(void);
void ieeeconv_finish_types(int report);
char *ieeeconv_demangle(const char *name);
void ieeeconv_strip_blanks(char *text);
