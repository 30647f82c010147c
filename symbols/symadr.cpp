// Lookups by address: the module through the range trees, the function by
// binary search over the module's run of function entries, line entries,
// source files inside a module, source-line addresses, function and line
// end addresses, code-section ranges, the address bias, stack deltas, the
// selection of a module's current source file, the release of a module's
// source and background trees, and the load statistics with the progress
// figures they report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "record/strstore.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/loadstat.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"

namespace {

// Address-bias state: requested, applied, last change.
int32_t vbiasRequested, vbiasApplied, vbiasChange;

SymLineEntry *Lines(PRR *prr)
{
    return (SymLineEntry *)prr->line.base;
}

// LineAt and BodyLine index the line table without tests of their own, so this must hold before
// they are called. An ilineFirst of 0 means no lines, an empty run is refused, and as entries are
// numbered from 1 to ilineMax the limit may be at most ilineMax + 1.
bool HasLines(PRR *prr, const SymProcedure *pd)
{
    return pd && prr && prr->line.base && pd->ilineFirst > 0 && pd->ilineLim > pd->ilineFirst &&
           pd->ilineLim <= prr->hdr.ilineMax + 1;
}

// Tree entries mark where ranges start and end, so the nearest one at or below adr decides whether
// adr is covered. Side 0 is inside a section; sides 1 and 2 give no module.
SymModule *ModuleInTree(AVT *tree, ADRT adr)
{
    SymRangeNode key{adr, nullptr};
    SymRangeNode *n = (SymRangeNode *)avl_find_largest_less_or_equal(tree, &key, sym_compare_section_addresses);
    switch (sym_what_side_of_address_range(n)) {
    case 0:
        return n->info->module;
    case 1:
    case 2:
        return nullptr;
    default:
        Death("Internal error: satrp returned illegal value");
    }
}

// Index of the line entry at adr within pd (which has lines) and the delta.
int32_t LineAt(PRR *prr, const SymProcedure *pd, ADRT adr, uint32_t *delta)
{
    uint32_t d = OffsetFAdrt(adr) - OffsetFAdrt(pd->adr);
    SymLineEntry *l = Lines(prr);
    // Entries ascend by offset: the last one not above d, found by bisection.
    int32_t lo = pd->ilineFirst, hi = pd->ilineLim;
    // adr lies before the first entry, which is used all the same. The unsigned delta wraps: d 4
    // against offset 8 gives 0xfffffffc, which a caller that casts to int32_t sees as -4.
    if (l[lo].offset > d) {
        if (delta)
            *delta = d - l[lo].offset;
        return lo;
    }
    // Entry lo is not above d, and hi is the limit or an entry above d. With entries 1 to 4 at
    // offsets 0, 8, 8, 20 and d 10, mid 3 raises lo to 3, mid 4 lowers hi to 4, and the loop ends
    // at 3, the later of the two equal ones, with delta 2.
    while (hi - lo > 1) {
        int32_t mid = lo + (hi - lo) / 2;
        if (l[mid].offset <= d)
            lo = mid;
        else
            hi = mid;
    }
    if (delta)
        *delta = d - l[lo].offset;
    return lo;
}

ADRT LineAdr(PRR *prr, const SymProcedure *pd, int32_t i)
{
    return pd->adr + Lines(prr)[i].offset;
}

// A source file holds from its record's address up to the next record, so the record at or below
// adr names the file for adr.
SymAdr2SrcRecord *SrcAtOrBelow(const SymModule *m, ADRT adr)
{
    SymAdr2SrcRecord key{adr, nullptr};
    return (SymAdr2SrcRecord *)avl_find_largest_less_or_equal(m->SourceTree, &key, compare_line_records);
}

SymAdr2SrcRecord *SrcNext(const SymModule *m, const SymAdr2SrcRecord *r)
{
    return (SymAdr2SrcRecord *)avl_find_least_greater(m->SourceTree, r, compare_line_records);
}

// Scanning line entries in address order with a cursor in a SourceTree.
struct FileCursor {
    const SymModule *m;
    // The first record not yet taken in; null once the tree is used up.
    SymAdr2SrcRecord *cur;
    const char *file;
    // Whether the last record taken in names file, and so whether the address last given to
    // advance belongs to it.
    bool in = false;

