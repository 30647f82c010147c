// "ios_readf" and "ios_writef": values read from a FIO stream by a format
// and stored into the objects the arguments name, and values printed by a
// format to a stream.
//
// The text read from a stream is data, never a command: each value is
// checked against its conversion and becomes a constant record that is
// stored with Assign. Only the arguments, which the user typed, are parsed
// as expressions.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd/args.h"
#include "cmd/capture.h"
#include "cmd/cmd.h"
#include "cmd/ioscmd.h"
#include "cmd/plotcmd.h"
#include "exec/ios.h"
#include "exec/process.h"
#include "expr/assign.h"
#include "expr/coerce.h"
#include "expr/display.h"
#include "expr/fpcvt.h"
#include "expr/parser.h"
#include "value/se.h"
#include "expr/special.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "target/target.h"

IosStoreFn vIosReadfStore = IosStoreValue;

namespace {

enum { CB_IOS_FORMAT = 512, CB_VALUE = 1024, CARG_FORMAT = 32, CB_IOS_FORMAT_ARGS = 2048 };

const char *const kReadfFailed = "Error: ios_readf failed.\n";

void no_prefix(int16_t fCount, const char *command) {
    if (fCount)
        UError("Cannot prefix anything to %s command", command);
}

int is_digit(char c) { return c >= '0' && c <= '9'; }
int is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

Nht nht64(int fSigned, uint64_t u) {
    Nht n{};
    n.fSigned = fSigned;
    n.ucSize = 64;
    n.status = nhtDefined;
    for (int i = 7; i >= 0; i--, u >>= 8)
        n.value[i] = (uint8_t)u;
    return n;
}

// An integer constant of the narrowest of int, long and unsigned long that
// holds it, as a literal of the program's text would be: a debugger
// variable takes the type of what it is given.
SER integer_constant(int fSigned, uint64_t u) {
    SER se = *vseCnNht;
    se.val = nht64(fSigned, u);
    int64_t s = (int64_t)u;
    int intBits = 8 * vcpuTarget->cbInt, longBits = 8 * vcpuTarget->cbLong;
    auto fits = [&](int bits) {
        if (bits <= 0 || bits >= 64)
            return bits >= 64;
        int64_t lim = (int64_t)1 << (bits - 1);
        return fSigned ? s >= -lim && s < lim : u < (uint64_t)lim;
    };
    if (fits(intBits))
        Coerce(vseCnInt, &se);
    else if (fits(longBits))
        Coerce(vseCnLong, &se);
    else if (!fSigned && longBits > 0 && longBits < 64 && u < (uint64_t)1 << longBits)
        Coerce(vseCnULong, &se);
    se.ty[0] |= tyConst;
    SetSymTypeSe(&se, stLiteral);
    return se;
}


// An optional sign and decimal digits within 64 bits.
int decimal_value(const char *text, SER *out) {
    const char *p = text;
    int negative = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    if (!*p)
        return 0;
    for (const char *q = p; *q; q++)
        if (!is_digit(*q))
            return 0;
    errno = 0;
    unsigned long long u = strtoull(p, nullptr, 10);
    if (errno == ERANGE)
        return 0;
    if (negative) {
        if (u > (unsigned long long)INT64_MAX + 1)
            return 0;
        u = 0 - u;
    }
    *out = integer_constant(negative || u <= (unsigned long long)INT64_MAX, u);
    return 1;
}

// Hexadecimal digits, "0x" in front allowed, within 64 bits.
int hex_value(const char *text, SER *out) {
    const char *p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    if (!*p)
        return 0;
    for (const char *q = p; *q; q++)
        if (!is_hex_digit(*q))
            return 0;
    errno = 0;
    unsigned long long u = strtoull(p, nullptr, 16);
    if (errno == ERANGE)
        return 0;
    *out = integer_constant(0, u);
    return 1;
}

// A floating literal: sign, digits with an optional point, an exponent.
int floating_value(const char *text, SER *out) {
    const char *p = text;
    if (*p == '+' || *p == '-')
        p++;
    int digits = 0;
    while (is_digit(*p))
        p++, digits++;
    if (*p == '.') {
        p++;
        while (is_digit(*p))
            p++, digits++;
    }
    if (!digits)
        return 0;
    if (*p == 'e' || *p == 'E') {
        p++;
        if (*p == '+' || *p == '-')
            p++;
        if (!is_digit(*p))
            return 0;
        while (is_digit(*p))
            p++;
    }
    if (*p)
        return 0;
    double x = strtod(text, nullptr);
    if (!std::isfinite(x))
        return 0;
    SER se = *vseCnDouble;
    QpkTargetFloatFHostDouble(&se.val, x, btDouble);
    se.ty[0] |= tyConst;
    SetSymTypeSe(&se, stLiteral);
    *out = se;
    return 1;
}

// One byte, whatever it is: it is a value, not a quoted text. The empty
// text is the NUL byte the stream gave.
int char_value(const char *text, SER *out) {
    if (strlen(text) > 1)
        return 0;
    SER se = *vseCnChar;
    memset(se.val.value, 0, sizeof se.val.value);
    se.val.value[7] = (uint8_t)text[0];
    se.val.status = nhtDefined;
    se.ty[0] |= tyConst;
    SetSymTypeSe(&se, stLiteral);
    *out = se;
    return 1;
}

// A text that could not stand between double quotes as it is (a quote or
// a backslash would end or change it) is refused.
int string_value(const char *text, SER *out) {
    for (const char *p = text; *p; p++)
        if (*p == '"' || *p == '\\' || (unsigned char)*p < 0x20)
            return 0;
    if (!v)
        return 0;
    int len = (int)strlen(text);
    ADRT a = AdrFStore(text, len + 1);
    SER se = *vseCnChar;
    AddTq(&se, tqArray);
    se.rgBound[0] = (uint32_t)len;
    SetValueAdrSe(&se, a);
    se.adr = a;
    se.ty[0] |= tyConst;
    SetSymTypeSe(&se, stLiteral);
    *out = se;
    return 1;
}

// "$" and a name: a debugger variable or another special.
int is_variable_name(const char *text) {
    if (text[0] != '$' || !text[1])
        return 0;
    for (const char *p = text + 1; *p; p++)
        if (!(*p == '_' || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
              (p > text + 1 && is_digit(*p))))
            return 0;
    return 1;
}

// The next byte of the stream, -1 at its end (or on a failed read).
int next_byte(int stream) {
    unsigned char c;
    int n = 1, err = 0;
    if (ios_read(stream, IOS_FIO, &n, &c, &err) != 1)
        return -1;
    return c;
}

// Appends to the output of ios_writef; what does not fit is cut, and
// noted once.
struct Output {
    std::string text;
    bool cut = false;
    void add(const char *s, size_t n) {
        size_t room = IOS_WRITEF_BYTES - text.size();
        if (n > room) {
            n = room;
            cut = true;
        }
        text.append(s, n);
    }
    void add(char c) { add(&c, 1); }
};

}  // namespace

