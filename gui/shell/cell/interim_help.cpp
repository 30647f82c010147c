// Until the cell window is built a cell window has no help of its own.
#include "gui/shell/cell/alive.h"
#include "support/compiler.h"

QPK_INTERIM void cells_do_help_event(WINDOW) {}
