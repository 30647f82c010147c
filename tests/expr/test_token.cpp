// The command-language tokenizer: token codes and texts, numeric literals
// with their values and types on the target (char, int and pointers 24 bits,
// long and long long 48), character and string constants, comments and the
// errors of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "expr/expr_testing.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"
#include "expr/fpcvt.h"

namespace {

// Collects the text handed to the print hook during one test. SetUp empties it, so a comparison
// with the whole string also shows that nothing else was printed.
std::string vout;

// Appends to vout and returns the text pointer unchanged. The second parameter, the hook's data
// pointer, is not needed because vout is reached directly.
const char *Capture(const char *text, void *)
{
    vout += text;
    return text;
}

// Each test scans with Capture installed as the print hook. TearDown removes the hook and puts
// back the two globals that influence scanning, the source language and the target description.
class TokenTest : public ::testing::Test {
protected:
    CpuTarget saved;
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        print_hook = Capture;
        vout.clear();
    }
    void TearDown() override
    {
        print_hook = nullptr;
        // One test leaves the language set to Fortran. Without this reset, later tests would scan
        // C text under Fortran rules.
        vlc = lcC;
        vacpu56k = saved;
        InitSe();
    }
};

struct Tok {
    TkCode tk;
    std::string text;
};

// Splits text by calling TkFStr repeatedly, each call moving p past one token. The closing tkEnd
// is kept in the result, so callers count it too. The limit of 20 calls ends the loop even if the
// scanner stops advancing.
std::vector<Tok> Scan(const char *text)
{
    std::vector<Tok> out;
    const char *p = text;
    char buf[257];
    for (int i = 0; i < 20; i++) {
        // A call that failed to write len would leave -1, which as a size_t is far too large for
        // std::string and makes the constructor throw instead of passing unnoticed.
        int16_t len = -1;
        TkCode tk = TkFStr(&p, buf, sizeof buf, &len);
        out.push_back({tk, std::string(buf, (size_t)len)});
        // tkEnd alone does not stop the loop, because it can be returned with text still to come:
        // the backquote in "a`b" yields tkEnd and the next call yields the name b.
        if (tk == tkEnd && !*p)
            break;
    }
    return out;
}

// The first token's literal value (yylval) after scanning text.
SER Literal(const char *text, TkCode want = tkNumber)
{
    // Only the first token is read; text after it is ignored. A wrong token code is recorded as a
    // failure, but yylval is still returned.
    const char *p = text;
    char buf[257];
    int16_t len;
    EXPECT_EQ(TkFStr(&p, buf, sizeof buf, &len), want) << text;
    return yylval;
}

TEST_F(TokenTest, IntegerLiteralsInEveryRadix)
{
    // The last letter decides before the others: "101b" is binary 5, while "1011bh" is hexadecimal
    // 0x1011B. The type depends on the radix too. 16777215 (2^24 - 1) exceeds a signed 24-bit int,
    // so in decimal it becomes long, whereas 0xFFFFFF becomes unsigned int.
    struct Case {
        const char *text;
        uint64_t value;
        unsigned bt;
    } cases[] = {
        {"0FFh", 255, btInt},          {"0x", 0, btInt},          {"101b", 5, btInt},
        {"1011bh", 0x1011B, btInt},   {"017", 15, btInt},        {"0", 0, btInt},
        {"0b", 0, btInt},              {"1y", 1, btInt},          {"12L", 12, btLong},
        {"12U", 12, btULong},          {"0xFFFFFF", 0xFFFFFF, btUInt}, {"16777215", 16777215, btLong},
        {"0x800000000000", 0x800000000000, btULong}, {"0x7FFFFF", 0x7FFFFF, btInt},
        {"140737488355327", 140737488355327, btLong},
    };
    for (const Case &c : cases) {
        SER lit = Literal(c.text);
        EXPECT_EQ(BasicTypeFSe(&lit), c.bt) << c.text;
        // Compares just the ucSize low bits, for 24 bits a mask of 0xFFFFFF. The shift needs
        // ucSize below 64, which holds for the 24-bit and 48-bit types expected here.
        EXPECT_EQ(RawOf(lit.val) & ((UINT64_C(1) << lit.val.ucSize) - 1), c.value) << c.text;
        EXPECT_TRUE(IsConstSe(&lit)) << c.text;
    }
}

