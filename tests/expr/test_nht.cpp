// Wide integers: conversions, the text writers and parsers, their round
// trips over every width, and the degenerate widths that must not misbehave.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "expr/expr_testing.h"
#include "expr/mufom/mufom.h"
#include "target/nht.h"

namespace {

// The writer's nonzero return becomes the text "<-1>", so one string comparison covers both
// success and failure. len is what the writer is told, not the size of buf: the short-buffer tests
// lower it, and it must not exceed 80.
std::string Hex(Nht n, int width = 0, int upper = 0, int len = 64)
{
    char buf[80];
    if (SbHexFNht(buf, len, n, upper, width) != 0)
        return "<-1>";
    return buf;
}

// Works like Hex, but the decimal writer takes no field width or letter case.
std::string Dec(Nht n, int len = 64)
{
    char buf[80];
    if (SbDecFNht(buf, len, n) != 0)
        return "<-1>";
    return buf;
}

std::string Oct(Nht n, unsigned len = 64)
{
    char buf[80];
    if (SbOctFNht(buf, len, n) != 0)
        return "<-1>";
    return buf;
}

// SbBinaryFNht returns the text itself and reports a short buffer by raising an error, so there is
// no "<-1>" form here. The longest text, 64 digits and the terminator, fits in 80.
std::string Bin(Nht n)
{
    char buf[80];
    return SbBinaryFNht(buf, sizeof buf, n);
}

uint64_t Mask(int w)
{
    // A 64-bit value shifted by 64 is undefined in C++, so the full width gets its own branch.
    // Mask(12) is 0xFFF.
    return w >= 64 ? ~UINT64_C(0) : (UINT64_C(1) << w) - 1;
}

}  // namespace

TEST(NhtConversion, Int32ValuesAreExtendedTo64Bits)
{
    Nht n = NhtFInt32(-1);
    EXPECT_EQ(n.fSigned, 1);
    EXPECT_EQ(n.ucSize, 32);
    EXPECT_EQ(n.status, nhtDefined);
    // The raw field holds the sign-extended 64-bit form although the width stays 32; the unsigned
    // value below has its top bit set too, but gets zeros above it.
    EXPECT_EQ(RawOf(n), ~UINT64_C(0));
    EXPECT_EQ(Int32FNht(n), -1);
    EXPECT_EQ(UInt32FNht(n), UINT32_C(0xFFFFFFFF));

    Nht u = NhtFUInt32(0x80000000u);
    EXPECT_EQ(u.fSigned, 0);
    EXPECT_EQ(RawOf(u), UINT64_C(0x80000000));
}

TEST(NhtConversion, NarrowValuesExtendBySignednessWideOnesTruncate)
{
    // Several raw values reach past their width or past 32 bits. The 40-bit row is 0x80FFFFFFFF -
    // 2^40 = -545460846593 as a double, while the int32 conversion keeps just the low 32 bits,
    // 0xFFFFFFFF, which is -1.
    struct Case {
        int fSigned, width;
        uint64_t raw;
        int32_t i32;
        double d;
    } cases[] = {
        {1, 8, 0x80, -128, -128.0},
        {0, 8, 0x80, 128, 128.0},
        {1, 12, 0xFFF, -1, -1.0},
        // Bits above the width are not part of the value.
        {0, 8, 0xAB12, 0x12, 18.0},
        {1, 40, UINT64_C(0x80FFFFFFFF), -1, -545460846593.0},
        {1, 64, UINT64_C(0x8000000000000000), 0, -9223372036854775808.0},
        {0, 64, ~UINT64_C(0), -1, 18446744073709551615.0},
    };
    for (const Case &c : cases) {
        Nht n = MakeNht(c.fSigned, c.width, c.raw);
        EXPECT_EQ(Int32FNht(n), c.i32) << c.width << " " << c.raw;
        EXPECT_EQ(DoubleFIntegerNht(n), c.d) << c.width << " " << c.raw;
    }
}

