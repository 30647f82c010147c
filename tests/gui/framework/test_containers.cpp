// Ranges, bookmarked lists, hash tables and integer pools: the range
// arithmetic (saturating sums), holes under bookmarks, pinned nodes, the
// error codes of misuse, buckets made only when needed, and the free
// ranges of a pool as values come and go.
#include <gtest/gtest.h>

#include <strings.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gui/framework/containers.h"
#include "gui/framework/unq.h"
#include "support/str.h"

namespace {

// Error codes reported by the list functions pile up here. The vector is at namespace level
// because the callback receives the code alone, with no context pointer to a fixture. Tests read
// it through TakeCodes, so each check sees just the codes raised since the previous take.
std::vector<int> codes;
void Collect(int code) { codes.push_back(code); }

std::vector<int> TakeCodes() {
    std::vector<int> c;
    // The swap hands the codes over and leaves the shared vector empty in one step.
    c.swap(codes);
    return c;
}

// Compares both ends literally, so two empty ranges can differ: 5..2 is not the same as
// INT_MAX..INT_MIN.
bool Same(rng_t a, rng_t b) { return a.lo == b.lo && a.hi == b.hi; }

// A range is empty when lo exceeds hi. The intersection of 1..2 and 5..6 stays 5..2 and is not
// turned into the canonical empty. For sums each end is clamped by itself: 2000000000 + 2000000000
// passes INT_MAX and becomes INT_MAX, while INT_MIN..-5 plus -10..-1 gives INT_MIN for the low end
// and a plain -6 for the high one. The empty range is neutral in a sum, and the full range absorbs
// the other operand.
TEST(Rng, RangesCombineAsTheTableSays) {
    const rng_t E = rng_empty(), M = rng_max();
    struct Row {
        const char *what;
        rng_t got, want;
    } rows[] = {
        {"range 5..3 is the canonical empty", rng_range(5, 3), rng_t{INT_MAX, INT_MIN}},
        {"range 1..2", rng_range(1, 2), rng_t{1, 2}},
        {"union of disjoint", rng_union(rng_t{1, 2}, rng_t{5, 6}), rng_t{1, 6}},
        {"union with empty", rng_union(E, rng_t{5, 6}), rng_t{5, 6}},
        {"intersect of disjoint", rng_intersect(rng_t{1, 2}, rng_t{5, 6}), rng_t{5, 2}},
        {"intersect with empty", rng_intersect(rng_t{1, 9}, E), E},
        {"intersect overlapping", rng_intersect(rng_t{1, 5}, rng_t{3, 9}), rng_t{3, 5}},
        {"add", rng_add(rng_t{1, 2}, rng_t{10, 20}), rng_t{11, 22}},
        {"add to the full range", rng_add(M, rng_t{10, 20}), M},
        {"add the full range", rng_add(rng_t{10, 20}, M), M},
        {"add empty", rng_add(rng_t{10, 20}, E), rng_t{10, 20}},
        {"add saturates above", rng_add(rng_t{2000000000, 2000000000}, rng_t{2000000000, 2100000000}),
         rng_t{INT_MAX, INT_MAX}},
        {"add saturates below", rng_add(rng_t{INT_MIN, -5}, rng_t{-10, -1}), rng_t{INT_MIN, -6}},
    };
    for (const Row &row : rows)
        EXPECT_TRUE(Same(row.got, row.want)) << row.what << ": " << row.got.lo << ".." << row.got.hi;
    // The empty range lies in every range tried here, itself included, though it contains not even
    // a single value.
    EXPECT_TRUE(rng_contains(rng_t{1, 2}, E));
    EXPECT_TRUE(rng_contains(E, E));
    EXPECT_FALSE(rng_contains(E, rng_t{1, 1}));
    EXPECT_TRUE(rng_contains(rng_t{1, 9}, rng_t{2, 9}));
    EXPECT_FALSE(rng_contains(rng_t{1, 9}, rng_t{0, 9}));
    EXPECT_TRUE(rng_is_max(M));
    EXPECT_TRUE(rng_is_empty(E));
    EXPECT_FALSE(rng_is_empty(rng_t{3, 3}));
    EXPECT_TRUE(rng_in_range(rng_t{3, 4}, 4));
    EXPECT_FALSE(rng_in_range(rng_t{3, 4}, 5));
}

// Each test starts with the list 0, 1, 2, 3 and two bookmarks that stand nowhere. Elements are the
// addresses of items, so the list functions are checked by pointer and Contents by value.
class Lst : public ::testing::Test {
protected:
    void SetUp() override {
        lst_callback(Collect);
        list = lst_new();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < 4; i++)
            lst_insert(list, 1, &items[i], nullptr);
        // Drops whatever was reported while the list was built, so that a test can compare the
        // exact codes it causes.
        TakeCodes();
    }
    void TearDown() override {
        // The bookmarks go first: one still standing on a node pins it, and lst_delete would then
        // refuse with -1. Resetting a bookmark that stands nowhere reports LST_ERR_ARGUMENT, which
        // the final clear discards.
        lst_bmreset(&bm);
        lst_bmreset(&other);
        EXPECT_EQ(lst_delete(list), 0);
        lst_callback(nullptr);
        codes.clear();
    }
    std::string Contents() {
        std::string s;
        // Walks the raw node links, not lst_next, because the latter passes over holes and would
        // hide what is to be seen. A hole prints as "_".
        for (lst_node_t *n = list->first; n; n = n->next)
            s += n->element ? std::to_string(*(int *)n->element) : std::string("_");
        return s;
    }
    int items[4] = {0, 1, 2, 3};
    lst_t *list = nullptr;
    lst_bookmark_t bm{}, other{};
};

