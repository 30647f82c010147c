// The terminal back end of the character-window interface: window 0 reads
// and writes the terminal (or pipes), the other windows are null windows.
#pragma once

struct WWBackEnd;

// The back end's table, for WWSetBackEnd.
const WWBackEnd *WWTermBackEnd(void);
// 1 once a write to standard output failed (it then reads as end of input).
int WWTermOutputFailed(void);
// Forgets the back end's state (for a fresh start, as in tests).
void WWTermReset(void);
