// The application shell's side of the command queue (cmd/cmdqueue.h): the
// command lines of windows, and the busy mouse pointer of a running command.
#pragma once

#include "cmd/cmdqueue.h"
#include "platform/xvt/xvt.h"

// The busy pointer while a command runs, and the normal one.
void mouse_pointer_suspended(void);
void mouse_pointer_activated(void);

// Runs a command line of a window (or of none): queued while the interpreter
// is busy (0; the note "Internal error" when even that fails); otherwise,
// with the instrument interface taken, the queued lines and then this one
// run (1 when it ran to its end, 0 after an error), or with the interface
// held the line is queued (1). Then the window's controls are re-evaluated.
int HandleWinCmdInput(WINDOW win, const char *text);
