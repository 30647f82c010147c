// Wide integers: construction, conversion and the text forms of `Nht`.
//
// The value is handled as one unsigned 64-bit number taken from the 8
// big-endian value bytes; widths above 64 are read as 64 and a width of 0
// as no bits, so no shift here ever reaches 64.
#include "target/nht.h"

#include <cctype>
#include <cstring>

#include "expr/mufom/mufom.h"
#include "support/error.h"

namespace {

uint64_t Raw(const Nht &n)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; i++)
        u = (u << 8) | n.value[i];
    return u;
}

void SetRaw(Nht &n, uint64_t u)
{
    for (int i = 7; i >= 0; i--) {
        n.value[i] = (uint8_t)u;
        u >>= 8;
    }
}

unsigned Width(const Nht &n)
{
    return n.ucSize > 64 ? 64 : n.ucSize;
}

uint64_t Mask(unsigned w)
{
    return w >= 64 ? ~UINT64_C(0) : (UINT64_C(1) << w) - 1;
}

bool SignBit(const Nht &n)
{
    unsigned w = Width(n);
    return w > 0 && ((Raw(n) >> (w - 1)) & 1);
}

// The value extended to 64 bits from its width by its signed flag.
uint64_t Extended(const Nht &n)
{
    unsigned w = Width(n);
    uint64_t u = Raw(n) & Mask(w);
    if (n.fSigned && SignBit(n))
        u |= ~Mask(w);
    return u;
}

// Index of the most significant used value byte (8 when there is none).
int MsbIndex(const Nht &n)
{
    return 8 - (int)((Width(n) + 7) / 8);
}

Nht Make(int fSigned, unsigned width, uint64_t u)
{
    Nht n;
    n.fSigned = fSigned;
    n.ucSize = (uint8_t)width;
    n.status = nhtDefined;
    SetRaw(n, u);
    return n;
}

// Width of a parsed literal: 8 bits per byte, 8 to 64.
unsigned LiteralWidth(unsigned bytes)
{
    if (bytes == 0)
        return 8;
    return bytes > 8 ? 64 : bytes * 8;
}

}  // namespace

Nht NhtFInt32(int32_t v)
{
    return Make(1, 32, (uint64_t)(int64_t)v);
}

Nht NhtFUInt32(uint32_t v)
{
    return Make(0, 32, v);
}

int32_t Int32FNht(Nht n)
{
    return (int32_t)UInt32FNht(n);
}

uint32_t UInt32FNht(Nht n)
{
    return (uint32_t)(n.ucSize < 32 ? Extended(n) : Raw(n));
}

Nht UndefinedNht()
{
    Nht n;
    memset(&n, 0, sizeof n);
    n.status = nhtUnknown;
    return n;
}

int NhtValueIsUndefined(const Nht *n)
{
    return n->status != nhtDefined;
}

void SplitNht64Into32bits(Nht src, Nht *low, Nht *high)
{
    uint64_t u = Raw(src);
    SetRaw(*low, u & 0xFFFFFFFFu);
    SetRaw(*high, u >> 32);
    low->status = nhtDefined;
    high->status = nhtDefined;
}

void CombineNht32Into64bits(Nht low, Nht high, Nht *out)
{
    SetRaw(*out, (Raw(high) << 32) | (Raw(low) & 0xFFFFFFFFu));
    out->status = nhtDefined;
}

double DoubleFIntegerNht(Nht n)
{
    uint64_t u = Extended(n);
    bool negate = n.fSigned && SignBit(n);
    if (negate)
        u = ~u + 1;
    double d = (double)(uint32_t)(u >> 32) * 4294967296.0 + (double)(uint32_t)u;
    return negate ? -d : d;
}

int IsNegativeNht(Nht n)
{
    return n.fSigned && SignBit(n) ? 1 : 0;
}

int SignBitFNht(const Nht *n)
{
    return SignBit(*n) ? 1 : 0;
}

Nht *NegateNht(Nht *n)
{
    if (n->fSigned)
        SetRaw(*n, ~Raw(*n) + 1);
    return n;
}

