// The command window as the command interpreter uses it: its history of
// command lines.
#pragma once

// Adds text to the command window's history of the mode (0: the debugger's
// own commands).
void XXAddHistory(int mode, const char *text);
