// Intrusive doubly linked lists: insertion at every place, removal, walks,
// and tolerance of missing lists and of elements without a link pair.
#include <gtest/gtest.h>

#include <vector>

#include "support/dll.h"

namespace {

// Runs the doubly linked list through a fixture that owns eight items and a fresh list for each
// test. The list reaches an item's link pair only through the callback given at creation, so
// clearing an item's flag turns it into an element that cannot be linked. Tests insert and remove
// items, then compare order(), which walks the list both ways, with the expected ids. The walk
// tests collect ids through a global pointer or a context struct, depending on what the walk hands
// to its callback.
struct Item {
    int id;
    DLL_links_t links;
    bool linkable;
};

// Yields null for a null element as well as for one whose flag is cleared. The flag is read on
// each call, so a test can flip it while the item is already linked.
DLL_links_t *links_of(void *element)
{
    Item *item = static_cast<Item *>(element);
    return item && item->linkable ? &item->links : nullptr;
}

class DllTest : public ::testing::Test {
protected:
    // The index equals the id, so it[3] shows up as 3 in order(). The list links these items in
    // place and does not own them.
    Item it[8];
    DLL_list_t *list = nullptr;
    void SetUp() override
    {
        for (int i = 0; i < 8; i++)
            it[i] = Item{i, {nullptr, nullptr}, true};
        list = DLL_create_list(links_of);
        ASSERT_NE(list, nullptr);
    }
    // Several tests end with items still linked, so destroying must work on a non-empty list. The
    // check also holds if creation failed, because destroying a null list returns null.
    void TearDown() override { EXPECT_EQ(DLL_destroy_list(list), nullptr); }

    // The order read forwards must be the reverse of the order read
    // backwards, and head/tail must be the two ends.
    std::vector<int> order()
    {
        std::vector<int> fwd, bwd;
        // The cap of 20 is above the eight items that can be linked, so a cycle in the links ends
        // as a wrong order instead of a hang.
        for (void *e = DLL_get_head(list); e && fwd.size() < 20; e = DLL_get_next(list, e))
            fwd.push_back(static_cast<Item *>(e)->id);
        // Each id goes to the front: a backward walk over 3, 2, 1 gives {1, 2, 3}, which compares
        // directly with fwd.
        for (void *e = DLL_get_tail(list); e && bwd.size() < 20; e = DLL_get_prev(list, e))
            bwd.insert(bwd.begin(), static_cast<Item *>(e)->id);
        EXPECT_EQ(fwd, bwd) << "prev and next links disagree";
        if (fwd.empty()) {
            EXPECT_EQ(DLL_get_head(list), nullptr);
            EXPECT_EQ(DLL_get_tail(list), nullptr);
        }
        return fwd;
    }
};

TEST_F(DllTest, InsertAfterNothingOnAnEmptyListMakesHeadAndTail)
{
    EXPECT_EQ(DLL_insert_after(list, nullptr, &it[1]), list);
    EXPECT_EQ(DLL_get_head(list), &it[1]);
    EXPECT_EQ(DLL_get_tail(list), &it[1]);
    EXPECT_EQ(DLL_remove_from_list(list, &it[1]), list);
    EXPECT_EQ(DLL_get_head(list), nullptr);
    EXPECT_EQ(DLL_get_tail(list), nullptr);
    EXPECT_EQ(it[1].links.prev, nullptr);
    EXPECT_EQ(it[1].links.next, nullptr);
}

TEST_F(DllTest, InsertionsAtEveryPlace)
{
    DLL_insert_at_tail(list, &it[2]);
    EXPECT_EQ(order(), (std::vector<int>{2}));
    DLL_insert_at_head(list, &it[1]);
    DLL_insert_at_tail(list, &it[4]);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 4}));
    DLL_insert_after(list, &it[2], &it[3]);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4}));
    // it[4] is the tail at this point, so the insertion must move the tail as well as the links.
    DLL_insert_after(list, &it[4], &it[5]);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(DLL_get_tail(list), &it[5]);
    DLL_insert_before(list, &it[1], &it[0]);
    EXPECT_EQ(DLL_get_head(list), &it[0]);
    DLL_insert_before(list, &it[5], &it[6]);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4, 6, 5}));
    // A null position means the head for an insertion before it, so 7 comes first.
    DLL_insert_before(list, nullptr, &it[7]);
    EXPECT_EQ(order(), (std::vector<int>{7, 0, 1, 2, 3, 4, 6, 5}));
}

TEST_F(DllTest, InsertAtHeadOfAnEmptyListSetsTheTail)
{
    DLL_insert_at_head(list, &it[3]);
    EXPECT_EQ(DLL_get_tail(list), &it[3]);
    DLL_insert_before(list, nullptr, &it[2]);
    EXPECT_EQ(order(), (std::vector<int>{2, 3}));
}

