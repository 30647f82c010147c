// The loader's shared services: the string store, code-range trees, pointer
// pairs, constant expressions, reading the next record with its messages,
// and progress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/ieee_testing.h"
#include "loader/ieeeconv.h"
#include "record/strstore.h"
#include "support/avl.h"

namespace {

// Checks the loader's small helpers one at a time, without loading a whole program. Much of their
// input and output lies in globals, so the tests set these first and put back or zero the ones
// that later tests would trip over. Trees and string lists belong to the test that builds them and
// are freed at its end. Messages are gathered by an OutputCapture and compared as exact text, so
// their wording and order are part of what is checked.
const long kBlock = (long)sizeof(StringStoreBlock) + STRSTORE_AREA;

TEST(StringStore, StringsFillABlockFromItsEnd)
{
    StringStoreBlock *head = nullptr;
    char *a = strstore_add(&head, "alpha");
    char *b = strstore_add(&head, "beta");
    EXPECT_STREQ(a, "alpha");
    EXPECT_STREQ(b, "beta");
    // "beta" takes 5 bytes with its NUL, so b + 5 == a means it was put directly below "alpha":
    // the area fills downwards.
    EXPECT_EQ(b + 5, a);
    EXPECT_EQ(head->cBlocks, 1);
    EXPECT_EQ(head->cStrings, 2);
    // 6 bytes for "alpha" and 5 for "beta", NULs included. The free rest of the head block is not
    // counted.
    EXPECT_EQ(total_size_in_list(head), 11);
    strstore_free(head);
    EXPECT_EQ(total_size_in_list(nullptr), 0);
}

TEST(StringStore, A1023CharacterStringFitsABlock)
{
    StringStoreBlock *head = nullptr;
    std::string s(1023, 'x');
    char *copy = strstore_add(&head, s.c_str());
    EXPECT_EQ(copy, s);
    EXPECT_EQ(head->cBlocks, 1);
    // 1023 characters and the NUL use up the area to the last byte.
    EXPECT_EQ(head->cbFree, 0);
    EXPECT_EQ(total_size_in_list(head), 1024);
    // The next string needs a new head.
    strstore_add(&head, "y");
    EXPECT_EQ(head->cBlocks, 2);
    EXPECT_EQ(head->cStrings, 2);
    // The full block behind the head now counts whole, header and area, while the new head adds
    // just the 2 bytes of "y" and its NUL.
    EXPECT_EQ(total_size_in_list(head), kBlock + 2);
    strstore_free(head);
}

TEST(StringStore, A1024CharacterStringGetsItsOwnBlockSecondInTheChain)
{
    StringStoreBlock *head = nullptr;
    strstore_add(&head, "first");
    long before = total_size_in_list(head);
    std::string s(1024, 'z');
    char *copy = strstore_add(&head, s.c_str());
    EXPECT_EQ(copy, s);
    // With its NUL the string needs 1025 bytes, one more than the area, so the total grows by a
    // whole block plus 1. The head's cbExcess holds that extra byte.
    EXPECT_EQ(total_size_in_list(head), before + kBlock + 1);
    ASSERT_NE(head->next, nullptr);
    // The large string starts right behind its block's header. The block is linked second, so the
    // head and its free space stay in use for the strings that follow.
    EXPECT_EQ((char *)(head->next + 1), copy);
    EXPECT_EQ(head->next->cbFree, 0);
    EXPECT_EQ(head->cBlocks, 2);
    EXPECT_EQ(head->cStrings, 2);
    EXPECT_EQ(head->cbExcess, 1);
    // The head keeps filling.
    char *after = strstore_add(&head, "after");
    EXPECT_EQ(head->cBlocks, 2);
    EXPECT_GT(after, (char *)(head + 1));
    EXPECT_LT(after, (char *)(head + 1) + STRSTORE_AREA);
    strstore_free(head);
}

TEST(StringStore, StoredStringsNeverMove)
{
    StringStoreBlock *head = nullptr;
    std::vector<std::pair<char *, std::string>> kept;
    for (int i = 0; i < 2000; i++) {
        std::string s = "name" + std::to_string(i) + std::string((size_t)(i % 50), 'q');
        kept.push_back({strstore_add(&head, s.c_str()), s});
    }
    // Compared only after all 2000 additions, which span many blocks: a string that was moved or
    // overwritten by a later one would show here.
    for (const auto &k : kept)
        EXPECT_EQ(k.first, k.second);
    EXPECT_EQ(head->cStrings, 2000);
    strstore_free(head);
}

TEST(StringStore, TheRecordsStoreIsFreedWhole)
{
    PRR prr{};
    PRR *saved = v;
    // strstore_add_to_PRR takes no record; it stores into the one v points at. The test therefore
    // points v at a local record and restores it at the end.
    v = &prr;
    // A null name stays null instead of becoming an empty string.
    EXPECT_EQ(strstore_add_to_PRR(nullptr), nullptr);
    EXPECT_STREQ(strstore_add_to_PRR("main"), "main");
    EXPECT_NE(prr.strStore, nullptr);
    FreeSymbolTableStrings(&prr);
    EXPECT_EQ(prr.strStore, nullptr);
    v = saved;
}

// --- Code ranges ---------------------------------------------------------------

class CodeRanges : public ::testing::Test {
protected:
    AVT *tree = nullptr;
    SymRangeInfo a{"a [0]", nullptr}, b{"b [1]", nullptr};
    OutputCapture out;