int IsZeroNht(Nht n)
{
    return (Raw(n) & Mask(Width(n))) == 0 ? 1 : 0;
}

Nht *TruncateNht(Nht *n)
{
    if (n->ucSize < 64)
        SetRaw(*n, Raw(*n) & Mask(n->ucSize));
    return n;
}

Nht *NhtSwapEndianess(Nht *n, int width)
{
    uint64_t u = Raw(*n);
    unsigned w = width <= 0 ? 0 : width > 64 ? 64 : (unsigned)width;
    uint64_t lower = u & Mask(w);
    uint64_t upper = w >= 64 ? 0 : (u >> w) & Mask(w);
    u = (u & ~UINT64_C(0xFFFF)) | (upper & 0xFF) | ((lower & 0xFF) << 8);
    SetRaw(*n, u);
    return n;
}

ExpValue *ExprFNht(ExpValue *dst, const Nht *src)
{
    dst->code = EXP_CODE_8BYTES;
    uint64_t u = Extended(*src);
    for (int i = 7; i >= 0; i--) {
        dst->bytes[i] = (uint8_t)u;
        u >>= 8;
    }
    return dst;
}

Nht *NhtFExpr(Nht *dst, const ExpValue *src)
{
    exp_expr_to_bytes(src, dst->value, 8);
    SetRaw(*dst, Raw(*dst) & Mask(Width(*dst)));
    dst->status = nhtDefined;
    return dst;
}

// ---- text out ---------------------------------------------------------------

