// Small helpers the whole core calls: zeroed array allocation, an integer
// power, file age and size, name comparison under the search-case mode,
// bounded string copying, field scanning and unique temporary files.
// None keeps state of its own except tempname (its name sequence); the
// search-case mode vcaseMod, which the interpreter sets, lives here with its
// readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Case mode of name comparisons: 0 exact, 0x20 ignores case.
extern unsigned char vcaseMod;

// Zeroed array of count elements of size bytes; null when count or size is
// negative or memory is short. Released with array_free.
void *array_alloc(int count, int16_t size);
void array_free(void *array);
// As array_alloc with the element size read through psize (null: no array).
void *array_halloc(int count, const int16_t *psize);
void array_hfree(void *array);

// base to the power of the exponent's low 16 bits (signed; 1 when that is 0
// or negative), wrapping in 32-bit unsigned arithmetic. An exponent of 0
// gives 1 for every base; otherwise base 0 gives 0 and base 1 gives 1.
uint32_t power(int base, int exponent);

// Modification time in seconds and size in bytes of a file; -1 when it
// cannot be examined.
long AgeFSb(const char *path);
long CblFSb(const char *path);

// Comparisons under vcaseMod: every byte of both texts is ORed with the mode
// before comparing, so in the case-ignoring mode (0x20) letters and also
// '@' '`', '[' '{', '\\' '|', ']' '}', '^' '~', each control character and
// the one 0x20 above it compare equal; the end of the first text then also
// matches a blank in the second.
// FHdrCmp: 1 when head is a prefix of text or equal to it (0 when either is
// missing). FSbCmp: 1 when equal; 1 when both are missing, 0 when one is.
int FHdrCmp(const char *head, const char *text);
int FSbCmp(const char *text1, const char *text2);

// 0 when equal ignoring the case of letters (tolower), else -1 or 1 by the
// unsigned order of the first differing lowered bytes. A missing text orders
// before a present one.
int stricmp(const char *text1, const char *text2);

// Heap copy of text (null for null); the user error "Not enough space"
// through UError when memory is exhausted.
char *SbFAlloc(const char *text);

// Appends text to buffer (of size bytes) only when the whole result fits;
// otherwise the buffer is left unchanged.
void safe_strcat(char *buffer, size_t size, const char *text);
// strncpy of at most size - 1 characters, always terminated at size - 1.
// Returns buffer.
char *safe_strncpy(char *buffer, const char *text, size_t size);

// Field helpers over tok_* (support/tok.h): the start and length of the
// field after the first run of separators (the empty text and 0 when text
// holds no separator); whether field is one of the fields of list; whether
// text holds only separators.
const char *SbNextField(const char *text, int *length, const char *seps);
int FFieldInString(const char *field, const char *list, const char *seps);
int FStringContainsNoField(const char *text, const char *seps);

// New heap text naming a temporary file in directory (missing: "/tmp"):
// directory, '/', prefix, the process id, a letter counter (a, b, ... z, aa,
// ba, ...; first letter fastest; kept between calls) and suffix.
// Unlike a plain name generator this creates the file itself, atomically
// (O_CREAT|O_EXCL, mode 0600), and steps on to the next name when one is
// taken, so a name already in use, a planted file or a symbolic link is never
// handed out; the caller opens the empty file it gets. Null when prefix or
// suffix is missing, memory is short, the file cannot be created for any
// other reason, or every name of the sequence is taken.
char *tempname(const char *directory, const char *prefix, const char *suffix);

// Opens path as fopen(path, mode) does (mode "r", "w" or "a", with "+" and
// "b"), but never waits in the open for the other end of a FIFO: the open
// is made non-blocking, so that a FIFO with no process at the other end
// fails at once (errno ENXIO, for reading as for writing) instead of
// blocking the debugger where Ctrl-C cannot reach it. Any other file gets
// blocking I/O as from fopen. A FIFO that has its other end is read and
// written through a stream whose waits a signal ends: Ctrl-C makes the
// waiting read or write fail with EINTR (the stream's error flag set).
// Null with errno on failure.
FILE *fopen_no_wait(const char *path, const char *mode);

// The open(2) flags of an fopen mode ("r", "w+", "ab" ...); -1 for a mode
// fopen refuses.
int fopen_mode_flags(const char *mode);

// The stream of a descriptor opened without blocking, switched to the
// blocking I/O of an fopen'ed file. Null with errno, the descriptor closed.
FILE *fdopen_blocking(int fd, const char *mode);
