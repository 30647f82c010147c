// Symbol-table access primitives: bounds-tested aux entries, the current
// symbol, end links, the symbol walker every search is built on, the scope
// chain at an address, and the iterators and accessors over modules,
// functions, symbols and line entries.
#include <cstring>

#include "record/process.h"
#include "value/se.h"
#include "support/error.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"

// Reads a process record's symbol table as one flat array in which openers (file, procedure,
// block) carry a link past their matching End. sym_scan_symbols does the searching: callers pass
// masks of symbol types to accept and to stop at, and the scope, parameter and local searches
// differ mainly in those masks and in how they use the record the walk stopped on. The record it
// ends on becomes the current symbol, psymCur. The iterators step plain pointers without testing
// bounds, so callers pair them with the matching end test. Several primitives work on the current
// process v, not on a passed record.
const char vsbModuleTemp[] = "(temporary module)";

namespace {

SymRecord *Syms(PRR *prr)
{
    return prr ? (SymRecord *)prr->sym.base : nullptr;
}

SymRecord *EndOfSyms(PRR *prr)
{
    SymRecord *b = Syms(prr);
    return b ? b + prr->hdr.isymMax : nullptr;
}

int32_t Index(PRR *prr, const SymRecord *s)
{
    return (int32_t)(s - Syms(prr));
}

// The record an index word names, or null outside the array.
SymRecord *SymAt(PRR *prr, uint32_t index)
{
    SymRecord *b = Syms(prr);
    // An index equal to isymMax is let through: the end link of the last opener names the slot
    // past the final record, and sym_function_end_symbol steps back from there. sym_scan_symbols
    // compares the result with the end before reading it.
    if (!b || index > (uint32_t)prr->hdr.isymMax)
        return nullptr;
    return b + index;
}

// An enum's Typedef: type description of basic type 14.
bool IsEnumTypedef(const SymRecord *s)
{
    if (SymTypeFTw(s->type) != stTypedef)
        return false;
    // The basic type sits in the top six bits of the first aux word. The Typedef test has to come
    // first, since aux is not an aux index for other types such as Block, where it is an end link.
    return (AuxFIaux((long)s->aux)->w[0] >> 26) == btEnum;
}

bool Opens(int st)
{
    return st == stProc || st == stBlock || st == stFile;
}

}  // namespace

// --- Access primitives -----------------------------------------------------------

SymAuxEntry *AuxFIaux(long iaux)
{
    // Looks in the aux table of v. Callers use the result untested and count on UError not
    // returning.
    if (!v || iaux < 0 || iaux > (long)v->hdr.iauxMax || !v->aux.base)
        UError("iaux out of bounds (%ld)", iaux);
    return (SymAuxEntry *)v->aux.base + iaux;
}

SymRecord *SetSym(SymRecord *sym)
{
    if (!sym)
        UError("SetSym: no symbol found");
    if (v)
        v->psymCur = sym;
    return sym;
}

// End link of an opener: Proc through its aux entry, Block and File directly.
static uint32_t EndLink(const SymRecord *s)
{
    if (SymTypeFTw(s->type) == stProc)
        return AuxFIaux((long)s->aux)->w[0];
    return s->aux;
}

SymRecord *sym_function_end_symbol(const SymRecord *sym)
{
    if (!sym || !v)
        return nullptr;
    SymRecord *link = SymAt(v, EndLink(sym));
    // The link names the record after the matching End, so link 40 gives record 39. A link of 0
    // would step before the table and yields null.
    return link && link > Syms(v) ? link - 1 : nullptr;
}

