// Name lookup for expressions over builder tables: the search order of
// locals, globals, functions and labels, the global-scope lookup, the rule
// of which operands are fetched, enumerators, members and the name tests.
#include <gtest/gtest.h>

#include <cstring>

#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "value/se.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "tests/testing/symbuild.h"

namespace {

ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

// Module m.c: a static s, a module label lab, the tag pt {x, y}, the enum
// color {RED, GREEN, BLUE}, function f (parameter x at frame offset 2) and
// function g. Globals x, g, $v, the global labels lab, f and only.
class Lookup : public ::testing::Test {
protected:
    SymBuild b;
    int fnF = -1, tagPt = -1, tagColor = -1;
    CpuTarget saved;
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        b.module("m.c", P(0x100), P(0x400));
        b.static_var("s", X(0x40));
        b.label("lab", P(0x180));
        tagPt = b.struct_tag("pt", 2, {{"x", 0}, {"y", 1}});
        tagColor = b.enum_type("color", {{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}});
        b.locals[(size_t)tagColor + 1].value = 3;  // the enum's size, as the loader gives it
        fnF = b.function("f", P(0x100), P(0x200));
        b.param("x", 2);
        b.function("g", P(0x200), P(0x300));
        b.end_module();
        b.global("x", X(0x30));
        b.global("g", X(0x31));
        b.global("$v", X(0x32));
        b.label("lab", P(0x190), true);
        b.label("f", P(0x1A0), true);
        b.label("only", P(0x1B0), true);
        b.build(v);
        v->adrPC = P(0x150);
        v->adrFP = X(0x800);
        v->ppdCur = nullptr;
        v->pfdCur = nullptr;
    }
    void TearDown() override
    {
        ClearProcesses();
        sym_InitLabelFAdrHashtable(v);
        vacpu56k = saved;
        InitSe();
    }
    static SER Name(const char *name)
    {
        SER se = *vseInit;
        se.name = name;
        SetSymTypeSe(&se, stUnresolved);
        return se;
    }
    static SER Bound(const char *name)
    {
        SER se = Name(name);
        GetAdr(&se);
        return se;
    }
};

TEST_F(Lookup, TheLocalOfTheCurrentFunctionHidesTheGlobal)
{
    v->ppdCur = b.fn(fnF);
    SER local = Bound("x");
    EXPECT_EQ(SymTypeFSe(&local), stParam);
    EXPECT_EQ(local.adr, X(0x802));
    v->ppdCur = nullptr;
    SER global = Bound("x");
    EXPECT_EQ(SymTypeFSe(&global), stGSep);
    EXPECT_EQ(global.adr, X(0x30));
}

TEST_F(Lookup, VariablesComeBeforeFunctionsAndFunctionsBeforeLabels)
{
    SER g = Bound("g");
    EXPECT_EQ(SymTypeFSe(&g), stGSep);
    EXPECT_EQ(g.adr, X(0x31));
    SER f = Bound("f");
    EXPECT_EQ(SymTypeFSe(&f), stProc);
    EXPECT_EQ(f.adr, P(0x100));

    // A label of the current module before a global one; file statics of
    // the current module only.
    EXPECT_EQ(Bound("lab").adr, P(0x190));
    EXPECT_EQ(UErrorText([] { Bound("s"); }), "Unknown name 's'");
    v->pfdCur = b.mod(0);
    EXPECT_EQ(Bound("lab").adr, P(0x180));
    SER st = Bound("s");
    EXPECT_EQ(SymTypeFSe(&st), stSeparate);
    SER only = Bound("only");
    EXPECT_EQ(SymTypeFSe(&only), stLabel);
    EXPECT_EQ(only.adr, P(0x1B0));
}

TEST_F(Lookup, UnknownNamesAndNamesThatAreNotSpecial)
{
    EXPECT_EQ(UErrorText([] { Bound("zz"); }), "Unknown name 'zz'");
    SER none = Name(nullptr);
    EXPECT_EQ(UErrorText([&] { GetAdr(&none); }), "Unknown name ''");
    // No register is called $v: the ordinary search goes on.
    SER dollar = Bound("$v");
    EXPECT_EQ(dollar.adr, X(0x32));
    // Only unresolved names are bound.
    SER done = *vseInt;
    done.name = "x";
    SER before = done;
    EXPECT_EQ(GetAdr(&done), &done);
    EXPECT_EQ(memcmp(&done, &before, sizeof done), 0);
}

TEST_F(Lookup, TheGlobalScopeSkipsLocals)
{
    v->ppdCur = b.fn(fnF);
    SER se = Name("x");
    EXPECT_STREQ(GetGlobalAdr("x", &se), "x");
    EXPECT_EQ(SymTypeFSe(&se), stGSep);
    EXPECT_EQ(se.adr, X(0x30));
    SER fn = Name("other");
    GetGlobalAdr("f", &fn);  // the function step searches the given name
    EXPECT_EQ(SymTypeFSe(&fn), stProc);
    SER missing = Name("zz");
    EXPECT_EQ(UErrorText([&] { GetGlobalAdr("yy", &missing); }), "Unknown name 'yy'");
}

