// The terminal back end of the character-window interface: window 0 reads
// and writes the terminal (or pipes), the other windows are null windows.
#pragma once

struct WWBackEnd;

// The back end's table, for WWSetBackEnd.
const WWBackEnd *WWTermBackEnd(void);
// 1 when an end of input is final: standard input is not a terminal, the
// terminal hung up, or a write to standard output failed (which then reads
// as end of input).
int WWTermInputEnded(void);
// Forgets the input read ahead, the prompt shown and a failed write (for a
// fresh start, as in tests).
void WWTermReset(void);
// The prompt line was wiped behind the back end's back: the next read shows
// the prompt again.
void WWTermPromptWiped(void);
