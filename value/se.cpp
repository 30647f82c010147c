// Symbol-and-value records: the basic-type entries, the classification of
// basic types and the type copy every conversion builds on.
#include "value/se.h"

#include <climits>
#include <cstring>

#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"

// The records behind the basic-type entries; only InitSe writes them.
SER aseInit, aseAdr, aseCodeAdr, aseDataAdr, aseCnAdr;
// Each Cn record here is its neighbour's type with tyConst added.
SER aseChar, aseCnChar, aseUChar, aseCnUChar;
SER aseShort, aseCnShort, aseUShort, aseCnUShort;
SER aseInt, aseCnInt, aseUInt, aseCnUInt;
SER aseLong, aseCnLong, aseULong, aseCnULong;
SER aseLongLong, aseCnLongLong, aseULongLong, aseCnULongLong;
SER aseFloat, aseCnFloat, aseDouble, aseCnDouble;
SER aseLongDouble, aseCnLongDouble;
// btNht is one basic type for both signs, so the unsigned entry differs from aseCnNht in its
// value's fSigned flag, not in its type.
SER aseNht, aseCnNht, aseCnUnsignedNht;
SER aseShortFract, aseCnShortFract, aseFract, aseCnFract;
SER aseLongFract, aseCnLongFract;
SER asePackedBytes, aseCnPackedBytes, aseUPackedBytes, aseCnUPackedBytes;
SER asePackedHalfWords, aseCnPackedHalfWords;
SER aseUPackedHalfWords, aseCnUPackedHalfWords;
SER asePagNearAdr, asePagNearCnAdr, asePagLongAdr, asePagLongCnAdr;

// These pointers are valid from program start, but the records behind them hold no usable type
// until InitSe has run.
SER *vseInit = &aseInit;
SER *vseAdr = &aseAdr, *vseCodeAdr = &aseCodeAdr, *vseDataAdr = &aseDataAdr, *vseCnAdr = &aseCnAdr;
SER *vseChar = &aseChar, *vseCnChar = &aseCnChar, *vseUChar = &aseUChar, *vseCnUChar = &aseCnUChar;
SER *vseShort = &aseShort, *vseCnShort = &aseCnShort, *vseUShort = &aseUShort, *vseCnUShort = &aseCnUShort;
SER *vseInt = &aseInt, *vseCnInt = &aseCnInt, *vseUInt = &aseUInt, *vseCnUInt = &aseCnUInt;
SER *vseLong = &aseLong, *vseCnLong = &aseCnLong, *vseULong = &aseULong, *vseCnULong = &aseCnULong;
SER *vseLongLong = &aseLongLong, *vseCnLongLong = &aseCnLongLong;
SER *vseULongLong = &aseULongLong, *vseCnULongLong = &aseCnULongLong;
SER *vseFloat = &aseFloat, *vseCnFloat = &aseCnFloat, *vseDouble = &aseDouble, *vseCnDouble = &aseCnDouble;
SER *vseLongDouble = &aseLongDouble, *vseCnLongDouble = &aseCnLongDouble;
SER *vseNht = &aseNht, *vseCnNht = &aseCnNht, *vseCnUnsignedNht = &aseCnUnsignedNht;
SER *vseShortFract = &aseShortFract, *vseCnShortFract = &aseCnShortFract;
SER *vseFract = &aseFract, *vseCnFract = &aseCnFract;
SER *vseLongFract = &aseLongFract, *vseCnLongFract = &aseCnLongFract;
SER *vsePackedBytes = &asePackedBytes, *vseCnPackedBytes = &aseCnPackedBytes;
SER *vseUPackedBytes = &aseUPackedBytes, *vseCnUPackedBytes = &aseCnUPackedBytes;
SER *vsePackedHalfWords = &asePackedHalfWords, *vseCnPackedHalfWords = &aseCnPackedHalfWords;
SER *vseUPackedHalfWords = &aseUPackedHalfWords, *vseCnUPackedHalfWords = &aseCnUPackedHalfWords;
SER *vsePagNearAdr = &asePagNearAdr, *vsePagNearCnAdr = &asePagNearCnAdr;
SER *vsePagLongAdr = &asePagLongAdr, *vsePagLongCnAdr = &asePagLongCnAdr;

