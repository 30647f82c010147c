// Label address hash and label lookups: the open-addressed table from
// addresses to the names of labels, functions and variables, built at the
// end of loading; lookups by address that choose the name best visible from
// a context address; nearest labels; labels by name; the label iteration
// behind the label trees.
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "value/se.h"
#include "support/error.h"
#include "support/util.h"
#include "symbols/hooks.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"

namespace {

// A slot is free while name is null, which is what ends a probe. The pair of adr and name is the
// key; sym is kept for the lifetime and scope tests of the lookups.
struct LabelSlot {
    ADRT adr;
    const char *name;
    SymRecord *sym;
};
const int kSlotBytes = 12;

LabelSlot *vrgSlot;
// Zero while there is no table. The probe functions divide by it, so lookups test vrgSlot first.
int32_t vcSlot;

bool Entered(int st)
{
    return st == stGSep || st == stSeparate || st == stLabel || st == stProc || st == stGGRel || st == stGroupRel;
}

bool IsMemoryClass(int sc)
{
    return sc == lkText || sc == lkData || sc == lkBss || sc == lkAbs || sc == lkUndefined || sc == lkUserStruct;
}

// The shift mixes the low address bits into the higher ones before the modulo. In a table of 1009
// slots address 0x1000 becomes 0x1001000 and starts at slot 633.
uint32_t FirstSlot(ADRT a)
{
    return ((a ^ (a << 12)) & 0x7fffffffu) % (uint32_t)vcSlot;
}

// Between 1 and vcSlot - 2, so with a prime vcSlot a probe visits every slot before it is back at
// its start. For 0x1000 and 1009 slots it is 4096 % 1007 + 1 = 69, so slot 702 follows 633.
uint32_t Step(ADRT a)
{
    return a % (uint32_t)(vcSlot - 2) + 1;
}

// Trial division by the odd primes up to 997; the caller rules out even n. A table size below 1009
// * 1009 that passes is prime.
bool HasSmallFactor(int32_t n)
{
    for (int32_t p = 3; p <= 997; p += 2) {
        bool prime = true;
        for (int32_t q = 3; q * q <= p; q += 2)
            if (p % q == 0) {
                prime = false;
                break;
            }
        if (prime && n % p == 0)
            return true;
    }
    return false;
}

// Symbols are entered in table order, so of equal pairs of address and name the first symbol
// stays. Different names at one address follow each other on the same probe path.
void Enter(ADRT adr, SymRecord *sym)
{
    const char *name = sym->name;
    uint32_t first = FirstSlot(adr), step = Step(adr), i = first;
    do {
        LabelSlot &s = vrgSlot[i];
        // A nameless symbol is dropped here, since storing a null name would leave the slot
        // looking free.
        if (!s.name) {
            if (name)
                s = LabelSlot{adr, name, sym};
            return;
        }
        if (s.adr == adr && strcmp(s.name, name ? name : "") == 0)
            return;
        i = (i + step) % (uint32_t)vcSlot;
    } while (i != first);
}

bool AliveAt(const SymRecord *sym, ADRT x)
{
    if (!(sym->type & SYM_TW_LIFETIME))
        return true;
    // The first range that holds x decides, even if a later one would hold it too; adrLast itself
    // is outside.
    for (const SymLifetime *lt = sym_get_lifetime_info_list(sym); lt; lt = lt->next)
        if (x >= lt->adrFirst && x < lt->adrLast)
            return IsMemoryClass(SymClassFLifetime(lt));
    return false;
}

// Per-lookup cache of the scope distance.
struct ScopeCache {
    SymModule *M;
    SymRecord *S, *E;
    SymProcedure *pd;
    SymRecord *P, *Q;
    bool haveB;
    SymRecord *B, *F;
} vcache;

long Dist(const SymRecord *a, const SymRecord *b)
{
    return (long)(a - b);
}

}  // namespace

int32_t sym_label_hash_slots(void)
{
    return vcSlot;
}

PRR *sym_InitLabelFAdrHashtable(PRR *prr)
{
    array_hfree(vrgSlot);
    vrgSlot = nullptr;
    vcSlot = 0;
    if (prr)
        prr->adr2label = nullptr;
    return prr;
}