    // The cursor moves forward only, so addresses must be given in ascending order. With records
    // 0x100 a.c, 0x140 b.h, 0x160 a.c and file a.c, advance(0x150) takes in the first two and
    // leaves in false; advance(0x160) then makes it true.
    void advance(ADRT a)
    {
        while (cur && OffsetFAdrt(cur->adr) <= OffsetFAdrt(a)) {
            in = cur->sbFile && strcmp(file, cur->sbFile) == 0;
            cur = SrcNext(m, cur);
        }
    }
};

}  // namespace

int sym_compare_section_addresses(const void *a, const void *b)
{
    ADRT x = ((const SymRangeNode *)a)->adr, y = ((const SymRangeNode *)b)->adr;
    // Compared, not subtracted, as a difference squeezed into an int could come out with the wrong
    // sign.
    return x < y ? -1 : x > y ? 1 : 0;
}

SymModule *sym_search_module_by_address(PRR *prr, ADRT adr)
{
    if (!prr)
        return nullptr;
    // This tree is asked first, so it wins where both cover adr.
    SymModule *m = ModuleInTree(prr->avtBb10Ranges, adr);
    if (!m)
        m = ModuleInTree(prr->avtBb3Ranges, adr);
    return m;
}

// Yields the half-open run [*first, *lim) of function entries. Both stay null when there is none,
// so callers test *first before looping.
void sym_get_function_range_of_module(PRR *prr, const SymModule *module, SymProcedure **first, SymProcedure **lim)
{
    *first = *lim = nullptr;
    if (!prr || !module || module == &prr->fdScratch || !module->ppdFirst)
        return;
    SymProcedure *end = (SymProcedure *)prr->pd.base + prr->hdr.ipdMax;
    SymProcedure *l = end;
    // The run ends where the next module that has functions begins. If module 3 starts at entry
    // 10, module 4 has none and module 5 starts at 17, module 3 owns entries 10 to 16. Without
    // such a successor the run goes to the table's end.
    if (prr->rgfd && module >= prr->rgfd)
        for (const SymModule *n = module + 1; n < prr->rgfd + prr->hdr.ifdMax; n++)
            if (n->ppdFirst) {
                l = n->ppdFirst;
                break;
            }
    if (l <= module->ppdFirst)
        return;
    *first = module->ppdFirst;
    *lim = l;
}

// Falls back in steps: the file recorded for the address, the module's default file, the temporary
// name for the scratch module, the file symbol's name, and last an empty string.
const char *sym_search_srcfile_by_module_address(PRR *prr, const SymModule *module, ADRT adr)
{
    if (!module)
        return "(nameless_module)";
    SymAdr2SrcRecord *r = SrcAtOrBelow(module, adr);
    if (r)
        return r->sbFile;
    if (module->sbDefaultFile)
        return module->sbDefaultFile;
    if (prr && module == &prr->fdScratch)
        return vsbModuleTemp;
    if (module->psymFile && module->psymFile->name)
        return module->psymFile->name;
    return "";
}

const char *sym_search_module_srcfile_by_address(PRR *prr, SymModule **module, ADRT adr)
{
    *module = sym_search_module_by_address(prr, adr);
    return *module ? sym_search_srcfile_by_module_address(prr, *module, adr) : nullptr;
}

// Line and module are looked up separately, so an address in a function without lines still gives
// its module, with *line at -1.
SymModule *sym_search_module_srcline_by_address(PRR *prr, int32_t *line, ADRT adr)
{
    *line = -1;
    if (adr != ADRT_NONE) {
        SymProcedure *pd = sym_search_function_by_address(prr, adr);
        if (HasLines(prr, pd))
            *line = Lines(prr)[LineAt(prr, pd, adr, nullptr)].line;
    }
    return sym_search_module_by_address(prr, adr);
}

// *delta counts from the start of the line entry when the function has lines, and from the
// function's start when it has none; a *line of -1 marks the second case.
SymProcedure *sym_get_function_and_HLL_source_line(PRR *prr, int32_t *line, int32_t *delta, ADRT adr)
{
    *line = -1;
    *delta = 0;
    if (adr == ADRT_NONE)
        return nullptr;
    SymProcedure *pd = sym_search_function_by_address(prr, adr);
    if (!pd)
        return nullptr;
    if (!HasLines(prr, pd)) {
        *delta = (int32_t)(OffsetFAdrt(adr) - OffsetFAdrt(pd->adr));
        return pd;
    }
    uint32_t d;
    *line = Lines(prr)[LineAt(prr, pd, adr, &d)].line;
    *delta = (int32_t)d;
    return pd;
}

