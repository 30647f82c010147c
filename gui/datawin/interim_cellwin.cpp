// Until the memory windows are built there are no deferred target-memory
// accesses to refresh the controls for.
#include "gui/datawin/datawin.h"
#include "support/compiler.h"

QPK_INTERIM void *TMA_leaving_safe_event_region(void *arg) { return arg; }
