// Stand-in until the memory windows are built: no memory window of the
// previous run is opened again.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void get_memory_window_resources(void) {}
