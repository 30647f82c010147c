// Assignment and storing values.
#pragma once

#include "expr/nht.h"

// value with `width` bits from field offset `from` replaced by the low bits
// of src; the offset counts as the CPU's bit order says, in a container as
// wide as value.
Nht InsertBitField(Nht value, int from, int width, Nht src);
