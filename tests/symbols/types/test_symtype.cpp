// Type, member and enumerator lookups over builder tables: tags and typedefs
// by scope, the keyword's basic type, members placed in their aggregate,
// enumerators by name and by value.
#include <string>
#include <vector>

#include "value/se.h"
#include "symbols/symbols.h"
#include "tests/symbols/symbols_testing.h"

namespace {

ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

// Module m: a global struct tag T {a, b} and enum color {RED 0, GREEN 1,
// AGAIN 1}; function f at P:0x100 declares the typedef T (an int), then the
// tags A and B; a second module declares another B.
struct SymType : SymTest {
    SymBuild b;
    int tagT = -1, tagColor = -1, tagA = -1, tagB = -1, tagB2 = -1, tdT = -1;
    void SetUp() override
    {
        SymTest::SetUp();
        b.module("m", P(0x100), P(0x400));
        tagT = b.struct_tag("T", 2, {{"a", 0}, {"b", 1}});
        tagColor = b.enum_type("color", {{"RED", 0}, {"GREEN", 1}, {"AGAIN", 1}});
        b.function("f", P(0x100), P(0x200));
        tdT = b.typedef_sym("T", btInt);
        tagA = b.struct_tag("A", 1, {{"x", 0}});
        tagB = b.struct_tag("B", 3, {{"y", 0}});
        b.end_function();
        b.module("n", P(0x400), P(0x500));
        tagB2 = b.struct_tag("B", 7, {{"z", 0}});
        build(b);
        v->adrPC = P(0x50);  // outside every function
        v->adrFP = X(0x800);
    }
    SER Named(const char *name, int tk, int *found)
    {
        SER out{};
        *found = sym_search_named_type_SER(v, name, &out, tk);
        return out;
    }
};

TEST_F(SymType, ATypedefInAFunctionHidesTheGlobalTagThere)
{
    int found = 0;
    SER outside = Named("T", SYM_TK_STRUCT, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(BasicTypeFSe(&outside), (unsigned)btStruct);
    EXPECT_EQ(outside.tyRef, b.sym(tagT));
    EXPECT_STREQ(outside.name, "T");

    v->adrPC = P(0x150);
    SER inside = Named("T", SYM_TK_STRUCT, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(BasicTypeFSe(&inside), (unsigned)btInt);
    EXPECT_EQ(SymTypeFSe(&inside), stTypedef);
    (void)tdT;
}

TEST_F(SymType, TheScopedWalkEndsAtTheFirstEnd)
{
    // Inside f the walk stops at A's End: B is found by the walk over the
    // whole program, where f's B comes first.
    v->adrPC = P(0x150);
    int found = 0;
    SER a = Named("A", SYM_TK_STRUCT, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(a.tyRef, b.sym(tagA));
    SER bb = Named("B", SYM_TK_STRUCT, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(bb.tyRef, b.sym(tagB));
    // From module n's code the module walk finds n's own B.
    v->adrPC = P(0x450);
    v->pfdCur = b.mod(1);
    bb = Named("B", SYM_TK_STRUCT, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(bb.tyRef, b.sym(tagB2));
    Named("nosuch", SYM_TK_STRUCT, &found);
    EXPECT_EQ(found, 0);
    Named(nullptr, SYM_TK_STRUCT, &found);
    EXPECT_EQ(found, 0);
}

TEST_F(SymType, TheKeywordDecidesTheBasicType)
{
    int found = 0;
    SER u = Named("T", SYM_TK_UNION, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(BasicTypeFSe(&u), (unsigned)btUnion);
    // It still leads to the struct's members.
    u.adr = X(0x100);
    SER m{};
    ASSERT_EQ(sym_search_next_struct_member(v, &u, "b", &m), 1);
    EXPECT_STREQ(m.name, "b");
    EXPECT_EQ(m.adr, X(0x101));
    SER e = Named("color", SYM_TK_ENUM, &found);
    EXPECT_EQ(BasicTypeFSe(&e), (unsigned)btEnum);
    EXPECT_EQ(Catch([&] { Named("T", 345, &found); }), "Unknown tk in  sym_search_named_type_SER: 345.");
}

TEST_F(SymType, MembersOfAnAggregate)
{
    SER agg = *vseInit;
    SetBasicTypeSe(&agg, btStruct);
    agg.tyRef = b.sym(tagT);
    agg.adr = X(0x20);
    SER m{};
    ASSERT_EQ(sym_search_next_struct_member(v, &agg, "a", &m), 1);
    EXPECT_EQ(m.adr, X(0x20));
    EXPECT_EQ(SymTypeFSe(&m), stMember);
    EXPECT_EQ(sym_search_next_struct_member(v, &agg, "z", &m), 0);

    std::vector<std::string> names;
    sym_iterate_over_all_struct_members(
        v, &agg, [](SER *, SymRecord *s, void *c) { static_cast<std::vector<std::string> *>(c)->push_back(s->name); },
        &names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    SymRecord *next = nullptr;
    ASSERT_EQ(sym_search_next_member(v, b.sym(tagT), &next), 1);
    EXPECT_STREQ(next->name, "a");
    ASSERT_EQ(sym_search_next_member(v, next, &next), 1);
    EXPECT_STREQ(next->name, "b");
    EXPECT_EQ(sym_search_next_member(v, next, &next), 0);

    // An enum has no members; a record without tag has nothing to walk.
    SER en = agg;
    en.tyRef = b.sym(tagColor);
    EXPECT_EQ(sym_search_next_struct_member(v, &en, "RED", &m), 0);
    SER none = agg;
    none.tyRef = nullptr;
    EXPECT_EQ(Catch([&] { sym_search_next_struct_member(v, &none, "a", &m); }), "SetSym: no symbol found");
    names.clear();
    sym_iterate_over_all_struct_members(
        v, &none, [](SER *, SymRecord *, void *c) { static_cast<std::vector<std::string> *>(c)->push_back("?"); },
        &names);
    sym_iterate_over_all_struct_members(
        v, nullptr, [](SER *, SymRecord *, void *c) { static_cast<std::vector<std::string> *>(c)->push_back("?"); },
        &names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(sym_search_class_member_SER(v, &agg, "a", P(0x100), &m), 1);
}

TEST_F(SymType, EnumeratorsByNameAndByValue)
{
    SymRecord *tag = b.sym(tagColor);
    SymRecord *e = nullptr;
    ASSERT_EQ(sym_search_enumerator_by_name(v, "GREEN", tag, &e), 1);
    EXPECT_EQ(e->value, 1u);
    EXPECT_EQ(sym_search_enumerator_by_name(v, "PURPLE", tag, &e), 0);
    EXPECT_EQ(e, nullptr);
    // With two constants of value 1 the first in symbol order is found.
    ASSERT_EQ(sym_search_enumerator_by_value(v, 1, tag, &e), 1);
    EXPECT_STREQ(e->name, "GREEN");
    ASSERT_EQ(sym_search_enumerator_by_value(v, 0, tag, &e), 1);
    EXPECT_STREQ(e->name, "RED");
    EXPECT_EQ(sym_search_enumerator_by_value(v, 5, tag, &e), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(SymTypeFTw(e->type), stEnd);  // where the walk stopped
    EXPECT_EQ(sym_search_enumerator_by_value(v, 0, nullptr, &e), 0);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(sym_search_enumerator_by_name(v, "RED", nullptr, &e), 0);

    SymRecord *n = nullptr;
    ASSERT_EQ(sym_search_enumerator_by_name(v, "RED", tag, &e), 1);
    ASSERT_EQ(sym_search_next_enumerator(v, e, &n), 1);
    EXPECT_STREQ(n->name, "GREEN");
    ASSERT_EQ(sym_search_next_enumerator(v, n, &n), 1);
    EXPECT_STREQ(n->name, "AGAIN");
    EXPECT_EQ(sym_search_next_enumerator(v, n, &n), 0);
}

}  // namespace
