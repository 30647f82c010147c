// Minimal task toolbar until it is built: there is none, and no button
// request does anything; its dispatcher's step counters are kept.
#include "gui/shell/menu.h"
#include "gui/shell/toolbar.h"
#include "support/compiler.h"

QPK_INTERIM void CreateToolbar(void) {}
QPK_INTERIM void DoToolbarRequest(WINDOW, const char *) {}

QPK_INTERIM int StepIntoCount = 0;
QPK_INTERIM int StepOverCount = 0;
QPK_INTERIM int IStepIntoCount = 0;
QPK_INTERIM int IStepOverCount = 0;
QPK_INTERIM void ToggleToolbar(void) {}
QPK_INTERIM void ToggleStatbar(void) {}
