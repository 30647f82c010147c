// Wildcard matching: stars, '?', sets, negated sets and the odd corners of
// set syntax.
#include <gtest/gtest.h>

#include <string>

#include "support/wildcard.h"

namespace {

// Just '*', '?' and '[' count as magic here; a lone ']', '-' or backslash does not. The answer is
// compared with exactly 1, so a non-zero result of another value would fail.
TEST(Wildcard, IsMagic)
{
    EXPECT_EQ(wi_ismagic("abc"), 0);
    EXPECT_EQ(wi_ismagic(""), 0);
    EXPECT_EQ(wi_ismagic("a]b-c\\"), 0);
    EXPECT_EQ(wi_ismagic("a*"), 1);
    EXPECT_EQ(wi_ismagic("?"), 1);
    EXPECT_EQ(wi_ismagic("x[y"), 1);
}

// A pattern has to use up the whole text: "a?c" takes "abc" but not "abbc", because '?' stands for
// exactly one character. A ']' right after "[" or "[^" is a member of the set, not its end, so
// "[]a]" holds ']' and 'a'. A '-' just before the closing ']' is a plain member as well.
TEST(Wildcard, MatchesTheWholeText)
{
    struct {
        const char *text, *pattern;
        int match;
    } cases[] = {
        {"", "", 1},
        {"a", "", 0},
        {"", "*", 1},
        {"anything", "*", 1},
        {"", "**", 1},
        {"abc", "a?c", 1},
        {"ac", "a?c", 0},
        {"abbc", "a?c", 0},
        {"", "?", 0},
        {"main", "ma*", 1},
        {"main", "*in", 1},
        {"main", "*a*", 1},
        {"main", "m**n", 1},
        {"main", "*x*", 0},
        {"abcabc", "*bc", 1},
        {"abcabd", "*bc", 0},
        {"aXbXc", "a*b*c", 1},
        {"aXbXd", "a*b*c", 0},
        {"]", "[]a]", 1},
        {"a", "[]a]", 1},
        {"b", "[]a]", 0},
        {"a", "[a-]", 1},
        {"-", "[a-]", 1},
        {"b", "[a-]", 0},
        {"m", "[a-z]", 1},
        {"M", "[a-z]", 0},
        {"b", "[z-a]", 0}, // an empty range
        {"q", "[^a-f]", 1},
        {"c", "[^a-f]", 0},
        {"", "[^a]", 0},
        {"]", "[^]]", 0},
        {"x", "[^]]", 1},
        {"a", "[a", 0},     // not closed
        {"a", "*[a", 0},
        {"ab", "a[b-", 0},
        {"b", "[a-c", 0},
        {"Abc", "A*", 1},
        {"abc", "A*", 0},
        {"a\\b", "a\\b", 1}, // no escape character
        {"a-b]", "a-b]", 1},
        {"file.c", "*.[ch]", 1},
        {"file.o", "*.[ch]", 0},
        {"\x90", "[\x80-\x7f]", 1}, // signed bytes: 0x80 sorts lowest
        {"a", "[\x80-\x7f]", 1},
        {"a", "[\x01-\x80]", 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(wi_match(c.text, c.pattern), c.match) << '"' << c.text << "\" vs \"" << c.pattern << '"';
}

// A matcher that tried all the ways to spread 41 stars over 2000 letters would not finish. No time
// is measured, so such a matcher shows up as a test that hangs.
TEST(Wildcard, ManyStarsStayFast)
{
    std::string text(2000, 'a');
    std::string pattern;
    for (int i = 0; i < 40; i++)
        pattern += "*a";
    pattern += "*b";
    EXPECT_EQ(wi_match(text.c_str(), pattern.c_str()), 0);
    // With one 'b' at the end the same pattern matches: forty stars each find an 'a', and the last
    // star takes the rest up to the 'b'.
    text += 'b';
    EXPECT_EQ(wi_match(text.c_str(), pattern.c_str()), 1);
}

} // namespace
