// Label address hash, label lookups by address and name, scope distance,
// and the local at a stack offset.
#include <cstdlib>
#include <cstring>

#include "value/se.h"
#include "support/avl.h"
#include "symbols/symbld.h"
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

using Labels = SymTest;

TEST_F(Labels, SlotCountFromTheCountedSymbols)
{
    struct { int n; int32_t slots; } cases[] = {{3, 1009}, {1000, 1361}, {2000, 2671}};
    // The cases build into the same v, and the statistic must equal 12 times the slots of the
    // latest build alone: 1009 slots give 12108. Three symbols already get 1009 slots.
    for (auto &c : cases) {
        SymBuild b;
        b.module("m", P(0), P(0x10000));
        for (int i = 0; i < c.n; i++)
            b.static_var(("s" + std::to_string(i)).c_str(), X((uint32_t)i));
        b.local("notcounted", -1);  // frame-relative: not a memory class of an entered type
        build(b);
        EXPECT_EQ(sym_label_hash_slots(), c.slots) << c.n;
        EXPECT_EQ(v->loadStats[PR_STAT_FURTHER], (uint32_t)c.slots * 12u);
    }
}

// Neither the module, which has no addresses, nor the frame-relative local counts, so no table is
// made; the lookup then answers with an empty string, not null.
TEST_F(Labels, NoCountableSymbolNoTable)
{
    SymBuild b;
    b.module("m", ADRT_NONE, ADRT_NONE);
    b.local("x", -1);
    build(b);
    EXPECT_EQ(sym_label_hash_slots(), 0);
    EXPECT_STREQ(sym_search_global_label_by_address(v, X(0)), "");
}

// The nearest label has the highest address at or below the one asked for: 0x17f goes back to
// 0x100, where a beats b because it was added first, and 0x0ff lies below them all. Global and
// local labels are searched apart, so the same address gives a in one and la in the other.
TEST_F(Labels, NearestLabelFirstOfEqualValues)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    b.label("a", P(0x100), true);
    b.label("b", P(0x100), true);
    b.label("c", P(0x180), true);
    b.label("la", P(0x100));
    b.label("lc", P(0x180));
    build(b);
    EXPECT_STREQ(sym_search_global_nearest_label(v, P(0x17f))->name, "a");
    EXPECT_STREQ(sym_search_global_nearest_label(v, P(0x180))->name, "c");
    EXPECT_EQ(sym_search_global_nearest_label(v, P(0x0ff)), nullptr);
    EXPECT_STREQ(sym_search_local_nearest_label(v, P(0x17f))->name, "la");
    EXPECT_STREQ(sym_search_local_nearest_label(v, P(0x1ff))->name, "lc");
}

// Module m: a static at 0x40, function f with a local static at 0x40 too,
// function g with one at 0x50; only g's symbol sits at 0x50.
struct Scoped : SymTest {
    SymBuild b;
    int f, g;
    void SetUp() override
    {
        SymTest::SetUp();
        b.module("m", P(0x100), P(0x400));
        b.static_var("modvar", X(0x40));
        f = b.function("f", P(0x100), P(0x200));
        b.static_var("fvar", X(0x40));
        // Closes f, so that g becomes its neighbour and not a scope inside it.
        b.end_function();
        g = b.function("g", P(0x200), P(0x300));
        b.static_var("gvar", X(0x50));
        b.end_function();
        build(b);
    }
};

TEST_F(Scoped, LocalOfTheCurrentFunctionHidesTheModuleVariable)
{
    EXPECT_STREQ(sym_search_local_label_by_address(v, P(0x150), X(0x40)), "fvar");
    // 0x250 is in g, which has nothing at 0x40, so the search falls back to the module.
    EXPECT_STREQ(sym_search_local_label_by_address(v, P(0x250), X(0x40)), "modvar");
}

TEST_F(Scoped, SymbolOfAnotherFunctionIsNeverChosen)
{
    EXPECT_STREQ(sym_search_local_label_by_address(v, P(0x150), X(0x50)), "");
    EXPECT_STREQ(sym_search_local_label_by_address(v, P(0x250), X(0x50)), "gvar");
}

TEST_F(Labels, LabelTreesByNameFirstWins)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    int z = b.label("z", P(0x110));
    int a1 = b.label("a", P(0x120));
    b.label("a", P(0x130));
    b.module("n", P(0x200), P(0x300));
    b.label("other", P(0x210));
    b.label("g", P(0x500), true);
    build(b);
    AVT *t = nullptr;
    ASSERT_EQ(sym_get_module_labels_tree(v, b.mod(0), &t), 1);
    // Of the three labels in m the second a is dropped and the entry for 0x120 is kept. The order
    // is by name, so a comes before z though z has the lower address.
    EXPECT_EQ(avl_count_nodes(t), 2u);
    EXPECT_EQ(avl_least(t), b.sym(a1));
    EXPECT_EQ(avl_largest(t), b.sym(z));
    ASSERT_EQ(sym_get_global_labels_tree(v, &t), 1);
    EXPECT_EQ(avl_count_nodes(t), 1u);
    EXPECT_EQ(sym_get_module_labels_tree(v, nullptr, &t), 0);
    symbld_destroy_symtab_dep_tables(v);
    // The flag must fall with the trees, or it would claim a tree that is gone.
    EXPECT_EQ(b.mod(0)->fLabelsBuilt, 0);
}

