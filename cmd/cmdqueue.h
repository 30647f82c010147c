// The command queue, which holds command lines that arrive while a command
// runs or an instrument call holds the interface, until the interpreter is
// idle again.
#pragma once

#include "support/timer.h"

// Called with status 0 when a queued line starts (before) and with 0 on
// success or 1 on failure when it ends (after); a flush of the queue calls
// both with 2, and so does the discard of a line whose window went away.
typedef void (*CmdQueueFn)(int status, void *data);

// Queues a copy of text (null: the default command, as HandleCmdInput takes
// it); 0 when it could not be queued.
int cmd_queue_append_entry(const char *text, CmdQueueFn before, CmdQueueFn after, void *data);
// The same for a line of a window (owner, null for none): when the window is
// gone by the time the line's turn comes, the line is dropped with status 2.
int cmd_queue_append_entry_for(void *owner, const char *text, CmdQueueFn before,
                               CmdQueueFn after, void *data);
// 1 when no line is queued.
int cmd_queue_empty(void);
// Runs the oldest queued line under the instrument interface lock while the
// interpreter is idle, marking it busy meanwhile; 1 when one ran.
int cmd_queue_handle_entry(void);
// Runs (or drops, when its window is gone) the oldest queued line as it is:
// for callers that already hold the interface lock and marked the
// interpreter busy. 1 when there was one.
int cmd_queue_run_oldest(void);
// Drops every queued line, newest first, calling its call-backs with status 2.
void cmd_queue_flush(void);

// Whether a window that queued a line still exists.
typedef int (*CmdQueueOwnerAliveFn)(void *owner);
// The GUI's drain: a repeating 20 ms timer calling drain, started now when
// lines are queued, else with the first line queued; alive tells whether a
// line's window still exists (null: every window does).
void cmd_queue_set_drain(TimerHandler drain, CmdQueueOwnerAliveFn alive);

// The interpreter the queue and the GUI's command road hand their lines to
// (HandleCmdInputWoLockingGdi); a test puts a recording fake in its place.
extern int (*cmd_queue_interpreter)(const char *text);
