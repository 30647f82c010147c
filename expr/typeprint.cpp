// Type and aggregate printing: a value's declaration in C syntax, structs,
// unions and classes with their members (values or declarations), the
// enumerator of an enum value and a function's parameter list. Owns the
// aggregate nesting depth vcNest, which indents nested lines.
#include <cstring>
#include <string>

#include "record/process.h"
#include "expr/display.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbols.h"
#include "target/target.h"

// Builds each declaration by walking a SER's qualifier levels, and expands aggregates and
// parameter lists through symbol-table callbacks. PxSe hands a plain aggregate to PxStruct, which
// iterates the members with PxMember; that calls PxSe again for declarations or DisplaySe for
// values, so nesting is recursive. PxSe and the PxProc entry points share PrintParamList, which
// walks the parameters once for names and once for declarations. Mode and depth travel in small
// context structs passed as void pointers, while indentation comes from the shared vcNest.
int vcNest = 0;

namespace {

struct MemberContext {
    int16_t fValues;
    int16_t deep;
    int depth;
};

// Raises vcNest for a nested list and lowers it on every way out.
struct Nest {
    bool raised;
    // With raise false the guard does nothing, so a caller can make the extra level conditional
    // without a second code path.
    explicit Nest(bool raise = true) : raised(raise)
    {
        if (raised)
            vcNest++;
    }
    ~Nest()
    {
        if (raised)
            vcNest--;
    }
    // A copy would lower vcNest a second time for one raise.
    Nest(const Nest &) = delete;
    Nest &operator=(const Nest &) = delete;
};

// Enums are left out: they have a tag but no member list, so PxSe prints them on one line.
bool FAggregateBt(unsigned bt)
{
    return bt == btStruct || bt == btUnion || bt == btClass;
}

const char *NameOrEmpty(const char *s)
{
    return s ? s : "";
}

// The row is the scheme less one and the column the low two bits of the pointer qualifier. Each
// non-empty text ends in a space because it goes directly before the star: scheme 2 with qualifier
// 3 gives "idat *p".
const char *const rgsbPtrQual[7][4] = {
    {"huge ", "near ", "far ", "near "},
    {"xdat ", "pdat ", "code ", "idat "},
    {"", "_near ", "_far ", "mem? "},
    {"_P ", "_X ", "_Y ", "_L "},
    {"_M ", "_IO ", "_BITM ", "_BITIO "},
    {"_? ", "SHORT ", "BIT ", "CODE "},
    {"_far ", "_far ", "_near ", "_near "},
};

// Without a process record scheme 4 applies, so types can still be printed.
int PqScheme()
{
    return v ? v->pq.scheme : 4;
}

struct ParamListContext {
    int first;
};

struct ParamDeclContext {
    int depth;
};

// name(params) and a line per parameter declaration.
void PrintParamList(const char *name, SymRecord *fn, int depth)
{
    Xprintf("%s(", NameOrEmpty(name));
    ParamListContext first{1};
    if (v && fn)
        sym_iterate_over_all_parameters(v, fn, PxParamName, &first);
    Xprintf(")");
    // At top level the parameter lines start at the margin; inside an aggregate they go one level
    // deeper than the function's own line.
    Nest nest(vcNest > 0);
    ParamDeclContext d{depth};
    if (v && fn)
        sym_iterate_over_all_parameters(v, fn, PxParamDecl, &d);
}

// Members are placed only in an aggregate that lives in a memory space (a
// declaration of a type alone has no address).
void PlaceMember(SER *aggregate, SER *member)
{
    int space = MemSpaceFAdrt(aggregate->adr);
    // Outside this range the member keeps the address that the symbol lookup gave it.
    if (space >= 1 && space <= get_RMEM_max())
        AdjustFieldOffset(aggregate, member);
}

bool FStartsWith(const char *s, const char *prefix)
{
    return s && strncmp(s, prefix, strlen(prefix)) == 0;
}

}  // namespace

void printMemberIndentation(int n)
{
    for (int i = 0; i < n; i++)
        Xprintf("    ");
}

// Sets *out to null for a scheme outside 1 to 7, so callers must check it before use. The record
// is returned unchanged.
SER *GetPtrQualStr(SER *se, int16_t level, const char **out)
{
    int scheme = PqScheme();
    int pq = PqFSe(se, level);
    *out = scheme >= 1 && scheme <= 7 ? rgsbPtrQual[scheme - 1][pq & 3] : nullptr;
    return se;
}

