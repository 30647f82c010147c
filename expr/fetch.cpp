// Fetching values and addresses (see fetch.h): the value of an operand read
// from its location, an object's target address, bit-field extraction and
// the address-word forms of a value. Members are placed in their aggregate
// by the value layer (value/ty.h).
#include "expr/fetch.h"

#include <cstring>

#include "record/process.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "symbols/symbols.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"

namespace {

// The value of an object without storage or too large for a value part.
Nht ZeroValue()
{
    Nht n;
    memset(&n, 0, sizeof n);
    return n;
}

Nht *Done(Nht *out, SER *se)
{
    if (out) {
        *out = se->val;
        return out;
    }
    return &se->val;
}

int FQualifiedOrAdr(const SER *se, unsigned bt)
{
    return TqFSe(se, 0) != tqNil || BasicTypeFSe(se) == btAdr || bt == btAdr;
}

// A wide integer is as wide as its own value (a 56-bit accumulator has no
// C type), so it fits the value part even above the largest C value.
bool FWideIntegerFits(unsigned bt, int size)
{
    return bt == btNht && size <= (int)sizeof Nht::value;
}

// Basic types whose values have no signedness and width of their own.
bool FNoValueType(unsigned bt)
{
    switch (bt) {
    case btNil: case btStruct: case btUnion: case btTypedef: case btHuge: case btClass:
        return true;
    default:
        return bt >= btMax;
    }
}

// Reads size bytes at a into se's value bytes and status; se's signedness
// decides the extension, its width stays.
void ReadMemory(SER *se, ADRT a, int size)
{
    Nht t = se->val;
    t.ucSize = (uint8_t)(size * 8 > 64 ? 64 : size * 8);
    memset(t.value, 0, sizeof t.value);
    ReadData(&t, a);
    memcpy(se->val.value, t.value, sizeof t.value);
    se->val.status = t.status;
}

uint64_t U64(const uint8_t *b)
{
    uint64_t x = 0;
    for (int i = 0; i < 8; i++)
        x = x << 8 | b[i];
    return x;
}

void PutU64(uint8_t *b, uint64_t x)
{
    for (int i = 7; i >= 0; i--, x >>= 8)
        b[i] = (uint8_t)x;
}

bool FLiveImage(const RegImgRecord *img)
{
    for (const RegImgRecord *p = vRegImgList; p; p = p->next)
        if (p == img)
            return true;
    return false;
}

// A register variable of an outer frame: each part of the register from its
// saved copy in memory, or from the register when no callee saved it.
void FetchRegImage(SER *se, ADRT address, int size)
{
    RegImgRecord *img = RegImgFSe(se);
    // The image pointer lives in the value bytes: once a value was fetched
    // there, or after the images were freed, nothing is known any more.
    if (!img || !FLiveImage(img)) {
        memset(se->val.value, 0, sizeof se->val.value);
        se->val.status = nhtUnknown;
        return;
    }
    RegImgRecord image = *img;
    int reg = (int)(address & 0xFFFF);
    int parts = NumPartsFRegNr(reg);
    if (parts <= 1) {
        if (image.flags[0]) {
            ValFReg(&se->val, reg, size);
            return;
        }
        ADRT at = image.location[0];
        int skip = vcpuTarget->cbRegister - size;
        if (vcpuTarget->regPlacement == 2 && skip > 0)
            at = AdrtAddOffset(at, skip);
        ReadMemory(se, at, size);
        return;
    }
    // A composite register: part k is register reg + 1 + k, lowest first.
    uint64_t x = 0;
    int shift = 0, status = 0;
    for (int k = 0; k < parts && k < 4 && shift < 64; k++) {
        int part = reg + 1 + k;
        int w = GetRegisterWidth(part);
        Nht p = ZeroValue();
        p.ucSize = (uint8_t)(w > 64 ? 64 : w);
        if (image.flags[k]) {
            ValFReg(&p, part, (w + 7) / 8);
        } else {
            ReadData(&p, image.location[k]);
        }
        uint64_t bits = U64(p.value);
        if (w < 64)
            bits &= (UINT64_C(1) << w) - 1;
        x |= bits << shift;
        shift += w;
        if (p.status > status)
            status = p.status;
    }
    DiValueT d;
    PutU64(d.b, x);
    int width = size * 8 > 64 ? 64 : size * 8;
    if (se->val.fSigned)
        GdiValueTSignExtend(&d, width);
    else
        GdiValueTZeroExtend(&d, width);
    memcpy(se->val.value, d.b, sizeof d.b);
    se->val.status = status;
}

int StartBit(int containerWidth, int width, int offset)
{
    switch (vcpuTarget->bitFieldOrder) {
    case 1:
        return offset;
    case 2:
        return containerWidth - width - offset;
    default:
        Death("Internal error: bit-ordering not set.");
    }
}

// Locations Bits (in memory) and Stack (in a register).
void FetchBitField(SER *se, ADRT address)
{
    unsigned bt = BtFSe(se, 0);
    if (IsNhtFBt(bt))
        se->val = FullNhtFSe(se->val, se);
    int width = (int16_t)se->cbitField;
    int offset = se->ibitOffset < 0 ? 0 : se->ibitOffset;
    uint8_t container[8];
    int containerWidth, status;
    if (LocKindFSe(se) == lkStack) {
        RegValue r = GetReg((int)(address & 0xFFFF));
        memcpy(container, r.value.b, sizeof container);
        containerWidth = r.ucSize;
        status = r.status;
        if (!IsNhtFBt(bt)) {
            se->val.fSigned = r.fSigned;
            se->val.ucSize = r.ucSize;
        }
    } else {
        int u = MauSizeFMemSpace(MemSpaceFAdrt(address));
        if (u < 1)
            u = 1;
        address = AdrtAddOffset(address, offset / u);
        offset %= u;
        int size = CbFBt(bt);
        ReadMemory(se, address, size);
        memcpy(container, se->val.value, sizeof container);
        containerWidth = size * 8;
        status = se->val.status;
    }
    int from = StartBit(containerWidth, width, offset);
    memset(se->val.value, 0, sizeof se->val.value);
    if (width >= 1 && from >= 0)
        BitSliceFByteArray(container, 8, se->val.value, 8, from, width, 0);
    se->val.status = status;
    SetBasicTypeSe(se, bt);
    if (bt == btInt && width >= 1) {
        DiValueT d;
        memcpy(d.b, se->val.value, sizeof d.b);
        GdiValueTSignExtend(&d, width);
        memcpy(se->val.value, d.b, sizeof d.b);
    }
}

// The frame base of the current stack level; false when there is none.
bool FrameBase(ADRT *base)
{
    if (!v)
        return false;
    ADRT pc = v->adrPC, fp = 0, ap = 0;
    SymProcedure *pd = v->ppdCur;
    // Without a current function the level alone names the frame (the
    // innermost one when no level is chosen).
    int level = v->stackLevel;
    if (!pd && level < 0)
        level = 0;
    PcFpApFIpd(&pc, &fp, &ap, &pd, level);
    if (fp == 0 || fp == ADRT_NONE)
        return false;
    *base = fp;
    return true;
}

}  // namespace

