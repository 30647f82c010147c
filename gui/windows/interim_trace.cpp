// The trace window's display of its lines, until the trace window is built:
// no trace window is ever open, so there is nothing to show.
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM void XXDisplayTrace(XvtWindow *, const XXLineList *) {}