void PxSe(SER *se, int16_t deep, int depth)
{
    int st = SymTypeFSe(se), lk = LocKindFSe(se);
    // The first match wins, and symbol type is tested before location: a static held in a register
    // prints "static".
    if (st == stGSep || st == stGGRel) {
        Xprintf("global ");
    } else if (st == stSeparate || st == stGroupRel || st == stStatic) {
        Xprintf("static ");
    } else if (lk == lkRegister || lk == lkRegImage) {
        Xprintf("register ");
    } else if (lk == lkZrnSystem) {
        Xprintf("SYSTEM_SPECIAL ");
    } else if (st == stLabel) {
        Xprintf("label");
        return;
    }

    unsigned bt = BasicTypeFSe(se);
    bool agg = FAggregateBt(bt);
    // Levels have no gaps, so an empty level 0 means no pointer, array or function at all. A
    // typedef of a simple type is printed by its own name, and its underlying type follows only
    // when deep is set.
    if (se->tydefRef && TqFSe(se, 0) == tqNil && !agg && bt != btEnum) {
        Xprintf("%s %s\n", sym_plain_symbol_name(se->tydefRef), NameOrEmpty(se->name));
        if (!deep)
            return;
    }

    bool byStruct = false;
    if (agg && TqFSe(se, 0) == tqNil) {
        // PxStruct writes the name after the closing brace, so byStruct keeps it out of decl
        // below.
        PxStruct(se, 0, deep, depth + 1);
        byStruct = true;
    } else {
        Xprintf("%s ", SbFBt((int)bt));
        if ((se->sym & symCirc) || (se->ty[0] & tyCirc))
            Xprintf("_circ ");
        if ((agg || bt == btEnum) && se->tyRef && *sym_plain_symbol_name(se->tyRef))
            Xprintf("%s ", sym_plain_symbol_name(se->tyRef));
    }

    // A function when a function qualifier comes before any pointer, seen
    // from the name outwards.
    bool isFunc = false, decided = false;
    int nArrays = 0;
    // Level 5 is nearest the name. A function returning a pointer meets tqProc first and counts as
    // a function; a pointer to a function meets tqPtr first and does not.
    for (int level = 5; level >= 0; level--) {
        int tq = TqFSe(se, level);
        if (tq == tqArray)
            nArrays++;
        else if (!decided && tq == tqProc)
            isFunc = decided = true;
        else if (!decided && tq == tqPtr)
            decided = true;
    }

    std::string decl;
    // A function's name is left out because PrintParamList writes it after decl, which then holds
    // only the return type's part, such as "*".
    if (!byStruct && !isFunc && se->name) {
        int space = MemSpaceFAdrt(se->adr);
        if (depth == 0 && space >= 1 && space <= get_RMEM_max()) {
            decl = GetMemoryCName(space);
            decl += ' ';
        }
        decl += se->name;
    }
    bool funcSeen = false;
    // Bounds are stored from the basic type outwards, so the walk from the name starts at the last
    // one. For int a[2][3], rgBound[1] is 1 and rgBound[0] is 2, and the walk prints [2] then [3].
    int bound = nArrays - 1;
    for (int level = 5; level >= 0; level--) {
        int tq = TqFSe(se, level);
        switch (tq) {
        case tqPtr: {
            const char *q = nullptr;
            GetPtrQualStr(se, (int16_t)level, &q);
            decl = std::string(q ? q : "") + "*" + decl;
            break;
        }
        case tqProc:
            // The first function qualifier of a real function adds nothing here, since its
            // parentheses come with the parameter list.
            if (!(isFunc && !funcSeen))
                decl = "(" + decl + ")()";
            funcSeen = true;
            break;
        case tqArray: {
            int32_t b = bound >= 0 && bound < 4 ? (int32_t)se->rgBound[bound] : -1;
            bound--;
            // The stored bound is the highest index, hence the plus one. A negative bound, or one
            // beyond the four stored, prints as an open "[]".
            if (b < 0)
                decl += "[]";
            else
                decl += "[" + std::to_string((long)b + 1) + "]";
            break;
        }
        default:
            break;
        }
        // Postfix [] and () bind tighter than the star. A pointer to an array of 3 becomes "(*p)"
        // and then "(*p)[3]"; an array of 3 pointers needs none and gives "*p[3]".
        if (tq == tqPtr && level > 0) {
            int lower = TqFSe(se, level - 1);
            if (lower == tqProc || lower == tqArray)
                decl = "(" + decl + ")";
        }
    }
    Xprintf("%s", decl.c_str());

    if (isFunc) {
        SymProcedure *pd = v ? sym_search_function_by_address(v, se->adr) : nullptr;
        if (pd)
            PrintParamList(sym_function_name(pd), pd->psym, depth + 2);
        else
            Xprintf("%s()", NameOrEmpty(se->name));
    } else if (st == stMember && lk == lkBits) {
        Xprintf(" : %d", (int)(int16_t)se->cbitField);
    }
}

