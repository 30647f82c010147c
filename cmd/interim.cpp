// Minimal bodies of the data-analysis windows' refresh commands, which are
// the interpreter's: until they are built they say so and refuse.

#include "cmd/cmd.h"
#include "cmd/plotcmd.h"
#include "support/compiler.h"
#include "support/output.h"

// --- The data-analysis windows' refresh commands ----------------------------

namespace {
int not_built(void) {
    Xprintf("Plot scripts and graph windows are not built yet\n");
    return 0;
}
}  // namespace

QPK_INTERIM int daw_add_update_command(const char *, const char *) { return not_built(); }
QPK_INTERIM int daw_add_update_commands(const char *, UDFAppendFn) { return not_built(); }
QPK_INTERIM int daw_clear_update_commands(const char *) { return not_built(); }
