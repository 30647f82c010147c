// Minimal bodies of target-model services whose own parts are not built yet:
// the CPU service that needs a breakpoint admin.
// Each does the least its callers rely on: no instrument is connected, so
// nothing can be read or written.
#include "cmd/error.h"
#include "instrument/gdi.h"
#include "support/compiler.h"
#include "target/target.h"

// No breakpoint admin yet to empty.
QPK_INTERIM void FinishCpu(void) {}

