// Type and aggregate printing over builder tables: declarators of nested
// pointer, array and function types, storage prefixes, typedefs, labels,
// aggregates with their member declarations, enumerators and the refusals
// of aggregate dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exec/process.h"
#include "expr/display.h"
#include "expr/expr_testing.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/output.h"
#include "support/res.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "tests/testing/symbuild.h"

namespace {

// Builds an address word in space 1, which the tests use for code addresses.
ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}

// Builds one small symbol table per test and captures all printed text. Tests take type
// descriptions from the builder by the ids stored here and read the output through Out.
class TypePrint : public ::testing::Test {
protected:
    SymBuild b;
    CpuTarget saved;
    PrintCapture cap{};
    // Ids given out by the builder; -1 means not yet assigned. The tests turn them into references
    // with b.sym or b.fn after SetUp has built the tables.
    int tagPt = -1, tagAnon = -1, tagV = -1, tdMyInt = -1, tagColor = -1, fnF = -1;
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        if (!vrgPr)
            InitProcessTable(1);
        v = vrgPr[0];
        b.module("m.c", P(0x100), P(0x400));
        tagPt = b.struct_tag("pt", 2, {{"x", 0}, {"y", 1}});
        tagAnon = b.struct_tag("", 1, {{"a", 0}});
        tagV = b.struct_tag("cls", 2, {{"__vptr", 0}, {"n", 1}});
        tdMyInt = b.typedef_sym("myint", btInt);
        tagColor = b.enum_type("color", {{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}});
        fnF = b.function("f", P(0x100), P(0x200));
        // The parameters follow the function they belong to, and all symbols must be added before
        // end_module and build.
        b.param("a", 1);
        b.param("b", 2);
        b.end_module();
        b.build(v);
        // No pointer-qualifier texts, so the declarators show plain.
        InitPtrQualifiers(v, 0);
        vcNest = 0;
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
    }
    void TearDown() override
    {
        print_hook = nullptr;
        print_hook_data = nullptr;
        // The hook is removed first, so nothing can print into the buffer once it has been freed.
        free(cap.text);
        // SetUp chose scheme 0 for process record 0, which outlives the test, so scheme 4 is set
        // again.
        InitPtrQualifiers(v, 4);
        ClearProcesses();
        sym_InitLabelFAdrHashtable(v);
        vacpu56k = saved;
        InitSe();
        DeleteRes("load_application_c++_nd");
    }
    // Returns what was printed since the last call and resets the length, so each check sees its
    // own output only. The buffer is kept for further printing, and before the first print its
    // pointer may be null.
    std::string Out()
    {
        std::string s(cap.text ? cap.text : "", (size_t)cap.length);
        cap.length = 0;
        return s;
    }
};

// A named value of basic type bt, qualifiers from level 0 upward, bounds
// from the base type outward.
SER Decl(const char *name, unsigned bt, std::initializer_list<int> tqs, std::initializer_list<uint32_t> bounds = {})
{
    // The defaults are chosen so that PxSe adds no prefix: a local symbol, no address and no
    // register. Tests that want a prefix change these fields afterwards.
    SER se = *vseInit;
    se.name = name;
    se.adr = ADRT_NONE;
    SetBasicTypeSe(&se, bt);
    SetSymTypeSe(&se, stLocal);
    SetLocKindSe(&se, lkAbs);
    int level = 0;
    for (int tq : tqs) {
        if (level < 5)
            se.ty[0] |= (uint32_t)tq << (9 - 2 * level);
        else
            se.ty[1] |= (uint32_t)tq << 30;
        level++;
    }
    int i = 0;
    for (uint32_t bd : bounds)
        se.rgBound[i++] = bd;
    return se;
}

