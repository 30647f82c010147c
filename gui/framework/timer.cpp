// The timer window: a plain window that is never shown, with one repeating
// 10 ms toolkit timer whose events run the framework timers' tick.
//
// Owns the timer window and the toolkit timer id.
#include "gui/framework/timer.h"

#include "platform/xvt/xvt.h"

namespace {

WINDOW vTimerWindow = NULL_WIN;
long vTimerId = -1;
bool vMade;

long TimerWindowEh(WINDOW, EVENT *ev) {
    if (ev->type == E_TIMER)
        timer_tick();
    else if (ev->type == E_DESTROY) {
        // Its toolkit timer ended with it.
        vTimerWindow = NULL_WIN;
        vTimerId = -1;
        vMade = false;
    }
    return 0;
}

} // namespace

int timer_init(void) {
    // Made once; again only when the toolkit has destroyed the window.
    if (vMade && (vTimerWindow == NULL_WIN || xvt_win_is_valid(vTimerWindow)))
        return 1;
    vMade = true;
    vTimerId = -1;
    RCT rect;
    xvt_rect_set(&rect, 10, 10, 100, 100);
    WINDOW screen = (WINDOW)xvt_vobj_get_attr(NULL_WIN, ATTR_SCREEN_WINDOW);
    // 0x830: invisible, disabled, no menu bar.
    vTimerWindow = xvt_win_create(W_PLAIN, &rect, "QPK Timer Window", 0, screen, 0x830, EM_ALL, TimerWindowEh, 0);
    if (vTimerWindow != NULL_WIN)
        vTimerId = xvt_timer_create(vTimerWindow, 10);
    return vTimerId != -1;
}
