// Target memory access (see mem.h): values assembled from and spread over
// memory units in the unit order of their memory space, the typed
// accessors, block transfers between spaces of different unit widths and
// the direct block write of downloads.
#include "instrument/mem.h"

#include <cstring>

#include "record/process.h"
#include "value/ty.h"
#include "instrument/gdi.h"
#include "instrument/memcache.h"
#include "support/error.h"
#include "support/output.h"
#include "target/target.h"
#include "target/val.h"

namespace {

// Row n holds the order of n units, and entries past the row's length are 0. For 4 units the rows
// are 0 1 2 3, 3 2 1 0 and 1 0 3 2. Swapping needs whole pairs and is done just for the listed
// counts; 3 units stay 0 1 2. Row 0 is all zeros.
struct OrderTables {
    MauOrderMatrix identity, reversal, swapped;
    OrderTables() {
        for (int n = 0; n <= MAU_ORDER_MAX_UNITS; n++) {
            bool pairs = n == 2 || n == 4 || n == 8 || n == 16 || n == 32;
            int m = n ? n : 1;
            for (int j = 0; j < MAU_ORDER_MAX_UNITS; j++) {
                identity[n][j] = (int8_t)(j < n ? j : 0);
                reversal[n][j] = (int8_t)(j < m ? m - 1 - j : 0);
                swapped[n][j] = (int8_t)(j < n ? (pairs ? j ^ 1 : j) : 0);
            }
        }
    }
};

// Built at the first call, so start-up code in other modules can use the tables whatever the order
// of initialisation.
const OrderTables &Tables() {
    static const OrderTables tables;
    return tables;
}

// Any order other than 1 and 3 counts as the identity, so the result is never null.
const MauOrderMatrix *Matrix(int order) {
    if (order == 1)
        return &Tables().reversal;
    if (order == 3)
        return &Tables().swapped;
    return &Tables().identity;
}

// Shifting a 64-bit value by 64 is undefined, so full width is answered separately.
uint64_t Mask(int bits) {
    return bits >= 64 ? ~UINT64_C(0) : (UINT64_C(1) << bits) - 1;
}

// The first byte is the most significant, whatever the host's byte order; PutU64 is the inverse.
uint64_t U64(const uint8_t *b) {
    uint64_t x = 0;
    for (int i = 0; i < 8; i++)
        x = x << 8 | b[i];
    return x;
}

void PutU64(uint8_t *b, uint64_t x) {
    for (int i = 7; i >= 0; i--, x >>= 8)
        b[i] = (uint8_t)x;
}

// bits must be at least 1. With 8 bits, 0x80 becomes 0xFFFFFFFFFFFFFF80 when signed and stays 0x80
// otherwise.
uint64_t Extend(uint64_t x, int bits, bool sign) {
    x &= Mask(bits);
    if (sign && bits < 64 && (x >> (bits - 1) & 1))
        x |= ~Mask(bits);
    return x;
}

// Unit width and count for a value of b bits at the address; false when
// nothing is to be read or written.
bool Geometry(const DiAddrT *addr, int b, int *w, int *n) {
    // Values travel in a uint64_t, so wider ones are refused, as are empty ones; n is then left
    // unset and callers must not use it.
    if (b <= 0 || b > 64)
        return false;
    *w = MauSizeFMemSpace((int)addr->dnMemSpace);
    if (*w <= 0 || *w > 64)
        return false;
    *n = (int)(round_up_to_known_MAU_multiple(*w, b) / *w);
    return *n > 0;
}

Nht Unsigned(int bits, uint32_t x) {
    Nht v{};
    v.ucSize = (uint8_t)bits;
    PutU64(v.value, x);
    return v;
}

// When GetNht finds nothing to read, the zero put in beforehand is the result. The read status is
// dropped; ReadData keeps it.
uint32_t Read(ADRT a, int bits) {
    Nht v = Unsigned(bits, 0);
    ReadData(&v, a);
    return UInt32FNht(v);
}

void Write(ADRT a, int bits, uint32_t x) {
    Nht v = Unsigned(bits, bits >= 32 ? x : (uint32_t)(x & Mask(bits)));
    WriteData(a, &v);
}

// Capped at 32 because the word accessors carry a uint32_t: a 24-bit unit gives 24, a 64-bit unit
// gives 32.
int TargetWordBits(ADRT a) {
    int w = MauSizeFMemSpace(MemSpaceFAdrt(a));
    return w > 32 ? 32 : w;
}

}  // namespace

