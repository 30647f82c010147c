// Runs a piece of work under a recovery point and tells what user error it
// raised: the error's text, or "<no error>" when the work returned normally.
#pragma once

#include <functional>
#include <string>

#include "support/error.h"
#include "support/output.h"

inline std::string UErrorText(const std::function<void()> &f)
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
    } catch (const QpkUnwind &u) {
        if (u.code == UNWIND_USER_ERROR)
            result = text;
    }
    print_uerror_hook = savedFn;
    print_uerror_hook_data = savedData;
    return result;
}
