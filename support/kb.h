// Terminal keyboard on standard input: a key poll for the terminal command
// loop and a raw one-key read. kbinit, kbchksig and kbclrsig are hooks for
// keyboard-signal handling (the event pumps call kbchksig, the command input
// kbclrsig); they do nothing and return their argument.
#pragma once

int kbinit(int arg);
int kbchksig(int arg);
int kbclrsig(int arg);

// Waits up to 200 ms (afresh after a signal) for input on standard input;
// the number of ready descriptors (positive when a key waits), 0 when none
// came, -1 on error.
int kbtouched(void);

// Reads one key from standard input in raw mode into *buf; 1 when a key was
// read, -1 for a missing buffer or when the terminal settings or descriptor
// flags cannot be read or set or the wait fails. The terminal settings and
// descriptor flags are restored on every way out.
int kbreadkey(char *buf);
