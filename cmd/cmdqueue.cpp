// The command queue: lines of windows, toolbar buttons and instrument
// call-backs that arrive while a command runs or the instrument interface is
// held, run in the order they came once the interpreter is free. -nw drains
// it from its loop; the GUI from a 20 ms timer it sets up here.
#include "cmd/cmdqueue.h"

#include <deque>
#include <memory>
#include <new>
#include <string>

#include "cmd/cmd.h"
#include "instrument/gdi.h"

namespace {
struct Entry {
    void *owner;
    bool fNull;
    std::string text;
    CmdQueueFn before, after;
    void *data;
};

std::deque<std::unique_ptr<Entry>> vQueue;
TimerHandler vDrain;
CmdQueueOwnerAliveFn vAlive;
bool vTimerStarted;

void StartDrain() {
    if (vDrain && !vTimerStarted && timer_call(20, 1, vDrain, nullptr))
        vTimerStarted = true;
}

// Clears the busy mark and gives the interface back on every way out.
struct LockedBusy {
    ~LockedBusy() {
        SetCmdInterpreterRdy();
        gdi_ReleaseInterfaceLock();
    }
};
}  // namespace

int (*cmd_queue_interpreter)(const char *text) = HandleCmdInputWoLockingGdi;

int cmd_queue_append_entry_for(void *owner, const char *text, CmdQueueFn before,
                               CmdQueueFn after, void *data) {
    try {
        vQueue.push_back(std::unique_ptr<Entry>(
            new Entry{owner, text == nullptr, text ? text : "", before, after, data}));
    } catch (const std::bad_alloc &) {
        return 0;
    }
    StartDrain();
    return 1;
}

int cmd_queue_empty(void) { return vQueue.empty() ? 1 : 0; }

int cmd_queue_run_oldest(void) {
    if (vQueue.empty())
        return 0;
    // Out of the queue before it runs: the line may queue others, and it is
    // freed however it ends.
    std::unique_ptr<Entry> e = std::move(vQueue.front());
    vQueue.pop_front();
    if (!e)
        return 1;
    if (e->owner && vAlive && !vAlive(e->owner)) {
        if (e->before)
            e->before(2, e->data);
        if (e->after)
            e->after(2, e->data);
        return 1;
    }
    if (e->before)
        e->before(0, e->data);
    int ok = (int16_t)cmd_queue_interpreter(e->fNull ? nullptr : e->text.c_str());
    if (e->after)
        e->after(ok ? 0 : 1, e->data);
    return 1;
}

int cmd_queue_handle_entry(void) {
    if (vQueue.empty() || CmdInterpreterBusy() || !gdi_GotInterfaceAccess())
        return 0;
    SetCmdInterpreterBusy();
    LockedBusy guard;
    cmd_queue_run_oldest();
    return 1;
}

void cmd_queue_flush(void) {
    // Taken out first: a call-back may queue again.
    std::deque<std::unique_ptr<Entry>> gone;
    gone.swap(vQueue);
    while (!gone.empty()) {
        std::unique_ptr<Entry> e = std::move(gone.back());
        gone.pop_back();
        if (!e)
            continue;
        if (e->before)
            e->before(2, e->data);
        if (e->after)
            e->after(2, e->data);
    }
}

void cmd_queue_set_drain(TimerHandler drain, CmdQueueOwnerAliveFn alive) {
    vAlive = alive;
    if (drain != vDrain && vTimerStarted && vDrain) {
        timer_kill_first_with_handler(vDrain);
        vTimerStarted = false;
    }
    vDrain = drain;
    if (!vQueue.empty())
        StartDrain();
}
