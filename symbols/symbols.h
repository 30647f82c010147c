// Symbol tables: the look-ups the other subsystems make of the records the
// program loader writes (record/symrec.h): modules, functions, frame
// information, symbols, aux entries, line entries, range-tree nodes.
//
// Only the queries that callers built so far need are declared here; the
// symbol-table subsystem adds the rest of its interface when it is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "record/symrec.h"
#include "support/compiler.h"
#include "target/target.h"

struct AVT;
struct PRR;
struct SER;
struct SymStackDelta;
struct IpdProfileData;

// --- Queries ---------------------------------------------------------------
// All of them read the aux entries of v; failed lookups answer nothing, 0 or
// -1 and only table inconsistencies and misuse unwind.

// Name of the scratch module (PRR::fdScratch).
extern const char vsbModuleTemp[];

// Access primitives.
SymAuxEntry *AuxFIaux(long iaux);
SymRecord *SetSym(SymRecord *sym);
SymRecord *sym_function_end_symbol(const SymRecord *sym);
// Bit n of accept and stop stands for symbol type n.
int sym_scan_symbols(PRR *prr, SymRecord *from, uint32_t accept, uint32_t stop, int descend, int all,
                     const char *name, int (*compare)(const char *, const char *), SymRecord **out);
SymRecord *sym_scope_at_address(PRR *prr, ADRT adr);
SymRecord *sym_enclosing_scope(PRR *prr, SymRecord *scope);
inline uint32_t SymMask(int st) { return UINT32_C(1) << st; }

// Iterators.
SymModule *sym_first_module(PRR *prr);
SymModule *sym_next_module(SymModule *module);
int sym_is_end_of_modules(PRR *prr, const SymModule *module);
int sym_number_of_modules(PRR *prr);
SymProcedure *sym_first_function(PRR *prr);
SymProcedure *sym_next_function(SymProcedure *pd);
int sym_is_end_of_functions_table(PRR *prr, const SymProcedure *pd);
int sym_number_of_functions(PRR *prr);
int sym_number_of_functions_in_range(const SymProcedure *first, const SymProcedure *lim);
SymProcedure *sym_first_function_of_module(const SymModule *module);
int sym_is_end_of_module_functions(PRR *prr, const SymModule *module, const SymProcedure *pd);
SymRecord *sym_first_symbol(PRR *prr);
int sym_is_end_of_all_symbols(PRR *prr, const SymRecord *sym);
SymRecord *sym_first_global_symbol(PRR *prr);
SymRecord *sym_next_global_symbol(SymRecord *sym);
SymLineEntry *sym_first_line_info(PRR *prr);
SymLineEntry *sym_next_line_info(SymLineEntry *e);
SymLineEntry *sym_prev_line_info(SymLineEntry *e);
int sym_is_end_of_line_info(PRR *prr, const SymLineEntry *e);
void sym_iterate_over_all_function_lines(PRR *prr, SymProcedure *pd, int (*visit)(SymLineEntry *, void *),
                                         void *context);
int sym_is_end_of_function_lines(const SymProcedure *pd, const SymLineEntry *e);
int sym_search_next_function_param(PRR *prr, SymRecord *sym, SymRecord **out);
PRR *sym_iterate_over_all_parameters(PRR *prr, SymRecord *fn, int (*visit)(SymRecord *, void *), void *context);
int sym_search_next_function_local(PRR *prr, SymProcedure *pd, ADRT adr, int params, SymRecord *sym,
                                   SymRecord **out);
int sym_iterate_over_all_locals(PRR *prr, SymProcedure *pd, ADRT adr, int (*visit)(SymRecord *, void *),
                                void *context);
int sym_line_still_in_function(const SymProcedure *pd, const SymLineEntry *e);
// Line entry by index (null outside the array).
SymLineEntry *sym_line_entry(PRR *prr, int32_t iline);

// Accessors.
const char *sym_module_name(const SymModule *module);
ADRT sym_module_start_address(const SymModule *module);
ADRT sym_module_end_address(const SymModule *module);
SymRecord *sym_symbol_of_module(const SymModule *module);
int sym_module_has_source_lines(const SymModule *module);
int sym_set_module_first_line_info(SymModule *module, int32_t value);
int sym_reset_module_line_info(SymModule *module);
int sym_is_HLL_module(PRR *prr, const SymModule *module);
int sym_module_has_HLL_symbols(PRR *prr, const SymModule *module);
const char *sym_module_compilation_dir(const SymModule *module);
ADRT sym_function_start_address(const SymProcedure *pd);
SymRecord *sym_symbol_of_function(const SymProcedure *pd);
IpdProfileData *sym_profile_of_function(const SymProcedure *pd);
ADRT sym_function_line_info_address(const SymProcedure *pd, const SymLineEntry *e);
void sym_get_function_line_info_range(const SymProcedure *pd, int32_t *first, int32_t *lim);
int32_t sym_function_line_info(const SymProcedure *pd);
const char *sym_plain_symbol_name(const SymRecord *sym);
struct SymLifetime *sym_get_lifetime_info_list(const SymRecord *sym);
int sym_symbol_has_lifetime_info(const SymRecord *sym);
int sym_symbols_present(PRR *prr);

