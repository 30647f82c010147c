// Display formats without a target: format texts to codes and widths, the
// format text read from the command, default formats, stepping a value to
// its next block of items, and the character rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cmd/cmd.h"
#include "exec/process.h"
#include "expr/display.h"
#include "expr/expr_testing.h"
#include "value/se.h"
#include "value/ty.h"
#include "cpu/disfe.h"

namespace {

// Format texts are turned into a code, a width and a count, defaults are chosen from a value's
// type, and objects are stepped to the block after the one displayed. SetMode parses one text,
// GetMode reads it from the command line in vsbCmd, DfFSe picks the default and IncFSeMode
// advances the record. The last test covers how single characters are written. These functions
// depend on globals, which the fixture or the test itself sets and puts back.
const ADRT kX = 2u << 27;

class Format : public ::testing::Test {
protected:
    CpuTarget saved;
    PRR *savedV = nullptr;
    std::unique_ptr<PRR> record = std::make_unique<PRR>();
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        savedV = v;
        InitPtrQualifiers(record.get(), 4);
        record->iregStack = -1;  // locals in X memory
        v = record.get();
    }
    // vfNoShowASCII is cleared here because the default-format test switches it on and leaves it
    // on.
    void TearDown() override
    {
        v = savedV;
        vacpu56k = saved;
        InitSe();
        vfNoShowASCII = 0;
    }
};

// Widths count in 24-bit memory units: char, short, int and _fract take
// one, long, float, double and long _fract two.
TEST_F(Format, FormatTextsGiveCodeAndWidth)
{
    // A width of -1 means the text gave none. Capital letters ask for two units and ignore what
    // follows, so X9 is hex of width 2. For c the number also picks the code: c1 is one character,
    // c2 an array of two.
    const struct {
        const char *text;
        int format, width;
    } cases[] = {
        {"c", dfChar, 1},      {"c1", dfChar, 1},     {"c2", dfCharArray, 2}, {"c0", dfChar, 0},
        {"x", dfHex, -1},      {"xl", dfHex, 2},      {"xc", dfHex, 1},       {"x2", dfHex, 2},
        {"x1", dfHex, 1},      {"X9", dfHex, 2},      {"Dfoo", dfDecimal, 2}, {"s", dfString, -1},
        {"a", dfCharArray, -1}, {"s12", dfString, 12}, {"f2", dfFixed, 2},    {"e", dfExponent, -1},
        {"F", dfFixed, 2},     {"r1", dfFract, 1},    {"r2", dfFract, 2},     {"R", dfFract, 2},
        {"b", dfBinary, -1},   {"t", dfType, -1},     {"i", dfInstruction, -1}, {"P", dfSymbolic, -1},
        {"n", dfNone, -1},
    };
    for (const auto &c : cases) {
        // The mode starts with values that no case expects, so each field must really be written;
        // the count comes from the third argument of SetMode.
        DisplayMode m{99, 99, 7};
        EXPECT_EQ(UErrorText([&] { SetMode(&m, c.text, 3); }), "<no error>") << c.text;
        EXPECT_EQ(m.format, c.format) << c.text;
        EXPECT_EQ(m.width, c.width) << c.text;
        EXPECT_EQ(m.count, 3) << c.text;
    }
}

TEST_F(Format, BadFormatTextsAreRefused)
{
    // The letter decides which lengths are legal and which message appears: integers refuse 7 and
    // an overflowing number, floating formats refuse 1 and 3, fractions refuse 3, and strings
    // refuse negative lengths.
    const struct {
        const char *text, *message;
    } cases[] = {
        {"q", "Unknown display mode"},
        {"", "Unknown display mode"},
        {"x7", "Improper integer format length"},
        {"d99999999999999999999", "Improper integer format length"},
        {"f1", "Improper floating point format length"},
        {"g3", "Improper floating point format length"},
        {"r3", "Improper fractional format length"},
        {"c-1", "Improper string format length"},
        {"a-4", "Improper string format length"},
    };
    for (const auto &c : cases) {
        DisplayMode m{dfHex, -1, 1};
        EXPECT_EQ(UErrorText([&] { SetMode(&m, c.text, 1); }), c.message) << c.text;
    }
}

