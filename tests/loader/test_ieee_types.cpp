// Types as the loader describes them in the aux entries: predefined pointer
// rows, structures, bit fields, enumerations, arrays, pointers to arrays of
// structures, typedefs of multi-dimensional arrays (more entries than the
// counting pass reserved), forward references inside one block, and bad
// type chains that end the load with an error.
#include <gtest/gtest.h>

#include <string>

#include "loader/ieeeblk.h"
#include "loader/loader_testing.h"
#include "loader/symarr.h"

namespace {

enum { TQ_PTR = 1, TQ_PROC = 2, TQ_ARRAY = 3 };
const uint32_t INT = 0x10;

// A program whose one module holds the types and a global of each type
// named in globals (name, type index) in X memory from 0x40 on.
I3wProgram WithTypes(std::vector<I3wType> types, std::vector<std::pair<std::string, uint32_t>> globals)
{
    I3wProgram p = i3w_least_program();
    I3wModule &m = p.modules[0];
    for (I3wType &t : types)
        m.types.push_back(t);
    uint32_t at = 0x40;
    for (auto &g : globals)
        m.vars.push_back({I3W_GLOBAL, g.first, g.second, 2, at++});
    return p;
}

class Types : public ::testing::Test {
protected:
    LoadedProgram prog;
    SymAuxEntry *TirOf(const char *name)
    {
        SymRecord *s = prog.Named(name);
        EXPECT_NE(s, nullptr) << name;
        return s ? prog.Aux((int)s->aux) : nullptr;
    }
    int AuxIndexOf(const char *name)
    {
        SymRecord *s = prog.Named(name);
        return s ? (int)s->aux : -1;
    }
};

int Bt(const SymAuxEntry *t)
{
    return (int)(t->w[0] >> 26);
}

TEST_F(Types, PointerToCharIsThePredefinedRow)
{
    int32_t syms = 0, aux = 0;
    {
        LoadedProgram plain;
        ASSERT_TRUE(plain.Load(WithTypes({}, {{"pc", 0x20 + 2}})));
        syms = plain.prr()->hdr.isymMax;
        aux = plain.prr()->hdr.iauxMax;
    }
    ASSERT_TRUE(prog.Load(WithTypes({i3w_type_pointer(0x110, 2)}, {{"pc", 0x110}}))) << prog.text();
    // Row 34: pointer to Char; no symbol and no aux entry of its own.
    EXPECT_EQ(AuxIndexOf("pc"), 34);
    EXPECT_EQ(prog.prr()->hdr.isymMax, syms);
    EXPECT_EQ(prog.prr()->hdr.iauxMax, aux);
}

TEST_F(Types, BitFieldsOfAGStructure)
{
    ASSERT_TRUE(prog.Load(WithTypes({i3w_type_struct(0x110, "flags", 1, {{"lo", 0x11, 3, 5}, {"w", INT, 24, 24}}, 'G')},
                                    {{"f", 0x110}})))
        << prog.text();
    SymRecord *lo = prog.Named("lo");
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(SymClassFTw(lo->type), 8);
    EXPECT_EQ(lo->value, 3u);
    SymAuxEntry *t = prog.Aux((int)lo->aux);
    EXPECT_EQ(Bt(t), 7);  // unsigned int kept
    EXPECT_EQ(prog.Aux((int)lo->aux + 1)->w[0], 5u);
    SymRecord *w = prog.Named("w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(SymClassFTw(w->type), 0);
    EXPECT_EQ(w->value, 1u);  // 24 bits: one unit
    EXPECT_EQ(w->aux, 5u);
}

TEST_F(Types, Enumerations)
{
    ASSERT_TRUE(prog.Load(WithTypes({i3w_type_enum(0x110, "color", {{"red", 0}, {"green", 1}, {"blue", 4}})},
                                    {{"c", 0x110}})))
        << prog.text();
    SymAuxEntry *t = TirOf("c");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Bt(t), 14);
    SymRecord *td = prog.Sym((int)(t + 1)->w[0]);
    EXPECT_STREQ(td->name, "color");
    EXPECT_EQ(SymTypeFTw(td->type), SYM_ST_TYPEDEF);
    SymRecord *blue = prog.Named("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(SymTypeFTw(blue->type), 15);
    EXPECT_EQ(blue->value, 4u);
    EXPECT_EQ(blue->aux, td->aux);
}

TEST_F(Types, PointerToArrayOfStructs)
{
    ASSERT_TRUE(prog.Load(WithTypes({i3w_type_array(0x110, 0x100, 9), i3w_type_pointer(0x111, 0x110)},
                                    {{"arr", 0x110}, {"parr", 0x111}})))
        << prog.text();
    SymAuxEntry *a = TirOf("arr");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Bt(a), 12);
    EXPECT_EQ(TqFAux(a, 0), TQ_ARRAY);
    EXPECT_EQ(prog.Sym((int)(a + 1)->w[0])->name, std::string("point"));
    EXPECT_EQ((a + 2)->w[0], 9u);
    // Level 0 is the constructor applied first: the array, then the pointer.
    SymAuxEntry *p = TirOf("parr");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bt(p), 12);
    EXPECT_EQ(TqFAux(p, 0), TQ_ARRAY);
    EXPECT_EQ(TqFAux(p, 1), TQ_PTR);
    EXPECT_EQ(TqFAux(p, 2), 0);
    EXPECT_STREQ(prog.Sym((int)(p + 1)->w[0])->name, "point");
    EXPECT_EQ((p + 2)->w[0], 9u);
}

