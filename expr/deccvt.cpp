// Decimal floating literal conversion on a 72-bit mantissa.
//
// The text's significant digits (at most 20, the 21st rounding) form an
// integer mantissa; the decimal exponent is then applied by multiplying with
// the powers 10^(+-2^i) of a table, each product cut back to its top 72 bits
// with rounding half up; finally the mantissa is rounded to the format's
// width and packed with the exponent and sign. All of it runs on byte
// arrays, least significant byte first.
#include "expr/deccvt.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int kMantBytes = 9;   // 72-bit working mantissa
const int kProdBytes = 18;  // a product of two mantissas
const int kMaxDigits = 20;  // significant digits kept
const int kPowers = 13;     // 10^(2^0) .. 10^(2^12)

struct Mant {
    uint8_t b[kMantBytes];  // least significant byte first
};

struct Format {
    char letter;
    int field;      // mantissa field bits (without the leading bit, except extended)
    int bias;
    int bytes;      // output bytes
    int dec_limit;  // largest decimal exponent worth scaling
};

const Format kFormats[] = {
    {'f', 23, 127, 4, 63},
    {'d', 52, 1023, 8, 511},
    {'t', 63, 16383, 10, 8191},
};

// ---- byte-array arithmetic ------------------------------------------------

int BitLen(const uint8_t *a, int n)
{
    for (int i = n - 1; i >= 0; i--)
        if (a[i])
            for (int bit = 7; bit >= 0; bit--)
                if (a[i] & (1u << bit))
                    return i * 8 + bit + 1;
    return 0;
}

bool GetBit(const uint8_t *a, int n, int pos)
{
    if (pos < 0 || pos >= n * 8)
        return false;
    return (a[pos / 8] >> (pos % 8)) & 1;
}

// dst (m bytes) = the bits of a (n bytes) from bit `from` upwards.
void Extract(const uint8_t *a, int n, int from, uint8_t *dst, int m)
{
    memset(dst, 0, (size_t)m);
    for (int i = 0; i < m * 8; i++)
        if (GetBit(a, n, from + i))
            dst[i / 8] |= (uint8_t)(1u << (i % 8));
}

void ShiftLeft(uint8_t *a, int n, int s)
{
    uint8_t t[kProdBytes] = {};
    for (int i = 0; i + s < n * 8; i++)
        if (GetBit(a, n, i))
            t[(i + s) / 8] |= (uint8_t)(1u << ((i + s) % 8));
    memcpy(a, t, (size_t)n);
}

// a += 1; true when the carry leaves the array.
bool Increment(uint8_t *a, int n)
{
    for (int i = 0; i < n; i++)
        if (++a[i] != 0)
            return false;
    return true;
}

// m = m * 10 + digit.
void MulTenAdd(Mant &m, int digit)
{
    unsigned carry = (unsigned)digit;
    for (int i = 0; i < kMantBytes; i++) {
        unsigned v = m.b[i] * 10u + carry;
        m.b[i] = (uint8_t)v;
        carry = v >> 8;
    }
}

void Multiply(const Mant &a, const Mant &b, uint8_t *prod)
{
    unsigned acc[kProdBytes] = {};
    for (int i = 0; i < kMantBytes; i++)
        for (int j = 0; j < kMantBytes; j++)
            acc[i + j] += (unsigned)a.b[i] * b.b[j];
    unsigned carry = 0;
    for (int k = 0; k < kProdBytes; k++) {
        unsigned v = acc[k] + carry;
        prod[k] = (uint8_t)v;
        carry = v >> 8;
    }
}

// Keeps the top `width` significant bits of a (n bytes) in dst (m bytes),
// rounding half up at the first dropped bit; returns the right shift applied
// (0 when a has no more than `width` bits).
int RoundToWidth(const uint8_t *a, int n, int width, uint8_t *dst, int m)
{
    int len = BitLen(a, n);
    if (len <= width) {
        memset(dst, 0, (size_t)m);
        memcpy(dst, a, (size_t)(n < m ? n : m));
        return 0;
    }
    int s = len - width;
    Extract(a, n, s, dst, m);
    if (GetBit(a, n, s - 1)) {
        bool carry = Increment(dst, m);
        if (carry || BitLen(dst, m) > width) {  // all ones rounded up to 2^width
            memset(dst, 0, (size_t)m);
            dst[(width - 1) / 8] = (uint8_t)(1u << ((width - 1) % 8));
            s++;
        }
    }
    return s;
}

// ---- power-of-ten table ---------------------------------------------------

struct PowEntry {
    Mant m;
    int exp;  // the entry is m * 2^exp
};

struct PowTable {
    PowEntry pos[kPowers];
    PowEntry neg[kPowers];
};

// Exact integers, 32-bit limbs least significant first: only used to build
// the table once.
using Big = std::vector<uint32_t>;

int BigBitLen(const Big &a)
{
    for (size_t i = a.size(); i-- > 0;)
        if (a[i])
            for (int bit = 31; bit >= 0; bit--)
                if (a[i] & (1u << bit))
                    return (int)i * 32 + bit + 1;
    return 0;
}

