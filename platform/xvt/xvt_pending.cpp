// Pending events: what the window system has queued, the updates due, and
// the framework timers that have come due. A file of its own, so that a test
// program can put its own pump in its place.
#include "platform/xvt/xvt_be.h"
#include "support/timer.h"

void xvt_app_process_pending_events(void) {
    xvtBe->pending();
    xvt_be_flush_updates();
    // The framework timers' tick, on their own clock: without a display
    // (and before the GUI's toolkit timer exists) it comes only from here.
    timer_tick();
}
