// Minimal bodies of the dialogs until they are built: no dialog is ever
// open or shown, so there is nothing to keep.
#include "gui/dialogs/dialogs.h"
#include "support/compiler.h"

QPK_INTERIM void SetToolboxRct(WINDOW) {}

QPK_INTERIM void invoke_dlg152(void *, int) {}