    // The tree's nodes are freed, but the owners they point to are members of this fixture and not
    // the tree's to free.
    ~CodeRanges() override { avl_destroy_tree(tree, free); }
    // An insertion can change the root, so the returned tree must replace the old pointer.
    void Insert(ADRT low, ADRT high, SymRangeInfo *owner, int merge = 1)
    {
        tree = ieeeconv_insert_code_range(tree, low, high, owner, merge);
    }
    // The tree as "address:owner" items ('-' for an end node).
    std::string Nodes()
    {
        std::string s;
        // Walks in address order: the least node first, then each time the next one greater than
        // the last. A lone range 0x100-0x200 of a gives "100:a 200:- ", a start node with its
        // owner and an end node without one.
        for (SymRangeNode *n = (SymRangeNode *)avl_least(tree); n;
             n = (SymRangeNode *)avl_find_least_greater(tree, n, ieeeconv_compare_ranges)) {
            char item[32];
            // Takes the first letter of the owner's name. The temporary string lives until the
            // snprintf call is complete, so its c_str() is still valid there.
            snprintf(item, sizeof item, "%X:%s ", (unsigned)n->adr, n->info ? std::string(n->info->name, 1).c_str() : "-");
            s += item;
        }
        return s;
    }
};

TEST_F(CodeRanges, TouchingRangesOfOneOwnerMerge)
{
    Insert(0x100, 0x200, &a);
    Insert(0x200, 0x300, &a);
    // The first range's end node and the second's start fall on 0x200. With one owner on both
    // sides that boundary says nothing, so it goes.
    EXPECT_EQ(Nodes(), "100:a 300:- ");
    EXPECT_EQ(out.text(), "");
}

TEST_F(CodeRanges, TouchingRangesOfTwoOwnersShareTheBoundary)
{
    Insert(0x100, 0x200, &a);
    Insert(0x200, 0x300, &b);
    // Three nodes, not four: the one at 0x200 ends a's range and starts b's.
    EXPECT_EQ(Nodes(), "100:a 200:b 300:- ");
}

TEST_F(CodeRanges, WithoutMergeTouchingRangesStayApart)
{
    Insert(0x100, 0x200, &a, 0);
    Insert(0x200, 0x300, &a, 0);
    EXPECT_EQ(Nodes(), "100:a 200:a 300:- ");
}

TEST_F(CodeRanges, ARangeBeforeAnotherMergesIntoIt)
{
    Insert(0x200, 0x300, &a);
    Insert(0x100, 0x200, &a);
    EXPECT_EQ(Nodes(), "100:a 300:- ");
}

TEST_F(CodeRanges, AGapIsFilledAndBothSidesFuse)
{
    Insert(0x100, 0x200, &a);
    Insert(0x300, 0x400, &a);
    EXPECT_EQ(Nodes(), "100:a 200:- 300:a 400:- ");
    // This one insertion removes two nodes, the end at 0x200 and the start at 0x300.
    Insert(0x200, 0x300, &a);
    EXPECT_EQ(Nodes(), "100:a 400:- ");
}

TEST_F(CodeRanges, OverlapsAreReportedAndDropped)
{
    Insert(0x100, 0x200, &a);
    Insert(0x180, 0x280, &b);
    // Ends are exclusive, so an end of 0x100 would only touch a's range; 0x101 overlaps it by one
    // address. The whole range is dropped, including the part below 0x100.
    Insert(0x80, 0x101, &b);
    EXPECT_EQ(Nodes(), "100:a 200:- ");
    EXPECT_EQ(out.text(),
              "Warning: overlapping code ranges, ignoring 0x00000180-0x00000280 (b [1])\n"
              "Warning: overlapping code ranges, ignoring 0x00000080-0x00000101 (b [1])\n");
}

TEST_F(CodeRanges, EmptyRangesAreReportedWithMaskedAddresses)
{
    // Equal bounds hold no address, as the end is exclusive, and reversed bounds count as empty
    // too. The message shows 0x8000200 without its high bit, as 0x200.
    Insert(0x8000200, 0x8000200, &a);
    Insert(0x300, 0x100, &a);
    EXPECT_EQ(Nodes(), "");
    EXPECT_EQ(out.text(),
              "Warning: empty code range, ignoring 0x00000200-0x00000200 (a [0])\n"
              "Warning: empty code range, ignoring 0x00000300-0x00000100 (a [0])\n");
}

TEST(NameMaps, ANameIsEnteredOnce)
{
    AVT *root = nullptr;
    SymRangeInfo *x = ieeeconv_find_or_add_name(&root, "m [0]");
    SymRangeInfo *y = ieeeconv_find_or_add_name(&root, "n [1]");
    EXPECT_NE(x, y);
    EXPECT_EQ(ieeeconv_find_or_add_name(&root, "m [0]"), x);
    EXPECT_EQ(avl_count_nodes(root), 2u);
    avl_destroy_tree(root, free);
}

TEST(PointerPairs, AnExistingKeyKeepsItsValue)
{
    AVT *root = nullptr;
    int k1 = 0, k2 = 0;
    root = ieeeconv_add_pointer_pair(root, &k1, 1);
    root = ieeeconv_add_pointer_pair(root, &k2, 2);
    // The pair is keyed by the address of k1, which is present already, so the 3 is ignored and no
    // node is added.
    root = ieeeconv_add_pointer_pair(root, &k1, 3);
    PointerPair probe{&k1, 0};
    auto *p = (PointerPair *)avl_find(root, &probe, ieeeconv_compare_pointers);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, 1u);
    EXPECT_EQ(avl_count_nodes(root), 2u);
    avl_destroy_tree(root, free);
}

