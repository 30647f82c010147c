// Services of other subsystems that the dispatcher calls but that are not
// built yet (breakpoint withdrawal, the data monitors, the display layer's
// scrolling, zooming and window cycling). They are weak references: while
// nothing in the program defines one, its address is null and the
// dispatcher skips the call. Each declaration moves to its owner's header
// when that subsystem is built, and this file shrinks with it.
#pragma once

#include <cstdint>

#define QPK_UNBUILT __attribute__((weak))

struct bp_admin_t;

// 0 when every breakpoint was taken out of the target.
int bp_admin_withdraw_breakpoints(bp_admin_t *admin) QPK_UNBUILT;
// Evaluates and prints every data monitor.
void DoMon(void) QPK_UNBUILT;
// Scrolls window w by n lines; zooms the active composite window; activates
// the next (1) or previous (0) window.
void DspScrollUp(int w, int n) QPK_UNBUILT;
void DspZoom(void) QPK_UNBUILT;
void DspNext(int fNext) QPK_UNBUILT;
// The active display window; -1 none.
extern int16_t vWinActive QPK_UNBUILT;
