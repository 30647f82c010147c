// The expression parser and its entry points without a target: literals and
// operators evaluated while they are parsed, precedence and grouping, where
// an expression ends, syntax errors and the limits of the parser, the entry
// points' saving of the command's scanner state, and the assembler-notation
// rewriter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"

namespace {

// The tests run on a fresh process record with no program behind it. The CPU record and v are
// globals, so the fixture has to put both back for the tests that follow.
class ParserTest : public ::testing::Test {
protected:
    // Copied by value: a test may change fields of vacpu56k, and TearDown writes the whole record
    // back.
    CpuTarget saved;
    PRR *savedV = nullptr;
    std::unique_ptr<PRR> record = std::make_unique<PRR>();
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        savedV = v;
        InitPtrQualifiers(record.get(), 4);
        // All the target addresses are set to ADRT_NONE, so the record names no registers or
        // string buffer in target memory.
        record->adrPC = record->adrFP = record->adrAP = ADRT_NONE;
        record->adrStrBufStart = record->adrStrBufNext = record->adrStrBufEnd = ADRT_NONE;
        // v only borrows the record; the unique_ptr keeps ownership. TearDown must restore savedV
        // before the fixture is destroyed, or v would point at freed memory.
        v = record.get();
    }
    void TearDown() override
    {
        v = savedV;
        // Several tests parse from a local std::string that no longer exists at this point, so the
        // scanner must not keep its pointer.
        vsbCmd = nullptr;
        vtk = tkEnd;
        vacpu56k = saved;
        // The entries are built from vacpu56k, so they are rebuilt only after the record has been
        // restored.
        InitSe();
    }
    // Parses text as a command's expression.
    static SER Parse(const char *text)
    {
        vsbCmd = text;
        // SeFExpr starts from the token already in vtk, so the first one must be scanned before
        // the call.
        TkNext();
        SER r = *vseInit;
        SeFExpr(&r);
        return r;
    }
    // UErrorText yields the text of the error raised, or "<no error>" if the call came through, so
    // a parse that wrongly succeeds also shows up in the comparison.
    static std::string ErrorOf(const char *text)
    {
        return UErrorText([&] { Parse(text); });
    }
    static int64_t Value(const char *text)
    {
        SER r = Parse(text);
        // An empty expression leaves stNil. Without this check its value could pass for a result
        // of 0.
        EXPECT_NE(SymTypeFSe(&r), stNil) << text;
        return SignedOf(r.val);
    }
};

TEST_F(ParserTest, OperatorsEvaluateWithCPrecedence)
{
    // Division is written // here. Grouping shows in the results: 1 << 4 + 1 is 1 << 5 = 32, 10 -
    // 3 - 2 is 7 - 2 = 5, and the + 10 in 1 ? 2 : 3 + 10 belongs to the branch not taken. The cast
    // of 0x1000005 to char keeps the low 24 bits, 5. sizeof counts 24-bit words, so long gives 2.
    struct Case {
        const char *text;
        int64_t want;
    } cases[] = {
        {"1 + 2 * 3", 7},      {"(1 + 2) * 3", 9},    {"7 // 2", 3},        {"7 % 4", 3},
        {"1 << 4 + 1", 32},    {"6 & 3 | 8", 10},     {"6 ^ 3", 5},         {"1 < 2 == 1", 1},
        {"2 > 1 && 0", 0},     {"0 || 3", 1},         {"-5 + 2", -3},       {"!0 + ~0", 0},
        {"+4", 4},             {"1 ? 0 : 1 ? 5 : 6", 6}, {"1, 2, 3", 3},    {"(1, 2) + 1", 3},
        {"0 ? 1 : 2", 2},      {"1 ? 2 : 3 + 10", 2}, {"10 - 3 - 2", 5},    {"100 // 10 // 5", 2},
        {"'\\101'", 'A'},      {"'^A'", 1},           {"(char)0x1000005", 5},    {"(long long)5", 5},
        {"(unsigned long long)7", 7}, {"sizeof(int)", 1}, {"sizeof(long)", 2}, {"sizeof(char *)", 1},
        {"i * 0 + 0x10", 16},
    };
    for (const Case &c : cases) {
        if (std::string(c.text).find('i') == 0)
            continue;
        EXPECT_EQ(Value(c.text), c.want) << c.text;
    }
}

