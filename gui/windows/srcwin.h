// The source window's services that the rest of the debugger calls.
#pragma once

struct bp_breakpoint_t;

// Breakpoint call-back: repaints the marker of a code breakpoint's line or
// address in the source window; other types are passed over. Returns bp.
bp_breakpoint_t *XXRefreshBpMarker(bp_breakpoint_t *bp, const char *callback, void *data);