TEST(NhtConversion, SignZeroAndNegation)
{
    EXPECT_EQ(IsNegativeNht(MakeNht(1, 8, 0x80)), 1);
    EXPECT_EQ(IsNegativeNht(MakeNht(0, 8, 0x80)), 0);
    // The sign bit is the top bit of the width whatever the signedness, so an unsigned 0x80 has it
    // set without being negative.
    Nht n = MakeNht(0, 8, 0x80);
    EXPECT_EQ(SignBitFNht(&n), 1);
    // Zero is judged within the width: 0xFF00 has no bits in its low 8, while 0x100 sets the ninth
    // bit of a 9-bit value.
    EXPECT_EQ(IsZeroNht(MakeNht(0, 8, 0xFF00)), 1);
    EXPECT_EQ(IsZeroNht(MakeNht(0, 9, 0x100)), 0);

    Nht s = NhtFInt32(5);
    NegateNht(&s);
    EXPECT_EQ(Int32FNht(s), -5);
    // Negation leaves an unsigned value as it is, so 5 stays 5 and does not wrap.
    Nht u = NhtFUInt32(5);
    NegateNht(&u);
    EXPECT_EQ(UInt32FNht(u), 5u);

    Nht t = MakeNht(0, 12, ~UINT64_C(0));
    TruncateNht(&t);
    EXPECT_EQ(RawOf(t), UINT64_C(0xFFF));
}

TEST(NhtConversion, SplitAndCombineHalves)
{
    Nht src = MakeNht(1, 64, UINT64_C(0x1122334455667788));
    Nht lo = MakeNht(1, 16, 0), hi = MakeNht(0, 24, 0);
    // Both halves start as unknown, so the check for nhtDefined proves that the split sets the
    // status.
    lo.status = hi.status = nhtUnknown;
    SplitNht64Into32bits(src, &lo, &hi);
    // Each half receives 32 raw bits even where its own width is smaller: lo is 16 bits wide and
    // still holds 0x55667788. Width and signedness belong to the caller, which must set them to
    // suit.
    EXPECT_EQ(RawOf(lo), UINT64_C(0x55667788));
    EXPECT_EQ(RawOf(hi), UINT64_C(0x11223344));
    EXPECT_EQ(lo.status, nhtDefined);
    EXPECT_EQ(lo.ucSize, 16);  // left as it was
    EXPECT_EQ(hi.fSigned, 0);

    Nht out = MakeNht(0, 40, 0);
    out.status = nhtNoMemory;
    // The low operand carries ones above bit 31. They must be dropped, or they would spoil the
    // high half, 0x01020304. As in the split, the destination keeps its width of 40 although 64
    // raw bits are stored.
    CombineNht32Into64bits(MakeNht(0, 32, UINT64_C(0xFFFFFFFFAABBCCDD)), MakeNht(0, 32, 0x01020304), &out);
    EXPECT_EQ(RawOf(out), UINT64_C(0x01020304AABBCCDD));
    EXPECT_EQ(out.status, nhtDefined);
    EXPECT_EQ(out.ucSize, 40);
}

TEST(NhtConversion, SwapEndianessExchangesTheTwoLowBytes)
{
    Nht n = MakeNht(0, 16, UINT64_C(0xAB1234));
    NhtSwapEndianess(&n, 8);
    // Only 0x12 and 0x34 change places; the third byte, 0xAB, stays where it was.
    EXPECT_EQ(RawOf(n), UINT64_C(0xAB3412));
}

TEST(NhtConversion, UndefinedValues)
{
    Nht n = UndefinedNht();
    EXPECT_EQ(n.status, nhtUnknown);
    EXPECT_EQ(NhtValueIsUndefined(&n), 1);
    Nht d = NhtFInt32(1);
    EXPECT_EQ(NhtValueIsUndefined(&d), 0);
}