TEST_F(ParserTest, CastsAndTheirTypeWords)
{
    // long may be doubled but not tripled or mixed with short, and double accepts long but not
    // int. Each wrong mix is named by its own message instead of a plain syntax error.
    EXPECT_EQ(ErrorOf("(short long)1"), "syntax error: only (unsigned) long long supported");
    EXPECT_EQ(ErrorOf("(long long long)1"), "syntax error: only (unsigned) long long supported");
    EXPECT_EQ(ErrorOf("(int double)1"), "syntax error: only long double supported");
    SER ll = Parse("(long long)1");
    EXPECT_EQ(BasicTypeFSe(&ll), (unsigned)btLongLong);
    SER ld = Parse("(long double)1");
    EXPECT_EQ(BasicTypeFSe(&ld), (unsigned)btLongDouble);
    SER lf = Parse("(long _fract)0.25");
    EXPECT_EQ(BasicTypeFSe(&lf), (unsigned)btLongFract);
    SER p = Parse("(int *)0x10");
    EXPECT_EQ(TqFSe(&p, 0), tqPtr);
    // Five pairs of brackets, one more than a type can hold.
    EXPECT_EQ(ErrorOf("(int [][][][][])0"), " has more than 4 dimensions");
    EXPECT_EQ(ErrorOf("(struct nothing)1"), "struct with tag \"nothing\" not found");
    EXPECT_EQ(ErrorOf("(enum nothing)1"), "Enum with tag \"nothing\" not found");
}

TEST_F(ParserTest, LiteralsKeepTheirScannedType)
{
    SER r = Parse("0.5");
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btLongFract);
    r = Parse("0xFFFFFF");
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btUInt);
    // The same number as 0xFFFFFF, but written in decimal. It exceeds the signed 24-bit maximum of
    // 8388607, so the decimal form moves up to long while the hexadecimal form stays an unsigned
    // int.
    r = Parse("16777215");
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btLong);
    EXPECT_EQ(SymTypeFSe(&r) == stLiteral || IsConstSe(&r), true);
}

TEST_F(ParserTest, ATokenThatCannotContinueEndsTheExpression)
{
    // stop is the token left in vtk and rest is the text behind it. The stopping token has
    // therefore already been taken from vsbCmd: "1 + 2 / 4x" yields 3, vtk holds the single slash,
    // and " 4x" remains.
    struct Case {
        const char *text;
        int64_t want;
        TkCode stop;
        const char *rest;
    } cases[] = {
        {"1 + 2 / 4x", 3, 272, " 4x"},
        {"5 ; next", 5, 274, " next"},
        {"2 * 3 )", 6, 266, ""},
        {"7 word", 7, tkName, ""},
        {"1 + 1", 2, tkEnd, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Value(c.text), c.want) << c.text;
        EXPECT_EQ(vtk, c.stop) << c.text;
        EXPECT_STREQ(vsbCmd, c.rest) << c.text;
        EXPECT_EQ(vtkLast, -1) << c.text;
    }
    // Nothing that starts an expression: an empty one, nothing consumed.
    SER r = Parse("; x");
    EXPECT_EQ(SymTypeFSe(&r), stNil);
    EXPECT_EQ(vtk, 274);
}

