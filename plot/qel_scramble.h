// Scrambled plot scripts: a script may hide everything after a marker
// comment line behind a keystream of the program's own. The loader and the
// fixture scrambler (tools/qelscramble) share this module.
#pragma once

#include <cstdint>

// The keystream of scrambled scripts: a 24-bit state stepped by
// state = (state * 0x0D2F25 + 0x3C6EF3) mod 2^24 before each byte, whose key
// byte is the state's top eight bits; a plain byte with its low bit set steps
// the state once more.
enum : uint32_t { QEL_SCRAMBLE_MULTIPLIER = 0x0D2F25u, QEL_SCRAMBLE_INCREMENT = 0x3C6EF3u };
// Looks for the marker comment ("// binary%d,%d") among the leading comment
// lines and combines everything after the marker line with the keystream
// seeded by the marker's second number: unscrambling with the flag set,
// scrambling with it clear. 1 when a marker was found.
int qel_scramble_text(char *text, int length, int unscramble);
