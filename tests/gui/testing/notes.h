// Message boxes recorded instead of shown: install `Record` as the shell's
// notify hook; each box's text is kept in `Notes()` and the box answers its
// default button.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace notes_testing {

inline std::vector<std::string> &Notes() {
    static std::vector<std::string> notes;
    return notes;
}

inline int Record(int, int, int defaultButton, const char *fmt, ...) {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    Notes().push_back(text);
    return defaultButton;
}

}  // namespace notes_testing
