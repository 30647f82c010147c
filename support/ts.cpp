// Time service over gettimeofday and select, and the idle back-off.
#include "support/ts.h"

#include <cerrno>
#include <sys/select.h>
#include <sys/time.h>

int ts_gettime(ts_t *t)
{
    struct timeval tv;
    if (t == nullptr || gettimeofday(&tv, nullptr) != 0)
        return -1;
    t->seconds = (long)tv.tv_sec;
    t->milliseconds = (long)(tv.tv_usec / 1000);
    return 0;
}

static bool ts_before(const ts_t &a, const ts_t &b)
{
    return a.seconds < b.seconds || (a.seconds == b.seconds && a.milliseconds < b.milliseconds);
}

int ts_timeout(const ts_t *t)
{
    ts_t now;
    if (t == nullptr || ts_gettime(&now) != 0)
        return -1;
    return ts_before(*t, now) ? 1 : 0;
}

int ts_wait(const ts_t *interval)
{
    if (interval == nullptr)
        return -1;
    long sec = interval->seconds + interval->milliseconds / 1000;
    long ms = interval->milliseconds % 1000;
    if (sec < 0 || ms < 0)
        return -1;
    struct timeval tv;
    tv.tv_sec = sec;
    tv.tv_usec = ms * 1000;
    // Linux select leaves the time still to sleep in tv, so a restart after
    // a signal sleeps only the rest.
    int rc;
    do
        rc = select(0, nullptr, nullptr, nullptr, &tv);
    while (rc < 0 && errno == EINTR);
    return rc;
}

ts_t *ts_set(ts_t *t, long seconds, long milliseconds)
{
    if (t == nullptr)
        return t;
    t->seconds = seconds + milliseconds / 1000;
    t->milliseconds = milliseconds % 1000;
    return t;
}

ts_t *ts_add(ts_t *t, unsigned long seconds, unsigned long milliseconds)
{
    if (t == nullptr)
        return t;
    unsigned long ms = (unsigned long)t->milliseconds + milliseconds;
    t->milliseconds = (long)(ms % 1000);
    t->seconds = (long)((unsigned long)t->seconds + seconds + ms / 1000);
    return t;
}

// Idle back-off: rapid calls counted since the last reset, and the point
// until which a call still counts as rapid.
static int ts_idle_count = 0;
static ts_t ts_idle_point = {0, 0};

static void ts_sleep_ms(long ms)
{
    ts_t interval;
    ts_wait(ts_set(&interval, 0, ms));
}

int ts_idle(int arg)
{
    ts_t now;
    bool have_now = false;
    if (ts_idle_count >= 32) {
        ts_sleep_ms(50);
        ts_idle_count = 0;
    } else if (ts_idle_count == 16) {
        ts_sleep_ms(1);
        ts_idle_count = 17;
    } else {
        have_now = ts_gettime(&now) == 0;
        if (have_now && !ts_before(ts_idle_point, now)) {
            ts_idle_count++;
            return arg;
        }
        ts_idle_count = 0;
    }
    if (have_now || ts_gettime(&now) == 0)
        ts_idle_point = *ts_add(&now, 0, 1);
    return arg;
}