// Walks from the record at from, inclusive. Returns 1 with *out at the first record whose type is
// in accept and whose name passes compare. Returns 0 with *out at the record that ended the walk,
// or null when the table ran out or a link was bad; callers use that record, so 0 does not mean
// *out is null. A null name accepts by type alone, and compare is then not called. With descend
// zero openers are jumped over.
int sym_scan_symbols(PRR *prr, SymRecord *from, uint32_t accept, uint32_t stop, int descend, int all,
                     const char *name, int (*compare)(const char *, const char *), SymRecord **out)
{
    if (!from) {
        *out = nullptr;
        return 0;
    }
    SymRecord *end = EndOfSyms(prr);
    auto finish = [&](SymRecord *s, int r) {
        *out = s;
        if (prr)
            prr->psymCur = s;
        return r;
    };
    // Guard against end links that do not move forward (corrupt tables).
    SymRecord *s = from;
    for (;;) {
        if (!s || s >= end || s < Syms(prr))
            return finish(nullptr, 0);
        // Records from isymGl on are the globals. With all zero the walk ends at the first of them
        // and hands it back unmatched, whatever its type.
        if (!all && Index(prr, s) >= prr->hdr.isymGl)
            return finish(s, 0);
        int st = SymTypeFTw(s->type);
        // Types of 16 and up get no bit, so they can neither match nor stop the walk.
        uint32_t bit = st < 16 ? SymMask(st) : 0;
        // Accept is tried before stop, so a type in both masks stops the walk only when its name
        // does not match.
        if (accept & bit) {
            if (!name || compare(name, s->name ? s->name : ""))
                return finish(s, 1);
        }
        if (stop & bit)
            return finish(s, 0);
        if (!descend && Opens(st)) {
            // A block that begins with an enum typedef is looked into although blocks are being
            // skipped, so a match in it counts for the surrounding scope. Adding End to the stop
            // mask keeps the inner walk inside the block.
            if (st == stBlock && s + 1 < end && IsEnumTypedef(s + 1)) {
                SymRecord *hit = nullptr;
                if (sym_scan_symbols(prr, s + 1, accept, stop | SymMask(stEnd), 0, 0, name, compare, &hit))
                    return finish(hit, 1);
            }
            SymRecord *link = SymAt(prr, EndLink(s));
            if (!link || link >= end)
                return finish(link && link < end ? link : nullptr, 0);
            if (link <= s)
                return finish(nullptr, 0);
            s = link;
            continue;
        }
        if ((accept & SymMask(stEMember)) && IsEnumTypedef(s)) {
            // The aux word after the type description holds the index of the enum's tag, and the
            // members follow that tag up to an End. The inner walk sets all to 1 so that it is not
            // cut off should they lie among the globals.
            SymRecord *tag = SymAt(prr, AuxFIaux((long)s->aux + 1)->w[0]);
            SetSym(tag);
            if (tag && tag < end) {
                SymRecord *hit = nullptr;
                if (sym_scan_symbols(prr, tag + 1, SymMask(stEMember), SymMask(stEnd) | SymMask(stFile), 0, 1, name,
                                     compare, &hit))
                    return finish(hit, 1);
            }
            // SetSym and the inner walk have moved the current symbol; put it back before going
            // on.
            if (prr)
                prr->psymCur = s;
        }
        s++;
    }
}

SymRecord *sym_scope_at_address(PRR *prr, ADRT adr)
{
    SymProcedure *pd = sym_search_function_by_address(prr, adr);
    if (!pd || !pd->psym)
        return nullptr;
    // scope is the innermost block found to hold adr, cursor the record after which the search
    // goes on. They part when a block is skipped: cursor moves to its End while scope stays.
    SymRecord *scope = pd->psym, *cursor = pd->psym;
    for (;;) {
        SymRecord *b = nullptr;
        if (!sym_scan_symbols(prr, cursor + 1, SymMask(stBlock), SymMask(stProc) | SymMask(stFile), 1, 0, nullptr,
                              nullptr, &b))
            return scope;
        SymRecord *e = sym_function_end_symbol(b);
        if (!e || e <= cursor)
            return scope;
        if (SymClassFTw(b->type) != lkText) {
            cursor = e;
            continue;
        }
        // Blocks are taken to come in ascending address order, so once one starts above adr no
        // later one can hold it.
        if (adr < b->value)
            return scope;
        // The End's value is the first address past the block. With an outer block from 0x100 to
        // 0x140, an inner one from 0x120 to 0x130 and adr 0x134, the outer is entered, the inner
        // is skipped because 0x130 is not above adr, and the outer is the result.
        if (e->value > adr)
            scope = cursor = b;
        else
            cursor = e;
    }
}

