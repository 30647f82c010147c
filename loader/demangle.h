// C++ name demangler for the target compiler's encoded identifiers: the
// cfront-derived scheme with template argument lists, placeholders,
// compressed identifiers, local entities, special objects, the target's
// memory qualifiers and fractional types.
//
// The module allocates nothing and keeps no state between calls; all of a
// call's state lives on its stack, so it is reentrant.
#pragma once

// Writes the readable name of the NUL-terminated identifier id into buffer
// (size bytes; a size of 0 stores nothing). Never fails the call:
// - error_out: 1 when id is not a well-formed encoding or the output did
//   not fit; the buffer then holds, NUL-terminated, what was printed before
//   the fault (or the first size - 1 characters);
// - overflow_out: 1 when the output did not fit;
// - required_out: the buffer size that holds the whole output (for a
//   compressed identifier whose expansion did not fit, the size that holds
//   the expansion, so that a call with it reports the whole size).
// Any of the out-pointers may be null.
void decode_identifier(const char *id, char *buffer, unsigned size, int *error_out, int *overflow_out,
                       unsigned *required_out);
