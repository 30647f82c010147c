// Build helpers: pooled strings, address-to-source records, lifetime lists,
// shared stack-delta lists, the range listing, and value records built from
// symbols (lifetimes, bit fields, typedefs).
#include <cstdlib>

#include "value/se.h"
#include "support/avl.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
#include "tests/symbols/symbols_testing.h"

namespace {

// Checks the helpers that fill a symbol table and the value records derived from it. Most tests
// build a small table first and then call the symbld functions on v, as these attach lifetimes and
// stack deltas to symbols and functions that must already exist. The Lifetimes fixture shares one
// register variable whose lifetime list is changed step by step and then read back through
// sym_get_SER_of_symbol. P and X make addresses in memory spaces 1 and 2, so equal offsets in
// different spaces can be compared.
ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

using Build = SymTest;

TEST_F(Build, StringsArePooled)
{
    const char *a = symbld_allocate_string_to_PRR(v, "name");
    // The copy has its own buffer, so getting the same pointer back shows that the pool matches by
    // content and not by address.
    std::string copy = "name";
    EXPECT_EQ(symbld_allocate_string_to_PRR(v, copy.c_str()), a);
    EXPECT_NE(symbld_allocate_string_to_PRR(v, "other"), a);
    EXPECT_EQ(symbld_allocate_string_to_PRR(v, nullptr), nullptr);
}

TEST_F(Build, SourceRecordsAreKeyedByOffsetOnly)
{
    AVT *t = insert_adr2src_file_record(nullptr, P(0x100), "a.c");
    // The insert returns the root to use from then on. X(0x100) differs from P(0x100) only in its
    // memory space, so it meets the existing key and the count stays at 1.
    t = insert_adr2src_file_record(t, X(0x100), "b.c");
    EXPECT_EQ(avl_count_nodes(t), 1u);
    t = insert_adr2src_file_record(t, P(0x200), "b.c");
    EXPECT_EQ(avl_count_nodes(t), 2u);
    avl_destroy_tree(t, free);
}

struct Lifetimes : SymTest {
    SymBuild b;
    int x;
    SymRecord *s;
    void SetUp() override
    {
        SymTest::SetUp();
        b.module("m", P(0x100), P(0x400));
        b.function("f", P(0x100), P(0x200));
        x = b.local("x", 3, lkRegister);
        build(b);
        s = b.sym(x);
        // Gives x one entry that stands for its whole range. This has to follow build(), which
        // makes the symbol record.
        symbld_InitLifetimeToSym(v, s);
    }
    int Count()
    {
        int n = 0;
        for (SymLifetime *lt = sym_get_lifetime_info_list(s); lt; lt = lt->next)
            n++;
        return n;
    }
};

TEST_F(Lifetimes, BeginOnTheWholeRangeOpensIt)
{
    ASSERT_EQ(sym_symbol_has_lifetime_info(s), 1);
    // The begin narrows the existing entry and adds none, so the count stays at 1. An adrLast of
    // ADRT_NONE marks a lifetime still open, until the matching end below fills in 0x140 on the
    // same entry.
    symbld_LifetimeToSym(v, s, P(0x120), LT_KIND_REGISTER, 3, 1);
    SymLifetime *lt = sym_get_lifetime_info_list(s);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(lt->adrFirst, P(0x120));
    EXPECT_EQ(lt->adrLast, ADRT_NONE);
    symbld_LifetimeToSym(v, s, P(0x140), LT_KIND_REGISTER | LT_KIND_END, 3, 1);
    EXPECT_EQ(lt->adrLast, P(0x140));
}

TEST_F(Lifetimes, BeginWhereAnEndOnlyEntryEndsRemovesIt)
{
    // An end without an earlier begin for this location adds an entry of its own beside the
    // initial one, which makes two. A begin at the same address 0x140 then cancels it.
    symbld_LifetimeToSym(v, s, P(0x140), LT_KIND_MEMORY | LT_KIND_END, 0x20, 2);
    ASSERT_EQ(Count(), 2);
    symbld_LifetimeToSym(v, s, P(0x140), LT_KIND_MEMORY, 0x20, 2);
    EXPECT_EQ(Count(), 1);
    symbld_LifetimeToSym(v, s, P(0x150), 5, 0x20, 2);  // an illegal kind changes nothing
    EXPECT_EQ(Count(), 1);
}

TEST_F(Lifetimes, ValueRecordFollowsTheLifetimeAtTheAddress)
{
    symbld_LifetimeToSym(v, s, P(0x120), LT_KIND_REGISTER, 3, 1);
    symbld_LifetimeToSym(v, s, P(0x140), LT_KIND_REGISTER | LT_KIND_END, 3, 1);
    SER se;
    sym_get_SER_of_symbol(v, &se, s, 1, 1, P(0x130));
    EXPECT_EQ(LocKindFSe(&se), lkRegister);
    EXPECT_EQ(se.adr, 3u);
    EXPECT_EQ(sym_is_dead_variable(&se), 0);
    // 0x150 is past the end at 0x140, so the variable has no location there: the record turns to
    // lkInfo with ADRT_NONE, which is what the dead-variable test recognises.
    sym_get_SER_of_symbol(v, &se, s, 1, 1, P(0x150));
    EXPECT_EQ(LocKindFSe(&se), lkInfo);
    EXPECT_EQ(se.adr, ADRT_NONE);
    EXPECT_EQ(sym_is_dead_variable(&se), 1);
}

TEST_F(Build, ValueRecordsOfLabelsEndsAndBitFields)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    int lab = b.label("l", P(0x150));
    // The builder takes the bit offset first and the width second: 7 bits starting at bit 5.
    int bits = b.bitfield("bf", 5, 7);
    b.function("f", P(0x100), P(0x200));
    build(b);
    SER se;
    sym_get_SER_of_symbol(v, &se, b.sym(lab), 1, 0, 0);
    EXPECT_EQ(BasicTypeFSe(&se), (unsigned)btAdr);
    EXPECT_EQ(se.adr, P(0x150));
    sym_get_SER_of_symbol(v, &se, b.sym(bits), 1, 0, 0);
    EXPECT_EQ(se.cbitField, 7);
    EXPECT_EQ(se.ibitOffset, 5);
    EXPECT_EQ(se.adr, 0u);
    SymRecord *end = sym_function_end_symbol(b.fn(0)->psym);
    ASSERT_EQ(SymTypeFTw(end->type), stEnd);
    // An End record closes a block and has no value, so asking for one is an error that reports
    // the symbol type.
    EXPECT_EQ(Catch([&] { sym_get_SER_of_symbol(v, &se, end, 1, 0, 0); }),
              "Illegal type of symbol (8) while getting its information");
}

