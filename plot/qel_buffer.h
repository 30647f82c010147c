// Named data buffers: sequences of doubles under names beginning with "$",
// kept for the life of the process in one store ordered by name, filled from
// target memory through the debugger's expression language ("$i" in an
// element expression stands for the element index), appended to one another
// and deleted by the buffer commands. Transform scripts see a buffer's values
// in place.
//
// The command-level operations return 1 on success and 0 on failure; with
// bit 0 of the graph debug flags set they echo what they do and print the
// buffer afterwards.
#pragma once

#include <cstdint>

#include "target/adr.h"

// The range of target memory a buffer was last filled from, as the block
// cache was declared for it (span 0: none yet).
struct qel_buffer_range {
    ADRT low;
    uint32_t span;
    int mode;
    uint32_t chunk;
};

struct qel_buffer {
    char *name; // first, as the store's comparison reads it
    uint32_t count;
    double *values; // none when the count is 0
    qel_buffer_range last;
};

// ---- command-level operations ------------------------------------------------

int qel_buffer_append(const char *destination, const char *source, const char *size);
int qel_buffer_delete(const char *name);
int qel_buffer_memory_get(const char *lvalue, const char *count, const char *name);
int qel_buffer_raw_memory_get(const char *address, const char *type, const char *count,
                              const char *name, const char *interleave);

// Reads values 0 to count - 1 of the buffer from target memory: element i at
// first + i * (second - first), with the type of text (the element
// expression for index 0). 1, or 0 after the evaluator's message with the
// values read so far kept.
int qel_buffer_read_elements(const char *text, qel_buffer *buffer, uint32_t count, ADRT first,
                             ADRT second, int32_t element_size);

// ---- the store --------------------------------------------------------------

qel_buffer *qel_buffer_find(const char *name);
// A new buffer of count zeros in the store; none when memory runs out or the
// name is taken.
qel_buffer *qel_buffer_create(const char *name, uint32_t count);
// The first min(old, new) values kept, new ones 0.0; 1, or 0 (count 0) when
// memory runs out.
int qel_buffer_resize(qel_buffer *buffer, uint32_t count);
// Resizes the named buffer, creating it when needed; the buffer or none.
qel_buffer *qel_buffer_set_size(const char *name, uint32_t count);
qel_buffer *qel_buffer_find_or_create_empty(const char *name);
void qel_buffer_remove(const char *name);
// The "%ld %f\n" lines of the values.
void qel_buffer_print(const qel_buffer *buffer);

// ---- evaluations with the debugger's expression evaluator ----------------------

// Each 1 with the result, or 0 when the text does not evaluate.
int qel_eval_integer(const char *text, int32_t *value);
int qel_eval_floating(const char *text, double *value);
int qel_eval_address_of(const char *text, ADRT *address);
int qel_eval_size_of(const char *text, int32_t *size);
