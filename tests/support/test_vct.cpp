// Pointer and string vectors: growth, element moves, copies, sorting,
// splitting and joining texts, and the two-vector lookup table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/str.h"
#include "support/vct.h"

namespace {

// Deletes the vector but not its elements, which suits the fake pointers of item() and plain
// texts.
struct VctDelete {
    void operator()(vct_t *v) const { vct_delete(v); }
};
// For vectors whose elements are strings they own; these go together with the vector.
struct VctsDelete {
    void operator()(vct_t *v) const { vcts_delete(v); }
};
using VctPtr = std::unique_ptr<vct_t, VctDelete>;
using VctsPtr = std::unique_ptr<vct_t, VctsDelete>;

// Distinct fake elements; never dereferenced.
void *item(intptr_t n)
{
    // item(0) is the null pointer and number() turns null back into 0, so a 0 in an expected list
    // stands for an empty slot.
    return reinterpret_cast<void *>(n * 16);
}

intptr_t number(void *p)
{
    return reinterpret_cast<intptr_t>(p) / 16;
}

// Reads only the elements below size; tail_is_null covers the slots after them.
std::vector<intptr_t> numbers(vct_t *v)
{
    std::vector<intptr_t> out;
    for (int i = 0; i < vct_size(v); i++)
        out.push_back(number(vct_get(v, static_cast<unsigned>(i))));
    return out;
}

// plain says what the elements are: C strings taken as they stand, or string objects read through
// vcts_get. An empty slot becomes "<null>", which keeps it apart from an empty text.
std::vector<std::string> texts(vct_t *v, bool plain = false)
{
    std::vector<std::string> out;
    for (int i = 0; i < vct_size(v); i++) {
        const char *t = plain ? static_cast<const char *>(vct_get(v, static_cast<unsigned>(i)))
                              : vcts_get(v, static_cast<unsigned>(i));
        out.push_back(t != nullptr ? t : "<null>");
    }
    return out;
}

// Checks the rule that slots from size up to capacity are null. It reads items directly because
// vct_get answers null there whatever the slot holds.
bool tail_is_null(vct_t *v)
{
    for (int i = v->size; i < v->capacity; i++)
        if (v->items[i] != nullptr)
            return false;
    return true;
}

VctsPtr strings(std::initializer_list<const char *> list)
{
    VctsPtr v(vct_new(0));
    for (const char *t : list)
        vcts_append(v.get(), t, 0);
    return v;
}

using Nums = std::vector<intptr_t>;
using Texts = std::vector<std::string>;

// ---- pointer vectors -----------------------------------------------------

TEST(Vct, GrowthStepsAreMaxOfCapacityAnd32)
{
    // The step is max(capacity, 32), taken once from the capacity before the call and added until
    // the index fits. From 100, index 450 needs four steps of 100 and ends at 500, where repeated
    // doubling would reach 800. From 0, index 1000 takes 32 steps of 32 and gives 1024.
    const struct {
        int initial;
        unsigned index;
        int capacity;
    } cases[] = {
        {0, 0, 32}, {0, 31, 32}, {0, 32, 64}, {0, 1000, 1024}, {32, 32, 64},
        {64, 64, 128}, {64, 200, 256}, {10, 10, 42}, {10, 9, 10}, {100, 450, 500},
    };
    for (const auto &c : cases) {
        VctPtr v(vct_new(c.initial));
        EXPECT_EQ(v->capacity, c.initial);
        ASSERT_EQ(vct_set(v.get(), c.index, item(1)), 0);
        EXPECT_EQ(v->capacity, c.capacity) << c.initial << " at " << c.index;
        EXPECT_EQ(v->size, static_cast<int>(c.index) + 1);
        EXPECT_TRUE(tail_is_null(v.get()));
    }
}

TEST(Vct, SetPastTheEndLeavesNullsBetween)
{
    VctPtr v(vct_new(0));
    ASSERT_EQ(vct_set(v.get(), 5, item(9)), 0);
    EXPECT_EQ(numbers(v.get()), (Nums{0, 0, 0, 0, 0, 9}));
    ASSERT_EQ(vct_set(v.get(), 2, item(3)), 0); // inside: size stays
    EXPECT_EQ(vct_size(v.get()), 6);
    EXPECT_EQ(vct_get(v.get(), 2), item(3));
    // Between size and capacity, and past the capacity: null, no error.
    EXPECT_EQ(vct_get(v.get(), 6), nullptr);
    EXPECT_EQ(vct_get(v.get(), 31), nullptr);
    EXPECT_EQ(vct_get(v.get(), 32), nullptr);
    // The index is unsigned, so -1 arrives as the largest value and has to count as past the end.
    EXPECT_EQ(vct_get(v.get(), static_cast<unsigned>(-1)), nullptr);
}

TEST(Vct, ImpossibleIndexFailsAndKeepsTheVector)
{
    VctPtr v(vct_new(4));
    vct_append(v.get(), item(1));
    // Both indexes must be refused before anything is changed. For 0x7FFFFFFF the new size, index
    // + 1, would no longer fit in an int.
    EXPECT_EQ(vct_set(v.get(), static_cast<unsigned>(-1), item(2)), -1);
    EXPECT_EQ(vct_set(v.get(), 0x7FFFFFFFu, item(2)), -1);
    EXPECT_EQ(v->capacity, 4);
    EXPECT_EQ(numbers(v.get()), Nums{1});
}

TEST(Vct, InsertAndRemoveMoveTheElements)
{
    VctPtr v(vct_new(0));
    for (int i = 1; i <= 3; i++)
        vct_append(v.get(), item(i));
    EXPECT_EQ(vct_insert(v.get(), 1, item(7)), 0);
    EXPECT_EQ(numbers(v.get()), (Nums{1, 7, 2, 3}));
    EXPECT_EQ(vct_insert(v.get(), 4, item(8)), 0); // at size: appends
    EXPECT_EQ(vct_insert(v.get(), 6, item(9)), -1); // past size
    EXPECT_EQ(numbers(v.get()), (Nums{1, 7, 2, 3, 8}));
    // Removing moves the later elements down, so indexes shift between calls. Here {1, 7, 2, 3, 8}
    // becomes {7, 2, 3, 8}, the next call takes the 8 at index 3, and a further removal at 3 fails
    // because the size is then 3.
    EXPECT_EQ(vct_remove(v.get(), 0), 0);
    EXPECT_EQ(vct_remove(v.get(), 3), 0); // the last: its slot becomes null
    EXPECT_EQ(numbers(v.get()), (Nums{7, 2, 3}));
    EXPECT_EQ(vct_get(v.get(), 3), nullptr);
    EXPECT_EQ(vct_remove(v.get(), 3), -1);
    EXPECT_TRUE(tail_is_null(v.get()));
}

TEST(Vct, InsertIntoAFullVectorGrowsIt)
{
    VctPtr v(vct_new(2));
    vct_append(v.get(), item(1));
    vct_append(v.get(), item(2));
    EXPECT_EQ(vct_insert(v.get(), 0, item(0)), 0);
    // The capacity of 2 grows by the minimum step: 2 + 32 = 34. The null element just inserted
    // counts towards the size like any other.
    EXPECT_EQ(v->capacity, 34);
    EXPECT_EQ(numbers(v.get()), (Nums{0, 1, 2}));
    VctPtr empty(vct_new(0));
    EXPECT_EQ(vct_insert(empty.get(), 0, item(5)), 0);
    EXPECT_EQ(numbers(empty.get()), Nums{5});
}

// Log of the elements passed to destroy, in call order. Tests share it, so each one that uses it
// clears it first.
std::vector<intptr_t> destroyed;

void destroy(void *p)
{
    destroyed.push_back(number(p));
}

TEST(Vct, DestructorsSeeEveryElement)
{
    destroyed.clear();
    // A raw pointer, because vct_delete_destruct ends the vector's life and a VctPtr would delete
    // it again.
    vct_t *v = vct_new(0);
    vct_append(v, item(1));
    vct_append(v, nullptr);
    vct_append(v, item(3));
    EXPECT_EQ(vct_remove_destruct(v, 0, destroy), 0);
    EXPECT_EQ(destroyed, Nums{1});
    EXPECT_EQ(vct_remove_destruct(v, 5, destroy), -1);
    EXPECT_EQ(destroyed, Nums{1});
    EXPECT_EQ(vct_delete_destruct(v, destroy), 0);
    // The log goes on from the removal above, which left the 1. The 0 shows that the destructor is
    // also called for a null element, so destructors passed here must accept null.
    EXPECT_EQ(destroyed, (Nums{1, 0, 3}));
    EXPECT_EQ(vct_delete_destruct(nullptr, destroy), -1);
}

TEST(Vct, FindAndSearchGiveTheLastMatch)
{
    VctPtr v(vct_new(0));
    for (int n : {4, 5, 4, 6})
        vct_append(v.get(), item(n));
    // Item 4 stands at 0 and 2, and the higher index wins.
    EXPECT_EQ(vct_find(v.get(), item(4)), 2);
    EXPECT_EQ(vct_find(v.get(), item(9)), -1);
    EXPECT_EQ(vct_find(nullptr, item(4)), -1);
    // The callback gets the element first and the key second, and returns 0 for a match. Above 4
    // lie the 5 at index 1 and the 6 at index 3, so the answer is 3.
    auto above = [](void *elem, void *key) { return number(elem) > number(key) ? 0 : 1; };
    EXPECT_EQ(vct_search(v.get(), item(4), above), 3);
    EXPECT_EQ(vct_search(v.get(), item(6), above), -1);
}

TEST(Vct, GrowAndResizeKeepTheElements)
{
    VctPtr v(vct_new(4));
    vct_append(v.get(), item(1));
    vct_append(v.get(), item(2));
    // vct_grow takes a change and vct_resize a new capacity: 4 + 10 = 14, then 14 - 11 = 3.
    // Neither may go below the size, so from 3 a change of -2 fails with two elements stored.
    EXPECT_EQ(vct_grow(v.get(), 10), 0);
    EXPECT_EQ(v->capacity, 14);
    EXPECT_EQ(vct_grow(v.get(), -11), 0);
    EXPECT_EQ(v->capacity, 3);
    EXPECT_EQ(vct_grow(v.get(), -3), -1); // would leave no slot
    EXPECT_EQ(vct_grow(v.get(), -2), -1); // below the size
    EXPECT_EQ(vct_resize(v.get(), 3), 0);
    EXPECT_EQ(vct_resize(v.get(), 0), -1);
    EXPECT_EQ(vct_resize(v.get(), 1), -1); // below the size
    EXPECT_EQ(vct_resize(v.get(), 40), 0);
    EXPECT_EQ(v->capacity, 40);
    EXPECT_EQ(numbers(v.get()), (Nums{1, 2}));
    EXPECT_TRUE(tail_is_null(v.get()));

    VctPtr empty(vct_new(0));
    // A capacity of 0 is accepted here because the vector already has it; above, with elements
    // stored, it was refused.
    EXPECT_EQ(vct_resize(empty.get(), 0), 0);
    EXPECT_EQ(vct_grow(empty.get(), -1), -1);
}

TEST(Vct, FlushKeepsTheCapacity)
{
    VctPtr v(vct_new(0));
    // Index 40 takes two steps of 32, hence the capacity of 64 that survives the flush.
    vct_set(v.get(), 40, item(1));
    EXPECT_EQ(vct_flush(v.get()), v.get());
    EXPECT_EQ(vct_size(v.get()), 0);
    EXPECT_EQ(v->capacity, 64);
    EXPECT_TRUE(tail_is_null(v.get()));
    EXPECT_EQ(vct_flush(nullptr), nullptr);
}

void *twice(void *p)
{
    return item(number(p) * 2);
}

TEST(Vct, CopyTakesCapacityAndSize)
{
    VctPtr src(vct_new(50));
    vct_append(src.get(), item(1));
    vct_append(src.get(), nullptr);
    vct_append(src.get(), item(3));
    VctPtr dst(vct_new(0));
    vct_append(dst.get(), item(99));
    // The old contents of dst are replaced, not extended: item 99 is gone. Without a callback the
    // element pointers themselves are taken over.
    EXPECT_EQ(vct_copy(dst.get(), src.get(), nullptr), dst.get());
    EXPECT_EQ(numbers(dst.get()), (Nums{1, 0, 3}));
    EXPECT_GE(dst->capacity, 50);
    EXPECT_TRUE(tail_is_null(dst.get()));
    // The callback's results are stored in place of the source elements, so 1 and 3 become 2 and
    // 6.
    EXPECT_EQ(vct_copy(dst.get(), src.get(), twice), dst.get());
    EXPECT_EQ(numbers(dst.get()), (Nums{2, 0, 6}));
    // A null source empties the destination and still returns it; a null destination gives null.
    EXPECT_EQ(vct_copy(dst.get(), nullptr, nullptr), dst.get());
    EXPECT_EQ(vct_size(dst.get()), 0);
    EXPECT_EQ(vct_copy(nullptr, src.get(), nullptr), nullptr);
}

TEST(Vct, PackDropsNullElements)
{
    VctPtr src(vct_new(0));
    for (intptr_t n : {0, 1, 0, 2, 3, 0})
        vct_append(src.get(), n != 0 ? item(n) : nullptr);
    VctPtr dst(vct_new(2));
    vct_append(dst.get(), item(9));
    EXPECT_EQ(vct_pack(dst.get(), src.get(), nullptr), dst.get());
    EXPECT_EQ(numbers(dst.get()), (Nums{1, 2, 3}));
    // Three of the six source elements are not null, so 2 + 3 = 5.
    EXPECT_EQ(dst->capacity, 5); // raised by the count
    // Nulls are dropped by looking at the source, before the callback runs. A null that the
    // callback returns is therefore kept as an element, giving {1, 0, 3}.
    auto drop_two = [](void *p) -> void * { return number(p) == 2 ? nullptr : p; };
    vct_pack(dst.get(), src.get(), drop_two);
    EXPECT_EQ(numbers(dst.get()), (Nums{1, 0, 3}));
    EXPECT_TRUE(tail_is_null(dst.get()));
}

TEST(Vct, ForeachRunsInOrder)
{
    destroyed.clear();
    VctPtr v(vct_new(0));
    for (int n : {3, 1, 2})
        vct_append(v.get(), item(n));
    EXPECT_EQ(vct_foreach(v.get(), destroy), v.get());
    EXPECT_EQ(destroyed, (Nums{3, 1, 2}));
    EXPECT_EQ(vct_foreach(nullptr, destroy), nullptr);
}

// Counts the calls of by_number. The sort test sets it to 0 before each sort to tell the two
// algorithms apart.
int comparisons;

int by_number(void *a, void *b)
{
    comparisons++;
    return number(a) < number(b) ? -1 : number(a) > number(b) ? 1 : 0;
}

TEST(Vct, SortIsAscendingOnBothSidesOfFifteen)
{
    // The fixed seed gives the same input on every run.
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 14, 15, 16, 200}) {
        VctPtr v(vct_new(0));
        Nums want;
        for (int i = 0; i < n; i++) {
            // Values run from 1 to 50, so no element is null and 200 elements are sure to contain
            // duplicates.
            const intptr_t x = static_cast<intptr_t>(rng() % 50) + 1;
            vct_append(v.get(), item(x));
            want.push_back(x);
        }
        std::sort(want.begin(), want.end());
        comparisons = 0;
        vct_sort(v.get(), by_number);
        EXPECT_EQ(numbers(v.get()), want) << n << " elements";
        // Up to 14 the exchange sort compares every pair.
        if (n == 14) {
            // Every pair once makes 14 * 13 / 2 = 91 comparisons.
            EXPECT_EQ(comparisons, 14 * 13 / 2);
        }
        // From 15 elements on another method takes over, so the count must not be the 105 of
        // comparing every pair.
        if (n == 15) {
            EXPECT_NE(comparisons, 15 * 14 / 2);
        }
    }
    vct_sort(nullptr, by_number);
}

