// Growable byte strings of plot scripts: formatted output, substituted texts
// and drawing commands accumulate in them. No terminating zero is kept; the
// capacity grows by half plus one whenever the buffer is full.
#pragma once

struct qel_var_sized_string {
    int capacity; // bytes in the buffer
    int length;   // bytes in use
    char *buffer;
};

// A buffer of capacity bytes (capacity 0 when it cannot be had), length 0.
void qel_init_var_sized_string(qel_var_sized_string *string, int capacity);

// Append one byte, or a zero-terminated text byte by byte. 1, or 0 when the
// buffer cannot grow (the bytes appended so far stay).
int qel_add_char(qel_var_sized_string *string, char character);
int qel_add_string(qel_var_sized_string *string, const char *text);

// A new zero-terminated copy of the length bytes, which the caller frees;
// null when memory runs out.
char *qel_extract_string(const qel_var_sized_string *string);

// Frees the buffer; capacity and length become 0.
void qel_free_var_sized_string(qel_var_sized_string *string);
