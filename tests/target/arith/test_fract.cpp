// Target float and fractional values: the 48-bit float format with its
// normalised mantissa, the n-byte fractions with clipping and rounding, the
// wide-value conversions and the fraction random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "value/se.h"
#include "value/fract.h"
#include "target/arith/arith_testing.h"

namespace {

using FractTest = ArithTest;

// Reads the low six of the eight value bytes, most significant first, and ignores bytes 0 and 1.
// The 48-bit field is right-aligned: 1.0 as a float reads 0x400000000080, mantissa in the upper 24
// bits and exponent in the lower 24.
uint64_t Low48(const Nht &n)
{
    uint64_t x = 0;
    for (int i = 2; i < 8; i++)
        x = x << 8 | n.value[i];
    return x;
}

TEST_F(FractTest, FloatsAreMantissaAndExponentAndConvertBackExactly)
{
    // The mantissa is a signed fraction of 2^23 and the exponent is biased by 127, so 3.0 is
    // 0x600000 (0.75) times 2^(129-127). Normalising puts -1.0 at 0x800000 with exponent 127, not
    // at 0xC00000 with 128.
    struct Case {
        double d;
        uint32_t mantissa, exponent;
    } cases[] = {
        {1.0, 0x400000, 128},
        {-1.0, 0x800000, 127},
        {-0.75, 0xA00000, 127},
        {0.0, 0, 0},
        {0.5, 0x400000, 127},
        {0.25, 0x400000, 126},
        {3.0, 0x600000, 129},
        {-2.0, 0x800000, 128},
    };
    for (const Case &c : cases) {
        Nht n;
        // The fill pattern makes any byte that the conversion leaves alone recognisable
        // afterwards.
        memset(&n, 0xEE, sizeof n);
        TargetFloatFHostDouble(&n, c.d, btFloat);
        EXPECT_EQ(Low48(n), (uint64_t)c.mantissa << 24 | c.exponent) << c.d;
        EXPECT_EQ(n.ucSize, 48) << c.d;
        EXPECT_EQ(n.value[0], 0xEE);  // bytes before the format are kept
        double back = -99;
        HostDoubleFTargetFloat(&back, n, btFloat);
        EXPECT_EQ(back, c.d) << c.d;
    }
}

TEST_F(FractTest, FloatRoundTripKeepsTwentyFourBitsOfMantissa)
{
    for (double d : {1e-30, -123456.789, 0.1, 6.02e23, -1e-5}) {
        Nht n{};
        TargetFloatFHostDouble(&n, d, btDouble);
        double back = 0;
        HostDoubleFTargetFloat(&back, n, btDouble);
        // Mantissa steps are 2^-23 and a normalised mantissa is at least one half in magnitude, so
        // one step is at most 2^-22 of the value.
        EXPECT_NEAR(back, d, std::fabs(d) * std::ldexp(1.0, -22)) << d;
    }
}

TEST_F(FractTest, NonFiniteFloatsAreRefused)
{
    Nht n{};
    EXPECT_EQ(UErrorText([&] { TargetFloatFHostDouble(&n, std::numeric_limits<double>::infinity(), btFloat); }),
              "Cannot convert infinity into the target's floating format");
    EXPECT_EQ(UErrorText([&] { TargetFloatFHostDouble(&n, std::nan(""), btFloat); }),
              "Cannot convert NaN into the target's floating format");
}

// Converts x into n bytes and passes the return code out through clipped. The 0xAA fill exposes a
// byte that was never written.
std::vector<uint8_t> Bytes(double x, int n, int *clipped)
{
    std::vector<uint8_t> b((size_t)n, 0xAA);
    *clipped = fr_fract2bytes(x, b.data(), n);
    return b;
}

TEST_F(FractTest, FractionsInThreeBytes)
{
    // The flag tells that the input lay outside -1 <= x < 1, not that the result was saturated.
    // 1.0 - 0.4/2^23 scales to 8388607.6, which would round to 0x800000 and so read as -1.0; it is
    // held at 0x7FFFFF with flag 0. NaN gives zero bytes and flag 1.
    struct Case {
        double x;
        std::vector<uint8_t> bytes;
        int clipped;
    } cases[] = {
        {0.5, {0x40, 0x00, 0x00}, 0},
        {-0.5, {0xC0, 0x00, 0x00}, 0},
        {1.0, {0x7F, 0xFF, 0xFF}, 1},
        {-1.0, {0x80, 0x00, 0x00}, 0},
        {2.5, {0x7F, 0xFF, 0xFF}, 1},
        {-1.5, {0x80, 0x00, 0x00}, 1},
        {0.0, {0x00, 0x00, 0x00}, 0},
        {0.25, {0x20, 0x00, 0x00}, 0},
        // half an LSB rounds up; just below 1 it saturates
        {1.5 / 8388608.0, {0x00, 0x00, 0x02}, 0},
        {1.0 - 0.4 / 8388608.0, {0x7F, 0xFF, 0xFF}, 0},
        {1.0 - 0.6 / 8388608.0, {0x7F, 0xFF, 0xFF}, 0},
        {std::nan(""), {0x00, 0x00, 0x00}, 1},
    };
    for (const Case &c : cases) {
        int clipped = -1;
        EXPECT_EQ(Bytes(c.x, 3, &clipped), c.bytes) << c.x;
        EXPECT_EQ(clipped, c.clipped) << c.x;
    }
    int clipped = -1;
    uint8_t none[1] = {0x55};
    // A length of zero reports no clipping and writes nothing.
    EXPECT_EQ(fr_fract2bytes(0.5, none, 0), 0);
    EXPECT_EQ(none[0], 0x55);
    EXPECT_EQ(Bytes(-0.5, 1, &clipped), std::vector<uint8_t>{0xC0});
}

TEST_F(FractTest, BytesReadBackAsFractions)
{
    const uint8_t minus1[] = {0x80, 0x00, 0x00}, half[] = {0x40, 0x00, 0x00}, max[] = {0x7F, 0xFF, 0xFF},
                  negHalf[] = {0xC0, 0x00, 0x00};
    EXPECT_EQ(fr_bytes2fract(minus1, 3), -1.0);
    EXPECT_EQ(fr_bytes2fract(half, 3), 0.5);
    EXPECT_EQ(fr_bytes2fract(negHalf, 3), -0.5);
    EXPECT_EQ(fr_bytes2fract(max, 3), 1.0 - std::ldexp(1.0, -23));
    EXPECT_EQ(fr_bytes2fract(half, 0), 0.0);
    uint8_t longer[24];
    memset(longer, 0, sizeof longer);
    longer[0] = 0x40;
    longer[23] = 0xFF;  // beyond the 20 bytes looked at
    EXPECT_EQ(fr_bytes2fract(longer, 24), 0.5);
}

TEST_F(FractTest, LimitsNegationAndExtremes)
{
    // The upper limit depends on the byte count: 1 - 2^-(8n-1), so 2^-23 below one for 3 bytes and
    // 2^-47 for 6. A value in range comes back unrounded, as 0.3 shows.
    EXPECT_EQ(fr_limitd(2.0, 3), 1.0 - std::ldexp(1.0, -23));
    EXPECT_EQ(fr_limitd(2.0, 6), 1.0 - std::ldexp(1.0, -47));
    EXPECT_EQ(fr_limitd(-3.0, 3), -1.0);
    EXPECT_EQ(fr_limitd(0.3, 3), 0.3);

    uint8_t b[3] = {0x40, 0x00, 0x00};
    EXPECT_EQ(fr_neg(b, 3), 0);
    EXPECT_EQ(fr_bytes2fract(b, 3), -0.5);
    uint8_t zero[3] = {0, 0, 0};
    EXPECT_EQ(fr_neg(zero, 3), 0);
    EXPECT_EQ(zero[0] | zero[1] | zero[2], 0);
    // -1.0 has no positive counterpart: plain two's complement negation would give 0x800000 again.
    // The result saturates to the maximum and the return value 1 reports it.
    uint8_t m1[3] = {0x80, 0x00, 0x00};
    EXPECT_EQ(fr_neg(m1, 3), 1);
    EXPECT_EQ(std::vector<uint8_t>(m1, m1 + 3), (std::vector<uint8_t>{0x7F, 0xFF, 0xFF}));
    fr_min(b, 3);
    EXPECT_EQ(fr_bytes2fract(b, 3), -1.0);
    fr_max(b, 3);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 3), (std::vector<uint8_t>{0x7F, 0xFF, 0xFF}));
}

