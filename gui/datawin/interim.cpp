// Minimal bodies of the data windows until they are built: none is open,
// so a refresh does nothing.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void InvalidateShowWindow(void) {}
QPK_INTERIM void refresh_all_data_windows(int) {}
QPK_INTERIM void first_memory_search_hit(long, ADRT) {}
// No terminal windows yet: none to reset.
QPK_INTERIM void terminal_reset(void) {}
// No memory windows yet: none to store.
QPK_INTERIM void set_memory_window_resources(void) {}
