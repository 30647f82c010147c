// Minimal bodies of the data windows' menu commands until they are built:
// nothing is done.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void DoShowData(WINDOW, int) {}
QPK_INTERIM void ShowReformatItem(WINDOW) {}
QPK_INTERIM void ShowModifyItem(WINDOW, int) {}
QPK_INTERIM void SetWatchingLocals(int) {}