namespace {

// Each qualifier takes two bits and the index runs downward: tq 0 is in bits 9 and 10 and pq 0 in
// bits 23 and 24, the places SetTq0Pq0 writes.
const uint32_t tyQualMask0 = UINT32_C(0x3FF) << 1 | UINT32_C(0xFFF) << 13;  // tq 0-4, pq 0-5
const uint32_t tyQualMask1 = UINT32_C(3) << 30;                            // tq 5

// Where an entry's value width comes from.
enum WidthFrom { wNone, wChar, wShort, wInt, wLong, wLongLong, wFloat, wDouble, wLongDouble, w64 };

// One row per basic-type entry, applied by InitSe on top of a copy of the aseInit template.
struct SeInit {
    SER *se;
    unsigned bt;
    bool cn;
    // Makes the entry a pointer by setting tq 0 to tqPtr, with pq 0 zero.
    bool ptr;
    // Takes effect only when width is not wNone; otherwise the value part stays as copied from the
    // template.
    int fSigned;
    WidthFrom width;
};

const SeInit rgSeInit[] = {
    {&aseInit, btNil, false, false, 0, wNone},
    {&aseAdr, btAdr, false, true, 0, wNone},
    {&aseCodeAdr, btAdr, false, true, 0, wNone},
    {&aseDataAdr, btAdr, false, true, 0, wNone},
    {&aseCnAdr, btAdr, true, false, 0, wNone},
    {&aseChar, btChar, false, false, 1, wChar},
    {&aseCnChar, btChar, true, false, 1, wChar},
    {&aseUChar, btUChar, false, false, 0, wChar},
    {&aseCnUChar, btUChar, true, false, 0, wChar},
    {&aseShort, btShort, false, false, 1, wShort},
    {&aseCnShort, btShort, true, false, 1, wShort},
    {&aseUShort, btUShort, false, false, 0, wShort},
    {&aseCnUShort, btUShort, true, false, 0, wShort},
    {&aseInt, btInt, false, false, 1, wInt},
    {&aseCnInt, btInt, true, false, 1, wInt},
    {&aseUInt, btUInt, false, false, 0, wInt},
    {&aseCnUInt, btUInt, true, false, 0, wInt},
    {&aseLong, btLong, false, false, 1, wLong},
    {&aseCnLong, btLong, true, false, 1, wLong},
    {&aseULong, btULong, false, false, 0, wLong},
    {&aseCnULong, btULong, true, false, 0, wLong},
    {&aseLongLong, btLongLong, false, false, 1, wLongLong},
    {&aseCnLongLong, btLongLong, true, false, 1, wLongLong},
    {&aseULongLong, btULongLong, false, false, 0, wLongLong},
    {&aseCnULongLong, btULongLong, true, false, 0, wLongLong},
    {&aseFloat, btFloat, false, false, 1, wFloat},
    {&aseCnFloat, btFloat, true, false, 1, wFloat},
    {&aseDouble, btDouble, false, false, 1, wDouble},
    {&aseCnDouble, btDouble, true, false, 1, wDouble},
    {&aseLongDouble, btLongDouble, false, false, 1, wLongDouble},
    {&aseCnLongDouble, btLongDouble, true, false, 1, wLongDouble},
    {&aseNht, btNht, false, false, 1, w64},
    {&aseCnNht, btNht, true, false, 1, w64},
    {&aseCnUnsignedNht, btNht, true, false, 0, w64},
    {&aseShortFract, btShortFract, false, false, 0, wNone},
    {&aseCnShortFract, btShortFract, true, false, 0, wNone},
    {&aseFract, btFract, false, false, 0, wNone},
    {&aseCnFract, btFract, true, false, 0, wNone},
    {&aseLongFract, btLongFract, false, false, 0, wNone},
    {&aseCnLongFract, btLongFract, true, false, 0, wNone},
    {&asePackedBytes, btPackedBytes, false, false, 0, wNone},
    {&aseCnPackedBytes, btPackedBytes, true, false, 0, wNone},
    {&aseUPackedBytes, btUPackedBytes, false, false, 0, wNone},
    {&aseCnUPackedBytes, btUPackedBytes, true, false, 0, wNone},
    {&asePackedHalfWords, btPackedHalfWords, false, false, 0, wNone},
    {&aseCnPackedHalfWords, btPackedHalfWords, true, false, 0, wNone},
    {&aseUPackedHalfWords, btUPackedHalfWords, false, false, 0, wNone},
    {&aseCnUPackedHalfWords, btUPackedHalfWords, true, false, 0, wNone},
};

// Turns the CPU's byte sizes into bits, so a 3-byte int gives 24. For wNone the answer is -1,
// which tells InitSe to leave the value part alone. The size cases read vcpuTarget, so a CPU must
// be selected before InitSe is called.
int WidthOf(WidthFrom w)
{
    const CpuTarget *cpu = vcpuTarget;
    switch (w) {
    case wChar: return cpu->cbChar * 8;
    case wShort: return cpu->cbShort * 8;
    case wInt: return cpu->cbInt * 8;
    case wLong: return cpu->cbLong * 8;
    case wLongLong: return cpu->cbLongLong * 8;
    case wFloat: return cpu->cbFloat * 8;
    case wDouble: return cpu->cbDouble * 8;
    case wLongDouble: return cpu->cbLongDouble * 8;
    case w64: return 64;
    default: return -1;
    }
}

void SetConst(SER *se, bool cn)
{
    if (cn)
        se->ty[0] |= tyConst;
    else
        se->ty[0] &= ~tyConst;
}

// Replaces the outermost type qualifier and its pointer qualifier and keeps the other bits of the
// word, including const and the inner qualifiers.
void SetTq0Pq0(SER *se, int tq, int pq)
{
    se->ty[0] = (se->ty[0] & ~(UINT32_C(3) << 9 | UINT32_C(3) << 23)) | (uint32_t)tq << 9 | (uint32_t)pq << 23;
}

}  // namespace