// Works on the record in v and hands value back unchanged. The first pass counts the entries to
// size the table, the second enters them; both must apply the same tests or the count would not
// fit.
int symbld_build_adr2label_hashtable(int value)
{
    PRR *prr = v;
    sym_InitLabelFAdrHashtable(prr);
    if (!prr || !prr->sym.base)
        return value;
    SymRecord *syms = (SymRecord *)prr->sym.base;
    int32_t n = prr->hdr.isymMax;
    long count = 0;
    for (int32_t i = 0; i < n; i++) {
        const SymRecord *s = &syms[i];
        if (!Entered(SymTypeFTw(s->type)))
            continue;
        if (s->type & SYM_TW_LIFETIME) {
            for (const SymLifetime *lt = sym_get_lifetime_info_list(s); lt; lt = lt->next)
                count += IsMemoryClass(SymClassFLifetime(lt));
        } else
            count += IsMemoryClass(SymClassFTw(s->type));
    }
    if (count == 0)
        return value;
    // A third more slots than entries keeps free slots to end the probes. 3000 entries give 4000,
    // raised below to 4001; small tables start at 998 and end at 1009.
    int32_t slots = (int32_t)(count + count / 3);
    if (slots <= 997)
        slots = 998;
    while (slots % 2 == 0 || HasSmallFactor(slots))
        slots++;
    int16_t size = (int16_t)sizeof(LabelSlot);
    vrgSlot = (LabelSlot *)array_halloc(slots, &size);
    if (!vrgSlot)
        UError("Not enough memory for labels hash table");
    memset(vrgSlot, 0, (size_t)slots * sizeof(LabelSlot));
    vcSlot = slots;
    prr->adr2label = vrgSlot;
    prr->loadStats[PR_STAT_FURTHER] = (uint32_t)slots * kSlotBytes;
    for (int32_t i = 0; i < n; i++) {
        symbol_hooks.hash_progress(i, n);
        SymRecord *s = &syms[i];
        if (!Entered(SymTypeFTw(s->type)))
            continue;
        if (s->type & SYM_TW_LIFETIME) {
            for (const SymLifetime *lt = sym_get_lifetime_info_list(s); lt; lt = lt->next)
                if (IsMemoryClass(SymClassFLifetime(lt)))
                    Enter(lt->location, s);
        } else if (IsMemoryClass(SymClassFTw(s->type)))
            Enter(s->value, s);
    }
    return value;
}

// Priority of sym as seen from x; smaller is better, -1 invisible.
long sym_label_scope_distance(PRR *prr, int first, ADRT x, SymRecord *sym)
{
    ScopeCache &c = vcache;
    // The cache is shared and depends on x, so the first candidate of each lookup must pass first
    // as nonzero.
    if (first) {
        c = ScopeCache{};
        c.M = sym_search_module_by_address(prr, x);
        c.S = c.M ? c.M->psymFile : nullptr;
        c.E = c.S ? sym_function_end_symbol(c.S) : nullptr;
        c.pd = sym_search_function_by_address(prr, x);
        c.P = c.pd ? c.pd->psym : nullptr;
        c.Q = c.P ? sym_function_end_symbol(c.P) : nullptr;
    }
    SymRecord *base = (SymRecord *)prr->sym.base;
    int32_t idx = (int32_t)(sym - base);
    // Global records get the worst visible score: the distances below are less than isymMax.
    if (idx >= prr->hdr.isymGl - 1)
        return prr->hdr.isymMax;
    // Records with this bit stay visible from other modules, ranked by their place in the table;
    // inside the module of x the distance counts from its file symbol.
    if (sym->type & SYM_TW_E_BIT)
        return c.S && sym > c.S && sym < c.E ? Dist(sym, c.S) : Dist(sym, base);
    if (!c.M || !c.S || sym < c.S || sym > c.E)
        return -1;
    if (c.P && sym > c.P && sym < c.Q) {
        if (!c.haveB) {
            c.haveB = true;
            c.B = sym_scope_at_address(prr, x);
            c.F = c.B ? sym_function_end_symbol(c.B) : nullptr;
        }
        if (c.F && sym > c.F)
            return -1;
        // Declared ahead of the innermost block: counted back from that block's end, so nearer
        // declarations win. With F at 130, records at 110 and 100 score 20 and 30.
        if (c.B && sym < c.B)
            return Dist(c.F, sym);
        // In the innermost scope itself, the best score, at which the caller stops looking.
        return 0;
    }
    SymProcedure *pds = (SymProcedure *)prr->pd.base;
    int32_t npd = prr->hdr.ipdMax;
    // Outside the function at x, a symbol held by another function is invisible. The walk goes
    // back through the functions in inew order until it leaves the module, and so relies on that
    // order following the symbol table.
    if (c.P && sym < c.P) {
        for (int k = (int)c.pd->initial - 1; k >= 0 && k < npd; k--) {
            int j = pds[k].inew;
            if (j < 0 || j >= npd)
                break;
            SymRecord *p = pds[j].psym;
            if (!p || p <= c.S)
                break;
            if (p < sym && sym < sym_function_end_symbol(p))
                return -1;
        }
    } else if (c.P) {
        for (int k = (int)c.pd->initial + 1; k < npd; k++) {
            int j = pds[k].inew;
            if (j < 0 || j >= npd)
                break;
            SymRecord *p = pds[j].psym;
            if (!p || p >= c.E)
                break;
            if (p < sym && sym < sym_function_end_symbol(p))
                return -1;
        }
    }
    return Dist(sym, c.S);
}

