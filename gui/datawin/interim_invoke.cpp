// Minimal openers of the data windows' dialogs until they are built: none
// opens.
#include "gui/datawin/datawin.h"
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM long invoke_D_FORMTYPE(void *) { return 0; }
QPK_INTERIM long invoke_win527(void *) { return 0; }
