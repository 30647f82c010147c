// Notification hooks of an external development-environment interface: the
// core reports its events, breakpoint hits and breakpoint changes here.
// There is no such interface on this platform, so they do nothing.
#pragma once

#include "support/compiler.h"

struct bp_breakpoint_t;

// An event by name, with data formatted by fmt.
void dde_report_event(const char *event, const char *fmt, ...) QPK_PRINTF(2, 3);
// Returns bp.
bp_breakpoint_t *dde_report_breakpoint_hit(bp_breakpoint_t *bp);
// A breakpoint was added, removed or changed (a call-back of the breakpoint
// admin). Returns bp.
bp_breakpoint_t *dde_report_breakpoints_changed(bp_breakpoint_t *bp, const char *callback, void *data);
