// The menu-bar command dispatcher: every command of the debugger's menu bars,
// of the task window's popup menu and of the windows' own popups that they
// hand on.
#pragma once

#include "platform/xvt/xvt.h"

// Carries out the menu command id (16 bits) given in win (the task window
// for its popup menu); shift and control are the modifier keys' states,
// which only the source and graph windows' commands use.
void do_MB_COMMAND(WINDOW win, int id, int shift, int control);

// The pause between the event pumps of the repeated step.
void animate_wait(long ms);
