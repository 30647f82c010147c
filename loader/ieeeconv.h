// Services every record handler of the IEEE-695 loader shares: the name
// maps and code-range trees of the module code ranges, pointer-keyed pairs,
// reading the next record with load progress, the constant value of a
// record's expression and the "record ignored" warning. The string store is
// strstore.h.
#pragma once

#include <cstdint>

#include "symbols/loadstat.h"
#include "symbols/symbols.h"
#include "target/target.h"

struct AVT;
struct PRR;

// Load progress, process-wide (the percentages shown are in
// symbols/loadstat.h).
extern uint32_t debug_size_read_in_pass1, debug_size_read_in_pass2;
extern uint32_t n_read_so_far_in_pass1, n_read_so_far_in_pass2;
extern uint32_t current_lower_limit, current_upper_limit;
extern uint32_t n_read_in_current_range, n_read_before_current_range;

// A pointer-keyed pair.
struct PointerPair {
    const void *key;
    uint32_t value;
};

// Unified-string pool, name maps and code-range trees of a record.
void ieeeconv_free_StringTree(PRR *prr);
void ieeeconv_free_name_roots(PRR *prr);
void ieeeconv_free_range_roots(PRR *prr);
// The pooled copy of text in the record's unified-string pool.
const char *ieeeconv_unify_string(PRR *prr, const char *text);
// The name map's entry (a SymRangeInfo owning the ranges) for a pooled name,
// added when new.
SymRangeInfo *ieeeconv_find_or_add_name(AVT **root, const char *name);
// Inserts the code range [low, high) of owner; a range that is empty or
// overlaps one already there is reported and dropped. With merge, ranges
// of the same owner that touch fuse. Returns the new root.
AVT *ieeeconv_insert_code_range(AVT *tree, ADRT low, ADRT high, SymRangeInfo *owner, int merge);
// Order of code-range nodes (SymRangeNode) by address word.
int ieeeconv_compare_ranges(const void *a, const void *b);
// Classification of a node: 0 opens a range, 1 ends one, 2 no node.
int ieeeconv_range_side(const SymRangeNode *node);

int ieeeconv_compare_pointers(const void *a, const void *b);
// Adds {key, value} unless the key is present; returns the new root.
AVT *ieeeconv_add_pointer_pair(AVT *root, const void *key, uint32_t value);

// Refreshes the load statistics when a percentage grew, or when forced.
void ieeeconv_show_progress(int force);
// Progress of the address-to-label hash table; returns done.
int HashtableSizeBuild(int done, int all);
// Reads the next record: 1 tells the caller to stop (reader error), 0 to go on.
int ieeeconv_next_record(void);
// The constant value of the current record's expression.
uint32_t ieeeconv_const_expr(void);
void ieeeconv_warn_ignored(const char *record, const char *part);
