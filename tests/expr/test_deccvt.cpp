// Decimal floating literal conversion: the bytes of known values, the
// syntax the converter accepts and refuses, the range limits of each
// format, digit rounding past 20 significant digits, and agreement with the
// host C library's correctly rounded conversions on random texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "expr/deccvt.h"

namespace {

struct Bytes {
    int result;
    std::vector<uint8_t> out;  // all 10 bytes of the buffer
};

// Converts into a buffer prefilled with 0xAA, so unwritten bytes show.
Bytes Convert(const char *text)
{
    uint8_t buf[10];
    memset(buf, 0xAA, sizeof buf);
    int r = convert(text, (char *)buf);
    return {r, std::vector<uint8_t>(buf, buf + 10)};
}

std::vector<uint8_t> Head(const Bytes &b, size_t n)
{
    return std::vector<uint8_t>(b.out.begin(), b.out.begin() + (long)n);
}

struct Case {
    const char *text;
    int result;
    std::vector<uint8_t> bytes;  // the format's bytes, least significant first
};

TEST(DecCvt, KnownValuesGiveTheirBytes)
{
    const Case cases[] = {
        {"#f1", 0, {0x00, 0x00, 0x80, 0x3F}},
        {"#d-2", 0, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"#t1", 0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {"#f0.1", 0, {0xCD, 0xCC, 0xCC, 0x3D}},
        {"#d0.1", 0, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
        {"#t-0.1", 0, {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0xBF}},
        {"#f1e", 0, {0x00, 0x00, 0x80, 0x3F}},
        {"#f1.", 0, {0x00, 0x00, 0x80, 0x3F}},
        {"#f+.5", 0, {0x00, 0x00, 0x00, 0x3F}},
        {"#f-.5E+1", 0, {0x00, 0x00, 0xA0, 0xC0}},
        {"#f250e-2", 0, {0x00, 0x00, 0x20, 0x40}},
        // Leading zeros, also after the point, do not count as digits.
        {"#f000.0025e3", 0, {0x00, 0x00, 0x20, 0x40}},
        {"#d1e308", 0, {0xA0, 0xC8, 0xEB, 0x85, 0xF3, 0xCC, 0xE1, 0x7F}},
        // Scaling that lands just below a power of two rounds up into it.
        {"#f1.0000000000000000", 0, {0x00, 0x00, 0x80, 0x3F}},
        {"#t10000000000000000e-16", 0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        // No significant digit is zero, and a minus sign still gives +0.
        {"#f0", 0, {0, 0, 0, 0}},
        {"#d-0.000e999999", 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"#t.0", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Bytes b = Convert(c.text);
        EXPECT_EQ(b.result, c.result);
        EXPECT_EQ(Head(b, c.bytes.size()), c.bytes);
        // Nothing past the format's bytes is touched.
        for (size_t i = c.bytes.size(); i < 10; i++)
            EXPECT_EQ(b.out[i], 0xAA) << i;
    }
}

TEST(DecCvt, ValuesOutOfRangeGiveInfinityOrZeroBytes)
{
    const Case cases[] = {
        {"#f1e64", 1, {0x00, 0x00, 0x80, 0x7F}},
        {"#f-1e64", 1, {0x00, 0x00, 0x80, 0xFF}},
        // Within the decimal exponent limit, beyond the format's range.
        {"#f4e38", 1, {0x00, 0x00, 0x80, 0x7F}},
        {"#d-1e400", 1, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}},
        {"#d1e99999999999999999999999", 1, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}},
        {"#t1e5000", 1, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
        {"#t-1e9000", 1, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
        {"#f1e-64", 2, {0, 0, 0, 0}},
        {"#f-1e-64", 2, {0, 0, 0, 0}},
        {"#d1e-400", 2, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"#d1e-99999999999999999999999", 2, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"#t1e-5000", 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Results that would be subnormal are underflows with zero bytes.
        {"#f1e-40", 2, {0, 0, 0, 0}},
        {"#f-1.1e-38", 2, {0, 0, 0, 0}},
        {"#d4e-320", 2, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"#t1e-4940", 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Bytes b = Convert(c.text);
        EXPECT_EQ(b.result, c.result);
        EXPECT_EQ(Head(b, c.bytes.size()), c.bytes);
    }
    // The smallest normal numbers still convert.
    float fmin;
    Bytes b = Convert("#f1.1755e-38");
    memcpy(&fmin, b.out.data(), 4);
    EXPECT_EQ(b.result, 0);
    EXPECT_TRUE(std::isnormal(fmin));
}

TEST(DecCvt, SyntaxErrorsWriteNothing)
{
    const char *texts[] = {
        "#f", "#x1", "1.0", "#F1", "#f1.5e+-3", "#f.", "#f-", "#f+", "#f.e1", "#fe1",
        "#f--1", "#f1..2", "#f1e5.", "#f1e5e", "#f1e--1", "#f1 ", " #f1", "#f1x",
        "#d0x10", "#tinf", "#dnan", "#f1,5", "", "#",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        Bytes b = Convert(t);
        EXPECT_EQ(b.result, 3);
        EXPECT_EQ(b.out, std::vector<uint8_t>(10, 0xAA));
    }
    uint8_t buf[4] = {1, 2, 3, 4};
    EXPECT_EQ(convert(nullptr, (char *)buf), 3);
    EXPECT_EQ(buf[0], 1);
}

TEST(DecCvt, TwentySignificantDigitsAreKeptAndTheTwentyFirstRounds)
{
    // The extended format's 64-bit mantissa shows the 20th digit.
    const struct {
        const char *text, *same;
    } cases[] = {
        {"#t1234567890123456789012345", "#t12345678901234567890e5"},
        {"#t1234567890123456789061234", "#t12345678901234567891e5"},
        {"#t1234567890123456789049999", "#t12345678901234567890e5"},
        {"#t-99999999999999999999500", "#t-1e23"},
        {"#t0.000123456789012345678906", "#t1.2345678901234567891e-4"},
        {"#t12345678901234567890.6", "#t12345678901234567891"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Bytes a = Convert(c.text), b = Convert(c.same);
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(a.out, b.out);
    }
    EXPECT_NE(Convert("#t12345678901234567890e5").out, Convert("#t12345678901234567891e5").out);
}

// ---- agreement with the host's conversions ----------------------------------

// The host's value as long double, and our bytes read in the same format.
long double HostValue(char letter, const char *num)
{
    if (letter == 'f')
        return strtof(num, nullptr);
    if (letter == 'd')
        return strtod(num, nullptr);
    return strtold(num, nullptr);
}

long double OurValue(char letter, const uint8_t *bytes)
{
    if (letter == 'f') {
        float f;
        memcpy(&f, bytes, 4);
        return f;
    }
    if (letter == 'd') {
        double d;
        memcpy(&d, bytes, 8);
        return d;
    }
    long double x = 0;
    memcpy(&x, bytes, 10);
    return x;
}

long double NextAway(char letter, long double v)
{
    long double inf = v < 0 ? -INFINITY : INFINITY;
    if (letter == 'f')
        return nextafterf((float)v, (float)inf);
    if (letter == 'd')
        return nextafter((double)v, (double)inf);
    return nextafterl(v, inf);
}

// A random number text whose value lies well inside the format's normal
// range: up to `max_digits` digits, a point somewhere, an exponent.
std::string RandomNumber(std::mt19937_64 &g, char letter, int max_digits)
{
    int limit = letter == 'f' ? 37 : letter == 'd' ? 307 : 4931;
    int nd = 1 + (int)(g() % (uint64_t)max_digits);
    std::string digits;
    for (int i = 0; i < nd; i++)
        digits += (char)('0' + g() % 10);
    if (digits[0] == '0')
        digits[0] = (char)('1' + g() % 9);
    if (g() % 4 == 0)  // trailing zeros: round values in long texts
        std::fill(digits.begin() + 1 + (long)(g() % (uint64_t)nd) / 2, digits.end(), '0');
    int point = (int)(g() % (uint64_t)(nd + 1));  // integer digits
    int magnitude = (int)(g() % (uint64_t)(2 * limit + 1)) - limit;
    int e = magnitude - point + 1;
    std::string s = g() % 2 ? "-" : "";
    s += std::string((size_t)(g() % 3), '0');  // leading zeros
    s += digits.substr(0, (size_t)point) + "." + digits.substr((size_t)point);
    s += (g() % 2 ? "e" : "E") + std::to_string(e);
    return s;
}

struct Agreement {
    int texts = 0, exact = 0, ties = 0, one_ulp = 0, worse = 0;
};

// Converts n random texts, comparing with the host. Differences are sorted:
// exact ties (the host rounds to even, the converter half up, so it gives
// the neighbour farther from zero), one unit in the last place, worse.
Agreement Compare(char letter, int max_digits, int n, uint64_t seed)
{
    std::mt19937_64 g(seed);
    Agreement a;
    for (int i = 0; i < n; i++) {
        std::string num = RandomNumber(g, letter, max_digits);
        std::string text = std::string("#") + letter + num;
        uint8_t out[10] = {};
        int r = convert(text.c_str(), (char *)out);
        errno = 0;
        long double host = HostValue(letter, num.c_str());
        if (errno == ERANGE) {
            ADD_FAILURE() << "not in the normal range: " << text;
            continue;
        }
        a.texts++;
        EXPECT_EQ(r, 0) << text;
        long double ours = OurValue(letter, out);
        if (ours == host && std::signbit(ours) == std::signbit(host)) {
            a.exact++;
            continue;
        }
        bool next = ours == NextAway(letter, host) || host == NextAway(letter, ours);
        // An exact tie lies on the midpoint, which long double holds for the
        // narrower formats.
        bool tie = letter != 't' && ours == NextAway(letter, host) &&
                   strtold(num.c_str(), nullptr) == (ours + host) / 2;
        if (tie)
            a.ties++;
        else if (next)
            a.one_ulp++;
        else {
            a.worse++;
            ADD_FAILURE() << text << ": more than one unit in the last place off";
        }
    }
    return a;
}

void Report(const char *name, const Agreement &a)
{
    ::testing::Test::RecordProperty(std::string(name) + "_texts", a.texts);
    ::testing::Test::RecordProperty(std::string(name) + "_ties", a.ties);
    ::testing::Test::RecordProperty(std::string(name) + "_one_ulp", a.one_ulp);
    printf("%s: %d texts, %d exact, %d ties rounded up, %d one unit off\n", name, a.texts,
           a.exact, a.ties, a.one_ulp);
}

TEST(DecCvt, SingleAndDoubleAgreeWithTheHostUpToSeventeenDigits)
{
    for (char letter : {'f', 'd'}) {
        Agreement a = Compare(letter, 17, 3000, letter);
        Report(letter == 'f' ? "single" : "double", a);
        EXPECT_EQ(a.one_ulp, 0);
        EXPECT_EQ(a.worse, 0);
        EXPECT_EQ(a.exact + a.ties, a.texts);
    }
}

TEST(DecCvt, ExtendedAndLongTextsStayWithinOneUnitOfTheHost)
{
    // The 72-bit working mantissa leaves the extended format 8 guard bits,
    // so now and then its last bit differs; long texts keep 20 digits only.
    struct {
        const char *name;
        char letter;
        int digits;
    } runs[] = {
        {"extended", 't', 17}, {"single_25", 'f', 25}, {"double_25", 'd', 25},
        {"extended_25", 't', 25},
    };
    for (const auto &run : runs) {
        Agreement a = Compare(run.letter, run.digits, 3000, (uint64_t)run.digits * 7 + run.letter);
        Report(run.name, a);
        EXPECT_EQ(a.worse, 0);
        // Rare: a few in a hundred at most.
        EXPECT_LT(a.one_ulp, a.texts / 20) << run.name;
    }
}

}  // namespace
