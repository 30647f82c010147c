// The application shell's command queue, which holds command lines that
// arrive while an instrument call holds the interface, and the busy mouse
// pointer of a running command.
#pragma once

#include "platform/xvt/xvt.h"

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

// The busy pointer while a command runs, and the normal one.
void mouse_pointer_suspended(void);
void mouse_pointer_activated(void);

// Runs a command line of a window (or of none): queued while the interpreter
// is busy (0; the note "Internal error" when even that fails); otherwise,
// with the instrument interface taken, the queued lines and then this one
// run (1 when it ran to its end, 0 after an error), or with the interface
// held the line is queued (1). Then the window's controls are re-evaluated.
int HandleWinCmdInput(WINDOW win, const char *text);
