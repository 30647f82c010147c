// Framework timers: handlers called after a delay, once or repeatedly, all
// multiplexed on one clock. The list and its tick are the ground's, as -nw
// needs them as much as the GUI: the event pump runs the tick, and the GUI
// framework drives it from one 10 ms toolkit timer as well (timer_init,
// gui/framework/timer.h).
#pragma once

// A timer's handler, called as handler(data, 0).
typedef void (*TimerHandler)(void *data, int arg);

// Queues a timer that calls handler(data, 0) after ms milliseconds, and
// again every ms when repeat is 1 (at most INT_MAX ms); 1 when queued, 0 for a null handler, a
// negative delay, a repeating one of 0 ms or when out of memory.
int timer_call(long ms, int repeat, TimerHandler handler, void *data);
// Removes the first queued timer with that handler (from the head of the
// list); the later ones keep their deadlines. True when one was removed.
bool timer_kill_first_with_handler(TimerHandler handler);

// The tick: measures the clock since the last tick and calls every timer
// that has come due meanwhile, in deadline order. A repeating timer less
// than a second behind catches up on each missed period; one further behind
// fires once and counts its next period from now.
void timer_tick(void);

// The clock under the tick, in nanoseconds; null puts back the monotonic
// clock of the system. The time from the last tick to the switch is dropped.
typedef long long (*TimerClock)(void);
void timer_use_clock(TimerClock clock);

// The tests' clock: the tick runs on a clock that only this call moves, and
// ms milliseconds pass in steps of the 10 ms toolkit tick, so every timer
// that comes due meanwhile is called, in the order of its due times (a
// repeating one as often as it comes due).
void timer_advance(long ms);
