// The command queue, which holds command lines that arrive while a command
// runs or an instrument call holds the interface, until the interpreter is
// idle again.
#pragma once

// Called with status 0 when a queued line starts (before) and with 0 on
// success or 1 on failure when it ends (after); a flush of the queue calls
// both with 2.
typedef void (*CmdQueueFn)(int status, void *data);

// Queues a copy of text (null: the default command, as HandleCmdInput takes
// it); 0 when it could not be queued.
int cmd_queue_append_entry(const char *text, CmdQueueFn before, CmdQueueFn after, void *data);
// Runs the oldest queued line under the instrument interface lock while the
// interpreter is idle; 1 when one ran.
int cmd_queue_handle_entry(void);
// Drops every queued line, calling its call-backs with status 2.
void cmd_queue_flush(void);
