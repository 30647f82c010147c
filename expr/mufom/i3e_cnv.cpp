// MUFOM value conversions: to and from host numbers and byte strings, the
// length of a value, and the bytes a value needs.
#include "expr/mufom/i3e_int.h"

namespace {

bool IsValueCode(unsigned code)
{
    return (code >= EXP_CODE_NONE && code <= EXP_CODE_8BYTES) || code == EXP_CODE_SMALL;
}

bool IsVariableCode(unsigned code)
{
    return code >= 193 && code <= 223;
}

// Stores the low bytes of u from the least significant one while the rest
// is not 0, at most `max` bytes; returns how many were stored.
int StoreLow(ExpValue *r, uint32_t u, int max)
{
    int n = 0;
    while (u != 0 && n < max) {
        r->bytes[7 - n] = (uint8_t)u;
        u >>= 8;
        n++;
    }
    return n;
}

}  // namespace

int32_t exp_expr_to_long(const ExpValue *a)
{
    return (int32_t)(uint32_t)ExpU64(a);
}

int exp_expr_to_short(const ExpValue *a)
{
    return (int16_t)(uint16_t)ExpU64(a);
}

uint32_t exp_ulong_to_expr(uint32_t u, ExpValue *r)
{
    if (u < 0x80) {
        r->bytes[7] = (uint8_t)u;
        r->code = EXP_CODE_SMALL;
    } else {
        r->code = (uint16_t)(EXP_CODE_NONE + StoreLow(r, u, 4));
    }
    return u;
}

int32_t exp_slong_to_expr(int32_t s, ExpValue *r)
{
    if (s >= 0) {
        exp_ulong_to_expr((uint32_t)s, r);
    } else {
        for (int i = 0; i < 4; i++)
            r->bytes[4 + i] = (uint8_t)((uint32_t)s >> (24 - 8 * i));
        for (int i = 0; i < 4; i++)
            r->bytes[i] = 0xff;
        r->code = EXP_CODE_8BYTES;
    }
    return s;
}

uint16_t exp_ushort_to_expr(uint16_t u, ExpValue *r)
{
    if (u < 0x80) {
        r->bytes[7] = (uint8_t)u;
        r->code = EXP_CODE_SMALL;
    } else {
        r->code = (uint16_t)(EXP_CODE_NONE + StoreLow(r, u, 2));
    }
    return u;
}

int16_t exp_sshort_to_expr(int16_t s, ExpValue *r)
{
    if (s >= 0) {
        exp_ushort_to_expr((uint16_t)s, r);
    } else {
        r->bytes[6] = (uint8_t)((uint16_t)s >> 8);
        r->bytes[7] = (uint8_t)(uint16_t)s;
        for (int i = 0; i < 6; i++)
            r->bytes[i] = 0xff;
        r->code = EXP_CODE_8BYTES;
    }
    return s;
}

const ExpValue *exp_expr_to_bytes(const ExpValue *a, uint8_t *dst, int n)
{
    int len = ExpLen(a);
    int lead = n > len ? n - len : 0;
    for (int i = 0; i < lead; i++)
        dst[i] = 0;
    int take = n < len ? n : len;
    for (int i = 0; i < take; i++)
        dst[lead + i] = a->bytes[8 - take + i];
    return a;
}

int exp_set_length(ExpValue *a, int w)
{
    if (IsVariableCode(a->code)) {
        a->bytes[0] = (uint8_t)(w >> 8);
        a->bytes[1] = (uint8_t)w;
        return 0;
    }
    if (!IsValueCode(a->code))
        return 1;
    MFM_ASSERT(w < 8 && w > 0);
    int old = ExpLen(a);
    for (int i = 0; i < 8 - w; i++)
        a->bytes[i] = 0;
    a->code = (uint16_t)(EXP_CODE_NONE + w);
    return w < old ? 2 : 0;
}

int exp_expr_to_size(const ExpValue *a)
{
    int len = ExpLen(a);
    if (a->code == EXP_CODE_SMALL)
        return 1;
    if (len < 8)
        return len;
    bool neg = (a->bytes[0] & 0x80) != 0;
    uint8_t fill = neg ? 0xff : 0x00;
    int i = 0;
    while (i < 8 && a->bytes[i] == fill)
        i++;
    int n = 8 - i;
    if (neg && i < 8 && !(a->bytes[i] & 0x80))
        n++;
    // 0 and -1 still take one byte.
    return n ? n : 1;
}

int exp_expr_to_usize(const ExpValue *a)
{
    if (a->code == EXP_CODE_SMALL)
        return 1;
    return ExpBytesOf(ExpU64(a));
}