// Prepares aseInit as a template, copies it into each table entry and adjusts the copy, then uses
// it again for the paged addresses. Sizes are taken from the current CPU at the time of the call,
// so the entries do not follow a later change of CPU by themselves.
int InitSe()
{
    SER *t = &aseInit;
    t->adr = (ADRT)-1;
    SetBasicTypeSe(t, btNil);
    t->ty[0] &= ~(tyConst | tyQualMask0);
    t->ty[1] &= ~tyQualMask1;
    // The ten bits from 22 up hold two fields: the linkage in the lower four and the symbol type
    // in the six from bit 26. Both are cleared together before the new values go in.
    t->sym = (t->sym & ~(UINT32_C(0x3FF) << 22)) | (uint32_t)stExprValue << 26 | (uint32_t)lkNil << 22;
    t->aux = 0;
    t->tyRef = nullptr;
    t->tydefRef = nullptr;
    t->name = nullptr;
    memset(t->rgBound, 0, sizeof t->rgBound);

    for (const SeInit &e : rgSeInit) {
        if (e.se != t)
            *e.se = *t;
        // Type, const and pointer flags are set after the copy, which overwrites the whole record.
        SetBasicTypeSe(e.se, e.bt);
        SetConst(e.se, e.cn);
        if (e.ptr)
            SetTq0Pq0(e.se, tqPtr, 0);
        int w = WidthOf(e.width);
        if (w >= 0) {
            e.se->val.fSigned = e.fSigned;
            e.se->val.ucSize = (uint8_t)w;
        }
    }

    // The paged address entries are made from a template that points.
    struct { SER *se; int pq; bool cn; } rgPag[] = {
        {&asePagNearAdr, 3, false}, {&asePagNearCnAdr, 3, true},
        {&asePagLongAdr, 2, false}, {&asePagLongCnAdr, 2, true},
    };
    for (auto &p : rgPag) {
        // The template itself is made a pointer in each pass and then copied, so it no longer
        // matches its own table row until it is reset after the loop.
        SetTq0Pq0(t, tqPtr, p.pq);
        *p.se = *t;
        SetBasicTypeSe(p.se, btAdr);
        SetConst(p.se, p.cn);
    }

    // From now on only the template has symbol type 0.
    SetTq0Pq0(t, tqNil, 0);
    // Must come last: the entries took stExprValue with their copy of the template, and resetting
    // it earlier would give them stNil.
    SetSymTypeSe(t, stNil);
    return 512;
}

// ---- basic types --------------------------------------------------------

