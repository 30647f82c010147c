// The plot-script warning store: the messages of tokenizer, parser, operators,
// evaluator and system functions wait here until the owner of a parse or run
// prints and clears them.
//
// One store per process. The first 8 texts are kept as copies in the order of
// recording; later ones are only counted and summed up by one overflow text.
#pragma once

#include "support/compiler.h"

enum { QEL_MAX_WARNINGS = 8, QEL_WARNING_BUFFER = 1024 };

typedef void (*qel_warning_fn)(const char *text, void *user_data);

// Formats like printf into a 1024-byte buffer (longer texts are cut) and
// stores a copy while fewer than 8 are stored, else counts an overflow.
void warn(const char *format, ...) QPK_PRINTF(1, 2);

// Stored texts, plus 1 when any warning overflowed the store.
int qel_get_n_warnings();

// Calls callback(text, user_data) for each stored text in order, then once
// more for the overflow summary when there was one. A null callback does
// nothing; the store is not changed.
void qel_print_warnings(qel_warning_fn callback, void *user_data);

// Frees the stored texts and resets both counts.
void qel_clear_warnings();
