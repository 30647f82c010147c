// Minimal bodies of the data-analysis windows until they are built: each
// says so and refuses; closing a window that cannot be open does nothing.
#include "cmd/output.h"
#include "cmd/plotcmd.h"
#include "support/compiler.h"

namespace {
int not_built(void) {
    Xprintf("Plot scripts and graph windows are not built yet\n");
    return 0;
}
}  // namespace

QPK_INTERIM int daw_add_update_command(const char *, const char *) { return not_built(); }
QPK_INTERIM int daw_add_update_commands(const char *, UDFAppendFn) { return not_built(); }
QPK_INTERIM int daw_clear_update_commands(const char *) { return not_built(); }
QPK_INTERIM void sgw_close_window(const char *) {}
