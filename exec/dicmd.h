// Direct commands of the debug instrument, as the execution layer offers
// them to the rest of the system, and the decimal reader of their answers.
#pragma once

#include <cstdint>

// Runs an instrument direct command and gives what the instrument printed
// during it (its messages, joined in order) as a heap text the caller frees;
// null when the instrument takes no direct commands, the command failed or
// nothing was printed. An instrument that answers in the response record
// instead of printing has that text taken.
char *di_do_command(const char *command);

// The leading decimal digits of text as an unsigned 32-bit number, wrapping
// modulo 2^32; 0 for none and for null.
uint32_t UInt32FDecimalString(const char *text);
