// Fuzz target of the trim of pasted text. The input is any clipboard
// content of another client. The trim must stay inside the text, leave no
// tab or line end in it and none of its end, and change nothing else.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gui/shell/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Exactly the input's bytes and the NUL the trim may write at its end.
    char *text = static_cast<char *>(malloc(size + 1));
    if (!text)
        return 0;
    if (size)
        memcpy(text, data, size);
    long n = clipboard_trim(text, (long)size);
    if (n < 0 || (size_t)n > size || text[n] != '\0')
        abort();
    for (long i = 0; i < n; i++) {
        char c = text[i];
        if (c == '\t' || c == '\n' || c == '\r')
            abort();
        char was = (char)data[i];
        if (c != was && !(c == ' ' && (was == '\t' || was == '\n' || was == '\r')))
            abort();
    }
    for (size_t i = (size_t)n; i < size; i++)
        if (data[i] != '\t' && data[i] != '\n' && data[i] != '\r')
            abort();
    free(text);
    return 0;
}
