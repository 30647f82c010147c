// Minimal bodies of the cell-window layer until it is built: the in-cell
// edit field handles every event itself.
#include "gui/shell/cell/celledit.h"
#include "support/compiler.h"

QPK_INTERIM long cell_window_editfield_event(WINDOW, EVENT *, CellData *) { return 1; }