SymProcedure *sym_get_function_and_info_of_line(PRR *prr, SymLineEntry *entry, int16_t *delta, ADRT adr)
{
    *delta = 0;
    SymProcedure *pd = adr == ADRT_NONE ? nullptr : sym_search_function_by_address(prr, adr);
    if (!pd || !HasLines(prr, pd)) {
        entry->line = 0;
        return pd;
    }
    uint32_t d;
    *entry = Lines(prr)[LineAt(prr, pd, adr, &d)];
    *delta = (int16_t)d;
    return pd;
}

namespace {

// An entry at offset 0 stands for the function's opening, so the body begins at the next one: with
// offsets 0 and 12 the second is used. A lone entry is kept even at offset 0, which keeps the
// index inside the run.
int32_t BodyLine(PRR *prr, const SymProcedure *pd)
{
    int32_t i = pd->ilineFirst;
    if (Lines(prr)[i].offset == 0 && i + 1 < pd->ilineLim)
        i++;
    return i;
}

}  // namespace

int32_t sym_get_function_HLL_start_source_line(PRR *prr, const SymProcedure *pd)
{
    if (!HasLines(prr, pd))
        return -1;
    return Lines(prr)[BodyLine(prr, pd)].line;
}

ADRT sym_get_function_HLL_start_address(PRR *prr, const SymProcedure *pd)
{
    if (!HasLines(prr, pd))
        return ADRT_NONE;
    return LineAdr(prr, pd, BodyLine(prr, pd));
}

ADRT sym_get_start_address_of_last_HLL_line(PRR *prr, const SymProcedure *pd)
{
    if (!prr || !pd)
        return ADRT_NONE;
    // The last index below makes sense only for a function with lines; the code counts on UError
    // not returning.
    if (!HasLines(prr, pd))
        UError("No symbols - unable to determine end-of-function");
    return LineAdr(prr, pd, pd->ilineLim - 1);
}

ADRT sym_get_function_end_address(const SymProcedure *pd)
{
    // adrEnd is the first address past the function, hence the 1 taken off below. ADRT_NONE and 0
    // both mean that the end is unknown.
    if (!pd || pd->adrEnd == ADRT_NONE || pd->adrEnd == 0)
        return ADRT_NONE;
    return pd->adrEnd - 1;
}

ADRT sym_end_address_of_HLL_source_line(PRR *prr, const SymProcedure *pd, const SymLineEntry *e)
{
    if (!e || !pd || !prr)
        return ADRT_NONE;
    // The index comes from the pointer itself, so e must point into the line table and not at a
    // copy such as sym_get_function_and_info_of_line fills in.
    int32_t i = (int32_t)(e - Lines(prr));
    // A line ends one before the next entry begins: with entries at offsets 0x10 and 0x18 the
    // first ends at 0x17. The last entry has no successor and ends with the function.
    if (i < pd->ilineLim && i + 1 < pd->ilineLim)
        return LineAdr(prr, pd, i + 1) - 1;
    return sym_get_function_end_address(pd);
}

namespace {

// Like ModuleInTree, but also gives the bounds. *end is the address of the next tree entry, the
// first one past the section.
SymModule *RangeAt(AVT *tree, ADRT adr, ADRT *start, ADRT *end)
{
    SymRangeNode key{adr, nullptr};
    SymRangeNode *n = (SymRangeNode *)avl_find_largest_less_or_equal(tree, &key, sym_compare_section_addresses);
    switch (sym_what_side_of_address_range(n)) {
    case 0: {
        SymRangeNode *next = (SymRangeNode *)avl_find_least_greater(tree, n, sym_compare_section_addresses);
        // A section needs a later entry to close it. next is read right after, so this too relies
        // on UError not returning.
        if (!next)
            UError("Error: section at 0x%08lx has no end\n", (unsigned long)OffsetFAdrt(n->adr));
        *start = n->adr;
        *end = next->adr;
        return n->info->module;
    }
    case 1:
    case 2:
        *start = *end = ADRT_NONE;
        return nullptr;
    default:
        Death("Internal inconsistency: eaims returned illegal value");
    }
}

}  // namespace

