// Symbol tables: the records the program loader writes and the symbol-table
// queries read (modules, functions, frame information, symbols, aux entries,
// line entries, range-tree nodes), and the look-ups the other subsystems make
// of them.
//
// The records are native: pointers are 64-bit and words are in host order;
// nothing reads them by byte offset. Where a record refers to another symbol
// record inside a 32-bit word (end links, the opening symbol of an End, the
// tag symbol of a type description), the word holds that symbol's index in
// the symbol array, never a pointer; likewise a symbol's lifetime list is
// named in its value word by its number in the table of lifetime lists
// (symbld.h), which is shared by all process records. Line entries are named by their index in the line array;
// entry 0 is not a line, so index 0 means "none".
//
// Only the queries that callers built so far need are declared here; the
// symbol-table subsystem adds the rest of its interface when it is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "support/compiler.h"
#include "target/target.h"

struct AVT;
struct PRR;
struct SER;
struct SymStackDelta;
struct IpdProfileData;

// Number of leading aux entries reserved for the basic types.
enum { AUX_array_nr_basic_types = 56 };

// --- Symbol records --------------------------------------------------------

// One symbol. Its first four fields have the layout of the first four fields
// of an SER, so an entry is copied into one unchanged.
struct SymRecord {
    const char *name;   // pooled text; null for none
    uint32_t value;     // address word, constant, frame offset or register number;
                        // with SYM_TW_LIFETIME the number of its lifetime list
    uint32_t type;      // symbol type bits 26-31, storage class bits 22-25, flags
    uint32_t aux;       // Proc: aux index of its end-link entry; Block, File: end
                        // link; End: its opening symbol; others: type description
};

// Flags of the type word.
const uint32_t SYM_TW_E_BIT = UINT32_C(1) << 21;    // free of scope checks in label lookups
const uint32_t SYM_TW_LIFETIME = UINT32_C(1) << 20; // value names a lifetime list
const uint32_t SYM_TW_C_BIT = UINT32_C(1) << 19;    // not interpreted by the queries

inline int SymTypeFTw(uint32_t tw) { return (int)(tw >> 26); }
inline int SymClassFTw(uint32_t tw) { return (int)((tw >> 22) & 0xF); }
// A type word with the given symbol type and storage class, no flags.
inline uint32_t TwFSymTypeClass(int st, int sc)
{
    return ((uint32_t)st & 0x3F) << 26 | ((uint32_t)sc & 0xF) << 22;
}

// --- Aux entries -----------------------------------------------------------

// Two 32-bit words. A type record carries in w[0] the basic type (bits
// 26-31), the circular-buffer flag (bit 25), the constant flag (bit 11), five
// 2-bit type qualifiers (bits 9-10, 7-8, 5-6, 3-4, 1-2) each with a 2-bit
// pointer qualifier (bits 23-24, 21-22, 19-20, 17-18, 15-16) and the pointer
// qualifier (bits 13-14) of a sixth qualifier whose code is bits 30-31 of
// w[1]. The entries after it: the tag symbol's index (basic types 12 to 15),
// one bound per array level, and for storage class Bits the bit width in the
// low 16 bits, each in w[0]. A Proc's entry holds its end link in w[0].
struct SymAuxEntry {
    uint32_t w[2];
};
static_assert(sizeof(SymAuxEntry) == 8, "an aux entry is two 32-bit words");

// --- Line entries ----------------------------------------------------------

// A function's entries ascend by offset.
struct SymLineEntry {
    int32_t line;     // source line number
    uint32_t offset;  // of the line's code from the function start
};
static_assert(sizeof(SymLineEntry) == 8, "a line entry is two 32-bit words");

// --- Frame information -----------------------------------------------------

const uint32_t SYMFI_REENTRANT = UINT32_C(1) << 31;     // return address at the stack pointer
const uint32_t SYMFI_INTERRUPT = UINT32_C(1) << 30;     // interrupt function
// Return address saved in memory rather than on the hardware stack.
const uint32_t SYMFI_RET_SW_STACK = UINT32_C(1) << 29;

// Shared by all functions of one function type; freed with its last user.
struct SymFrameInfo {
    uint32_t key;            // loader: the function type's type-table index
    int32_t cRef;            // users beyond the first
    uint32_t flags;          // SYMFI_*
    uint32_t adrVFP;         // location word of the saved return address
    int16_t cbFrame;         // frame size; -1 unknown
    uint32_t pushMask;       // one bit per register saved on entry
    SymStackDelta *psd;      // stack-delta list, in insertion order
    SymFrameInfo *next;      // loader: its list of frame information, newest first
};

