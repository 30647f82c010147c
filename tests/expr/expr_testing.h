// Helpers of the expression tests: running code that may raise a user error
// and reading back the error's text, and building wide integers by number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "cmd/error.h"
#include "cmd/output.h"
#include "expr/nht.h"

// Runs f under a recovery point. Returns the text of the user error it
// raised, or "<no error>" when it returned normally.
inline std::string UErrorOf(const std::function<void()> &f)
{
    static std::string text;
    text.clear();
    PrintHookFn savedFn = print_uerror_hook;
    void *savedData = print_uerror_hook_data;
    print_uerror_hook = [](const char *t, void *) -> const char * {
        text += t;
        return t;
    };
    std::string result = "<no error>";
    try {
        RecoveryPoint rp;
        f();
    } catch (const QpkUnwind &) {
        result = text;
    }
    print_uerror_hook = savedFn;
    print_uerror_hook_data = savedData;
    return result;
}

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