int IosValueSe(int conversion, const char *value, SER *out) {
    switch (conversion) {
    case 'd': return decimal_value(value, out);
    case 'x': return hex_value(value, out);
    case 'f': return floating_value(value, out);
    case 'c': return char_value(value, out);
    case 's': return string_value(value, out);
    default: return 0;
    }
}

void IosStoreValue(const char *argument, int conversion, const char *value) {
    // The object the argument names: a variable as it stands, "&x" is x,
    // anything else is a pointer to it.
    std::string target;
    if (argument[0] == '$')
        target = argument;
    else if (argument[0] == '&')
        target = argument + 1;
    else
        target = std::string("*(") + argument + ")";
    SER dst = *vseInit, src = *vseInit;
    if (!IosValueSe(conversion, value, &src))
        UError("%s", kReadfFailed);
    if (is_variable_name(argument)) {
        // A debugger variable that does not exist yet is made by the store.
        dst.name = argument;
        SetSymTypeSe(&dst, stUnresolved);
        if (!FSpecialOrCreate(&dst, 1))
            UError("%s", kReadfFailed);
    } else if (!ParseExpr(target.c_str(), &dst, 1) || SymTypeFSe(&dst) == stNil) {
        UError("%s", kReadfFailed);
    }
    Assign(&dst, &src);
}

