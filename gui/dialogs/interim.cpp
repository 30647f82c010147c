// Minimal bodies of the dialogs until they are built: no dialog is ever
// open, so there is nothing to keep.
#include "gui/dialogs/dialogs.h"
#include "support/compiler.h"

QPK_INTERIM void SetToolboxRct(WINDOW) {}
