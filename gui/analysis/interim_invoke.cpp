// Minimal openers of the data-analysis dialogs until they are built: none
// opens.
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM long invoke_dlg174(void *) { return 0; }
QPK_INTERIM long invoke_dlg175(void *) { return 0; }
