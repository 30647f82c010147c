// Time service: millisecond time points and intervals, sleeping, and the
// idle back-off of busy polling loops.
#pragma once

// A time point (seconds since the epoch) or an interval; milliseconds are
// 0 to 999 after normalisation.
struct ts_t {
    long seconds;
    long milliseconds;
};

// Current time into *t; 0, or -1 (t untouched) when the clock cannot be read.
int ts_gettime(ts_t *t);
// 1 when t lies strictly before now, else 0; -1 when the clock cannot be read.
int ts_timeout(const ts_t *t);
// Sleeps for the interval, resumed when a signal interrupts it; select's
// result (-1 for a missing or negative interval).
int ts_wait(const ts_t *interval);
// t := seconds + milliseconds/1000, milliseconds%1000 (signed); returns t.
ts_t *ts_set(ts_t *t, long seconds, long milliseconds);
// Adds the (non-negative) interval with the millisecond carry, in unsigned
// arithmetic; returns t.
ts_t *ts_add(ts_t *t, unsigned long seconds, unsigned long milliseconds);
// Call once per iteration of a busy polling loop: sleeps 1 ms after 16 and
// 50 ms after 32 calls that come within a millisecond of each other. Returns
// its argument.
int ts_idle(int arg);
