// Type, member and enumerator lookups: struct, union and enum tags and
// typedef names visible from the current position, the members of an
// aggregate, and the constants of an enumeration by name and by value.
#include <cstring>

#include "record/process.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/util.h"
#include "symbols/symbols.h"

namespace {

const uint32_t kTypes = SymMask(stBlock) | SymMask(stTypedef);
const uint32_t kEndOrFile = SymMask(stEnd) | SymMask(stFile);

int Scan(PRR *prr, SymRecord *from, uint32_t accept, uint32_t stop, int descend, int all, const char *name,
         SymRecord **out)
{
    return sym_scan_symbols(prr, from, accept, stop, descend, all, name, FSbCmp, out);
}

// The tag or typedef in the scopes of the current function, then among the
// current module's symbols, then anywhere in the program.
SymRecord *FindNamedType(PRR *prr, const char *name)
{
    SymRecord *hit = nullptr;
    // The current function's frame, wherever it is on the stack; without
    // one the scopes of the program counter.
    ADRT pc = prr->adrPC, fp = 0, ap = 0;
    SymProcedure *pd = prr->ppdCur;
    if (!pd || !PcFpApFIpd(&pc, &fp, &ap, &pd, -1))
        pc = prr->adrPC;
    for (SymRecord *scope = sym_scope_at_address(prr, pc); scope; scope = sym_enclosing_scope(prr, scope)) {
        SetSym(scope);
        // The walk descends, so it ends at the first End it meets, also
        // that of a nested tag or block.
        if (Scan(prr, scope + 1, kTypes, kEndOrFile, 1, 1, name, &hit))
            return hit;
    }
    if (prr->pfdCur && prr->pfdCur->psymFile &&
        Scan(prr, prr->pfdCur->psymFile + 1, kTypes, SymMask(stFile), 0, 1, name, &hit))
        return hit;
    SymRecord *first = sym_first_symbol(prr);
    if (!prr->sym.base || !first || sym_is_end_of_all_symbols(prr, first))
        return nullptr;
    SetSym(first);
    if (Scan(prr, first + 1, kTypes, SymMask(stNil), 1, 1, name, &hit))
        return hit;
    return nullptr;
}

}  // namespace

int sym_search_named_type_SER(PRR *prr, const char *name, SER *out, int tk)
{
    if (!name)
        name = "";
    if (!prr)
        return 0;
    SymRecord *hit = FindNamedType(prr, name);
    if (!hit)
        return 0;
    if (SymTypeFTw(hit->type) == stTypedef) {
        sym_get_SER_of_symbol(prr, out, hit, 1, 0, ADRT_NONE);
        return 1;
    }
    unsigned bt;
    switch (tk) {
    case SYM_TK_STRUCT:
        bt = btStruct;
        break;
    case SYM_TK_UNION:
        bt = btUnion;
        break;
    case SYM_TK_ENUM:
        bt = btEnum;
        break;
    default:
        UError("Unknown tk in  sym_search_named_type_SER: %d.", tk);
    }
    // The keyword decides the basic type; the tag's own kind is not compared.
    *out = *vseInit;
    out->name = name;
    out->tyRef = hit;
    SetBasicTypeSe(out, bt);
    return 1;
}

int sym_search_next_struct_member(PRR *prr, SER *aggregate, const char *name, SER *out)
{
    SymRecord *tag = SetSym(aggregate ? aggregate->tyRef : nullptr);
    SymRecord *hit = nullptr;
    if (!Scan(prr, tag + 1, SymMask(stMember), kEndOrFile, 0, 1, name, &hit) || !hit)
        return 0;
    sym_get_SER_of_symbol(prr, out, hit, 1, 0, ADRT_NONE);
    AdjustFieldOffset(aggregate, out);
    return 1;
}

PRR *sym_iterate_over_all_struct_members(PRR *prr, SER *aggregate, void (*visit)(SER *, SymRecord *, void *),
                                         void *context)
{
    if (!aggregate || !aggregate->tyRef)
        return prr;
    SymRecord *s = aggregate->tyRef, *hit = nullptr;
    while (Scan(prr, s + 1, SymMask(stMember), kEndOrFile, 0, 1, nullptr, &hit) && hit) {
        visit(aggregate, hit, context);
        s = hit;
    }
    return prr;
}

int sym_search_next_member(PRR *prr, SymRecord *sym, SymRecord **out)
{
    *out = nullptr;
    if (!sym)
        return 0;
    return Scan(prr, sym + 1, SymMask(stMember), kEndOrFile, 0, 0, nullptr, out);
}

int sym_search_enumerator_by_name(PRR *prr, const char *name, SymRecord *enumSym, SymRecord **out)
{
    *out = nullptr;
    if (!enumSym)
        return 0;
    SymRecord *hit = nullptr;
    if (!Scan(prr, enumSym + 1, SymMask(stEMember), kEndOrFile, 0, 1, name ? name : "", &hit) || !hit)
        return 0;
    *out = hit;
    return 1;
}

int sym_search_enumerator_by_value(PRR *prr, uint32_t value, SymRecord *enumSym, SymRecord **out)
{
    *out = nullptr;
    if (!enumSym)
        return 0;
    SymRecord *s = enumSym, *hit = nullptr;
    for (;;) {
        if (!Scan(prr, s + 1, SymMask(stEMember), kEndOrFile, 0, 1, nullptr, &hit) || !hit) {
            *out = hit;
            return 0;
        }
        if (hit->value == value) {
            *out = hit;
            return 1;
        }
        s = hit;
    }
}

int sym_search_next_enumerator(PRR *prr, SymRecord *sym, SymRecord **out)
{
    *out = nullptr;
    if (!sym)
        return 0;
    return Scan(prr, sym + 1, SymMask(stEMember), kEndOrFile, 0, 0, nullptr, out);
}

int sym_search_class_member_SER(PRR *, SER *, const char *, ADRT, SER *)
{
    return 1;
}
