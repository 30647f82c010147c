// Singly linked lists: construction order, joins, traversal, keyed disposal,
// cell recycling through the free list, and the list quicksort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "support/gl.h"

namespace {

// Checks a singly linked list whose cells hold a data pointer; the tests point the cells at ints
// they own and read the values back. Comparing values shows the order, while comparing cell
// addresses tells relinking and recycling from fresh allocation. Released cells can stay on a free
// list shared by the whole process, so the fixture empties it before and after each test. Destroy
// callbacks receive only the data, so they record into the fixture's vector through a global
// pointer that is set anew for each test.
int as_int(const void *data)
{
    return *static_cast<const int *>(data);
}

std::vector<int> items(const gl_cell_t *list)
{
    std::vector<int> out;
    for (; list; list = list->next)
        out.push_back(as_int(list->data));
    return out;
}

// Gathers cell addresses rather than data. A set ignores order, so the same cells linked in
// another sequence compare equal.
std::set<const gl_cell_t *> cells(const gl_cell_t *list)
{
    std::set<const gl_cell_t *> out;
    for (; list; list = list->next)
        out.insert(list);
    return out;
}

// The key comes first and the element second; zero means a match. The subtraction cannot overflow
// with the small values used here.
int cmp_key(const void *key, const void *data)
{
    return as_int(key) - as_int(data);
}

// Gives -1, 0 or 1 without subtracting, so no pair of ints can overflow: 3 against 5 is 0 - 1 =
// -1.
int cmp_sort(const void *a, const void *b)
{
    return (as_int(a) > as_int(b)) - (as_int(a) < as_int(b));
}

std::vector<int> *g_destroyed;

// Only records the value. The data are ints inside arrays, vectors or locals, so there is nothing
// to free.
void note_destroy(void *data)
{
    g_destroyed->push_back(as_int(data));
}

class GlTest : public ::testing::Test {
protected:
    // v[k] holds k, so the expected values in a test also name the slots its cells point to.
    int v[64];
    std::vector<int> destroyed;
    // Disposed in TearDown. A list kept in a local variable must be disposed by the test itself.
    gl_cell_t *list = nullptr;
    void SetUp() override
    {
        for (int i = 0; i < 64; i++)
            v[i] = i;
        g_destroyed = &destroyed;
        // The free list is process-wide: start every test with it empty.
        gl_release_internal_free_list();
    }
    void TearDown() override
    {
        gl_dispose(list, nullptr);
        gl_release_internal_free_list();
    }
    gl_cell_t *make(std::initializer_list<int> keys)
    {
        gl_cell_t *l = gl_new();
        // The head changes when the first cell is added, so the result has to be assigned back.
        // With no keys the list stays null.
        for (int k : keys)
            l = gl_cat(l, &v[k]);
        return l;
    }
};

TEST_F(GlTest, PushBuildsBackwardsCatForwardsAndReverseTurnsOneIntoTheOther)
{
    EXPECT_EQ(gl_new(), nullptr);
    for (int k : {1, 2, 3})
        list = gl_push(list, &v[k]);
    EXPECT_EQ(items(list), (std::vector<int>{3, 2, 1}));
    list = gl_cons(list, &v[4]);
    EXPECT_EQ(items(list), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(gl_length(list), 4);

    gl_cell_t *forward = make({1, 2, 3});
    EXPECT_EQ(items(forward), (std::vector<int>{1, 2, 3}));
    // Takes the address of the head pointer and updates the head through it; the return value is
    // that same address, not the new head.
    EXPECT_EQ(gl_reverse(&forward), &forward);
    EXPECT_EQ(items(forward), (std::vector<int>{3, 2, 1}));
    gl_dispose(forward, nullptr);

    gl_cell_t *empty = nullptr;
    EXPECT_EQ(gl_reverse(&empty), &empty);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(gl_reverse(nullptr), nullptr);
    EXPECT_EQ(gl_length(nullptr), 0);
}

TEST_F(GlTest, AppendJoinsTwoLists)
{
    list = gl_append(make({1, 2}), make({3, 4}));
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3, 4}));
    list = gl_append(list, nullptr);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3, 4}));
    gl_cell_t *second = make({5});
    // With an empty first list the result is the second list's own head, so disposing second once
    // releases everything.
    EXPECT_EQ(gl_append(nullptr, second), second);
    gl_dispose(second, nullptr);
    // Joining a list to a part of itself is refused rather than making a cycle.
    list = gl_append(list, list->next);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3, 4}));
}

