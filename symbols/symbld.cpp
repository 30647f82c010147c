// Symbol-table build helpers: pooled strings, the address-to-source and
// file background trees of the modules, label trees, lifetime lists,
// stack-delta lists, address bias of the trees, range-tree classification
// and listing, and their teardown. The loader and the test builder write
// through these; the queries read what they leave.
#include "symbols/symbld.h"

#include "symbols/symindex.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "record/process.h"
#include "value/se.h"
#include "support/avl.h"
#include "support/error.h"
#include "support/output.h"

namespace {

int CompareStrings(const void *a, const void *b)
{
    return strcmp((const char *)a, (const char *)b);
}

const char *Str(const char *s)
{
    return s ? s : "";
}

}  // namespace

// --- Strings ---------------------------------------------------------------

const char *symbld_unify_string(AVT **pool, const char *text)
{
    const char *found = (const char *)avl_find(*pool, text, CompareStrings);
    if (found)
        return found;
    char *copy = strdup(text);
    if (!copy)
        Death("Out of memory (inserting a string)\n");
    *pool = avl_insert(*pool, copy, CompareStrings);
    return copy;
}

const char *symbld_allocate_string_to_PRR(PRR *prr, const char *text)
{
    if (!text || !prr)
        return nullptr;
    return symbld_unify_string(&prr->avtStrings, text);
}

// --- Source and background trees -----------------------------------------------

int compare_line_records(const void *a, const void *b)
{
    uint32_t x = OffsetFAdrt(((const SymAdr2SrcRecord *)a)->adr);
    uint32_t y = OffsetFAdrt(((const SymAdr2SrcRecord *)b)->adr);
    return x < y ? -1 : x > y ? 1 : 0;
}

int compare_file_background_records(const void *a, const void *b)
{
    return strcmp(Str(((const FileBackgroundRecord *)a)->sbFile), Str(((const FileBackgroundRecord *)b)->sbFile));
}

void symbld_set_ifd_and_source_file(PRR *prr, SymModule *module, const char *file)
{
    prr->pfdCur = module;
    prr->sbCurSrc = nullptr;
    if (!module || !file || (v && module == &v->fdScratch))
        return;
    if (module->BackgroundTree)
        prr->sbCurSrc = file;
    else if (strcmp(file, Str(module->sbFile)) != 0)
        WriteMsg("trying to set filename %s for module %s which hasn't BB5 info?\n", file, sym_module_name(module));
}

AVT *insert_adr2src_file_record(AVT *tree, ADRT adr, const char *file)
{
    SymAdr2SrcRecord key{adr, file};
    if (avl_find(tree, &key, compare_line_records))
        return tree;
    SymAdr2SrcRecord *r = (SymAdr2SrcRecord *)malloc(sizeof *r);
    if (!r)
        Death("Out of memory (inserting an item)\n");
    *r = key;
    return avl_insert(tree, r, compare_line_records);
}

AVT *insert_file_background_record(AVT *tree, const char *file)
{
    FileBackgroundRecord key{};
    key.sbFile = file;
    if (avl_find(tree, &key, compare_file_background_records))
        return tree;
    FileBackgroundRecord *r = (FileBackgroundRecord *)calloc(1, sizeof *r);
    if (!r)
        Death("Out of memory (inserting an item)\n");
    r->sbFile = file;
    return avl_insert(tree, r, compare_file_background_records);
}

namespace {

struct SrcVisit {
    void (*visitor)(const char *, void *);
    void *context;
};

int VisitSrc(void *value, void *context)
{
    SrcVisit *c = (SrcVisit *)context;
    c->visitor(((SymAdr2SrcRecord *)value)->sbFile, c->context);
    return 1;
}

int FreeRgLn(void *value)
{
    FileBackgroundRecord *r = (FileBackgroundRecord *)value;
    free(r->rgLn);
    r->rgLn = nullptr;
    return 1;
}

int32_t vBiasDelta;

int BiasSrc(void *value)
{
    SymAdr2SrcRecord *r = (SymAdr2SrcRecord *)value;
    r->adr += (uint32_t)vBiasDelta;
    return 1;
}

int BiasNode(void *value)
{
    SymRangeNode *n = (SymRangeNode *)value;
    n->adr += (uint32_t)vBiasDelta;
    return 1;
}

}  // namespace

