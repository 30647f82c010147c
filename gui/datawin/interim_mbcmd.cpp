// Minimal bodies of the data windows' state the menus read until they are
// built: none is open.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM int ShowWindows(void) { return 0; }

// No data window takes a command, no memory window opens, and no terminal
// choice is made (as if cancelled).
QPK_INTERIM void ShowWatchItem(WINDOW) {}
QPK_INTERIM void ShowReformatItem(WINDOW) {}
QPK_INTERIM void ShowModifyItem(WINDOW, int) {}
QPK_INTERIM void ShowUpdateItem(WINDOW) {}
QPK_INTERIM void ShowUpdateAll(WINDOW, int) {}
QPK_INTERIM void ShowDeleteItem(WINDOW) {}
QPK_INTERIM void ShowDeleteAll(WINDOW, int) {}
QPK_INTERIM void ShowDeleteOld(WINDOW) {}
QPK_INTERIM void SetWatchingLocals(int) {}
QPK_INTERIM void ToggleDataToolbars(WINDOW) {}