TEST_F(Types, TypedefOfAThreeDimensionalArrayOutgrowsTheReservation)
{
    ASSERT_TRUE(prog.Load(WithTypes({i3w_type_array(0x110, INT, 1), i3w_type_array(0x111, 0x110, 2),
                                     i3w_type_array(0x112, 0x111, 3), i3w_type_typedef(0x113, "cube", 0x112)},
                                    {{"c3", 0x113}})))
        << prog.text();
    SymRecord *td = prog.Named("cube");
    ASSERT_NE(td, nullptr);
    EXPECT_EQ(SymTypeFTw(td->type), SYM_ST_TYPEDEF);
    SymAuxEntry *t = prog.Aux((int)td->aux);
    EXPECT_EQ(Bt(t), 6);
    EXPECT_EQ(CountTqFAux(t, TQ_ARRAY), 3);
    EXPECT_EQ((t + 1)->w[0], 1u);
    EXPECT_EQ((t + 2)->w[0], 2u);
    EXPECT_EQ((t + 3)->w[0], 3u);
    EXPECT_EQ((t + 4)->w[0], (uint32_t)prog.Index(td));
    EXPECT_LE(prog.prr()->hdr.iauxMax, prog.prr()->aux.cacheMax);
    // The global's type is the array chain itself.
    SymAuxEntry *g = TirOf("c3");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CountTqFAux(g, TQ_ARRAY), 3);
}

TEST_F(Types, ForwardReferenceInsideOneBlockIsResolvedInPlace)
{
    I3wProgram p = WithTypes({i3w_type_struct(0x110, "outer", 3, {{"in", 0x111, 0}, {"k", INT, 2}}),
                              i3w_type_struct(0x111, "inner", 2, {{"a", INT, 0}, {"b", INT, 1}})},
                             {{"o", 0x110}});
    ASSERT_TRUE(prog.Load(p)) << prog.text();
    SymRecord *outer = prog.Named("outer");
    ASSERT_NE(outer, nullptr);
    SymRecord *in = outer + 1;
    EXPECT_STREQ(in->name, "in");
    EXPECT_STREQ((outer + 2)->name, "k");
    EXPECT_EQ(SymTypeFTw((outer + 3)->type), SYM_ST_END);
    ASSERT_GE(in->aux, (uint32_t)AUX_array_nr_basic_types);
    SymAuxEntry *t = prog.Aux((int)in->aux);
    EXPECT_EQ(Bt(t), 12);
    EXPECT_STREQ(prog.Sym((int)(t + 1)->w[0])->name, "inner");
    EXPECT_EQ(prog.text().find("unresolved"), std::string::npos) << prog.text();
    // What follows the block is read once, after the resolution.
    SymRecord *g = prog.Named("g_pt");
    ASSERT_NE(g, nullptr);
    EXPECT_NE(prog.Named("main"), nullptr);
}

TEST_F(Types, CyclicTypedefsEndTheLoadNotTheProgram)
{
    I3wProgram p = WithTypes({i3w_type_typedef(0x110, "a", 0x111), i3w_type_typedef(0x111, "b", 0x110)},
                             {{"x", 0x110}});
    EXPECT_FALSE(prog.Load(p));
    EXPECT_NE(prog.text().find("Type dereference nesting too deep or recursive"), std::string::npos) << prog.text();
    EXPECT_EQ(prog.prr()->sym.base, nullptr);
    EXPECT_EQ(prog.prr()->fpAbs, nullptr);
}

TEST_F(Types, TypeIndexOutsideTheTableIsRefused)
{
    I3wProgram p = WithTypes({}, {{"x", 0x7000}});
    EXPECT_FALSE(prog.Load(p));
    EXPECT_NE(prog.text().find("Illegal IEEE type index 28672"), std::string::npos) << prog.text();
}

TEST(Qualifiers, LevelsFillUpwardAndTheSixthLivesInWordOne)
{
    SymAuxEntry t{{6u << 26, 0}};
    for (int i = 0; i < 5; i++)
        ieeeconv_add_tq(&t, TQ_ARRAY);
    EXPECT_EQ(CountTqFAux(&t, TQ_ARRAY), 5);
    ieeeconv_add_tq(&t, TQ_PTR);
    EXPECT_EQ(TqFAux(&t, 5), TQ_PTR);
    EXPECT_EQ(t.w[1] >> 30, (uint32_t)TQ_PTR);
    // A seventh is dropped, unless it is a function, which takes level 5.
    ieeeconv_add_tq(&t, TQ_ARRAY);
    EXPECT_EQ(TqFAux(&t, 5), TQ_PTR);
    ieeeconv_add_tq(&t, TQ_PROC);
    EXPECT_EQ(TqFAux(&t, 5), TQ_PROC);
    EXPECT_EQ(t.w[0] >> 26, 6u);

    // Array of arrays of pointers to int.
    SymAuxEntry u{{6u << 26, 0}};
    ieeeconv_add_tq(&u, TQ_PTR);
    ieeeconv_add_tq(&u, TQ_ARRAY);
    ieeeconv_add_tq(&u, TQ_ARRAY);
    EXPECT_EQ(CountTqFAux(&u, TQ_ARRAY), 2);
    EXPECT_EQ(TqFAux(&u, 0), TQ_PTR);
}

}  // namespace