void symbld_process_source_filenames(SymModule *module, void (*visitor)(const char *, void *), void *context)
{
    if (!module || !visitor)
        return;
    SrcVisit c{visitor, context};
    avl_contexed_sequential_walk(module->SourceTree, VisitSrc, &c);
}

void symbld_free_BackgroundTree_rgLns(SymModule *module)
{
    if (module)
        avl_sequential_walk(module->BackgroundTree, FreeRgLn);
}

void symbld_SetAddrBias_in_SourceTrees(PRR *prr, int32_t delta)
{
    if (!prr || !v || !prr->rgfd)
        return;
    vBiasDelta = delta;
    int32_t n = v->hdr.ifdMax < prr->cfdAlloc ? v->hdr.ifdMax : prr->cfdAlloc;
    for (int32_t i = 1; i < n; i++)
        avl_sequential_walk(prr->rgfd[i].SourceTree, BiasSrc);
}

void symbld_SetAddrBias_in_RangeTrees(PRR *prr, int32_t delta)
{
    if (!prr)
        return;
    vBiasDelta = delta;
    avl_sequential_walk(prr->avtBb3Ranges, BiasNode);
    avl_sequential_walk(prr->avtBb10Ranges, BiasNode);
}

// --- Label trees ---------------------------------------------------------------

namespace {

AVT *BuildLabelTree(PRR *prr, SymRecord *start, int global)
{
    AVT *tree = nullptr;
    SymRecord *s = start;
    while (s && !sym_is_end_of_all_symbols(prr, s)) {
        SymRecord *found = nullptr;
        int hit = global ? sym_search_label_in_globals(prr, s, &found) : sym_search_label_in_module(prr, s, &found);
        if (!hit || !found)
            break;
        if (!avl_find(tree, found, sym_compare_symbol_names))
            tree = avl_insert(tree, found, sym_compare_symbol_names);
        s = found + 1;
    }
    return tree;
}

}  // namespace

int sym_get_module_labels_tree(PRR *prr, SymModule *module, AVT **out)
{
    if (prr && !ProcessSymTabAccessGranted(prr)) {
        *out = nullptr;
        return 1;
    }
    if (!prr || !module) {
        *out = nullptr;
        return 0;
    }
    if (!module->fLabelsBuilt) {
        SymRecord *start = sym_symbol_of_module(module);
        module->labels = start ? BuildLabelTree(prr, start, 0) : nullptr;
        module->fLabelsBuilt = 1;
    }
    *out = module->labels;
    return 1;
}

int sym_get_global_labels_tree(PRR *prr, AVT **out)
{
    if (!prr) {
        *out = nullptr;
        return 0;
    }
    if (!ProcessSymTabAccessGranted(prr)) {
        *out = nullptr;
        return 1;
    }
    if (!prr->fGlobalLabelsBuilt) {
        SymRecord *start = sym_first_global_symbol(prr);
        prr->avtGlobalLabels = start ? BuildLabelTree(prr, start, 1) : nullptr;
        prr->fGlobalLabelsBuilt = 1;
    }
    *out = prr->avtGlobalLabels;
    return 1;
}

void sym_destroy_module_labels_tree(PRR *, SymModule *module)
{
    if (module && module->fLabelsBuilt) {
        module->fLabelsBuilt = 0;
        module->labels = avl_destroy_tree(module->labels, nullptr);
    }
}

void sym_destroy_global_labels_tree(PRR *prr)
{
    if (prr && prr->fGlobalLabelsBuilt) {
        prr->fGlobalLabelsBuilt = 0;
        prr->avtGlobalLabels = avl_destroy_tree(prr->avtGlobalLabels, nullptr);
    }
}