TEST_F(Labels, StackOffsetNamesTheLocalBelow)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    b.function("f", P(0x100), P(0x200));
    b.local("l4", -4);
    b.local("l8", -8);
    build(b);
    // The local with the highest offset at or below the one asked for is named, with the distance
    // added: -6 is -8 + 2. Below -8 there is none, so -9 gives null.
    struct { int16_t off; const char *want; } cases[] = {{-6, "l8+2"}, {-4, "l4"}, {-3, "l4+1"}, {-9, nullptr}};
    for (auto &c : cases) {
        char *s = SbFStackOffset(P(0x150), c.off);
        if (c.want)
            EXPECT_STREQ(s, c.want) << c.off;
        else
            EXPECT_EQ(s, nullptr) << c.off;
        free(s);
    }
}

TEST_F(Labels, InnermostScopeAndBlocks)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    int f = b.function("f", P(0x100), P(0x200));
    b.local("x", -1);
    int blk = b.block(P(0x120), P(0x140));
    b.local("x", -2);
    b.end_block();
    int blk2 = b.block(P(0x140), P(0x160));
    b.end_block();
    build(b);
    EXPECT_EQ(sym_scope_at_address(v, P(0x110)), b.fn(f)->psym);
    EXPECT_EQ(sym_scope_at_address(v, P(0x130)), b.sym(blk));
    EXPECT_EQ(sym_scope_at_address(v, P(0x140)), b.sym(blk2));  // a block ending there does not hold it
    EXPECT_EQ(sym_enclosing_scope(v, b.sym(blk)), b.fn(f)->psym);
    // At 0x130 the block's x at -2 matches exactly, so no distance is added.
    char *s = SbFStackOffset(P(0x130), -2);
    EXPECT_STREQ(s, "x");
    free(s);
}

}  // namespace

namespace {

TEST_F(Labels, LocalLookupFollowsTheScopeChainOfTheFrame)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    b.static_var("x", X(0x70));
    b.function("f", P(0x100), P(0x200));
    b.param("x", -1);
    b.block(P(0x120), P(0x140));
    b.local("x", -2);
    b.end_block();
    build(b);
    v->adrFP = X(0x800);
    v->adrAP = ADRT_NONE;
    // Three symbols are called x. Inside the block the local wins, 0x800 - 2 = 0x7fe; before and
    // after the block the parameter does, 0x800 - 1 = 0x7ff; the module's static at 0x70 is hidden
    // in all three cases.
    struct { uint32_t pc; ADRT adr; int st; } cases[] = {
        {0x130, X(0x7fe), stLocal}, {0x150, X(0x7ff), stParam}, {0x110, X(0x7ff), stParam}};
    for (auto &c : cases) {
        v->adrPC = P(c.pc);
        SER se{};
        ASSERT_EQ(sym_search_local(v, "x", nullptr, 0, &se), 1) << c.pc;
        EXPECT_EQ(SymTypeFSe(&se), c.st) << c.pc;
        EXPECT_EQ(se.adr, c.adr) << c.pc;
    }
    v->adrPC = P(0x130);
    SER se{};
    EXPECT_EQ(sym_search_local(v, "y", nullptr, 0, &se), 0);
    // A failed search still leaves the name in the record.
    EXPECT_STREQ(se.name, "y");
}

TEST_F(Labels, TypedefIsResolvedIntoTheRecord)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    int t = b.typedef_sym("word", btUInt);
    int var = b.symbol(stSeparate, lkData, "w", X(0x10), (uint32_t)btTypedef << 26);
    // The builder's tag links the variable to its typedef, so it has to be set before build.
    b.locals[(size_t)var].tag = t;
    build(b);
    SER se;
    sym_get_SER_of_symbol(v, &se, b.sym(var), 1, 0, 0);
    EXPECT_EQ(BasicTypeFSe(&se), (unsigned)btUInt);
    EXPECT_EQ(se.tydefRef, b.sym(t));
    // With 0 in place of 1 the typedef is left standing: the type stays btTypedef, and tyRef is
    // the field that leads to the typedef symbol.
    sym_get_SER_of_symbol(v, &se, b.sym(var), 0, 0, 0);
    EXPECT_EQ(BasicTypeFSe(&se), (unsigned)btTypedef);
    EXPECT_EQ(se.tyRef, b.sym(t));
}

}  // namespace
