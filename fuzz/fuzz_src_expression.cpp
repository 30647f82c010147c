// Fuzz target of the expression under the pointer in the source window:
// for any line and any column the scan stays inside the 287-byte line
// buffer, every bracket match ends, and an expression found is a piece of
// the shown line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/windows/source/srcact.h"

namespace {

std::string line;

long FuzzLine(long, char *buf, int size) {
    snprintf(buf, static_cast<size_t>(size), "%s", line.c_str());
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    int column = data[0];
    line.assign(reinterpret_cast<const char *>(data + 1), size - 1);
    line = line.c_str();
    src = SrcWinState{};
    src.window_type = 0;
    src_services.get_src_line = FuzzLine;
    char shown[SRCWIN_LINE_MAX + 1];
    SrcSelLineText(1, shown, sizeof shown);
    for (int paren = 0; paren < 2; paren++) {
        const char *e = SrcExpressionAt(nullptr, column, 1, 0, paren);
        if (e && (!*e || !strstr(shown, e)))
            abort();
    }
    return 0;
}