bool BigBit(const Big &a, int pos)
{
    size_t i = (size_t)pos / 32;
    return i < a.size() && ((a[i] >> (pos % 32)) & 1);
}

void BigMulTen(Big &a)
{
    uint64_t carry = 0;
    for (uint32_t &limb : a) {
        uint64_t v = (uint64_t)limb * 10 + carry;
        limb = (uint32_t)v;
        carry = v >> 32;
    }
    if (carry)
        a.push_back((uint32_t)carry);
}

int BigCmp(const Big &a, const Big &b)
{
    size_t n = a.size() > b.size() ? a.size() : b.size();
    for (size_t i = n; i-- > 0;) {
        uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void BigSub(Big &a, const Big &b)  // a >= b
{
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); i++) {
        int64_t v = (int64_t)a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = v < 0;
        a[i] = (uint32_t)(v + (borrow << 32));
    }
}

void BigShl1(Big &a)
{
    uint32_t carry = 0;
    for (uint32_t &limb : a) {
        uint32_t next = limb >> 31;
        limb = (limb << 1) | carry;
        carry = next;
    }
    if (carry)
        a.push_back(carry);
}

PowEntry PositiveEntry(const Big &p)
{
    // The bits of p as a byte array, then its top 72 bits.
    int len = BigBitLen(p);
    std::vector<uint8_t> bytes((size_t)(len + 7) / 8 + 1, 0);
    for (int i = 0; i < len; i++)
        if (BigBit(p, i))
            bytes[(size_t)i / 8] |= (uint8_t)(1u << (i % 8));
    PowEntry e{};
    e.exp = RoundToWidth(bytes.data(), (int)bytes.size(), 72, e.m.b, kMantBytes);
    return e;
}

// 1 / p as a normalised 72-bit mantissa: q = 2^k / p with k = bitlen(p) + 71
// lies in [2^71, 2^72).
PowEntry NegativeEntry(const Big &p)
{
    int len = BigBitLen(p);
    Big r(p.size() + 1, 0);
    r[(size_t)(len - 1) / 32] = 1u << ((len - 1) % 32);  // 2^(k-72) mod p
    Mant q{};
    for (int bit = 71; bit >= 0; bit--) {
        BigShl1(r);
        if (BigCmp(r, p) >= 0) {
            BigSub(r, p);
            q.b[bit / 8] |= (uint8_t)(1u << (bit % 8));
        }
    }
    PowEntry e{};
    e.m = q;
    e.exp = -(len + 71);
    BigShl1(r);
    if (BigCmp(r, p) >= 0 && Increment(e.m.b, kMantBytes)) {
        e.m.b[kMantBytes - 1] = 0x80;
        e.exp++;
    }
    return e;
}

const PowTable &Powers()
{
    static const PowTable table = [] {
        PowTable t{};
        Big p{1};
        int next = 1;  // 2^i
        for (int n = 1, i = 0; i < kPowers; n++) {
            BigMulTen(p);
            if (n == next) {
                t.pos[i] = PositiveEntry(p);
                t.neg[i] = NegativeEntry(p);
                i++;
                next *= 2;
            }
        }
        return t;
    }();
    return table;
}

// ---- syntax ---------------------------------------------------------------

enum CharClass { kEnd, kDigit, kMinus, kPoint, kE, kPlus, kOther };

CharClass ClassOf(char c)
{
    if (c == '\0')
        return kEnd;
    if (c >= '0' && c <= '9')
        return kDigit;
    switch (c) {
    case '-': return kMinus;
    case '.': return kPoint;
    case 'e':
    case 'E': return kE;
    case '+': return kPlus;
    default: return kOther;
    }
}

const int kError = -1, kAccept = 99;

// Next state by state and class (end, digit, "-", ".", e/E, "+").
const int kNext[10][6] = {
    {kError, 3, 1, 2, kError, 1},                  // 0 start
    {kError, 3, kError, 2, kError, kError},        // 1 after sign
    {kError, 4, kError, kError, kError, kError},   // 2 after a leading point
    {kAccept, 3, kError, 5, 6, kError},            // 3 integer digits
    {kAccept, 4, kError, kError, 6, kError},       // 4 fraction digits
    {kAccept, 4, kError, kError, 6, kError},       // 5 after a point
    {kAccept, 9, 7, kError, kError, 8},            // 6 after e
    {kAccept, 9, kError, kError, kError, kError},  // 7 after e-
    {kAccept, 9, kError, kError, kError, kError},  // 8 after e+
    {kAccept, 9, kError, kError, kError, kError},  // 9 exponent digits
};

struct Parsed {
    bool negative = false;
    Mant m{};
    int digits = 0;         // significant digits seen (counting stops at 21)
    bool round_up = false;  // the 21st significant digit was 5 or more
    int64_t adjust = 0;     // decimal exponent from the digits' positions
    int64_t exp = 0;        // the written exponent (saturated)
    bool exp_negative = false;
};

