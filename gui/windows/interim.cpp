// Minimal bodies of the source and code windows until they are
// built: none of them is open, so there is nothing to show, mark or refresh.
// What the interpreter asks of them has its no-GUI answer as the default of
// its hook table (cmd/shell_hooks.h).
#include "gui/windows/windows.h"
#include "support/compiler.h"

QPK_INTERIM int active_HLL_SrcWindow(void) { return 0; }

// No source window exists, so there is no breakpoint marker to repaint.

QPK_INTERIM bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *, void *)
{
    return bp;
}