TEST(NhtConversion, MufomFormExtendsAndTruncates)
{
    ExpValue e{};
    // The bytes run from high to low, so the value's own byte is bytes[7] and the sign extension
    // of 0x80 fills the places before it with 0xFF.
    Nht n = MakeNht(1, 8, 0x80);
    ExprFNht(&e, &n);
    EXPECT_EQ(e.code, 0x88);
    EXPECT_EQ(e.bytes[0], 0xFF);
    EXPECT_EQ(e.bytes[7], 0x80);

    Nht u = MakeNht(0, 8, 0xFF80);  // garbage above the width is not extended
    ExprFNht(&e, &u);
    EXPECT_EQ(e.bytes[6], 0x00);
    EXPECT_EQ(e.bytes[7], 0x80);

    // Back: only the destination's width is kept, status becomes defined.
    ExpValue v{};
    v.code = EXP_CODE_8BYTES;
    for (int i = 0; i < 8; i++)
        v.bytes[i] = 0xAB;
    // With every source byte 0xAB the low 12 bits are 0xBAB, so a copy that ignored the
    // destination's width would leave more digits.
    Nht d = MakeNht(1, 12, 0);
    d.status = nhtUninitialized;
    NhtFExpr(&d, &v);
    EXPECT_EQ(RawOf(d), UINT64_C(0xBAB));
    EXPECT_EQ(d.status, nhtDefined);
    EXPECT_EQ(d.fSigned, 1);

    // A short MUFOM value is preceded by zero bytes.
    ExpValue s{};
    exp_ulong_to_expr(0x1234, &s);
    // Starting from all ones shows that the upper bytes are really cleared and not just left
    // alone.
    Nht w = MakeNht(0, 64, ~UINT64_C(0));
    NhtFExpr(&w, &s);
    EXPECT_EQ(RawOf(w), UINT64_C(0x1234));
}

TEST(NhtText, Writers)
{
    EXPECT_EQ(Hex(MakeNht(0, 12, 0xABC)), "abc");
    EXPECT_EQ(Hex(MakeNht(0, 12, 0xABC), 0, 1), "ABC");
    // The field width pads with zeros on the left. Without one, leading zeros are dropped whatever
    // the value's width, so 0x42 in 16 bits gives "42", but a zero still keeps one digit.
    EXPECT_EQ(Hex(MakeNht(0, 12, 0xABC), 6), "000abc");
    EXPECT_EQ(Hex(MakeNht(0, 12, 0xABC), 3), "abc");
    EXPECT_EQ(Hex(MakeNht(0, 16, 0x42)), "42");
    EXPECT_EQ(Hex(MakeNht(0, 16, 0)), "0");
    EXPECT_EQ(Hex(MakeNht(0, 16, 0), 4), "0000");
    // The top byte is printed as stored, bits above the width included.
    EXPECT_EQ(Hex(MakeNht(0, 12, 0xFABC)), "fabc");

    EXPECT_EQ(Oct(MakeNht(0, 8, 0xFF)), "377");
    EXPECT_EQ(Oct(MakeNht(0, 8, 0)), "0");
    // 64 bits are 21 groups of three and one bit left over, hence the leading 1 and 22 digits.
    EXPECT_EQ(Oct(MakeNht(0, 64, ~UINT64_C(0))), "1777777777777777777777");

    // Binary text, unlike the other radixes, has one digit for each bit of the width, leading
    // zeros included.
    EXPECT_EQ(Bin(MakeNht(0, 8, 5)), "00000101");
    EXPECT_EQ(Bin(MakeNht(0, 3, 5)), "101");

    EXPECT_EQ(Dec(MakeNht(1, 8, 0xFF)), "-1");
    EXPECT_EQ(Dec(MakeNht(0, 8, 0xFF)), "255");
    EXPECT_EQ(Dec(MakeNht(1, 8, 0)), "0");
    // The most negative value of a width has no positive counterpart in that width, so the writer
    // must form its magnitude as an unsigned number.
    EXPECT_EQ(Dec(MakeNht(1, 8, 0x80)), "-128");
    EXPECT_EQ(Dec(MakeNht(1, 64, UINT64_C(0x8000000000000000))), "-9223372036854775808");
    EXPECT_EQ(Dec(MakeNht(0, 64, ~UINT64_C(0))), "18446744073709551615");
    // The decimal writer ignores bits above the width: 0x1234 in 8 bits is 0x34, which is 52.
    EXPECT_EQ(Dec(MakeNht(0, 8, 0x1234)), "52");
}

