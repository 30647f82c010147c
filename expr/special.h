// Special variables: the names beginning with "$" (registers of the CPU,
// the debugger's own special variables, $cpu and user special variables).
#pragma once

struct SER;

// 1 when se's name is a special variable; se is then filled.
int FSpecial(SER *se);
