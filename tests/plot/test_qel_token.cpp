// The script tokenizer: text to tokens (numbers, literals, argument names,
// casts, sizeof groups, qualifiers, comments) and the position text of parse
// errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plot/qel_scope.h"
#include "plot/qel_token.h"

namespace {

// Starting the tokenizer already reads the first token, so tests look at the current token before
// they call for the next. The text is often a temporary that is gone once the constructor returns,
// so the tokenizer must keep its own copy, which exit_parse releases.
struct Tokenizer {
    qel_tokenizer t;
    explicit Tokenizer(const std::string &text) { EXPECT_EQ(qel_init_tokenizer(&t, text.c_str()), 1); }
    ~Tokenizer() { exit_parse(&t); }
};

// Bytes outside 0x20 to 0x7e become \xNN, so a tab reads \x09. Reading through unsigned char keeps
// 0xFF at two digits, where a signed char would be widened to ffffffff.
std::string printable(const char *text)
{
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p >= 0x20 && *p < 0x7f) {
            out += (char)*p;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", *p);
            out += hex;
        }
    }
    return out;
}

std::string describe(const qel_tokenizer *t)
{
    char number[64];
    switch (qel_current_token(t)) {
    case QEL_TOK_CARDINAL:
        return "int " + std::to_string(qel_current_cardinal(t));
    case QEL_TOK_FLOATING:
        snprintf(number, sizeof number, "float %.17g", qel_current_floating_point(t));
        return number;
    case QEL_TOK_STRING:
        return "str " + printable(qel_current_value(t));
    case QEL_TOK_IDENT:
        return "id " + printable(qel_current_ident(t));
    case QEL_TOK_SIZEOF:
        return "sizeof '" + printable(qel_current_value(t)) + "'";
    case QEL_TOK_CAST:
        return std::string("cast ") + qel_current_type(t);
    case QEL_TOK_ERROR:
        return "error";
    default:
        return "tok " + std::to_string(qel_current_token(t));
    }
}

// Every token up to the end of the text or the first error token (which
// does not advance, so it ends the list).
std::string tokens(const std::string &text)
{
    Tokenizer k(text);
    std::string out;
    for (;;) {
        int code = qel_current_token(&k.t);
        // The end is tested before the separator is added, so a list has no trailing comma and an
        // empty text gives "".
        if (code == QEL_TOK_EOF)
            return out;
        if (!out.empty())
            out += ", ";
        out += describe(&k.t);
        if (code == QEL_TOK_ERROR)
            return out;
        qel_next_token(&k.t);
    }
}

struct TokenCase {
    const char *text;
    const char *expected;
};

