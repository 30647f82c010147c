// Growable strings: capacities and growth, appending, binary contents,
// truncation and padding, and the null-string answers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "support/str.h"

namespace {

struct StrDelete {
    void operator()(str_t *s) const { str_delete(s); }
};
using StrPtr = std::unique_ptr<str_t, StrDelete>;

// The string's bytes, NULs included.
std::string bytes(str_t *s)
{
    return std::string(s->buf, static_cast<size_t>(str_len(s)));
}

TEST(Str, NewCapacityIsAtLeastTen)
{
    const struct {
        int asked, capacity;
    } cases[] = {{0, 10}, {-5, 10}, {9, 10}, {10, 10}, {11, 11}, {100, 100}};
    for (const auto &c : cases) {
        StrPtr s(str_new(c.asked));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->capacity, c.capacity) << c.asked;
        EXPECT_EQ(str_len(s.get()), 0);
        EXPECT_STREQ(str(s.get()), "");
    }
}

TEST(Str, NewsetCapacityRoundsTheTextUpToWords)
{
    const struct {
        const char *text;
        int capacity;
    } cases[] = {
        {"", 10},
        {"abcdefghi", 12},    // 9 bytes + NUL = 10 -> 12
        {"abcdefghijk", 12},  // 11 bytes
        {"abcdefghijkl", 16}, // 12 bytes
        {"abcdefghijklmno", 16},
    };
    for (const auto &c : cases) {
        StrPtr s(str_newset(c.text));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->capacity, c.capacity) << c.text;
        EXPECT_STREQ(str(s.get()), c.text);
        EXPECT_EQ(str_len(s.get()), static_cast<int>(std::strlen(c.text)));
    }
    EXPECT_EQ(str_newset(nullptr), nullptr);
}

TEST(Str, GrowthTakesTheSmallestMultipleAboveTheNeed)
{
    StrPtr s(str_new(10));
    for (int i = 0; i < 9; i++)
        ASSERT_EQ(str_add(s.get(), 'a' + i), 0);
    EXPECT_EQ(s->capacity, 10);
    ASSERT_EQ(str_add(s.get(), 'j'), 0); // the tenth byte would fill it
    EXPECT_EQ(s->capacity, 20);
    EXPECT_STREQ(str(s.get()), "abcdefghij");

    StrPtr t(str_new(10));
    ASSERT_EQ(str_addstr(t.get(), "0123456789012345678901234"), 0); // 25 bytes
    EXPECT_EQ(t->capacity, 30);
    ASSERT_EQ(str_addstr(t.get(), "abcde"), 0); // 30 bytes need 60
    EXPECT_EQ(t->capacity, 60);
    EXPECT_STREQ(str(t.get()), "0123456789012345678901234abcde");
}

TEST(Str, ReserveLeavesRoomForTheTerminator)
{
    StrPtr s(str_new(10));
    EXPECT_EQ(str_reserve(s.get(), 9), 0);
    EXPECT_EQ(s->capacity, 10);
    EXPECT_EQ(str_reserve(s.get(), 10), 0);
    EXPECT_EQ(s->capacity, 20);
    EXPECT_EQ(str_reserve(s.get(), 45), 0);
    EXPECT_EQ(s->capacity, 60);
}

TEST(Str, FailedGrowthChangesNothing)
{
    StrPtr s(str_newset("keep"));
    EXPECT_EQ(str_reserve(s.get(), UINT_MAX), -1);
    EXPECT_EQ(str_addbin(s.get(), "x", UINT_MAX), -1);
    EXPECT_EQ(str_setlen(s.get(), INT_MAX), -1);
    EXPECT_EQ(s->capacity, 10);
    EXPECT_STREQ(str(s.get()), "keep");
}

TEST(Str, SetReplacesAndClearKeepsCapacity)
{
    StrPtr s(str_newset("a longer text than ten"));
    const int cap = s->capacity;
    EXPECT_EQ(str_set(s.get(), "short"), 0);
    EXPECT_STREQ(str(s.get()), "short");
    EXPECT_EQ(s->capacity, cap);
    EXPECT_EQ(str_clear(s.get()), 0);
    EXPECT_EQ(str_len(s.get()), 0);
    EXPECT_EQ(s->capacity, cap);
    EXPECT_EQ(str_set(s.get(), str(s.get())), 0); // its own (empty) text
    EXPECT_STREQ(str(s.get()), "");
}

TEST(Str, SetlenTruncatesOrPadsWithBlanks)
{
    const struct {
        const char *text;
        int n;
        const char *want;
    } cases[] = {{"ab", 5, "ab   "}, {"ab", 1, "a"}, {"ab", 2, "ab"}, {"ab", 0, ""}, {"", 12, "            "}};
    for (const auto &c : cases) {
        StrPtr s(str_newset(c.text));
        EXPECT_EQ(str_setlen(s.get(), c.n), 0);
        EXPECT_STREQ(str(s.get()), c.want) << c.text << " to " << c.n;
        EXPECT_LT(str_len(s.get()), s->capacity);
    }
    StrPtr s(str_newset("ab"));
    EXPECT_EQ(str_setlen(s.get(), -1), -1);
    EXPECT_STREQ(str(s.get()), "ab");
}