TEST_F(Build, SharedFrameInformationFreedWithItsLastUser)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x400));
    int f = b.function("f", P(0x100), P(0x200));
    b.frame(0, 0, 0);
    int g = b.function("g", P(0x200), P(0x300));
    b.share_frame(f);
    build(b);
    ASSERT_EQ(b.fn(f)->pfi, b.fn(g)->pfi);
    // The delta is added through f but lands in the frame record that g uses too. Freeing for f
    // must therefore leave the list alone, and only the release for g, the last user, clears it.
    symbld_StackDeltaToPDR(v, P(0x110), 1, 1);
    SymFrameInfo *fi = b.fn(f)->pfi;
    symbld_FreeStackDeltaList(b.fn(f));
    EXPECT_NE(fi->psd, nullptr);
    symbld_FreeStackDeltaList(b.fn(g));
    EXPECT_EQ(fi->psd, nullptr);
}

TEST_F(Build, RangeListingNamesAndCollisions)
{
    SymBuild b;
    b.module("short", P(0x100), P(0x200));
    // The name has 31 characters and the listing has room for 30, so it shows three dots and the
    // last 27.
    b.module("a_module_name_of_31_characters_", P(0x200), P(0x300));
    b.module("hll", P(0x400), P(0x500));
    // Both modules start at 0x400. The listing names the HLL module for that start and leaves the
    // assembly one out.
    b.module("asm", P(0x400), P(0x480), true);
    build(b);
    TakeOutput();
    symtree_ListModuleRanges(v);
    std::string out = TakeOutput();
    EXPECT_NE(out.find(" short\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" ...dule_name_of_31_characters_\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" hll\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(" asm\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("HLL: "), 0u) << out;
}

TEST_F(Build, UnterminatedRangeIsFatal)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    build(b);
    SymRangeNode *last = (SymRangeNode *)avl_largest(v->avtBb3Ranges);
    // A null info in the last node ends the final range. Copying the first node's info there
    // leaves that range open, and the listing must stop on it.
    last->info = ((SymRangeNode *)avl_least(v->avtBb3Ranges))->info;
    EXPECT_DEATH(symtree_ListModuleRanges(v), "Internal inconsistency: range not terminated\n");
    // The death test runs the listing in a child process, so this process still holds the altered
    // tree and needs its end marker back.
    last->info = nullptr;
}

}  // namespace

namespace {

TEST_F(Build, LoadStatisticsOfTheRecordAndTheSum)
{
    SymBuild b;
    b.module("m", P(0x100), P(0x200));
    b.function("f", P(0x100), P(0x200));
    build(b);
    v->loadStats[PR_STAT_LAST_MODULE] = 1;
    v->loadStats[PR_STAT_LOCALS] = 7;
    v->loadStats[PR_STAT_EXTERNALS] = 3;
    v->loadStats[PR_STAT_FURTHER] = 12;
    SymLoadStatistics st;
    // A fill pattern makes the words that the call doesn't write visible, such as 15 and 34 below.
    for (uint32_t &w : st.w)
        w = 0xAAAA;
    sym_GetLoadStatistics(&st);
    EXPECT_EQ(st.w[3], 1u);
    EXPECT_EQ(st.w[5], 7u);   // locals before globals
    EXPECT_EQ(st.w[6], 3u);
    EXPECT_EQ(st.w[13], 12u);
    EXPECT_EQ(st.w[15], 0xAAAAu);  // left as it was
    // The sums follow 16 words after the record's own figures: word 3 is summed in word 19 and
    // word 5 in word 21. With one record loaded the two are equal.
    EXPECT_EQ(st.w[19], 1u);
    EXPECT_EQ(st.w[21], 7u);
    EXPECT_EQ(st.w[34], 0xAAAAu);
}

}  // namespace