// Finds the parent by walking forward from the scope's own End. The first text End that closes no
// sibling closes the parent, and its aux names the parent's opener. From A in P { A {} B {} } the
// walk meets B, jumps to B's End, reaches the End of P and returns P. Meeting a procedure first
// means there is no parent.
SymRecord *sym_enclosing_scope(PRR *prr, SymRecord *scope)
{
    SymRecord *cursor = sym_function_end_symbol(scope);
    while (cursor) {
        SymRecord *s = nullptr;
        if (!sym_scan_symbols(prr, cursor + 1, SymMask(stProc) | SymMask(stBlock) | SymMask(stEnd), SymMask(stFile), 1,
                              1, nullptr, nullptr, &s))
            return nullptr;
        int st = SymTypeFTw(s->type);
        if (st == stProc)
            return nullptr;
        SymRecord *next;
        // Jump to the sibling's End so that the next scan starts after it; otherwise that End
        // would make the sibling look like the parent.
        if (st == stBlock)
            next = sym_function_end_symbol(s);
        else if (SymClassFTw(s->type) == lkText)
            return SymAt(prr, s->aux);
        else
            next = s;
        if (!next || next <= cursor)
            return nullptr;
        cursor = next;
    }
    return nullptr;
}

// --- Iterators -----------------------------------------------------------------

SymModule *sym_first_module(PRR *prr)
{
    return prr ? prr->rgfd : nullptr;
}

SymModule *sym_next_module(SymModule *module)
{
    return module ? module + 1 : nullptr;
}

int sym_is_end_of_modules(PRR *prr, const SymModule *module)
{
    return !prr || !module || !prr->rgfd || module >= prr->rgfd + prr->hdr.ifdMax;
}

int sym_number_of_modules(PRR *prr)
{
    return prr ? prr->hdr.ifdMax : 0;
}

SymProcedure *sym_first_function(PRR *prr)
{
    return prr ? (SymProcedure *)prr->pd.base : nullptr;
}

SymProcedure *sym_next_function(SymProcedure *pd)
{
    return pd ? pd + 1 : nullptr;
}

int sym_is_end_of_functions_table(PRR *prr, const SymProcedure *pd)
{
    return !prr || !pd || !prr->pd.base || pd >= (SymProcedure *)prr->pd.base + prr->hdr.ipdMax;
}

int sym_number_of_functions(PRR *prr)
{
    return prr ? prr->hdr.ipdMax : 0;
}

int sym_number_of_functions_in_range(const SymProcedure *first, const SymProcedure *lim)
{
    return first && lim && lim > first ? (int)(lim - first) : 0;
}

SymProcedure *sym_first_function_of_module(const SymModule *module)
{
    return module ? module->ppdFirst : nullptr;
}

int sym_is_end_of_module_functions(PRR *prr, const SymModule *module, const SymProcedure *pd)
{
    if (!pd || sym_is_end_of_functions_table(prr, pd))
        return 1;
    // A module's functions run up to the first function of the module after it. The last module,
    // or a null one, has no such neighbour and ends with the table.
    if (module && prr->rgfd && module + 1 < prr->rgfd + prr->hdr.ifdMax && module >= prr->rgfd)
        return pd == module[1].ppdFirst;
    return 0;
}

SymRecord *sym_first_symbol(PRR *prr)
{
    return Syms(prr);
}

int sym_is_end_of_all_symbols(PRR *prr, const SymRecord *sym)
{
    // Without a table both sides are null, so the null from sym_first_symbol counts as the end.
    return sym == EndOfSyms(prr);
}

SymRecord *sym_first_global_symbol(PRR *prr)
{
    SymRecord *b = Syms(prr);
    return b ? b + prr->hdr.isymGl : nullptr;
}

SymRecord *sym_next_global_symbol(SymRecord *sym)
{
    return sym ? sym + 1 : nullptr;
}

SymLineEntry *sym_first_line_info(PRR *prr)
{
    // Line entries are numbered from 1; entry 0 is passed over, as an ilineFirst of 0 means that a
    // function has no lines.
    return prr && prr->line.base ? (SymLineEntry *)prr->line.base + 1 : nullptr;
}

