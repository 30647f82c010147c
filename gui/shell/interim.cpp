// Minimal bodies of the application shell's cell windows until they are
// built: no cell window is ever open.
#include "cmd/shell_hooks.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"

// No cell window is ever open.
QPK_INTERIM void cell_for_all_class_windows(const char *, void (*)(WINDOW, void *), void *) {}