namespace {

// Values the process record keeps across a reload of its program may name
// symbols or types of the tables about to be released: the last displayed
// value is forgotten, as in a new record, and a user special variable typed
// from the program starts again as a new one.
void DetachValues(PRR *prr)
{
    if (prr->pseSpare)
        *prr->pseSpare = SER{};
    for (int i = 0; prr->rgLv && vseInt && i < prr->cLv; i++) {
        SER *lv = &prr->rgLv[i];
        if (!lv->tyRef && !lv->tydefRef)
            continue;
        const char *name = lv->name;
        *lv = *vseInt;
        lv->name = name;
        SetLocKindSe(lv, lkZrnLocal);
        SetSymTypeSe(lv, stExprValue);
        lv->adr = (ADRT)i;
    }
}

}  // namespace

void symbld_destroy_symtab_dep_tables(PRR *prr)
{
    if (!prr)
        return;
    DetachValues(prr);
    symindex_drop(prr);
    sym_destroy_global_labels_tree(prr);
    if (!prr->rgfd)
        return;
    int32_t n = prr->hdr.ifdMax < prr->cfdAlloc ? prr->hdr.ifdMax : prr->cfdAlloc;
    for (int32_t i = 0; i < n; i++)
        sym_destroy_module_labels_tree(prr, &prr->rgfd[i]);
}

// --- Lifetimes ---------------------------------------------------------------------

ADRT symbld_whole_range_first(void)
{
    return UINT32_C(0x08000000);
}

ADRT symbld_whole_range_last(void)
{
    return AdrtFMemSpaceOffset(1, get_ADDRESS_BUS_MASK(1) & get_ADDRESS_BUS_MASK(0));
}

int symbld_is_whole_range(const SymLifetime *lt)
{
    return lt->adrFirst == symbld_whole_range_first() && lt->adrLast == symbld_whole_range_last();
}

void symbld_InitLifetimeToSym(PRR *, SymRecord *sym)
{
    if (!sym || (sym->type & SYM_TW_LIFETIME))
        return;
    SymLifetime *lt = (SymLifetime *)malloc(sizeof *lt);
    if (!lt)
        Death("Out of memory\n");
    lt->location = sym->value;
    lt->kind = LifetimeKindFClass(SymClassFTw(sym->type));
    lt->adrFirst = symbld_whole_range_first();
    lt->adrLast = symbld_whole_range_last();
    lt->next = nullptr;
    sym->type |= SYM_TW_LIFETIME;
    // The value word names the list by its position in the table of lists.
    sym->value = symbld_lifetime_list_number(lt);
}

namespace {

// Lifetime list heads by number; slot 0 unused. Freed slots are reused.
std::vector<SymLifetime *> vrgLifetime(1, nullptr);
std::vector<uint32_t> vfreeLifetime;

SymLifetime *NewLifetime(uint32_t location, uint32_t kind, ADRT first, ADRT last, SymLifetime *next)
{
    SymLifetime *lt = (SymLifetime *)malloc(sizeof *lt);
    if (!lt)
        Death("Out of memory\n");
    *lt = SymLifetime{location, kind, first, last, next};
    return lt;
}

}  // namespace

SymLifetime *symbld_lifetime_list(uint32_t number)
{
    return number < vrgLifetime.size() ? vrgLifetime[number] : nullptr;
}

uint32_t symbld_lifetime_list_number(SymLifetime *head)
{
    if (!vfreeLifetime.empty()) {
        uint32_t n = vfreeLifetime.back();
        vfreeLifetime.pop_back();
        vrgLifetime[n] = head;
        return n;
    }
    vrgLifetime.push_back(head);
    return (uint32_t)(vrgLifetime.size() - 1);
}

void symbld_set_lifetime_list(uint32_t number, SymLifetime *head)
{
    if (number && number < vrgLifetime.size())
        vrgLifetime[number] = head;
}

