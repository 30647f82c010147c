// Display formats: the format record of the print commands, the letters and
// widths of format texts, each value's default format, the stepping of a
// value from one block of items to the next, and the character rule that
// every printer of target characters follows.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "expr/display.h"
#include "value/se.h"
#include "expr/token.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "cpu/disfe.h"
#include "cpu/reg.h"
#include "target/target.h"

namespace {

DisplayMode amode = {dfNone, -1, 1};

// Type sizes in memory units, as the format widths count them.
int MauOf(const SER *type)
{
    return MauFSe(type, 0);
}

// The decimal value of a width text; texts beyond int read as int's bound
// (they match no type size either way).
int DecimalOf(const char *text)
{
    errno = 0;
    long n = strtol(text, nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return (int)n;
}

int BytesPerUnit(int space)
{
    int b = MauSizeFMemSpace(space) / 8;
    return b < 1 ? 1 : b;
}

// A literal: a constant that no store released and that is not the
// debugger's own.
bool FPureConst(const SER *se)
{
    return IsConstSe(se) && !(se->ty[0] & tyRelease) && LocKindFSe(se) != lkZrnSystem;
}

// The address word moved by delta units within its space's bus mask.
ADRT StepAdrt(ADRT a, int64_t delta)
{
    int space = MemSpaceFAdrt(a);
    uint32_t mask = get_ADDRESS_BUS_MASK(space);
    uint32_t off = (uint32_t)((int64_t)(a & mask) + delta) & mask;
    return (a & ~mask) | off;
}

}  // namespace

DisplayMode *vmode = &amode;
int32_t viIntDf = dfDecimal;
int32_t viUintDf = dfUnsigned;
int32_t viFltDf = dfGeneral;
int32_t viCharDf = dfChar;
int32_t vfNoShowASCII = 0;

int DfFChar(int letter)
{
    switch (letter) {
    case 'n': return dfNone;
    case 'd': case 'D': return dfDecimal;
    case 'u': case 'U': return dfUnsigned;
    case 'o': case 'O': return dfOctal;
    case 'x': case 'X': return dfHex;
    case 'f': case 'F': return dfFixed;
    case 'e': case 'E': return dfExponent;
    case 'g': case 'G': return dfGeneral;
    case 'c': return dfChar;
    case 's': return dfString;
    case 'a': return dfCharArray;
    case 'P': return dfSymbolic;
    case 't': return dfType;
    case 'p': return dfSourcePosition;
    case 'i': return dfInstruction;
    case 'I': return dfMixed;
    case 'r': case 'R': return dfFract;
    case 'b': return dfBinary;
    default: UError("Unknown display mode");
    }
}

int WidthFSbFmt(const char *format)
{
    if (!format || !*format)
        return -1;
    const char *rest = format + 1;
    switch (format[0]) {
    case 'D': case 'O': case 'U': case 'X':
        return MauOf(vseLong);
    case 'E': case 'F': case 'G':
        return MauOf(vseDouble);
    case 'R':
        return MauOf(vseLongFract);
    case 'a': case 'c': case 's': {
        if (!*rest)
            return format[0] == 'c' ? MauOf(vseChar) : -1;
        int w = DecimalOf(rest);
        if (w < 0)
            UError("Improper string format length");
        return w;
    }
    case 'd': case 'o': case 'u': case 'x': {
        if (!*rest)
            return -1;
        int w;
        switch (*rest) {
        case 'c': w = MauOf(vseChar); break;
        case 'i': w = MauOf(vseInt); break;
        case 'l': w = MauOf(vseLong); break;
        case 's': w = MauOf(vseShort); break;
        default: w = DecimalOf(rest); break;
        }
        if (w == -1 || w == 1 || w == 2 || w == MauOf(vseChar) || w == MauOf(vseShort) || w == MauOf(vseInt) ||
            w == MauOf(vseLong))
            return w;
        UError("Improper integer format length");
    }
    case 'e': case 'f': case 'g': {
        if (!*rest)
            return -1;
        int w = DecimalOf(rest);
        if (w == MauOf(vseFloat) || w == MauOf(vseDouble))
            return w;
        UError("Improper floating point format length");
    }
    case 'r': {
        if (!*rest)
            return -1;
        int w = DecimalOf(rest);
        if (w == MauOf(vseFract) || w == MauOf(vseLongFract))
            return w;
        UError("Improper fractional format length");
    }
    default:
        return -1;
    }
}

DisplayMode *fmt_get_display_radix_width(DisplayMode *mode, const char *format)
{
    const char *text = format ? format : "";
    mode->format = DfFChar((unsigned char)text[0]);
    mode->width = WidthFSbFmt(text);
    // A character format wider than one character is a character array.
    if (mode->format == dfChar && mode->width > 1)
        mode->format = dfCharArray;
    return mode;
}

DisplayMode *SetMode(DisplayMode *mode, const char *format, int count)
{
    mode->count = (int16_t)count;
    return fmt_get_display_radix_width(mode, format);
}

int GetMode(DisplayMode *mode)
{
    TkCode tk = TkNext();
    if (tk == tkEnd || tk == tkSemicolon)
        return tk;
    if (tk == tkNumber) {
        int n = DecimalOf(vsbTok);
        mode->count = (int16_t)(n < 0 ? 0 : n > INT16_MAX ? INT16_MAX : n);
        tk = TkNext();
    } else {
        mode->count = 1;
    }
    if (tk != tkName)
        return tk;
    fmt_get_display_radix_width(mode, vsbTok);
    return TkNext();
}

int DfFSe(SER *se, int16_t deep)
{
    unsigned bt = BasicTypeFSe(se);
    int tq0 = TqFSe(se, 0), tq1 = TqFSe(se, 1);
    int lk = LocKindFSe(se), st = SymTypeFSe(se);
    if (tq0 == tqPtr || tq0 == tqProc || tq0 == tqArray) {
        if ((bt == btChar || bt == btUChar) && tq1 == tqNil && (lk == lkZrnSystem || (deep && !vfNoShowASCII)))
            return tq0 == tqPtr ? dfString : dfCharArray;
        return dfAddress;
    }
    if (lk == lkRegister && isHexReg(se)) {
        switch (st) {
        case 1: case 2: case 3: case 4: case 9: case 10: case 11: case 12:
        case 14: case 15: case 16: case 60: case 61: case 63:
            break;
        default:
            return dfHex;
        }
    }
    if (st == stLabel)
        return dfAddress;
    switch (bt) {
    case btAdr:
        return se->ty[0] & tyRelease ? viIntDf : dfAddress;
    case btChar:
        return viCharDf;
    case btUChar: case btUShort: case btUInt: case btULong: case btULongLong:
        return viUintDf;
    case btShort: case btInt: case btLong: case btLongLong:
        return viIntDf;
    case btFloat: case btDouble: case btHwFpDouble: case btLongDouble: case btFastFloat: case btFastDouble:
        return viFltDf;
    case btStruct: case btUnion: case btClass:
        return deep ? dfAggregate : dfAddress;
    case btEnum:
        return dfEnum;
    case btFract: case btLongFract: case btShortFract:
        return dfFract;
    case btPackedBytes: case btUPackedBytes: case btPackedHalfWords: case btUPackedHalfWords:
        return dfPacked;
    case btAccum:
        return dfAccum;
    case btNht:
        // A wide integer (an accumulator, a result computed from one, a
        // literal too long for any C type) shows as the integer it holds.
        return se->val.fSigned ? viIntDf : viUintDf;
    default:
        return dfNone;
    }
}

SER *IncFSeMode(SER *se, DisplayMode *mode, int n)
{
    int lk = LocKindFSe(se);
    int format = mode->format;
    if (lk == lkZrnLocal || lk == lkZrnSystem || lk == lkRegister || format == dfType ||
        (FPureConst(se) && format != dfInstruction && format != dfMixed)) {
        mode->count = 0;
        return se;
    }
    se->name = nullptr;
    int64_t step;
    switch (format) {
    case dfInstruction:
    case dfMixed:
        step = vcbInst;
        break;
    case dfCharArray:
        if (mode->width < 0) {
            step = -(int64_t)mode->width;
            mode->width = -1;
        } else {
            step = (int64_t)mode->count * mode->width;
        }
        break;
    case dfString: {
        int ptr = fShortPtrFSeIdx(se, 0) ? vcpuTarget->cbRegister : vcpuTarget->cbPointer / BytesPerUnit(2);
        step = (int64_t)mode->count * ptr;
        break;
    }
    default:
        if (mode->width >= 0) {
            step = (int64_t)mode->count * mode->width;
        } else {
            step = MemSpaceFAdrt(se->adr) == 4 ? 1 : MauFSe(se, 1);
            if (mode->count > 0)
                step *= mode->count;
        }
        se->ty[0] &= ~(tyConst | tyRelease);
        break;
    }
    int64_t delta = step * n;
    se->adr = StepAdrt(se->adr, delta);
    SetValueAdrSe(se, StepAdrt(AdrFValueSe(se), delta));
    return se;
}

// ---- characters ------------------------------------------------------------------

char *SbFAsciiChar(char out[5], int c)
{
    unsigned u = (unsigned char)c;
    if (u < 0x80 && u != 0x7f && (isupper((int)u) || islower((int)u) || isdigit((int)u) || ispunct((int)u) || u == ' '))
        snprintf(out, 5, "%c", (int)u);
    else if (u < 0x80 && u != 0x7f && iscntrl((int)u))
        snprintf(out, 5, "^%c", (int)(u + 64));
    else
        snprintf(out, 5, "\\x%02x", u);
    return out;
}

void PrintAscii(int c)
{
    char t[5];
    Xprintf("%s", SbFAsciiChar(t, c));
}

void fputc_ascii(int c, FILE *stream)
{
    char t[5];
    fputs(SbFAsciiChar(t, c), stream);
}

void fputs_ascii(const char *s, FILE *stream)
{
    for (; s && *s; s++)
        fputc_ascii(*s, stream);
    fputc('\n', stream);
}

void fwrite_ascii(const void *p, size_t, int n, FILE *stream)
{
    const unsigned char *b = (const unsigned char *)p;
    for (int i = 0; b && i < n; i++)
        fputc_ascii(b[i], stream);
}

int PrintAsciiFAdr(ADRT a, int16_t n, int16_t fStop)
{
    int printed = 0;
    unsigned char chunk[32];
    while (printed < n) {
        int len = n - printed < 32 ? n - printed : 32;
        for (int i = 0; i < len; i++)
            chunk[i] = (unsigned char)GetByte(AdrtAddOffset(a, printed + i));
        for (int i = 0; i < len; i++) {
            if (fStop && chunk[i] == 0)
                return printed;
            PrintAscii(chunk[i]);
            printed++;
        }
    }
    return printed;
}

int GetStr(ADRT a, char *buf, int16_t n)
{
    int copied = 0;
    if (n <= 0) {
        buf[0] = '\0';
        return 0;
    }
    DiAddrT at = DiAddrTFADRT(a);
    while (copied < n) {
        // Never more than the buffer still holds, whatever the chunk size.
        int len = n - copied < 32 ? n - copied : 32;
        for (int i = 0; i < len; i++) {
            Nht c{};
            c.ucSize = 8;
            at = DiAddrTFADRT(AdrtAddOffset(a, copied));
            GetNht(&at, &c);
            buf[copied] = (char)c.value[7];
            copied++;
            if (buf[copied - 1] == '\0')
                return copied;
        }
    }
    buf[n] = '\0';
    return n;
}
