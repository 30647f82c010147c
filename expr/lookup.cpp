// Name lookup for expressions (see lookup.h).
#include "expr/lookup.h"

#include <cstring>

#include "record/process.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "expr/special.h"
#include "value/ty.h"
#include "support/error.h"
#include "symbols/symbols.h"

namespace {

const char *NameOf(const SER *se)
{
    return se->name ? se->name : "";
}

// Globals and file statics, functions, labels of the current module, global
// labels; 1 when one of them bound the record.
int BindGlobal(SER *se, const char *name, const char *functionName)
{
    if (sym_search_global_static_variable(v, name, se))
        return 1;
    SymProcedure *pd = sym_search_function_by_name(v, functionName);
    if (SymRecord *fn = sym_symbol_of_function(pd)) {
        sym_get_SER_of_symbol(v, se, fn, 1, 0, ADRT_NONE);
        return 1;
    }
    if (v->pfdCur && sym_search_local_label(v, v->pfdCur, name, se))
        return 1;
    return sym_search_global_label(v, name, se);
}

// Copies text into a buffer of size characters, cut to size - 1.
void CopyCut(char *dst, int size, const char *src, size_t len)
{
    if (!dst || size < 1)
        return;
    if (len > (size_t)size - 1)
        len = (size_t)size - 1;
    memcpy(dst, src, len);
    dst[len] = '\0';
}

}  // namespace

SER *GetAdr(SER *se)
{
    if (SymTypeFSe(se) != stUnresolved)
        return se;
    const char *name = NameOf(se);
    bool dollar = name[0] == '$';
    if (dollar && FSpecialOrCreate(se, 0))
        return se;
    if (!v)
        UError("Unknown name '%s'", name);
    if (v->ppdCur && sym_search_local(v, name, v->ppdCur, v->stackLevel, se))
        return se;
    if (BindGlobal(se, name, name))
        return se;
    // A "$" name nothing else knows becomes a user special variable; the
    // program's own "$" names are found first.
    se->name = name;
    if (dollar && FSpecial(se))
        return se;
    UError("Unknown name '%s'", name);
}

void GetVal(SER *se)
{
    GetAdr(se);
    ValFSe(nullptr, se);
}

int FHoldsValueSe(const SER *se)
{
    return IsConstSe(se) || (SymTypeFSe(se) == stExprValue && LocKindFSe(se) != lkRegister);
}

void GetOrig(SER *se)
{
    if (FHoldsValueSe(se) && SymTypeFSe(se) != stUnresolved)
        return;
    GetAdr(se);
    ValFSe(nullptr, se);
}

const char *GetGlobalAdr(const char *name, SER *se)
{
    const char *own = NameOf(se);
    if (!v || !BindGlobal(se, own, name ? name : ""))
        UError("Unknown name '%s'", name ? name : "");
    return name;
}

void EnumLookup(SER *operand, SER *name)
{
    GetOrig(operand);
    const char *text = NameOf(name);
    SymRecord *sym = nullptr;
    if (!v || !sym_search_enumerator_by_name(v, text, operand->tyRef, &sym) || !sym)
        UError("\"%s\" is not defined for \"enum %s\"", text, NameOf(operand));
    sym_get_SER_of_symbol(v, name, sym, 0, 0, ADRT_NONE);
    // The enumerator's value is its address word; as a constant it is never
    // read from the target.
    Nht value = NhtFInt32((int32_t)sym->value);
    value.fSigned = 1;
    value.status = nhtDefined;
    value.ucSize = (uint8_t)(CbFSe(name) * 8);
    name->val = value;
    name->ty[0] |= tyConst;
}

int search_next_struct_member_cmd(PRR *prr, SER *aggregate, const char *member, SER *out)
{
    if (sym_search_next_struct_member(prr, aggregate, member, out))
        return 1;
    unsigned bt = BasicTypeFSe(aggregate);
    UError("No such member name \"%s\" for \"%s %s\"", member ? member : "",
           bt == btStruct ? "struct" : bt == btClass ? "class" : "union", NameOf(aggregate));
}

int search_class_member_cmd(PRR *, SER *, const char *, SER *)
{
    return 0;
}

int split_class_from_member_name(const char *text, char *cls, int clsSize, char *member, int memberSize)
{
    const char *colon = text ? strchr(text, ':') : nullptr;
    if (!colon || colon[1] != ':')
        return 0;
    CopyCut(cls, clsSize, text, (size_t)(colon - text));
    CopyCut(member, memberSize, colon + 2, strlen(colon + 2));
    return 1;
}

int is_valid_function_name(PRR *prr, const char *name)
{
    return sym_search_function_by_name(prr, name) ? 1 : 0;
}