namespace {

// What the classification functions know about a basic type. Class 1 is the address, 2 the enum, 3
// char to long, 5 long long and the wide number, 6 floating, 7 fractions, 9 the bit, and 8 void,
// struct and the like. No row uses class 0, which BtClassFBt returns for an index out of range.
struct BtInfo {
    const char *sbName;
    int cls;
    int sign;   // 1 signed, 0 unsigned, -1 an error, 2 kept
    // True if a value of the type is kept as a number in the record's val; CopyTy adjusts sign and
    // width only for these.
    bool nht;
};

// Indexed directly by the bt constant, so the rows must stay in the order of those constants.
const BtInfo rgBtInfo[btMax] = {
    {"void", 8, -1, false},
    {"address", 1, 0, false},
    {"char", 3, 1, true},
    {"unsigned char", 3, 0, true},
    {"short", 3, 1, true},
    {"unsigned short", 3, 0, true},
    {"int", 3, 1, true},
    {"unsigned int", 3, 0, true},
    {"long", 3, 1, true},
    {"unsigned long", 3, 0, true},
    {"float", 6, 1, true},
    {"double", 6, 1, true},
    {"struct", 8, 0, false},
    {"union", 8, 0, false},
    {"enum", 2, 1, true},
    {"typedef", 8, -1, false},
    {"huge", 8, -1, true},
    {"double", 6, 1, true},
    {"bit", 9, 0, false},
    {"_fract", 7, 1, true},
    {"long _fract", 7, 1, true},
    {"<unexpected basic type>", 7, 1, true},
    {"<unexpected basic type>", 4, 1, false},
    {"<unexpected basic type>", 4, 0, false},
    {"<unexpected basic type>", 4, 1, false},
    {"<unexpected basic type>", 4, 0, false},
    {"_NHT", 5, 2, true},
    {"long long", 5, 1, true},
    {"unsigned long long", 5, 0, true},
    {"long double", 6, 1, true},
    {"class", 8, 0, false},
    {"float", 6, 1, true},
    {"double", 6, 1, true},
    {"_accum", 6, 1, true},
};

}  // namespace

// Takes a signed index and treats one out of range as a user error, whereas BtClassFBt only writes
// a message and answers 0.
const char *SbFBt(int bt)
{
    if (bt < 0 || bt >= btMax)
        UError("%s out of bounds (%d)", "bt", bt);
    return rgBtInfo[bt].sbName;
}

int BtClassFBt(unsigned bt)
{
    if (bt >= btMax) {
        WriteMsg("BtClassFBt(): index out of range");
        return 0;
    }
    return rgBtInfo[bt].cls;
}

// Reduces the classes to the kind of arithmetic: 0 integer or address, 1 floating, 2 fractional, 3
// none. unsigned long is class 3 and gives 0. A bit gives 3, although IsIntegralBt accepts it, and
// so does an index out of range.
int ArithKindFBt(unsigned bt)
{
    switch (BtClassFBt(bt)) {
    case 1: case 2: case 3: case 4: case 5:
        return 0;
    case 6:
        return 1;
    case 7:
        return 2;
    default:
        return 3;
    }
}

// Addresses (class 1) are not integral although ArithKindFBt groups them with the integers; enums
// and bits are.
int IsIntegralBt(unsigned bt)
{
    switch (BtClassFBt(bt)) {
    case 0:
        WriteMsg("IsIntegralBt(): index out of range");
        return 0;
    case 2: case 3: case 4: case 5: case 9:
        return 1;
    default:
        return 0;
    }
}

int IsNhtFBt(unsigned bt)
{
    return bt < btMax && rgBtInfo[bt].nht ? 1 : 0;
}

// Writes the sign that the type dictates. A btNht value carries its own sign, so the flag is left
// as it is; types without a sign, such as void and typedef, are an error.
void NhtSignFBt(int *pfSigned, unsigned bt)
{
    if (bt > btMax || bt == btNht)
        return;
    if (bt == btMax || rgBtInfo[bt].sign < 0)
        UError("NhtSignFBt(): illegal basic type %d", (int)bt);
    *pfSigned = rgBtInfo[bt].sign;
}

// Gives a number the sign and bit width of its type, 2 bytes becoming 16, without touching the
// value bytes. A btNht value comes back unchanged because its type fixes neither.
Nht FullNhtFBt(Nht value, unsigned bt)
{
    if (bt == btNht)
        return value;
    NhtSignFBt(&value.fSigned, bt);
    value.ucSize = (uint8_t)(CbFBt(bt) * 8);
    return value;
}

Nht FullNhtFSe(Nht value, const SER *se)
{
    // Any outer qualifier, pointer or array alike, makes the value count as an address, which is
    // unsigned.
    unsigned bt = TqFSe(se, 0) != tqNil ? (unsigned)btAdr : BasicTypeFSe(se);
    NhtSignFBt(&value.fSigned, bt);
    // A wide integer keeps its own width: its byte size would round it down.
    if (bt != btNht)
        value.ucSize = (uint8_t)(CbFSe(se) * 8);
    return value;
}

