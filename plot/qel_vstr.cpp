// Growable byte strings.
#include "plot/qel_vstr.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The fields are set to an empty string first, so a failed allocation leaves a usable one: the
// next qel_add_char finds it full and tries to allocate again.
void qel_init_var_sized_string(qel_var_sized_string *string, int capacity)
{
    string->length = 0;
    string->buffer = nullptr;
    string->capacity = 0;
    if (capacity > 0) {
        string->buffer = static_cast<char *>(malloc((size_t)capacity));
        if (string->buffer)
            string->capacity = capacity;
    }
}

int qel_add_char(qel_var_sized_string *string, char character)
{
    if (string->length >= string->capacity) {
        // Capacities from 0 run 1, 2, 4, 7, 11. The product is formed in 64 bits, as three times a
        // large int would overflow before the limit is tested.
        int64_t grown = (int64_t)string->capacity * 3 / 2 + 1;
        if (grown > INT_MAX)
            return 0;
        char *buffer = static_cast<char *>(malloc((size_t)grown));
        if (!buffer)
            return 0;
        // The old buffer is freed after the copy, so a failed allocation above loses nothing. An
        // empty string may have a null buffer, which must not reach memcpy.
        if (string->length > 0)
            memcpy(buffer, string->buffer, (size_t)string->length);
        free(string->buffer);
        string->buffer = buffer;
        string->capacity = (int)grown;
    }
    string->buffer[string->length++] = character;
    return 1;
}

// The text must not be null; an empty one appends nothing and succeeds.
int qel_add_string(qel_var_sized_string *string, const char *text)
{
    for (; *text; text++)
        if (!qel_add_char(string, *text))
            return 0;
    return 1;
}

char *qel_extract_string(const qel_var_sized_string *string)
{
    char *copy = static_cast<char *>(malloc((size_t)string->length + 1));
    if (!copy)
        return nullptr;
    if (string->length > 0)
        memcpy(copy, string->buffer, (size_t)string->length);
    copy[string->length] = '\0';
    return copy;
}

void qel_free_var_sized_string(qel_var_sized_string *string)
{
    free(string->buffer);
    string->buffer = nullptr;
    string->capacity = 0;
    string->length = 0;
}
