// The warning store, value tuples with their pool, and growable strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plot/qel_tuple.h"
#include "plot/qel_vstr.h"
#include "warnings.h"

namespace {

// Both ends are inclusive, so numbered(1, 3) gives three texts and numbered(1, 0) gives none,
// which the case with nothing recorded relies on.
std::vector<std::string> numbered(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; i++)
        out.push_back("warning " + std::to_string(i));
    return out;
}

TEST(QelWarnings, EightAreKeptTheRestSummed)
{
    // Eight texts keep a slot each and further ones share a ninth, so 20 recorded warnings count
    // as 9: "warning 1" to "warning 8" and the overflow line.
    const struct {
        int recorded, count;
        bool overflow;
    } cases[] = {{0, 0, false}, {1, 1, false}, {8, 8, false}, {9, 9, true}, {20, 9, true}};
    for (const auto &c : cases) {
        WarningsCleared clean;
        for (int i = 1; i <= c.recorded; i++)
            warn("warning %d", i);
        EXPECT_EQ(qel_get_n_warnings(), c.count) << c.recorded;
        std::vector<std::string> expected = numbered(1, c.recorded < 8 ? c.recorded : 8);
        if (c.overflow)
            expected.push_back("<warning: warning buffer overflow>");
        EXPECT_EQ(printed_warnings(), expected) << c.recorded;
        // Printing leaves the store as it was.
        EXPECT_EQ(printed_warnings(), expected) << c.recorded;
    }
}

TEST(QelWarnings, ClearingEmptiesTheStore)
{
    // Twelve warnings take the store past its eight, so the clear has to drop the overflow state
    // as well; otherwise "again" below would not come back as the sole text.
    for (int i = 0; i < 12; i++)
        warn("w");
    qel_clear_warnings();
    EXPECT_EQ(qel_get_n_warnings(), 0);
    int calls = 0;
    qel_print_warnings([](const char *, void *user) { ++*static_cast<int *>(user); }, &calls);
    EXPECT_EQ(calls, 0);
    warn("again");
    EXPECT_EQ(printed_warnings(), std::vector<std::string>{"again"});
    qel_print_warnings(nullptr, nullptr);
    qel_clear_warnings();
}

TEST(QelWarnings, LongTextsAreCutAndOutsideTextIsNoFormat)
{
    WarningsCleared clean;
    std::string huge(300000, 'x');
    warn("%s", huge.c_str());
    // The directives arrive as an argument and must come back unchanged. If the stored text were
    // used as a format again, its %n would write through a pointer nobody passed.
    warn("%s", "%s%n%d");
    std::vector<std::string> w = printed_warnings();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], std::string(1023, 'x'));
    EXPECT_EQ(w[1], "%s%n%d");
}

// A tuple whose elements are released at the end unless the test did.
struct Tuple {
    qel_value_tuple t = {};
    ~Tuple() { qel_free_value_tuple(&t); }
};

// Fills the pool up to its limit: 128 sixteens held at once (the pooled
// ones first, then fresh ones) and then all freed.
void fill_pool()
{
    // A request for 16 takes a pooled array while there is one, and the pool holds at most 128, so
    // 128 requests without a release leave it empty. Releasing them all then brings it to exactly
    // 128, whatever earlier tests left there. A failed ASSERT here leaves just this function and
    // not the calling test, so callers have to check the pool count themselves.
    std::vector<qel_value_tuple> held(QEL_TUPLE_POOL_MAX);
    for (qel_value_tuple &t : held)
        ASSERT_EQ(qel_new_value_tuple(&t, 16), 1);
    EXPECT_EQ(qel_tuple_pool_count(), 0);
    for (qel_value_tuple &t : held)
        qel_free_value_tuple(&t);
}

