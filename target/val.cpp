// Instrument values and bit fields in big-endian byte arrays (see val.h).
// Everything here is stateless; ranges are checked so that no call reaches
// outside its arrays.
#include "target/val.h"

#include <cstring>

#include "target/nht.h"

static_assert(sizeof(RegValue) == sizeof(Nht), "RegValue has the layout of Nht");
static_assert(offsetof(RegValue, ucSize) == offsetof(Nht, ucSize));
static_assert(offsetof(RegValue, status) == offsetof(Nht, status));
static_assert(offsetof(RegValue, value) == offsetof(Nht, value));

namespace {

// Low-bit masks by bit count - 1, high-bit masks by first bit in the byte.
const uint8_t kLowMask[8] = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

inline int Bit(const uint8_t *a, int len, int k)
{
    return (a[len - 1 - k / 8] >> (k % 8)) & 1;
}

inline void SetBit(uint8_t *a, int len, int k, int b)
{
    uint8_t &byte = a[len - 1 - k / 8];
    uint8_t m = (uint8_t)(1u << (k % 8));
    byte = b ? (uint8_t)(byte | m) : (uint8_t)(byte & ~m);
}

}  // namespace

DiValueT ValFInt32(int32_t n)
{
    DiValueT v;
    uint32_t u = (uint32_t)n;
    memset(v.b, n < 0 ? 0xFF : 0, 4);
    for (int i = 0; i < 4; i++)
        v.b[4 + i] = (uint8_t)(u >> (24 - 8 * i));
    return v;
}

DiValueT ValFUInt32(uint32_t n)
{
    DiValueT v;
    memset(v.b, 0, 4);
    for (int i = 0; i < 4; i++)
        v.b[4 + i] = (uint8_t)(n >> (24 - 8 * i));
    return v;
}

uint32_t UInt32FVal(const DiValueT *v)
{
    return (uint32_t)v->b[4] << 24 | (uint32_t)v->b[5] << 16 | (uint32_t)v->b[6] << 8 | v->b[7];
}

int32_t Int32FVal(const DiValueT *v)
{
    return (int32_t)UInt32FVal(v);
}

DiValueT ValFBigEndianByteArray(const uint8_t *bytes, int len)
{
    DiValueT v;
    memset(v.b, 0, sizeof v.b);
    if (len <= 0 || !bytes)
        return v;
    int n = len < 8 ? len : 8;
    memcpy(v.b + 8 - n, bytes, (size_t)n);
    return v;
}

void BigEndianByteArrayFVal(const DiValueT *v, uint8_t *buf, int len)
{
    if (len <= 0 || !buf)
        return;
    int n = len < 8 ? len : 8;
    memcpy(buf, v->b + 8 - n, (size_t)n);
}

void LittleEndianByteArrayFVal(const DiValueT *v, uint8_t *buf, int len)
{
    if (len <= 0 || !buf)
        return;
    int n = len < 8 ? len : 8;
    for (int i = 0; i < n; i++)
        buf[i] = v->b[7 - i];
}

void CpyDiValueT(DiValueT *dst, const DiValueT *src)
{
    memcpy(dst->b, src->b, sizeof dst->b);
}

int HexStrFVal(char *buf, int size, const DiValueT *v, int nbits)
{
    static const char kDigits[] = "0123456789abcdef";
    if (nbits < 0)
        nbits = 0;
    if (nbits > 64)
        nbits = 64;
    int k = (nbits + 7) / 8;
    if (size < 2 * k + 1) {
        if (buf && size > 0)
            buf[0] = '\0';
        return -1;
    }
    char *p = buf;
    for (int i = 8 - k; i < 8; i++) {
        *p++ = kDigits[v->b[i] >> 4];
        *p++ = kDigits[v->b[i] & 0xF];
    }
    *p = '\0';
    return 0;
}

