// Helpers of the expression tests: running code that may raise a user error
// and reading back the error's text, and building wide integers by number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "target/nht.h"
#include "support/error.h"
#include "support/output.h"
#include "testing/uerror.h"

// An Nht of the given signedness and width holding the low bits of u.
inline Nht MakeNht(int fSigned, int width, uint64_t u)
{
    Nht n{};
    n.fSigned = fSigned;
    n.ucSize = (uint8_t)width;
    for (int i = 7; i >= 0; i--) {
        n.value[i] = (uint8_t)u;
        u >>= 8;
    }
    return n;
}

// The 8 value bytes as one number.
inline uint64_t RawOf(const Nht &n)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; i++)
        u = (u << 8) | n.value[i];
    return u;
}

// The number the value stands for: its low ucSize bits, by its signed flag.
inline int64_t SignedOf(const Nht &n)
{
    uint64_t u = RawOf(n);
    if (n.ucSize >= 64)
        return (int64_t)u;
    uint64_t mask = (UINT64_C(1) << n.ucSize) - 1;
    u &= mask;
    if (n.fSigned && (u >> (n.ucSize - 1) & 1))
        u |= ~mask;
    return (int64_t)u;
}
