// Minimal openers of the dialogs until they are built: none opens.
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM long invoke_dlg185(void *) { return 0; }
QPK_INTERIM long invoke_dlg201(void *) { return 0; }
