// Minimal openers of the data windows and their dialogs until they are
// built: none opens; locals are not watched and no terminal adds a menu
// item.
#include "gui/datawin/datawin.h"
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM int ShowAutoLocals = 0;
QPK_INTERIM long invoke_D_MODVAR(void *) { return 0; }
QPK_INTERIM long invoke_D_FORMTYPE(void *) { return 0; }
QPK_INTERIM long invoke_W_DATA(void *, long) { return 0; }