TEST_F(TokenTest, LiteralsThatFitNoTargetTypeKeepTheirValue)
{
    // 2^47 in decimal fits neither long nor long long (signed, 48 bits).
    SER wide = Literal("140737488355328");
    EXPECT_EQ(BasicTypeFSe(&wide), (unsigned)btNht);
    EXPECT_EQ(RawOf(wide.val), UINT64_C(140737488355328));
    // Reading the value as signed must still give a positive number. Had it been cut to 48 bits,
    // bit 47 would be the sign bit.
    EXPECT_EQ(SignedOf(wide.val), INT64_C(140737488355328));
    SER hex = Literal("0xFFFFFFFFFFFFFFFF");
    EXPECT_EQ(RawOf(hex.val), UINT64_MAX);
    SER dec = Literal("18446744073709551615");
    EXPECT_EQ(RawOf(dec.val), UINT64_MAX);
}

TEST_F(TokenTest, LiteralsBeyond64BitsAreRefusedInEveryRadix)
{
    // The decimal and the 0x text are both 2^64 + 1. An accumulator that silently wrapped would
    // return 1, a believable value, so the error has to come from overflow detection.
    for (const char *text : {"18446744073709551617", "0x10000000000000001", "10000000000000000001h",
                             "02000000000000000000001", "1" "0000000000000000000000000000000000000000000000000000000000000001b"}) {
        const char *p = text;
        char buf[257];
        int16_t len;
        EXPECT_NE(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }).find("exceeds 64 bits"), std::string::npos)
            << text;
    }
    // Leading zeros do not count.
    SER lit = Literal("0x00000000000000000001");
    EXPECT_EQ(RawOf(lit.val), 1u);
}

TEST_F(TokenTest, LiteralErrors)
{
    const char *p = "018";
    char buf[257];
    int16_t len;
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "Illegal digit 8 in octal number");
    // buf has 257 bytes. A token of 256 characters is accepted, as name256 shows, and 257
    // characters are refused, with different messages for numbers and names.
    std::string longLit(257, '1');
    p = longLit.c_str();
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "Numeric literal exceeds max length");
    std::string longName(257, 'a');
    p = longName.c_str();
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "Token too long");
    std::string name256(256, 'a');
    p = name256.c_str();
    EXPECT_EQ(TkFStr(&p, buf, sizeof buf, &len), tkName);
    EXPECT_EQ(len, 256);
}

TEST_F(TokenTest, FloatingAndFractionalLiterals)
{
    SER half = Literal("0.5", tkFloat);
    // Without a suffix the value picks the type: 0.5 becomes a long fract, while 1.5 and also 0.0
    // become double. The suffix f gives float even for 0.5.
    EXPECT_EQ(BasicTypeFSe(&half), (unsigned)btLongFract);
    SER big = Literal("1.5", tkFloat);
    EXPECT_EQ(BasicTypeFSe(&big), (unsigned)btDouble);
    double d = 0;
    // big.val holds the target's floating format, so it is converted to a host double before the
    // comparison.
    QpkHostDoubleFTargetFloat(&d, big.val, btDouble);
    EXPECT_EQ(d, 1.5);
    SER zero = Literal("0.0", tkFloat);
    EXPECT_EQ(BasicTypeFSe(&zero), (unsigned)btDouble);
    SER f = Literal("0.5f", tkFloat);
    EXPECT_EQ(BasicTypeFSe(&f), (unsigned)btFloat);
    // No exponent part: 1e5 is 1 and the name e5.
    std::vector<Tok> t = Scan("1e5");
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0].tk, tkNumber);
    EXPECT_EQ(t[1].tk, tkName);
    EXPECT_EQ(t[1].text, "e5");
}

