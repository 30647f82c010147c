// Minimal bodies of the cell-window layer until it is built: no cell window
// has a toolbar strip yet, and the in-cell edit field handles every event
// itself.
#include "gui/shell/cell/alive.h"
#include "gui/shell/cell/celledit.h"
#include "support/compiler.h"

QPK_INTERIM void cell_set_all_class_toolbars(const char *, int) {}

QPK_INTERIM long cell_window_editfield_event(WINDOW, EVENT *, CellData *) { return 1; }
