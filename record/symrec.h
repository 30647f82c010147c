// Symbol-table records: the modules, functions, frame information, symbols,
// aux entries, line entries and range-tree nodes the program loader writes
// and the symbol-table queries, the process record and the value records
// read; the values of symbols and the names and line ranges of functions as
// read from the records alone.
//
// The records are native: pointers are 64-bit and words are in host order;
// nothing reads them by byte offset. Where a record refers to another symbol
// record inside a 32-bit word (end links, the opening symbol of an End, the
// tag symbol of a type description), the word holds that symbol's index in
// the symbol array, never a pointer; likewise a symbol's lifetime list is
// named in its value word by its number in the table of lifetime lists
// (symbols/symbld.h), which is shared by all process records. Line entries are named by their index in the line array;
// entry 0 is not a line, so index 0 means "none".
#pragma once

#include <cstdint>

#include "target/target.h"

struct AVT;
struct PRR;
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

// --- Symbol values ---------------------------------------------------------

// The unsigned value of a symbol; for the symbol that defines a struct,
// union, enum or class it is the type's size (aggregates in memory units).
uint32_t sym_unsigned_constant_value(const SymRecord *sym);
uint32_t sym_sizeof_struct(const SymRecord *sym);

// --- Function entries ------------------------------------------------------

// The function's name ("" without one, "(no function)" for null).
const char *sym_function_name(const SymProcedure *pd);
// 1 when the function has line entries.
int sym_function_has_source_lines(PRR *prr, const SymProcedure *pd);
