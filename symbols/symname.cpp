// Symbol value records and lookups by name and scope: turning a symbol into
// an SER (lifetimes, typedefs, array bounds, bit fields), locals along the
// scope chain of a frame, module-level and global symbols, modules,
// functions, code labels, and the local at a stack offset.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/process.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/services.h"
#include "support/error.h"
#include "support/util.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "symbols/symindex.h"
#include "cpu/frame.h"

namespace {

SymRecord *SymAt(PRR *prr, uint32_t index)
{
    SymRecord *b = (SymRecord *)prr->sym.base;
    if (!b || index > (uint32_t)prr->hdr.isymMax)
        return nullptr;
    return b + index;
}

int Scan(PRR *prr, SymRecord *from, uint32_t accept, uint32_t stop, int descend, int all, const char *name,
         SymRecord **out)
{
    return sym_scan_symbols(prr, from, accept, stop, descend, all, name, FSbCmp, out);
}

}  // namespace

// Fills out from the symbol record, then reads the aux entries in sequence: type, reference of a
// struct to typedef type, array bounds, bit-field width. For a local with aux 40, a struct type,
// two array levels and bits, these are entries 40, 41, 42 and 43, and 44.
PRR *sym_get_SER_of_symbol(PRR *prr, SER *out, SymRecord *sym, int resolve, int lifetimes, ADRT adr)
{
    *out = vseInit ? *vseInit : SER{};
    out->name = sym->name;
    out->adr = sym->value;
    out->sym = sym->type;
    out->aux = sym->aux;
    if (lifetimes && (sym->type & SYM_TW_LIFETIME)) {
        // Outside all its ranges the variable has no place: the address stays ADRT_NONE and the
        // class lkInfo, which sym_is_dead_variable tests for.
        out->adr = ADRT_NONE;
        int sc = lkInfo;
        for (const SymLifetime *lt = sym_get_lifetime_info_list(sym); lt; lt = lt->next)
            if (adr >= lt->adrFirst && adr < lt->adrLast) {
                out->adr = lt->location;
                sc = SymClassFLifetime(lt);
                break;
            }
        SetLocKindSe(out, sc);
    }
    out->val.fSigned = 0;
    out->val.status = nhtUnknown;
    AuxFIaux((long)out->aux);
    int st = SymTypeFTw(sym->type);
    long iaux = (long)out->aux;
    switch (st) {
    case stLabel: {
        out->adr += (uint32_t)sym_requested_address_bias();
        SymAuxEntry *a = AuxFIaux(iaux);
        // The top six bits of the first word are the basic type; they are replaced by btAdr and
        // the bits below them stay.
        out->ty[0] = (a->w[0] & ~(UINT32_C(0x3F) << 26)) | (uint32_t)btAdr << 26;
        out->ty[1] = a->w[1];
        return prr;
    }
    case stBlock:
        return prr;
    case stProc:
        out->adr += (uint32_t)sym_requested_address_bias();
        // A function's type begins one entry after the one its aux index names.
        iaux++;
        break;
    case stGSep: case stSeparate: case stParam: case stLocal: case stMember: case stTypedef:
    case stGGRel: case stGroupRel: case stEMember:
        break;
    default:
        UError("Illegal type of symbol (%d) while getting its information", st);
    }
    SymAuxEntry *a = AuxFIaux(iaux++);
    out->ty[0] = a->w[0];
    out->ty[1] = a->w[1];
    unsigned bt = out->ty[0] >> 26;
    // Types in this range have an extra entry with a symbol index. It must be taken even if it
    // yields null, or the bounds would be read one entry too early.
    if (bt >= btStruct && bt <= btTypedef)
        out->tyRef = SymAt(prr, AuxFIaux(iaux++)->w[0]);
    int nb = 0;
    for (int level = 0; level < 6; level++)
        if (TqFSe(out, level) == tqArray) {
            // Taken for each array level, kept or not, because the bit-field width comes after the
            // last bound.
            uint32_t bound = AuxFIaux(iaux++)->w[0];
            // The record holds four bounds; deeper levels are read past.
            if (nb < 4)
                out->rgBound[nb++] = bound;
        }
    if (st == stGGRel || st == stGroupRel)
        out->adr += prr->groupBase;
    // For bits the symbol's value is a bit offset, so it moves to ibitOffset and the address
    // becomes 0; the width is in the low 16 bits of the next aux entry.
    if (LocKindFSe(out) == lkBits) {
        out->cbitField = (int16_t)(AuxFIaux(iaux)->w[0] & 0xFFFF);
        out->ibitOffset = (int32_t)out->adr;
        out->adr = 0;
    }
    // The call resolves a typedef of a typedef down to the final type, while tydefRef keeps the
    // first one. A typedef that refers to itself is left as it is, which stops that recursion.
    if (bt == btTypedef && resolve && out->tyRef && out->tyRef != sym) {
        out->tydefRef = out->tyRef;
        SER t;
        sym_get_SER_of_symbol(prr, &t, out->tyRef, 1, 0, adr);
        out->tyRef = t.tyRef;
        out->ty[0] = t.ty[0];
        out->ty[1] = t.ty[1];
        memcpy(out->rgBound, t.rgBound, sizeof out->rgBound);
    }
    return prr;
}

