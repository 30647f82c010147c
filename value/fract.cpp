// Target float and fractional values (see fract.h): conversions between
// host doubles and the DSP56xxx formats, n-byte fraction primitives and the
// fraction random generator.
#include "value/fract.h"

#include <cmath>
#include <cstring>

#include "value/se.h"
#include "value/ty.h"
#include "support/error.h"
#include "target/target.h"

namespace {

// Shared by fr_rand and fr_srand. Without a call to fr_srand each run yields the same sequence.
uint32_t vrandState = 1;

// Bytes of each half of the target float: the CPU's fract size, kept to the
// 1 to 3 bytes the format is defined for.
int FloatHalfBytes()
{
    // With no CPU selected, or a size outside 1 to 3, three bytes are used.
    int n = vcpuTarget ? vcpuTarget->cbFract : 3;
    return n < 1 || n > 3 ? 3 : n;
}

uint64_t BytesToU64(const uint8_t *bytes, int n)
{
    uint64_t x = 0;
    for (int i = 0; i < n; i++)
        x = x << 8 | bytes[i];
    return x;
}

// Fills from the last byte backwards, so the lowest n bytes of x are stored and higher ones are
// dropped.
void U64ToBytes(uint64_t x, uint8_t *bytes, int n)
{
    for (int i = n - 1; i >= 0; i--, x >>= 8)
        bytes[i] = (uint8_t)x;
}

// Fraction bytes of a wide value: the last n of its 8 value bytes.
int FractBytes(int bt)
{
    int n = CbFBt((unsigned)bt);
    return n < 0 ? 0 : n > 8 ? 8 : n;
}

bool AllZero(const uint8_t *bytes, int n)
{
    for (int i = 0; i < n; i++)
        if (bytes[i])
            return false;
    return true;
}

}  // namespace

Nht *TargetFloatFHostDouble(Nht *dst, double x, int)
{
    // Tested before frexp, which leaves the exponent unspecified for NaN and infinity.
    if (!std::isfinite(x))
        UError("Cannot convert %s into the target's floating format", std::isnan(x) ? "NaN" : "infinity");
    int n = FloatHalfBytes();
    const int bits = 8 * n;
    const uint64_t all = (UINT64_C(1) << bits) - 1;
    const uint64_t sign = UINT64_C(1) << (bits - 1);
    bool neg = x < 0;
    x = std::fabs(x);
    int p = 0;
    double f = std::frexp(x, &p);
    long e = (long)p + 126;
    // frexp gives f in [0.5, 1), so the top bit of m is set for any nonzero x. The cast drops the
    // bits that do not fit, rounding the magnitude toward zero.
    uint64_t m = (uint64_t)std::ldexp(f, bits);
    if (m == 0 || e < 0) {
        m = 0;
        e = 0;
    } else {
        if (neg)
            m = ((m ^ all) + 1) & all;
        // The top bit must equal the sign; if not, the mantissa moves down a place and the
        // exponent up. With n = 3, 1.0 starts as 800000 with exponent 127 and becomes 400000 with
        // 128, while -1.0 negates to 800000, already has its sign and keeps 127.
        if (((m & sign) != 0) != neg) {
            e++;
            m >>= 1;
        }
        if (neg)
            m |= sign;
    }
    dst->ucSize = (uint8_t)(2 * bits);
    U64ToBytes(m, dst->value + 8 - 2 * n, n);
    U64ToBytes((uint64_t)e & all, dst->value + 8 - n, n);
    return dst;
}

double *HostDoubleFTargetFloat(double *out, Nht value, int)
{
    int n = FloatHalfBytes();
    const int bits = 8 * n;
    const uint64_t all = (UINT64_C(1) << bits) - 1;
    const uint64_t sign = UINT64_C(1) << (bits - 1);
    long e = (long)BytesToU64(value.value + 8 - n, n);
    uint64_t m = BytesToU64(value.value + 8 - 2 * n, n);
    if (e == 0) {
        *out = 0.0;
        return out;
    }
    bool neg = (m & sign) != 0;
    if (neg)
        m = ((m ^ all) + 1) & all;
    // -1 negates to itself: its magnitude is the sign bit alone.
    if (((m & sign) != 0) != neg) {
        m <<= 1;
        e--;
    }
    // m counts units of 2^-(bits-1) and the exponent bias is 127. Mantissa 400000 with exponent
    // 128 gives 2^22 * 2^(128-127-23) = 1.
    double d = std::ldexp((double)m, (int)(e - 127 - (bits - 1)));
    *out = neg ? -d : d;
    return out;
}

Nht *TargetFractFHostDouble(Nht *dst, double v, int bt)
{
    memset(dst, 0, sizeof *dst);
    int n = FractBytes(bt);
    fr_fract2bytes(fr_limitd(v, n), dst->value + 8 - n, n);
    *dst = FullNhtFBt(*dst, (unsigned)bt);
    return dst;
}

double HostDoubleFTargetFract(Nht value, int bt)
{
    int n = FractBytes(bt);
    return fr_bytes2fract(value.value + 8 - n, n);
}

