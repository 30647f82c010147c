// Minimal openers of the dialogs until they are built: none opens.
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM long invoke_dlg109(void *) { return 0; }
QPK_INTERIM long invoke_dlg110(void *) { return 0; }
QPK_INTERIM long invoke_dlg147(void *) { return 0; }
QPK_INTERIM long invoke_dlg148(void *) { return 0; }
QPK_INTERIM long invoke_dlg153(void *) { return 0; }
QPK_INTERIM long invoke_dlg154(void *) { return 0; }
QPK_INTERIM long invoke_dlg172(void *) { return 0; }
QPK_INTERIM long invoke_dlg179(void *) { return 0; }
QPK_INTERIM long invoke_dlg152(void *, long) { return 0; }