void Digit(Parsed &p, int c, bool fraction)
{
    if (p.digits == 0 && c == 0) {
        if (fraction)
            p.adjust--;  // a leading zero after the point still scales
        return;
    }
    if (p.digits < kMaxDigits) {
        MulTenAdd(p.m, c);
        if (fraction)
            p.adjust--;
        p.digits++;
        return;
    }
    if (!fraction)
        p.adjust++;
    if (p.digits == kMaxDigits) {
        p.round_up = c >= 5;
        p.digits++;
    }
}

bool Parse(const char *s, Parsed &p)
{
    const int64_t kExpCap = INT64_C(1000000000000);  // far beyond any format
    int state = 0;
    for (;; s++) {
        CharClass cl = ClassOf(*s);
        if (cl == kOther)
            return false;
        int next = kNext[state][cl];
        if (next == kError)
            return false;
        if (next == kAccept)
            return true;
        if (cl == kDigit) {
            int c = *s - '0';
            if (state <= 1 || state == 3)
                Digit(p, c, false);
            else if (state <= 5)
                Digit(p, c, true);
            else if (p.exp < kExpCap)
                p.exp = p.exp * 10 + c;
        } else if (cl == kMinus) {
            if (state == 0)
                p.negative = true;
            else
                p.exp_negative = true;
        }
        state = next;
    }
}

// ---- packing --------------------------------------------------------------

void PutBits(uint8_t *out, int pos, uint64_t value, int nbits)
{
    for (int i = 0; i < nbits; i++)
        if ((value >> i) & 1)
            out[(pos + i) / 8] |= (uint8_t)(1u << ((pos + i) % 8));
}

void WriteInfinity(const Format &f, bool negative, uint8_t *out)
{
    memset(out, 0, (size_t)f.bytes);
    int exp_bits = f.letter == 't' ? 15 : f.letter == 'd' ? 11 : 8;
    int exp_pos = f.letter == 't' ? 64 : f.field;
    PutBits(out, exp_pos, (UINT64_C(1) << exp_bits) - 1, exp_bits);
    if (f.letter == 't')
        out[7] = 0x80;  // the explicit leading bit of infinity
    if (negative)
        out[f.bytes - 1] |= 0x80;
}

}  // namespace

int convert(const char *text, char *out_chars)
{
    if (!text || text[0] != '#')
        return CONVERT_SYNTAX;
    const Format *f = nullptr;
    for (const Format &cand : kFormats)
        if (text[1] == cand.letter)
            f = &cand;
    if (!f)
        return CONVERT_SYNTAX;
    Parsed p;
    if (!Parse(text + 2, p))
        return CONVERT_SYNTAX;

    uint8_t out[10] = {};
    auto finish = [&](int result) {
        memcpy(out_chars, out, (size_t)f->bytes);
        return result;
    };
    if (p.digits == 0)
        return finish(CONVERT_OK);
    if (p.round_up)
        Increment(p.m.b, kMantBytes);  // at most 10^20: no carry out
    int64_t d = (p.exp_negative ? -p.exp : p.exp) + p.adjust;
    if (d > f->dec_limit) {
        WriteInfinity(*f, p.negative, out);
        return finish(CONVERT_OVERFLOW);
    }
    if (d < -f->dec_limit)
        return finish(CONVERT_UNDERFLOW);

    const PowTable &pow = Powers();
    Mant m = p.m;
    int bexp = 0;
    int mag = (int)(d < 0 ? -d : d);
    for (int i = kPowers - 1; i >= 0; i--) {
        while (mag >= (1 << i)) {
            const PowEntry &e = d < 0 ? pow.neg[i] : pow.pos[i];
            uint8_t prod[kProdBytes];
            Multiply(m, e.m, prod);
            bexp += e.exp + RoundToWidth(prod, kProdBytes, 72, m.b, kMantBytes);
            mag -= 1 << i;
        }
    }

    // Normalise to the field plus its leading bit.
    int width = f->field + 1;
    int shift = BitLen(m.b, kMantBytes) - width;
    Mant n{};
    if (shift > 0) {
        shift = RoundToWidth(m.b, kMantBytes, width, n.b, kMantBytes);
    } else {
        n = m;
        ShiftLeft(n.b, kMantBytes, -shift);
    }
    int biased = bexp + shift + f->field + f->bias;
    if (biased > 2 * f->bias) {
        WriteInfinity(*f, p.negative, out);
        return finish(CONVERT_OVERFLOW);
    }
    // Subnormal results have no form here: they count as underflow.
    if (biased <= 0)
        return finish(CONVERT_UNDERFLOW);
    if (f->letter == 't') {
        memcpy(out, n.b, 8);
        PutBits(out, 64, (uint64_t)biased, 15);
    } else {
        for (int i = 0; i < f->field; i++)
            if (GetBit(n.b, kMantBytes, i))
                out[i / 8] |= (uint8_t)(1u << (i % 8));
        PutBits(out, f->field, (uint64_t)biased, f->letter == 'd' ? 11 : 8);
    }
    if (p.negative)
        out[f->bytes - 1] |= 0x80;
    return finish(CONVERT_OK);
}