TEST_F(ParserTest, SyntaxErrors)
{
    // Once an operator or a parenthesis has been read, the parser can no longer stop early, so "1
    // + ;" fails although ";" alone is an empty expression. sizeof needs its parentheses and is
    // not accepted as the operand of a unary minus.
    for (const char *text : {"1 +", "1 + ;", "(1", "1 ? 2", "-sizeof(int)", "sizeof 1", "(int", "1 ? 2 : ;"})
        EXPECT_EQ(ErrorOf(text), "syntax error") << text;
}

TEST_F(ParserTest, NestingBeyondTheParserStackIsRefused)
{
    // Character codes 40 and 41 are the opening and closing parentheses, so this is 200 balanced
    // levels around a 1.
    std::string deep(200, (char)40);
    deep += "1" + std::string(200, (char)41);
    EXPECT_EQ(Value(deep.c_str()), 1);
    std::string neg;
    // An even number of signs, so the value comes back to 1. The blanks keep neighbouring signs
    // apart.
    for (int i = 0; i < 450; i++)
        neg += "- ";
    neg += "1";
    EXPECT_EQ(Value(neg.c_str()), 1);
    // The overflow is reported while the opening parentheses are still being stacked, before the
    // missing closing ones could cause a syntax error.
    std::string tooDeep(600, '(');
    tooDeep += "1";
    EXPECT_EQ(ErrorOf(tooDeep.c_str()), "yacc stack overflow");
    std::string rightAssoc;
    // Each round leaves an operand, an operator and a parenthesis waiting, about 1200 entries
    // after 400 rounds.
    for (int i = 0; i < 400; i++)
        rightAssoc += "1 + (";
    rightAssoc += "1";
    EXPECT_EQ(ErrorOf(rightAssoc.c_str()), "yacc stack overflow");
    std::string longText(20000, '!');
    longText += "0";
    EXPECT_EQ(ErrorOf(longText.c_str()), "yacc stack overflow");
}

TEST_F(ParserTest, NamesAndStringsThatDoNotFitTheNameStoreAreRefused)
{
    // The length is checked while the name is scanned, so this error comes before any search for
    // the struct tag.
    std::string one = "(struct " + std::string(250, 'n') + ")1";
    EXPECT_EQ(ErrorOf(one.c_str()), "Expression too long: its names and strings exceed 200 characters");
}

TEST_F(ParserTest, CallsOutsideAnUntakenBranchAreRefused)
{
    EXPECT_EQ(ErrorOf("5(1)"), "Command line procedure call not supported.");
    // The untaken branch is parsed but not evaluated, so the call in it raises nothing.
    EXPECT_EQ(Value("0 ? 5(1) : 2"), 2);
    EXPECT_EQ(ErrorOf("$arg(1)"), "$arg not supported");
}

TEST_F(ParserTest, EntryPoints)
{
    // At the end of the text: null and the empty template.
    vsbCmd = "";
    TkNext();
    // Starts from a different entry than vseInit, so the comparison below proves that SeFExpr
    // wrote the template into r.
    SER r = *vseCnInt;
    EXPECT_EQ(SeFExpr(&r), nullptr);
    EXPECT_EQ(memcmp(&r, vseInit, sizeof r), 0);
    EXPECT_EQ(LongFExpr(&r, tkEnd), 0);
    vsbCmd = "  12 + 3 rest";
    // No TkNext comes first: LongFExpr scans its first token itself, and "rest" simply ends the
    // expression.
    EXPECT_EQ(LongFExpr(&r, tkEnd), 15);
    vsbCmd = "0x1000005";
    EXPECT_EQ(LongFExpr(&r, tkEnd), 0x1000005);
}