ADRT sym_get_end_address_of_HLL_source_line(PRR *prr, ADRT adr)
{
    if (adr == ADRT_NONE)
        return ADRT_NONE;
    SymProcedure *pd = sym_search_function_by_address(prr, adr);
    if (!pd)
        return ADRT_NONE;
    if (HasLines(prr, pd)) {
        int32_t i = LineAt(prr, pd, adr, nullptr);
        // A next entry at offset 0 would put the end one below the function's start, so the
        // function's end is used instead.
        if (i + 1 < pd->ilineLim && Lines(prr)[i + 1].offset != 0)
            return LineAdr(prr, pd, i + 1) - 1;
        return sym_get_function_end_address(pd);
    }
    // Without line entries the end of the surrounding section stands in for the end of the line; e
    // is exclusive.
    ADRT s, e;
    if (RangeAt(prr->avtBb3Ranges, adr, &s, &e))
        return e - 1;
    DisplayNote("Warning: function without end address (0x%08lx)\n", (unsigned long)adr);
    return ADRT_NONE;
}

PRR *sym_get_code_section_range(PRR *prr, ADRT adr, ADRT *start, ADRT *end)
{
    // The trees are asked in the opposite order to sym_search_module_by_address. The return value
    // is just prr, so a caller learns of a failure from the ADRT_NONE bounds.
    if (!RangeAt(prr->avtBb3Ranges, adr, start, end) && !RangeAt(prr->avtBb10Ranges, adr, start, end))
        *start = *end = ADRT_NONE;
    return prr;
}

namespace {

// Picks among the entries of [first, lim) in file the smallest line not
// below line (the last one scanned among equals).
struct LinePick {
    // False until an entry qualifies; line and adr carry no meaning before that.
    bool have = false;
    int32_t line = 0;
    ADRT adr = ADRT_NONE;
};

// Adds one function's entries to pick, so several functions can share one pick and one cursor when
// they are passed in address order.
void PickIn(PRR *prr, const SymProcedure *pd, FileCursor &c, int32_t line, LinePick &pick)
{
    for (int32_t i = pd->ilineFirst; i < pd->ilineLim; i++) {
        ADRT a = LineAdr(prr, pd, i);
        // The cursor is moved for entries that are then refused too, or c.in would speak of an
        // older address.
        c.advance(a);
        int32_t l = Lines(prr)[i].line;
        if (c.in && l >= line && (!pick.have || l <= pick.line)) {
            pick.have = true;
            pick.line = l;
            pick.adr = a;
        }
    }
}

}  // namespace

// The address may belong to a later line than the one asked for, as PickIn settles for the nearest
// line at or after it.
ADRT sym_get_source_line_start_address(PRR *prr, const SymProcedure *pd, const char *file, int32_t line)
{
    if (!pd || !file)
        return ADRT_NONE;
    SymModule *m = sym_search_module_by_address(prr, pd->adr);
    if (!m)
        UError("Found function without module");
    if (!HasLines(prr, pd))
        return ADRT_NONE;
    // Starting from the record that covers the function's first address makes the file known from
    // the first entry on.
    FileCursor c{m, SrcAtOrBelow(m, pd->adr), file};
    if (!c.cur)
        return ADRT_NONE;
    LinePick pick;
    PickIn(prr, pd, c, line, pick);
    return pick.have ? pick.adr : ADRT_NONE;
}

ADRT sym_get_adrs_of_src_line_in_srcfile(PRR *prr, const SymModule *module, const char *file, int32_t line)
{
    if (!module || module == &prr->fdScratch || !file || !module->ilineInfo)
        return ADRT_NONE;
    SymProcedure *first, *lim;
    sym_get_function_range_of_module(prr, module, &first, &lim);
    if (!first)
        return ADRT_NONE;
    // One cursor serves the whole module from its lowest record on, which relies on the function
    // entries ascending by address.
    FileCursor c{module, (SymAdr2SrcRecord *)avl_least(module->SourceTree), file};
    LinePick pick;
    for (SymProcedure *pd = first; pd < lim; pd++)
        if (HasLines(prr, pd))
            PickIn(prr, pd, c, line, pick);
    if (!pick.have)
        return ADRT_NONE;
    // The address is looked up afresh and dropped unless it falls in a function with lines, so
    // that a caller can turn it back into a line.
    SymProcedure *at = sym_search_function_by_address(prr, pick.adr);
    return at && HasLines(prr, at) ? pick.adr : ADRT_NONE;
}

