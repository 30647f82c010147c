// Minimal task toolbar until it is built: there is none, and no button
// request does anything.
#include "gui/shell/toolbar.h"
#include "support/compiler.h"

QPK_INTERIM void CreateToolbar(void) {}
QPK_INTERIM void DoToolbarRequest(WINDOW, const char *) {}
