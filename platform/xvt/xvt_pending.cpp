// Pending events: what the window system has queued, the updates due, and
// the framework timers that have come due. A file of its own, so that a test
// program can put its own pump in its place.
#include "platform/xvt/xvt_be.h"
#include "support/timer.h"

void xvt_app_process_pending_events(void) {
    xvtBe->pending();
    xvt_be_flush_updates();
    // Runs the framework timers due by now; their clock does not move here.
    timer_advance(0);
}
