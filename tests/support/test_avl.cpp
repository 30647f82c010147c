// AVL trees: shape after insertion and deletion, ordered lookups, walks,
// interval walks, the fatal paths, and a model check against std::set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "support/avl.h"

namespace {

// Tests the AVL functions on trees of pointers to int, from small fixed shapes to random edits
// compared with std::set. Values come from a Pool, so a test can tell by address which of two
// equal ints a tree holds. check_tree verifies order, heights and balance, and contents turns a
// walk into a vector. Callbacks that take no context report through g_seen and g_destroyed, which
// the fixture points at its own vectors before a test. An insert or delete can change the root, so
// work continues from the returned pointer.
int cmp_int(const void *key, const void *value)
{
    // Two comparisons give -1, 0 or 1 without the overflow that a - b could have: for 5 and 3 it
    // is 1 - 0 = 1.
    int a = *static_cast<const int *>(key), b = *static_cast<const int *>(value);
    return (a > b) - (a < b);
}

int as_int(const void *value)
{
    return *static_cast<const int *>(value);
}

// Values live here so that the tree can hold pointers to them.
struct Pool {
    // Index and value agree, so p[k] is the address of an int equal to k. A tree holds these
    // addresses, so the pool must outlive it.
    int v[1000];
    Pool()
    {
        for (int i = 0; i < 1000; i++)
            v[i] = i;
    }
    void *operator[](int i) { return &v[i]; }
};

// The keys go in as listed, and that order helps decide the shape.
AVT *tree_of(Pool &p, std::initializer_list<int> keys)
{
    AVT *root = nullptr;
    for (int k : keys)
        root = avl_insert(root, p[k], cmp_int);
    return root;
}

// Both ends are included: 2 to 20 with step 2 stores ten values.
AVT *tree_range(Pool &p, int from, int to, int step = 1)
{
    AVT *root = nullptr;
    for (int k = from; k <= to; k += step)
        root = avl_insert(root, p[k], cmp_int);
    return root;
}

// Checks order, stored heights and balance of every node; returns the
// height. Values must lie strictly between lo and hi.
int check_node(const AVT *n, long lo, long hi)
{
    // An empty subtree has height 0, which gives a leaf height 1.
    if (!n)
        return 0;
    int v = as_int(n->value);
    EXPECT_LT(lo, v);
    EXPECT_LT(v, hi);
    // The bounds narrow on the way down, so a value on the wrong side of a distant ancestor is
    // found even if it suits its direct parent. Strict bounds also rule out duplicates.
    int l = check_node(n->left, lo, v), r = check_node(n->right, v, hi);
    EXPECT_LE(abs(l - r), 1) << "unbalanced at " << v;
    // Built from the heights the recursion returned, not from the children's height fields, so one
    // stale field does not hide or cause another.
    int h = 1 + (l > r ? l : r);
    EXPECT_EQ(n->height, h) << "stale height at " << v;
    return h;
}

int check_tree(const AVT *root)
{
    // The widest long bounds put no limit on the root's value in practice.
    return check_node(root, LONG_MIN, LONG_MAX);
}

// Needed because the plain visitor type has no context argument. It must point to a live vector
// before record runs.
std::vector<int> *g_seen;

int record(void *value)
{
    g_seen->push_back(as_int(value));
    // Non-zero tells a conditional walk to go on.
    return 1;
}

int record_ctx(void *value, void *context)
{
    static_cast<std::vector<int> *>(context)->push_back(as_int(value));
    return 1;
}

// Visitor that stops at 5.
int record_until_5(void *value, void *context)
{
    // Records first and decides afterwards, so the 5 that stops a walk is itself in the result.
    record_ctx(value, context);
    return as_int(value) != 5;
}

int record_until_5_plain(void *value)
{
    record(value);
    return as_int(value) != 5;
}

std::vector<int> contents(const AVT *root)
{
    std::vector<int> out;
    avl_contexed_sequential_walk(root, record_ctx, &out);
    return out;
}

std::vector<int> seq(int from, int to)
{
    std::vector<int> out;
    // from and to never change, so the direction stays fixed for the whole loop: seq(1, 3) is 1,
    // 2, 3 and seq(10, 8) is 10, 9, 8. Equal ends give one value.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        out.push_back(i);
    return out;
}

std::vector<int> *g_destroyed;

void note_destroy(void *value)
{
    g_destroyed->push_back(as_int(value));
}

void note_destroy_ctx(void *value, void *context)
{
    static_cast<std::vector<int> *>(context)->push_back(as_int(value));
}

class AvlTest : public ::testing::Test {
protected:
    Pool p;
    std::vector<int> seen, destroyed;
    // Whatever a test leaves here is released by TearDown. The null callback leaves the values
    // alone, since they belong to p.
    AVT *root = nullptr;
    void SetUp() override
    {
        // Each test gets a new fixture object, so pointers from the previous test would dangle.
        g_seen = &seen;
        g_destroyed = &destroyed;
    }
    void TearDown() override { avl_destroy_tree(root, nullptr); }
};

TEST_F(AvlTest, AscendingInsertsGiveAPerfectTreeAndDeletingTheRootPromotesItsSuccessor)
{
    // Inserting 1, 2, 3 rotates 2 to the top; 5 then lifts 4 over 3, 6 lifts 4 to the root, and 7
    // lifts 6 over 5. The result is 4 over 2 and 6, with 1, 3, 5 and 7 as leaves.
    root = tree_range(p, 1, 7);
    EXPECT_EQ(as_int(root->value), 4);
    EXPECT_EQ(root->height, 3);
    EXPECT_EQ(check_tree(root), 3);
    EXPECT_EQ(contents(root), seq(1, 7));

    // The node has two children, so the next larger value, 5, takes the root's place.
    root = avl_delete(root, p[4], cmp_int, note_destroy);
    EXPECT_EQ(as_int(root->value), 5);
    EXPECT_EQ(destroyed, std::vector<int>{4});
    check_tree(root);
    EXPECT_EQ(contents(root), (std::vector<int>{1, 2, 3, 5, 6, 7}));
}

TEST_F(AvlTest, InsertingAnEqualValueKeepsTheStoredOne)
{
    root = tree_range(p, 1, 7);
    // Equal to the stored 3 but at another address, so the lookup below shows which pointer the
    // tree kept.
    int other = 3;
    AVT *again = avl_insert(root, &other, cmp_int);
    EXPECT_EQ(again, root);
    EXPECT_EQ(avl_count_nodes(root), 7u);
    EXPECT_EQ(avl_find(root, &other, cmp_int), p[3]);
}

TEST_F(AvlTest, DeletingAnAbsentKeyChangesNothing)
{
    root = tree_range(p, 2, 20, 2);
    std::vector<int> before = contents(root);
    AVT *old = root;
    // The keys lie below the least value, in a gap and above the largest. None may call the
    // destroy function or change the root.
    for (int k : {1, 7, 21, 0}) {
        root = avl_delete(root, &k, cmp_int, note_destroy);
        EXPECT_EQ(root, old);
    }
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(contents(root), before);
    EXPECT_EQ(avl_delete(nullptr, p[1], cmp_int, note_destroy), nullptr);
}

TEST_F(AvlTest, ContexedDeletePassesTheContext)
{
    root = tree_range(p, 1, 5);
    root = avl_contexed_delete(root, p[2], cmp_int, note_destroy_ctx, &destroyed);
    // 9 is not stored, so destroyed must still hold just the 2.
    root = avl_contexed_delete(root, p[9], cmp_int, note_destroy_ctx, &destroyed);
    EXPECT_EQ(destroyed, std::vector<int>{2});
    EXPECT_EQ(contents(root), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(AvlTest, RangeLookups)
{
    root = tree_range(p, 10, 50, 10);
    struct Case {
        int key, ge, le, gt, lt; // -1: NULL
    } cases[] = {
        {5, 10, -1, 10, -1},  {10, 10, 10, 20, -1}, {15, 20, 10, 20, 10},
        {30, 30, 30, 40, 20}, {49, 50, 40, 50, 40}, {50, 50, 50, -1, 40},
        {55, -1, 50, -1, 50},
    };
    auto val = [](void *v) { return v ? as_int(v) : -1; };
    // For key 15 the neighbours are 20 and 10 whether or not equality counts. For the stored 30,
    // the first two lookups give 30 itself and the strict ones give 40 and 20.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(val(avl_find_least_greater_or_equal(root, &c.key, cmp_int)), c.ge);
        EXPECT_EQ(val(avl_find_largest_less_or_equal(root, &c.key, cmp_int)), c.le);
        EXPECT_EQ(val(avl_find_least_greater(root, &c.key, cmp_int)), c.gt);
        EXPECT_EQ(val(avl_find_largest_less(root, &c.key, cmp_int)), c.lt);
        // The stored values are the tens from 10 to 50, so an exact lookup of 5, 15, 49 or 55 must
        // fail.
        EXPECT_EQ(val(avl_find(root, &c.key, cmp_int)), c.key % 10 == 0 && c.key <= 50 ? c.key : -1);
    }
    int k = 1;
    EXPECT_EQ(avl_find_least_greater_or_equal(nullptr, &k, cmp_int), nullptr);
    EXPECT_EQ(avl_find(nullptr, &k, cmp_int), nullptr);
}

TEST_F(AvlTest, LeastLargestCountAndNodeSize)
{
    EXPECT_EQ(avl_least(nullptr), nullptr);
    EXPECT_EQ(avl_largest(nullptr), nullptr);
    EXPECT_EQ(avl_count_nodes(nullptr), 0u);
    root = tree_of(p, {8, 3, 11, 1, 9});
    EXPECT_EQ(as_int(avl_least(root)), 1);
    EXPECT_EQ(as_int(avl_largest(root)), 11);
    EXPECT_EQ(avl_count_nodes(root), 5u);
    EXPECT_EQ(avl_sizeof_AVT(), sizeof(AVT));
}

TEST_F(AvlTest, SequentialWalksInBothDirections)
{
    root = tree_range(p, 1, 10);
    std::vector<int> ctx;

    avl_sequential_walk(root, record);
    EXPECT_EQ(seen, seq(1, 10));
    seen.clear();
    avl_sequential_reverse_walk(root, record);
    EXPECT_EQ(seen, seq(10, 1));

    avl_contexed_sequential_walk(root, record_ctx, &ctx);
    EXPECT_EQ(ctx, seq(1, 10));
    ctx.clear();
    avl_contexed_sequential_reverse_walk(root, record_ctx, &ctx);
    EXPECT_EQ(ctx, seq(10, 1));

    // The unconditional walks do not stop when the visitor answers 0.
    ctx.clear();
    avl_contexed_sequential_walk(root, record_until_5, &ctx);
    EXPECT_EQ(ctx, seq(1, 10));
}

TEST_F(AvlTest, ConditionalWalksStopAtTheFirstZero)
{
    root = tree_range(p, 1, 10);
    std::vector<int> ctx;

    // The result is 0 when the visitor stopped the walk and 1 when it ran to the end.
    EXPECT_EQ(avl_conditional_sequential_walk(root, record_until_5_plain), 0);
    EXPECT_EQ(seen, seq(1, 5));
    seen.clear();
    EXPECT_EQ(avl_conditional_sequential_reverse_walk(root, record_until_5_plain), 0);
    EXPECT_EQ(seen, seq(10, 5));

    EXPECT_EQ(avl_conditional_contexed_sequential_walk(root, record_until_5, &ctx), 0);
    EXPECT_EQ(ctx, seq(1, 5));
    ctx.clear();
    EXPECT_EQ(avl_conditional_contexed_sequential_reverse_walk(root, record_until_5, &ctx), 0);
    EXPECT_EQ(ctx, seq(10, 5));

    ctx.clear();
    EXPECT_EQ(avl_conditional_contexed_sequential_walk(root, record_ctx, &ctx), 1);
    EXPECT_EQ(ctx, seq(1, 10));
    // An empty tree has nothing to stop at, so the walk counts as complete.
    EXPECT_EQ(avl_conditional_sequential_walk(nullptr, record), 1);
}

// A mode of 0 means no bound on that side and its value is ignored, 1 leaves the bound itself out,
// and 2 includes it. descending changes the order of the visits but not which end is low.
struct IntervalCase {
    int low_mode, low, high_mode, high, descending;
    std::vector<int> expected;
};

TEST_F(AvlTest, IntervalWalkVisitsExactlyTheValuesInsideTheBounds)
{
    root = tree_range(p, 1, 10);
    // Low 3 with mode 2 and high 7 with mode 1 give 3 to 6. Bounds that cross, such as 7 to 3, or
    // that meet with one side excluded, such as 5 to 5, select nothing.
    const IntervalCase cases[] = {
        {2, 3, 1, 7, 0, {3, 4, 5, 6}},
        {2, 3, 1, 7, 1, {6, 5, 4, 3}},
        {1, 3, 0, 0, 0, seq(4, 10)},
        {1, 3, 0, 0, 1, seq(10, 4)},
        {2, 3, 0, 0, 0, seq(3, 10)},
        {0, 0, 1, 4, 0, {1, 2, 3}},
        {0, 0, 2, 4, 1, {4, 3, 2, 1}},
        {0, 0, 0, 0, 0, seq(1, 10)},
        {0, 0, 0, 0, 1, seq(10, 1)},
        {2, 5, 2, 5, 0, {5}},
        {1, 5, 2, 5, 0, {}},
        {1, 4, 1, 6, 0, {5}},
        {1, 3, 1, 4, 0, {}},
        {2, 7, 2, 3, 0, {}},
        {2, 7, 2, 3, 1, {}},
        {2, -5, 2, 50, 0, seq(1, 10)},
        {1, 10, 0, 0, 0, {}},
        {0, 0, 1, 1, 1, {}},
    };
    for (const IntervalCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low_mode << "/" << c.low << " " << c.high_mode << "/"
                                        << c.high << " desc " << c.descending);
        std::vector<int> got;
        // An interval with nothing in it still answers 1, because no visitor stopped the walk.
        EXPECT_EQ(avl_interval_walk(root, c.low_mode, &c.low, c.high_mode, &c.high, c.descending,
                                    cmp_int, record_ctx, &got),
                  1);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(AvlTest, IntervalWalkWithBoundsBetweenStoredValues)
{
    root = tree_range(p, 2, 20, 2);
    // The bounds here are odd and the values even, so including or excluding a bound makes no
    // difference: 5 to 11 gives 6, 8, 10.
    const IntervalCase cases[] = {
        {1, 5, 2, 11, 0, {6, 8, 10}},
        {2, 5, 1, 11, 1, {10, 8, 6}},
        {2, 19, 0, 0, 0, {20}},
        {0, 0, 1, 3, 0, {2}},
        {2, 9, 2, 9, 0, {}},
    };
    for (const IntervalCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        std::vector<int> got;
        avl_interval_walk(root, c.low_mode, &c.low, c.high_mode, &c.high, c.descending, cmp_int,
                          record_ctx, &got);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(AvlTest, IntervalWalkEndsWithZeroWhenTheVisitorStops)
{
    root = tree_range(p, 1, 10);
    int low = 3, high = 7;
    std::vector<int> got;
    EXPECT_EQ(avl_interval_walk(root, 2, &low, 1, &high, 0, cmp_int, record_until_5, &got), 0);
    EXPECT_EQ(got, (std::vector<int>{3, 4, 5}));
    got.clear();
    // Going down, 7 is excluded, so 6 comes first and 5 ends the walk.
    EXPECT_EQ(avl_interval_walk(root, 2, &low, 1, &high, 1, cmp_int, record_until_5, &got), 0);
    EXPECT_EQ(got, (std::vector<int>{6, 5}));
    got.clear();
    // With mode 0 on both sides the bound pointers may be null.
    EXPECT_EQ(avl_interval_walk(root, 0, nullptr, 0, nullptr, 0, cmp_int, record_until_5, &got), 0);
    EXPECT_EQ(got, seq(1, 5));
    got.clear();
    // The walk comes down from 10 and stops at 5, before the low bound matters.
    EXPECT_EQ(avl_interval_walk(root, 1, &low, 0, nullptr, 1, cmp_int, record_until_5, &got), 0);
    EXPECT_EQ(got, seq(10, 5));
}

int is_even(void *value)
{
    return as_int(value) % 2 == 0;
}

TEST_F(AvlTest, DeleteAllMatchingRemovesAndDestroysEveryMatch)
{
    root = tree_range(p, 1, 40);
    root = avl_delete_all_matching(root, is_even, cmp_int, note_destroy);
    std::vector<int> even, odd;
    for (int i = 1; i <= 40; i++)
        (i % 2 ? odd : even).push_back(i);
    // This compares order too: the matches must be destroyed from 2 up to 40.
    EXPECT_EQ(destroyed, even);
    EXPECT_EQ(contents(root), odd);
    check_tree(root);
    EXPECT_EQ(avl_delete_all_matching(nullptr, is_even, cmp_int, note_destroy), nullptr);
}

TEST_F(AvlTest, DestroyTreeDestroysChildrenBeforeParents)
{
    // Kept out of root because the test destroys the tree itself, and TearDown would otherwise
    // release it again.
    AVT *t = tree_range(p, 1, 15);
    int top = as_int(t->value);
    EXPECT_EQ(avl_destroy_tree(t, note_destroy), nullptr);
    ASSERT_EQ(destroyed.size(), 15u);
    EXPECT_EQ(destroyed.back(), top);
    // A set drops repeats, so 15 distinct entries out of 15 mean that no value was destroyed
    // twice.
    EXPECT_EQ(std::set<int>(destroyed.begin(), destroyed.end()).size(), 15u);

    std::vector<int> ctx;
    t = tree_range(p, 1, 3);
    EXPECT_EQ(avl_contexed_destroy_tree(t, note_destroy_ctx, &ctx), nullptr);
    // The tree is 2 over 1 and 3, and both children go before their parent.
    EXPECT_EQ(ctx, (std::vector<int>{1, 3, 2}));

    EXPECT_EQ(avl_destroy_tree(nullptr, note_destroy), nullptr);
    EXPECT_EQ(avl_destroy_tree(tree_range(p, 1, 3), nullptr), nullptr);
}

TEST_F(AvlTest, AddingReferencesSharesValuesAndSkipsEqualOnes)
{
    AVT *src = tree_of(p, {1, 3, 5, 7});
    // Enters the target before the source is added, so the source's own 3 meets an equal value and
    // is skipped.
    int three = 3;
    root = avl_insert(tree_of(p, {4}), &three, cmp_int);
    root = avl_add_tree_value_references_to_tree(src, root, cmp_int);
    EXPECT_EQ(contents(root), (std::vector<int>{1, 3, 4, 5, 7}));
    EXPECT_EQ(avl_find(root, p[3], cmp_int), &three);
    EXPECT_EQ(avl_find(root, p[5], cmp_int), p[5]);
    EXPECT_EQ(contents(src), (std::vector<int>{1, 3, 5, 7}));
    check_tree(root);
    // The two trees now hold the same pointers for 1, 5 and 7. Destroying values through both
    // would destroy those twice, so only nodes are released here.
    avl_destroy_tree(src, nullptr);
    EXPECT_EQ(avl_add_tree_value_references_to_tree(nullptr, nullptr, cmp_int), nullptr);
}

// A hand-made corrupt tree: a leaf whose height claims 3, under a parent
// without a right child. Re-inserting the leaf's value makes the parent
// rebalance through the leaf's missing children.
void rotate_through_missing_child(bool left_side)
{
    // The nodes are static and the inserted value is already present, so the call only walks down
    // and back up. The parent then sees heights 3 and 0 and has to rotate.
    static int v_child = 2, v_parent = 5;
    static AVT child = {nullptr, nullptr, 3, &v_child};
    static AVT parent = {nullptr, nullptr, 4, &v_parent};
    if (left_side) {
        parent.left = &child;
    } else {
        // The value must be above the parent's 5 for the search to go right. EXPECT_EXIT runs its
        // statement in a child process, so neither this change nor the link reaches the next case.
        v_child = 8;
        parent.right = &child;
    }
    avl_insert(&parent, &v_child, cmp_int);
}

[[noreturn]] void exit_with_context(int code, int context)
{
    // The context becomes the exit code only if the code passed in is 1, so leaving with 42 proves
    // both arguments arrived.
    exit(code == 1 ? context : 99);
}

// Breaks the expectation that a callback ends the process, to show what follows when it returns.
void returning_exit_call_back(int, int) {}

TEST(AvlDeathTest, CorruptTreesAreFatal)
{
    EXPECT_EXIT(rotate_through_missing_child(true), testing::ExitedWithCode(1),
                testing::StrEq("Illegal left rotation: unexpected NULL\n"));
    EXPECT_EXIT(rotate_through_missing_child(false), testing::ExitedWithCode(1),
                testing::StrEq("Illegal right rotation: unexpected NULL\n"));
}

TEST(AvlDeathTest, TheExitCallBackRunsFirst)
{
    // Setting a callback answers the one just set. It ends the process before any message is
    // written, hence the empty error output.
    EXPECT_EXIT(
        {
            EXPECT_EQ(avl_set_exit_call_back(exit_with_context, 42), exit_with_context);
            rotate_through_missing_child(true);
        },
        testing::ExitedWithCode(42), testing::StrEq(""));
    // Once the callback has returned, both messages are written and the process ends with 1.
    EXPECT_EXIT(
        {
            avl_set_exit_call_back(returning_exit_call_back, 0);
            rotate_through_missing_child(true);
        },
        testing::ExitedWithCode(1),
        testing::StrEq("Illegal left rotation: unexpected NULL\nNot supposed to pass exit()...\n"));
}

// Random inserts and deletes against std::set, checking order, balance and
// stored heights after every step, and the lookups and interval walks
// against the model on the way.
TEST(AvlModelTest, RandomInsertsAndDeletesMatchStdSet)
{
    Pool p;
    for (unsigned seed : {1u, 2u, 3u, 17u, 4242u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> key(0, 299), coin(0, 99), mode(0, 2);
        std::set<int> model;
        AVT *root = nullptr;
        int destroyed = 0;
        // A lambda without captures can become a plain function pointer, and it can still use a
        // static variable. The pointer is set again for each seed because destroyed is a new
        // variable each time.
        static int *counter;
        counter = &destroyed;
        auto destroy = [](void *) { ++*counter; };
        for (int step = 0; step < 3000; step++) {
            int k = key(rng);
            // About 65 of 100 steps insert in the first half and 35 in the second, so the tree
            // first grows and then shrinks.
            bool insert = coin(rng) < (step < 1500 ? 65 : 35);
            if (insert) {
                model.insert(k);
                // For a key already present both sides do nothing, and the sizes still agree.
                root = avl_insert(root, p[k], cmp_int);
            } else {
                int before = destroyed;
                bool present = model.erase(k) > 0;
                root = avl_delete(root, &k, cmp_int, destroy);
                ASSERT_EQ(destroyed - before, present ? 1 : 0);
            }
            check_tree(root);
            ASSERT_EQ(avl_count_nodes(root), model.size());
            ASSERT_EQ(contents(root), std::vector<int>(model.begin(), model.end()));

            int q = key(rng);
            // lower_bound finds the first value not below q and upper_bound the first above it;
            // the entries just before them answer the two downward lookups. With 10 and 20 stored
            // and q = 20, they give 20 and the end, and the entries before them are 10 and 20. At
            // begin() there is no such entry, so -1 is expected.
            auto ge = model.lower_bound(q), gt = model.upper_bound(q);
            auto v = [](void *x) { return x ? as_int(x) : -1; };
            ASSERT_EQ(v(avl_find_least_greater_or_equal(root, &q, cmp_int)),
                      ge == model.end() ? -1 : *ge);
            ASSERT_EQ(v(avl_find_least_greater(root, &q, cmp_int)), gt == model.end() ? -1 : *gt);
            ASSERT_EQ(v(avl_find_largest_less(root, &q, cmp_int)),
                      ge == model.begin() ? -1 : *std::prev(ge));
            ASSERT_EQ(v(avl_find_largest_less_or_equal(root, &q, cmp_int)),
                      gt == model.begin() ? -1 : *std::prev(gt));

            // lo may come out above hi, and then both sides must give an empty result.
            int lo = key(rng), hi = key(rng), lm = mode(rng), hm = mode(rng), desc = coin(rng) & 1;
            std::vector<int> want;
            for (int x : model) {
                bool above = lm == 0 || x > lo || (lm == 2 && x == lo);
                bool below = hm == 0 || x < hi || (hm == 2 && x == hi);
                if (above && below)
                    want.push_back(x);
            }
            // The model runs upwards, so a descending walk is expected as the same values
            // reversed.
            if (desc)
                std::reverse(want.begin(), want.end());
            std::vector<int> got;
            ASSERT_EQ(avl_interval_walk(root, lm, &lo, hm, &hi, desc, cmp_int, record_ctx, &got), 1);
            ASSERT_EQ(got, want) << lm << "/" << lo << " " << hm << "/" << hi << " desc " << desc;
        }
        avl_destroy_tree(root, nullptr);
    }
}

} // namespace