TEST_F(Lst, ARemovalUnderABookmarkLeavesAHoleThatTraversalsPassOver) {
    // The match returns nonzero for a hit, and the search leaves bm standing on the node it found.
    ASSERT_EQ(lst_search(list, &items[1], [](const void *k, void *e) { return (int)(k == e); }, &bm), &items[1]);
    // The element is taken out, but the pinned node has to stay, hence -1 although the element is
    // no longer in the list.
    EXPECT_EQ(lst_remove(list, &items[1]), -1);
    EXPECT_EQ(Contents(), "0_23");
    EXPECT_EQ(lst_bmcurrent(&bm), nullptr);
    EXPECT_EQ(TakeCodes(), std::vector<int>{LST_ERR_HOLE});
    // With 0 as second argument the bookmark does not move, so both calls start from the hole and
    // find its two neighbours.
    EXPECT_EQ(lst_next(&bm, 0), &items[2]);
    EXPECT_EQ(lst_prev(&bm, 0), &items[0]);
    EXPECT_EQ(lst_size(list), 3);
    EXPECT_FALSE(lst_contains(list, &items[1]));
    EXPECT_EQ(lst_bmcheck(&bm), 0);
    // With 1 the bookmark moves to the element found, after which lst_bmcheck answers 1.
    EXPECT_EQ(lst_next(&bm, 1), &items[2]);
    EXPECT_EQ(lst_bmcheck(&bm), 1);
    EXPECT_TRUE(TakeCodes().empty());
    // The hole stays until the list goes.
    EXPECT_EQ(Contents(), "0_23");
}

TEST_F(Lst, AListWithAPinnedFirstNodeIsNotDeleted) {
    lst_first(list, &bm);
    // The refusal is all or nothing: no node is freed, and the bookmark still reads its element.
    EXPECT_EQ(lst_delete(list), -1);
    EXPECT_EQ(TakeCodes(), std::vector<int>{LST_ERR_PINNED});
    EXPECT_EQ(Contents(), "0123");
    EXPECT_EQ(lst_bmcurrent(&bm), &items[0]);
}

