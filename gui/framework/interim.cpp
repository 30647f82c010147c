// Minimal bodies of the framework's services that are not built yet.
#include "gui/framework/wf.h"
#include "support/compiler.h"

// No window is built from a definition yet, so none has size limits.
QPK_INTERIM wf_window_t *wf_data(WINDOW) { return nullptr; }
