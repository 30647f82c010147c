// Shared services of the IEEE-695 loader's record handlers: code-range
// bookkeeping of the module blocks (empty and overlapping ranges are found
// here), pointer pairs, progress, the next record, constant expressions.
#include "loader/ieeeconv.h"

#include <cstdlib>
#include <cstring>

#include "loader/hooks.h"
#include "record/process.h"
#include "loader/ieee.h"
#include "loader/ieee_rd.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"

uint32_t debug_size_read_in_pass1, debug_size_read_in_pass2;
uint32_t n_read_so_far_in_pass1, n_read_so_far_in_pass2;
uint32_t current_lower_limit, current_upper_limit;
uint32_t n_read_in_current_range, n_read_before_current_range;

namespace {

int CompareStrings(const void *a, const void *b)
{
    return strcmp((const char *)a, (const char *)b);
}

int CompareNames(const void *a, const void *b)
{
    return strcmp(((const SymRangeInfo *)a)->name, ((const SymRangeInfo *)b)->name);
}

void FreeValue(void *p)
{
    free(p);
}

uint32_t Percent(uint32_t done, uint32_t size)
{
    return size ? (uint32_t)((uint64_t)done * 100 / size) : 0;
}

// Recomputes both pass percentages; stores them and refreshes the dialog
// when forced or when one grew.
void Progress(bool force)
{
    // Most records move no counter: the same counts and the same shown
    // percentages as after the last call decide nothing new.
    struct State {
        uint32_t read1, size1, read2, size2, shown1, shown2;
        bool operator==(const State &) const = default;
    };
    static State seen;
    auto now = [] {
        return State{n_read_so_far_in_pass1, debug_size_read_in_pass1, n_read_so_far_in_pass2,
                     debug_size_read_in_pass2, last_percentage_pass1, last_percentage_pass2};
    };
    if (!force && now() == seen)
        return;
    uint32_t p1 = Percent(n_read_so_far_in_pass1, debug_size_read_in_pass1);
    uint32_t p2 = Percent(n_read_so_far_in_pass2, debug_size_read_in_pass2);
    if (force || p1 > last_percentage_pass1 || p2 > last_percentage_pass2) {
        last_percentage_pass1 = p1;
        last_percentage_pass2 = p2;
        loader_hooks.load_statistics();
    }
    seen = now();
}

// An address of a warning: the offset under its own space's bus mask.
unsigned long Masked(ADRT a)
{
    return (unsigned long)(a & get_ADDRESS_BUS_MASK(MemSpaceFAdrt(a)));
}

SymRangeNode *NewNode(ADRT adr, SymRangeInfo *owner)
{
    SymRangeNode *n = (SymRangeNode *)malloc(sizeof *n);
    if (!n)
        Death("Out of memory (allocating a section_address)");
    n->adr = adr;
    n->info = owner;
    return n;
}

}  // namespace

void ieeeconv_free_StringTree(PRR *prr)
{
    prr->avtStrings = avl_destroy_tree(prr->avtStrings, FreeValue);
}

const char *ieeeconv_unify_string(PRR *prr, const char *text)
{
    if (!text)
        return nullptr;
    const char *found = (const char *)avl_find(prr->avtStrings, text, CompareStrings);
    if (found)
        return found;
    char *copy = strdup(text);
    if (!copy)
        Death("Out of memory (inserting an item)\n");
    prr->avtStrings = avl_insert(prr->avtStrings, copy, CompareStrings);
    return copy;
}

void ieeeconv_free_name_roots(PRR *prr)
{
    prr->avtBb10Names = avl_destroy_tree(prr->avtBb10Names, FreeValue);
    prr->avtBb3Names = avl_destroy_tree(prr->avtBb3Names, FreeValue);
}

void ieeeconv_free_range_roots(PRR *prr)
{
    prr->avtBb10Ranges = avl_destroy_tree(prr->avtBb10Ranges, FreeValue);
    prr->avtBb3Ranges = avl_destroy_tree(prr->avtBb3Ranges, FreeValue);
}

SymRangeInfo *ieeeconv_find_or_add_name(AVT **root, const char *name)
{
    if (!name)
        Death("Out of memory (inserting a name)\n");
    SymRangeInfo key{name, nullptr};
    SymRangeInfo *entry = (SymRangeInfo *)avl_find(*root, &key, CompareNames);
    if (entry)
        return entry;
    entry = (SymRangeInfo *)malloc(sizeof *entry);
    if (!entry)
        Death("Out of memory (allocating a section)\n");
    entry->name = name;
    entry->module = nullptr;
    *root = avl_insert(*root, entry, CompareNames);
    return entry;
}

int ieeeconv_compare_ranges(const void *a, const void *b)
{
    ADRT x = ((const SymRangeNode *)a)->adr, y = ((const SymRangeNode *)b)->adr;
    return x < y ? -1 : x > y ? 1 : 0;
}

int ieeeconv_range_side(const SymRangeNode *node)
{
    if (!node)
        return 2;
    return node->info ? 0 : 1;
}

