// The GUI framework's side of the framework timers: the never-shown timer
// window whose 10 ms toolkit timer drives the one timer list of the process
// (support/timer.h, whose event-pump tick keeps working beside it).
#pragma once

#include "support/timer.h"

// Creates the timer window and its 10 ms toolkit timer once; 1 on success
// or when they were made before (also after a failed toolkit timer), 0 when
// the toolkit timer cannot be created. A destroyed timer window is made
// again by the next call.
int timer_init(void);
