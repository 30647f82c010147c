// Token helpers: step through the fields of a text that are separated by any
// of a set of separator characters. A field is a run of bytes none of which
// is a separator; texts are never modified.
#pragma once

// Number of leading bytes of text that are not separators.
int tok_token_length(const char *text, const char *seps);

// Skips leading separators; the start of the first field and its length in
// *len (0 when there is none).
const char *tok_first_token(const char *text, int *len, const char *seps);

// From the start of the current field: skips it and the run of separators
// after it; the start of the next field and its length in *len. At the end
// of the text: the empty text (the terminator) and 0.
const char *tok_next_token(const char *cur, int *len, const char *seps);

// 1 when the field at token equals (byte for byte, same length) one of the
// fields of list; 0 when not, for a missing list, and when either text is
// empty or begins with a separator.
int tok_token_is_in_string(const char *token, const char *list, const char *seps);

// 1 when text holds only separators or nothing, else 0.
int tok_no_token_in_string(const char *text, const char *seps);