void sym_get_HLL_source_line_range(PRR *prr, int32_t *first, int32_t *last, const SymProcedure *pd, const char *file)
{
    *first = *last = -1;
    if (!pd || !file)
        return;
    SymModule *m = sym_search_module_by_address(prr, pd->adr);
    if (!m)
        UError("Found function without module");
    if (!HasLines(prr, pd))
        return;
    FileCursor c{m, SrcAtOrBelow(m, pd->adr), file};
    if (!c.cur)
        return;
    bool any = false;
    int32_t lo = 0, hi = 0;
    // The whole run is scanned because line numbers need not ascend with addresses; entries from
    // other files are left out.
    for (int32_t i = pd->ilineFirst; i < pd->ilineLim; i++) {
        c.advance(LineAdr(prr, pd, i));
        int32_t l = Lines(prr)[i].line;
        if (!c.in)
            continue;
        if (!any || l < lo)
            lo = l;
        if (!any || l > hi)
            hi = l;
        any = true;
    }
    if (any) {
        *first = lo;
        *last = hi;
    }
}

int sym_HLL_line_has_code(PRR *prr, const SymModule *module, const char *file, int32_t line)
{
    ADRT a = sym_get_adrs_of_src_line_in_srcfile(prr, module, file, line);
    if (a == ADRT_NONE)
        return 0;
    int32_t l;
    SymModule *m = sym_search_module_srcline_by_address(prr, &l, a);
    return m == module && l == line && strcmp(sym_search_srcfile_by_module_address(prr, module, a), file) == 0;
}

// Finds the span of source lines that leads up to adr: *line is the line of adr, and *first
// follows the highest line reached in the same file at lower addresses. When the result is 0,
// *backwards is the one output that has been written.
int sym_get_srcline_range_in_srcfile(PRR *prr, ADRT adr, SymModule **module, const char **file, int32_t *first,
                                     int32_t *line, int *backwards)
{
    *backwards = 0;
    if (adr == ADRT_NONE)
        return 0;
    SymProcedure *pd = sym_search_function_by_address(prr, adr);
    if (!pd)
        return 0;
    int32_t L = HasLines(prr, pd) ? Lines(prr)[LineAt(prr, pd, adr, nullptr)].line : 0;
    SymModule *M = sym_search_module_by_address(prr, adr);
    const char *F = M ? sym_search_srcfile_by_module_address(prr, M, adr) : nullptr;
    if (!M || !F || L <= 0)
        return 0;
    *line = L;
    *first = -1;
    *module = M;
    *file = F;
    // Line addresses against the address and each other by masked offset.
    bool haveT = false;
    // Offset of the entry behind *first; a later pick may not lie below it.
    uint32_t T = 0;
    const uint32_t at = OffsetFAdrt(adr);
    SymProcedure *lo, *lim;
    sym_get_function_range_of_module(prr, M, &lo, &lim);
    for (SymProcedure *p = lo; p && p < lim; p++) {
        if (!HasLines(prr, p))
            continue;
        for (int32_t i = p->ilineFirst; i < p->ilineLim; i++) {
            ADRT A = LineAdr(prr, p, i);
            uint32_t a = OffsetFAdrt(A);
            int32_t el = Lines(prr)[i].line;
            if ((!haveT || a >= T) && a < at && (*first < 1 || (uint32_t)*first < (uint32_t)el)) {
                SymAdr2SrcRecord *r = SrcAtOrBelow(M, A);
                const char *f = r ? r->sbFile : sym_search_srcfile_by_module_address(prr, M, A);
                if (f && strcmp(f, F) == 0) {
                    *first = el;
                    T = a;
                    haveT = true;
                }
            }
        }
    }
    int32_t C = *first;
    if (C == -1)
        *first = 1;
    else if (L < C) {
        *first = L;
        *backwards = 1;
    } else
        *first = C + 1;
    return 1;
}

// --- Source-file selection ------------------------------------------------------

int sym_module_contains_file(const SymModule *module, const char *file)
{
    if (!module || !file)
        return 0;
    FileBackgroundRecord key{};
    key.sbFile = file;
    return avl_find(module->BackgroundTree, &key, compare_file_background_records) ? 1 : 0;
}