void ShiftRightDiValueT(DiValueT *v, int n, int arithmetic)
{
    if (n <= 0)
        return;
    if (n > 64)
        n = 64;  // every further step repeats the last one
    for (int step = 0; step < n; step++) {
        int in = arithmetic && (v->b[0] & 0x80) ? 1 : 0;
        for (int i = 7; i > 0; i--)
            v->b[i] = (uint8_t)(v->b[i] >> 1 | (v->b[i - 1] & 1) << 7);
        v->b[0] = (uint8_t)(v->b[0] >> 1 | in << 7);
    }
}

int BitCopyDiValueT(const DiValueT *src, int sbit, int nbits, DiValueT *dst, int dbit, int limit)
{
    if (sbit < 0 || nbits < 0 || dbit < 0 || sbit + nbits > limit)
        return 7;
    if (sbit % 8 || nbits % 8 || dbit % 8)
        return 7;
    if (sbit + nbits > 64 || dbit + nbits > 64)
        return 7;
    for (int i = 0; i < nbits / 8; i++)
        dst->b[7 - dbit / 8 - i] = src->b[7 - sbit / 8 - i];
    return 0;
}

void GdiValueTSignExtend(DiValueT *v, int n)
{
    extend_least_significant_n_bits(v->b, 8, n, 1);
}

void GdiValueTZeroExtend(DiValueT *v, int n)
{
    extend_least_significant_n_bits(v->b, 8, n, 0);
}

void extend_least_significant_n_bits(uint8_t *a, int len, int n, int sign)
{
    if (!a || len <= 0 || n < 1 || n >= 8 * len)
        return;  // nothing above the field, or no field
    int t = len - 1 - (n - 1) / 8;
    uint8_t m = kLowMask[(n - 1) % 8];
    if (sign && (a[t] >> ((n - 1) % 8) & 1)) {
        memset(a, 0xFF, (size_t)t);
        a[t] |= (uint8_t)~m;
    } else {
        memset(a, 0, (size_t)t);
        a[t] &= m;
    }
}

void replace_least_significant_n_bits(uint8_t *dst, int dlen, const uint8_t *src, int slen, int n)
{
    if (!dst || !src || n <= 0 || n > 8 * slen || n > 8 * dlen)
        return;
    int whole = (n - 1) / 8;
    for (int i = 0; i < whole; i++)
        dst[dlen - 1 - i] = src[slen - 1 - i];
    uint8_t m = kLowMask[(n - 1) % 8];
    uint8_t &d = dst[dlen - 1 - whole];
    d = (uint8_t)((d & ~m) | (src[slen - 1 - whole] & m));
}

void BitSliceFByteArray(const uint8_t *src, int slen, uint8_t *dst, int dlen, int off, int nbits,
                        int sign)
{
    if (!src || !dst || slen <= 0 || dlen <= 0 || off < 0 || nbits < 1)
        return;
    if (nbits > 8 * dlen)
        nbits = 8 * dlen;
    int c = off / 8, d = (off + nbits - 1) / 8;
    int copied = 0, pos = c;
    while (pos <= d && pos < slen && copied < dlen) {
        dst[dlen - 1 - copied] = src[slen - 1 - pos];
        copied++;
        pos++;
    }
    uint8_t above = pos < slen ? src[slen - 1 - pos] : 0;
    memset(dst, 0, (size_t)(dlen - copied));
    int sh = off % 8;
    if (sh) {
        uint8_t hi = above;
        for (int i = dlen - copied; i < dlen; i++) {
            uint8_t b = dst[i];
            dst[i] = (uint8_t)(b >> sh | hi << (8 - sh));
            hi = b;
        }
    }
    extend_least_significant_n_bits(dst, dlen, nbits, sign);
}

void ReplaceBitSliceInByteArray(uint8_t *buf, int blen, const uint8_t *data, int dlen, int off,
                                int nbits)
{
    if (!buf || !data || blen <= 0 || dlen <= 0 || nbits <= 0 || off < 0 || off >= 8 * blen)
        return;
    int width = nbits < 8 * dlen ? nbits : 8 * dlen;
    int h = off + width - 1;
    if (h > 8 * blen - 1)
        h = 8 * blen - 1;
    for (int k = off; k <= h; k++)
        SetBit(buf, blen, k, Bit(data, dlen, k - off));
}

