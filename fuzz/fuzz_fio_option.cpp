// Fuzz target of the probe points' transfer texts ("ios_read 1,buf,10,x"):
// the input is a text of any bytes up to its first NUL, handed over in a
// buffer of exactly its length. A text that parses is written back; the
// written text must parse to the same transfer and write back the same.
// Nothing may read past the text, crash or leak.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/datawin/iofio.h"

namespace {

bool Same(const ios_fio_point_t &a, const ios_fio_point_t &b)
{
    return a.stream == b.stream && a.direction == b.direction && a.hex == b.hex && a.address && b.address &&
           a.length && b.length && !strcmp(a.address, b.address) && !strcmp(a.length, b.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t n = strnlen(reinterpret_cast<const char *>(data), size);
    // Exactly the text and its terminator, so that a read past it is seen.
    char *text = static_cast<char *>(malloc(n + 1));
    if (!text)
        return 0;
    memcpy(text, data, n);
    text[n] = '\0';
    ios_fio_point_t first{};
    first.stream = -1;
    if (ios_fio_parse_option(text, &first)) {
        std::string written = ios_fio_option_text(&first);
        ios_fio_point_t second{};
        second.stream = -1;
        // atoi of a number that does not fit is not kept as typed; only
        // what the writer wrote has to come back.
        if (!ios_fio_parse_option(written.c_str(), &second))
            abort();
        std::string again = ios_fio_option_text(&second);
        if (again != written)
            abort();
        ios_fio_point_t third{};
        third.stream = -1;
        if (!ios_fio_parse_option(again.c_str(), &third) || !Same(second, third))
            abort();
        free(second.address);
        free(second.length);
        free(third.address);
        free(third.length);
    }
    free(first.address);
    free(first.length);
    free(text);
    return 0;
}