// Lookups by address.
SymModule *sym_search_module_by_address(PRR *prr, ADRT adr);
// The function entry whose code range holds the address, or null.
SymProcedure *sym_search_function_by_address(PRR *prr, ADRT adr);
void sym_get_function_range_of_module(PRR *prr, const SymModule *module, SymProcedure **first,
                                      SymProcedure **lim);
const char *sym_search_module_srcfile_by_address(PRR *prr, SymModule **module, ADRT adr);
const char *sym_search_srcfile_by_module_address(PRR *prr, const SymModule *module, ADRT adr);
SymModule *sym_search_module_srcline_by_address(PRR *prr, int32_t *line, ADRT adr);
SymProcedure *sym_get_function_and_HLL_source_line(PRR *prr, int32_t *line, int32_t *delta, ADRT adr);
SymProcedure *sym_get_function_and_info_of_line(PRR *prr, SymLineEntry *entry, int16_t *delta, ADRT adr);
int32_t sym_get_function_HLL_start_source_line(PRR *prr, const SymProcedure *pd);
ADRT sym_get_function_HLL_start_address(PRR *prr, const SymProcedure *pd);
ADRT sym_get_start_address_of_last_HLL_line(PRR *prr, const SymProcedure *pd);
ADRT sym_get_function_end_address(const SymProcedure *pd);
ADRT sym_end_address_of_HLL_source_line(PRR *prr, const SymProcedure *pd, const SymLineEntry *e);
ADRT sym_get_end_address_of_HLL_source_line(PRR *prr, ADRT adr);
PRR *sym_get_code_section_range(PRR *prr, ADRT adr, ADRT *start, ADRT *end);
ADRT sym_get_source_line_start_address(PRR *prr, const SymProcedure *pd, const char *file, int32_t line);
ADRT sym_get_adrs_of_src_line_in_srcfile(PRR *prr, const SymModule *module, const char *file, int32_t line);
void sym_get_HLL_source_line_range(PRR *prr, int32_t *first, int32_t *last, const SymProcedure *pd,
                                   const char *file);
int sym_HLL_line_has_code(PRR *prr, const SymModule *module, const char *file, int32_t line);
int sym_get_srcline_range_in_srcfile(PRR *prr, ADRT adr, SymModule **module, const char **file,
                                     int32_t *first, int32_t *line, int *backwards);
int sym_module_contains_file(const SymModule *module, const char *file);
int sym_select_source_if_within_module(SymModule *module, const char *file, int select);
int sym_select_source_within_module(SymModule *module, const char *file);
// The stack offset of the kind (0 hardware stack, 1 user stack) in effect at
// the address, as a signed 16-bit value; 0 when nothing is known.
int StackDeltaFAdr(PRR *prr, ADRT adr, int kind);
void sym_set_address_bias(PRR *prr, const char *text);
// Load statistics for the statistics dialog: the three progress
// percentages, eleven counters and the string-store bytes of the current
// record (words 0 to 14), the same twelve summed over all records (19 to
// 30); words 15 to 18 and 31 to 34 are left as they are.
struct SymLoadStatistics {
    uint32_t w[35];
};
void sym_GetLoadStatistics(SymLoadStatistics *out);
// The bias requested last (added to Label and Proc values).
int32_t sym_requested_address_bias(void);
SymModule *destroy_SourceTree(SymModule *module);
SymModule *destroy_BackgroundTree(SymModule *module);
int sym_compare_section_addresses(const void *a, const void *b);

// Value records and lookups by name and scope.
PRR *sym_get_SER_of_symbol(PRR *prr, SER *out, SymRecord *sym, int resolve, int lifetimes, ADRT adr);
int sym_is_dead_variable(const SER *se);
int sym_is_pointer_to_bit_variable(const SER *se);
int sym_search_local(PRR *prr, const char *name, SymProcedure *pd, int level, SER *out);
int sym_nth_function_argument(PRR *prr, SER *out, SymProcedure *pd, ADRT adr, int n);
// Heap text (caller frees) naming the local at the stack offset, or null.
char *SbFStackOffset(ADRT adr, int16_t offset);
int sym_search_global_symbol(PRR *prr, const char *name, SymRecord **out, int labels);
// 1 when a module-level or global symbol of that name exists; out is then
// filled as a value record (its location holds the address word).
int sym_search_global(PRR *prr, const char *name, SER *out);
int sym_search_global_static_variable(PRR *prr, const char *name, SER *out);
int sym_search_global_variable(PRR *prr, SymRecord *sym, SymRecord **out);
int sym_next_global_static_variable(PRR *prr, SymRecord *sym, SymRecord **out);
SymModule *sym_search_module_by_name(PRR *prr, const char *name);
SymProcedure *sym_search_function_by_name(PRR *prr, const char *name);
SymProcedure *sym_search_function_def_in_module(PRR *prr, SymRecord *modsym, const char *name);
ADRT sym_get_code_label_address(PRR *prr, const char *name);