// key is what gets sorted, tag holds the record's starting position, and pad stays -1 unless bytes
// of different records get mixed.
struct Rec {
    int key;
    int tag;
    int pad;
};

int by_key(const void *a, const void *b)
{
    const int x = static_cast<const Rec *>(a)->key, y = static_cast<const Rec *>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

TEST(Vct, QsortSortsRecordsOfAnyWidth)
{
    std::mt19937 rng(11);
    // Besides ordinary input these cover no record, a single one, sorted and reversed order, and
    // 300 equal keys.
    const std::vector<std::vector<int>> inputs = {
        {}, {5}, {2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 8, 7, 6, 5, 4, 3, 2, 1},
        std::vector<int>(300, 4),
    };
    std::vector<std::vector<int>> all = inputs;
    std::vector<int> random(3000);
    for (int &x : random)
        x = static_cast<int>(rng() % 1000);
    all.push_back(random);
    for (const auto &keys : all) {
        std::vector<Rec> recs;
        for (size_t i = 0; i < keys.size(); i++)
            recs.push_back({keys[i], static_cast<int>(i), -1});
        // For the empty input data() may be null, so a count of 0 must not touch the base address.
        jvr_qsort(recs.data(), static_cast<unsigned>(recs.size()), sizeof(Rec), by_key);
        std::vector<int> got, tags;
        for (const Rec &r : recs) {
            got.push_back(r.key);
            tags.push_back(r.tag);
            EXPECT_EQ(r.pad, -1);
        }
        std::vector<int> want = keys;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        // The sorted tags must be exactly 0 to n - 1, so no record was lost or doubled. The order
        // among equal keys is not checked, and callers should not take the sort to be stable.
        std::sort(tags.begin(), tags.end()); // records moved whole
        for (size_t i = 0; i < tags.size(); i++)
            ASSERT_EQ(tags[i], static_cast<int>(i));
    }
}

// A comparison that sorts a vector of its own while the outer sort runs.
int nested_cmp(void *a, void *b)
{
    VctPtr inner(vct_new(0));
    // Twenty elements inside and sixteen outside both exceed the limit of the exchange sort, so
    // the same algorithm runs within itself. State that it kept outside the call would be
    // overwritten by the inner sort.
    for (int n = 20; n > 0; n--)
        vct_append(inner.get(), item(n));
    vct_sort(inner.get(), by_number);
    return by_number(a, b);
}

TEST(Vct, SortMayNest)
{
    VctPtr v(vct_new(0));
    Nums want;
    for (int n = 16; n > 0; n--) {
        vct_append(v.get(), item(n));
        // The numbers come in falling order and each goes to the front, so want ends up ascending.
        want.insert(want.begin(), n);
    }
    vct_sort(v.get(), nested_cmp);
    EXPECT_EQ(numbers(v.get()), want);
}

// On a null vector the changing calls and the search answer -1, vct_get and vct_pack give null,
// and the size is 0.
TEST(Vct, NullVectorAnswers)
{
    int dummy;
    EXPECT_EQ(vct_delete(nullptr), -1);
    EXPECT_EQ(vct_set(nullptr, 0, &dummy), -1);
    EXPECT_EQ(vct_append(nullptr, &dummy), -1);
    EXPECT_EQ(vct_insert(nullptr, 0, &dummy), -1);
    EXPECT_EQ(vct_remove(nullptr, 0), -1);
    EXPECT_EQ(vct_get(nullptr, 0), nullptr);
    EXPECT_EQ(vct_size(nullptr), 0);
    EXPECT_EQ(vct_grow(nullptr, 1), -1);
    EXPECT_EQ(vct_resize(nullptr, 1), -1);
    EXPECT_EQ(vct_pack(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(vct_search(nullptr, &dummy, [](void *, void *) { return 0; }), -1);
}

// ---- string vectors ------------------------------------------------------

TEST(Vcts, SetAppendInsertRemove)
{
    VctsPtr v(vct_new(0));
    EXPECT_EQ(vcts_append(v.get(), "one", 0), 0);
    EXPECT_EQ(vcts_append(v.get(), "three", 2), 0); // cap is only a start
    EXPECT_EQ(vcts_insert(v.get(), 1, "two", 0), 0);
    EXPECT_EQ(texts(v.get()), (Texts{"one", "two", "three"}));
    EXPECT_EQ(vcts_set(v.get(), 0, "uno", 0), 0); // replaces (and deletes) "one"
    // Index 4 lies one past the next free slot, so slot 3 stays null and the size becomes 5.
    EXPECT_EQ(vcts_set(v.get(), 4, "five", 100), 0);
    EXPECT_EQ(texts(v.get()), (Texts{"uno", "two", "three", "<null>", "five"}));
    // The last argument is the string's starting capacity, which is kept when the text is shorter.
    EXPECT_EQ(static_cast<str_t *>(vct_get(v.get(), 4))->capacity, 100);
    EXPECT_EQ(vcts_remove(v.get(), 1), 0);
    EXPECT_EQ(vcts_remove(v.get(), 9), -1);
    EXPECT_EQ(vcts_insert(v.get(), 9, "far", 0), -1);
    EXPECT_EQ(texts(v.get()), (Texts{"uno", "three", "<null>", "five"}));
    // An empty slot inside the vector and an index far past its end both read as null.
    EXPECT_EQ(vcts_get(v.get(), 2), nullptr);
    EXPECT_EQ(vcts_get(v.get(), 40), nullptr);
    EXPECT_EQ(vcts_set(nullptr, 0, "x", 0), -1);
    EXPECT_EQ(vcts_append(nullptr, "x", 0), -1);
    EXPECT_EQ(vcts_insert(nullptr, 0, "x", 0), -1);
    EXPECT_EQ(vcts_delete(nullptr), -1);
}

TEST(Vcts, SplitCopies)
{
    // result is the number of pieces, or -2 as soon as max pieces are stored, even if the text
    // ends there: "a\nb" with max 2 yields both pieces and -2. A null separator means a newline. A
    // separator at the end adds no empty piece, while one at the start or two in a row do.
    const struct {
        const char *text;
        const char *sep;
        unsigned max;
        int result;
        Texts pieces;
    } cases[] = {
        {"a\nb\n", nullptr, 10, 2, {"a", "b"}},
        {"a\n\nb", nullptr, 10, 3, {"a", "", "b"}},
        {"a\nb", nullptr, 2, -2, {"a", "b"}},
        {"a\nb\nc", nullptr, 2, -2, {"a", "b"}},
        {"\na", nullptr, 10, 2, {"", "a"}},
        {"single", nullptr, 10, 1, {"single"}},
        {"x::y::", "::", 10, 2, {"x", "y"}},
        {"a,b", "", 10, 1, {"a,b"}}, // an empty separator never matches
    };
    for (const auto &c : cases) {
        // The function takes a writable text, so each case works on its own copy, which also
        // allows the comparison afterwards.
        std::string text = c.text;
        vct_t *out = nullptr;
        EXPECT_EQ(vcts_splitstring(&out, text.data(), c.sep, c.max, 0), c.result) << c.text;
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(texts(out), c.pieces) << c.text;
        EXPECT_EQ(text, c.text); // copy mode leaves the text alone
        // The call creates the vector and the caller deletes it; in copy mode the strings go with
        // it.
        vcts_delete(out);
    }
}

TEST(Vcts, SplitInPlacePointsIntoTheText)
{
    char text[] = "ab::cd::e";
    vct_t *out = nullptr;
    // Splitting in place overwrites the separators: "ab" ends at the '\0' written to index 2, and
    // "cd" starts at index 4, behind the two-character separator. The pieces stay valid only as
    // long as text does.
    EXPECT_EQ(vcts_splitstring(&out, text, "::", 10, VCTS_PLAIN), 3);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(texts(out, true), (Texts{"ab", "cd", "e"}));
    EXPECT_EQ(vct_get(out, 0), text);
    EXPECT_EQ(vct_get(out, 1), text + 4);
    EXPECT_EQ(text[2], '\0');
    // Only the vector is deleted, since its elements point into the local array.
    vct_delete(out);
}

TEST(Vcts, SplitWithNothingToStore)
{
    // Starts with a junk address, so the checks below prove that the call sets out to null when it
    // stores nothing.
    vct_t *out = reinterpret_cast<vct_t *>(1);
    char empty[] = "";
    EXPECT_EQ(vcts_splitstring(&out, empty, nullptr, 10, 0), -1);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<vct_t *>(1);
    EXPECT_EQ(vcts_splitstring(&out, nullptr, nullptr, 10, 0), -1);
    EXPECT_EQ(out, nullptr);
    char text[] = "a\nb";
    // With max 0 the limit is reached at once: -2 as for a full vector, but none is handed out.
    EXPECT_EQ(vcts_splitstring(&out, text, nullptr, 0, 0), -2);
    EXPECT_EQ(out, nullptr);
}

TEST(Vcts, JoinFollowsEveryElementWithTheSeparator)
{
    VctsPtr v = strings({"a", "b"});
    char dst[16];
    std::memset(dst, 'X', sizeof dst);
    // "a,b," takes 5 bytes with its terminator, yet 5 is refused and 6 accepted, so one byte to
    // spare is needed. On -2 the destination keeps the elements that fitted, each with its
    // separator, and is terminated.
    EXPECT_EQ(vcts_joinstring(v.get(), ",", dst, 5, 0), -2);
    EXPECT_STREQ(dst, "a,");
    EXPECT_EQ(vcts_joinstring(v.get(), ",", dst, 6, 0), 0);
    EXPECT_STREQ(dst, "a,b,");
    // As in splitting, a null separator means a newline.
    EXPECT_EQ(vcts_joinstring(v.get(), nullptr, dst, sizeof dst, 0), 0);
    EXPECT_STREQ(dst, "a\nb\n");
    dst[0] = 'X';
    EXPECT_EQ(vcts_joinstring(v.get(), ",", dst, 0, 0), -2); // nothing written
    EXPECT_EQ(dst[0], 'X');
    // Null arguments give -1, which tells them from -2 for lack of room.
    EXPECT_EQ(vcts_joinstring(nullptr, ",", dst, sizeof dst, 0), -1);
    EXPECT_EQ(vcts_joinstring(v.get(), ",", nullptr, 10, 0), -1);

    vcts_set(v.get(), 3, "d", 0); // slot 2 stays empty
    EXPECT_EQ(vcts_joinstring(v.get(), "-", dst, sizeof dst, 0), 0);
    // The empty slot adds no text but still its separator, hence the two dashes after b.
    EXPECT_STREQ(dst, "a-b--d-");
}

TEST(Vcts, JoinPlainTextsAndDeleteAfterwards)
{
    vct_t *plain = vct_new(0);
    vct_append(plain, const_cast<char *>("x"));
    vct_append(plain, const_cast<char *>("yz"));
    char dst[16];
    // The plain vector is deleted, not its texts (the sanitizer would see it).
    EXPECT_EQ(vcts_joinstring(plain, "/", dst, sizeof dst, VCTS_PLAIN | VCTS_DELETE), 0);
    EXPECT_STREQ(dst, "x/yz/");

    // VCTS_DELETE makes the join delete the vector, so release() gives up ownership first;
    // otherwise it would be deleted twice.
    vct_t *owned = strings({"long text", "more"}).release();
    EXPECT_EQ(vcts_joinstring(owned, "/", dst, 8, VCTS_DELETE), -2); // deleted all the same
    // "long text/" needs 10 characters and the room is 8, so not even the first element is
    // written, only the terminator.
    EXPECT_STREQ(dst, "");
}

// vcts_sort passes the texts themselves to the callback, whereas vct_sort passes the element
// pointers.
int text_order(const char *a, const char *b)
{
    return std::strcmp(a, b);
}

TEST(Vcts, SortByText)
{
    VctsPtr v = strings({"pear", "apple", "fig", "banana"});
    vcts_set(v.get(), 5, "cherry", 0); // slot 4 empty: sorts as ""
    vcts_sort(v.get(), text_order);
    EXPECT_EQ(texts(v.get()), (Texts{"<null>", "apple", "banana", "cherry", "fig", "pear"}));
    vcts_sort(nullptr, text_order);
}

TEST(Vcts, ConvertBothWays)
{
    vct_t *plain = vct_new(8);
    vct_append(plain, const_cast<char *>("alpha"));
    vct_append(plain, nullptr);
    vct_append(plain, const_cast<char *>("gamma"));
    // The second argument picks the direction, 1 for strings and 0 for plain texts; the third
    // deletes the source. The result's capacity is cut to the three elements, not the 8 of the
    // source.
    VctsPtr owned(vcts_convert(plain, 1, 1)); // plain is deleted
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->capacity, 3);
    EXPECT_EQ(texts(owned.get()), (Texts{"alpha", "<null>", "gamma"}));
    EXPECT_EQ(static_cast<str_t *>(vct_get(owned.get(), 0))->capacity, 10);

    // With the source kept, the view holds pointers into owned's strings and copies nothing. It
    // must not outlive owned, and being declared later it is destroyed first.
    VctPtr view(vcts_convert(owned.get(), 0, 0)); // C strings of the strings
    EXPECT_EQ(texts(view.get(), true), (Texts{"alpha", "<null>", "gamma"}));
    EXPECT_EQ(vct_get(view.get(), 0), vcts_get(owned.get(), 0));

    // Deleting the strings as well: the texts handed back are heap copies.
    vct_t *copies = vcts_convert(vcts_dup(owned.get()), 0, 1);
    EXPECT_EQ(texts(copies, true), (Texts{"alpha", "<null>", "gamma"}));
    // The caller has to free each copied text as well as the vector. The empty slot does no harm,
    // since free accepts null.
    vct_delete_destruct(copies, [](void *p) { std::free(p); });
    EXPECT_EQ(vcts_convert(nullptr, 1, 0), nullptr);
}

TEST(Vcts, DupCopiesEveryString)
{
    VctsPtr v(vct_new(50));
    vcts_append(v.get(), "one", 0);
    vcts_set(v.get(), 2, "three", 0);
    VctsPtr d(vcts_dup(v.get()));
    ASSERT_NE(d, nullptr);
    // The copy's capacity is the size 3, not the 50 of the source, and the empty slot stays empty.
    EXPECT_EQ(d->capacity, 3);
    EXPECT_EQ(texts(d.get()), (Texts{"one", "<null>", "three"}));
    // Different addresses show that each string has storage of its own, so either vector can be
    // deleted first.
    EXPECT_NE(vcts_get(d.get(), 0), vcts_get(v.get(), 0));
    EXPECT_EQ(vcts_dup(nullptr), nullptr);
}

// ---- lookup table --------------------------------------------------------

TEST(VctsHash, FindAndDeletePairs)
{
    // Two parallel vectors: the key at an index belongs to the data at the same index. Both start
    // as null and are created with the first pair.
    vcts_hash_t h{nullptr, nullptr};
    // Only the addresses serve as keys, so the values are never set.
    int k1, k2, k3;
    // abc and abc2 hold the same text at different addresses, which separates the search by
    // pointer from the search by text. Being local arrays, they must not be freed when a pair is
    // deleted.
    char abc[] = "ABC", def[] = "def", abc2[] = "ABC";
    EXPECT_EQ(vcts_hash_init(&h, &k1, abc), 0);
    ASSERT_NE(h.keys, nullptr);
    EXPECT_EQ(h.keys->capacity, 20);
    EXPECT_EQ(h.data->capacity, 20);
    vcts_hash_init(&h, &k2, def);
    vcts_hash_init(&h, &k3, abc2);
    vcts_hash_init(&h, &k1, def); // a later pair of the same key

    // The pairs are now k1/abc, k2/def, k3/abc2 and k1/def. The search by key takes the last
    // match, so k1 gives def and hides abc.
    EXPECT_EQ(vcts_hash_findbykey(&h, &k1), def);
    EXPECT_EQ(vcts_hash_findbykey(&h, &k3), abc2);
    EXPECT_EQ(vcts_hash_findbykey(&h, &h), nullptr);

    char abc_lower[] = "abc";
    // how is 0 for the same pointer, 1 for equal text and 2 for equal text ignoring case. The
    // pointer search returns the last match and the text searches the first: def by pointer is
    // found at index 3 with k1, but "DEF" at index 1 with k2.
    const struct {
        const void *data;
        int how;
        void *key;
    } finds[] = {
        {abc2, 0, &k3},     // same pointer, last
        {def, 0, &k1},      // last pair holding def
        {"ABC", 1, &k1},    // first equal text
        {abc_lower, 1, nullptr},
        {abc_lower, 2, &k1}, // ignoring case
        {"DEF", 2, &k2},
        {abc, 3, nullptr},   // unknown how
        {nullptr, 1, nullptr},
    };
    for (const auto &f : finds)
        EXPECT_EQ(vcts_hash_findbydata(&h, f.data, f.how), f.key) << f.how;

    EXPECT_EQ(vcts_hash_deletebykey(&h, &k1), &h); // the last k1 pair
    EXPECT_EQ(vct_size(h.keys), 3);
    // With the later pair gone, the earlier one with the same key is visible again.
    EXPECT_EQ(vcts_hash_findbykey(&h, &k1), abc);
    // Ignoring case, the first match is k1/abc at index 0 and not k3/abc2, so k1 disappears and
    // k2/def and k3/abc2 remain.
    vcts_hash_deletebydata(&h, "abc", 2);
    EXPECT_EQ(vcts_hash_findbykey(&h, &k1), nullptr);
    vcts_hash_deletebyindex(&h, 7); // no such index: nothing changes
    EXPECT_EQ(vct_size(h.data), 2);
    // Takes k2/def. One pair is left, so both vectors must still exist.
    vcts_hash_deletebyindex(&h, 0);
    EXPECT_NE(h.keys, nullptr);
    vcts_hash_deletebydata(&h, abc2, 0); // the last pair: both vectors go
    EXPECT_EQ(h.keys, nullptr);
    EXPECT_EQ(h.data, nullptr);
    // Lookups must cope with the null vectors of an emptied table and find nothing.
    EXPECT_EQ(vcts_hash_findbykey(&h, &k3), nullptr);
    EXPECT_EQ(vcts_hash_findbydata(&h, "ABC", 1), nullptr);
}

} // namespace