int sym_is_dead_variable(const SER *se)
{
    return se && LocKindFSe(se) == lkInfo;
}

// True for exactly one pointer level with the class lkBits; struct members don't count.
int sym_is_pointer_to_bit_variable(const SER *se)
{
    if (!se)
        return 0;
    return TqFSe(se, 0) == tqPtr && TqFSe(se, 1) == tqNil && LocKindFSe(se) == lkBits && SymTypeFSe(se) != stMember;
}

int sym_search_local(PRR *prr, const char *name, SymProcedure *pd, int level, SER *out)
{
    out->name = name;
    // Locals need a frame, so other execution states give no result; out->name is already set by
    // then.
    if (GdiTargetExecutionState() != 1)
        return 0;
    ADRT pc, fp, ap;
    PcFpApFIpd(&pc, &fp, &ap, &pd, level);
    if (fp == 0)
        return 0;
    SymRecord *scope = sym_scope_at_address(prr, pc);
    SymRecord *hit = nullptr;
    // From the innermost scope outwards, so an inner variable hides an outer one of the same name.
    // File scope ends the search: statics of the module are left to sym_search_global_symbol.
    while (scope) {
        SetSym(scope);
        if (SymTypeFTw(scope->type) == stFile)
            return 0;
        uint32_t accept = SymMask(stSeparate) | SymMask(stParam) | SymMask(stLocal) | SymMask(stGroupRel) |
                          SymMask(stEMember);
        if (Scan(prr, scope + 1, accept, SymMask(stEnd) | SymMask(stFile), 0, 0, name, &hit))
            break;
        hit = nullptr;
        scope = sym_enclosing_scope(prr, scope);
    }
    if (!hit)
        return 0;
    sym_get_SER_of_symbol(prr, out, hit, 1, 1, pc);
    // The call above put the symbol's own spelling there; the caller's is put back.
    out->name = name;
    // Frame-relative symbols become real addresses with the frame's fp and ap.
    if (fFNeedToCallSetAdr(hit))
        SetAdr(out, fp, ap);
    return 1;
}

// Parameters count from 1; an n of 0 gives the function's own symbol. Each search starts from the
// parameter found before, and fewer than n parameters return 0 with out untouched.
int sym_nth_function_argument(PRR *prr, SER *out, SymProcedure *pd, ADRT adr, int n)
{
    if (!pd || !pd->psym)
        return 0;
    SymRecord *s = pd->psym;
    for (int i = 0; i < n; i++) {
        SymRecord *p = nullptr;
        if (!sym_search_next_function_param(prr, s, &p) || !p)
            return 0;
        s = p;
    }
    sym_get_SER_of_symbol(prr, out, s, 1, 1, adr);
    return 1;
}

