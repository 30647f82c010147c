// Growable byte strings: texts built piece by piece and read back as C
// strings. Record and buffer come from the size-class allocator (mmi_new).
//
// The text is not kept terminated; str() writes the NUL at `end` when a C
// string is wanted. Invariant: length < capacity, so that NUL always fits.
// Contents are bytes: the binary appenders may store NULs, and the length
// counts them. A null string is tolerated wherever a result for it is given.
#pragma once

struct str_t {
    char *buf;
    char *end;    // write position; length = end - buf
    int capacity; // bytes in buf
};

// Empty string of capacity max(capacity, 10).
str_t *str_new(int capacity);
// Copy of text; capacity strlen(text) + 1 rounded up to 4, at least 10.
str_t *str_newset(const char *text);
int str_delete(str_t *s);
str_t *str_dup(str_t *s);

int str_set(str_t *s, const char *text);
// dst := src's bytes; 0 also for a null src or when dst cannot grow.
int str_setstring(str_t *dst, str_t *src);
int str_clear(str_t *s);
// Room for n more bytes plus the terminator.
int str_reserve(str_t *s, unsigned n);

int str_add(str_t *s, int c);
int str_addstr(str_t *s, const char *text);
// Appends src's bytes; 0 also for a null src or when dst cannot grow.
int str_addstring(str_t *dst, str_t *src);
int str_addbin(str_t *s, const void *data, unsigned n);

// The text as a C string (terminated now); null for a null string.
char *str(str_t *s);
int str_len(str_t *s);
// Truncates to n, or pads with blanks up to n.
int str_setlen(str_t *s, int n);
