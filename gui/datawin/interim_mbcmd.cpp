// Minimal bodies of the data windows' state the menus read until they are
// built: none is open.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM int ShowWindows(void) { return 0; }