// Names the parameter or local at offset, or the nearest one below it with the distance. With x at
// -16 and y at -8, offset -12 gives x+4; the result is null when nothing lies at or below the
// offset.
char *SbFStackOffset(ADRT adr, int16_t offset)
{
    PRR *prr = v;
    if (!prr)
        return nullptr;
    SymRecord *best = nullptr, *exact = nullptr;
    long bestDist = 0;
    for (SymRecord *scope = sym_scope_at_address(prr, adr); scope && !exact;
         scope = sym_enclosing_scope(prr, scope)) {
        if (SymTypeFTw(scope->type) == stFile)
            break;
        SymRecord *s = scope;
        SymRecord *hit = nullptr;
        while (!exact && s && !sym_is_end_of_all_symbols(prr, s + 1) &&
               Scan(prr, s + 1, SymMask(stParam) | SymMask(stLocal), SymMask(stEnd) | SymMask(stFile), 0, 1, nullptr,
                    &hit)) {
            int32_t val = (int32_t)hit->value;
            if (val == offset)
                exact = hit;
            else if (val < offset && (!best || (long)offset - val < bestDist)) {
                // The best symbol is kept across scopes and replaced on a smaller distance alone,
                // so on a tie the inner scope's symbol stays.
                best = hit;
                bestDist = (long)offset - val;
            }
            s = hit;
        }
    }
    if (exact)
        return SbFAlloc(exact->name ? exact->name : "");
    if (!best)
        return nullptr;
    const char *nm = best->name ? best->name : "";
    int n = snprintf(nullptr, 0, "%s%s%ld", nm, bestDist < 0 ? "" : "+", bestDist);
    char *t = (char *)malloc((size_t)n + 1);
    if (t)
        snprintf(t, (size_t)n + 1, "%s%s%ld", nm, bestDist < 0 ? "" : "+", bestDist);
    return t;
}

int sym_search_global_symbol(PRR *prr, const char *name, SymRecord **out, int labels)
{
    *out = nullptr;
    if (!prr)
        return 0;
    uint32_t lab = labels ? SymMask(stLabel) : 0;
    // Statics of the current module come first and hide globals of the same name.
    if (prr->pfdCur && prr->pfdCur->psymFile &&
        Scan(prr, prr->pfdCur->psymFile + 1, SymMask(stSeparate) | SymMask(stGroupRel) | SymMask(stEMember) | lab,
             SymMask(stFile), 0, 1, name, out))
        return 1;
    SymRecord *g = sym_first_global_symbol(prr);
    if (!g || sym_is_end_of_all_symbols(prr, g))
        return 0;
    uint32_t accept = SymMask(stGSep) | SymMask(stGGRel) | lab;
    // A negative limit means the index can't answer, for lack of a name or because of scopes among
    // the globals, and the records are walked.
    int32_t limit = name ? symindex_global_limit(prr) : -1;
    if (limit < 0)
        return Scan(prr, g, accept, SymMask(stNil), 0, 1, name, out);
    // The first accepted match in array order, as the walk would find it.
    SymRecord *base = (SymRecord *)prr->sym.base;
    for (int32_t i : symindex_globals(prr, name)) {
        // Indexes ascend, so from the first at or past the limit on none can count.
        if (i >= limit)
            break;
        SymRecord *s = &base[i];
        int st = SymTypeFTw(s->type);
        if (st < 16 && (accept & SymMask(st)) && FSbCmp(name, s->name ? s->name : "")) {
            *out = s;
            prr->psymCur = s;
            return 1;
        }
    }
    *out = nullptr;
    return 0;
}

int sym_search_global_static_variable(PRR *prr, const char *name, SER *out)
{
    out->name = name;
    SymRecord *s;
    if (!sym_search_global_symbol(prr, name, &s, 0))
        return 0;
    sym_get_SER_of_symbol(prr, out, s, 1, 1, prr->adrPC);
    return 1;
}

int sym_search_global_variable(PRR *prr, SymRecord *sym, SymRecord **out)
{
    if (!sym) {
        *out = nullptr;
        return 0;
    }
    return Scan(prr, sym, SymMask(stGSep) | SymMask(stGGRel), SymMask(stNil), 0, 1, nullptr, out);
}

