// The register lists of the DSP56xxx: the compact layout of the register
// window, the long layout printed when all registers are listed, and the
// status flags as letters for the graphical register window.
#pragma once

// Clears display window 8 and prints the compact layout into it.
void WinRegList(void);
// Prints the long layout as command output.
void LongWinRegList(void);
// "--------" with the flag set, else the flag letters S L E U N Z V C of
// register 3 (upper case when set); one static buffer.
const char *DecodedStatusWord(int flag);
