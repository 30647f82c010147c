// Fetching values and addresses of SER records.
//
// An operand's value is read only when it is needed: ValFSe fills the value
// part from wherever the location kind says the object lives (a register,
// target memory, a register image saved in memory, a bit-field, a user
// special variable, the debugger's own memory). This module also gives the
// target address of an object, the placement of a member inside its
// aggregate and the tests of whether a value is its own address.
//
// Host pointers do not fit an address word on this host: a ZrnLocal record
// (user special variable) names its slot by its index in the current
// process record's table of user special variables, and a ZrnSystem record
// holds the pointer to its value in its value bytes.
#pragma once

#include "value/se.h"
#include "value/ty.h"
#include "target/di.h"

// Fetches se's value into its value part; *out (when given) receives a copy.
// A memory object of size 0 is a user error.
Nht *ValFSe(Nht *out, SER *se);
Nht *AdrFSe(SER *se);
// 1 with the object's target address word in *out, 0 when it has none.
int AdrTargFSe(ADRT *out, const SER *se);
// 1 when a value of se's type may serve as an address; flag 1 leaves the
// integer types out.
int fFSeValidAddress(const SER *se, int flag);
// width bits of value from bit from (in the CPU's bit order), with value's
// signedness, width and status.
Nht ExtractBitField(Nht value, int from, int width);
// The instrument value of the address word of a qualified or address record
// (0 for any other record).
DiValueT InstrValueFAdrSe(const SER *se);
// The value's 32-bit number becomes the first value word (the address word)
// for a qualified or address record, or whenever flag is 1.
SER *AdrWordFNhtSe(SER *se, int flag);
// 1 when the outermost qualifier is a function or an array.
int FValueIsItsAddress(const SER *se);