AVT *ieeeconv_insert_code_range(AVT *tree, ADRT low, ADRT high, SymRangeInfo *owner, int merge)
{
    const char *name = owner && owner->name ? owner->name : "";
    if (low >= high) {
        Xprintf("Warning: empty code range, ignoring 0x%08lx-0x%08lx (%s)\n", Masked(low), Masked(high), name);
        return tree;
    }
    SymRangeNode key{low, nullptr};
    SymRangeNode *prev = (SymRangeNode *)avl_find_largest_less_or_equal(tree, &key, ieeeconv_compare_ranges);
    SymRangeNode *next = (SymRangeNode *)avl_find_least_greater(tree, &key, ieeeconv_compare_ranges);
    if ((next && next->adr < high) || ieeeconv_range_side(prev) == 0) {
        Xprintf("Warning: overlapping code ranges, ignoring 0x%08lx-0x%08lx (%s)\n", Masked(low), Masked(high), name);
        return tree;
    }
    if (ieeeconv_range_side(prev) == 1) {
        if (prev->adr != low) {
            tree = avl_insert(tree, NewNode(low, owner), ieeeconv_compare_ranges);
        } else {
            // The new range starts where an earlier one ends.
            SymRangeNode *pp = (SymRangeNode *)avl_find_largest_less(tree, &key, ieeeconv_compare_ranges);
            if (ieeeconv_range_side(pp) != 0)
                Death("Internal inconsistency: end range without begin");
            if (merge && pp->info == owner)
                tree = avl_delete(tree, prev, ieeeconv_compare_ranges, FreeValue);
            else
                prev->info = owner;
        }
    } else {
        tree = avl_insert(tree, NewNode(low, owner), ieeeconv_compare_ranges);
    }
    switch (ieeeconv_range_side(next)) {
    case 0:
        if (next->adr != high)
            tree = avl_insert(tree, NewNode(high, nullptr), ieeeconv_compare_ranges);
        else if (merge && next->info == owner)
            tree = avl_delete(tree, next, ieeeconv_compare_ranges, FreeValue);
        break;
    case 1:
        Death("This can't happen (this case has already been checked)");
    case 2:
        tree = avl_insert(tree, NewNode(high, nullptr), ieeeconv_compare_ranges);
        break;
    default:
        Death("This can't happen: inside a range in  sym_what_side_of_address_range");
    }
    return tree;
}

int ieeeconv_compare_pointers(const void *a, const void *b)
{
    const void *x = ((const PointerPair *)a)->key, *y = ((const PointerPair *)b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

AVT *ieeeconv_add_pointer_pair(AVT *root, const void *key, uint32_t value)
{
    PointerPair probe{key, 0};
    if (avl_find(root, &probe, ieeeconv_compare_pointers))
        return root;
    PointerPair *pair = (PointerPair *)malloc(sizeof *pair);
    if (!pair)
        Death("Out of memory (inserting an item)\n");
    pair->key = key;
    pair->value = value;
    return avl_insert(root, pair, ieeeconv_compare_pointers);
}

void ieeeconv_show_progress(int force)
{
    Progress(force != 0);
}

int HashtableSizeBuild(int done, int all)
{
    if (all >= 1 && done < all) {
        int p = (int)((int64_t)(done + 1) * 100 / all);
        if (p <= (int)hash_percentage)
            return done;
        hash_percentage = (uint32_t)p;
    } else {
        hash_percentage = 100;
    }
    last_percentage_pass1 = Percent(n_read_so_far_in_pass1, debug_size_read_in_pass1);
    last_percentage_pass2 = Percent(n_read_so_far_in_pass2, debug_size_read_in_pass2);
    loader_hooks.load_statistics();
    return done;
}

int ieeeconv_next_record(void)
{
    int r = ieee_get_record();
    Progress(false);
    char msg[IEEE_ERRMSG_SIZE];
    if (r < 0) {
        Xprintf("record: %s\n", ieee_error(msg));
        return 1;
    }
    if (r == 0 && ieee.warning != 2)
        Xprintf("record: %s\n", ieee_error(msg));
    return 0;
}

uint32_t ieeeconv_const_expr(void)
{
    int n = ieee_no_expr;
    if (n > 1 && ieee_exprtyp[0] == IEEE_EXPR_VAR) {
        if (ieee_express[0] != 'L' || ieee_exprtyp[1] != IEEE_EXPR_NUM)
            return 0;
        uint32_t base;
        if (!ieee_section_base(ieee_express[1], &base)) {
            // A section the table does not hold: no base to give.
            Xprintf("(%04lX) ", ieee_cur_offset);
            Xprintf("Warning: invalid constant expression: ignored\n");
            return 0;
        }
        if (n == 4 && ieee_exprtyp[2] == IEEE_EXPR_NUM && ieee_exprtyp[3] == IEEE_EXPR_OP &&
            ieee_express[3] == 0xA5)
            base += (uint32_t)ieee_express[2];
        return base;
    }
    if (n == 1) {
        if (ieee_exprtyp[0] == IEEE_EXPR_NUM)
            return (uint32_t)ieee_express[0];
        Xprintf("(%04lX) ", ieee_cur_offset);
        Xprintf("Warning: invalid constant expression: ignored\n");
        return 0;
    }
    Xprintf("(%04lX) ", ieee_cur_offset);
    Xprintf("Warning: unknown expression: ignored\n");
    return 0;
}

void ieeeconv_warn_ignored(const char *record, const char *part)
{
    if (part)
        Xprintf("Warning: %s record ignored in %s\n", record, part);
    else
        Xprintf("Warning: %s record ignored\n", record);
}