TEST_F(FractTest, FractionalWideValuesTakeTheirTypesSize)
{
    // The pattern must be gone from the bytes above the three-byte fraction, unlike in the float
    // format, which keeps the bytes before it. Low48 sees bytes 2 to 7 only.
    Nht n;
    memset(&n, 0xEE, sizeof n);
    TargetFractFHostDouble(&n, 0.5, btFract);
    EXPECT_EQ(n.ucSize, 24);
    EXPECT_EQ(n.fSigned, 1);
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(Low48(n), 0x400000u);  // cleared above the fraction
    EXPECT_EQ(HostDoubleFTargetFract(n, btFract), 0.5);

    TargetFractFHostDouble(&n, 7.0, btLongFract);  // limited first
    EXPECT_EQ(n.ucSize, 48);
    EXPECT_EQ(Low48(n), UINT64_C(0x7FFFFFFFFFFF));
    EXPECT_EQ(HostDoubleFTargetFract(n, btLongFract), 1.0 - std::ldexp(1.0, -47));
}

TEST_F(FractTest, TheRandomGeneratorIsTheAnsiSample)
{
    fr_srand(1);
    // Seed 1 gives 1103515245 + 12345 = 1103527590; divided by 65536 and taken modulo 32768 that
    // is 16838.
    EXPECT_EQ(fr_rand(), 16838.0 / 32768.0);
    double second = fr_rand();
    fr_srand(1);
    fr_rand();
    EXPECT_EQ(fr_rand(), second);
    for (int i = 0; i < 1000; i++) {
        double r = fr_rand();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    // The generator's state outlives the test, so it is put back to the start of the seed 1
    // sequence.
    fr_srand(1);
}

}  // namespace
