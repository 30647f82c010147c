// Minimal openers of the dialogs until they are built: none opens, and the
// save-options dialog answers OK, as it does when its resource is missing.
#include "gui/shell/openers.h"
#include "support/compiler.h"

QPK_INTERIM int invoke_dlg151(void *, int) { return 4; }
QPK_INTERIM long invoke_dlg103(void *) { return 0; }
QPK_INTERIM long invoke_dlg106(void *) { return 0; }
QPK_INTERIM long invoke_dlg107(void *) { return 0; }
QPK_INTERIM long invoke_dlg108(void *) { return 0; }
QPK_INTERIM long invoke_dlg109(void *) { return 0; }
QPK_INTERIM long invoke_dlg110(void *) { return 0; }
QPK_INTERIM long invoke_dlg113(void *) { return 0; }
QPK_INTERIM long invoke_dlg114(void *) { return 0; }
QPK_INTERIM long invoke_dlg115(void *) { return 0; }
QPK_INTERIM long invoke_dlg117(void *) { return 0; }
QPK_INTERIM long invoke_dlg127(void *) { return 0; }
QPK_INTERIM long invoke_dlg133(void *) { return 0; }
QPK_INTERIM long invoke_dlg134(void *) { return 0; }
QPK_INTERIM long invoke_dlg135(void *) { return 0; }
QPK_INTERIM long invoke_dlg143(void *) { return 0; }
QPK_INTERIM long invoke_dlg147(void *) { return 0; }
QPK_INTERIM long invoke_dlg148(void *) { return 0; }
QPK_INTERIM long invoke_dlg149(void *) { return 0; }
QPK_INTERIM long invoke_dlg153(void *) { return 0; }
QPK_INTERIM long invoke_dlg154(void *) { return 0; }
QPK_INTERIM long invoke_dlg159(void *) { return 0; }
QPK_INTERIM long invoke_dlg160(void *) { return 0; }
QPK_INTERIM long invoke_dlg172(void *) { return 0; }
QPK_INTERIM long invoke_dlg179(void *) { return 0; }
QPK_INTERIM long invoke_dlg185(void *) { return 0; }
QPK_INTERIM long invoke_dlg201(void *) { return 0; }
QPK_INTERIM long invoke_dlg516(void *) { return 0; }
QPK_INTERIM long invoke_dlg152(void *, long) { return 0; }