TEST_F(Lookup, OperandsThatHoldTheirValueAreNotFetched)
{
    SER lit = *vseCnInt;
    lit.val = MakeNht(1, 24, 7);
    GetOrig(&lit);
    EXPECT_EQ(Int32FNht(lit.val), 7);
    EXPECT_EQ(FHoldsValueSe(&lit), 1);

    // A computed value with an address is not read again.
    SER result = *vseInt;
    SetLocKindSe(&result, lkData);
    result.adr = X(0x30);
    result.val = MakeNht(1, 24, 9);
    GetOrig(&result);
    EXPECT_EQ(Int32FNht(result.val), 9);

    SER reg = result;
    SetLocKindSe(&reg, lkRegister);
    EXPECT_EQ(FHoldsValueSe(&reg), 0);

    // An unresolved name is bound, then fetched: a function is its address.
    SER fn = Name("f");
    GetOrig(&fn);
    EXPECT_EQ(AdrFValueSe(&fn), P(0x100));
    SER g = Name("f");
    GetVal(&g);
    EXPECT_EQ(AdrFValueSe(&g), P(0x100));
}

TEST_F(Lookup, EnumeratorsOfTheOperandsEnum)
{
    SER color = *vseInit;
    SetBasicTypeSe(&color, btEnum);
    color.ty[0] |= tyConst;  // its value is not read here
    color.tyRef = b.sym(tagColor) + 1;  // the enum's Typedef
    color.name = "g_color";
    SER blue = Name("BLUE");
    EnumLookup(&color, &blue);
    EXPECT_EQ(SymTypeFSe(&blue), stEMember);
    EXPECT_EQ(Int32FNht(blue.val), 2);
    EXPECT_EQ(blue.val.fSigned, 1);
    EXPECT_EQ(blue.val.status, nhtDefined);
    EXPECT_EQ(blue.val.ucSize, 24);
    // The enumerator holds its value: a later fetch keeps it.
    GetOrig(&blue);
    EXPECT_EQ(Int32FNht(blue.val), 2);
    SER purple = Name("PURPLE");
    EXPECT_EQ(UErrorText([&] { EnumLookup(&color, &purple); }), "\"PURPLE\" is not defined for \"enum g_color\"");
    color.name = nullptr;
    EXPECT_EQ(UErrorText([&] { EnumLookup(&color, &purple); }), "\"PURPLE\" is not defined for \"enum \"");
}

TEST_F(Lookup, MissingMembersNameTheAggregatesKind)
{
    SER agg = *vseInit;
    SetBasicTypeSe(&agg, btStruct);
    agg.tyRef = b.sym(tagPt);
    agg.adr = X(0x10);
    agg.name = "g_pt";
    SER m{};
    EXPECT_EQ(search_next_struct_member_cmd(v, &agg, "y", &m), 1);
    EXPECT_EQ(m.adr, X(0x11));
    EXPECT_EQ(UErrorText([&] { search_next_struct_member_cmd(v, &agg, "z", &m); }),
              "No such member name \"z\" for \"struct g_pt\"");
    SetBasicTypeSe(&agg, btUnion);
    EXPECT_EQ(UErrorText([&] { search_next_struct_member_cmd(v, &agg, "z", &m); }),
              "No such member name \"z\" for \"union g_pt\"");
    SetBasicTypeSe(&agg, btClass);
    agg.name = nullptr;
    EXPECT_EQ(UErrorText([&] { search_next_struct_member_cmd(v, &agg, "z", &m); }),
              "No such member name \"z\" for \"class \"");
    EXPECT_EQ(search_class_member_cmd(v, &agg, "x", &m), 0);
}

TEST_F(Lookup, ClassAndMemberAreSplitAtADoubleColon)
{
    struct Case {
        const char *text;
        int clsSize, memberSize;
        int result;
        const char *cls, *member;
    } cases[] = {
        {"C::m", 2, 16, 1, "C", "m"},
        {"Class::member", 3, 4, 1, "Cl", "mem"},
        {"C::m", 16, 16, 1, "C", "m"},
        {"::m", 16, 16, 1, "", "m"},
        {"C:m", 16, 16, 0, "-", "-"},
        {"C:::m", 16, 16, 1, "C", ":m"},
        {"plain", 16, 16, 0, "-", "-"},
        {"C::", 16, 16, 1, "C", ""},
    };
    for (const Case &c : cases) {
        char cls[16] = "-", member[16] = "-";
        EXPECT_EQ(split_class_from_member_name(c.text, cls, c.clsSize, member, c.memberSize), c.result) << c.text;
        EXPECT_STREQ(cls, c.cls) << c.text;
        EXPECT_STREQ(member, c.member) << c.text;
    }
}

TEST_F(Lookup, FunctionNames)
{
    EXPECT_EQ(is_valid_function_name(v, "g"), 1);
    EXPECT_EQ(is_valid_function_name(v, "s"), 0);
    EXPECT_EQ(is_valid_function_name(v, "nosuch"), 0);
}

}  // namespace