// Pointers and arrays are scalar whatever they refer to. Otherwise classes 1 to 7 are, which
// excludes void, struct and the bit.
int FScalarSe(const SER *se)
{
    int tq = TqFSe(se, 0);
    if (tq == tqPtr || tq == tqArray)
        return 1;
    int cls = BtClassFBt(BasicTypeFSe(se));
    return cls >= 1 && cls <= 7 ? 1 : 0;
}

// Tells which of the two forms a value takes. Unqualified types other than btAdr are numbers, a
// pointer is one only if it is short, and arrays and other qualified types count as addresses.
// fFValueIsAdr is the exact opposite.
int fFValueIsNht(const SER *se)
{
    switch (TqFSe(se, 0)) {
    case tqNil:
        return BasicTypeFSe(se) != btAdr;
    case tqPtr:
        return fShortPtrFSeIdx(se, 0);
    default:
        return 0;
    }
}

int fFValueIsAdr(const SER *se)
{
    return !fFValueIsNht(se);
}

// Gives dst the type of src while dst keeps its name, address, symbol bits, aux and value. It
// copies the whole record and puts those members back, so a member added to SER travels with the
// type unless it is restored here as well.
SER *CopyTy(SER *dst, const SER *src)
{
    SER keep = *dst;
    *dst = *src;
    dst->name = keep.name;
    dst->adr = keep.adr;
    dst->sym = keep.sym;
    dst->aux = keep.aux;
    dst->val = keep.val;
    unsigned bt = BasicTypeFSe(src);
    // The value bytes are not converted; only sign and width are brought into line with the new
    // type. Pointers and types not kept as numbers leave val alone.
    if (TqFSe(src, 0) == tqNil && IsNhtFBt(bt)) {
        if (bt == btEnum) {
            dst->val.fSigned = 1;
            // An enum's size is that of the particular enum, so it is read from the record, which
            // already has its new type here.
            dst->val.ucSize = (uint8_t)(CbFSe(dst) * 8);
        } else if (bt == btNht) {
            // A wide number takes the sign of src but keeps the width dst had.
            dst->val.fSigned = src->val.fSigned;
        } else {
            NhtSignFBt(&dst->val.fSigned, bt);
            dst->val.ucSize = (uint8_t)(CbFBt(bt) * 8);
        }
    }
    return dst;
}

// Picks the unsigned integer of the enum's size; other types pass through. Sizes not listed, such
// as 3 bytes, become btUInt.
unsigned UnsignedBtFEnumSe(const SER *se, unsigned bt)
{
    if (bt != btEnum)
        return bt;
    switch (CbFSe(se)) {
    case 1: return btUChar;
    case 2: return btUShort;
    case 4: return btULong;
    default: return btUInt;
    }
}

// The Nht-to-Nht conversion leaves such a value as it is; an unsigned
// number keeps its unsigned flag so that it reads back unchanged.
SER NhtSerFInt32(int32_t v)
{
    SER se = *vseNht;
    se.val = NhtFInt32(v);
    return se;
}

SER NhtSerFUInt32(uint32_t v)
{
    SER se = *vseNht;
    se.val = NhtFUInt32(v);
    return se;
}

// ---- small helpers ----------------------------------------------------------

long LongRound(long a, long b)
{
    // The first test also prevents a division by zero. When the sum below would overflow, a is
    // returned unrounded.
    if (b < 1 || a > LONG_MAX - (b - 1))
        return a;
    // Rounds up to a multiple of b: with b = 8, 13 gives 20 / 8 * 8 = 16, and 16 stays 16.
    return (a + b - 1) / b * b;
}

void ZeroBlock(void *buf, size_t n)
{
    // memset must not be given a null pointer even for zero bytes, so an empty block may come with
    // a null buf.
    if (n)
        memset(buf, 0, n);
}

double ShiftDouble(double d, int n)
{
    // Negated as unsigned, so the most negative int does not overflow.
    unsigned m = n < 0 ? 0u - (unsigned)n : (unsigned)n;
    // Once the value is 0 or infinite further steps change nothing.
    while (m > 0 && d != 0.0 && d - d == 0.0) {
        // At most 16 places at a time keeps the factor within 32 bits. A shift of -20 divides by
        // 65536 and then by 16.
        unsigned step = m > 16 ? 16 : m;
        double f = (double)(UINT32_C(1) << step);
        d = n > 0 ? d * f : d / f;
        m -= step;
    }
    return d;
}