TEST(QelTuples, NewTupleIsEmpty)
{
    for (int capacity : {0, 1, 16, 17, 100}) {
        Tuple k;
        k.t.count = 9;
        ASSERT_EQ(qel_new_value_tuple(&k.t, capacity), 1) << capacity;
        EXPECT_EQ(k.t.count, 0);
        EXPECT_EQ(k.t.capacity, capacity);
        if (capacity > 0) {
            EXPECT_NE(k.t.elements, nullptr);
        }
    }
    Tuple k;
    // After a refused capacity the fields must still describe an empty tuple, because the
    // destructor of k frees it all the same.
    EXPECT_EQ(qel_new_value_tuple(&k.t, -1), 0);
    EXPECT_EQ(k.t.capacity, 0);
    EXPECT_EQ(k.t.elements, nullptr);
}

TEST(QelTuples, FreedSixteensArePooledUpToTheLimit)
{
    fill_pool();
    ASSERT_EQ(qel_tuple_pool_count(), QEL_TUPLE_POOL_MAX);

    // Taking one and giving it back keeps the pool full.
    qel_value_tuple t;
    ASSERT_EQ(qel_new_value_tuple(&t, 16), 1);
    EXPECT_EQ(qel_tuple_pool_count(), QEL_TUPLE_POOL_MAX - 1);
    EXPECT_EQ(t.capacity, 16);
    EXPECT_EQ(t.count, 0);
    // Freeing clears the pointer in the tuple but keeps its capacity of 16, so the address is
    // remembered here to recognise the array when the next request returns it.
    qel_value *pooled = t.elements;
    qel_free_value_tuple(&t);
    EXPECT_EQ(t.elements, nullptr);
    EXPECT_EQ(t.capacity, 16);
    EXPECT_EQ(qel_tuple_pool_count(), QEL_TUPLE_POOL_MAX);
    ASSERT_EQ(qel_new_value_tuple(&t, 16), 1);
    EXPECT_EQ(t.elements, pooled) << "the pool hands out its front array";

    // With 128 pooled a freed sixteen goes to the system.
    fill_pool();
    ASSERT_EQ(qel_tuple_pool_count(), QEL_TUPLE_POOL_MAX);
    // The array in t was taken out before the refill, so the pool holds 128 others and has no room
    // for it.
    qel_free_value_tuple(&t);
    EXPECT_EQ(qel_tuple_pool_count(), QEL_TUPLE_POOL_MAX);
    ASSERT_EQ(qel_new_value_tuple(&t, 16), 1);
    // The new array comes from the full pool, which did not receive the old one, so the addresses
    // must differ.
    EXPECT_NE(t.elements, pooled);
    qel_free_value_tuple(&t);
}

TEST(QelTuples, OtherCapacitiesAreNeverPooled)
{
    for (int capacity : {32, 15, 1}) {
        qel_value_tuple t;
        ASSERT_EQ(qel_new_value_tuple(&t, 16), 1);
        qel_free_value_tuple(&t); // at least one array is pooled now
        // With an array in the pool, a wrong take would lower this count; on an empty pool it
        // would go unseen.
        int pooled = qel_tuple_pool_count();
        ASSERT_EQ(qel_new_value_tuple(&t, capacity), 1);
        EXPECT_EQ(qel_tuple_pool_count(), pooled) << capacity;
        qel_free_value_tuple(&t);
        EXPECT_EQ(qel_tuple_pool_count(), pooled) << capacity;
    }
}

TEST(QelTuples, GrowingKeepsTheElements)
{
    Tuple k;
    ASSERT_EQ(qel_new_value_tuple(&k.t, 16), 1);
    for (int i = 0; i < 16; i++) {
        k.t.elements[i] = {};
        qel_set_const_cardinal(&k.t.elements[i], i * 7);
        k.t.count++;
    }
    ASSERT_EQ(qel_grow_value_tuple(&k.t, 32), 1);
    EXPECT_EQ(k.t.capacity, 32);
    EXPECT_EQ(k.t.count, 16);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(k.t.elements[i].cardinal, i * 7) << i;
    k.t.elements[31] = {};
    // Asking for less changes nothing.
    qel_value *elements = k.t.elements;
    EXPECT_EQ(qel_grow_value_tuple(&k.t, 20), 1);
    EXPECT_EQ(k.t.capacity, 32);
    EXPECT_EQ(k.t.elements, elements);
}