void symbld_LifetimeToSym(PRR *, SymRecord *sym, ADRT adr, int kind, uint32_t location, int space)
{
    if (!sym || !(sym->type & SYM_TW_LIFETIME))
        return;
    uint32_t stored;
    switch (kind & 7) {
    case LT_KIND_STACK:
        stored = LifetimeKindFClass(lkAbs);
        if ((location >> 24) != 0xFF) {
            int basic = BasicMemSpaceFMemSpace(space);
            location = AdrtFMemSpaceOffset(basic, location & AdrtMaskFMemSpace(MemSpaceFAdrt(location)));
        }
        break;
    case LT_KIND_REGISTER:
        stored = LifetimeKindFClass(lkRegister);
        break;
    case LT_KIND_MEMORY:
        stored = LifetimeKindFClass(lkData);
        location = AdrtFMemSpaceOffset(space, OffsetFAdrt(location));
        break;
    default:
        WriteMsg("symbld_LifetimeToSym: illegal storage class\n");
        return;
    }
    const bool end = (kind & LT_KIND_END) != 0;
    SymLifetime *head = symbld_lifetime_list(sym->value);
    SymLifetime *cand = nullptr;
    uint32_t best = AdrtMaskFMemSpace(1);
    for (SymLifetime **pp = &head; *pp; pp = &(*pp)->next) {
        SymLifetime *e = *pp;
        if (e->kind != stored || e->location != location)
            continue;
        if (symbld_is_whole_range(e)) {
            cand = e;
            break;
        }
        if (!end) {
            if (e->adrLast != ADRT_NONE && e->adrLast > adr && e->adrLast - adr < best) {
                best = e->adrLast - adr;
                cand = e;
            } else if (e->adrLast == adr && e->adrFirst == ADRT_NONE) {
                *pp = e->next;
                free(e);
                symbld_set_lifetime_list(sym->value, head);
                return;
            }
        } else {
            if (e->adrFirst != ADRT_NONE && e->adrFirst < adr && adr - e->adrFirst < best) {
                best = adr - e->adrFirst;
                cand = e;
            } else if (e->adrFirst == adr && e->adrLast == ADRT_NONE) {
                *pp = e->next;
                free(e);
                symbld_set_lifetime_list(sym->value, head);
                return;
            }
        }
    }
    if (!end) {
        if (!cand)
            head = NewLifetime(location, stored, adr, ADRT_NONE, head);
        else if (symbld_is_whole_range(cand)) {
            cand->adrFirst = adr;
            cand->adrLast = ADRT_NONE;
        } else if (cand->adrFirst == ADRT_NONE)
            cand->adrFirst = adr;
        else if (cand->adrFirst > adr)
            head = NewLifetime(location, stored, adr, ADRT_NONE, head);
        else {
            head = NewLifetime(location, stored, cand->adrFirst, ADRT_NONE, head);
            cand->adrFirst = adr;
        }
    } else {
        if (!cand)
            head = NewLifetime(location, stored, ADRT_NONE, adr, head);
        else if (symbld_is_whole_range(cand)) {
            cand->adrFirst = ADRT_NONE;
            cand->adrLast = adr;
        } else if (cand->adrLast == ADRT_NONE)
            cand->adrLast = adr;
        else if (cand->adrLast < adr)
            head = NewLifetime(location, stored, ADRT_NONE, adr, head);
        else {
            head = NewLifetime(location, stored, ADRT_NONE, cand->adrLast, head);
            cand->adrLast = adr;
        }
    }
    symbld_set_lifetime_list(sym->value, head);
}

void symbld_FreeLifetimeList(SymRecord *sym)
{
    if (!sym_symbol_has_lifetime_info(sym))
        return;
    uint32_t n = sym->value;
    SymLifetime *lt = symbld_lifetime_list(n);
    while (lt) {
        SymLifetime *next = lt->next;
        free(lt);
        lt = next;
    }
    if (n && n < vrgLifetime.size()) {
        vrgLifetime[n] = nullptr;
        vfreeLifetime.push_back(n);
    }
    sym->type &= ~SYM_TW_LIFETIME;
    sym->value = 0;
}