int stop_at_3(void *data)
{
    return as_int(data) == 3 ? 33 : 0;
}

// user is an array of two int pointers: the first gives the value to stop at, the second the
// counter of calls.
int stop_at_user(void *data, void *user)
{
    ++*static_cast<int *>(static_cast<int **>(user)[1]);
    return as_int(data) == *static_cast<int **>(user)[0] ? 7 : 0;
}

TEST_F(GlTest, MapCarAndForeachStopAtTheFirstNonZeroResult)
{
    list = make({1, 2, 3, 4});
    EXPECT_EQ(gl_map_car(list, stop_at_3), 33);
    EXPECT_EQ(gl_map_car(make({}), stop_at_3), 0);
    gl_cell_t *other = make({1, 2});
    EXPECT_EQ(gl_map_car(other, stop_at_3), 0);
    gl_dispose(other, nullptr);

    int target = 2, calls = 0;
    int *user[2] = {&target, &calls};
    EXPECT_EQ(gl_foreach(list, stop_at_user, user), 7);
    // The element 1 returns 0 and the element 2 returns 7, which ends the walk before 3 and 4.
    EXPECT_EQ(calls, 2);
    target = 9;
    calls = 0;
    EXPECT_EQ(gl_foreach(list, stop_at_user, user), 0);
    EXPECT_EQ(calls, 4);
}

// Returns zero, a match, when the element modulo the context equals the key.
int cmp_mod(const void *key, const void *data, void *context)
{
    return as_int(data) % *static_cast<int *>(context) != as_int(key);
}

TEST_F(GlTest, SearchFindsTheFirstMatch)
{
    // Two variables with equal values, so the address returned shows which of them was found.
    int a = 7, b = 7;
    list = gl_cat(gl_cat(make({1}), &a), &b);
    int key = 7;
    EXPECT_EQ(gl_search(list, cmp_key, &key), &a);
    key = 8;
    EXPECT_EQ(gl_search(list, cmp_key, &key), nullptr);
    EXPECT_EQ(gl_search(nullptr, cmp_key, &key), nullptr);

    int mod = 5, rem = 2;
    // The elements 1, 7, 7 modulo 5 are 1, 2, 2: remainder 2 first matches a, 1 matches v[1] and 3
    // matches nothing.
    EXPECT_EQ(gl_search_context(list, cmp_mod, &rem, &mod), &a);
    rem = 1;
    EXPECT_EQ(gl_search_context(list, cmp_mod, &rem, &mod), &v[1]);
    rem = 3;
    EXPECT_EQ(gl_search_context(list, cmp_mod, &rem, &mod), nullptr);
}

TEST_F(GlTest, DisposeDestroysEveryElementAndDisposeHeadOnlyTheFirst)
{
    gl_cell_t *l = make({1, 2, 3});
    EXPECT_EQ(gl_dispose(l, note_destroy), nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));

    destroyed.clear();
    list = make({4, 5, 6});
    // Saved before the head is disposed, because the head's next pointer must not be read
    // afterwards.
    gl_cell_t *rest = list->next;
    list = gl_dispose_head(list, note_destroy);
    EXPECT_EQ(list, rest);
    EXPECT_EQ(destroyed, std::vector<int>{4});
    EXPECT_EQ(items(list), (std::vector<int>{5, 6}));
    EXPECT_EQ(gl_dispose_head(nullptr, note_destroy), nullptr);
    EXPECT_EQ(gl_dispose_head_reusing(nullptr, note_destroy), nullptr);
    EXPECT_EQ(gl_dispose(nullptr, note_destroy), nullptr);
}

