// Token helpers: field lengths, stepping through fields, field membership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tok.h"

namespace {

// All fields of text, as tok_first_token and tok_next_token step through it.
std::vector<std::string> fields(const char *text, const char *seps)
{
    std::vector<std::string> out;
    int len = -1;
    const char *p = tok_first_token(text, &len, seps);
    for (int guard = 0; len > 0 && guard < 100; guard++) {
        out.emplace_back(p, (size_t)len);
        p = tok_next_token(p, &len, seps);
    }
    EXPECT_EQ(*p, '\0') << "ends on the terminator";
    EXPECT_EQ(len, 0);
    return out;
}

TEST(Tok, TokenLength)
{
    EXPECT_EQ(tok_token_length("ab,c", ","), 2);
    EXPECT_EQ(tok_token_length(",c", ","), 0);
    EXPECT_EQ(tok_token_length("abc", ","), 3);
    EXPECT_EQ(tok_token_length("", ","), 0);
    EXPECT_EQ(tok_token_length("a b", ""), 3);
}

TEST(Tok, FirstAndNextToken)
{
    const char *text = "  ab, c";
    int len = -1;
    const char *p = tok_first_token(text, &len, " ,");
    EXPECT_EQ(p, text + 2);
    EXPECT_EQ(len, 2);
    p = tok_next_token(p, &len, " ,");
    EXPECT_EQ(p, text + 6);
    EXPECT_EQ(len, 1);
    p = tok_next_token(p, &len, " ,");
    EXPECT_EQ(p, text + 7);
    EXPECT_STREQ(p, "");
    EXPECT_EQ(len, 0);
    // At the end it stays at the end.
    EXPECT_EQ(tok_next_token(p, &len, " ,"), text + 7);
    EXPECT_EQ(len, 0);
}

TEST(Tok, FieldSequences)
{
    struct Case {
        const char *text, *seps;
        std::vector<std::string> want;
    } cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",,a,,b,,", ",", {"a", "b"}},
        {" \t x \ty", " \t", {"x", "y"}},
        {"one", ",", {"one"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a b", "", {"a b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fields(c.text, c.seps), c.want) << '"' << c.text << '"';
}

TEST(Tok, FirstTokenOfOnlySeparators)
{
    const char *text = " , ";
    int len = -1;
    const char *p = tok_first_token(text, &len, " ,");
    EXPECT_EQ(p, text + 3);
    EXPECT_EQ(len, 0);
}

TEST(Tok, TokenIsInString)
{
    struct Case {
        const char *token, *list;
        int want;
    } cases[] = {
        {"c", "a,b,c", 1},
        {"a", "a,b,c", 1},
        {"ab", "a,b,c", 0},
        {"b", "ab,bc", 0},   // equal lengths only
        {"ab", "abc,d", 0},
        {"b,x", "a,b", 1},   // only the field at token counts
        {"d", "a,b,c", 0},
        {"", "a,,b", 0},     // an empty token is never found
        {",a", "a", 0},      // a token that begins with a separator
        {"a", ",a", 0},      // a list that begins with a separator
        {"a", "", 0},
        {"b", "a,,b,", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tok_token_is_in_string(c.token, c.list, ","), c.want)
            << '"' << c.token << "\" in \"" << c.list << '"';
    EXPECT_EQ(tok_token_is_in_string("a", nullptr, ","), 0);
    EXPECT_EQ(tok_token_is_in_string(nullptr, "a", ","), 0);
}

TEST(Tok, NoTokenInString)
{
    EXPECT_EQ(tok_no_token_in_string("", " ,"), 1);
    EXPECT_EQ(tok_no_token_in_string(" , ,", " ,"), 1);
    EXPECT_EQ(tok_no_token_in_string(" x ", " ,"), 0);
    EXPECT_EQ(tok_no_token_in_string("x", ""), 0);
    EXPECT_EQ(tok_no_token_in_string(nullptr, " "), 1);
}

TEST(Tok, MissingTextsAreEmpty)
{
    int len = -1;
    EXPECT_STREQ(tok_first_token(nullptr, &len, ","), "");
    EXPECT_EQ(len, 0);
    len = -1;
    EXPECT_STREQ(tok_next_token(nullptr, &len, ","), "");
    EXPECT_EQ(len, 0);
    EXPECT_EQ(tok_token_length(nullptr, ","), 0);
    EXPECT_EQ(tok_token_length("a,b", nullptr), 3);
}

} // namespace