TEST(QelTuples, SwapExchangesContents)
{
    Tuple a, b;
    ASSERT_EQ(qel_new_value_tuple(&a.t, 16), 1);
    ASSERT_EQ(qel_new_value_tuple(&b.t, 3), 1);
    a.t.count = 2;
    // After the swap the destructors still free each array once, a through eb and b through ea.
    qel_value *ea = a.t.elements, *eb = b.t.elements;
    qel_swap_tuple_contents(&a.t, &b.t);
    EXPECT_EQ(a.t.capacity, 3);
    EXPECT_EQ(a.t.count, 0);
    EXPECT_EQ(a.t.elements, eb);
    EXPECT_EQ(b.t.capacity, 16);
    EXPECT_EQ(b.t.count, 2);
    EXPECT_EQ(b.t.elements, ea);
}

// A growable string released at the end.
struct Text {
    qel_var_sized_string s;
    explicit Text(int capacity) { qel_init_var_sized_string(&s, capacity); }
    ~Text() { qel_free_var_sized_string(&s); }
    std::string extracted() const
    {
        char *copy = qel_extract_string(&s);
        std::string out = copy;
        free(copy);
        return out;
    }
};

TEST(QelStrings, CapacityGrowsByHalfPlusOne)
{
    // A growth turns capacity c into c + c / 2 + 1 in integer arithmetic: 4 gives 4 + 2 + 1 = 7, 7
    // gives 7 + 3 + 1 = 11, and 128 gives 193. The added one is what lets a string of capacity 0
    // grow at all.
    const struct {
        int initial;
        std::vector<int> capacities; // after each growth
    } cases[] = {
        {0, {1, 2, 4, 7, 11, 17, 26}},
        {128, {193, 290, 436}},
        {1, {2, 4, 7}},
    };
    for (const auto &c : cases) {
        Text t(c.initial);
        EXPECT_EQ(t.s.capacity, c.initial);
        EXPECT_EQ(t.s.length, 0);
        std::vector<int> seen;
        std::string expected;
        while (seen.size() < c.capacities.size()) {
            int before = t.s.capacity;
            char ch = (char)('a' + expected.size() % 26);
            ASSERT_EQ(qel_add_char(&t.s, ch), 1);
            expected += ch;
            if (t.s.capacity != before)
                seen.push_back(t.s.capacity);
        }
        EXPECT_EQ(seen, c.capacities) << c.initial;
        EXPECT_EQ(t.s.length, (int)expected.size());
        EXPECT_EQ(t.extracted(), expected);
    }
}

TEST(QelStrings, ThreeCharactersIntoAnEmptyString)
{
    Text t(0);
    for (char c : {'x', 'y', 'z'})
        ASSERT_EQ(qel_add_char(&t.s, c), 1);
    EXPECT_EQ(t.s.capacity, 4);
    EXPECT_EQ(t.s.length, 3);
    char *copy = qel_extract_string(&t.s);
    ASSERT_NE(copy, nullptr);
    // Comparing four bytes covers the three letters and the zero byte after them, so the copy must
    // be terminated.
    EXPECT_EQ(memcmp(copy, "xyz", 4), 0);
    free(copy);
}

TEST(QelStrings, TextsAppendByteByByteAndExtractAlone)
{
    Text t(4);
    ASSERT_EQ(qel_add_string(&t.s, "draw "), 1);
    ASSERT_EQ(qel_add_string(&t.s, ""), 1);
    ASSERT_EQ(qel_add_string(&t.s, "line 1 2"), 1);
    ASSERT_EQ(qel_add_char(&t.s, '\xff'), 1);
    EXPECT_EQ(t.extracted(), "draw line 1 2\xff");
    EXPECT_EQ(t.s.length, 14);
    // Releasing leaves an empty string that can still be extracted, as "" and not as null. The
    // destructor of t releases it a second time, so a repeated release must do no harm.
    qel_free_var_sized_string(&t.s);
    EXPECT_EQ(t.s.capacity, 0);
    EXPECT_EQ(t.s.length, 0);
    EXPECT_EQ(t.extracted(), "");
}

} // namespace
