// Symbol-table arrays and the module chain of the IEEE-695 loader.
//
// The counting pass only counts; between the passes the process record
// allocates the arrays from the counts; the filling pass writes every
// record at the index the counting pass reserved for it. The debug part is
// divided into modules, and the module chain makes the filling pass read
// them in ascending address order. Every cursor into the arrays is checked
// against what was allocated: a file whose two passes disagree is refused,
// not written past the arrays.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "target/target.h"

struct PRR;

// Symbol types and storage classes the loader writes.
enum {
    SYM_ST_GLOBAL = 1, SYM_ST_STATIC = 2, SYM_ST_PARAM = 3, SYM_ST_LOCAL = 4, SYM_ST_LABEL = 5,
    SYM_ST_PROC = 6, SYM_ST_BLOCK = 7, SYM_ST_END = 8, SYM_ST_MEMBER = 9, SYM_ST_TYPEDEF = 10,
    SYM_ST_FILE = 11,
};
enum { SYM_SC_TEXT = 1, SYM_SC_DATA = 2, SYM_SC_REGISTER = 4, SYM_SC_STACK = 5, SYM_SC_CONSTANT = 6 };

// Case numbers of the reader that the module boundaries look at.
enum { IEEE_CASE_BB1 = 24, IEEE_CASE_BB2 = 25, IEEE_CASE_BB3 = 26, IEEE_CASE_BB4 = 27,
       IEEE_CASE_BB5 = 28, IEEE_CASE_BB6 = 29, IEEE_CASE_BB10 = 30, IEEE_CASE_BB11 = 31 };

// Basic-type table: row r describes aux entry r.
struct IeeeBasicType {
    int32_t partner;   // aux index of the pointer row of the same basic type; 0 none
    uint8_t code;      // IEEE-695 built-in type code
    uint8_t bt;        // basic type
    uint32_t flags;    // bit 31: a pointer row; bit 30: never a partner
};
extern IeeeBasicType ieee_basic_types[AUX_array_nr_basic_types];
// IEEE-695 type code to basic-type row.
extern uint8_t ieee_basic_map[256];

// The type table: one entry per user type, indexed by type index - 255.
struct TypeTableEntry {
    int32_t type;     // aux index once described, -k: the same as entry k, 0 nothing yet
    int16_t letter;   // TY letter that defined it, 0 none
    int32_t global;   // 1 when defined in a BB2 block
};
extern TypeTableEntry *ieee_tinf;
extern int32_t ieee_type_count;
// Highest type count a file may ask for (indices far apart would otherwise
// size the table past any real program).
enum { IEEE_TYPE_COUNT_MAX = 0x100000 };
// Raises the type count to z (a type index - 255); the counting pass.
void ieee_count_type(int32_t z);

// External symbols counted by the part reader (counting pass).
extern int32_t ieee_ext_count;

// Module state.
extern int ieee_in_module;
extern int ieee_last_module_block;   // case of the last module-level block
extern uint32_t ieee_low_adr, ieee_high_adr;
extern int ieee_bb3_range;           // the module's range came from a BB3 block
extern int32_t ieee_module_seq;      // sequence number of the module being read
extern int ieee_module_section_flag; // first number of the last BB11 (1: code)
extern int ieee_seek_flag;           // the filling pass has just moved to a module
extern int32_t ieee_line_count;      // index of the last line entry written
extern int32_t ieee_aux_cursor;      // last aux index written
// Name of the current source (each module's first block).
extern char ieee_source_name[4096];

// Forward-type resolution state of the type handler: 0 idle, 1 to 3; the
// in-progress flag; the resume point (a symbol whose value holds the file
// offset where reading continues), -1 none.
extern int ieee_fwd_state;
extern int ieee_fwd_running;
extern int32_t ieee_fwd_resume;

// The function stack: open module and function start symbols, at most 20.
// A push beyond that abandons the load with a message.
enum { IEEE_FN_STACK_MAX = 20 };
void ieee_fn_push(SymRecord *sym);
SymRecord *ieee_fn_pop(void);   // null when empty
int ieee_fn_depth(void);

// Records of the current process record, checked against the arrays.
SymRecord *ieee_next_symbol(void);    // the record after the current symbol
SymRecord *ieee_next_external(void);  // the next record of the external area
SymModule *ieee_next_module(void);    // the record after the current module
SymAuxEntry *ieee_aux_at(int32_t index);  // null outside the array
int32_t ieee_symbol_index(const SymRecord *sym);
// Refuses the file: the passes disagree with what the arrays hold.
[[noreturn]] void ieee_symtab_inconsistent(void);

// Everything above back to its start (ieee_init).
void ieee_sym_reset(void);

// Prepares pass 2 (counting) or 3 (filling). Returns pass.
int InitSymArrays(int pass, const char *name, ADRT start, ADRT end);
// Module boundary at a BB1, BB2, BB3 or BB10 record: 1 when the filling pass
// consumed the record by moving to another module, else 0.
int gen_module_start(int kase, int pass);
// Module end: 1 when the filling pass moved to the next module.
int end_module(int pass);
// Ends the block on top of the block stack and pops it.
void end_block(int pass);
