// Helpers of the MUFOM tests: values built from and read as 64-bit numbers.
#pragma once

#include <cstdint>

#include "expr/mufom/mufom.h"

// The 8-byte form the expression operators hand to the library.
inline ExpValue E8(int64_t v)
{
    ExpValue e{};
    e.code = EXP_CODE_8BYTES;
    uint64_t u = (uint64_t)v;
    for (int i = 7; i >= 0; i--) {
        e.bytes[i] = (uint8_t)u;
        u >>= 8;
    }
    return e;
}

// A value in the shortest form: code 143 below 128, else 128 + bytes.
inline ExpValue Short(uint64_t u)
{
    ExpValue e{};
    int n = 0;
    for (uint64_t t = u; t; t >>= 8)
        n++;
    e.code = (uint16_t)(u < 0x80 ? EXP_CODE_SMALL : EXP_CODE_NONE + n);
    for (int i = 7; i >= 0; i--) {
        e.bytes[i] = (uint8_t)u;
        u >>= 8;
    }
    return e;
}

// The value as a signed 64-bit number (the bytes of its length only).
inline int64_t I64(const ExpValue &e)
{
    int n = e.code == EXP_CODE_SMALL ? 1 : e.code & 0xf;
    uint64_t u = 0;
    for (int i = 8 - n; i < 8; i++)
        u = (u << 8) | e.bytes[i];
    return (int64_t)u;
}