// Some values worth tracing: 017 is 1 * 8 + 7 = 15, while in 09 the 9 is no octal digit and starts
// a new number. 3000000000 wraps to 3000000000 - 4294967296 = -1294967296. In escapes a leading 0
// means octal, 0x hexadecimal and other digits decimal, so '\012' and '\10' are both 10, and \0102
// is 66, the letter B.
const TokenCase vrgTokenCase[] = {
    // no block comments
    {"a/*b*/", "id a, tok 35, tok 33, id b, tok 33, tok 35"},
    // hexadecimal needs a lower-case x; octal after a leading 0
    {"0x1F", "int 31"},
    {"0X1F", "int 0, id X1F"},
    {"017", "int 15"},
    {"09", "int 0, int 9"},
    {"0x", "int 0"},
    {"0xg", "int 0, id g"},
    {"00.5", "int 0, tok 14, int 5"},
    {"0e5", "int 0, id e5"},
    {"0.5", "float 0.5"},
    {"1.", "float 1"},
    {"25e2", "float 2500"},
    {"1e", "error"},
    {"2.5E+", "error"},
    {"x 1e", "id x, error"},
    // the integer part of a floating literal does not wrap; an integer does
    {"3000000000.0", "float 3000000000"},
    {"3000000000", "int -1294967296"},
    {"12abc", "int 12, id abc"},
    // character literals and their escapes
    {"'\\n'", "int 10"},
    {"'a'", "int 97"},
    {"'\\''", "int 39"},
    {"'\\012'", "int 10"},
    {"'\\10'", "int 10"},
    {"'\\0x41'", "int 65"},
    {"'\\q'", "int 113"},
    {"'a", "tok 3, id a"},
    {"'''", "tok 3, tok 3, tok 3"},
    {"'\\1.5'", "tok 3, tok 6, float 1.5, tok 3"},
    // bytes are characters of their own, 0xFF included
    {"'\xff'", "int 255"},
    {"\"a\xff\"", "str a\\xff"},
    // string literals
    {"\"ab\\x\"", "str abx"},
    {"\"a\\tb\\\"\"", "str a\\x09b\""},
    {"\"\\0x41\\0102\"", "str AB"},
    {"\"abc", "tok 4, id abc"},
    // script-argument names
    {"$3", "id $3"},
    {"$ 3", "id $3"},
    {"$0x3", "id $3"},
    {"$abc", "id $abc"},
    {"$1.5", "tok 11, float 1.5"},
    {"$0x80000000", "id $-2147483648"},
    {"$;", "tok 11, tok 13"},
    // casts
    {"(unsigned short *)", "cast unsigned short *"},
    {"( int*)x", "cast int *, id x"},
    {"()", "tok 51, tok 52"},
    {"(int x)", "tok 51, id int, id x, tok 52"},
    {"(string)", "tok 51, id string, tok 52"},
    // memory-space qualifiers
    {"_x :", "tok 62"},
    {"_Y:a", "tok 63, id a"},
    {"_l:", "tok 64"},
    {"_P:", "tok 65"},
    {"_X+", "id _X, tok 27"},
    {"_XY:", "id _XY, tok 12"},
    // sizeof groups
    {"sizeof (a[(1)])", "sizeof ' (a[(1)])'"},
    {"sizeof x", "id sizeof, id x"},
    {"sizeof (a", "id sizeof, tok 51, id a"},
    {"sizeof (a ?)", "id sizeof, tok 51, id a, error"},
    // longest operators first
    {"<<= >>= -> - > <<<", "tok 39, tok 43, tok 30, tok 31, tok 46, tok 40, tok 42"},
    {"!=!%=&&&=&|||=|^=^", "tok 7, tok 8, tok 37, tok 19, tok 20, tok 21, tok 22, tok 23, tok 24, "
                           "tok 17, tok 18"},
    {"++ + += -- -= *= /= == = <= >= % # @ ` \\ ~ , . : ; { } [ ]",
     "tok 25, tok 27, tok 26, tok 28, tok 29, tok 32, tok 34, tok 47, tok 48, tok 41, tok 45, "
     "tok 38, tok 10, tok 9, tok 5, tok 6, tok 16, tok 15, tok 14, tok 12, tok 13, tok 49, "
     "tok 50, tok 53, tok 54"},
    // comments run to the end of the line
    {"a // b ? c\nd", "id a, id d"},
    {"// only", ""},
    {"a//\n//\n\r\tb", "id a, id b"},
    // not blanks, not tokens
    {"?", "error"},
    {"\v", "error"},
    {"\x80", "error"},
    {"", ""},
};

// Unfinished forms differ in how they end. An open quote, cast or sizeof group falls back to its
// first character or word as a token of its own, and reading goes on behind that: "'a" gives the
// quote and then the name a. An exponent without digits is an error token instead, and the list
// stops there.
TEST(QelTokenizer, TextBecomesTokens)
{
    for (const TokenCase &c : vrgTokenCase)
        EXPECT_EQ(tokens(c.text), c.expected) << "text: " << printable(c.text);
}

TEST(QelTokenizer, NegativeExponentMultipliesByTheReciprocal)
{
    Tokenizer k("1.5e-3");
    ASSERT_EQ(qel_current_token(&k.t), QEL_TOK_FLOATING);
    // The digits are collected as 15 and the decimal place adds to the exponent, 3 + 1 = 4, which
    // gives the factor 1 / 10000. The comparison is exact, so the expected value repeats the same
    // two roundings; dividing by 10000 could differ in the last bit.
    EXPECT_EQ(qel_current_floating_point(&k.t), 15.0 * (1.0 / 10000.0));
}

TEST(QelTokenizer, HugeExponentsGiveInfinityOrZeroWithoutOverflow)
{
    // The long exponents do not fit a 32-bit integer, so they have to be capped while they are
    // read. A zero mantissa needs care too, because zero times infinity would be NaN and not 0.
    // 1e22 is the largest power of ten that a double holds exactly, so it must come out without
    // any error.
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"1e999999999999999999", HUGE_VAL},
        {"1e-999999999999999999", 0.0},
        {"0.0e999", 0.0},
        {"1e22", 1e22},
    };
    for (const auto &c : cases) {
        Tokenizer k(c.text);
        ASSERT_EQ(qel_current_token(&k.t), QEL_TOK_FLOATING) << c.text;
        EXPECT_EQ(qel_current_floating_point(&k.t), c.expected) << c.text;
    }
}

