// Assignment and storing values.
#pragma once

#include "target/nht.h"
#include "value/se.h"
#include "target/adr.h"

// dst = src: target memory, registers, bit-fields, debugger and special
// variables; on return dst holds the stored value.
void Assign(SER *dst, SER *src);
// Stores src's value (already of dst's type) into the object dst designates.
void WriteVal(SER *dst, SER *src);
// value with `width` bits from field offset `from` replaced by the low bits
// of src; the offset counts as the CPU's bit order says, in a container as
// wide as value.
Nht InsertBitField(Nht value, int from, int width, Nht src);

// Places len bytes of data in the program's temporary buffer, one byte per
// addressable unit, and gives the address of the first; older data is
// overwritten when the room left is too small.
ADRT AdrFStore(const char *data, int len);

// Writes src's value (of dst's type) as size bytes at address in target
// memory: a pointer in its memory representation, any other value as it is.
void WriteScalarToTarget(SER *dst, SER *src, ADRT address, int size);