SymLineEntry *sym_next_line_info(SymLineEntry *e)
{
    return e ? e + 1 : nullptr;
}

SymLineEntry *sym_prev_line_info(SymLineEntry *e)
{
    return e ? e - 1 : nullptr;
}

int sym_is_end_of_line_info(PRR *prr, const SymLineEntry *e)
{
    if (!e || !prr || !prr->line.base)
        return 1;
    // With ilineMax 3, entry 3 lies 2 past the first and is valid, while entry 4 lies 3 past it
    // and is the end.
    return e - ((SymLineEntry *)prr->line.base + 1) >= prr->hdr.ilineMax;
}

SymLineEntry *sym_line_entry(PRR *prr, int32_t iline)
{
    if (!prr || !prr->line.base || iline < 0 || iline > prr->hdr.ilineMax)
        return nullptr;
    return (SymLineEntry *)prr->line.base + iline;
}

void sym_iterate_over_all_function_lines(PRR *prr, SymProcedure *pd, int (*visit)(SymLineEntry *, void *),
                                         void *context)
{
    if (!prr || !pd || !pd->ilineFirst || !prr->line.base)
        return;
    for (int32_t i = pd->ilineFirst; i < pd->ilineLim; i++) {
        SymLineEntry *e = sym_line_entry(prr, i);
        if (!e || !visit(e, context))
            return;
    }
}

int sym_is_end_of_function_lines(const SymProcedure *pd, const SymLineEntry *e)
{
    if (!pd || !e || !v || !v->line.base)
        return 1;
    // Measured against the line table of v, so e must point into that table.
    return e >= (SymLineEntry *)v->line.base + pd->ilineLim;
}

int sym_line_still_in_function(const SymProcedure *pd, const SymLineEntry *e)
{
    return pd && e && !sym_is_end_of_function_lines(pd, e);
}

// Walks from the record after s (the convention of searches after a symbol).
static int ScanAfter(PRR *prr, SymRecord *s, uint32_t accept, uint32_t stop, int descend, int all, const char *name,
                     SymRecord **out)
{
    if (!s || s >= EndOfSyms(prr)) {
        *out = nullptr;
        return 0;
    }
    SetSym(s + 1);
    return sym_scan_symbols(prr, s + 1, accept, stop, descend, all, name, FSbCmp, out);
}

int sym_search_next_function_param(PRR *prr, SymRecord *sym, SymRecord **out)
{
    return ScanAfter(prr, sym, SymMask(stParam), SymMask(stEnd) | SymMask(stFile), 0, 0, nullptr, out);
}

PRR *sym_iterate_over_all_parameters(PRR *prr, SymRecord *fn, int (*visit)(SymRecord *, void *), void *context)
{
    SymRecord *s = fn, *p = nullptr;
    while (sym_search_next_function_param(prr, s, &p) && p) {
        if (!visit(p, context))
            break;
        s = p;
    }
    return prr;
}

int sym_search_next_function_local(PRR *prr, SymProcedure *pd, ADRT, int params, SymRecord *sym, SymRecord **out)
{
    *out = nullptr;
    if (!prr || !pd || !pd->psym)
        return 0;
    // The walk stops at the End of inner blocks too; this one marks the close of the function
    // itself.
    SymRecord *own = sym_function_end_symbol(pd->psym);
    uint32_t accept = SymMask(stSeparate) | SymMask(stLocal) | SymMask(stGroupRel) | (params ? SymMask(stParam) : 0);
    SymRecord *s = sym ? sym : pd->psym;
    for (;;) {
        SymRecord *hit = nullptr;
        if (ScanAfter(prr, s, accept, SymMask(stEnd) | SymMask(stFile), 1, 0, nullptr, &hit)) {
            *out = hit;
            return 1;
        }
        // For local a, a block holding b, then c: the search after b stops at the block's End,
        // which is not own, and goes on from there to c. After c it stops at own and returns 0.
        if (!hit || hit == own || SymTypeFTw(hit->type) != stEnd || hit <= s)
            return 0;
        s = hit;
    }
}

