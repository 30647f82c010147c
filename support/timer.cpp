// The framework timers: a queue of due times on a clock of its own, which
// only timer_advance moves (the event pump runs what is due by now).
//
// Owns the queue and the clock.
#include "support/timer.h"

#include <list>

namespace {

struct Timer {
    long due;
    long period; // 0 when it runs once
    TimerHandler handler;
    void *data;
};

std::list<Timer> &Queue() {
    static std::list<Timer> queue;
    return queue;
}

long now;

} // namespace

int timer_call(long ms, int repeat, TimerHandler handler, void *data) {
    if (!handler || ms < 0 || (repeat && ms == 0)) return 0;
    Queue().push_back(Timer{now + ms, repeat ? ms : 0, handler, data});
    return 1;
}

bool timer_kill_first_with_handler(TimerHandler handler) {
    for (auto it = Queue().begin(); it != Queue().end(); ++it) {
        if (it->handler == handler) {
            Queue().erase(it);
            return true;
        }
    }
    return false;
}

void timer_advance(long ms) {
    long end = now + (ms > 0 ? ms : 0);
    for (;;) {
        auto first = Queue().end();
        for (auto it = Queue().begin(); it != Queue().end(); ++it)
            if (it->due <= end && (first == Queue().end() || it->due < first->due)) first = it;
        if (first == Queue().end()) break;
        Timer t = *first;
        now = t.due;
        if (t.period)
            first->due += t.period;
        else
            Queue().erase(first);
        // The handler may queue or kill timers, this one included.
        t.handler(t.data, 0);
    }
    now = end;
}