TEST(NhtText, BuffersTooShortReturnMinusOne)
{
    Nht n = MakeNht(0, 32, 0x12345678);
    // The length counts the terminator, so eight digits need 9 and fail with 8. The same holds for
    // octal and decimal below, where a minus sign takes a place as well: "-1" needs 3.
    EXPECT_EQ(Hex(n, 0, 0, 9), "12345678");
    EXPECT_EQ(Hex(n, 0, 0, 8), "<-1>");
    EXPECT_EQ(Hex(n, 8, 0, 9), "12345678");
    EXPECT_EQ(Hex(n, 8, 0, 8), "<-1>");  // field cut below the value's digits
    EXPECT_EQ(Hex(n, 4), "<-1>");        // field narrower than the value
    EXPECT_EQ(Hex(n, 0, 0, 0), "<-1>");

    EXPECT_EQ(Oct(MakeNht(0, 8, 0xFF), 4), "377");
    EXPECT_EQ(Oct(MakeNht(0, 8, 0xFF), 3), "<-1>");

    EXPECT_EQ(Dec(MakeNht(0, 16, 12345), 6), "12345");
    EXPECT_EQ(Dec(MakeNht(0, 16, 12345), 5), "<-1>");
    EXPECT_EQ(Dec(MakeNht(1, 16, 0xFFFF), 3), "-1");
    EXPECT_EQ(Dec(MakeNht(1, 16, 0xFFFF), 2), "<-1>");
    // Length 0 fails, but length 1 succeeds with just the terminator, so a zero return alone does
    // not prove that digits were written.
    EXPECT_EQ(Dec(n, 0), "<-1>");
    EXPECT_EQ(Dec(n, 1), "");
}

TEST(NhtText, WriterErrors)
{
    char buf[200];
    EXPECT_EQ(UErrorText([&] { SbOctFNht(buf, sizeof buf, MakeNht(0, 72, 1)); }),
              "SbOctFNht: internal error: Nht.ucSize invalid: 72");
    // Eight binary digits and the terminator need 9 bytes, which the next check confirms. With
    // length 0 there is no room even for the terminator, so a value of width 0 is refused too.
    EXPECT_EQ(UErrorText([&] { SbBinaryFNht(buf, 8, MakeNht(0, 8, 1)); }), "Too large a binary value to print");
    EXPECT_EQ(UErrorText([&] { SbBinaryFNht(buf, 9, MakeNht(0, 8, 1)); }), "<no error>");
    EXPECT_EQ(UErrorText([&] { SbBinaryFNht(buf, 0, MakeNht(0, 0, 1)); }), "Too large a binary value to print");
}