// --- Constant expressions --------------------------------------------------------

class ConstExpr : public ::testing::Test {
protected:
    OutputCapture out;
    ConstExpr()
    {
        // The count must be set before ieee_alloc_sections, which takes no argument. Sections are
        // numbered from 1, so 3 is the last valid index here. The offset 0x1234 is what the
        // warnings print in front as "(1234)".
        ieee_section_count = 3;
        ieee_alloc_sections();
        ieee_sections[3].base = 0x400;
        ieee_cur_offset = 0x1234;
    }
    ~ConstExpr() override
    {
        ieee_free_sections();
        ieee_section_count = 0;
        ieee_cur_offset = 0;
    }
    // Lays the items out as parallel type and value arrays with their count, the globals
    // ieeeconv_const_expr reads its input from.
    uint32_t Eval(const std::vector<std::pair<int, int32_t>> &items)
    {
        ieee_no_expr = (int32_t)items.size();
        for (size_t i = 0; i < items.size(); i++) {
            ieee_exprtyp[i] = items[i].first;
            ieee_express[i] = items[i].second;
        }
        return ieeeconv_const_expr();
    }
};

TEST_F(ConstExpr, SectionBaseAndOffset)
{
    // Base 0x400 of section 3 plus 16 gives 0x410. With a tail other than 0xA5 the 16 is dropped
    // and the bare base comes back. The letter 'P' gives 0 without a warning, and a number alone
    // stands for itself.
    EXPECT_EQ(Eval({{1, 'L'}, {2, 3}, {2, 16}, {3, 0xA5}}), 0x410u);
    EXPECT_EQ(Eval({{1, 'L'}, {2, 3}}), 0x400u);
    EXPECT_EQ(Eval({{1, 'L'}, {2, 3}, {2, 16}, {3, 0xA6}}), 0x400u);  // another tail is ignored
    EXPECT_EQ(Eval({{1, 'P'}, {2, 3}}), 0u);
    EXPECT_EQ(Eval({{2, 0x105}}), 0x105u);
    EXPECT_EQ(out.text(), "");
}