Nht *ValFSe(Nht *out, SER *se)
{
    int lk = LocKindFSe(se);
    if (lk == lkInfo) {
        se->val = ZeroValue();
        return Done(out, se);
    }
    int last = LastTqFSe(se);
    if (last == tqProc || last == tqArray || SymTypeFSe(se) == stLabel) {
        if (fFValueIsNht(se))
            se->val = NhtFUInt32(se->adr);
        else
            SetValueAdrSe(se, se->adr);
        return Done(out, se);
    }
    if (IsConstSe(se))
        return Done(out, se);

    ADRT address = se->adr;
    unsigned bt = BtFSe(se, 0);
    int size = CbFSe(se);
    if (size > vcpuTarget->cbMaxValue && !FWideIntegerFits(bt, size)) {
        se->val = ZeroValue();
        return Done(out, se);
    }
    size = CbOnTargetFSe(se);

    if (bt == btEnum) {
        se->val.fSigned = 1;
        se->val.ucSize = (uint8_t)(CbFSe(se) * 8);
    } else if (!FNoValueType(bt)) {
        se->val = FullNhtFSe(se->val, se);
    }

    switch (lk) {
    case lkRegister:
        ValFReg(&se->val, (int)(address & 0xFFFF), size);
        break;
    case lkZrnLocal:
        // The slot of a user special variable, by its index.
        if (v && v->rgLv && address < (ADRT)(v->cLv > 0 ? v->cLv : 0)) {
            se->val = v->rgLv[address].val;
        } else {
            se->val = ZeroValue();
            se->val.status = nhtUnknown;
        }
        return Done(out, se);
    case lkZrnSystem: {
        const Nht *host;
        memcpy(&host, se->val.value, sizeof host);
        se->val = host ? *host : ZeroValue();
        return Done(out, se);
    }
    case lkRegImage:
        FetchRegImage(se, address, size);
        break;
    case lkBits:
    case lkStack:
        FetchBitField(se, address);
        return Done(out, se);
    default:
        if (size < 1)
            UError("Expression garbaged (usually reading from or assigning a void type variable)");
        if (bt == btStruct || bt == btUnion || bt == btClass)
            return Done(out, se);
        ReadMemory(se, address, size);
        break;
    }
    if (FQualifiedOrAdr(se, bt)) {
        SetValueAdrSe(se, UInt32FNht(se->val));
        CvtActualAdrToFlatPtr(se, size);
    }
    return Done(out, se);
}

