// Modulo (circular-buffer) addressing of the DSP56xxx address generation
// unit, as the C compiler's _circ pointers and arrays use it: the modulo
// modifier of such an object and address arithmetic under a modifier.
#pragma once

#include <cstdint>

#include "target/adr.h"

struct SER;

// The modulo modifier (low 16 bits) of a circular-buffer pointer or array at
// qualifier level 0; 0xFFFF (linear) for anything else.
int ModuloFSe(SER *se);
// a moved up (inc set) or down by off under the modifier, on the low 16 bits
// of the offset; bits 27 to 31 of a are kept, 16 to 26 cleared. A modifier
// that is not allowed, and an offset that neither stays in the buffer nor is
// a multiple of its block size, are user errors.
ADRT AdrFAdrOffsMod(int inc, ADRT a, unsigned off, unsigned mod);
// When dst is a circular-buffer pointer (a pointer, not an array), writes
// src's modulo modifier into dst's modifier: the register 16 numbers up for
// a pointer in R0-R7 (any other register: a message, nothing written), the
// word after the pointer for one in memory.
void WriteModuloModifier(SER *dst, SER *src);