TEST(QelTokenizer, ErrorTokenDoesNotAdvance)
{
    // In " 1e+" the scan fails at the end of the text, yet the position stays at 1, where the
    // number starts.
    const struct {
        const char *text;
        int position;
    } cases[] = {{"?", 0}, {"  ?", 2}, {" 1e+", 1}};
    for (const auto &c : cases) {
        Tokenizer k(c.text);
        EXPECT_EQ(qel_current_token(&k.t), QEL_TOK_ERROR) << c.text;
        EXPECT_EQ(qel_get_current_token_start_index(&k.t), c.position) << c.text;
        qel_next_token(&k.t);
        EXPECT_EQ(qel_current_token(&k.t), QEL_TOK_ERROR) << c.text;
        EXPECT_EQ(k.t.position, c.position) << c.text;
    }
}

TEST(QelTokenizer, RawStartAndTokenStartBracketTheBlanks)
{
    // What identifier substitution relies on: the blanks before a name lie
    // between the raw start and the token start; an argument name's raw
    // start lies after its "$".
    Tokenizer k("a +  b $ c");
    qel_next_token(&k.t);
    qel_next_token(&k.t);
    // The "+" at index 2 ends at 3, where the raw start of b lies; two blanks later its token
    // start is 5.
    EXPECT_EQ(k.t.raw_start, 3);
    EXPECT_EQ(qel_get_current_token_start_index(&k.t), 5);
    qel_next_token(&k.t);
    EXPECT_STREQ(qel_current_ident(&k.t), "$c");
    // The "$" is at index 7, so the raw start is 8 and the c itself is at 9. The blank between
    // them is missing from the name "$c".
    EXPECT_EQ(k.t.raw_start, 8);
    EXPECT_EQ(qel_get_current_token_start_index(&k.t), 9);
}

TEST(QelTokenizer, CastTextLivesUntilTheNextToken)
{
    Tokenizer k("(double*) (x)");
    EXPECT_STREQ(qel_current_type(&k.t), "double *");
    // Moving on drops the cast text, so a caller that needs the type for longer has to copy it
    // first.
    qel_next_token(&k.t);
    EXPECT_EQ(qel_current_token(&k.t), QEL_TOK_LPAREN);
    EXPECT_EQ(qel_current_type(&k.t), nullptr);
}

TEST(QelTokenizer, ManyCommentLinesInARowCostNoStack)
{
    std::string text;
    // If skipping a comment called the scanner again, this many in a row would exhaust the stack;
    // it has to be a loop.
    for (int i = 0; i < 100000; i++)
        text += "// a comment line\n";
    text += "x";
    EXPECT_EQ(tokens(text), "id x");
}

TEST(QelTokenizer, AnyBytesEndInTheEndOrAnErrorWhileMovingForwards)
{
    // Bytes drawn mostly from the characters that start compound forms, so
    // that unfinished literals, casts, groups and argument names abound.
    const char alphabet[] = "'\"\\$()sizeof_Xx: 0x9.eE+-*/\n\tint?\xff";
    // A fixed seed yields the same texts on each run, so a failure can be repeated.
    std::mt19937 random(53);
    for (int round = 0; round < 3000; round++) {
        std::string text;
        int length = (int)(random() % 40);
        // About seven of eight bytes come from the alphabet without its closing zero. The others
        // are 1 to 255, as a zero byte would end the text early.
        for (int i = 0; i < length; i++)
            text += random() % 8 ? alphabet[random() % (sizeof alphabet - 1)] : (char)(random() % 255 + 1);
        Tokenizer k(text);
        int previous_end = 0;
        for (;;) {
            int code = qel_current_token(&k.t);
            ASSERT_GE(code, 1) << printable(text.c_str());
            ASSERT_LE(code, 65) << printable(text.c_str());
            ASSERT_NE(code, QEL_TOK_BLANK);
            ASSERT_NE(code, QEL_TOK_COMMENT);
            char where[64];
            qel_find_tokenizer_next_position(&k.t, where, sizeof where);
            ASSERT_LT(strlen(where), sizeof where);
            if (code == QEL_TOK_EOF || code == QEL_TOK_ERROR)
                break;
            // Strict progress is what ends this loop: the position grows with each token and
            // cannot pass the text size, which is at most 39. The end and error tokens are exempt,
            // since they leave the loop above.
            ASSERT_GT(k.t.position, previous_end) << printable(text.c_str());
            ASSERT_LE(k.t.position, (int)text.size());
            previous_end = k.t.position;
            qel_next_token(&k.t);
        }
    }
}

TEST(QelTokenizer, ExitParseIsSafeTwice)
{
    qel_tokenizer t;
    ASSERT_EQ(qel_init_tokenizer(&t, "(int)"), 1);
    exit_parse(&t);
    EXPECT_EQ(t.text, nullptr);
    EXPECT_EQ(t.cast_text, nullptr);
    exit_parse(&t);
}