// --- Stack deltas ---------------------------------------------------------------

void symbld_StackDeltaToPDR(PRR *prr, ADRT adr, int offset, int kind)
{
    SymProcedure *pd = sym_search_function_by_address(prr, adr);
    if (!pd || !pd->pfi)
        return;
    SymStackDelta *d = (SymStackDelta *)malloc(sizeof *d);
    if (!d)
        Death("out of memory");
    *d = SymStackDelta{adr, (int16_t)offset, (uint8_t)kind, nullptr};
    SymStackDelta **pp = &pd->pfi->psd;
    while (*pp)
        pp = &(*pp)->next;
    *pp = d;
    prr->loadStats[PR_STAT_STACK_DELTA_BYTES] += 16;
}

void symbld_FreeStackDeltaList(SymProcedure *pd)
{
    if (!pd || !pd->pfi)
        return;
    SymFrameInfo *fi = pd->pfi;
    if (fi->cRef > 0) {
        fi->cRef--;
        return;
    }
    SymStackDelta *d = fi->psd;
    while (d) {
        SymStackDelta *next = d->next;
        free(d);
        d = next;
    }
    fi->psd = nullptr;
}

// --- Range trees ---------------------------------------------------------------

int sym_what_side_of_address_range(const SymRangeNode *node)
{
    if (!node)
        return 2;
    return node->info ? 0 : 1;
}

int fFNeedToCallSetAdr(const SymRecord *sym)
{
    return SymClassFTw(sym->type) != lkUserStruct;
}

namespace {

void ListRange(const char *prefix, const SymRangeNode *node, const SymRangeNode *next, int width)
{
    char line[160];
    char start[CB_ADR_TEXT + 1];
    snprintf(start, sizeof start, "%s", SbFAdr(node->adr));
    snprintf(line, sizeof line, "%s %*s - %*s", prefix, width, start, width, SbFAdr(next->adr));
    const char *name = Str(node->info->name);
    size_t n = strlen(name);
    if (n <= 30)
        Xprintf("%s %s\n", line, name);
    else
        Xprintf("%s ...%s\n", line, name + n - 27);
}

}  // namespace

void symtree_ListModuleRanges(PRR *prr)
{
    if (!prr)
        return;
    int width = (int)strlen(SbFAdr(AdrtFMemSpaceOffset(1, AdrtMaskFMemSpace(1))));
    AVT *trees[2] = {prr->avtBb3Ranges, prr->avtBb10Ranges};
    const char *prefix[2] = {"HLL: ", "A:   "};
    SymRangeNode *cur[2] = {(SymRangeNode *)avl_least(trees[0]), (SymRangeNode *)avl_least(trees[1])};
    auto advance = [&](int t) {
        cur[t] = (SymRangeNode *)avl_find_least_greater(trees[t], cur[t], sym_compare_section_addresses);
    };
    while (cur[0] || cur[1]) {
        int t;
        bool both = false;
        if (!cur[1])
            t = 0;
        else if (!cur[0])
            t = 1;
        else if (cur[0]->adr < cur[1]->adr)
            t = 0;
        else if (cur[1]->adr < cur[0]->adr)
            t = 1;
        else if (!cur[0]->info) {
            advance(0);
            continue;
        } else if (!cur[1]->info) {
            advance(1);
            continue;
        } else {
            t = 0;
            both = true;
        }
        SymRangeNode *node = cur[t];
        SymRangeNode *next = (SymRangeNode *)avl_find_least_greater(trees[t], node, sym_compare_section_addresses);
        if (node->info) {
            if (!next)
                Death("Internal inconsistency: range not terminated\n");
            ListRange(prefix[t], node, next, width);
        }
        cur[t] = next;
        if (both)
            advance(1);
    }
}
