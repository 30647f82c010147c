// MUFOM value arithmetic.
//
// Every operation reads its operands as 64-bit two's complement numbers
// (bytes in front of a value's length count as 0, so only 8-byte values can
// be negative), computes in unsigned 64-bit arithmetic, and stores the
// result in the length form the operation is known for. Results are built
// apart and stored last, so a result node may also be an operand.
#include "expr/mufom/i3e_int.h"

namespace {

uint64_t Neg(uint64_t u)
{
    return ~u + 1;
}

// Signed reading of a value: shorter forms are never negative.
bool Less(const ExpValue *a, const ExpValue *b)
{
    bool na = ExpIsNeg(a), nb = ExpIsNeg(b);
    if (na != nb)
        return na;
    return ExpU64(a) < ExpU64(b);
}

int Flag(ExpValue *r, bool f)
{
    if (r) {
        ExpPutBytes(r, f ? 1 : 0);
        r->code = EXP_CODE_SMALL;
    }
    return f ? 1 : 0;
}

// Magnitude of a signed value; the most negative value gives 2^63.
uint64_t Magnitude(const ExpValue *a)
{
    uint64_t u = ExpU64(a);
    return ExpIsNeg(a) ? Neg(u) : u;
}

}  // namespace

ExpValue *exp_add_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    int la = ExpLen(a), lb = ExpLen(b);
    int n = la > lb ? la : lb;
    uint64_t s = ExpU64(a) + ExpU64(b);
    // A carry out of the longer operand adds one byte, up to eight.
    if (n < 8 && (s >> (8 * n)) != 0)
        n++;
    ExpSetWithLen(r, s, n);
    if (n == 1 && s < 0x80)
        r->code = EXP_CODE_SMALL;
    return r;
}

ExpValue *exp_sub_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    ExpSetCanonical(r, ExpU64(a) - ExpU64(b));
    return r;
}

ExpValue *exp_mult_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    uint64_t p = ExpU64(a) * ExpU64(b);
    int n = ExpBytesOf(p);
    ExpSetWithLen(r, p, n ? n : 1);
    return r;
}

// Quotient and remainder truncate towards zero: both take a minus sign when
// exactly one operand is negative. A divisor of 0 gives 0 for both. Working
// on magnitudes keeps the most negative value divided by -1 in range.
ExpValue *exp_divd_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    uint64_t d = Magnitude(b);
    uint64_t q = d ? Magnitude(a) / d : 0;
    ExpSetCanonical(r, ExpIsNeg(a) != ExpIsNeg(b) ? Neg(q) : q);
    return r;
}

ExpValue *exp_mod_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    uint64_t d = Magnitude(b);
    uint64_t m = d ? Magnitude(a) % d : 0;
    ExpSetCanonical(r, ExpIsNeg(a) != ExpIsNeg(b) ? Neg(m) : m);
    return r;
}

ExpValue *exp_and_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    ExpSetCanonical(r, ExpU64(a) & ExpU64(b));
    return r;
}

ExpValue *exp_or_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    ExpSetCanonical(r, ExpU64(a) | ExpU64(b));
    return r;
}

ExpValue *exp_xor_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    ExpSetCanonical(r, ExpU64(a) ^ ExpU64(b));
    return r;
}

ExpValue *exp_not_exp(ExpValue *r, const ExpValue *a)
{
    ExpSetCanonical(r, ~ExpU64(a));
    return r;
}

ExpValue *exp_neg_exp(ExpValue *r, const ExpValue *a)
{
    ExpSetCanonical(r, Neg(ExpU64(a)));
    return r;
}

ExpValue *exp_abs_exp(ExpValue *r, const ExpValue *a)
{
    if (ExpIsNeg(a))
        return exp_neg_exp(r, a);
    if (r != a)
        *r = *a;
    return r;
}

namespace {

// Left shift for a non-negative count, right (logical) for a negative one.
ExpValue *Shift(ExpValue *r, const ExpValue *a, int count)
{
    uint64_t u = ExpU64(a);
    int n = count < 0 ? -count : count;
    if (n >= 64)
        u = 0;
    else if (count >= 0)
        u <<= n;
    else
        u >>= n;
    ExpSetCanonical(r, u);
    return r;
}

}  // namespace

ExpValue *exp_shl_exp(ExpValue *r, const ExpValue *a, int n)
{
    return Shift(r, a, (int16_t)n);
}

ExpValue *exp_shr_exp(ExpValue *r, const ExpValue *a, int n)
{
    return Shift(r, a, -(int)(int16_t)n);
}

ExpValue *exp_min_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    *r = Less(a, b) ? *a : *b;
    return r;
}

ExpValue *exp_max_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    *r = Less(b, a) ? *a : *b;
    return r;
}

int exp_less_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    return Flag(r, Less(a, b));
}

int exp_grtr_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    return Flag(r, Less(b, a));
}

int exp_equl_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    return Flag(r, ExpU64(a) == ExpU64(b));
}

int exp_uneq_exp(ExpValue *r, const ExpValue *a, const ExpValue *b)
{
    return Flag(r, ExpU64(a) != ExpU64(b));
}