TEST(QelTokenizer, StartUpLeavesTheParserTablesToTheParser)
{
    Tokenizer k("x");
    EXPECT_EQ(k.t.operators, nullptr);
    EXPECT_EQ(k.t.binary_levels, nullptr);
    EXPECT_EQ(k.t.top_level, 16);
    EXPECT_EQ(qel_current_token(&k.t), QEL_TOK_IDENT);
}

// The position text of the token reached after `skip` further tokens.
std::string position_text(const std::string &text, int skip, int size = 400)
{
    Tokenizer k(text);
    for (int i = 0; i < skip; i++)
        qel_next_token(&k.t);
    // The fill of '#' makes an untouched or unterminated buffer visible. An expected "" thus means
    // that a zero byte was really written at the front.
    std::string buffer((size_t)(size > 0 ? size : 1), '#');
    qel_find_tokenizer_next_position(&k.t, buffer.data(), size);
    return buffer.substr(0, buffer.find('\0'));
}

TEST(QelTokenizer, PositionTextQuotesTheLineWithAMarker)
{
    // Lines and positions count from 1. The marker line has blanks up to the token, then "^" and
    // dashes to the end of the quoted line. Tabs before the token are repeated in it, so that the
    // "^" stays under the token at any tab width.
    const struct {
        const char *text;
        int skip;
        int size;
        const char *expected;
    } cases[] = {
        {"ab\n  cd ef", 1, 400, "before line 2 position 3\n  cd ef\n  ^----"},
        {"x\n\tyy z", 2, 400, "before line 2 position 5\n\tyy z\n\t   ^"},
        {"\tyy\tz", 1, 400, "before line 1 position 5\n\tyy\tz\n\t  \t^"},
        {"q", 0, 400, "before line 1 position 1\nq\n^"},
        {"a", 1, 400, "at EOF"},
        {"a  ", 1, 400, "at EOF"},
        {"a", 1, 6, ""},
        // no room even for the bare form
        {"abc", 0, 10, ""},
        {"abc", 0, 26, ""},
        // both lines are cut at their ends until the whole text fits
        {"abcdefghij", 0, 27, "before line 1 position 1\n\n"},
        {"abcdefghij", 0, 35, "before line 1 position 1\nabcd\n^---"},
        {"abcdefghij", 0, 36, "before line 1 position 1\nabcd\n^---"},
        {"x abcdefghij", 1, 31, "before line 1 position 3\nx \n  "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(position_text(c.text, c.skip, c.size), c.expected)
            << printable(c.text) << " size " << c.size;
}

TEST(QelTokenizer, PositionTextWritesNothingIntoNoBuffer)
{
    Tokenizer k("abc");
    char buffer[4] = "xyz";
    qel_find_tokenizer_next_position(&k.t, buffer, 0);
    EXPECT_STREQ(buffer, "xyz");
    qel_find_tokenizer_next_position(&k.t, buffer, -5);
    EXPECT_STREQ(buffer, "xyz");
}

TEST(QelTokenizer, PositionTextQuotesAtMostAThousandCharacters)
{
    std::string line(3000, 'a');
    std::string text = "b " + line;
    std::string out = position_text(text, 1, 4000);
    std::string head = "before line 1 position 3\n";
    ASSERT_EQ(out.substr(0, head.size()), head);
    // The limit counts from the start of the line: "b " and 998 letters make 1000, and so do two
    // blanks, "^" and 997 dashes. The whole needs 2027 bytes, so the buffer of 4000 is not what
    // cuts it.
    std::string quoted = "b " + line.substr(0, 998);
    std::string marker = "  ^" + std::string(997, '-');
    EXPECT_EQ(out.substr(head.size()), quoted + "\n" + marker);
}

TEST(QelTokenizer, TypeWordsOfACast)
{
    // Words match whole and with their case, so "Int" is no type word. "*=" is a single token and
    // does not count as "*".
    const struct {
        const char *text;
        const char *word;
    } cases[] = {
        {"char", "char"},     {"int", "int"},       {"float", "float"}, {"double", "double"},
        {"short", "short"},   {"long", "long"},     {"signed", "signed"},
        {"unsigned", "unsigned"}, {"type", "type"}, {"_X", "_X"},       {"_Y", "_Y"},
        {"_L", "_L"},         {"_P", "_P"},         {"*", "*"},         {"Int", nullptr},
        {"string", nullptr},  {"x", nullptr},       {"5", nullptr},     {"*=", nullptr},
    };
    for (const auto &c : cases) {
        Tokenizer k(c.text);
        const char *word = qel_type_string_from_current_token(&k.t);
        if (c.word)
            EXPECT_STREQ(word, c.word) << c.text;
        else
            EXPECT_EQ(word, nullptr) << c.text;
    }
}

} // namespace