TEST_F(Format, ModesReadFromTheCommand)
{
    // Starting from decimal, width 2, count 4, an empty text or a semicolon keeps everything and a
    // bare 5 changes only the count. Once a format letter appears the old width and count are
    // dropped: 5x gives width -1, and x2 gives count 1. The returned code is the same whenever the
    // text is used up.
    const struct {
        const char *rest;
        int format, width, count;
        int next;
    } cases[] = {
        {"", dfDecimal, 2, 4, 257},
        {"; x", dfDecimal, 2, 4, 274},
        {"5", dfDecimal, 2, 5, 257},
        {"5x", dfHex, -1, 5, 257},
        {"x2 y", dfHex, 2, 1, 310},
        {"c10", dfCharArray, 10, 1, 257},
    };
    for (const auto &c : cases) {
        DisplayMode m{dfDecimal, 2, 4};
        const char *saved = vsbCmd;
        vsbCmd = c.rest;
        int next = GetMode(&m);
        // Restored before the checks, so the command pointer is not left on the case's text.
        vsbCmd = saved;
        EXPECT_EQ(next, c.next) << c.rest;
        EXPECT_EQ(m.format, c.format) << c.rest;
        EXPECT_EQ(m.width, c.width) << c.rest;
        EXPECT_EQ(m.count, c.count) << c.rest;
    }
}

// Builds an object in X memory at 0x40 whose constructors are listed innermost first, two bits
// each from bit 9 downwards.
SER Obj(unsigned bt, std::initializer_list<int> tqs, int lk = lkData, int st = stGSep)
{
    SER se = *vseInit;
    SetBasicTypeSe(&se, bt);
    int level = 0;
    for (int tq : tqs) {
        // The sixth constructor would need a shift of -1, so those beyond five are dropped.
        if (level < 5)
            se.ty[0] |= (uint32_t)tq << (9 - 2 * level);
        level++;
    }
    SetLocKindSe(&se, lk);
    SetSymTypeSe(&se, st);
    se.adr = kX | 0x40;
    return se;
}

TEST_F(Format, DefaultFormatOfEachKindOfValue)
{
    // With deep set, a char pointer shows its string and a struct its members; without it both
    // show as addresses. A char array held by the debugger itself keeps its array format even
    // without deep, and a label is an address although its basic type is int.
    const struct {
        SER se;
        int deep, format;
    } cases[] = {
        {Obj(btChar, {tqPtr}), 1, dfString},
        {Obj(btChar, {tqPtr}), 0, dfAddress},
        {Obj(btUChar, {tqArray}), 1, dfCharArray},
        {Obj(btChar, {tqPtr, tqPtr}), 1, dfAddress},
        {Obj(btChar, {tqArray}, lkZrnSystem), 0, dfCharArray},
        {Obj(btInt, {tqPtr}), 1, dfAddress},
        {Obj(btInt, {}), 0, dfDecimal},
        {Obj(btUInt, {}), 0, dfUnsigned},
        {Obj(btChar, {}), 0, dfChar},
        {Obj(btDouble, {}), 0, dfGeneral},
        {Obj(btStruct, {}), 1, dfAggregate},
        {Obj(btStruct, {}), 0, dfAddress},
        {Obj(btEnum, {}), 0, dfEnum},
        {Obj(btLongFract, {}), 0, dfFract},
        {Obj(btAccum, {}), 0, dfAccum},
        {Obj(btPackedBytes, {}), 0, dfPacked},
        {Obj(btInt, {}, lkText, stLabel), 0, dfAddress},
        {Obj(btNil, {}), 0, dfNone},
        {Obj(btAdr, {}), 0, dfAddress},
    };
    int i = 0;
    for (const auto &c : cases) {
        SER se = c.se;
        EXPECT_EQ(DfFSe(&se, (int16_t)c.deep), c.format) << i;
        i++;
    }
    // Char pointers stay addresses when strings are switched off.
    vfNoShowASCII = 1;
    SER p = Obj(btChar, {tqPtr});
    EXPECT_EQ(DfFSe(&p, 1), dfAddress);
    // The debugger's own strings ignore both the switch and the depth.
    SER sys = Obj(btChar, {tqPtr}, lkZrnSystem);
    EXPECT_EQ(DfFSe(&sys, 0), dfString);
}

// A count of 0 tells the caller that there is no next block. Registers, system variables and
// literals have no memory to walk through, and a type display has no items, even for a variable
// that does.
TEST_F(Format, ValuesThatCannotBeSteppedGetCountZero)
{
    SER reg = Obj(btInt, {}, lkRegister, stLocal);
    reg.adr = 11;
    SER sys = Obj(btInt, {}, lkZrnSystem, stLocal);
    SER lit = *vseCnInt;
    lit.val = NhtFInt32(5);
    for (SER *se : {&reg, &sys, &lit}) {
        ADRT before = se->adr;
        DisplayMode m{dfHex, -1, 4};
        IncFSeMode(se, &m, 1);
        EXPECT_EQ(m.count, 0);
        EXPECT_EQ(se->adr, before);
    }
    SER var = Obj(btInt, {});
    DisplayMode t{dfType, -1, 3};
    IncFSeMode(&var, &t, 1);
    EXPECT_EQ(t.count, 0);
}