TEST_F(TokenTest, OperatorsNamesAndSuffixes)
{
    // The codes leave out the final tkEnd, which the loop appends. "12UL" shows that one suffix
    // letter is taken: U belongs to the number and L comes back as a name. "0b101" splits into the
    // number 0b and the number 101.
    struct Case {
        const char *text;
        std::vector<TkCode> codes;
    } cases[] = {
        {"a//b", {tkName, 308, tkName}},
        {"a/b", {tkName, 272, tkName}},
        {"x>&y", {tkName, 306, tkName}},
        {"12UL", {tkNumber, tkName}},
        {"FFh", {tkName}},
        {"0b101", {tkNumber, tkNumber}},
        {"a<<=b>>=c", {tkName, 297, tkName, 298, tkName}},
        {"|| | |=", {300, 286, 296}},
        {"!= <> == = :=", {304, 304, 303, 276, 276}},
        {"-> -- -= - ++ += ::", {307, 320, 290, 270, 319, 289, 346}},
        {"//= *= %= ^= &=", {292, 291, 293, 294, 295}},
        {"sizeof int $in $arg", {316, 325, 317, 318}},
        {"a`b", {tkName, tkEnd, tkName}},
        {"\x01", {tkOther}},
    };
    for (const Case &c : cases) {
        std::vector<Tok> got = Scan(c.text);
        std::vector<TkCode> codes;
        for (const Tok &t : got)
            codes.push_back(t.tk);
        std::vector<TkCode> want = c.codes;
        want.push_back(tkEnd);
        EXPECT_EQ(codes, want) << c.text;
    }
    // The code alone would not show how many characters were taken; the text does.
    EXPECT_EQ(Scan("x>&y")[1].text, ">&");
    EXPECT_EQ(Scan("12UL")[1].text, "L");
}

TEST_F(TokenTest, TheSourceLanguageChangesKeywordsAndSpellings)
{
    // Pascal's "=" gives 303, the code C gives to "==", and "div" gives 308, the code of "//" in
    // C. The keyword sizeof turns into an ordinary name.
    vlc = lcPascal;
    EXPECT_EQ(Scan("a = b")[1].tk, 303);
    EXPECT_EQ(Scan("a div b")[1].tk, 308);
    EXPECT_EQ(Scan("sizeof")[0].tk, tkName);
    vlc = lcFortran;
    EXPECT_EQ(Scan("a .EQ. b")[1].tk, 303);
    EXPECT_EQ(Scan("a ** b")[1].tk, 332);
    std::vector<Tok> t = Scan("a.b");
    EXPECT_EQ(t[0].tk, tkName);
    EXPECT_EQ(t[1].tk, tkEnd);
    // The lone period comes back as tkEnd but with its text kept, unlike the dotted word further
    // down, which raises an error.
    EXPECT_EQ(t[1].text, ".");
    EXPECT_EQ(Int32FNht(Literal(".TRUE.").val), 1);
    EXPECT_EQ(Int32FNht(Literal(".FALSE.").val), 0);
    const char *p = ".ABCDEFGHIJ.";
    char buf[257];
    int16_t len;
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "Bad operator");
}

