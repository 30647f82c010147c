// Notification hooks of the development-environment interface (dde.h):
// nobody listens on this platform.
#include "gui/shell/dde.h"

void dde_report_event(const char *, const char *, ...) {}

bp_breakpoint_t *dde_report_breakpoint_hit(bp_breakpoint_t *bp)
{
    return bp;
}

bp_breakpoint_t *dde_report_breakpoints_changed(bp_breakpoint_t *bp, const char *, void *)
{
    return bp;
}