int sym_next_global_static_variable(PRR *prr, SymRecord *sym, SymRecord **out)
{
    if (!sym || sym_is_end_of_all_symbols(prr, sym)) {
        *out = nullptr;
        return 0;
    }
    SetSym(sym + 1);
    return Scan(prr, sym + 1, SymMask(stSeparate) | SymMask(stGroupRel), SymMask(stFile), 0, 0, nullptr, out);
}

namespace {

bool ModuleMatches(const SymModule *m, const char *name)
{
    return strcmp(sym_module_name(m), name) == 0 || sym_module_contains_file(m, name);
}

}  // namespace

SymModule *sym_search_module_by_name(PRR *prr, const char *name)
{
    if (!name)
        UError("No file specified");
    if (!prr)
        return nullptr;
    // The current module wins over earlier ones that contain the same file, such as a shared
    // header.
    if (prr->pfdCur && ModuleMatches(prr->pfdCur, name))
        return prr->pfdCur;
    // The scratch module is the one of v, whichever record is searched.
    if (v && (strcmp(vsbModuleTemp, name) == 0 || sym_module_contains_file(&v->fdScratch, name)))
        return &v->fdScratch;
    for (SymModule *m = sym_first_module(prr); !sym_is_end_of_modules(prr, m); m = sym_next_module(m))
        if (ModuleMatches(m, name))
            return m;
    return nullptr;
}

SymProcedure *sym_search_function_by_name(PRR *prr, const char *name)
{
    if (!prr)
        return nullptr;
    // The current function is preferred; otherwise the first match in table order is taken, as the
    // indexes ascend.
    if (prr->ppdCur && FSbCmp(name, sym_function_name(prr->ppdCur)))
        return prr->ppdCur;
    SymProcedure *pds = (SymProcedure *)prr->pd.base;
    for (int32_t i : symindex_functions(prr, name))
        if (FSbCmp(name, sym_function_name(&pds[i])))
            return &pds[i];
    return nullptr;
}

SymProcedure *sym_search_function_def_in_module(PRR *prr, SymRecord *modsym, const char *name)
{
    if (!modsym || sym_is_end_of_all_symbols(prr, modsym))
        return nullptr;
    // The scan finds the function's symbol within the module; the loop then looks for the entry
    // that points to that very record, since names can repeat across modules.
    SymRecord *proc = nullptr;
    if (!Scan(prr, modsym + 1, SymMask(stProc), SymMask(stFile), 0, 0, name, &proc) || !proc)
        return nullptr;
    for (SymProcedure *pd = sym_first_function(prr); !sym_is_end_of_functions_table(prr, pd);
         pd = sym_next_function(pd))
        if (pd->psym == proc)
            return pd;
    return nullptr;
}

// Order of preference: current function, other functions, labels of the current module including
// those inside functions, global labels, labels of all modules. Values are returned as stored,
// without the address bias that sym_get_SER_of_symbol adds.
ADRT sym_get_code_label_address(PRR *prr, const char *name)
{
    if (!prr)
        return ADRT_NONE;
    if (prr->ppdCur && FSbCmp(name, sym_function_name(prr->ppdCur)))
        return prr->ppdCur->adr;
    for (SymProcedure *pd = sym_first_function(prr); !sym_is_end_of_functions_table(prr, pd);
         pd = sym_next_function(pd)) {
        const char *n = pd->psym ? sym_function_name(pd) : "?function?";
        if (FSbCmp(name, n))
            return pd->adr;
    }
    SymRecord *s = nullptr;
    if (prr->pfdCur && prr->pfdCur->psymFile &&
        Scan(prr, prr->pfdCur->psymFile + 1, SymMask(stLabel), SymMask(stFile), 1, 1, name, &s))
        return s->value;
    SymRecord *g = sym_first_global_symbol(prr);
    if (g && !sym_is_end_of_all_symbols(prr, g) && Scan(prr, g, SymMask(stLabel), SymMask(stNil), 0, 1, name, &s))
        return s->value;
    if (prr->hdr.isymGl > 1 && Scan(prr, sym_first_symbol(prr) + 1, SymMask(stLabel), SymMask(stNil), 1, 0, name, &s))
        return s->value;
    return ADRT_NONE;
}
