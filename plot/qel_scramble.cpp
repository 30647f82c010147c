// The scrambled-script marker and keystream.
#include "plot/qel_scramble.h"

#include <cstdio>
#include <cstring>

// Looks for the marker in the leading comment lines, then XORs the rest of the text in place. XOR
// undoes itself, so both directions share one loop and differ only in which byte is the plain one.
int qel_scramble_text(char *text, int length, int unscramble)
{
    enum { LINE = 1023 };
    int at = 0;
    while (at < length) {
        int end = at;
        while (end < length && end - at < LINE - 1 && text[end] != '\n')
            end++;
        if (end < length && text[end] == '\n')
            end++;
        int p = at;
        while (p < end && (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n'))
            p++;
        // A blank line or one that is no comment ends the search, with the text unchanged.
        if (p == end || p + 1 >= end || text[p] != '/' || text[p + 1] != '/')
            return 0;
        p += 2;
        while (p < end && (text[p] == ' ' || text[p] == '\t'))
            p++;
        char line[LINE + 1];
        memcpy(line, text + p, (size_t)(end - p));
        line[end - p] = '\0';
        int first, seed;
        if (sscanf(line, "binary%d,%d", &first, &seed) == 2) {
            uint32_t state = (uint32_t)seed & 0xFFFFFFu;
            for (int i = end; i < length; i++) {
                state = (state * QEL_SCRAMBLE_MULTIPLIER + QEL_SCRAMBLE_INCREMENT) & 0xFFFFFFu;
                unsigned char in = (unsigned char)text[i];
                unsigned char out = in ^ (unsigned char)(state >> 16);
                text[i] = (char)out;
                // With seed 0 the first state is 0x3C6EF3 and the key byte 0x3C: plain 0x61
                // becomes 0x5D, and as 0x61 is odd the state steps again.
                if ((unscramble ? out : in) & 1)
                    state = (state * QEL_SCRAMBLE_MULTIPLIER + QEL_SCRAMBLE_INCREMENT) & 0xFFFFFFu;
            }
            return 1;
        }
        at = end;
    }
    return 0;
}
