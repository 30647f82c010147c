// The display fake and helpers of the instrument tests.
#include "instrument_testing.h"

#include <cstdlib>
#include <filesystem>

#include "cmd/error.h"
#include "cmd/output.h"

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

std::string UErrorText(const std::function<void()> &fn) {
    static std::string text;
    text.clear();
    PrintHookFn savedFn = print_uerror_hook;
    void *savedData = print_uerror_hook_data;
    print_uerror_hook = [](const char *t, void *) -> const char * {
        text += t;
        return t;
    };
    std::string result = "<no error>";
    if (Protected(fn) == UNWIND_USER_ERROR) result = text;
    print_uerror_hook = savedFn;
    print_uerror_hook_data = savedData;
    return result;
}
