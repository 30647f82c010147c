// The queue's plain append, in a file of its own: a program that needs a
// queue refusing every line (a test of that road) links its own in place of
// this one without taking the rest of the queue with it.
#include "cmd/cmdqueue.h"

int cmd_queue_append_entry(const char *text, CmdQueueFn before, CmdQueueFn after, void *data) {
    return cmd_queue_append_entry_for(nullptr, text, before, after, data);
}
