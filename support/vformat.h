// A printf-style text of any length as a std::string. Header-only, so that
// the toolkit layer, which shares only headers with the core, uses the same
// one.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

// Formats fmt with ap into out (replacing what it held); false, with out
// empty, when the format cannot be expanded. ap is left unused (the caller
// still ends it).
inline bool string_vformat(std::string &out, const char *fmt, va_list ap) {
    out.clear();
    if (!fmt)
        return false;
    va_list again;
    va_copy(again, ap);
    char small[512];
    int n = vsnprintf(small, sizeof small, fmt, again);
    va_end(again);
    if (n < 0)
        return false;
    if ((size_t)n < sizeof small) {
        out.assign(small, (size_t)n);
        return true;
    }
    out.resize((size_t)n + 1);
    va_copy(again, ap);
    vsnprintf(out.data(), out.size(), fmt, again);
    va_end(again);
    out.resize((size_t)n);
    return true;
}

// The formatted text for showing: a format that cannot be expanded is shown
// as it stands; no format gives "".
inline std::string text_vformat(const char *fmt, va_list ap) {
    std::string text;
    if (!string_vformat(text, fmt, ap) && fmt)
        text = fmt;
    return text;
}
