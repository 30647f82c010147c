// Reading the plot-script warning store in tests.
#pragma once

#include <string>
#include <vector>

#include "plot/qel_warn.h"

// The texts printing would give, in order; the store is left as it was.
inline std::vector<std::string> printed_warnings()
{
    std::vector<std::string> out;
    qel_print_warnings(
        [](const char *text, void *user) {
            static_cast<std::vector<std::string> *>(user)->push_back(text);
        },
        &out);
    return out;
}

// Starts a test with an empty store and leaves it empty.
struct WarningsCleared {
    WarningsCleared() { qel_clear_warnings(); }
    ~WarningsCleared() { qel_clear_warnings(); }
};