TEST_F(TokenTest, CharacterAndStringConstants)
{
    // An octal escape such as \101 is 65, or 'A'. A caret makes a control character, so ^A is 1,
    // but directly before the closing quote it stands for itself. The escape \q gives plain q.
    struct Case {
        const char *text;
        int ch;
    } cases[] = {{"'\\101'", 'A'}, {"'^A'", 1}, {"'^'", '^'}, {"'\\n'", 10}, {"'\\x41'", 'A'}, {"'\\q'", 'q'}};
    for (const Case &c : cases) {
        std::vector<Tok> t = Scan(c.text);
        ASSERT_EQ(t[0].tk, tkChar) << c.text;
        ASSERT_EQ(t[0].text.size(), 1u) << c.text;
        EXPECT_EQ((unsigned char)t[0].text[0], c.ch) << c.text;
    }
    // An octal escape takes three digits at most: \101 is decoded, and the second 1 then stands
    // where the closing quote is required.
    const char *p = "'\\1011'";
    char buf[257];
    int16_t len;
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "Character constant is missing ending '");
    p = "'";
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "Character constant is missing ending '");

    std::vector<Tok> s = Scan("\"a\\tb\\0c\"");
    ASSERT_EQ(s[0].tk, tkString);
    // The string contains a zero character, so its end is known only from len. The explicit length
    // 5 keeps the expected value from stopping at that zero as well.
    EXPECT_EQ(s[0].text, std::string("a\tb\0c", 5));
    p = "\"abc";
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "String constant is missing ending \"");
    // Here the backslash is the last character, leaving the escape nothing to decode. It is
    // reported as a missing quote.
    p = "\"abc\\";
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "String constant is missing ending \"");

    // 256 decoded characters fit, 257 do not; escapes count once.
    std::string s256 = "\"" + std::string(255, 'x') + "\\101\"";
    p = s256.c_str();
    EXPECT_EQ(TkFStr(&p, buf, sizeof buf, &len), tkString);
    EXPECT_EQ(len, 256);
    std::string s257 = "\"" + std::string(256, 'x') + "\\101\"";
    p = s257.c_str();
    EXPECT_EQ(UErrorText([&] { TkFStr(&p, buf, sizeof buf, &len); }), "String too long");
}

TEST_F(TokenTest, CommentsAndTheEndOfTheText)
{
    std::vector<Tok> t = Scan("a /* x */ b");
    // The two names and the closing tkEnd make three; the comment yields no token.
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].text, "b");

    // An open comment ends the text with a warning; the caller's text is
    // not written to (it may be read-only).
    static const char text[] = "a /* x";
    const char *p = text;
    char buf[257];
    int16_t len;
    EXPECT_EQ(TkFStr(&p, buf, sizeof buf, &len), tkName);
    EXPECT_EQ(TkFStr(&p, buf, sizeof buf, &len), tkEnd);
    EXPECT_EQ(vout, "Warning: QPK comment terminated by end of command line\n/* x\n");
    EXPECT_EQ(*p, '\0');
    EXPECT_STREQ(text, "a /* x");

    // Blank text, and no text at all: the outputs stay as they were.
    p = "   ";
    EXPECT_EQ(TkFStr(&p, buf, sizeof buf, &len), tkEnd);
    EXPECT_EQ(len, 0);
    const char *none = nullptr;
    // 7 is a marker value. It survives the call, which shows that len is not written when the text
    // pointer is null.
    len = 7;
    EXPECT_EQ(TkFStr(&none, buf, sizeof buf, &len), tkEnd);
    EXPECT_EQ(len, 7);
}

TEST_F(TokenTest, NextAndPeekWorkOnTheCommandPosition)
{
    vsbCmd = "a + 1";
    EXPECT_EQ(TkNext(), tkName);
    EXPECT_STREQ(vsbTok, "a");
    // TkPeek returns the code of "+" but leaves vtk and vsbCmd as they were, so the following
    // TkNext returns the same token again.
    EXPECT_EQ(TkPeek(), 268);
    EXPECT_EQ(vtk, tkName);
    EXPECT_STREQ(vsbCmd, " + 1");
    EXPECT_EQ(TkNext(), 268);
    vsbCmd = nullptr;
}

TEST_F(TokenTest, IdentifierTest)
{
    EXPECT_EQ(tk_valid_C_identifier("$a_1"), 1);
    EXPECT_EQ(tk_valid_C_identifier("1a"), 0);
    EXPECT_EQ(tk_valid_C_identifier(""), 0);
    EXPECT_EQ(tk_valid_C_identifier("a-b"), 0);
}

}  // namespace
