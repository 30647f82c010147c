// Minimal openers of the source, trace, stack, register, colour and kernel
// windows and their set-up dialogs until they are built: none opens, and no
// register set adds a menu item.
#include "gui/shell/openers.h"
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM void UpdateRegisterMenu(void) {}
QPK_INTERIM long invoke_win100(void *) { return 0; }
QPK_INTERIM long invoke_win101(void *) { return 0; }
QPK_INTERIM long invoke_win102(void *) { return 0; }
QPK_INTERIM long invoke_win103(void *) { return 0; }
QPK_INTERIM long invoke_win104(void *) { return 0; }
QPK_INTERIM long invoke_win105(void *) { return 0; }
QPK_INTERIM long invoke_win106(void *) { return 0; }
QPK_INTERIM long invoke_win107(void *) { return 0; }
QPK_INTERIM long invoke_win108(void *) { return 0; }
QPK_INTERIM long invoke_win109(void *) { return 0; }
QPK_INTERIM long invoke_win110(void *) { return 0; }
QPK_INTERIM long invoke_win111(void *) { return 0; }
QPK_INTERIM long invoke_win112(void *) { return 0; }
QPK_INTERIM long invoke_win505(void *) { return 0; }
QPK_INTERIM long invoke_dlg514(void *) { return 0; }
QPK_INTERIM long invoke_dlg519(void *) { return 0; }
QPK_INTERIM long invoke_win509(void *, long) { return 0; }
QPK_INTERIM long invoke_win510(void *, long) { return 0; }
QPK_INTERIM long invoke_win511(void *, long) { return 0; }