TEST_F(TypePrint, DeclaratorsOfNestedTypes)
{
    // Qualifiers are listed from the base type outward, so {tqPtr, tqArray} is an array of
    // pointers, int *a[3], and the reverse order needs parentheses. Each printed dimension is the
    // bound plus one, with the outermost first: {3, 1} prints [2][4]. The bound 0xFFFFFFFF prints
    // empty brackets.
    const struct {
        SER se;
        const char *text;
    } cases[] = {
        {Decl("p", btInt, {tqPtr}), "int *p"},
        {Decl("a", btInt, {tqPtr, tqArray}, {2}), "int *a[3]"},
        {Decl("a", btInt, {tqArray, tqPtr}, {2}), "int (*a)[3]"},
        {Decl("fp", btInt, {tqProc, tqPtr}), "int ((*fp))()"},
        {Decl("m", btChar, {tqArray, tqArray}, {3, 1}), "char m[2][4]"},
        {Decl("u", btUInt, {tqArray}, {0xFFFFFFFF}), "unsigned int u[]"},
        {Decl("pp", btChar, {tqPtr, tqPtr}), "char **pp"},
        {Decl(nullptr, btLong, {}), "long "},
    };
    for (const auto &c : cases) {
        // The cases are const, while PxSe takes a pointer to a record it could change, so it gets
        // a copy.
        SER se = c.se;
        PxSe(&se, 0, 0);
        EXPECT_EQ(Out(), c.text);
    }
}

TEST_F(TypePrint, StoragePrefixesAndLabels)
{
    // The prefix follows from symbol type and location together: g needs both stGSep and a data
    // location, s only its symbol type, r only its register location. The label prints neither
    // name nor type.
    SER g = Decl("g", btInt, {});
    SetSymTypeSe(&g, stGSep);
    SetLocKindSe(&g, lkData);
    SER s = Decl("s", btInt, {});
    SetSymTypeSe(&s, stSeparate);
    SER r = Decl("r", btInt, {});
    SetLocKindSe(&r, lkRegister);
    SER l = Decl("here", btInt, {});
    SetSymTypeSe(&l, stLabel);
    SER bits = Decl("flag", btUInt, {});
    SetSymTypeSe(&bits, stMember);
    SetLocKindSe(&bits, lkBits);
    bits.cbitField = 3;
    const struct {
        SER *se;
        const char *text;
    } cases[] = {
        {&g, "global int g"},      {&s, "static int s"}, {&r, "register int r"},
        {&l, "label"},             {&bits, "unsigned int flag : 3"},
    };
    for (const auto &c : cases) {
        PxSe(c.se, 0, 0);
        EXPECT_EQ(Out(), c.text);
    }
    // At depth 0 an object in a memory space names the space first.
    SER x = Decl("x", btInt, {});
    x.adr = AdrtFMemSpaceOffset(2, 0x30);
    PxSe(&x, 0, 0);
    EXPECT_EQ(Out(), std::string("int ") + GetMemoryCName(2) + " x");
    // A third argument of 1 stands for a nested print, and the space name is left out.
    PxSe(&x, 0, 1);
    EXPECT_EQ(Out(), "int x");
}

TEST_F(TypePrint, ATypedefNamesTheTypeAndTheDeepFlagAddsTheFullType)
{
    SER se = Decl("n", btInt, {});
    se.tydefRef = b.sym(tdMyInt);
    PxSe(&se, 0, 0);
    EXPECT_EQ(Out(), "myint n\n");
    // With the second argument 1, the typedef line is followed by the same declaration spelled
    // with its basic type.
    PxSe(&se, 1, 0);
    EXPECT_EQ(Out(), "myint n\nint n");
}

TEST_F(TypePrint, AggregatesWithMemberDeclarations)
{
    SER s = Decl("s", btStruct, {});
    s.tyRef = b.sym(tagPt);
    PxSe(&s, 0, 0);
    EXPECT_EQ(Out(), "struct pt {\n    int x;\n    int y;\n} s");
    // Printing members raises the nesting depth. It must be back at 0 afterwards, or the next
    // declaration would be indented.
    EXPECT_EQ(vcNest, 0);

    SER anon = Decl(nullptr, btStruct, {});
    anon.tyRef = b.sym(tagAnon);
    PxStruct(&anon, 0, 0, 0);
    EXPECT_EQ(Out(), "struct {\n    int a;\n}");
    // The keyword comes from the record's basic type, not from the tag: the same tag now prints as
    // a union.
    SetBasicTypeSe(&anon, btUnion);
    PxStruct(&anon, 0, 0, 0);
    EXPECT_EQ(Out(), "union {\n    int a;\n}");

    // A pointer to the struct is a declaration of its own.
    SER p = Decl("p", btStruct, {tqPtr});
    p.tyRef = b.sym(tagPt);
    PxSe(&p, 0, 0);
    EXPECT_EQ(Out(), "struct pt *p");
}

