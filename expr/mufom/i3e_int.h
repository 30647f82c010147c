// Internal helpers shared by the MUFOM library's source files: reading a
// value node as a 64-bit number, storing results in their length forms, and
// the library's fatal and assertion exits.
#pragma once

#include <cstdint>

#include "expr/mufom/mufom.h"

// Number of significant bytes a value code announces (at most 8).
inline int ExpLen(const ExpValue *a)
{
    if (a->code == EXP_CODE_SMALL)
        return 1;
    int n = a->code & 0xf;
    return n > 8 ? 8 : n;
}

// The value as a 64-bit number; bytes in front of the length count as 0.
inline uint64_t ExpU64(const ExpValue *a)
{
    int n = ExpLen(a);
    uint64_t u = 0;
    for (int i = 8 - n; i < 8; i++)
        u = (u << 8) | a->bytes[i];
    return u;
}

// Negative only with all 8 bytes significant and the top bit set.
inline bool ExpIsNeg(const ExpValue *a)
{
    return ExpLen(a) == 8 && (a->bytes[0] & 0x80);
}

inline void ExpPutBytes(ExpValue *r, uint64_t u)
{
    for (int i = 7; i >= 0; i--) {
        r->bytes[i] = (uint8_t)u;
        u >>= 8;
    }
}

// Significant bytes of a number (0 for 0).
inline int ExpBytesOf(uint64_t u)
{
    int n = 0;
    while (u) {
        n++;
        u >>= 8;
    }
    return n;
}

// Stores u with code 128 + len; the bytes in front of len become 0.
inline void ExpSetWithLen(ExpValue *r, uint64_t u, int len)
{
    if (len < 8)
        u &= (UINT64_C(1) << (8 * len)) - 1;
    ExpPutBytes(r, u);
    r->code = (uint16_t)(EXP_CODE_NONE + len);
}

// Canonical form: leading zero bytes stripped, small values code 143.
inline void ExpSetCanonical(ExpValue *r, uint64_t u)
{
    ExpPutBytes(r, u);
    r->code = (uint16_t)(u < 0x80 ? (int)EXP_CODE_SMALL : EXP_CODE_NONE + ExpBytesOf(u));
}

// Calls the installed fatal handler; never returns.
[[noreturn]] void MfmFatal();
// A caller broke one of the library's rules: ends the program.
[[noreturn]] void MfmAssertFailed(const char *what);
#define MFM_ASSERT(cond) ((cond) ? (void)0 : MfmAssertFailed(#cond))

// Record pool and name table internals.
void MfmRelease(MUFOM *mp);
// Removes a record from the name table and frees its name (no-op when unnamed).
void MfmUnlinkName(MUFOM *mp);
int MfmLetterIndex(int letter);
MUFOM *MfmAt(int letter, uint32_t n);
void MfmForEach(int letter, void (*fn)(MUFOM *));
void MfmFreeLetterBlocks(int letter);
void MfmLinkName(MUFOM *mp, const char *name);

// Variable nodes: the number in bytes[2..5], the cached record in op.right.
inline uint32_t ExpVarNumber(const ExpValue *v)
{
    return (uint32_t)v->bytes[2] << 24 | (uint32_t)v->bytes[3] << 16 | (uint32_t)v->bytes[4] << 8 |
           v->bytes[5];
}

inline void ExpSetVarNumber(ExpValue *v, uint32_t n)
{
    v->bytes[2] = (uint8_t)(n >> 24);
    v->bytes[3] = (uint8_t)(n >> 16);
    v->bytes[4] = (uint8_t)(n >> 8);
    v->bytes[5] = (uint8_t)n;
}

inline MUFOM *ExpVarRecord(const ExpValue *v)
{
    return (MUFOM *)(void *)v->op.right;
}

inline void ExpSetVarRecord(ExpValue *v, MUFOM *mp)
{
    v->op.right = (ExpValue *)(void *)mp;
}