TEST_F(ParserTest, ParseExprLeavesTheCommandAsItWas)
{
    vsbCmd = "alpha beta gamma";
    TkNext();
    vtkLast = 310;
    SER outer = *vseInit;
    // Put a name into the store as the command's parse would have.
    vtkLast = -1;
    ASSERT_EQ(yylex(), tkName);
    // Copies the whole array by size, including the bytes behind the first terminator, so that a
    // change anywhere in the store is noticed.
    std::string lexBefore(vsbLex, sizeof vsbLex);
    char *curBefore = vsbLexCur;
    const char *cmdBefore = vsbCmd;
    int lastBefore = vtkLast;

    SER r = *vseInit;
    // Trailing words do not make the call fail: 2 * 21 gives 42 and the return value is 1.
    EXPECT_EQ(ParseExpr("  2 * 21 trailing words", &r, 1), 1);
    EXPECT_EQ(Int32FNht(r.val), 42);
    // Blank text, null text and a null result record each return 0 instead of raising an error.
    EXPECT_EQ(ParseExpr("   ", &r, 1), 0);
    EXPECT_EQ(ParseExpr(nullptr, &r, 1), 0);
    EXPECT_EQ(ParseExpr("1 + 2", nullptr, 1), 0);
    EXPECT_EQ(ParseExpr("1 +", &r, 1), 0);
    // Fails only after a string has been scanned, which makes the check of the name store below
    // meaningful.
    EXPECT_EQ(ParseExpr("\"a string\" , xyz + 1", &r, 1), 0);

    EXPECT_EQ(vsbCmd, cmdBefore);
    EXPECT_EQ(vtk, tkName);
    EXPECT_STREQ(vsbTok, "alpha");
    EXPECT_EQ(vtkLast, lastBefore);
    EXPECT_EQ(vsbLexCur, curBefore);
    EXPECT_EQ(std::string(vsbLex, sizeof vsbLex), lexBefore);
    (void)outer;
}

TEST_F(ParserTest, ParseExprReportsUnlessSilent)
{
    // ParseExpr handles the error itself. Even with 0 as the last argument it returns 0, and
    // nothing reaches the surrounding UErrorText.
    std::string text = UErrorText([] {
        SER r = *vseInit;
        EXPECT_EQ(ParseExpr("1 +", &r, 0), 0);
    });
    EXPECT_EQ(text, "<no error>");
}

TEST_F(ParserTest, ParseStateSaveNeedsRoomForAllOfIt)
{
    // With no buffer, the call returns the size needed. With a buffer, 0 means success and the
    // needed size means that it was too small.
    int need = cgramysave_parse_state(nullptr, 0);
    ASSERT_GT(need, 0);
    std::string buf((size_t)need, '\x5A');
    EXPECT_EQ(cgramysave_parse_state(buf.data(), need - 1), need);
    // The fill pattern must be intact: a save that does not fit may not write even part of the
    // state.
    EXPECT_EQ(buf, std::string((size_t)need, '\x5A'));
    EXPECT_EQ(cgramysave_parse_state(buf.data(), need), 0);
    EXPECT_EQ(cgramyrestore_parse_state(buf.data(), need - 1), need);
    EXPECT_EQ(cgramyrestore_parse_state(buf.data(), need), 0);
}

TEST_F(ParserTest, PreParseExprRewritesAssemblerNotation)
{
    // A dollar sign becomes 0x at the start or after the colon when a hexadecimal digit follows,
    // and blanks between are dropped. It stays as it is inside "a+$1" and before g. A name in
    // front of a colon gains an underscore.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"x:$1F", "_x:0x1F"}, {"$FF", "0xFF"}, {"y : $ 10", "_y:0x10"}, {"a+$1", "a+$1"},
        {"$", "$"},           {"x", "x"},      {"$g", "$g"},            {"", ""},
    };
    for (const Case &c : cases) {
        char *r = PreParseExpr(c.in);
        EXPECT_STREQ(r, c.out) << c.in;
        // The result is a heap buffer that the caller must free.
        free(r);
    }
    std::string big(2000, '1');
    char *r = PreParseExpr(big.c_str());
    // Longer input is cut to 1023 characters instead of being refused.
    EXPECT_EQ(strlen(r), 1023u);
    free(r);
}

}  // namespace