TEST(NhtText, StatusTexts)
{
    // The width selects a form of the text and is not a strict limit: status 4 at width 9 gives
    // the 11 characters of "<read-only>". A width of -1 gives the long form, and at width 0 an
    // unknown status shrinks to "?".
    struct Case {
        int status, width;
        const char *text;
    } cases[] = {
        {6, 5, "<mem>"},
        {2, 80, "<uninitialized>"},
        {4, 2, "??"},
        {9, 12, "<ill. status in value>"},
        {0, 6, "<ill. status in value>"},
        {0, 0, "?"},
        {3, 1, "?"},
        {1, 3, "<?>"},
        {1, 4, "<fl>"},
        {2, 4, "<}"},
        {5, 7, "<wri/o>"},
        {3, 8, "<unknwn>"},
        {4, 9, "<read-only>"},
        {6, -1, "<no-memory>"},
        {-2, 5, "<ill. status in value>"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(StrFNhtStatus(c.status, c.width), c.text) << c.status << "/" << c.width;
}

TEST(NhtText, Parsers)
{
    // The width follows the digits, rounded up to 8, 16 and so on. Three octal digits may need 9
    // bits, so "377" gets 16 although its value fits in 8; leading hex zeros do not count. Digits
    // beyond 64 bits push the highest ones out: the 17-digit hex text loses its leading 1.
    struct Case {
        const char *text;
        Nht (*parse)(const char *);
        int width;
        uint64_t value;
    } cases[] = {
        {"0x00FF", NhtFSbHex, 8, 0xFF},
        {"100", NhtFSbHex, 16, 0x100},
        {"0X0", NhtFSbHex, 8, 0},
        {"aBc", NhtFSbHex, 16, 0xABC},
        {"123456789abcdef01", NhtFSbHex, 64, UINT64_C(0x23456789abcdef01)},
        {"0", NhtFSbBinary, 8, 0},
        {"101", NhtFSbBinary, 8, 5},
        {"100000000", NhtFSbBinary, 16, 0x100},
        {"377", NhtFSbOct, 16, 0xFF},
        {"17", NhtFSbOct, 8, 15},
        {"3777777777777777777777", NhtFSbOct, 64, ~UINT64_C(0)},
    };
    for (const Case &c : cases) {
        Nht n = c.parse(c.text);
        EXPECT_EQ(n.fSigned, 0) << c.text;
        EXPECT_EQ(n.status, nhtDefined) << c.text;
        EXPECT_EQ(n.ucSize, c.width) << c.text;
        EXPECT_EQ(RawOf(n), c.value) << c.text;
    }
}

TEST(NhtText, DecimalParser)
{
    // Here the width comes from the value, in whole bytes: 2^32 needs 33 bits and gets 40. A
    // number too large for 64 bits wraps first, so 2^64 + 1 becomes 1 with width 8.
    struct Case {
        const char *text;
        int width;
        uint64_t value;
    } cases[] = {
        {"4294967296", 40, UINT64_C(4294967296)},
        {"18446744073709551617", 8, 1},
        {"255", 8, 255},
        {"256", 16, 256},
        {"0", 8, 0},
        {"000", 8, 0},
        {"3999999999", 32, UINT64_C(3999999999)},
        {"4294967295", 32, UINT64_C(4294967295)},
        {"18446744073709551615", 64, ~UINT64_C(0)},
    };
    for (const Case &c : cases) {
        // The decimal parser takes a writable char pointer, so it gets a copy and not the literal.
        std::string digits = c.text;
        Nht n = NhtFSbDec(digits.data());
        EXPECT_EQ(n.ucSize, c.width) << c.text;
        EXPECT_EQ(RawOf(n), c.value) << c.text;
        EXPECT_EQ(n.fSigned, 0);
    }
}

TEST(NhtText, HalvingDecimalDigits)
{
    // The digits are halved in place and the remainder is returned. The count of digits does not
    // change, so a leading zero appears: 1234 becomes 0617, and 15 becomes 07 with remainder 1.
    char a[] = "1234";
    EXPECT_EQ(HalveSbDec(a, a + 4), 0);
    EXPECT_STREQ(a, "0617");
    char b[] = "15";
    EXPECT_EQ(HalveSbDec(b, b + 2), 1);
    EXPECT_STREQ(b, "07");
}

// text -> Nht -> text gives the same text, for every width and the values
// 0, 1, all ones and the sign bit alone; the Nht holds the number exactly.
TEST(NhtText, EveryRadixRoundTripsOverAllWidths)
{
    for (int w = 1; w <= 64; w++) {
        uint64_t values[] = {0, 1, Mask(w), UINT64_C(1) << (w - 1)};
        for (uint64_t v : values) {
            char text[80];
            SCOPED_TRACE("width " + std::to_string(w) + " value " + std::to_string(v));

            snprintf(text, sizeof text, "%" PRIu64, v);
            // The expected text is saved before parsing, because the parser gets text itself as a
            // writable buffer.
            std::string dec = text;
            Nht n = NhtFSbDec(text);
            EXPECT_EQ(RawOf(n), v);
            EXPECT_EQ(Dec(n), dec);

            snprintf(text, sizeof text, "%" PRIx64, v);
            n = NhtFSbHex(text);
            EXPECT_EQ(RawOf(n), v);
            EXPECT_EQ(Hex(n), text);
            snprintf(text, sizeof text, "0x%" PRIX64, v);
            // The parser accepts the "0x" prefix but the writer prints none, so the comparison
            // skips two characters.
            EXPECT_EQ(Hex(NhtFSbHex(text), 0, 1), text + 2);

            snprintf(text, sizeof text, "%" PRIo64, v);
            n = NhtFSbOct(text);
            EXPECT_EQ(RawOf(n), v);
            EXPECT_EQ(Oct(n), text);

            // Binary text always has whole bytes of digits.
            int digits = 8;
            // The bound is tested before the shift, so v is never shifted by 64. A value of 0x100
            // goes from 8 digits to 16.
            while (digits < 64 && (v >> digits) != 0)
                digits += 8;
            std::string bin;
            for (int i = digits - 1; i >= 0; i--)
                bin += (char)('0' + ((v >> i) & 1));
            n = NhtFSbBinary(bin.c_str());
            EXPECT_EQ(RawOf(n), v);
            EXPECT_EQ(Bin(n), bin);

            // And from a value of exactly this width through each writer.
            Nht x = MakeNht(0, w, v);
            std::string s = Dec(x);
            EXPECT_EQ(RawOf(NhtFSbDec(s.data())), v);
            EXPECT_EQ(RawOf(NhtFSbHex(Hex(x).c_str())), v);
            // (w + 3) / 4 is the number of hex digits that w bits need, rounded up: 5 bits give 2.
            // A narrower field could make the writer refuse the value.
            EXPECT_EQ(RawOf(NhtFSbHex(Hex(x, (w + 3) / 4).c_str())), v);
            EXPECT_EQ(RawOf(NhtFSbOct(Oct(x).c_str())), v);
            EXPECT_EQ(RawOf(NhtFSbBinary(Bin(x).c_str())), v);
            EXPECT_EQ(Bin(x).size(), (size_t)w);
        }
    }
}

// Widths of 0 and above 64 come from records nobody filled in properly:
// every routine must stay defined (the sanitizer checks the shifts).
TEST(NhtText, DegenerateWidthsStayDefined)
{
    for (int w : {0, 65, 200, 255}) {
        Nht n = MakeNht(1, w, ~UINT64_C(0));
        SCOPED_TRACE(w);
        (void)Int32FNht(n);
        (void)UInt32FNht(n);
        (void)DoubleFIntegerNht(n);
        (void)IsNegativeNht(n);
        (void)IsZeroNht(n);
        // The in-place routines work on a copy, so the writers below still see n with all its bits
        // set.
        Nht t = n;
        TruncateNht(&t);
        NegateNht(&t);
        // Any text will do here, "<-1>" included; the point is that the call returns with a
        // result.
        EXPECT_NE(Hex(n), "");
        EXPECT_NE(Hex(n, 20), "");
        EXPECT_NE(Dec(n), "");
        ExpValue e{};
        ExprFNht(&e, &n);
        NhtFExpr(&t, &e);
        NhtSwapEndianess(&t, 40);
        NhtSwapEndianess(&t, -3);
    }
    // A width of 0 has no bits that count, so even a raw value of all ones is written as a single
    // zero.
    EXPECT_EQ(Dec(MakeNht(1, 0, ~UINT64_C(0))), "0");
    EXPECT_EQ(Hex(MakeNht(1, 0, ~UINT64_C(0))), "0");
    EXPECT_EQ(Oct(MakeNht(1, 0, ~UINT64_C(0))), "0");
}