Nht *AdrFSe(SER *se)
{
    return &se->val;
}

int AdrTargFSe(ADRT *out, const SER *se)
{
    switch (LocKindFSe(se)) {
    case lkNil:
        switch (SymTypeFSe(se)) {
        case stGSep:
        case stSeparate:
            *out = se->adr;
            return 1;
        case stMember: {
            unsigned bt = BtFSe(se, 0);
            if (bt != btStruct && bt != btUnion && bt != btClass)
                return 0;
            *out = se->adr;
            return 1;
        }
        case stLiteral:
        case stExprValue:
            *out = AdrFValueSe(se);
            return 1;
        default:
            return 0;
        }
    case lkText:
    case lkData:
    case lkBss:
    case lkBits:
    case lkUserStruct:
        *out = se->adr;
        return 1;
    case lkAbs: {
        ADRT base;
        if (!FrameBase(&base))
            return 0;
        AdrtPlusOffset(out, base, (int32_t)se->adr);
        return 1;
    }
    case lkUndefined:
        if (SymTypeFSe(se) != stLabel)
            return 0;
        *out = AdrFValueSe(se);
        return 1;
    case lkZrnLocal:
        *out = AdrFValueSe(se);
        return 1;
    default:
        return 0;
    }
}

int fFSeValidAddress(const SER *se, int flag)
{
    if (TqFSe(se, 0) != tqNil)
        return 1;
    unsigned bt = BasicTypeFSe(se);
    if (bt == btAdr)
        return 1;
    if ((bt >= btChar && bt <= btULong) || bt == btEnum)
        return flag != 1;
    return 0;
}

Nht ExtractBitField(Nht value, int from, int width)
{
    Nht r = value;
    memset(r.value, 0, sizeof r.value);
    int start = StartBit(value.ucSize, width, from);
    if (width >= 1 && start >= 0)
        BitSliceFByteArray(value.value, 8, r.value, 8, start, width, 0);
    return r;
}

DiValueT InstrValueFAdrSe(const SER *se)
{
    return ValFUInt32(FQualifiedOrAdr(se, BasicTypeFSe(se)) ? AdrFValueSe(se) : 0);
}

SER *AdrWordFNhtSe(SER *se, int flag)
{
    if (flag == 1 || FQualifiedOrAdr(se, BasicTypeFSe(se)))
        SetValueAdrSe(se, UInt32FNht(se->val));
    return se;
}

int FValueIsItsAddress(const SER *se)
{
    int tq = LastTqFSe(se);
    return tq == tqProc || tq == tqArray;
}
