// Minimal bodies of the data windows until they are built: none is open.
// What the interpreter asks of them has its no-GUI answer as the default of
// its hook table (cmd/shell_hooks.h).
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

#include <cstring>

// No memory window can be opened: only a text without a blank (which asks
// for nothing) succeeds.
QPK_INTERIM int handle_launch_memory_window_by_command(const char *text) {
    return text && !std::strchr(text, ' ');
}
QPK_INTERIM void first_memory_search_hit(long, ADRT) {}
