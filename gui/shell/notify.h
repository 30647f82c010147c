// Message boxes of the application shell. The interpreter reaches the boxes
// and dialogs through its hook table (cmd/shell_hooks.h, which also holds the
// levels, buttons, answers and dialog codes); the shell installs notify into
// it (gui/hooks.cpp).
#pragma once

#include "cmd/shell_hooks.h"
#include "support/compiler.h"

// Shows the formatted text in a box of the level with the buttons offered and
// returns the answer; when no GUI is visible it prints the text instead and
// returns the default button's answer (the interpreter's default box).
int notify(int level, int buttons, int defaultButton, const char *fmt, ...) QPK_PRINTF(4, 5);

// Boxes shown (1) or printed instead (0); returns its argument.
int notify_set_visible(int visible);
// 1 while boxes are printed instead of shown.
int notify_prints_instead_of_pops_up(void);
// From now on every box is printed and a printed box ends the program (an
// unattended run); returns its argument.
int notify_set_exit(int exit);