int sym_select_source_if_within_module(SymModule *module, const char *file, int select)
{
    if (!file || !module)
        return 0;
    if (strcmp(file, sym_module_name(module)) == 0)
        return 1;
    if (!sym_module_contains_file(module, file))
        return 0;
    // With select zero the call is a mere question and changes nothing.
    if (select)
        sym_select_source_within_module(module, file);
    return 1;
}

// The module holds the working state of the selected file, while the states of its other files
// wait in their background records. This puts the current state into its record and loads that of
// file. Returns 0 after a switch, 3 when the module has no background tree and 4 when file is
// already selected.
int sym_select_source_within_module(SymModule *module, const char *file)
{
    if (!module)
        Death("Called sym_select_source_within_module() with NULL argument (fatal)");
    if (!module->BackgroundTree)
        return 3;
    if (!file)
        Death("sym_select_source_within_module(): can't change to NULL pointer");
    if (!module->sbSelFile)
        Death("sym_select_source_within_module(): original_iss is NULL");
    if (strcmp(file, module->sbSelFile) == 0)
        return 4;
    // One mask is applied to module and record flags alike, so these states must keep the same bit
    // positions in both.
    const uint32_t bits = SYMMOD_CHECKED | SYMMOD_WARNED | SYMMOD_TEMP_COPY;
    FileBackgroundRecord key{};
    key.sbFile = module->sbSelFile;
    FileBackgroundRecord *save =
        (FileBackgroundRecord *)avl_find(module->BackgroundTree, &key, compare_file_background_records);
    if (!save)
        Death("Internal inconsistency (can't store file data)\n");
    // Both records are looked up before anything is changed, so a failure cannot leave the module
    // half switched.
    key.sbFile = file;
    FileBackgroundRecord *load =
        (FileBackgroundRecord *)avl_find(module->BackgroundTree, &key, compare_file_background_records);
    if (!load)
        Death("Internal inconsistency (can't retrieve file data)\n");
    save->sbShown = v ? symbld_unify_string(&v->avtStrings, sym_module_name(module)) : nullptr;
    save->sbTmpCopy = module->sbTmpCopy;
    save->cLines = module->cLines;
    save->rgLn = module->rgLn;
    save->flags = (save->flags & ~bits) | (module->flags & bits);
    module->sbSelFile = load->sbFile;
    module->sbTmpCopy = load->sbTmpCopy;
    module->cLines = load->cLines;
    module->rgLn = load->rgLn;
    module->flags = (module->flags & ~bits) | (load->flags & bits);
    // The line table and the temporary copy now belong to the module. Clearing them here keeps
    // FreeBackground from freeing them, or removing the file, while the module still uses them.
    load->flags &= ~FBR_TEMP_COPY;
    load->rgLn = nullptr;
    load->sbTmpCopy = nullptr;
    module->sbFile = v ? symbld_allocate_string_to_PRR(v, load->sbShown) : load->sbShown;
    return 0;
}

// --- Others -----------------------------------------------------------------------

int32_t sym_requested_address_bias(void)
{
    return vbiasRequested;
}

void sym_set_address_bias(PRR *prr, const char *text)
{
    if (!text || !*text) {
        Xprintf("address bias is 0x%lx\n", (unsigned long)(uint32_t)vbiasRequested);
        return;
    }
    const char *p = text;
    if (*p == '=')
        p++;
    while (*p == ' ' || *p == '\t')
        p++;
    int32_t bias;
    // The prefix picks the base: 0x10 is 16, 010 is 8 and 10 is ten. A negative decimal such as
    // -16 goes through atoi.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        bias = (int32_t)strtoul(p + 2, nullptr, 16);
    else if (p[0] == '0')
        bias = (int32_t)strtoul(p + 1, nullptr, 8);
    else
        bias = atoi(p);
    // The tables already carry the applied bias, so they move by the difference: going from 0x1000
    // to 0x3000 adds 0x2000, and setting the same bias again adds 0. Unsigned subtraction keeps a
    // wrap well defined.
    int32_t change = (int32_t)((uint32_t)bias - (uint32_t)vbiasApplied);
    SymProcedure *pd = (SymProcedure *)prr->pd.base;
    int32_t n = prr->pd.lim - prr->pd.lo;
    if (n > prr->hdr.ipdMax)
        n = prr->hdr.ipdMax;
    for (int32_t i = 0; pd && i < n; i++) {
        pd[i].adr += (uint32_t)change;
        // The end moves with the start, or the function lookups that read
        // it would see functions of negative length.
        if (pd[i].adrEnd != ADRT_NONE && pd[i].adrEnd != 0)
            pd[i].adrEnd += (uint32_t)change;
    }
    vbiasChange = change;
    vbiasRequested = bias;
    // The trees hold addresses of their own and must move by the same amount, or lookups through
    // them would disagree with the function table.
    symbld_SetAddrBias_in_SourceTrees(prr, change);
    symbld_SetAddrBias_in_RangeTrees(prr, change);
    int32_t nm = prr->hdr.ifdMax < prr->cfdAlloc ? prr->hdr.ifdMax : prr->cfdAlloc;
    // Starts at 1, so entry 0 keeps its addresses. ADRT_NONE is a mark and not an address, so it
    // must not be shifted.
    for (int32_t i = 1; prr->rgfd && i < nm; i++) {
        SymModule *m = &prr->rgfd[i];
        if (m->adrStart != ADRT_NONE)
            m->adrStart += (uint32_t)change;
        if (m->adrEnd != ADRT_NONE)
            m->adrEnd += (uint32_t)change;
    }
    vbiasApplied = bias;
}

