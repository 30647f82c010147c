// The command argument readers on command texts: what each copies, where it
// leaves the read position, and its failures.
#include <cstring>
#include <string>

#include "cmd/args.h"
#include "cmd/cmd.h"
#include "value/se.h"
#include "expr/token.h"
#include "frame_testing.h"
#include "testing/uerror.h"

namespace {

// Sets vsbCmd to a command text, calls one reader and checks three things: the result, the buffer
// it filled and the place where vsbCmd is left for the next reader. That position is shared by the
// readers, so a step that does not set it again goes on from where the one before stopped.
// Failures are raised as errors, which UErrorText turns into text, with "<no error>" when none
// came.
class Args : public FrameTest {};

TEST_F(Args, AnAddressArgumentIsTheAddressOfTheByteItNames) {
    SER se;
    vsbCmd = "0x100,5";
    ADRT adr = AdrFExpr(&se, ",;");
    EXPECT_EQ(OffsetFAdrt(adr), 0x100u);
    // The delimiter is left unread, for the caller to check and step over.
    EXPECT_STREQ(vsbCmd, ",5");
    // The parser reports the empty expression first.
    vsbCmd = ",5";
    std::string text = UErrorText([&] { AdrFExpr(&se, ",;"); });
    // Only the last 20 characters, the length of "bad address argument", are compared, because the
    // parser's own message stands before them.
    EXPECT_EQ(text.substr(text.size() - 20), "bad address argument") << text;
}

TEST_F(Args, AnAddressArgumentOfMoreThan1012CharactersIsRefused) {
    SER se;
    // 5 characters and 1007 blanks make exactly 1012. Blanks before the delimiter count too, so
    // the one blank added below is enough to be refused.
    std::string fits = "0x100" + std::string(1007, ' ');
    std::string line = fits + ",5";
    vsbCmd = line.c_str();
    EXPECT_EQ(OffsetFAdrt(AdrFExpr(&se, ",;")), 0x100u);
    EXPECT_STREQ(vsbCmd, ",5");
    std::string tooLong = fits + " ,5";
    vsbCmd = tooLong.c_str();
    EXPECT_EQ(UErrorText([&] { AdrFExpr(&se, ",;"); }),
              "Argument with too many characters specified");
}

TEST_F(Args, ACountArgumentIsTheValueUpToTheDelimiter) {
    SER se;
    vsbCmd = "7,x";
    EXPECT_EQ(CountFExpr(&se, ",;"), 7);
    EXPECT_STREQ(vsbCmd, ",x");
    vsbCmd = ";";
    EXPECT_EQ(UErrorText([&] { CountFExpr(&se, ",;"); }), "bad value argument");
}

TEST_F(Args, ArgumentWords) {
    char buf[8];
    vsbCmd = "abc def";
    EXPECT_STREQ(SbFArgWord(buf, sizeof buf, " "), "abc");
    EXPECT_STREQ(vsbCmd, " def");
    vsbCmd = "abc";
    // Room for the terminator alone gives an empty word without an error and leaves the position
    // where it was; the overlong word further down raises one.
    EXPECT_STREQ(SbFArgWord(buf, 1, " "), "");
    EXPECT_STREQ(vsbCmd, "abc");
    // Seven characters and the terminator fill the 8 bytes exactly; an eighth character is
    // refused.
    vsbCmd = "1234567";
    EXPECT_STREQ(SbFArgWord(buf, sizeof buf, " "), "1234567");
    vsbCmd = "12345678";
    EXPECT_EQ(UErrorText([&] { SbFArgWord(buf, sizeof buf, " "); }),
              "Argument with too many characters specified");
}

// A braced list starts after the brace and its blanks, and the position stays on the closing
// brace. An unbraced one ends before the first ";" that is neither quoted nor escaped.
TEST_F(Args, CommandLists) {
    struct Case {
        const char *text;
        const char *list;  // null: none
        const char *rest;  // where vsbCmd is left
    } cases[] = {
        {" { p x; p y } ; q", "p x; p y ", "} ; q"},
        {" p x; q", "p x", "; q"},
        {" p \"a;b\"; q", "p \"a;b\"", "; q"},
        {" p a\\;b; q", "p a\\;b", "; q"},
        {" { a { b } c } d", "a { b } c ", "} d"},
        {" { open", "open", ""},
        {"  ; q", nullptr, "  ; q"},
        {"", nullptr, ""},
    };
    for (const Case &c : cases) {
        vsbCmd = c.text;
        // Starts at -1 so that the 0 expected when there is no list must have been written by the
        // reader.
        int16_t len = -1;
        const char *list = EatCmdList(&len);
        if (!c.list) {
            EXPECT_EQ(list, nullptr) << c.text;
            EXPECT_EQ(len, 0) << c.text;
        } else {
            ASSERT_NE(list, nullptr) << c.text;
            EXPECT_EQ(std::string(list, (size_t)len), c.list) << c.text;
        }
        EXPECT_STREQ(vsbCmd, c.rest) << c.text;
    }
}

// With 1 the search starts inside a block and returns the text after its closing brace; with 0 it
// returns the text from the ";" on. Inner braces are matched in pairs, and quoted or escaped ones
// do not count.
TEST_F(Args, TheEndOfACommandOrBlock) {
    const char *text = "a {b} c } d";
    EXPECT_STREQ(EndOfCmdList(text, 1), " d");
    EXPECT_STREQ(EndOfCmdList("a {b; c}; d", 0), "; d");
    EXPECT_STREQ(EndOfCmdList("a \"}\" } d", 1), " d");
    EXPECT_STREQ(EndOfCmdList("a \\} } d", 1), " d");
    // The escaped quote does not close the string, so the first ";" still belongs to it.
    EXPECT_STREQ(EndOfCmdList("a \"x\\\";\" ; d", 0), "; d");
    EXPECT_STREQ(EndOfCmdList("no end", 0), "");
}

TEST_F(Args, ExpectedCharacters) {
    vsbCmd = ",x";
    EXPECT_EQ(FExpectChar(',', 1), 1);
    EXPECT_STREQ(vsbCmd, "x");
    EXPECT_EQ(FExpectChar(',', 0), 0);
    EXPECT_EQ(UErrorText([] { FExpectChar(',', 1); }), "',' expected");
    // The terminator never counts as a match, which keeps the position from moving past the end of
    // the text.
    vsbCmd = "";
    EXPECT_EQ(FExpectChar('\0', 0), 0);
}

// Blanks around "=" are dropped, as are the quotes or outer braces of the value, while inner
// braces and the blanks inside stay: "{ 1 {2} }" becomes " 1 {2} ".
TEST_F(Args, Options) {
    struct Case {
        const char *text;
        int read;
        const char *option;
        const char *rest;
    } cases[] = {
        {"count = 3 , x", 1, "count=3", ", x"},
        {"temporary ,x", 1, "temporary", ",x"},
        {"=3", 0, "", "=3"},
        {"name=\"a b\";x", 1, "name=a b", ";x"},
        {"list = { 1 {2} } , x", 1, "list= 1 {2} ", ", x"},
    };
    for (const Case &c : cases) {
        // The old content shows that a failed read empties the buffer: "=3" has no name, so 0 and
        // an empty string come back.
        char buf[32] = "junk";
        vsbCmd = c.text;
        EXPECT_EQ(SbFOptionArg(buf, sizeof buf), c.read) << c.text;
        EXPECT_STREQ(buf, c.option) << c.text;
        EXPECT_STREQ(vsbCmd, c.rest) << c.text;
    }
    // "name=" and a terminator fill the 6 bytes, so the value no longer fits.
    char small[6];
    vsbCmd = "name=value";
    EXPECT_EQ(UErrorText([&] { SbFOptionArg(small, sizeof small); }),
              "Argument with too many characters specified");
}

TEST_F(Args, QuotedBracedAndPlainValues) {
    char buf[32];
    vsbCmd = "  \"a b\"  , x";
    EXPECT_STREQ(SbFQuotedArg(buf, sizeof buf), "a b");
    EXPECT_STREQ(vsbCmd, ", x");
    // The brace inside the quotes does not close the argument. Unlike in an option, the blank
    // before the closing brace is dropped.
    vsbCmd = "{ a {b} \"c}\" } rest";
    EXPECT_STREQ(SbFBracedArg(buf, sizeof buf), " a {b} \"c}\"");
    EXPECT_STREQ(vsbCmd, "rest");
    vsbCmd = "plain  , x";
    EXPECT_NE(SbFArgValue(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "plain");
    vsbCmd = ", x";
    EXPECT_EQ(SbFArgValue(buf, sizeof buf), 0);
    vsbCmd = "x";
    EXPECT_EQ(UErrorText([&] { SbFQuotedArg(buf, sizeof buf); }), "'\"' expected");
    vsbCmd = "\"open";
    EXPECT_EQ(UErrorText([&] { SbFQuotedArg(buf, sizeof buf); }), "'\"' expected");
    // A missing closing brace is accepted and the text up to the end returned, whereas a missing
    // quote raises an error.
    vsbCmd = "{ {never closed";
    EXPECT_STREQ(SbFBracedArg(buf, sizeof buf), " {never closed");
}

TEST_F(Args, TheRestOfTheCommandWithATrailingOption) {
    // The limit passed to these readers does not count the terminator, so 1024 needs 1025 bytes.
    char buf[1025];
    const char *cursor = " out.txt /b";
    vsbCmd = cursor;
    EXPECT_STREQ(SbFRestOfCmdWithOption(buf, &vsbCmd, 1024), "out.txt");
    // The option is not lost: its slash and name are still there as the next tokens.
    EXPECT_EQ(TkNext(), 272);
    EXPECT_EQ(TkNext(), tkName);
    EXPECT_STREQ(vsbTok, "b");
    vsbCmd = " a b c ; next";
    EXPECT_STREQ(SbFRestOfCmd(buf, &vsbCmd, 1024), "a b c ");
    EXPECT_STREQ(vsbCmd, "; next");
    // At the limit the copy stops without an error, and the rest, "def}", stays to be read.
    vsbCmd = "abcdef}";
    EXPECT_STREQ(SbFRestOfCmd(buf, &vsbCmd, 3), "abc");
    EXPECT_STREQ(vsbCmd, "def}");
    // No blank before the slash, or nothing before the blank: no option.
    vsbCmd = "a/b";
    EXPECT_STREQ(SbFRestOfCmdWithOption(buf, &vsbCmd, 1024), "a/b");
    vsbCmd = " /b";
    EXPECT_STREQ(SbFRestOfCmdWithOption(buf, &vsbCmd, 1024), "/b");
}

TEST_F(Args, BufferNames) {
    char buf[16];
    vsbCmd = "$buf , x";
    EXPECT_EQ(SbFBufferName(buf, sizeof buf, 1), 1);
    EXPECT_STREQ(buf, "$buf");
    EXPECT_STREQ(vsbCmd, ", x");
    vsbCmd = "x";
    EXPECT_EQ(SbFBufferName(buf, sizeof buf, 0), 0);
    EXPECT_EQ(UErrorText([&] { SbFBufferName(buf, sizeof buf, 1); }),
              "Failed to parse buffer name");
    EXPECT_STREQ(vsbCmd, "x");
    // A "$" without a name after it is no buffer name, and the position goes back to the "$".
    vsbCmd = "$ x";
    EXPECT_EQ(SbFBufferName(buf, sizeof buf, 0), 0);
    EXPECT_STREQ(vsbCmd, "$ x");
}

TEST_F(Args, ExpressionTextsAndSkips) {
    char buf[64];
    vsbCmd = "a  + \"x y\"; rest";
    // Blanks go, except inside the string constant. Here the ";" is consumed as well.
    EXPECT_STREQ(SbFExprText(buf, sizeof buf), "a+\"x y\"");
    EXPECT_STREQ(vsbCmd, " rest");
    vsbCmd = " { a }";
    EXPECT_EQ(UErrorText([&] { SbFExprText(buf, sizeof buf); }),
              "Expression expected, not a statement");
    // A piece that would not fit is left out.
    char small[4];
    // "ab" and "+" take 3 of the 4 bytes; "cdef" does not fit and is dropped whole, without an
    // error.
    vsbCmd = "ab + cdef + g";
    EXPECT_STREQ(SbFExprText(small, sizeof small), "ab+");
    vsbCmd = "a b ; c";
    SkipToNextCmd();
    EXPECT_STREQ(vsbCmd, " c");
    vsbCmd = " \t x";
    SkipBlanks();
    EXPECT_STREQ(vsbCmd, "x");
    SkipToCmdEnd();
    EXPECT_STREQ(vsbCmd, "");
    char text[] = "abc \t ";
    EXPECT_STREQ(StripTrailingChars(text, "\t "), "abc");
}

TEST_F(Args, CountsAndTheExtraArgument) {
    EXPECT_EQ(UErrorText([] { NoCountAllowed(1); }), "No count allowed");
    EXPECT_EQ(UErrorText([] { NoCountAllowed(0); }), "<no error>");
    SetExtraCommandArgument(42);
    EXPECT_EQ(GetExtraCommandArgument(), 42);
    // Reading the argument resets it to 0, so it serves one reader only.
    EXPECT_EQ(GetExtraCommandArgument(), 0);
}

}  // namespace
