// Minimal openers of the source, trace, stack, register and colour
// windows and their set-up dialogs until they are built: none opens, and no
// register set adds a menu item.
#include "gui/shell/openers.h"
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM long invoke_win505(void *) { return 0; }
