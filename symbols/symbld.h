// Symbol-table build helpers: the structures the loader hangs off the
// process record and its modules besides the arrays (pooled strings, the
// address-to-source-file trees, file background records, lifetime lists,
// stack-delta lists, lazily built label trees), the address-to-label hash
// table built at the end of loading, and the functions that tear them down.
// The loader and the test-table builder are its writers; the queries of
// symbols.h read what it builds.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"
#include "target/target.h"

struct AVT;
struct PRR;

// One change of source file inside a module's code (SymModule::SourceTree,
// ordered by masked address offset).
struct SymAdr2SrcRecord {
    ADRT adr;
    const char *sbFile;   // pooled
};

const uint32_t FBR_CHECKED = UINT32_C(1) << 31;    // opened and checked
const uint32_t FBR_WARNED = UINT32_C(1) << 30;     // newer/replaced warning given
const uint32_t FBR_TEMP_COPY = UINT32_C(1) << 29;  // a temporary copy exists

// One source file that contributes code to a module (SymModule::BackgroundTree,
// ordered by file name). The selected file's state lives in the module record.
struct FileBackgroundRecord {
    const char *sbFile;    // key (pooled)
    const char *sbShown;   // name under which it was last shown (pooled)
    char *sbTmpCopy;       // heap path of the temporary copy, or null
    int32_t cLines;        // entries of rgLn
    uint32_t *rgLn;        // heap line-offset table, or null
    uint32_t flags;        // FBR_*
};

// Where a variable lives from adrFirst up to, not including, adrLast.
struct SymLifetime {
    uint32_t location;     // address word, register number or offset
    uint32_t kind;         // storage class in the top 4 bits, the rest zero
    ADRT adrFirst;         // all ones while unknown
    ADRT adrLast;          // all ones while unknown
    SymLifetime *next;
};
inline int SymClassFLifetime(const SymLifetime *lt) { return (int)(lt->kind >> 28); }
inline uint32_t LifetimeKindFClass(int sc) { return (uint32_t)(sc & 0xF) << 28; }
// The table of lifetime lists: a symbol with SYM_TW_LIFETIME holds the
// number of its list (1 up) in its value word. Null for an unknown number.
SymLifetime *symbld_lifetime_list(uint32_t number);
// Numbers a new list head; the head of a number can be replaced.
uint32_t symbld_lifetime_list_number(SymLifetime *head);
void symbld_set_lifetime_list(uint32_t number, SymLifetime *head);
// The whole-range bounds.
ADRT symbld_whole_range_first(void);
ADRT symbld_whole_range_last(void);
int symbld_is_whole_range(const SymLifetime *lt);

// Stack offset in effect from adr on (kind 0 hardware stack, 1 user stack).
struct SymStackDelta {
    ADRT adr;
    int32_t offset;        // a signed 16-bit value
    uint8_t kind;
    SymStackDelta *next;
};

// Location kinds of symbld_LifetimeToSym (low 3 bits), and the end flag.
enum { LT_KIND_STACK = 1, LT_KIND_REGISTER = 2, LT_KIND_MEMORY = 3, LT_KIND_END = 8 };

// --- Strings ---------------------------------------------------------------

// The pooled copy of text (not null) in the pool at *pool; Death when out of memory.
const char *symbld_unify_string(AVT **pool, const char *text);
// The same on the record's own pool (PRR::avtStrings); null gives null.
const char *symbld_allocate_string_to_PRR(PRR *prr, const char *text);

// --- Source and background trees -----------------------------------------------

int compare_line_records(const void *a, const void *b);
int compare_file_background_records(const void *a, const void *b);
// Current module := module, current source file := none, then the file name
// when the module has background records (see the warning otherwise).
void symbld_set_ifd_and_source_file(PRR *prr, SymModule *module, const char *file);
AVT *insert_adr2src_file_record(AVT *tree, ADRT adr, const char *file);
AVT *insert_file_background_record(AVT *tree, const char *file);
// visitor(file name, context) per SourceTree record in ascending address order.
void symbld_process_source_filenames(SymModule *module, void (*visitor)(const char *, void *),
                                     void *context);
void symbld_free_BackgroundTree_rgLns(SymModule *module);
void symbld_SetAddrBias_in_SourceTrees(PRR *prr, int32_t delta);
void symbld_SetAddrBias_in_RangeTrees(PRR *prr, int32_t delta);

// --- Label trees (AVT of SymRecord* ordered by name) ------------------------------

int sym_get_module_labels_tree(PRR *prr, SymModule *module, AVT **out);
int sym_get_global_labels_tree(PRR *prr, AVT **out);
void sym_destroy_module_labels_tree(PRR *prr, SymModule *module);
void sym_destroy_global_labels_tree(PRR *prr);
// Before the symbol tables are released: drops what was built from them and
// every value of the record that points into them.
void symbld_destroy_symtab_dep_tables(PRR *prr);

// --- Lifetimes and stack deltas ---------------------------------------------------

void symbld_InitLifetimeToSym(PRR *prr, SymRecord *sym);
void symbld_LifetimeToSym(PRR *prr, SymRecord *sym, ADRT adr, int kind, uint32_t location, int space);
void symbld_FreeLifetimeList(SymRecord *sym);
void symbld_StackDeltaToPDR(PRR *prr, ADRT adr, int offset, int kind);
void symbld_FreeStackDeltaList(SymProcedure *pd);

// --- Range trees ---------------------------------------------------------------

// 0 the node opens a range, 1 it closes one, 2 no node.
int sym_what_side_of_address_range(const SymRangeNode *node);
// 1 unless the symbol's storage class is UserStruct.
int fFNeedToCallSetAdr(const SymRecord *sym);
// Prints both range trees side by side.
void symtree_ListModuleRanges(PRR *prr);

// --- Address-to-label hash table ---------------------------------------------------

// Builds the table over v's symbols; returns value.
int symbld_build_adr2label_hashtable(int value);
// Discards the table; returns prr.
PRR *sym_InitLabelFAdrHashtable(PRR *prr);
// Slot count of the table (0 none).
int32_t sym_label_hash_slots(void);