TEST_F(GlTest, ReleasedCellsAreReusedBeforeNewOnesAreAllocated)
{
    gl_cell_t *l = make({1, 2, 3});
    // The addresses have to be collected while the cells are still in the list.
    std::set<const gl_cell_t *> released = cells(l);
    EXPECT_EQ(gl_dispose_reusing(l, note_destroy), nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));

    for (int k : {4, 5, 6})
        list = gl_push(list, &v[k]);
    // Three releases followed by three pushes must use exactly the same cells; which one is taken
    // first does not matter.
    EXPECT_EQ(cells(list), released);
    EXPECT_EQ(items(list), (std::vector<int>{6, 5, 4}));
    list = gl_cat(list, &v[7]);
    // The three recycled cells are used up, so the fourth, at the tail, must come from outside the
    // set.
    EXPECT_EQ(released.count(list->next->next->next), 0u);

    gl_cell_t *head = list;
    list = gl_dispose_head_reusing(list, nullptr);
    list = gl_cat(list, &v[8]);
    // After the head is released, 5, 4, 7 remain; the cell appended for 8 is the fourth and must
    // be the old head.
    EXPECT_EQ(list->next->next->next, head);
    EXPECT_EQ(items(list), (std::vector<int>{5, 4, 7, 8}));
}

// With all at 0 only the first match goes, otherwise every match. destroyed lists the values in
// the order the callback receives them.
struct KeyedCase {
    std::vector<int> in;
    int key, all;
    std::vector<int> out, destroyed;
};

TEST_F(GlTest, DisposeKeyedElementRemovesTheFirstOrEveryMatch)
{
    // The matches sit in the middle, at the head, at the tail, everywhere or nowhere. In {1, 1, 2,
    // 1} the head itself has to move past two removed cells.
    const KeyedCase cases[] = {
        {{2, 1, 3, 1, 4}, 1, 0, {2, 3, 1, 4}, {1}},
        {{2, 1, 3, 1, 4}, 1, 1, {2, 3, 4}, {1, 1}},
        {{1, 1, 2, 1}, 1, 1, {2}, {1, 1, 1}},
        {{1, 2}, 1, 0, {2}, {1}},
        {{2, 1}, 1, 0, {2}, {1}},
        {{1, 1}, 1, 1, {}, {1, 1}},
        {{2, 3}, 1, 1, {2, 3}, {}},
        {{}, 1, 1, {}, {}},
    };
    // Both variants must give the same list and the same callback calls.
    for (bool reuse : {false, true}) {
        for (const KeyedCase &c : cases) {
            SCOPED_TRACE(testing::Message() << "reuse " << reuse << " all " << c.all << " in "
                                            << testing::PrintToString(c.in));
            destroyed.clear();
            gl_cell_t *l = nullptr;
            for (int k : c.in)
                l = gl_cat(l, &v[k]);
            l = reuse ? gl_dispose_keyed_element_reusing(l, c.all, note_destroy, cmp_key, &v[c.key])
                      : gl_dispose_keyed_element(l, c.all, note_destroy, cmp_key, &v[c.key]);
            EXPECT_EQ(items(l), c.out);
            EXPECT_EQ(destroyed, c.destroyed);
            gl_dispose(l, nullptr);
        }
    }
}

TEST_F(GlTest, KeyedDisposalReusingRecyclesTheRemovedCells)
{
    list = make({1, 9, 9});
    std::set<const gl_cell_t *> removed{list->next, list->next->next};
    list = gl_dispose_keyed_element_reusing(list, 1, nullptr, cmp_key, &v[9]);
    // Two pushes take both recycled cells, and comparing sets leaves their order open.
    gl_cell_t *extra = gl_push(gl_push(nullptr, &v[2]), &v[3]);
    EXPECT_EQ(cells(extra), removed);
    gl_dispose(extra, nullptr);
}