TEST_F(ConstExpr, WhatCannotBeReadIsZeroWithAWarning)
{
    EXPECT_EQ(Eval({{3, 0xA5}}), 0u);
    EXPECT_EQ(Eval({}), 0u);
    EXPECT_EQ(Eval({{2, 1}, {2, 2}, {3, 0xA5}}), 0u);
    EXPECT_EQ(out.text(),
              "(1234) Warning: invalid constant expression: ignored\n"
              "(1234) Warning: unknown expression: ignored\n"
              "(1234) Warning: unknown expression: ignored\n");
}

TEST_F(ConstExpr, ASectionOutsideTheTableHasNoBase)
{
    // With three sections, 4 is just past the table and -1 is below it. Both are refused with a
    // warning and give 0.
    EXPECT_EQ(Eval({{1, 'L'}, {2, 4}}), 0u);
    EXPECT_EQ(Eval({{1, 'L'}, {2, -1}}), 0u);
    EXPECT_EQ(out.text(),
              "(1234) Warning: invalid constant expression: ignored\n"
              "(1234) Warning: invalid constant expression: ignored\n");
}

// --- Next record, warnings, progress -----------------------------------------------

TEST(NextRecord, WarningTwoIsSilentOthersArePrinted)
{
    I3wBytes b;
    // This record is 6 bytes long (two lead bytes, a length byte and three letters) and the next
    // one 3, hence the positions 0006 and 0009 in the messages. Warnings still return 0; the
    // unknown header returns 1.
    i3w_name(b, 0xF0, 20, "low");   // warning 2
    b.insert(b.end(), {0xE5, 0x01, 0x02});  // warning 1
    b.push_back(0xEA);               // error 1
    IeeeFile file(b);
    OutputCapture out;
    EXPECT_EQ(ieeeconv_next_record(), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(ieeeconv_next_record(), 0);
    EXPECT_EQ(out.text(), "record: (01) 0006 SB: extra fields found at end of record.\n");
    out.clear();
    EXPECT_EQ(ieeeconv_next_record(), 1);
    EXPECT_EQ(out.text(), "record: (01) 0009 XX: unknown record header.\n");
}

TEST(Progress, HashTableProgressOnlyGrows)
{
    hash_percentage = 0;
    // The share counts the current entry as done: entry 0 of 4 gives 25, entry 2 gives 75. Entry 4
    // would give 125 and is held at 100, and a table of size 0 counts as complete.
    EXPECT_EQ(HashtableSizeBuild(0, 4), 0);
    EXPECT_EQ(hash_percentage, 25u);
    HashtableSizeBuild(0, 4);
    EXPECT_EQ(hash_percentage, 25u);
    HashtableSizeBuild(2, 4);
    EXPECT_EQ(hash_percentage, 75u);
    HashtableSizeBuild(4, 4);
    EXPECT_EQ(hash_percentage, 100u);
    hash_percentage = 0;
    HashtableSizeBuild(0, 0);
    EXPECT_EQ(hash_percentage, 100u);
    hash_percentage = 0;
}

TEST(Progress, PercentagesAreStoredWhenTheyGrow)
{
    debug_size_read_in_pass1 = 200;
    n_read_so_far_in_pass1 = 50;
    last_percentage_pass1 = 0;
    // 50 of 200 bytes is 25 percent. Falling back to 0 bytes leaves the stored 25 alone; only the
    // argument 1 resets it.
    ieeeconv_show_progress(0);
    EXPECT_EQ(last_percentage_pass1, 25u);
    n_read_so_far_in_pass1 = 0;
    ieeeconv_show_progress(0);
    EXPECT_EQ(last_percentage_pass1, 25u);
    ieeeconv_show_progress(1);
    EXPECT_EQ(last_percentage_pass1, 0u);
    debug_size_read_in_pass1 = 0;
}

TEST(IgnoredRecords, WarningTexts)
{
    OutputCapture out;
    ieeeconv_warn_ignored("RE", nullptr);
    ieeeconv_warn_ignored("ATN4", "debug information");
    EXPECT_EQ(out.text(), "Warning: RE record ignored\nWarning: ATN4 record ignored in debug information\n");
}

}  // namespace