uint32_t last_percentage_pass1, last_percentage_pass2;
uint32_t hash_percentage;

namespace {

// The twelve values of one record, in the statistics record's order.
void RecordStats(PRR *prr, uint32_t *w)
{
    const uint32_t *c = prr->loadStats;
    // Maps places in the output to indexes in loadStats; reordering it changes what a reader finds
    // at each place.
    const int order[11] = {PR_STAT_LAST_MODULE, PR_STAT_FUNCTIONS, PR_STAT_LOCALS, PR_STAT_EXTERNALS,
                           PR_STAT_SYMBOL_BYTES, PR_STAT_MODULE_BYTES, PR_STAT_FUNCTION_BYTES, PR_STAT_LINE_BYTES,
                           PR_STAT_STACK_DELTA_BYTES, PR_STAT_AUX_BYTES, PR_STAT_FURTHER};
    for (int i = 0; i < 11; i++)
        w[i] = c[order[i]];
    // This value is not taken from loadStats but worked out from the string store at the time of
    // the call.
    w[11] = (uint32_t)total_size_in_list(prr->strStore);
}

}  // namespace

void sym_GetLoadStatistics(SymLoadStatistics *out)
{
    // RecordStats reads the record it is given untested, so the call ends here, with zeros, before
    // v is used.
    if (!ProcessAdminInitReady()) {
        *out = SymLoadStatistics{};
        DisplayNote("No applications loaded yet");
        return;
    }
    out->w[0] = last_percentage_pass1;
    out->w[1] = last_percentage_pass2;
    out->w[2] = hash_percentage;
    // w[3] to w[14] describe the current process; w[19] to w[30] get the same twelve values summed
    // over the process records.
    RecordStats(v, &out->w[3]);
    uint32_t sum[12] = {};
    for (int i = 0; PRR *p = IndexToPRR(i); i++) {
        uint32_t one[12];
        RecordStats(p, one);
        for (int k = 0; k < 12; k++)
            sum[k] += one[k];
    }
    for (int k = 0; k < 12; k++)
        out->w[19 + k] = sum[k];
}

SymModule *destroy_SourceTree(SymModule *module)
{
    // Plain free releases a record but not the file name it points to. Storing the result keeps
    // SourceTree from pointing at the freed tree.
    if (module)
        module->SourceTree = avl_destroy_tree(module->SourceTree, free);
    return module;
}

namespace {

void FreeBackground(void *value)
{
    FileBackgroundRecord *r = (FileBackgroundRecord *)value;
    // The file has to be removed before its name is freed below. Without the flag the name is
    // freed and the file stays.
    if ((r->flags & FBR_TEMP_COPY) && r->sbTmpCopy)
        remove(r->sbTmpCopy);
    free(r->sbTmpCopy);
    free(r->rgLn);
    free(r);
}

}  // namespace

SymModule *destroy_BackgroundTree(SymModule *module)
{
    // The line table and temporary copy handed to the module for its selected file are no longer
    // in a record, so they are not released here.
    if (module)
        module->BackgroundTree = avl_destroy_tree(module->BackgroundTree, FreeBackground);
    return module;
}
