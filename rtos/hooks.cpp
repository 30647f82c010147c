// The defaults of the kernel awareness's calls up (rtos/hooks.h): what a
// program with no interpreter and no GUI answers.
#include "rtos/hooks.h"

#include <cstring>

namespace {

int no_run_line(const char *) { return 0; }
void no_busy(void) {}
int no_event_pump(void) { return 0; }
void no_pointer(void) {}
// With no memory windows, a request without a blank is served by doing
// nothing, as the windows would serve it.
int no_memory_window(const char *text) { return text && !std::strchr(text, ' '); }
void no_update_controls(void) {}
void no_add_menu_items(int, const KdiMenuItem *) {}
void no_remove_menu_items(void) {}
void no_close_windows(void) {}
int no_picture_from_pixels(int, int, int, const char *, size_t, const char *) { return 0; }
int no_picture_from_file(int, const char *, const char *) { return 0; }

// Constant, so the table is set before any installer runs.
constexpr RtosHooks kDefaults = {
    no_run_line,
    no_busy,
    no_busy,
    no_event_pump,
    no_pointer,
    no_pointer,
    no_memory_window,
    no_update_controls,
    no_add_menu_items,
    no_remove_menu_items,
    no_close_windows,
    no_picture_from_pixels,
    no_picture_from_file,
};

}  // namespace

const RtosHooks rtos_hook_defaults = kDefaults;
RtosHooks rtos_hooks = kDefaults;
