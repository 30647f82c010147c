// Breakpoint library: what its own files share and nothing else calls.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "exec/bp.h"

// A set of breakpoint records, asked by nearly every entry of the library:
// open addressing on a power-of-two table, so that a question costs a
// multiplication and a load or two.
struct bp_record_set {
    int count(const bp_breakpoint_t *bp) const
    {
        if (!bp || slots.empty())
            return 0;
        const bp_breakpoint_t *const *s = slots.data();
        size_t mask = slots.size() - 1;
        for (size_t i = home(bp, mask);; i = (i + 1) & mask) {
            if (s[i] == bp)
                return 1;
            if (!s[i])
                return 0;
        }
    }
    void insert(const bp_breakpoint_t *bp);
    void erase(const bp_breakpoint_t *bp);

    std::vector<const bp_breakpoint_t *> slots; // none: free
    size_t used = 0;
    // Fibonacci hashing of the address (records are at least 8 apart).
    static size_t home(const bp_breakpoint_t *bp, size_t mask)
    {
        return (size_t)((((uint64_t)(uintptr_t)bp >> 3) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    void grow();
};

// The breakpoints held in the admins' lists; those lists change only
// together with this set.
extern bp_record_set bp_live;

// Gives bp a new stamp: called by everything that changes a record.
void bp_touch(bp_breakpoint_t *bp);
// Marks bp placed in the target or not, keeping its admin's count of placed
// breakpoints (which covers only those in the list).
void bp_set_installed(bp_breakpoint_t *bp, int on);

// Heap copy of a text (none stays none); none also without memory.
char *bp_strdup(const char *text);
// Heap text made with a printf format; none without memory.
char *bp_sprintf(const char *fmt, ...) QPK_PRINTF(1, 2);
// The case folding strcasecmp does in the C locale, which the program
// never leaves: inline, for the lookups that test the first letter first.
inline char bp_fold_char(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}
// Case-insensitive equality of two texts; none equals only none.
int bp_text_eq(const char *a, const char *b);
// strcasecmp(a, b) == 0 for two texts, inline: option names and values are
// short, and change sets compare several of them per breakpoint.
inline bool bp_fold_eq(const char *a, const char *b)
{
    for (; *a; a++, b++)
        if (bp_fold_char(*a) != bp_fold_char(*b))
            return false;
    return !*b;
}
// Splits a heap copy of "name=value" at its first "="; *value is none
// without one. The caller frees *name (the value lives in the same block).
int bp_split_option(const char *text, char **name, char **value);

// A pair with its texts in its own block (none stays none), as every pair
// is made: a list is walked and compared often, so each pair is one piece
// of memory, and freeing a pair frees its texts.
bp_option_pair_t *bp_pair_new(const char *name, size_t name_length, const char *value, size_t value_length);

// The `specified` list: first pair of a name (whole, case-insensitive),
// dropping it (8 when none), recording name=value as the newest pair.
bp_option_pair_t *bp_pair_find(bp_option_pair_t *pairs, const char *name);
int bp_pair_remove(bp_option_pair_t **pairs, const char *name);
int bp_pair_record(bp_breakpoint_t *bp, const char *name, const char *value);

// A new, empty callback list appended to *lists; 7 without memory.
int bp_callback_list_create(bp_callback_list_t **lists, const char *event);
void bp_callback_lists_free(bp_callback_list_t *lists);

// The address group of a CODE or STACKFRAME breakpoint; none for others.
bp_code_t *bp_code_of(bp_breakpoint_t *bp);

// Calls the admin's callbacks of an event with the breakpoint. A destroy
// asked for meanwhile is finished on the way out: afterwards the admin may
// be gone (check bp_admin_is_valid before touching it again).
void bp_admin_call(bp_admin_t *admin, const char *event, bp_breakpoint_t *bp);
// Expression values of option texts (through the expression evaluator):
// the low 32 bits as an unsigned number, or a host double; 0 when the text
// is missing or does not evaluate, the destination then unchanged.
int bp_eval_u32(const char *text, uint32_t *out);
int bp_eval_double(const char *text, double *out);

// The removal routine: withdraws, tells CBL_BP_REMOVE, unlinks and frees.
// The caller has checked that the breakpoint is in the admin; `before`,
// when given, may be the breakpoint before it (a walk finds it otherwise).
void bp_remove(bp_admin_t *admin, bp_breakpoint_t *bp, bp_breakpoint_t *before = nullptr);
// Takes an installed breakpoint out of the target; 0 or 1 (refused).
int bp_withdraw_placed(bp_breakpoint_t *bp);
// Frees the states of a sequence and zeroes its fields.
void bp_sequence_free_states(bp_sequence_t *seq);

// The admin's index of its list (bp_index.cpp): by number, by name
// (case-insensitive), the tail and the sequences. bp_index_insert files a
// breakpoint just appended, bp_index_erase one being unlinked (`before` is
// the breakpoint ahead of it in the list, none at the head) and
// bp_index_rename one whose name just changed. The lookups answer what a
// walk of the list from its head would.
bp_index_t *bp_index_create(void);
void bp_index_free(bp_index_t *index);
void bp_index_insert(bp_admin_t *admin, bp_breakpoint_t *bp);
void bp_index_erase(bp_admin_t *admin, const bp_breakpoint_t *bp, bp_breakpoint_t *before);
void bp_index_rename(bp_breakpoint_t *bp);
bp_breakpoint_t *bp_index_tail(const bp_admin_t *admin);
bp_breakpoint_t *bp_index_by_number(const bp_admin_t *admin, uint32_t number);
bp_breakpoint_t *bp_index_by_name(const bp_admin_t *admin, const char *name);
// The sequences in list order; none when the index gave up (walk the list).
const std::vector<bp_breakpoint_t *> *bp_index_sequences(const bp_admin_t *admin);
// For the first breakpoint of the list whose name another one shares, the
// first such other one; none when no two share a name. *answered is 0 when
// the index gave up (the caller walks).
bp_breakpoint_t *bp_index_first_namesake(const bp_admin_t *admin, int *answered);
// The first breakpoint of the list with a name `refused` answers true for;
// none when no name is refused. Only the named breakpoints are asked, so
// a list without names answers at once. *answered as above.
bp_breakpoint_t *bp_index_first_refused_name(const bp_admin_t *admin, int (*refused)(const char *name),
                                             int *answered);