void PxStruct(SER *se, int16_t fValues, int16_t deep, int depth)
{
    if (!se->tyRef)
        UError("There is insufficient information to do an aggregate dump");
    unsigned bt = BasicTypeFSe(se);
    if (!FAggregateBt(bt))
        UError("This does not appear to be a struct, union or class");
    const char *tag = sym_plain_symbol_name(se->tyRef);
    // An untagged aggregate borrows the name of its typedef.
    if (!*tag && se->tydefRef)
        tag = sym_plain_symbol_name(se->tydefRef);

    printMemberIndentation(vcNest);
    if (fValues) {
        if (se->name && *se->name) {
            Xprintf("%s = ", se->name);
        } else {
            if (se->adr == 0)
                Xprintf("Warning: NULL pointer dereference\n");
            Xprintf("%s  ", SbFAdr(se->adr));
        }
    }
    Xprintf("%s", bt == btStruct ? "struct " : bt == btUnion ? "union " : "class ");
    if (*tag)
        Xprintf("%s ", tag);
    Xprintf("{\n");
    {
        // The inner scope ends before the closing brace is printed, so the brace lines up with the
        // opening line.
        Nest nest;
        MemberContext ctx{fValues, deep, depth};
        if (v)
            sym_iterate_over_all_struct_members(v, se, PxMember, &ctx);
    }
    printMemberIndentation(vcNest);
    Xprintf("}");
    // In value mode the name was already printed before the brace.
    if (!fValues && se->name && *se->name)
        Xprintf(" %s", se->name);
}

// Needs a process record, because v goes to the symbol lookups unchecked; PxStruct iterates only
// when there is one.
void PxMember(SER *aggregate, SymRecord *member, void *context)
{
    const MemberContext *ctx = (const MemberContext *)context;
    SER m{};
    if (GetBoolRes("load_application_c++_nd")) {
        if (FStartsWith(member->name, "__vptr"))
            return;
        // A base class is shown as a bracketed block of its own members. It is placed first, so
        // they are located relative to the base, and the same context keeps the value or
        // declaration mode.
        if (FStartsWith(member->name, "__b_")) {
            sym_get_SER_of_symbol(v, &m, member, 1, 0, ADRT_NONE);
            PlaceMember(aggregate, &m);
            printMemberIndentation(vcNest);
            Xprintf("<%s> [\n", sym_plain_symbol_name(m.tyRef));
            {
                Nest nest;
                sym_iterate_over_all_struct_members(v, &m, PxMember, context);
            }
            printMemberIndentation(vcNest);
            Xprintf("]\n");
            return;
        }
    }
    sym_get_SER_of_symbol(v, &m, member, 1, 0, ADRT_NONE);
    PlaceMember(aggregate, &m);
    bool agg = FAggregateBt(BasicTypeFSe(&m)) && TqFSe(&m, 0) == tqNil;
    // PxStruct indents its own opening line, so indenting an aggregate here as well would double
    // it.
    if (!agg)
        printMemberIndentation(vcNest);
    if (ctx->fValues)
        DisplaySe(&m, nullptr, agg ? 0 : 1, 1, ctx->deep);
    else
        PxSe(&m, ctx->deep, ctx->depth + 1);
    Xprintf(";\n");
}

void PxEnum(SER *se)
{
    // The lookup compares the value as 32 bits.
    uint32_t u = UInt32FNht(se->val);
    SymRecord *hit = nullptr;
    if (v && sym_search_enumerator_by_value(v, u, se->tyRef, &hit) && hit) {
        Xprintf("%s", sym_plain_symbol_name(hit));
        return;
    }
    char digits[200];
    // If the conversion fails, the message is printed with an empty number rather than an unset
    // buffer.
    if (SbDecFNht(digits, sizeof digits, se->val) != 0)
        digits[0] = '\0';
    Xprintf("Value %s is not defined for this enum.", digits);
}

void PxProc(SymProcedure *pd, int depth)
{
    if (pd)
        PrintParamList(sym_function_name(pd), pd->psym, depth);
}

void PxProcNamed(const char *name, SymRecord *fn, int depth)
{
    PrintParamList(name, fn, depth);
}

int PxParamName(SymRecord *param, void *context)
{
    ParamListContext *c = (ParamListContext *)context;
    if (!c->first)
        Xprintf(", ");
    // Clearing the flag after the first name puts commas only between names: "a, b".
    c->first = 0;
    Xprintf("%s", sym_plain_symbol_name(param));
    return 1;
}

int PxParamDecl(SymRecord *param, void *context)
{
    const ParamDeclContext *c = (const ParamDeclContext *)context;
    SER p{};
    sym_get_SER_of_symbol(v, &p, param, 1, 0, ADRT_NONE);
    // The newline comes first, so each declaration starts below the previous text and the last one
    // leaves the line open for the caller.
    Xprintf("\n");
    printMemberIndentation(vcNest);
    PxSe(&p, 0, c->depth);
    Xprintf(";");
    return 1;
}