// The value's size and signedness must be set on entry. With a size or space that Geometry
// refuses, value and status stay as they were.
void GetNht(const DiAddrT *addr, Nht *value) {
    int w, n;
    if (!Geometry(addr, value->ucSize, &w, &n))
        return;
    DiMemValueT units[8];
    memset(units, 0, sizeof units);
    mem_get_data(addr, units, (uint32_t)n);
    // The value gets the highest status of its units, so one bad unit marks the whole value.
    uint32_t status = 0;
    for (int i = 0; i < n; i++)
        if (units[i].dnStatus > status)
            status = units[i].dnStatus;
    const MauOrderMatrix &m = *Matrix(MauOrderFMemSpace((int)addr->dnMemSpace));
    uint64_t x = 0;
    // Gathers from the least significant unit up. For 32 bits in units 12 34 56 78 (hex), the
    // identity takes the last unit first and gives 0x12345678; order 1 takes the first unit first
    // and gives 0x78563412. The loop stops before a shift of 64, which would be undefined.
    for (int i = 0; i < n && i * w < 64; i++)
        x |= (U64(units[m[n][n - 1 - i]].dvValue.b) & Mask(w)) << (i * w);
    value->status = (int32_t)status;
    PutU64(value->value, Extend(x, value->ucSize, value->fSigned != 0));
}

void PutNht(const DiAddrT *addr, const Nht *value) {
    int w, n;
    int b = value->ucSize;
    if (!Geometry(addr, b, &w, &n))
        return;
    const MauOrderMatrix &m = *Matrix(MauOrderFMemSpace((int)addr->dnMemSpace));
    uint64_t x = U64(value->value) & Mask(b);
    DiMemValueT units[8];
    memset(units, 0, sizeof units);
    uint32_t status = (uint32_t)value->status;
    // True for 8 bits in a 16-bit unit, for example; the target's units must then be read before
    // they are written back.
    bool partial = n * w != b;
    if (partial) {
        // The units' bits beyond the value keep the target's contents. Done
        // unit by unit, so that values whose units hold more than 64 bits
        // (64 bits in 24-bit units) are written whole too.
        mem_get_data(addr, units, (uint32_t)n);
        for (int i = 0; i < n; i++)
            if (units[i].dnStatus > status)
                status = units[i].dnStatus;
    }
    for (int i = 0; i < n; i++) {
        // The same index as in GetNht, so a value written here reads back unchanged.
        DiMemValueT &u = units[m[n][n - 1 - i]];
        int lo = i * w;
        uint64_t bits;
        if (!partial) {
            bits = Extend(x >> lo, w, value->fSigned != 0);
        } else {
            uint64_t old = U64(u.dvValue.b) & Mask(w);
            // Units wholly above the value keep what was read, and the shift stays below 64.
            if (lo < b) {
                // Selects the bits of this unit the value covers. Writing 0xAB as 8 bits into a
                // 16-bit unit holding 0x1234 keeps 0xFF and gives 0x12AB.
                uint64_t keep = Mask(b - lo < w ? b - lo : w);
                old = (old & ~keep) | ((x >> lo) & keep);
            }
            bits = Extend(old, w, true);
        }
        PutU64(u.dvValue.b, bits);
        u.dnStatus = status;
    }
    mem_put_data(addr, units, (uint32_t)n);
}

void ReadData(Nht *value, ADRT a) {
    DiAddrT d = DiAddrTFADRT(a);
    GetNht(&d, value);
}

void WriteData(ADRT a, const Nht *value) {
    Nht copy = *value;
    DiAddrT d = DiAddrTFADRT(a);
    PutNht(&d, &copy);
}

uint32_t GetWord(ADRT a) { return Read(a, 32); }
uint32_t GetTargetWord(ADRT a) { return Read(a, TargetWordBits(a)); }
uint32_t GetShort(ADRT a) { return Read(a, 16) & 0xFFFF; }
uint32_t GetByte(ADRT a) { return Read(a, 8) & 0xFF; }
void PutWord(ADRT a, uint32_t x) { Write(a, 32, x); }
void PutTargetWord(ADRT a, uint32_t x) { Write(a, TargetWordBits(a), x); }
void PutShort(ADRT a, uint32_t x) { Write(a, 16, x & 0xFFFF); }
void PutByte(ADRT a, uint32_t x) { Write(a, 8, x & 0xFF); }

// The width is CbFBt's byte size times 8, so 4 bytes read 32 bits. A type without a size, or wider
// than 64 bits, reads as 0, and PutCType ignores it.
uint32_t GetCType(ADRT a, unsigned bt) {
    int bits = CbFBt(bt) * 8;
    return bits > 0 && bits <= 64 ? Read(a, bits) : 0;
}

void PutCType(ADRT a, uint32_t x, unsigned bt) {
    int bits = CbFBt(bt) * 8;
    if (bits > 0 && bits <= 64)
        Write(a, bits, x);
}