void IosScanFormat(int stream, const char *format, char **argv, int argc) {
    try {
        RecoveryPoint rp;
        int next = 0;
        bool looked = false;
        for (const char *p = format; *p; p++) {
            if (*p != '%' || !p[1])
                continue;
            int conversion = (unsigned char)*++p;
            if (!looked && strchr("cdfsx", conversion)) {
                IosRefuseTerminalInput(stream);
                looked = true;
            }
            char value[CB_VALUE];
            size_t n = 0;
            int c;
            switch (conversion) {
            case 'c':
                if ((c = next_byte(stream)) >= 0)
                    value[n++] = (char)c;
                break;
            case 'd': case 'f': case 's': case 'x':
                while ((c = next_byte(stream)) >= 0 && c != ' ' && c != '\n') {
                    // A value longer than any of its kind is no value.
                    if (n + 1 >= sizeof value || c == '\0')
                        UError("%s", kReadfFailed);
                    value[n++] = (char)c;
                }
                break;
            default:
                UError("Format style '%c' is not supported.", conversion);
            }
            value[n] = '\0';
            if (n > 0 && next < argc)
                vIosReadfStore(argv[next++], conversion, value);
        }
    } catch (const QpkUnwind &) {
    }
}

void IosPrintFormat(int stream, const char *format, char **argv, int argc) {
    Output out;
    int next = 0;
    for (const char *p = format; *p; p++) {
        if (*p == '\\' && p[1]) {
            p++;
            if (*p == 'n')
                out.add('\n');
            else if (*p == 't')
                out.add("    ", 4);
            else
                out.add(*p);
            continue;
        }
        if (*p != '%' || !p[1]) {
            out.add(*p);
            continue;
        }
        int letter = (unsigned char)*++p;
        if (!strchr("abcdefgnosux", letter))
            UError("Format style '%c' is not supported.", letter);
        if (next >= argc)
            continue;
        std::string text = std::string(argv[next++]) + "/" + (char)letter;
        SER se = *vseInit;
        if (!ParseExpr(text.c_str(), &se, 1) || SymTypeFSe(&se) == stNil)
            continue;
        DisplayMode mode{};
        char letterText[2] = {(char)letter, '\0'};
        SetMode(&mode, letterText, 1);
        char *shown = catch_DisplaySe_output(&se, &mode, nullptr);
        if (shown) {
            out.add(shown, strlen(shown));
            free(shown);
        }
    }
    if (out.cut)
        Xprintf("ios_writef: output cut to %d bytes.\n", IOS_WRITEF_BYTES);
    if (out.text.empty())
        return;
    try {
        RecoveryPoint rp;
        IosRefuseTerminalOutput(stream);
    } catch (const QpkUnwind &) {
        return;
    }
    int n = (int)out.text.size(), err = 0;
    ios_write(stream, IOS_FIO, &n, out.text.data(), &err);
}

// The format and, behind a ",", the arguments.
static int format_and_args(const char *command, int required, char *format, char **argv,
                           char *args) {
    IosFormatArg(format, CB_IOS_FORMAT);
    SkipBlanks();
    if (required && *vsbCmd != ',')
        UError("%s: too few arguments for format.\n", command);
    return ScriptArgsFCmd(argv, CARG_FORMAT, args, CB_IOS_FORMAT_ARGS);
}

void IosReadfCmd(int16_t fCount) {
    no_prefix(fCount, "ios_readf");
    int stream = IosStreamArg(",");
    char format[CB_IOS_FORMAT], args[CB_IOS_FORMAT_ARGS];
    char *argv[CARG_FORMAT];
    int argc = format_and_args("ios_readf", 1, format, argv, args);
    IosScanFormat(stream, format, argv, argc);
}

void IosWritefCmd(int16_t fCount) {
    no_prefix(fCount, "ios_writef");
    int stream = IosStreamArg(",");
    char format[CB_IOS_FORMAT], args[CB_IOS_FORMAT_ARGS];
    char *argv[CARG_FORMAT];
    int argc = format_and_args("ios_writef", 0, format, argv, args);
    IosPrintFormat(stream, format, argv, argc);
}
