// Minimal bodies of the message boxes until they are built: every box is
// printed (the interpreter's default box, cmd/shell_hooks.h); a Yes/No
// question on a terminal reads its answer.
#include <cstdarg>
#include <cstdio>

#include "cmd/shell_hooks.h"
#include "gui/shell/notify.h"
#include "support/compiler.h"

namespace {
int vVisible = 1;
}  // namespace

QPK_INTERIM int notify(int level, int buttons, int defaultButton, const char *fmt, ...) {
    char text[4096];
    text[0] = '\0';
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        if (vsnprintf(text, sizeof text, fmt, ap) < 0)
            text[0] = '\0';
        va_end(ap);
    }
    const char *format = fmt ? "%s" : nullptr;
    return shell_hook_defaults.notify(level, buttons, defaultButton, format, text);
}

QPK_INTERIM int notify_set_visible(int visible) { return vVisible = visible; }
QPK_INTERIM int notify_prints_instead_of_pops_up(void) { return vVisible == 0; }
QPK_INTERIM int notify_set_exit(int exit) {
    vVisible = 0;
    return exit;
}
