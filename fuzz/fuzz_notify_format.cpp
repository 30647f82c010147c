// Fuzz target of the message formatting. The input makes a format of free
// text around one conversion (flags, width, precision, length and
// conversion character from the input) and the argument it takes. The
// message must be what snprintf makes of it whenever that fits the box, and
// never longer than the box.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/shell/notify.h"

namespace {

// Turns the variadic call into the va_list that notify_format_message takes, so BOTH can hand the
// same arguments to it and to snprintf.
std::string Format(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string text = notify_format_message(fmt, ap);
    va_end(ap);
    return text;
}

struct Input {
    const uint8_t *data;
    size_t size;
    // Past the end every byte reads as 0, so an input of any length, even an empty one, decodes to
    // a complete conversion.
    uint8_t take() {
        if (!size)
            return 0;
        size--;
        return *data++;
    }
};

// Length of s with each percent sign counted twice: "a%|" gives 4.
size_t Doubled(const std::string &s) {
    size_t n = s.size();
    for (char c : s)
        n += c == '%';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in{data, size};
    static const char flags[] = "-+ #0";
    static const char *const lengths[] = {"", "h", "hh", "l", "ll", "z", "j"};
    static const char convs[] = "diuoxXcsfeEgGaAp%";
    std::string conversion = "%";
    uint8_t f = in.take();
    // Bits 0 to 4 each add one flag: 0x05 gives "%- ".
    for (int i = 0; i < 5; i++)
        if (f & (1 << i))
            conversion += flags[i];
    // Bit 7 takes the width from an argument, else bit 6 writes the low six bits as digits: 0x4A
    // gives "10". The precision byte is read the same way.
    uint8_t w = in.take();
    bool starWidth = (w & 0x80) != 0;
    if (starWidth)
        conversion += "*";
    else if (w & 0x40)
        conversion += std::to_string(w & 0x3f);
    uint8_t p = in.take();
    bool starPrecision = (p & 0x80) != 0;
    if (starPrecision)
        conversion += ".*";
    else if (p & 0x40)
        conversion += "." + std::to_string(p & 0x3f);
    char conv = convs[in.take() % (sizeof convs - 1)];
    const char *length = lengths[in.take() % 7];
    bool isString = conv == 's' || conv == 'c' || conv == 'p' || conv == '%';
    bool isFloat = strchr("feEgGaA", conv) != nullptr;
    // Only integer conversions get a length, so the argument types chosen below match the format.
    if (!isString && !isFloat)
        conversion += length;
    conversion += conv;
    // Both lie in -99 to 99, so negative star arguments, which printf accepts, are covered too.
    int starW = (int8_t)in.take() % 100, starP = (int8_t)in.take() % 100;
    int64_t number = 0;
    for (int i = 0; i < 8; i++)
        number = number << 8 | in.take();
    uint8_t cut = in.take();
    // The + 1 lets the split fall at the very end and avoids a zero modulus when no bytes are
    // left.
    size_t split = cut % (in.size + 1);
    std::string before((const char *)in.data, split);
    std::string rest((const char *)in.data + split, in.size - split);
    // The free text has no conversions of its own.
    for (std::string *s : {&before, &rest})
        for (char &c : *s)
            if (c == '%' || c == '\0')
                c = '_';
    std::string fmt = before + conversion + "|";
    const char *f2 = fmt.c_str();

    std::string got, want;
    char buf[4096];
    double real;
    memcpy(&real, &number, sizeof real);
// A macro, since the arguments must reach two variadic calls with their types intact. It expands
// them twice, so they must have no side effects.
#define BOTH(...)                                           \
    do {                                                    \
        got = Format(f2, __VA_ARGS__);                      \
        int n = snprintf(buf, sizeof buf, f2, __VA_ARGS__); \
        want = n < 0 ? "" : std::string(buf, strnlen(buf, sizeof buf));  \
    } while (0)
// Star arguments precede the value, width before precision, the order in which printf reads them.
#define WITH_STARS(arg)                         \
    do {                                        \
        if (starWidth && starPrecision)         \
            BOTH(starW, starP, arg);            \
        else if (starWidth)                     \
            BOTH(starW, arg);                   \
        else if (starPrecision)                 \
            BOTH(starP, arg);                   \
        else                                    \
            BOTH(arg);                          \
    } while (0)
    if (conv == '%') {
        got = Format(f2, 0);
        want = "";  // not compared: printf leaves such a conversion undefined
    } else if (conv == 's') {
        WITH_STARS(rest.c_str());
    } else if (conv == 'c') {
        WITH_STARS((int)(number & 0x7f));
    } else if (conv == 'p') {
        WITH_STARS((void *)(intptr_t)number);
    } else if (isFloat) {
        // The first test catches NaN; infinities and huge magnitudes are replaced as well.
        if (real != real || real > 1e300 || real < -1e300)
            real = 1.5;
        WITH_STARS(real);
    } else if (!strcmp(length, "l") || !strcmp(length, "ll") || !strcmp(length, "z") || !strcmp(length, "j")) {
        WITH_STARS((long long)number);
    } else {
        // Plain, "h" and "hh" conversions all take an int, because variadic arguments are
        // promoted.
        WITH_STARS((int)number);
    }
    if (got.size() > NOTIFY_MESSAGE_MAX)
        abort();
    bool bare = conversion == "%s";
    bool hasNul = conv == 'c' && (number & 0x7f) == 0;
    // Percent signs were removed from the free text, so only %c with 0x25 can put one into want.
    if (conv != '%' && !bare && !hasNul && Doubled(want) < NOTIFY_MESSAGE_MAX && got != want)
        abort();
    return 0;
}