// The cells point into store, which belongs to the caller, so it must not be resized while the
// list exists.
std::vector<int> sorted_by_gl_qsort(const std::vector<int> &in, std::vector<int> &store)
{
    store = in;
    gl_cell_t *l = nullptr;
    // The loop variable must be a reference: the address of a copy would not be that of the
    // vector's element.
    for (int &x : store)
        l = gl_cat(l, &x);
    std::set<const gl_cell_t *> before = cells(l);
    gl_qsort(&l, cmp_sort);
    EXPECT_EQ(cells(l), before) << "cells must be relinked, not replaced";
    std::vector<int> out = items(l);
    gl_dispose(l, nullptr);
    return out;
}

TEST_F(GlTest, QsortSortsSmallAndLongLists)
{
    std::vector<int> store;
    EXPECT_EQ(sorted_by_gl_qsort({3, 1, 2}, store), (std::vector<int>{1, 2, 3}));
    std::vector<int> desc, asc;
    for (int i = 20; i >= 1; i--)
        desc.push_back(i);
    asc = desc;
    std::reverse(asc.begin(), asc.end());
    EXPECT_EQ(sorted_by_gl_qsort(desc, store), asc);
    EXPECT_EQ(sorted_by_gl_qsort(asc, store), asc);
    EXPECT_EQ(sorted_by_gl_qsort({}, store), std::vector<int>{});
    EXPECT_EQ(sorted_by_gl_qsort({5}, store), std::vector<int>{5});
    EXPECT_EQ(sorted_by_gl_qsort({2, 2, 1, 2, 1, 1, 2, 2, 1}, store),
              (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 2}));
    gl_qsort(nullptr, cmp_sort);
}

TEST_F(GlTest, QsortMatchesStdSortOnRandomLists)
{
    std::vector<int> store;
    for (unsigned seed : {1u, 7u, 99u}) {
        std::mt19937 rng(seed);
        for (int n : {2, 6, 7, 8, 13, 64, 500}) {
            // A range of 3 allows only the values 0 to 3, so long lists are full of duplicates;
            // 1000 gives far fewer.
            for (int range : {3, 1000}) {
                std::uniform_int_distribution<int> d(0, range);
                std::vector<int> in(n);
                for (int &x : in)
                    x = d(rng);
                std::vector<int> want = in;
                std::sort(want.begin(), want.end());
                EXPECT_EQ(sorted_by_gl_qsort(in, store), want) << "seed " << seed << " n " << n;
            }
        }
    }
}

int g_compares;

int counting_cmp(const void *a, const void *b)
{
    g_compares++;
    return cmp_sort(a, b);
}

// Without the median-of-three choice a sorted list costs n*n/2 comparisons.
TEST_F(GlTest, QsortPicksMedianPivotsOnSortedInput)
{
    std::vector<int> store(2000);
    for (int i = 0; i < 2000; i++)
        store[i] = i;
    // Each push goes to the front, so counting down leaves the list in ascending order.
    for (int i = 1999; i >= 0; i--)
        list = gl_push(list, &store[i]);
    g_compares = 0;
    gl_qsort(&list, counting_cmp);
    // For 2000 elements n*n/2 is 2,000,000 while n*log2(n) is about 22,000, so the bound clearly
    // separates the two.
    EXPECT_LT(g_compares, 100000);
    EXPECT_EQ(items(list), store);
}

// A comparison that sorts a list of its own must not disturb the outer sort.
int nesting_cmp(const void *a, const void *b)
{
    // The inner list starts as 2, 1 and points at these locals, so it has to be disposed before
    // the function returns.
    int x = 2, y = 1;
    gl_cell_t *inner = gl_push(gl_push(nullptr, &y), &x);
    gl_qsort(&inner, cmp_sort);
    EXPECT_EQ(as_int(inner->data), 1);
    gl_dispose(inner, nullptr);
    // The negated result sorts in descending order, unlike the inner sort, so mixing up the two
    // comparisons would show in the final order.
    return -cmp_sort(a, b);
}

TEST_F(GlTest, QsortSurvivesANestedSort)
{
    std::vector<int> store = {4, 9, 1, 7, 3, 8, 2, 6, 5, 0};
    for (int &x : store)
        list = gl_cat(list, &x);
    gl_qsort(&list, nesting_cmp);
    EXPECT_EQ(items(list), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

} // namespace
