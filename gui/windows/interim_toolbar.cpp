// Minimal bodies of the source and stack windows' toolbar entries until
// those windows are built: nothing is searched, set or handled.
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM void do_search(WINDOW, int) {}
QPK_INTERIM void do_databp(WINDOW) {}
