// The printf-like formatter of the printing system functions. Each
// conversion is checked and rebuilt in a canonical form before the platform's
// printf sees it, so no script text is ever used as a format itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/qel_eval.h"
#include "plot/qel_vstr.h"
#include "plot/qel_warn.h"

namespace {

// Turns a script's argument tuple, whose first element is the format string, into one newly built
// string. qel_print_to_string copies plain characters and "%%" itself and passes each other "%" to
// read_spec, which parses it and writes a canonical conversion, and then to convert_piece, which
// picks the argument, brings it to the type the conversion expects and appends the result. The
// index of the next unused argument runs through the whole loop. The first failure raises a
// warning and ends the work with a null result, so no partial text is returned.
enum { FORMAT_LIMIT = 1000000, FORMAT_BUFFER_LIMIT = 4096 };

// Formats one piece with the canonical conversion text into a buffer of size
// bytes and appends it.
template <typename T>
int append_piece(qel_var_sized_string *out, const char *conv, size_t size, T arg)
{
    char *buffer = static_cast<char *>(malloc(size));
    if (!buffer) {
        warn("out of memory");
        return 0;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // snprintf cuts off anything beyond size without an error here, so the caller has to pass a
    // size that holds the longest possible result and its terminator.
    snprintf(buffer, size, conv, arg);
#pragma GCC diagnostic pop
    int ok = qel_add_string(out, buffer);
    free(buffer);
    if (!ok)
        warn("out of memory");
    return ok;
}

// Reads the conversion after a "%" at *p; on success leaves *p after the
// conversion character and fills the canonical form.
int read_spec(const char **p, std::string *conv, long *width, long *precision, char *conversion)
{
    const char *s = *p;
    *conv = "%";
    // At most one '-' and then one '0' are taken, in that order. "%-05d" passes, while in "%0-5d"
    // the '-' is reached as the conversion character and refused.
    if (*s == '-') {
        *conv += '-';
        s++;
    }
    if (*s == '0') {
        *conv += '0';
        s++;
    }
    *width = 0;
    bool over = false;
    bool have_width = false;
    while (*s >= '0' && *s <= '9') {
        have_width = true;
        // Accumulation stops once the value reaches the limit, which keeps it within a 32-bit
        // long: the largest value that can arise is 999999 * 10 + 9 = 9999999. The remaining
        // digits are still consumed, so the conversion character is found.
        if (*width < FORMAT_LIMIT)
            *width = *width * 10 + (*s - '0');
        s++;
    }
    if (*width >= FORMAT_LIMIT)
        over = true;
    *precision = 0;
    bool have_dot = false, precision_zero = false, have_precision = false;
    if (*s == '.') {
        have_dot = true;
        s++;
        // A first zero is remembered separately so that it survives the rebuild: ".0" stays ".0",
        // ".05" becomes ".05", and a lone "." stays without digits.
        if (*s == '0') {
            precision_zero = true;
            s++;
        }
        while (*s >= '0' && *s <= '9') {
            have_precision = true;
            if (*precision < FORMAT_LIMIT)
                *precision = *precision * 10 + (*s - '0');
            s++;
        }
        if (*precision >= FORMAT_LIMIT)
            over = true;
    }
    *conversion = *s;
    // strchr also matches the terminating null of its set, so a format that ends inside a
    // conversion needs the second test.
    if (!strchr("efgEdouxXcs", *s) || *s == '\0') {
        warn("Illegal format specifier: '%c'", *s ? *s : ' ');
        return 0;
    }
    if (over) {
        warn("Format specifier exceeds limits");
        return 0;
    }
    if (have_width)
        *conv += std::to_string(*width);
    if (have_dot) {
        *conv += '.';
        if (precision_zero)
            *conv += '0';
        if (have_precision)
            *conv += std::to_string(*precision);
    }
    *conv += *s;
    *p = s + 1;
    return 1;
}

int convert_piece(qel_var_sized_string *out, const std::string &conv, long width, long precision,
                  char conversion, qel_value_tuple *arguments, int *next)
{
    // Null once the arguments are used up; each branch then reports it with the same warning as an
    // argument of the wrong kind.
    qel_value *arg = *next < arguments->count ? &arguments->elements[*next] : nullptr;
    if (conversion == 's') {
        if (!arg || arg->kind != QEL_KIND_STRING) {
            warn("Format requires string argument");
            return 0;
        }
        (*next)++;
        const char *text = arg->string_data ? arg->string_data : "";
        return append_piece(out, conv.c_str(), strlen(text) + (size_t)width + (size_t)precision + 1,
                            text);
    }
    // The 1024 spare bytes cover what width and precision do not count: "%f" of the largest double
    // prints 309 digits before the point, plus sign, point and default decimals.
    size_t size = (size_t)width + (size_t)precision + 1024;
    if (strchr("efgE", conversion)) {
        if (arg) {
            // Conversion works on the tuple's element in place, so the caller's arguments may be
            // changed. The kind is tested again afterwards, which refuses whatever could not be
            // turned into a floating value.
            qel_lval_to_rval(arg);
            if (arg->kind == QEL_KIND_CARDINAL)
                qel_coerce(arg, QEL_KIND_FLOATING);
        }
        if (!arg || arg->kind != QEL_KIND_FLOATING) {
            warn("Format requires floating point argument");
            return 0;
        }
        (*next)++;
        return append_piece(out, conv.c_str(), size, arg->floating);
    }
    if (arg) {
        qel_lval_to_rval(arg);
        if (arg->kind == QEL_KIND_FLOATING)
            qel_coerce(arg, QEL_KIND_CARDINAL);
    }
    if (!arg || arg->kind != QEL_KIND_CARDINAL) {
        warn("Format requires integer argument");
        return 0;
    }
    (*next)++;
    return append_piece(out, conv.c_str(), size, (int)arg->cardinal);
}

} // namespace

char *qel_print_to_string(qel_value_tuple *arguments)
{
    if (!arguments || arguments->count < 1 || arguments->elements[0].kind != QEL_KIND_STRING)
        return nullptr;
    const char *p = arguments->elements[0].string_data ? arguments->elements[0].string_data : "";
    int next = 1;
    qel_var_sized_string out;
    qel_init_var_sized_string(&out, 128);
    int ok = 1;
    while (ok && *p) {
        if (*p != '%') {
            if (!qel_add_char(&out, *p)) {
                warn("out of memory");
                ok = 0;
            }
            p++;
            continue;
        }
        p++;
        if (*p == '%') {
            p++;
            if (!qel_add_char(&out, '%')) {
                warn("out of memory");
                ok = 0;
            }
            continue;
        }
        std::string conv;
        long width, precision;
        char conversion;
        // width, precision and conversion are used only after read_spec succeeds. On failure p has
        // not moved past the conversion, but ok = 0 ends the loop.
        if (!read_spec(&p, &conv, &width, &precision, &conversion)) {
            warn("Error in format");
            ok = 0;
        } else if (width + precision > FORMAT_BUFFER_LIMIT) {
            warn("format buffer size exceeded");
            ok = 0;
        } else {
            ok = convert_piece(&out, conv, width, precision, conversion, arguments, &next);
        }
    }
    // next starts at 1, past the format itself, so it equals count exactly when every argument was
    // consumed. "%d" with two further arguments stops at next = 2 of count 3 and fails.
    if (ok && next < arguments->count) {
        warn("Number of arguments doesn't match the number of arguments specified in the format "
             "string");
        ok = 0;
    }
    char *text = ok ? qel_extract_string(&out) : nullptr;
    if (ok && !text)
        warn("out of memory");
    qel_free_var_sized_string(&out);
    return text;
}
