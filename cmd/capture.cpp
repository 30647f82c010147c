// The capture of a value display as text: the general print hook points at
// the capture writer while the value is displayed, and the previous hook is
// back on every way out, an error of the display included.
#include <cstdlib>

#include "cmd/capture.h"
#include "expr/display.h"
#include "support/output.h"

namespace {

struct HookSwap {
    PrintHookFn fn = print_hook;
    void *data = print_hook_data;
    explicit HookSwap(PrintCapture *capture) {
        print_hook = print_hook_capture_output;
        print_hook_data = capture;
    }
    ~HookSwap() {
        print_hook = fn;
        print_hook_data = data;
    }
    HookSwap(const HookSwap &) = delete;
    HookSwap &operator=(const HookSwap &) = delete;
};

}  // namespace

char *catch_DisplaySe_output(SER *se, const DisplayMode *mode, int *length) {
    PrintCapture capture{0, 0, nullptr, 0};
    try {
        HookSwap swap(&capture);
        DisplaySe(se, mode, 0, 1, 0);
    } catch (...) {
        free(capture.text);
        throw;
    }
    if (length)
        *length = capture.text ? capture.length : 0;
    if (capture.text && capture.length == 0) {
        free(capture.text);
        return nullptr;
    }
    return capture.text;
}
