// Framework timers: handlers called after a delay, once or repeatedly, all
// multiplexed on one clock. The list and its tick are the ground's, as -nw
// needs them as much as the GUI; the GUI framework drives the tick from one
// toolkit timer.
#pragma once

// A timer's handler, called as handler(data, 0).
typedef void (*TimerHandler)(void *data, int arg);

// Queues a timer that calls handler(data, 0) after ms milliseconds, and
// again every ms when repeat is 1; non-zero on success, 0 when it cannot be
// queued.
int timer_call(long ms, int repeat, TimerHandler handler, void *data);
// Removes the first queued timer with that handler; true when one was.
bool timer_kill_first_with_handler(TimerHandler handler);
// Lets ms milliseconds of the framework's clock pass: every timer that comes
// due meanwhile is called, in the order of its due times (a repeating one
// as often as it comes due).
void timer_advance(long ms);