int sym_iterate_over_all_locals(PRR *prr, SymProcedure *pd, ADRT adr, int (*visit)(SymRecord *, void *),
                                void *context)
{
    SymRecord *s = nullptr, *l = nullptr;
    while (sym_search_next_function_local(prr, pd, adr, 0, s, &l) && l) {
        if (!visit(l, context))
            break;
        s = l;
    }
    // The result is 0 whether the locals ran out or visit ended the walk by returning 0.
    return 0;
}

// --- Accessors -----------------------------------------------------------------

const char *sym_module_name(const SymModule *module)
{
    if (!module)
        return "(nameless_module)";
    if (v && module == &v->fdScratch)
        return vsbModuleTemp;
    if (!module->psymFile || !module->psymFile->name)
        return "";
    return module->psymFile->name;
}

ADRT sym_module_start_address(const SymModule *module)
{
    return module ? module->adrStart : ADRT_NONE;
}

ADRT sym_module_end_address(const SymModule *module)
{
    return module ? module->adrEnd : ADRT_NONE;
}

SymRecord *sym_symbol_of_module(const SymModule *module)
{
    return module ? module->psymFile : nullptr;
}

int sym_module_has_source_lines(const SymModule *module)
{
    return module && module->ilineInfo != 0;
}

int sym_set_module_first_line_info(SymModule *module, int32_t value)
{
    // module must not be null here, unlike in the reading accessors.
    module->ilineInfo = value;
    return 1;
}

int sym_reset_module_line_info(SymModule *module)
{
    module->ilineInfo = 0;
    return 1;
}

int sym_module_has_HLL_symbols(PRR *prr, const SymModule *module)
{
    if (!module || !module->psymFile || !prr)
        return 0;
    SymRecord *end = EndOfSyms(prr);
    for (SymRecord *s = module->psymFile + 1; s < end; s++) {
        int st = SymTypeFTw(s->type);
        if (st == stEnd)
            return 0;
        // Labels alone do not count; the first other symbol before the End decides.
        if (st != stLabel)
            return 1;
    }
    return 0;
}

int sym_is_HLL_module(PRR *prr, const SymModule *module)
{
    if (!module)
        return 0;
    // Line information settles the question without a walk over the symbols.
    if (sym_module_has_source_lines(module))
        return 1;
    return sym_module_has_HLL_symbols(prr, module);
}

const char *sym_module_compilation_dir(const SymModule *)
{
    return nullptr;
}

ADRT sym_function_start_address(const SymProcedure *pd)
{
    return pd ? pd->adr : ADRT_NONE;
}

SymRecord *sym_symbol_of_function(const SymProcedure *pd)
{
    return pd ? pd->psym : nullptr;
}

IpdProfileData *sym_profile_of_function(const SymProcedure *pd)
{
    return pd ? pd->profile : nullptr;
}

ADRT sym_function_line_info_address(const SymProcedure *pd, const SymLineEntry *e)
{
    if (!pd || !e)
        return ADRT_NONE;
    // Offsets count from the function's start, so line entries stay valid when the function is
    // moved.
    return pd->adr + e->offset;
}

void sym_get_function_line_info_range(const SymProcedure *pd, int32_t *first, int32_t *lim)
{
    if (!pd || !pd->ilineFirst) {
        *first = *lim = 0;
        return;
    }
    *first = pd->ilineFirst;
    *lim = pd->ilineLim;
}

int32_t sym_function_line_info(const SymProcedure *pd)
{
    return pd ? pd->ilineFirst : 0;
}

const char *sym_plain_symbol_name(const SymRecord *sym)
{
    return sym && sym->name ? sym->name : "";
}

SymLifetime *sym_get_lifetime_info_list(const SymRecord *sym)
{
    if (!sym || !(sym->type & SYM_TW_LIFETIME))
        return nullptr;
    // Under the lifetime flag value leads to the lifetime list, which is why the flag is tested
    // before value is used.
    return symbld_lifetime_list(sym->value);
}

int sym_symbol_has_lifetime_info(const SymRecord *sym)
{
    return sym && (sym->type & SYM_TW_LIFETIME) ? 1 : 0;
}

int sym_symbols_present(PRR *prr)
{
    return prr && prr->sym.base ? 1 : 0;
}