// Since ids equal indexes, the ids that should remain also tell the test which items to unlink
// afterwards.
struct RemoveCase {
    int which;
    std::vector<int> left;
};

TEST_F(DllTest, RemovingHeadMiddleAndTail)
{
    const RemoveCase cases[] = {{1, {2, 3}}, {2, {1, 3}}, {3, {1, 2}}};
    for (const RemoveCase &c : cases) {
        SCOPED_TRACE(c.which);
        // The cases share the fixture's list, so each one builds 1, 2, 3 from empty and must leave
        // it empty again.
        for (int i : {1, 2, 3})
            DLL_insert_at_tail(list, &it[i]);
        DLL_remove_from_list(list, &it[c.which]);
        EXPECT_EQ(order(), c.left);
        // A removed item must not keep pointers to its former neighbours.
        EXPECT_EQ(it[c.which].links.prev, nullptr);
        EXPECT_EQ(it[c.which].links.next, nullptr);
        for (int i : c.left)
            DLL_remove_from_list(list, &it[i]);
        EXPECT_EQ(order(), std::vector<int>{});
    }
}

TEST_F(DllTest, ANullListIsTolerated)
{
    EXPECT_EQ(DLL_get_head(nullptr), nullptr);
    EXPECT_EQ(DLL_get_tail(nullptr), nullptr);
    EXPECT_EQ(DLL_get_next(nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_get_prev(nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_insert_at_head(nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_insert_at_tail(nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_insert_after(nullptr, nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_insert_before(nullptr, nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_remove_from_list(nullptr, &it[1]), nullptr);
    EXPECT_EQ(DLL_sequential_walk(nullptr, nullptr), nullptr);
    EXPECT_EQ(DLL_destroy_list(nullptr), nullptr);
    EXPECT_EQ(it[1].links.next, nullptr);
}

TEST_F(DllTest, ElementsWithoutALinkPairAreLeftAlone)
{
    DLL_insert_at_tail(list, &it[1]);
    DLL_insert_at_tail(list, &it[2]);
    it[5].linkable = false;
    // Both functions have the same signature, so one loop can hold them as pointers. A skipped
    // insertion still returns the list.
    for (auto insert : {DLL_insert_at_head, DLL_insert_at_tail})
        EXPECT_EQ(insert(list, &it[5]), list);
    DLL_insert_after(list, &it[1], &it[5]);
    DLL_insert_before(list, &it[1], &it[5]);
    DLL_remove_from_list(list, &it[5]);
    EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    EXPECT_EQ(DLL_get_next(list, &it[5]), nullptr);
    EXPECT_EQ(DLL_get_next(list, nullptr), nullptr);
    EXPECT_EQ(DLL_insert_at_tail(list, nullptr), list);

    // A position without a link pair means the tail or the head.
    DLL_insert_after(list, &it[5], &it[3]);
    DLL_insert_before(list, &it[5], &it[0]);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3}));

    // Linking an element next to itself is refused.
    DLL_insert_after(list, &it[2], &it[2]);
    DLL_insert_before(list, &it[2], &it[2]);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3}));
}

// Must point to a live vector before visit() is used, since the plain walk passes nothing but the
// element.
std::vector<int> *g_visited;

void visit(void *e)
{
    g_visited->push_back(static_cast<Item *>(e)->id);
}

struct WalkContext {
    std::vector<int> seen;
    DLL_list_t *list;
    Item *extra;
};

// Links a new element behind the first one while the walk is on it.
void visit_and_grow(void *e, void *context)
{
    WalkContext *w = static_cast<WalkContext *>(context);
    w->seen.push_back(static_cast<Item *>(e)->id);
    // The current id is already stored, so a size of 1 means the first visit. The insertion thus
    // happens once and the walk still ends.
    if (w->seen.size() == 1)
        DLL_insert_after(w->list, e, w->extra);
}

TEST_F(DllTest, WalksGoFromHeadToTail)
{
    std::vector<int> seen;
    g_visited = &seen;
    EXPECT_EQ(DLL_sequential_walk(list, visit), list);
    EXPECT_TRUE(seen.empty());
    for (int i : {1, 2, 3})
        DLL_insert_at_tail(list, &it[i]);
    DLL_sequential_walk(list, visit);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // next is read after the visit, so an element linked in during the
    // visit is walked too.
    WalkContext w{{}, list, &it[7]};
    EXPECT_EQ(DLL_contexed_sequential_walk(list, visit_and_grow, &w), list);
    EXPECT_EQ(w.seen, (std::vector<int>{1, 7, 2, 3}));

    // The walk stops at an element that has no link pair.
    it[2].linkable = false;
    // Item 7 is still linked from the walk before, so the list is 1, 7, 2, 3 and the walk ends
    // before visiting 2.
    seen.clear();
    DLL_sequential_walk(list, visit);
    EXPECT_EQ(seen, (std::vector<int>{1, 7}));
}

} // namespace