uint32_t GetUChar(ADRT a) { return GetCType(a, 3); }
uint32_t GetUShort(ADRT a) { return GetCType(a, 5); }
uint32_t GetUInt(ADRT a) { return GetCType(a, 7); }
uint32_t GetULong(ADRT a) { return GetCType(a, 9); }
void PutUChar(ADRT a, uint32_t x) { PutCType(a, x, 3); }
void PutUShort(ADRT a, uint32_t x) { PutCType(a, x, 5); }
void PutUInt(ADRT a, uint32_t x) { PutCType(a, x, 7); }
void PutULong(ADRT a, uint32_t x) { PutCType(a, x, 9); }

// Writes straight through gdi_DiMemoryWrite, where PutNht goes through mem_put_data. The count is
// in units of the destination space, and the caller must check the returned code.
int GdiPutBlock(ADRT a, DiMemValueT *units, int count) {
    int space = MemSpaceFAdrt(a);
    if (space == 0 || space > get_RMEM_max())
        Xprintf("GdiPutBlock(): force memory space qualifier %ld to program space\n", (long)space);
    DiAddrT d = DiAddrTFADRT(a);
    return gdi_DiMemoryWrite(d, units, (DiUInt32T)count);
}

void BlockTransfer(ADRT dst, ADRT src, long bytes) {
    enum { kUnits = 648 };
    long e = MauSizeFMemSpace(MemSpaceFAdrt(dst)) / 8;
    long f = MauSizeFMemSpace(MemSpaceFAdrt(src)) / 8;
    // Must precede the divisions below: a unit narrower than 8 bits gives 0 here.
    if (e <= 0 || f <= 0 || e > 8 || f > 8) {
        WriteMsg("BlockTransfer(): internal error\n");
        return;
    }
    if (bytes % e || bytes % f)
        WriteMsg("BlockTransfer(): internal error\n");
    if (e % f && f % e)
        WriteMsg("BlockTransfer(): internal error\n");
    long chunk;
    if (e == f) {
        chunk = kUnits * f;
    } else if (e * f > kUnits) {
        WriteMsg("BlockTransfer(): internal error\n");
        chunk = e * f;
    } else {
        // The largest multiple of both widths that fits the buffers. For widths 2 and 8 it is 640
        // bytes, which is 320 units on one side and 80 on the other, so no chunk splits a unit.
        chunk = kUnits / (e * f) * (e * f);
    }
    // Static, so all calls share these buffers and one transfer must end before another starts.
    static DiMemValueT in[kUnits], out[kUnits];
    static uint8_t buf[kUnits * 8];
    while (bytes > 0) {
        long k = bytes < chunk ? bytes : chunk;
        long ni = k / f, no = k / e;
        // A remainder smaller than a unit cannot be copied; it ends the copy.
        if (ni == 0 || no == 0)
            break;
        memset(in, 0, sizeof in);
        GetBlock(src, in, (int)ni);
        DiMemValueT *put = in;
        // Equal widths pass the units on as read; otherwise the data goes through a byte array and
        // is cut anew into destination units.
        if (e != f) {
            ConvDiMemValueTArrayToCharArray(in, (int)ni, buf, (int)(f * 8));
            if (v && v->pcpu && v->pcpu->unitOrder == 1) {
                long lo = e < f ? e : f, hi = e < f ? f : e;
                ConvCharArrayMauOrder(buf, (int)(ni * f), (int)lo, (int)hi);
            }
            ConvCharArrayToDiMemValueTArray(buf, (int)(e * 8), out, (int)no);
            put = out;
        }
        int rc = GdiPutBlock(dst, put, (int)no);
        // A cancel gets its own message, other failures the instrument's text. Chunks written
        // before this one are already on the target.
        if (rc == DI_ERR_CANCEL)
            UError("Data copy aborted\n");
        if (rc != DI_OK) {
            const char *text = nullptr;
            gdi_DiErrorGetMessage(&text);
            UError("Data copy failed: %s\n", text ? text : "");
        }
        // Addresses advance in units, not bytes: 648 bytes from 1-byte to 4-byte units move src by
        // 648 and dst by 162.
        AdrtPlusOffset(&dst, dst, (int32_t)no);
        AdrtPlusOffset(&src, src, (int32_t)ni);
        bytes -= k;
    }
}

// Both sides have the same type, so a plain copy does; the two must not overlap, as memcpy
// requires.
void convert_DiValueT_to_GdiValueT(const DiValueT *src, DiValueT *dst) {
    memcpy(dst, src, sizeof *dst);
}

void convert_GdiValueT_to_DiValueT(const DiValueT *src, DiValueT *dst) {
    memcpy(dst, src, sizeof *dst);
}

// Both directions share one table because each order is its own inverse: reversing or swapping
// pairs twice restores the start. An order without that property would need separate tables.
const MauOrderMatrix *MauToBigOrderMatrixFMauOrder(int order) { return Matrix(order); }
const MauOrderMatrix *BigToMauOrderMatrixFMauOrder(int order) { return Matrix(order); }
