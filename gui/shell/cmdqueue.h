// The application shell's side of the command queue (cmd/cmdqueue.h): the
// command lines of windows, the halt request, the animate mode of the
// repeated step, and the busy mouse pointer of a running command.
#pragma once

#include "cmd/cmdqueue.h"
#include "platform/xvt/xvt.h"

// The busy pointer while a command runs, and the normal one.
void mouse_pointer_suspended(void);
void mouse_pointer_activated(void);

// Runs a command line of a window (or of none; a null text only drains the
// queue). While the interpreter is busy the line is queued and the answer is
// 0 (the note "Internal error: ..." when even that fails). Otherwise, with
// the instrument interface taken, the queued lines and then this one run and
// the answer is the interpreter's (non-zero for success; 1 for a drain), or
// with the interface held elsewhere the line is queued (1). The window's
// controls are re-evaluated before and after.
int HandleWinCmdInput(WINDOW win, const char *text);
// The Halt button and menu item: a halt request for the running command, the
// stop command for a background run when the user agrees, and the end of
// step counting, assertion passes and playback. XXStopPlayback's answer.
int HaltButtonPushed(void);

// The repeated-step mode: non-zero while the GUI steps on its own.
WINDOW SetAnimateMode(WINDOW win);
void ClrAnimateMode(void);
int AnimateMode(void);

// Whether the queue may be drained now: the interpreter idle and the command
// window ready for commands.
int cmd_queue_ready(void);
// The 20 ms drain: 1 when it drained the queue.
int cmd_queue_exec(void);
// Hands the drain and the window check to the interpreter's queue.
void cmdqueue_install(void);