TEST_F(Lst, ABookmarkRemovalFreesTheNodeOnlyWhenNoOtherBookmarkPinsIt) {
    lst_first(list, &bm);
    lst_next(&bm, 1);
    // The copy pins the same node a second time, so the removal through bm cannot free it.
    ASSERT_EQ(lst_bmcopy(&other, &bm), 0);
    EXPECT_EQ(lst_bmremove(&bm, 0), -1);
    EXPECT_EQ(Contents(), "0_23");
    EXPECT_EQ(lst_bmcurrent(&bm), nullptr);
    // Removing at a hole fails silently; the single code taken below comes from reading the hole
    // through bm.
    EXPECT_EQ(lst_bmremove(&other, 0), -1);
    EXPECT_EQ(TakeCodes(), std::vector<int>{LST_ERR_HOLE});
    // Forwards and backwards to the nearest element, passing the hole.
    lst_last(list, &bm);
    // bm has left the hole and alone pins the last node, so this node really goes. The next
    // removal, at 2, has to pass the hole to reach 0.
    EXPECT_EQ(lst_bmremove(&bm, 1), 0);
    EXPECT_EQ(Contents(), "0_2");
    EXPECT_EQ(lst_bmcurrent(&bm), &items[2]);
    EXPECT_EQ(lst_bmremove(&bm, 1), 0);
    EXPECT_EQ(lst_bmcurrent(&bm), &items[0]);
    EXPECT_EQ(lst_bmremove(&bm, 0), 0);
    // No element is left to stand on, so the bookmark stands nowhere. That is silent, unlike
    // reading a hole.
    EXPECT_EQ(lst_bmcurrent(&bm), nullptr);
    EXPECT_EQ(Contents(), "_");
    EXPECT_TRUE(TakeCodes().empty());
}

TEST_F(Lst, InsertionsBesideABookmarkKeepTheEndsRight) {
    lst_first(list, &bm);
    int before = 8, after = 9;
    // 0 inserts before the bookmark and 1 after it. The bookmark stays on its own element, while
    // the first and last ends of the list must follow the new nodes.
    ASSERT_EQ(lst_bminsert(&bm, 0, &before), 0);
    EXPECT_EQ(lst_first(list, nullptr), &before);
    lst_last(list, &bm);
    ASSERT_EQ(lst_bminsert(&bm, 1, &after), 0);
    EXPECT_EQ(lst_last(list, nullptr), &after);
    EXPECT_EQ(lst_bmcurrent(&bm), &items[3]);
    EXPECT_EQ(Contents(), "801239");
    lst_remove(list, &before);
    lst_remove(list, &after);
    // An element held twice loses its first node only.
    lst_insert(list, 1, &items[0], nullptr);
    // The list is 0, 1, 2, 3, 0 here, and the search for the node to remove starts at the front,
    // leaving "1230".
    EXPECT_EQ(lst_remove(list, &items[0]), 0);
    EXPECT_EQ(Contents(), "1230");
    EXPECT_EQ(lst_remove(list, &before), -1);
    EXPECT_TRUE(TakeCodes().empty());
}