int SbDecFNht(char *buf, int len, Nht n)
{
    if (len < 1)
        return -1;
    if (len == 1) {
        buf[0] = '\0';
        return 0;
    }
    if (IsZeroNht(n)) {
        strcpy(buf, "0");
        return 0;
    }
    char *p = buf;
    uint64_t u = Raw(n);
    if (n.fSigned && SignBit(n)) {
        *p++ = '-';
        len--;
        u = ~u + 1;
    }
    u &= Mask(Width(n));
    char digits[20];
    int nd = 0;
    do {
        digits[nd++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    // Better no text than a number cut short.
    if (nd + 1 > len)
        return -1;
    while (nd > 0)
        *p++ = digits[--nd];
    *p = '\0';
    return 0;
}

int SbOctFNht(char *buf, unsigned len, Nht n)
{
    unsigned nd = (n.ucSize + 2u) / 3u;
    if (len < nd + 1)
        return -1;
    if ((n.ucSize + 7u) / 8u > 8)
        UError("SbOctFNht: internal error: Nht.ucSize invalid: %u", (unsigned)n.ucSize);
    if (nd == 0) {
        if (len < 2)
            return -1;
        strcpy(buf, "0");
        return 0;
    }
    // The top digit also takes the stored bits just above the width.
    uint64_t u = Raw(n);
    char *p = buf;
    for (int i = (int)nd - 1; i >= 0; i--) {
        unsigned d = 3u * (unsigned)i < 64 ? (unsigned)(u >> (3 * i)) & 7u : 0u;
        if (d || p != buf || i == 0)
            *p++ = (char)('0' + d);
    }
    *p = '\0';
    return 0;
}

int SbHexFNht(char *buf, int len, Nht n, int upper, int width)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    if (len < 1)
        return -1;
    int msb = MsbIndex(n);
    if (width <= 0) {
        // Shortest text; the top byte is printed whole, as stored.
        int room = len;
        char *p = buf;
        for (int i = msb; i < 8; i++) {
            if (room < 3)
                return -1;
            unsigned b = n.value[i];
            if ((b >> 4) || p != buf) {
                *p++ = digits[b >> 4];
                room--;
            }
            if ((b & 15) || p != buf) {
                *p++ = digits[b & 15];
                room--;
            }
        }
        if (p == buf) {
            if (room < 2)
                return -1;
            *p++ = '0';
        }
        *p = '\0';
        return 0;
    }
    if (width + 1 > len)
        width = len - 1;
    // A field too narrow for the digits that carry the value fails.
    int need = (int)(Width(n) + 3) / 4;
    if (width < need)
        return -1;
    buf[width] = '\0';
    int pos = width;
    for (int i = 7; i >= msb && pos > 0; i--) {
        buf[--pos] = digits[n.value[i] & 15];
        if (pos > 0)
            buf[--pos] = digits[n.value[i] >> 4];
    }
    while (pos > 0)
        buf[--pos] = '0';
    return 0;
}

char *SbBinaryFNht(char *buf, int len, Nht n)
{
    if ((int)n.ucSize >= len)
        UError("Too large a binary value to print");
    unsigned w = Width(n);
    uint64_t u = Raw(n);
    for (unsigned i = 0; i < w; i++)
        buf[w - 1 - i] = (char)('0' + ((u >> i) & 1));
    buf[w] = '\0';
    return buf;
}

const char *StrFNhtStatus(int status, int width)
{
    static const char *const rgsb[6][6] = {
        {"<fl>", "<flt>", "<flot>", "<fltng>", "<flting>", "<floating>"},
        {"<}", "<ini>", "<init>", "<init>", "<uninit>", "<uninitialized>"},
        {"<?>", "<unk>", "<unkw>", "<unkwn>", "<unknwn>", "<unknown>"},
        {"<ro>", "<r/o>", "<rd/o>", "<rd/o>", "<read/o>", "<read-only>"},
        {"<wo>", "<w/o>", "<wr/o>", "<wri/o>", "<wrte/o>", "<write-only>"},
        {"<mm>", "<mem>", "<memo>", "<n/mem>", "<no/mem>", "<no-memory>"},
    };
    static const char *const rgsbNarrow[4] = {"?", "?", "??", "<?>"};
    if (width >= 0 && width <= 3)
        return rgsbNarrow[width];
    if (status < 1 || status > 6)
        return "<ill. status in value>";
    int col = width >= 4 && width <= 8 ? width - 4 : 5;
    return rgsb[status - 1][col];
}

// ---- text in ----------------------------------------------------------------

int HalveSbDec(char *first, char *end)
{
    int carry = 0;
    for (char *p = first; p < end; p++) {
        int d = carry * 10 + (*p - '0');
        *p = (char)('0' + d / 2);
        carry = d % 2;
    }
    return carry;
}

Nht NhtFSbDec(char *digits)
{
    const char *p = digits;
    while (*p == '0')
        p++;
    // Digits beyond 2^64 wrap, which keeps the value modulo 2^64.
    uint64_t u = 0;
    for (; *p; p++)
        u = u * 10 + (uint64_t)(*p - '0');
    return Make(0, LiteralWidth((unsigned)(u ? (64 - __builtin_clzll(u) + 7) / 8 : 0)), u);
}

Nht NhtFSbHex(const char *digits)
{
    const char *p = digits;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    while (*p == '0')
        p++;
    size_t n = strlen(p);
    uint64_t u = 0;
    for (; *p; p++) {
        int c = toupper((unsigned char)*p);
        int d = c <= '9' ? c - '0' : c - 'A' + 10;
        u = (u << 4) | ((uint64_t)d & 15);
    }
    return Make(0, LiteralWidth((unsigned)((n + 1) / 2 > 8 ? 9 : (n + 1) / 2)), u);
}

Nht NhtFSbOct(const char *digits)
{
    const char *p = digits;
    while (*p == '0')
        p++;
    size_t n = strlen(p);
    uint64_t u = 0;
    for (; *p; p++)
        u = (u << 3) | ((uint64_t)(*p - '0') & 7);
    size_t bytes = (3 * n + 7) / 8;
    return Make(0, LiteralWidth((unsigned)(bytes > 8 ? 9 : bytes)), u);
}

Nht NhtFSbBinary(const char *digits)
{
    const char *p = digits;
    while (*p == '0')
        p++;
    size_t n = strlen(p);
    uint64_t u = 0;
    for (; *p; p++)
        u = (u << 1) | (*p == '1' ? 1u : 0u);
    size_t bytes = (n + 7) / 8;
    return Make(0, LiteralWidth((unsigned)(bytes > 8 ? 9 : bytes)), u);
}
