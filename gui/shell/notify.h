// Message boxes of the application shell. The interpreter reaches the boxes
// and dialogs through its hook table (cmd/shell_hooks.h, which also holds the
// levels and the first buttons and answers); the shell installs notify and
// its switches into it (gui/hooks.cpp).
#pragma once

#include <cstdarg>

#include "cmd/shell_hooks.h"
#include "support/compiler.h"

// The buttons and answers beyond those the interpreter names.
// Plain constants, so that they combine with the interpreter's buttons.
constexpr int NOTIFY_BTN_CANCEL = 2, NOTIFY_BTN_ABORT = 4, NOTIFY_BTN_RETRY = 8, NOTIFY_BTN_IGNORE = 0x10;
constexpr int NOTIFY_ANS_ABORT = 0, NOTIFY_ANS_CANCEL = 1, NOTIFY_ANS_IGNORE = 2, NOTIFY_ANS_RETRY = 5;

// Longest message: formatting stops once this many characters (a percent
// sign counting twice) are written.
enum { NOTIFY_MESSAGE_MAX = 488 };

// Shows the formatted text in a box of the level with the buttons offered and
// returns the answer while the GUI is up and boxes are shown. Otherwise it
// prints the text and returns the default button's answer: before the GUI is
// up (and under -nw) as the interpreter's default box does, while it is up
// through the command output without a line end; with the exit switch on,
// the run ends after the printed text.
int notify(int level, int buttons, int defaultButton, const char *fmt, ...) QPK_PRINTF(4, 5);

// Formats the message as notify does: every conversion takes its argument as
// printf would, a bare "%s" longer than the room left is shortened around
// "...", and the text is cut at NOTIFY_MESSAGE_MAX. Returns the text as the
// user sees it, in a static buffer that the next call overwrites.
const char *notify_format_message(const char *fmt, va_list ap) QPK_PRINTF(1, 0);

// Boxes shown (1) or printed instead (0); returns its argument.
int notify_set_visible(int visible);
// 1 while messages are printed instead of shown: boxes switched off or no GUI
// up (notify_gui_is_up). 0 while the exit switch is on, so that a reporter hands its message to
// notify, which prints it and ends the run.
int notify_prints_instead_of_pops_up(void);
int notify_inhibit_popups(void);
// From now on every message is printed and a printed message ends the program
// with status 1 (an unattended run); returns its argument.
int notify_set_exit(int exit);
// 1 while the GUI is up: the toolkit's application runs (never under -nw)
// and the debugger is not yet terminating.
int notify_gui_is_up(void);
// The switches as they stand (for notify itself).
int notify_is_visible(void);
int notify_exits(void);

// The label ("OK", "Cancel", ...) and the answer of one button flag; any
// other value: "Hit me!" and OK.
const char *notify_button_label(int button);
int notify_answer_of_button(int button);