void ShiftByteArrayLeft(uint8_t *buf, int len, int n)
{
    if (!buf || len <= 0 || n <= 0)
        return;
    if (n >= 8 * len) {
        memset(buf, 0, (size_t)len);
        return;
    }
    int bytes = n / 8, bits = n % 8;
    if (bytes) {
        memmove(buf, buf + bytes, (size_t)(len - bytes));
        memset(buf + len - bytes, 0, (size_t)bytes);
    }
    if (bits) {
        uint8_t carry = 0;
        for (int i = len - 1; i >= 0; i--) {
            uint8_t b = buf[i];
            buf[i] = (uint8_t)(b << bits | carry);
            carry = (uint8_t)(b >> (8 - bits));
        }
    }
}

void ShiftByteArrayRight(uint8_t *buf, int len, int n)
{
    if (!buf || len <= 0 || n <= 0)
        return;
    if (n >= 8 * len) {
        memset(buf, 0, (size_t)len);
        return;
    }
    int bytes = n / 8, bits = n % 8;
    if (bytes) {
        memmove(buf + bytes, buf, (size_t)(len - bytes));
        memset(buf, 0, (size_t)bytes);
    }
    if (bits) {
        uint8_t carry = 0;
        for (int i = 0; i < len; i++) {
            uint8_t b = buf[i];
            buf[i] = (uint8_t)(b >> bits | carry);
            carry = (uint8_t)(b << (8 - bits));
        }
    }
}

int ConvCharArrayToDiMemValueTArray(const uint8_t *bytes, int ubits, DiMemValueT *recs, int count)
{
    if (ubits % 8 || ubits < 8 || ubits > 64)
        return -1;
    int u = ubits / 8;
    for (int i = 0; i < count; i++) {
        memcpy(recs[i].dvValue.b + 8 - u, bytes + (size_t)u * i, (size_t)u);
        recs[i].dnStatus = 0;
    }
    return 0;
}

int ConvDiMemValueTArrayToCharArray(const DiMemValueT *recs, int count, uint8_t *bytes, int ubits)
{
    if (ubits % 8 || ubits < 8 || ubits > 64)
        return -1;
    int u = ubits / 8;
    for (int i = 0; i < count; i++)
        memcpy(bytes + (size_t)u * i, recs[i].dvValue.b + 8 - u, (size_t)u);
    return 0;
}

int ConvCharArrayMauOrder(uint8_t *buf, int total, int half, int unit)
{
    // Both halves must lie inside one unit; only whole units are touched.
    if (!buf || total <= 0 || unit <= 0 || half <= 0 || 2 * half > unit)
        return 0;
    for (int start = 0; start + unit <= total; start += unit)
        for (int j = 0; j < half; j++) {
            uint8_t t = buf[start + j];
            buf[start + j] = buf[start + half + j];
            buf[start + half + j] = t;
        }
    return 0;
}

void DiMemValueTArrayReverseSequence(DiMemValueT *recs, int count)
{
    for (int i = 0; i < count - 1 - i; i++) {
        DiMemValueT t = recs[i];
        recs[i] = recs[count - 1 - i];
        recs[count - 1 - i] = t;
    }
}

void ConvDiMemTToDiValueT(const DiMemValueT *m, DiValueT *v)
{
    *v = m->dvValue;
}

void ConvDiValueTToDiMemT(const DiValueT *v, DiMemValueT *m)
{
    m->dvValue = *v;
}

void ConvDiValToRegVal(const DiValueT *v, DiRegisterValueT *r)
{
    r->dvValue = *v;
    r->dnStatus = 0;
}

void ConvRegValToDiVal(const DiRegisterValueT *r, DiValueT *v)
{
    *v = r->dvValue;
}
