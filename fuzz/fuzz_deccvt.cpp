// Fuzz target of the decimal floating literal converter. The input is the
// text. Whatever it is, the converter must return 0 to 3, write no byte past
// its format's size, write nothing at all for a syntax error, and give a
// value within one unit in the last place of the host's conversion when it
// converts a finite normal number.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "expr/deccvt.h"

namespace {

long double Host(char letter, const char *num)
{
    if (letter == 'f')
        return strtof(num, nullptr);
    if (letter == 'd')
        return strtod(num, nullptr);
    return strtold(num, nullptr);
}

long double Ours(char letter, const uint8_t *b)
{
    if (letter == 'f') {
        float f;
        memcpy(&f, b, 4);
        return f;
    }
    if (letter == 'd') {
        double d;
        memcpy(&d, b, 8);
        return d;
    }
    long double x = 0;
    memcpy(&x, b, 10);
    return x;
}

long double Next(char letter, long double v, long double to)
{
    if (letter == 'f')
        return nextafterf((float)v, (float)to);
    if (letter == 'd')
        return nextafter((double)v, (double)to);
    return nextafterl(v, to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text((const char *)data, size);
    text = text.c_str();  // up to the first NUL, as a C text
    uint8_t out[16];
    memset(out, 0xAA, sizeof out);
    int r = convert(text.c_str(), (char *)out);
    if (r < 0 || r > 3)
        abort();
    size_t n = text.size() >= 2 && text[1] == 'f' ? 4 : text.size() >= 2 && text[1] == 'd' ? 8 : 10;
    for (size_t i = r == 3 ? 0 : n; i < sizeof out; i++)
        if (out[i] != 0xAA)
            abort();
    if (r != 0)
        return 0;
    char letter = text[1];
    errno = 0;
    long double host = Host(letter, text.c_str() + 2);
    long double ours = Ours(letter, out);
    if (errno == ERANGE || !std::isnormal(host))
        return 0;  // the host went subnormal or the text is zero
    if (ours != host && ours != Next(letter, host, INFINITY) && ours != Next(letter, host, -INFINITY))
        abort();
    return 0;
}