TEST(Str, BinaryBytesCountInTheLength)
{
    StrPtr s(str_new(0));
    ASSERT_EQ(str_addbin(s.get(), "a\0b", 3), 0);
    EXPECT_EQ(str_len(s.get()), 3);
    EXPECT_STREQ(str(s.get()), "a");
    EXPECT_EQ(bytes(s.get()), std::string("a\0b", 3));
    EXPECT_EQ(str_addbin(s.get(), nullptr, 1), -1);
    EXPECT_EQ(str_len(s.get()), 3);
}

TEST(Str, DupCopiesTheBytesAndDoublesLongTexts)
{
    StrPtr small(str_newset("hello"));
    StrPtr d1(str_dup(small.get()));
    ASSERT_NE(d1, nullptr);
    EXPECT_STREQ(str(d1.get()), "hello");
    EXPECT_EQ(d1->capacity, 10);

    StrPtr bin(str_new(0));
    str_addbin(bin.get(), "0123\0" "56789AB", 12);
    StrPtr d2(str_dup(bin.get()));
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->capacity, 24);
    EXPECT_EQ(bytes(d2.get()), bytes(bin.get()));

    StrPtr empty(str_new(50));
    StrPtr d3(str_dup(empty.get()));
    EXPECT_EQ(d3->capacity, 10);
    EXPECT_EQ(str_len(d3.get()), 0);
}

TEST(Str, SetstringAndAddstringCopyBytes)
{
    StrPtr src(str_new(0));
    str_addbin(src.get(), "x\0y", 3);
    StrPtr dst(str_newset("old"));
    EXPECT_EQ(str_setstring(dst.get(), src.get()), 0);
    EXPECT_EQ(bytes(dst.get()), std::string("x\0y", 3));
    EXPECT_EQ(str_addstring(dst.get(), src.get()), 0);
    EXPECT_EQ(bytes(dst.get()), std::string("x\0yx\0y", 6));
    // A missing source: set empties, add appends nothing; both answer 0.
    EXPECT_EQ(str_addstring(dst.get(), nullptr), 0);
    EXPECT_EQ(str_len(dst.get()), 6);
    EXPECT_EQ(str_setstring(dst.get(), nullptr), 0);
    EXPECT_EQ(str_len(dst.get()), 0);
}

TEST(Str, AppendingItselfSurvivesTheBufferMoving)
{
    StrPtr s(str_newset("abcdefg")); // capacity 10
    EXPECT_EQ(str_addstring(s.get(), s.get()), 0);
    EXPECT_STREQ(str(s.get()), "abcdefgabcdefg");
    EXPECT_EQ(str_addstr(s.get(), str(s.get())), 0);
    EXPECT_STREQ(str(s.get()), "abcdefgabcdefgabcdefgabcdefg");
    EXPECT_EQ(str_addbin(s.get(), s->buf + 1, 2), 0);
    EXPECT_STREQ(str(s.get()), "abcdefgabcdefgabcdefgabcdefgbc");
    EXPECT_EQ(str_setstring(s.get(), s.get()), 0);
    EXPECT_STREQ(str(s.get()), "abcdefgabcdefgabcdefgabcdefgbc");
    EXPECT_EQ(str_set(s.get(), str(s.get()) + 28), 0);
    EXPECT_STREQ(str(s.get()), "bc");
}

TEST(Str, NullStringAnswers)
{
    StrPtr s(str_newset("x"));
    EXPECT_EQ(str_len(nullptr), -1);
    EXPECT_EQ(str(nullptr), nullptr);
    EXPECT_EQ(str_delete(nullptr), -1);
    EXPECT_EQ(str_dup(nullptr), nullptr);
    EXPECT_EQ(str_set(nullptr, "a"), -1);
    EXPECT_EQ(str_setstring(nullptr, s.get()), -1);
    EXPECT_EQ(str_clear(nullptr), -1);
    EXPECT_EQ(str_reserve(nullptr, 1), -1);
    EXPECT_EQ(str_add(nullptr, 'a'), -1);
    EXPECT_EQ(str_addstr(nullptr, "a"), -1);
    EXPECT_EQ(str_addstring(nullptr, s.get()), -1);
    EXPECT_EQ(str_addbin(nullptr, "a", 1), -1);
    EXPECT_EQ(str_setlen(nullptr, 1), -1);
    EXPECT_EQ(str_set(s.get(), nullptr), -1);
    EXPECT_EQ(str_addstr(s.get(), nullptr), -1);
    EXPECT_STREQ(str(s.get()), "x");
}

} // namespace