TEST_F(TypePrint, VirtualTablePointersPrintLikeAnyMemberUnlessAsked)
{
    SER c = Decl("c", btStruct, {});
    c.tyRef = b.sym(tagV);
    PxStruct(&c, 0, 0, 0);
    EXPECT_EQ(Out(), "struct cls {\n    int __vptr;\n    int n;\n} c");
    // With this resource set, the __vptr member is skipped. TearDown deletes the resource again
    // for the other tests.
    SetRes("load_application_c++_nd", "TRUE");
    PxStruct(&c, 0, 0, 0);
    EXPECT_EQ(Out(), "struct cls {\n    int n;\n} c");
}

TEST_F(TypePrint, AggregateDumpsThatCannotBeMade)
{
    SER bare = Decl("s", btStruct, {});
    // Without a type reference the dump is refused for lack of information. The int below has a
    // reference but no aggregate type, and gets a different message.
    EXPECT_EQ(UErrorText([&] { PxStruct(&bare, 1, 0, 0); }),
              "There is insufficient information to do an aggregate dump");
    SER i = Decl("i", btInt, {});
    i.tyRef = b.sym(tdMyInt);
    EXPECT_EQ(UErrorText([&] { PxStruct(&i, 1, 0, 0); }), "This does not appear to be a struct, union or class");
    // Both errors are raised before any part of a declaration is printed.
    EXPECT_EQ(Out(), "");
}

TEST_F(TypePrint, EnumeratorsByValue)
{
    SER e = Decl("e", btEnum, {});
    e.tyRef = b.sym(tagColor);
    e.val = NhtFInt32(2);
    PxEnum(&e);
    EXPECT_EQ(Out(), "BLUE");
    e.val = NhtFInt32(7);
    PxEnum(&e);
    // No enumerator has the value 7, so a sentence takes the place of a name. PxSe on the same
    // record prints the declaration and ignores the value.
    EXPECT_EQ(Out(), "Value 7 is not defined for this enum.");
    PxSe(&e, 0, 0);
    EXPECT_EQ(Out(), "enum color e");
}

TEST_F(TypePrint, FunctionsWithTheirParameters)
{
    SER f = Decl("f", btInt, {tqProc});
    SetSymTypeSe(&f, stProc);
    SetLocKindSe(&f, lkText);
    // This is the start address of the function built in SetUp. The record itself holds no
    // parameter list.
    f.adr = P(0x100);
    PxSe(&f, 0, 0);
    EXPECT_EQ(Out(), "int f(a, b)\nint a;\nint b;");
    PxProc(b.fn(fnF), 0);
    EXPECT_EQ(Out(), "f(a, b)\nint a;\nint b;");
    // Nested, the parameter lines are indented one level deeper.
    vcNest = 1;
    PxSe(&f, 0, 0);
    vcNest = 0;
    // At depth 0 the parameter lines had no indentation; at depth 1 they get eight spaces.
    EXPECT_EQ(Out(), "int f(a, b)\n        int a;\n        int b;");
}

TEST_F(TypePrint, PointerQualifierTextsOfTheScheme)
{
    SER p = Decl("p", btInt, {tqPtr});
    p.ty[0] |= 1u << 23;  // pq 1 at level 0
    const struct {
        int scheme;
        const char *text;
    } cases[] = {{0, nullptr}, {1, "near "}, {4, "_X "}, {6, "SHORT "}, {8, nullptr}};
    for (const auto &c : cases) {
        InitPtrQualifiers(v, c.scheme);
        // The marker tells a pointer set to null apart from one left untouched. Schemes 0 and 8
        // must write null for qualifier 1.
        const char *text = "unset";
        GetPtrQualStr(&p, 0, &text);
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.scheme;
        else
            EXPECT_EQ(text, nullptr) << c.scheme;
    }
    InitPtrQualifiers(v, 4);
    PxSe(&p, 0, 0);
    EXPECT_EQ(Out(), "int _X *p");
}

}  // namespace
