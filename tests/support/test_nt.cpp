// Extensible arrays and hashed name tables: record addressing, hashing into
// buckets, install/lookup/remove.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/nt.h"

namespace {

// The module never frees; the tests do, walking the block chain themselves.
struct XAFree {
    void operator()(XA *xa) const
    {
        for (void *b = xa->first; b != nullptr;) {
            void *next = *static_cast<void **>(b);
            std::free(b);
            b = next;
        }
        std::free(xa);
    }
};
struct NTFree {
    void operator()(NT *nt) const
    {
        std::free(nt->buckets);
        std::free(nt);
    }
};
using XAPtr = std::unique_ptr<XA, XAFree>;
using NTPtr = std::unique_ptr<NT, NTFree>;

// A caller's entry: the name table head, then data of its own.
struct Macro {
    NTEntry head;
    long body;
};

TEST(XA, RecordsComeFromBlocksAllocatedOnDemand)
{
    XAPtr xa_owner(NewXA(8, 8));
    XA *xa = xa_owner.get();
    ASSERT_NE(xa, nullptr);
    EXPECT_EQ(xa->block_bytes, 64);
    EXPECT_EQ(xa->high, 0);
    EXPECT_EQ(xa->first, nullptr);

    // Record 9 is the first record of the second block: two blocks exist.
    auto *r9 = static_cast<unsigned char *>(XAItoP(xa, 9));
    ASSERT_NE(r9, nullptr);
    EXPECT_EQ(xa->high, 9);
    ASSERT_NE(xa->first, nullptr);
    void *second = *static_cast<void **>(xa->first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(r9, static_cast<unsigned char *>(second) + sizeof(void *));
    EXPECT_EQ(*static_cast<void **>(second), nullptr);

    // Records of the first block sit size bytes apart; blocks are zeroed.
    auto *r1 = static_cast<unsigned char *>(XAItoP(xa, 1));
    auto *r8 = static_cast<unsigned char *>(XAItoP(xa, 8));
    EXPECT_EQ(r1, static_cast<unsigned char *>(xa->first) + sizeof(void *));
    EXPECT_EQ(r8 - r1, 7 * 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(r8[i], 0);

    // Asking again gives the same address and leaves high alone.
    std::memset(r9, 0x5a, 8);
    EXPECT_EQ(XAItoP(xa, 9), r9);
    EXPECT_EQ(r9[7], 0x5a);
    EXPECT_EQ(xa->high, 9);
}

TEST(XA, RecordsNeverMove)
{
    XAPtr xa_owner(NewXA(4, 20));
    XA *xa = xa_owner.get();
    ASSERT_NE(xa, nullptr);
    void *r3 = XAItoP(xa, 3);
    ASSERT_NE(XAItoP(xa, 400), nullptr);
    EXPECT_EQ(XAItoP(xa, 3), r3);
    EXPECT_EQ(xa->high, 400);
}

TEST(XA, RefusedIndexesAndArguments)
{
    XAPtr xa_owner(NewXA(8, 8));
    XA *xa = xa_owner.get();
    ASSERT_NE(xa, nullptr);
    EXPECT_EQ(XAItoP(xa, 0), nullptr);
    EXPECT_EQ(XAItoP(xa, -1), nullptr);
    EXPECT_EQ(xa->high, 0);
    EXPECT_EQ(xa->first, nullptr);
    EXPECT_EQ(XAItoP(nullptr, 1), nullptr);

    EXPECT_EQ(NewXA(0, 8), nullptr);
    EXPECT_EQ(NewXA(8, 0), nullptr);
    EXPECT_EQ(NewXA(-1, 8), nullptr);
    EXPECT_EQ(NewXA(1 << 20, 1 << 20), nullptr); // block size overflows
}

TEST(NT, HashPicksTheBucket)
{
    // With enough buckets the bucket index is the hash itself.
    NTPtr big_owner(NewNT(1000));
    NT *big = big_owner.get();
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(NTLookUp(big, "ab"), nullptr);
    EXPECT_EQ(big->last, 389);
    EXPECT_EQ(NTLookUp(big, "aaaaaa"), nullptr); // folded once, on the last letter
    EXPECT_EQ(big->last, 829);
    EXPECT_EQ(NTLookUp(big, ""), nullptr);
    EXPECT_EQ(big->last, 0);
    EXPECT_EQ(NTLookUp(big, "\xff"), nullptr); // bytes count unsigned
    EXPECT_EQ(big->last, 255);

    NTPtr nt_owner(NewNT(16));
    NT *nt = nt_owner.get();
    ASSERT_NE(nt, nullptr);
    EXPECT_EQ(NTLookUp(nt, "ab"), nullptr);
    EXPECT_EQ(nt->last, 5);

    // A null table or name finds nothing and leaves last alone.
    EXPECT_EQ(NTLookUp(nt, nullptr), nullptr);
    EXPECT_EQ(nt->last, 5);
    EXPECT_EQ(NTLookUp(nullptr, "ab"), nullptr);
}

TEST(NT, LongNamesStayInRange)
{
    NTPtr nt_owner(NewNT(131));
    NT *nt = nt_owner.get();
    ASSERT_NE(nt, nullptr);
    std::string name(5000, '\xfe');
    EXPECT_EQ(NTLookUp(nt, name.c_str()), nullptr);
    EXPECT_GE(nt->last, 0);
    EXPECT_LT(nt->last, 131);
}

TEST(NT, InstallOnceLookUpRemove)
{
    NTPtr nt_owner(NewNT(16));
    NT *nt = nt_owner.get();
    XAPtr xa_owner(NewXA(8, sizeof(Macro)));
    XA *xa = xa_owner.get();
    ASSERT_NE(nt, nullptr);
    ASSERT_NE(xa, nullptr);

    char ab[] = "ab";
    char ab2[] = "ab"; // same name, another text
    NTEntry *e = NTInstall(nt, ab, xa);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, XAItoP(xa, 1));
    EXPECT_EQ(e->name, ab); // kept, not copied
    EXPECT_EQ(nt->buckets[5], e);
    reinterpret_cast<Macro *>(e)->body = 42;

    EXPECT_EQ(NTInstall(nt, ab2, xa), e);
    EXPECT_EQ(xa->high, 1);
    EXPECT_EQ(NTLookUp(nt, "ab"), e);
    EXPECT_EQ(reinterpret_cast<Macro *>(NTLookUp(nt, "ab"))->body, 42);

    EXPECT_EQ(NTRemove(nt, "ab"), nt);
    EXPECT_EQ(NTLookUp(nt, "ab"), nullptr);
    EXPECT_EQ(NTRemove(nt, "ab"), nt); // absent: nothing happens

    // Installing again takes a fresh record; the old one is not reused.
    NTEntry *again = NTInstall(nt, ab, xa);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, e);
    EXPECT_EQ(again, XAItoP(xa, 2));
    EXPECT_EQ(xa->high, 2);
}

TEST(NT, SharedBucketKeepsNewestInFrontAndRemovesFromTheMiddle)
{
    NTPtr nt_owner(NewNT(1)); // every name in one chain
    NT *nt = nt_owner.get();
    XAPtr xa_owner(NewXA(2, sizeof(NTEntry)));
    XA *xa = xa_owner.get();
    ASSERT_NE(nt, nullptr);
    ASSERT_NE(xa, nullptr);
    char a[] = "a", b[] = "b", c[] = "c";
    NTEntry *ea = NTInstall(nt, a, xa);
    NTEntry *eb = NTInstall(nt, b, xa);
    NTEntry *ec = NTInstall(nt, c, xa);
    ASSERT_TRUE(ea && eb && ec);
    EXPECT_EQ(nt->buckets[0], ec);
    EXPECT_EQ(ec->next, eb);
    EXPECT_EQ(eb->next, ea);
    EXPECT_EQ(ea->next, nullptr);

    NTRemove(nt, "b");
    EXPECT_EQ(ec->next, ea);
    EXPECT_EQ(NTLookUp(nt, "a"), ea);
    EXPECT_EQ(NTLookUp(nt, "b"), nullptr);
    EXPECT_EQ(NTLookUp(nt, "c"), ec);
    NTRemove(nt, "c");
    EXPECT_EQ(nt->buckets[0], ea);
}

TEST(NT, EntriesWithoutANameAreSkipped)
{
    NTPtr nt_owner(NewNT(1));
    NT *nt = nt_owner.get();
    XAPtr xa_owner(NewXA(4, sizeof(NTEntry)));
    XA *xa = xa_owner.get();
    ASSERT_NE(nt, nullptr);
    ASSERT_NE(xa, nullptr);
    char a[] = "a";
    NTEntry *e = NTInstall(nt, a, xa);
    ASSERT_NE(e, nullptr);
    e->name = nullptr; // a caller blanked it
    EXPECT_EQ(NTLookUp(nt, "a"), nullptr);
    NTRemove(nt, "a");
    EXPECT_EQ(nt->buckets[0], e);
}

TEST(NT, RefusedInstalls)
{
    NTPtr nt_owner(NewNT(16));
    NT *nt = nt_owner.get();
    ASSERT_NE(nt, nullptr);
    char name[] = "x";
    XAPtr xa_owner(NewXA(8, sizeof(NTEntry)));
    XA *xa = xa_owner.get();
    EXPECT_EQ(NTInstall(nt, nullptr, xa), nullptr);
    EXPECT_EQ(NTInstall(nullptr, name, xa), nullptr);
    EXPECT_EQ(NTInstall(nt, name, nullptr), nullptr);
    // Records too small or misaligned for an entry.
    XAPtr small(NewXA(8, 4));
    XAPtr odd(NewXA(8, sizeof(NTEntry) + 4));
    EXPECT_EQ(NTInstall(nt, name, small.get()), nullptr);
    EXPECT_EQ(NTInstall(nt, name, odd.get()), nullptr);
    EXPECT_EQ(NTLookUp(nt, "x"), nullptr);
    EXPECT_EQ(xa->high, 0);

    EXPECT_EQ(NewNT(0), nullptr);
    EXPECT_EQ(NewNT(-3), nullptr);
    EXPECT_EQ(NTRemove(nullptr, "x"), nullptr);
    EXPECT_EQ(NTRemove(nt, nullptr), nt);
}

} // namespace