// --- Functions -------------------------------------------------------------

struct SymProcedure {
    ADRT adr;                // start address
    ADRT adrEnd;             // exclusive; -1 or 0 when unknown
    SymRecord *psym;         // its Proc record
    int32_t ilineFirst;      // first line entry (0: none)
    int32_t ilineLim;        // limit line entry
    uint16_t initial;        // declaration-order position
    uint16_t inew;           // index of the function with declaration position = this index
    IpdProfileData *profile; // null while not profiled
    SymFrameInfo *pfi;       // may be null; shared
};

// --- Modules ---------------------------------------------------------------

const uint32_t SYMMOD_CHECKED = UINT32_C(1) << 31;     // source opened and checked
const uint32_t SYMMOD_WARNED = UINT32_C(1) << 30;      // newer/replaced-source warning given
const uint32_t SYMMOD_TEMP_COPY = UINT32_C(1) << 29;   // a temporary copy exists and is in use

struct SymModule {
    ADRT adrStart;              // -1 when the module has no code
    ADRT adrEnd;                // one past the last address; -1 for none
    const char *sbName;         // module name (pooled)
    const char *sbFile;         // source file name as shown (pooled; the path found)
    const char *sbSelFile;      // key of the active background record; null with one file
    const char *sbDefaultFile;  // the compilation unit's own file; may be null
    char *sbTmpCopy;            // heap path of the temporary copy of the source
    AVT *SourceTree;            // SymAdr2SrcRecord by address offset
    AVT *BackgroundTree;        // FileBackgroundRecord by file name
    AVT *labels;                // label symbols by name, built on first use
    int32_t fLabelsBuilt;
    SymRecord *psymFile;        // the module's File record
    int32_t ilineInfo;          // first-line-info word: non-zero when the module has lines
    int32_t ilineFirst;         // first line entry
    int32_t ilineLim;           // limit line entry
    SymProcedure *ppdFirst;     // first function entry, or null
    int32_t cLines;             // entries of the line-offset table (lines + 1)
    uint32_t *rgLn;             // byte offset of each line; entry 0 holds 0
    uint32_t flags;             // SYMMOD_*
};

// --- Range trees -----------------------------------------------------------

// Owner of a range of the HLL or assembly range tree.
struct SymRangeInfo {
    const char *name;
    SymModule *module;
};

// A boundary: a node with range information opens a range that runs up to
// the next node of its tree; a node without closes the range before it.
// The trees order the nodes by their whole address words.
struct SymRangeNode {
    ADRT adr;
    SymRangeInfo *info;
};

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
const char *sym_function_name(const SymProcedure *pd);
ADRT sym_function_start_address(const SymProcedure *pd);
int sym_function_has_source_lines(PRR *prr, const SymProcedure *pd);
SymRecord *sym_symbol_of_function(const SymProcedure *pd);
IpdProfileData *sym_profile_of_function(const SymProcedure *pd);
ADRT sym_function_line_info_address(const SymProcedure *pd, const SymLineEntry *e);
void sym_get_function_line_info_range(const SymProcedure *pd, int32_t *first, int32_t *lim);
int32_t sym_function_line_info(const SymProcedure *pd);
const char *sym_plain_symbol_name(const SymRecord *sym);
// The unsigned value of a symbol; for the symbol that defines a struct,
// union, enum or class it is the type's size (aggregates in memory units).
uint32_t sym_unsigned_constant_value(const SymRecord *sym);
uint32_t sym_sizeof_struct(const SymRecord *sym);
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
// 0 is the innermost frame.
// Prints at most count frames (with a level number when count is above 1),
// their parameters and, when asked, their locals; nothing while the target
// is not stopped.
void StackTrace(int16_t count, int16_t locals);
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
// Prints one frame: one line (name, parameters, source position) or, with
// onePerLine, its parameters and locals one per line.
void DispFrame(ADRT pc, ADRT fp, ADRT ap, int locals, int params, int onePerLine);

// Symbol-table dump.
// One piece of dump text to stream (null: command output); never cut.
void dmp_out(FILE *stream, const char *fmt, ...) QPK_PRINTF(2, 3);
// The whole symbol-table set of prr as command output.
void dmp_list_all_Dozuv_Odo_symbol_tables(PRR *prr);
// Hook after a program's symbols are loaded; does nothing.
void Dozuv_Odo_dump_all(PRR *prr);
// Both code range trees, as the dump ends.
void dump_range_trees(PRR *prr, FILE *stream);
