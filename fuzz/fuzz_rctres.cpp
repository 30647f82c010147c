// Fuzz target of the window-rectangle settings as they are read back: the
// input is split at newlines into the values of the screen setting, the
// window's rectangle, its four older settings and the settings' version.
// Every input must give either no rectangle or one that is not inverted,
// and never crash or overflow.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/shell/geometry.h"
#include "support/res.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char *const names[] = {"screen_window.rectangle", "w.rectangle", "w.top", "w.left",
                                        "w.bottom", "w.right", "ini_version"};
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    for (const char *name : names) {
        size_t end = text.find('\n', at);
        std::string value = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (value.find('\0') != std::string::npos || value == "-")
            DeleteRes(name);
        else
            SetRes(name, value.c_str());
        at = end == std::string::npos ? text.size() : end + 1;
    }
    RCT r{};
    if (GetRctRes("w", &r) == 0 && (r.right < r.left || r.bottom < r.top))
        abort();
    return 0;
}