// Follows the probe path on which Enter put a, up to the first free slot, and keeps the live name
// with the smallest distance that isn't negative; on a tie the earlier entry stays.
const char *sym_search_local_label_by_address(PRR *prr, ADRT x, ADRT a)
{
    if (!vrgSlot || !prr)
        return "";
    uint32_t first = FirstSlot(a), step = Step(a), i = first;
    bool firstEntry = true;
    long best = -1;
    const char *bestName = nullptr;
    do {
        LabelSlot &s = vrgSlot[i];
        if (!s.name)
            return bestName ? bestName : "";
        if (s.adr == a && AliveAt(s.sym, x)) {
            long d = sym_label_scope_distance(prr, firstEntry, x, s.sym);
            firstEntry = false;
            if (d >= 0 && (!bestName || d < best)) {
                best = d;
                bestName = s.name;
            }
            if (d == 0)
                return bestName;
        }
        i = (i + step) % (uint32_t)vcSlot;
    } while (i != first);
    return "";
}

// No scope ranking here: the first name entered for a that is alive at prr->adrPC is the answer.
const char *sym_search_global_label_by_address(PRR *prr, ADRT a)
{
    if (!vrgSlot || !prr)
        return "";
    uint32_t first = FirstSlot(a), step = Step(a), i = first;
    do {
        LabelSlot &s = vrgSlot[i];
        if (!s.name)
            return "";
        if (s.adr == a && AliveAt(s.sym, prr->adrPC))
            return s.name;
        i = (i + step) % (uint32_t)vcSlot;
    } while (i != first);
    return "";
}

namespace {

// The label with the greatest value not above a, the first of equals. For labels at 0x100 and
// 0x140, address 0x150 gives the one at 0x140.
SymRecord *Nearest(SymRecord *from, SymRecord *lim, ADRT a, bool stopAtFile)
{
    SymRecord *best = nullptr;
    for (SymRecord *s = from; s < lim; s++) {
        if (stopAtFile && SymTypeFTw(s->type) == stFile)
            break;
        if (SymTypeFTw(s->type) != stLabel || !s->name || !*s->name || s->value > a)
            continue;
        if (s->value == a)
            return s;
        if (!best || best->value < s->value)
            best = s;
    }
    return best;
}

}  // namespace

SymRecord *sym_search_global_nearest_label(PRR *prr, ADRT a)
{
    SymRecord *g = sym_first_global_symbol(prr);
    if (!g)
        return nullptr;
    return Nearest(g, (SymRecord *)prr->sym.base + prr->hdr.isymMax, a, false);
}

SymRecord *sym_search_local_nearest_label(PRR *prr, ADRT a)
{
    SymModule *m = sym_search_module_by_address(prr, a);
    if (!m || !m->psymFile)
        return nullptr;
    return Nearest(m->psymFile + 1, sym_first_global_symbol(prr), a, true);
}

int sym_search_global_label(PRR *prr, const char *name, SER *out)
{
    SymRecord *s = nullptr;
    SymRecord *g = sym_first_global_symbol(prr);
    bool hit = g && !sym_is_end_of_all_symbols(prr, g) &&
               sym_scan_symbols(prr, g, SymMask(stLabel), SymMask(stNil), 0, 1, name, FSbCmp, &s);
    if (!hit && prr && prr->hdr.isymGl > 1)
        hit = sym_scan_symbols(prr, sym_first_symbol(prr) + 1, SymMask(stLabel), SymMask(stNil), 1, 0, name, FSbCmp,
                               &s);
    if (!hit)
        return 0;
    sym_get_SER_of_symbol(prr, out, s, 1, 1, prr->adrPC);
    return 1;
}

int sym_search_local_label(PRR *prr, SymModule *module, const char *name, SER *out)
{
    if (!module || !module->psymFile)
        return 0;
    SymRecord *s = nullptr;
    if (!sym_scan_symbols(prr, module->psymFile + 1, SymMask(stLabel), SymMask(stFile), 1, 1, name, FSbCmp, &s))
        return 0;
    sym_get_SER_of_symbol(prr, out, s, 1, 1, prr->adrPC);
    return 1;
}

// The scan can return sym itself, so a caller moving on passes the record after the last hit.
int sym_search_label_in_globals(PRR *prr, SymRecord *sym, SymRecord **out)
{
    SetSym(sym);
    return sym_scan_symbols(prr, sym, SymMask(stLabel), SymMask(stNil), 1, 1, nullptr, nullptr, out);
}

int sym_search_label_in_module(PRR *prr, SymRecord *sym, SymRecord **out)
{
    SetSym(sym);
    // The file record has the stop type, so the scan has to begin after it.
    if (SymTypeFTw(sym->type) == stFile)
        sym++;
    return sym_scan_symbols(prr, sym, SymMask(stLabel), SymMask(stFile), 1, 0, nullptr, nullptr, out);
}

// Takes pointers to the records themselves; a null record or name sorts as empty text.
int sym_compare_symbol_names(const void *a, const void *b)
{
    const SymRecord *x = (const SymRecord *)a, *y = (const SymRecord *)b;
    return strcmp(x && x->name ? x->name : "", y && y->name ? y->name : "");
}
