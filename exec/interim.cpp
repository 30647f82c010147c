// Minimal bodies of the execution-control layer until it is built: no process
// table exists yet.
#include "exec/process.h"
#include "support/compiler.h"

QPK_INTERIM PRR *v = nullptr;