TEST_F(Format, SteppingMovesByTheBlock)
{
    // The distance is n times count times item width: three items of two units move 0x40 to 0x46,
    // and n of -1 with two ints moves it back to 0x3e. A negative character width is used once as
    // the length, here 6, and then reset to -1.
    const struct {
        DisplayMode mode;
        int n;
        uint32_t to;
        int widthAfter;
    } cases[] = {
        {{dfHex, -1, 1}, 1, 0x41, -1},          // one int
        {{dfHex, -1, 8}, 1, 0x48, -1},          // eight ints
        {{dfHex, 2, 3}, 1, 0x46, 2},            // three items of two units
        {{dfHex, -1, 2}, -1, 0x3e, -1},         // backwards
        {{dfCharArray, -6, 1}, 1, 0x46, -1},    // a string of 5 and its NUL
        {{dfCharArray, 4, 2}, 1, 0x48, 4},
        {{dfString, -1, 2}, 1, 0x42, -1},       // two pointers
    };
    for (const auto &c : cases) {
        SER se = Obj(btInt, {});
        se.name = "n";
        // The record's address and the address held in its value start equal and must move
        // together. The name is dropped, since it no longer describes the object at the new place.
        SetValueAdrSe(&se, kX | 0x40);
        DisplayMode m = c.mode;
        IncFSeMode(&se, &m, c.n);
        EXPECT_EQ(se.adr, kX | c.to) << c.mode.format << " " << c.mode.count;
        EXPECT_EQ(AdrFValueSe(&se), kX | c.to);
        EXPECT_EQ(m.width, c.widthAfter);
        EXPECT_EQ(se.name, nullptr);
    }
    // The offset wraps inside the space.
    SER top = Obj(btInt, {});
    // Adding 1 to the last 24-bit offset must give offset 0 of X memory, with no carry into the
    // bits above.
    top.adr = kX | 0xFFFFFF;
    DisplayMode one{dfHex, -1, 1};
    IncFSeMode(&top, &one, 1);
    EXPECT_EQ(top.adr, kX);
    // Instructions step by the instruction size.
    SER code = Obj(btInt, {}, lkText);
    code.adr = (1u << 27) | 0x100;
    DisplayMode ins{dfInstruction, -1, 1};
    int savedInst = vcbInst;
    // A size of 2 separates the two rules: stepping by instruction reaches 0x102, while stepping
    // by the int's own size would reach 0x101. TearDown does not restore this global, so the test
    // does.
    vcbInst = 2;
    IncFSeMode(&code, &ins, 1);
    vcbInst = savedInst;
    EXPECT_EQ(code.adr, (1u << 27) | 0x102);
}

TEST_F(Format, TheCharacterRule)
{
    // Control codes print as a caret and the code plus 0x40, so tab, 9, becomes ^I. From 0x7f
    // upwards the form is a backslash, x and two hex digits.
    const struct {
        int c;
        const char *text;
    } cases[] = {
        {' ', " "}, {'a', "a"}, {'Z', "Z"}, {'7', "7"}, {'~', "~"}, {0x7f, "\\x7f"}, {0x1b, "^["},
        {0xe4, "\\xe4"}, {'\t', "^I"}, {0x01, "^A"}, {0x00, "^@"}, {0x80, "\\x80"}, {0xff, "\\xff"},
    };
    for (const auto &c : cases) {
        // The longest form has four characters, which with the NUL fills the array.
        char out[5];
        EXPECT_STREQ(SbFAsciiChar(out, c.c), c.text) << c.c;
    }
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    fputs_ascii("a\tb", f);
    const unsigned char raw[] = {'x', 0x7f, 0};
    // The zero byte is written as ^@ because the length, not a terminator, ends the output. The
    // newline before x comes from fputs_ascii, which adds it unescaped.
    fwrite_ascii(raw, 1, 3, f);
    fputc_ascii(0xe4, f);
    // The stream must be closed before buf and len are read; the buffer then belongs to the
    // caller, who frees it.
    fclose(f);
    EXPECT_EQ(std::string(buf, len), "a^Ib\nx\\x7f^@\\xe4");
    free(buf);
}

}  // namespace
