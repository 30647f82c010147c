// The framework timers: one list for the whole process, kept in deadline
// order as a delta list (each entry's delay counts from the deadline of the
// entry before it, the first one's from the last tick), and the tick that
// consumes the time measured on its clock.
//
// The clock is monotonic, so a step of the wall clock neither stalls the
// timers nor fires them in a burst; it counts nanoseconds, so that a 0 ms
// timer fires at the very next tick of the event pump. Delays are given in
// milliseconds (at most INT_MAX).
//
// Owns the list, the time of the last tick and the clock under the tick.
#include "support/timer.h"

#include <time.h>

#include <climits>
#include <cstdlib>

#include "support/vct.h"

namespace {

struct timer_entry_t {
    long long delay; // nanoseconds from the deadline before it
    TimerHandler handler;
    void *data;
    long long period; // nanoseconds: the next delay of a repeating one
    int repeat;
    unsigned queued; // the tick during which it was queued
};

constexpr long long kNsPerMs = 1000000;
// A repeating timer this far behind fires once and starts over from now.
constexpr long long kMaxBacklog = 1000 * kNsPerMs;

vct_t *vList;
long long vLastTick;
// Counts the ticks; an entry queued during a tick does not come due in it
// at the exact moment that tick has reached.
unsigned vTick;
// Ticks running (a handler may pump, which ticks again).
int vTickDepth;

long long MonotonicClock() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

TimerClock vClock = MonotonicClock;

// The tests' clock of timer_advance.
long long vManualNow;
long long ManualClock() { return vManualNow; }

vct_t *List() {
    if (!vList)
        vList = vct_new(20);
    return vList;
}

timer_entry_t *At(int i) { return (timer_entry_t *)vct_get(vList, (unsigned)i); }

// Puts the entry into its place: after every entry due strictly before it,
// so among equal deadlines the one queued last fires first. The entry
// behind it keeps its deadline.
bool Insert(timer_entry_t *e) {
    e->queued = vTick;
    int n = vct_size(vList), i = 0;
    for (; i < n && At(i)->delay < e->delay; i++)
        e->delay -= At(i)->delay;
    if (vct_insert(vList, (unsigned)i, e) != 0)
        return false;
    if (timer_entry_t *behind = At(i + 1))
        behind->delay -= e->delay;
    return true;
}

// Moves the list's origin to now: the time since the last tick is taken
// off the entries in order; those it covers stay due (delay 0).
void Rebase() {
    long long now = vClock();
    long long since = now - vLastTick;
    if (since <= 0)
        return;
    vLastTick = now;
    int n = vct_size(vList);
    for (int i = 0; i < n && since > 0; i++) {
        timer_entry_t *e = At(i);
        long long used = e->delay < since ? e->delay : since;
        e->delay -= used;
        since -= used;
    }
}

} // namespace

int timer_call(long ms, int repeat, TimerHandler handler, void *data) {
    // A repeating 0 ms timer would come due forever within one tick.
    if (!handler || ms < 0 || (repeat && ms == 0) || !List())
        return 0;
    timer_entry_t *e = (timer_entry_t *)std::malloc(sizeof *e);
    if (!e)
        return 0;
    if (ms > INT_MAX)
        ms = INT_MAX;
    *e = timer_entry_t{(long long)ms * kNsPerMs, handler, data, (long long)ms * kNsPerMs, repeat ? 1 : 0, 0};
    // The list counts from the last tick, which may be long ago (before the
    // first tick: the clock's origin): outside a tick's handlers (which
    // count from the deadline that fired them) the time since is taken off
    // the queued timers first, without firing any, so that this one is due
    // ms after its queueing.
    if (vTickDepth == 0)
        Rebase();
    if (!Insert(e)) {
        std::free(e);
        return 0;
    }
    return 1;
}

bool timer_kill_first_with_handler(TimerHandler handler) {
    int n = vct_size(vList);
    for (int i = 0; i < n; i++) {
        timer_entry_t *e = At(i);
        if (e->handler != handler)
            continue;
        if (timer_entry_t *behind = At(i + 1))
            behind->delay += e->delay;
        vct_remove(vList, (unsigned)i);
        std::free(e);
        return true;
    }
    return false;
}

void timer_tick(void) {
    long long now = vClock();
    long long elapsed = now - vLastTick;
    vLastTick = now;
    if (elapsed <= 0)
        return;
    unsigned tick = ++vTick;
    while (vct_size(vList) > 0) {
        timer_entry_t *head = At(0);
        // Entries due at the same moment fire in the same tick, also when
        // the time of this one is used up exactly; only those queued by a
        // handler of this tick wait for the next.
        if (head->delay > elapsed || (elapsed == 0 && head->queued == tick)) {
            head->delay -= elapsed;
            break;
        }
        vct_remove(vList, 0);
        // What is left is how late this one fires; the list now counts
        // from its deadline.
        elapsed -= head->delay;
        // The handler may queue, kill and pump (a nested tick consumes the
        // time since this one began); this entry is out of the list.
        {
            // Also when the handler unwinds.
            struct InHandler {
                InHandler() { vTickDepth++; }
                ~InHandler() { vTickDepth--; }
            } inHandler;
            head->handler(head->data, 0);
        }
        if (!head->repeat) {
            std::free(head);
            continue;
        }
        head->delay = head->period + (elapsed >= kMaxBacklog ? elapsed : 0);
        if (!Insert(head))
            std::free(head);
    }
}

void timer_use_clock(TimerClock clock) {
    vClock = clock ? clock : MonotonicClock;
    vLastTick = vClock();
}

void timer_advance(long ms) {
    if (vClock != ManualClock) {
        vManualNow = vLastTick;
        vClock = ManualClock;
    }
    // One step at a time, as the toolkit's tick would come.
    do {
        long step = ms > 10 ? 10 : ms > 0 ? ms : 0;
        vManualNow += step * kNsPerMs;
        ms -= step;
        timer_tick();
    } while (ms > 0);
}
