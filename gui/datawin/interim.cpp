// Minimal bodies of the data windows until they are built: none is open.
// What the interpreter asks of them has its no-GUI answer as the default of
// its hook table (cmd/shell_hooks.h).
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void first_memory_search_hit(long, ADRT) {}