int fr_fract2bytes(double x, uint8_t *bytes, int n)
{
    if (n < 1)
        return 0;
    // Has to precede the range tests: each comparison with a NaN is false, so it would pass them
    // all.
    if (std::isnan(x)) {
        memset(bytes, 0, (size_t)n);
        return 1;
    }
    if (x >= 1) {
        fr_max(bytes, n);
        return 1;
    }
    if (x < -1) {
        fr_min(bytes, n);
        return 1;
    }
    // -1 is exactly representable, so it is stored like the clipped values but not reported as
    // clipped.
    if (x == -1) {
        fr_min(bytes, n);
        return 0;
    }
    memset(bytes, 0, (size_t)n);
    double r = std::fabs(x);
    for (int i = 0; i < n && r != 0; i++) {
        // Bit 7 of the first byte is the sign, so digits start at bit 6. With n = 1, 0.625 doubles
        // to 1.25 (bit 6), 0.5 (none) and 1.0 (bit 4), giving 0x50 = 80/128.
        for (int bit = i == 0 ? 6 : 7; bit >= 0 && r != 0; bit--) {
            r *= 2;
            if (r >= 1) {
                bytes[i] |= (uint8_t)(1u << bit);
                r -= 1;
            }
        }
    }
    // r is what is left in units of the last bit.
    if (r >= 0.5) {
        int i = n - 1;
        // Adds one in the last place; a byte that wraps to 0 carries into the one before. If the
        // carry reaches the sign bit, as when 7F FF turns into 80 00, the largest value is stored
        // instead.
        while (i >= 0 && ++bytes[i] == 0)
            i--;
        if (bytes[0] & 0x80)
            fr_max(bytes, n);
    }
    // A negative x that rounded to zero must stay out of here: zero negates to itself, and the
    // missing sign bit would then turn it into the largest value.
    if (x < 0 && !AllZero(bytes, n)) {
        fr_neg(bytes, n);
        if (!(bytes[0] & 0x80))
            fr_max(bytes, n);
    }
    return 0;
}

double fr_bytes2fract(const uint8_t *bytes, int n)
{
    if (n < 1)
        return 0.0;
    if (n > 20)
        n = 20;
    uint8_t mag[20];
    // Works on a copy so that the caller's bytes stay unchanged.
    memcpy(mag, bytes, (size_t)n);
    bool neg = (mag[0] & 0x80) != 0;
    if (neg) {
        // Two's-complement negation; -1 stays 0x80 00 ... and reads as 1.
        int carry = 1;
        for (int i = n - 1; i >= 0; i--) {
            int b = (uint8_t)~mag[i] + carry;
            mag[i] = (uint8_t)b;
            carry = b >> 8;
        }
    }
    // The first byte counts in units of 1/128, and each later one 256 times finer: 40 00 reads as
    // 64/128 = 0.5, and C0 00 as -0.5.
    double sum = 0.0, scale = 128.0;
    for (int i = 0; i < n; i++, scale *= 256.0)
        sum += mag[i] / scale;
    return neg ? -sum : sum;
}

double fr_limitd(double x, int n)
{
    if (x < -1)
        return -1;
    if (x < 1)
        return x;
    if (n < 1)
        n = 1;
    if (n <= 3)
        return 1 - 1.0 / (double)(UINT32_C(1) << (8 * n - 1));
    // From 7 bytes on the subtrahend is too small for a double and the result is 1.0;
    // fr_fract2bytes then stores that as the largest fraction.
    return 1 - std::pow(2.0, -(8.0 * n - 1));
}

int fr_neg(uint8_t *bytes, int n)
{
    if (n < 1 || AllZero(bytes, n))
        return 0;
    // -1 has no positive counterpart: inverting and adding one would give 80 00 again. For n = 1
    // AllZero looks at no bytes and answers true, so 0x80 alone counts as -1.
    bool minus1 = bytes[0] == 0x80 && AllZero(bytes + 1, n - 1);
    if (minus1) {
        fr_max(bytes, n);
        return 1;
    }
    int carry = 1;
    for (int i = n - 1; i >= 0; i--) {
        int b = (uint8_t)~bytes[i] + carry;
        bytes[i] = (uint8_t)b;
        carry = b >> 8;
    }
    return 0;
}

void fr_max(uint8_t *bytes, int n)
{
    if (n < 1)
        return;
    bytes[0] = 0x7F;
    memset(bytes + 1, 0xFF, (size_t)(n - 1));
}

void fr_min(uint8_t *bytes, int n)
{
    if (n < 1)
        return;
    bytes[0] = 0x80;
    memset(bytes + 1, 0, (size_t)(n - 1));
}

double fr_rand(void)
{
    vrandState = vrandState * UINT32_C(1103515245) + UINT32_C(12345);
    // Uses bits 16 to 30 of the state, hence 32768 possible results. From state 1 the first call
    // gives 16838 / 32768, about 0.514.
    return (double)((vrandState >> 16) & 0x7FFF) / 32768.0;
}

void fr_srand(uint32_t seed)
{
    vrandState = seed;
}