// Labels.
const char *sym_search_local_label_by_address(PRR *prr, ADRT context, ADRT adr);
const char *sym_search_global_label_by_address(PRR *prr, ADRT adr);
SymRecord *sym_search_global_nearest_label(PRR *prr, ADRT adr);
SymRecord *sym_search_local_nearest_label(PRR *prr, ADRT adr);
int sym_search_global_label(PRR *prr, const char *name, SER *out);
int sym_search_local_label(PRR *prr, SymModule *module, const char *name, SER *out);
int sym_search_label_in_globals(PRR *prr, SymRecord *sym, SymRecord **out);
int sym_search_label_in_module(PRR *prr, SymRecord *sym, SymRecord **out);
int sym_compare_symbol_names(const void *a, const void *b);
// Priority of sym seen from x (smaller better, -1 invisible); first refills the cache.
long sym_label_scope_distance(PRR *prr, int first, ADRT x, SymRecord *sym);

// Types, members and enumerators. Keyword tokens of the named-type lookup.
enum { SYM_TK_STRUCT = 329, SYM_TK_UNION = 330, SYM_TK_ENUM = 331 };
// The struct, union or enum tag (with the basic type the keyword token names)
// or the typedef named name that is visible from the current position, into
// out; 1 when found, else 0.
int sym_search_named_type_SER(PRR *prr, const char *name, SER *out, int tk);
// The member named name of the aggregate's tag, placed in the aggregate; 1
// or 0. A record without tag symbol: "SetSym: no symbol found".
int sym_search_next_struct_member(PRR *prr, SER *aggregate, const char *name, SER *out);
// Calls visit for every member of the aggregate's tag, in symbol order.
PRR *sym_iterate_over_all_struct_members(PRR *prr, SER *aggregate, void (*visit)(SER *, SymRecord *, void *),
                                         void *context);
int sym_search_next_member(PRR *prr, SymRecord *sym, SymRecord **out);
// The enumerator of that name or value after the enum's symbol; *out null
// when there is no enum. By value, *out is where the walk stopped when
// nothing matched.
int sym_search_enumerator_by_name(PRR *prr, const char *name, SymRecord *enumSym, SymRecord **out);
int sym_search_enumerator_by_value(PRR *prr, uint32_t value, SymRecord *enumSym, SymRecord **out);
int sym_search_next_enumerator(PRR *prr, SymRecord *sym, SymRecord **out);
// Class members are not looked up: 1 (class not found) always.
int sym_search_class_member_SER(PRR *prr, SER *cls, const char *member, ADRT pc, SER *out);

// Call stack of the stopped target, walked from the process record's frame
// (program counter, frame pointer, second frame word) with NextFrame; level
// 0 is the innermost frame. The stack trace and the printing of a frame are
// expr/stackprint.h.
// What NextFrame reports about the step just taken.
enum : int {
    FRAME_BOUNDARY = 0xFF,       // 1 command-line call, 2 trap or interrupt, 3 variable argument list
    FRAME_NO_PARAMS = 0x100,     // parameters of the frames beyond cannot be shown
    FRAME_NO_LOCALS = 0x200,     // nor their locals
};
// The program counter of the frame at level; UError "Stack isn't that
// deep!" when the chain ends first.
ADRT PcAtStack(int16_t level);
// Makes the frame at level the current position (printed with its source
// line) and level the process record's stack level.
void OpenStack(int16_t level);
// The frame of function *pd at level (-1 any level) or, with *pd null, the
// frame at level, whose function is stored in *pd. 1 when found; 0 with
// *fp 0 when the chain ends first. UError when the function lies above the
// level or the walk meets frames whose locals cannot be shown.
int PcFpApFIpd(ADRT *pc, ADRT *fp, ADRT *ap, SymProcedure **pd, int level);

// Symbol-table dump.
// One piece of dump text to stream (null: command output); never cut.
void dmp_out(FILE *stream, const char *fmt, ...) QPK_PRINTF(2, 3);
// The whole symbol-table set of prr as command output.
void dmp_list_all_Dozuv_Odo_symbol_tables(PRR *prr);
// Hook after a program's symbols are loaded; does nothing.
void Dozuv_Odo_dump_all(PRR *prr);
// Both code range trees, as the dump ends.
void dump_range_trees(PRR *prr, FILE *stream);
