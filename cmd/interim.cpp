// Minimal bodies of command-interpreter services whose own parts are not
// built yet (start-up, the session's end, navigation settings, the
// download's helpers). Each does the least its callers rely on.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "exec/process.h"
#include "platform/xvt/xvt.h"
#include "support/compiler.h"
#include "support/error.h"
#include "support/sys.h"
#include "target/adr.h"
#include "target/reg.h"
#include "target/val.h"


// --- Services the process record calls ---------------------------------------


// --- Services the run, wait and background polling of the instrument call ----

#include "gui/shell/notify.h"
#include "target/glue.h"


// --- Services the dispatcher calls ------------------------------------------------

#include "symbols/symbols.h"

QPK_INTERIM int32_t ClampLine(const SymModule *module, int32_t line) {
    if (line < 1)
        line = 1;
    // A module whose line table was never read has no count to keep to.
    if (module && module->cLines > 0 && line >= module->cLines)
        line = module->cLines - 1;
    return line;
}