TEST_F(Lst, AVisitMayRemoveTheElementItIsGiven) {
    static lst_t *visited;
    // A lambda passed as a plain function pointer cannot capture, so the list reaches it through a
    // static.
    visited = list;
    // The walk must not need the visited node after the call, and must not pin it either:
    // lst_remove returns 0 and no holes remain.
    EXPECT_EQ(lst_foreach(list, [](void *e) { return (int)(lst_remove(visited, e) == 0); }), 1);
    EXPECT_EQ(Contents(), "");
    lst_insert(list, 1, &items[0], nullptr);
    lst_insert(list, 1, &items[1], nullptr);
    static int calls;
    calls = 0;
    // The first visit returns 0 (1 < 1 is false), which ends the walk and becomes its result.
    EXPECT_EQ(lst_foreach(list, [](void *) { return (int)(++calls < 1); }), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(Lst, MisuseIsReportedWithCodeOneAndTheNeutralResult) {
    int x = 0;
    lst_bookmark_t nowhere{};
    EXPECT_EQ(lst_insert(nullptr, 1, &x, nullptr), -1);
    EXPECT_EQ(lst_insert(list, 1, nullptr, nullptr), -1);
    EXPECT_EQ(lst_remove(nullptr, &x), -1);
    EXPECT_EQ(lst_search(list, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(lst_first(nullptr, nullptr), nullptr);
    EXPECT_EQ(lst_next(nullptr, 1), nullptr);
    EXPECT_EQ(lst_bmcurrent(nullptr), nullptr);
    EXPECT_EQ(lst_bmcopy(&bm, &nowhere), -1);
    EXPECT_EQ(lst_bmreset(&nowhere), -1);
    EXPECT_EQ(lst_delete(nullptr), -1);
    EXPECT_EQ(lst_size(nullptr), 0);
    EXPECT_EQ(lst_foreach(list, nullptr), 0);
    // One code for each of the twelve calls above; a call that reported twice or not at all would
    // change the length.
    EXPECT_EQ(TakeCodes(), std::vector<int>(12, LST_ERR_ARGUMENT));
    // A bookmark standing nowhere answers nothing, silently.
    EXPECT_EQ(lst_bmcurrent(&nowhere), nullptr);
    EXPECT_EQ(lst_next(&nowhere, 1), nullptr);
    EXPECT_EQ(lst_bminsert(&nowhere, 1, &x), -1);
    EXPECT_EQ(lst_bmremove(&nowhere, 1), -1);
    EXPECT_EQ(lst_bmcheck(&nowhere), 0);
    EXPECT_TRUE(TakeCodes().empty());
}

struct Named {
    str_t *name;
};

const void *NameOf(void *e) { return ((Named *)e)->name; }
// Nonzero means a match, the reverse of strcmp's own result.
int SameName(const void *key, void *e) {
    return (int)(std::strcmp(str((str_t *)key), str(((Named *)e)->name)) == 0);
}

TEST(Htb, ElementsAreFoundByKeyAndBucketsAreMadeOnlyWhenNeeded) {
    htb_t *t = htb_new(7, htb_string_hash, SameName, NameOf);
    ASSERT_NE(t, nullptr);
    Named one{str_newset("one")}, two{str_newset("two")}, again{str_newset("ONE")};
    // htb_insert returns the table, so calls can be nested; the inner one runs first.
    htb_insert(htb_insert(t, &one), &two);
    EXPECT_EQ(htb_load(t), 2);
    EXPECT_EQ(htb_size(t), 7);
    EXPECT_EQ(htb_lookup(t, one.name), &one);
    // The hash ignores case; the match decides.
    EXPECT_EQ(htb_string_hash(one.name), htb_string_hash(again.name));
    EXPECT_EQ(htb_lookup(t, again.name), nullptr);
    // The match can be exchanged without rehashing because the hash already puts "one" and "ONE"
    // in the same bucket.
    htb_compare(t, [](const void *key, void *e) {
        return (int)(strcasecmp(str((str_t *)key), str(((Named *)e)->name)) == 0);
    });
    EXPECT_EQ(htb_lookup(t, again.name), &one);
    str_t *absent = str_newset("absent");
    // The cast comes before the remainder, since a negative hash would otherwise give a negative
    // index.
    unsigned bucket = (unsigned)htb_string_hash(absent) % 7u;
    // The check below proves something only if neither "one" nor "two" has already made this
    // bucket.
    ASSERT_EQ(t->buckets[bucket], nullptr);
    EXPECT_EQ(htb_lookup(t, absent), nullptr);
    EXPECT_EQ(t->buckets[bucket], nullptr);
    static int visits;
    visits = 0;
    // Each visit returns a nonzero count, so the walk goes on through both elements.
    EXPECT_EQ(htb_foreach(t, [](void *) { return ++visits; }), 1);
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(htb_remove(t, &one), 0);
    EXPECT_EQ(htb_remove(t, &one), -1);
    EXPECT_EQ(htb_load(t), 1);
    // The table does not own its elements: "two" is still in it here, and its name is deleted at
    // the end of the test.
    htb_delete(t);
    EXPECT_EQ(htb_string_hash(nullptr), 0);
    EXPECT_EQ(htb_new(0, htb_string_hash, SameName, NameOf), nullptr);
    EXPECT_EQ(htb_lookup(nullptr, absent), nullptr);
    EXPECT_EQ(htb_remove(nullptr, &one), -1);
    EXPECT_EQ(htb_load(nullptr), 0);
    htb_delete(nullptr);
    for (str_t *s : {one.name, two.name, again.name, absent})
        str_delete(s);
}

// The free ranges of a pool, "lo..hi" each.
int AddRange(void *value, void *context) {
    rng_t *r = (rng_t *)value;
    std::string *s = (std::string *)context;
    *s += (s->empty() ? "" : " ") + std::to_string(r->lo) + ".." + std::to_string(r->hi);
    // Nonzero keeps the conditional walk going to the next range.
    return 1;
}

std::string Free(unq_pool_t *pool) {
    std::string s;
    avl_conditional_contexed_sequential_walk(pool->free, AddRange, &s);
    return s;
}

TEST(Unq, ValuesComeSmallestFirstUntilThePoolIsEmpty) {
    unq_pool_t *pool = unq_new(1, 3);
    int v = -1;
    for (int want : {1, 2, 3}) {
        EXPECT_EQ(unq_get(pool, &v), 1);
        EXPECT_EQ(v, want);
    }
    // Preset to -1 to show that a failed unq_get writes 0 itself. The return value is what tells
    // failure from a value.
    v = -1;
    EXPECT_EQ(unq_get(pool, &v), 0);
    EXPECT_EQ(v, 0);
    unq_put(pool, 2);
    EXPECT_EQ(unq_get(pool, &v), 1);
    EXPECT_EQ(v, 2);
    unq_delete(pool);
}

// The steps build on one another, so their order matters. Values outside the initial 5..9 are
// accepted, and putting one that is already free (7, then 3) changes nothing. 2 bridges 1..1 and
// 3..3, 4 bridges 1..3 and 5..9, and 10 bridges 1..9 and 11..11.
TEST(Unq, ReturnedValuesJoinTheirNeighbours) {
    unq_pool_t *pool = unq_new(5, 9);
    struct Step {
        int put;
        const char *free;
    } steps[] = {
        {1, "1..1 5..9"}, {3, "1..1 3..3 5..9"}, {2, "1..3 5..9"}, {7, "1..3 5..9"},
        {3, "1..3 5..9"}, {4, "1..9"},           {11, "1..9 11..11"}, {10, "1..11"},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(unq_put(pool, s.put), pool);
        EXPECT_EQ(Free(pool), s.free) << "after putting " << s.put;
    }
    int v = 0;
    EXPECT_EQ(unq_get(pool, &v), 1);
    EXPECT_EQ(v, 1);
    unq_delete(pool);
}

TEST(Unq, TheEndsOfTheIntRangeAndMissingArgumentsAreSafe) {
    unq_pool_t *pool = unq_new(INT_MAX - 1, INT_MAX);
    int v = 0;
    unq_get(pool, &v);
    unq_get(pool, &v);
    EXPECT_EQ(v, INT_MAX);
    unq_put(pool, INT_MAX);
    // INT_MAX and INT_MIN are not neighbours: looking for the value after INT_MAX or before
    // INT_MIN must not wrap round and join them. INT_MAX - 1 then joins INT_MAX as usual.
    unq_put(pool, INT_MIN);
    unq_put(pool, INT_MAX - 1);
    EXPECT_EQ(Free(pool), std::to_string(INT_MIN) + ".." + std::to_string(INT_MIN) + " " +
                              std::to_string(INT_MAX - 1) + ".." + std::to_string(INT_MAX));
    unq_delete(pool);
    // Reversed bounds give a pool with nothing to hand out.
    unq_pool_t *empty = unq_new(3, 2);
    v = 7;
    EXPECT_EQ(unq_get(empty, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(unq_get(empty, nullptr), 0);
    unq_delete(empty);
    v = 7;
    EXPECT_EQ(unq_get(nullptr, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(unq_put(nullptr, 1), nullptr);
    unq_delete(nullptr);
}

} // namespace
