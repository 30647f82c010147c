// The display fake and helpers of the instrument tests.
#include "instrument_testing.h"

#include <cstdlib>
#include <filesystem>

#include "support/error.h"
#include "support/output.h"

std::vector<std::string> gMessages;

// Strong definition in place of the display layer's interim body.
void DspPrint(int w, const char *text, int) {
    if (w == 0 && text) gMessages.push_back(text);
}

std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    if (dir && *dir) return dir;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

int Protected(const std::function<void()> &fn) {
    try {
        RecoveryPoint rp;
        fn();
    } catch (const QpkUnwind &u) {
        return u.code;
    }
    return 0;
}

