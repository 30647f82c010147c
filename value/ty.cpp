// Type qualifier levels, type sizes on the target and the pointer-qualifier
// scheme's rules for pointer width and memory qualifiers, and the placing
// of a member inside its aggregate.
#include "value/ty.h"

#include <climits>

#include "record/process.h"
#include "support/error.h"
#include "support/output.h"
#include "value/hooks.h"

namespace {

// The current process record's scheme; 4, the memory model of this target
// that every record is created with, while there is no record.
int PqScheme()
{
    return v ? v->pq.scheme : 4;
}

void CheckLevel(const char *what, int level)
{
    if (level < 0 || level > 5)
        Death("%s out of bounds (%d)", what, level);
}

int CpuSize(int8_t cb)
{
    return cb;
}

void SetTq(SER *se, int level, unsigned tq)
{
    if (level == 5)
        se->ty[1] = (se->ty[1] & ~(UINT32_C(3) << 30)) | (uint32_t)(tq & 3) << 30;
    else
        se->ty[0] = (se->ty[0] & ~(UINT32_C(3) << (9 - 2 * level))) | (uint32_t)(tq & 3) << (9 - 2 * level);
}

void SetPq(SER *se, int level, int pq)
{
    int shift = 23 - 2 * level;
    se->ty[0] = (se->ty[0] & ~(UINT32_C(3) << shift)) | ((uint32_t)pq & 3) << shift;
}

// The highest used level, -1 for an unqualified type.
int LastLevel(const SER *se)
{
    int level = -1;
    while (level < 5 && TqFSe(se, level + 1) != tqNil)
        level++;
    return level;
}

struct SchemeBounds {
    int16_t low, lim;
};

const SchemeBounds rgSchemeBounds[] = {
    {0, 0}, {0, 4}, {0, 5}, {0, 3}, {1, 11}, {1, 5}, {1, 13}, {1, 5}, {1, 5}, {1, 3},
};

int FQualifiedOrAdr(const SER *se)
{
    return TqFSe(se, 0) != tqNil || BasicTypeFSe(se) == btAdr;
}

// The memory space of an object's address word, the stack space for a word
// without a valid space.
int SpaceOrStack(ADRT a)
{
    int space = MemSpaceFAdrt(a);
    return space == 0 || space > get_RMEM_max() ? get_stack_mem_space() : space;
}

int BytesPerUnit(int space)
{
    int b = MauSizeFMemSpace(space) / 8;
    return b < 1 ? 1 : b;
}

}  // namespace

int TqFSe(const SER *se, int level)
{
    CheckLevel("tq", level);
    if (level == 5)
        return (int)((se->ty[1] >> 30) & 3);
    return (int)((se->ty[0] >> (9 - 2 * level)) & 3);
}

int PqFSe(const SER *se, int level)
{
    CheckLevel("pq", level);
    return (int)((se->ty[0] >> (23 - 2 * level)) & 3);
}

int LastTqFSe(const SER *se)
{
    int level = LastLevel(se);
    return level < 0 ? tqNil : TqFSe(se, level);
}

SER *AddTqPq(SER *se, unsigned tq, int pq)
{
    int level = LastLevel(se) + 1;
    if (level > 5)
        UError("Type of %s is too complex", se->name ? se->name : "");
    SetTq(se, level, tq);
    SetPq(se, level, pq);
    return se;
}

SER *AddTq(SER *se, unsigned tq)
{
    int level = LastLevel(se) + 1;
    if (level > 5)
        UError("Type of %s is too complex", se->name ? se->name : "");
    SetTq(se, level, tq);
    return se;
}

int RemoveTq(SER *se)
{
    int level = LastLevel(se);
    if (level < 0)
        return tqNil;
    int tq = TqFSe(se, level);
    SetTq(se, level, tqNil);
    SetPq(se, level, 0);
    if (level == 0)
        se->ty[0] &= ~tyCirc;
    return tq;
}

unsigned BtFSe(const SER *se, int level)
{
    return TqFSe(se, level) != tqNil ? (unsigned)btAdr : BasicTypeFSe(se);
}

int fShortPtrFSeIdx(const SER *se, int level)
{
    if (TqFSe(se, level) != tqPtr)
        return 0;
    int pq = PqFSe(se, level);
    switch (PqScheme()) {
    case 3:
        return pq == 1;
    case 7:
        return pq == 2 || pq == 3;
    case 8:
        return pq == 2;
    default:
        return 0;
    }
}

int CbFBt(unsigned bt)
{
    const CpuTarget *cpu = vcpuTarget;
    switch (bt) {
    case btAdr:
        return CpuSize(cpu->cbPointer);
    case btChar:
    case btUChar:
        return CpuSize(cpu->cbChar);
    case btShort:
    case btUShort:
        return CpuSize(cpu->cbShort);
    case btInt:
    case btUInt:
    case btEnum:
        return CpuSize(cpu->cbInt);
    case btLong:
    case btULong:
        return CpuSize(cpu->cbLong);
    case btFloat:
        return CpuSize(cpu->cbFloat);
    case btDouble:
    case btHwFpDouble:
        return CpuSize(cpu->cbDouble);
    case btStruct:
    case btUnion:
    case btTypedef:
    case btClass:
        UError("illegal basic type specified (%d)", (int)bt);
    case btHuge:
        return 1;
    case btFract:
        return CpuSize(cpu->cbFract);
    case btLongFract:
        return CpuSize(cpu->cbLongFract);
    case btShortFract:
        return CpuSize(cpu->cbShortFract);
    case btNht:
        UError("Cannot take size of basic type NHT");
    case btLongLong:
    case btULongLong:
        return CpuSize(cpu->cbLongLong);
    case btLongDouble:
        return CpuSize(cpu->cbLongDouble);
    case btFastFloat:
        return CpuSize(cpu->cbFastFloat);
    case btFastDouble:
        return CpuSize(cpu->cbFastDouble);
    case btAccum:
        return CpuSize(cpu->cbAccum);
    default:  // void, bit, the packed types, numbers above 33
        return 0;
    }
}

int CBitsFBtTqPq(const SER *se, int level)
{
    int tq = TqFSe(se, level);
    unsigned bt = BasicTypeFSe(se);
    int ptr = CpuSize(vcpuTarget->cbPointer);
    if (bt != btAdr && tq == tqNil)
        return CbFBt(bt) * 8;
    if (bt != btAdr && (tq == tqProc || tq == tqArray))
        return ptr * 8;
    int pq = PqFSe(se, level);
    switch (PqScheme()) {
    case 0:
        return ptr * 8;
    case 1:
        return pq == 1 || pq == 3 ? CbFBt(btUInt) * 8 : ptr * 8;
    case 2:
        return pq == 1 || pq == 3 ? CbFBt(btUChar) * 8 : CbFBt(btUShort) * 8;
    case 3:
        return pq == 1 ? CbFBt(btUChar) * 8 : pq == 0 ? CbFBt(btUShort) * 8 : ptr * 8;
    case 4:
        return level == 0 && (se->ty[0] & tyCirc) ? ptr * 16 : ptr * 8;
    case 6:
        return CbFBt(btUShort) * 8;
    case 7:
        return pq == 0 ? 23 : pq == 1 ? 24 : 16;
    case 8:
        return pq == 1 || pq == 3 ? 32 : pq == 2 ? 16 : -1;
    case 9:
        return pq == 1 ? 16 : pq == 2 ? 32 : -1;
    default:
        return -1;
    }
}

int CbFSe(const SER *se)
{
    if (!se)
        return 0;
    if (SymTypeFSe(se) == stLabel)
        return CpuSize(vcpuTarget->cbPointer);
    unsigned bt = BasicTypeFSe(se);
    int64_t c;
    switch (bt) {
    case btNht:
        c = se->val.ucSize / 8;
        break;
    case btStruct:
    case btUnion:
    case btClass: {
        int lk = LocKindFSe(se);
        if (lk == lkRegister) {
            c = value_hooks.register_width((int)(se->adr & 0xFFFF)) / 8;
            break;
        }
        // The aggregate's size is in memory units of the space it lives in.
        int space = lk == lkAbs ? get_stack_mem_space()
                    : lk == lkZrnLocal ? MemSpaceFAdrt(AdrFValueSe(se))
                                       : MemSpaceFAdrt(se->adr);
        c = (int64_t)sym_unsigned_constant_value(se->tyRef) * (MauSizeFMemSpace(space) / 8);
        if (space == 4)
            c /= 2;
        break;
    }
    case btEnum:
        // Without a type description an enum has the int size.
        c = se->tyRef ? (int64_t)sym_unsigned_constant_value(se->tyRef) : CbFBt(btEnum);
        break;
    default:
        c = CbFBt(bt);
        break;
    }
    if (TqFSe(se, 0) != tqNil) {
        // Walk from the outermost constructor: arrays multiply, the first
        // pointer or function ends the walk with a pointer's size.
        uint64_t g = 1;
        int cursor = 0;
        for (int level = 5; level >= 0; level--) {
            int tq = TqFSe(se, level);
            if (tq == tqNil)
                continue;
            if (tq == tqArray) {
                // Bounds are kept for four array levels; deeper ones count once.
                uint64_t count = cursor < 4 ? (uint64_t)se->rgBound[cursor] + 1 : 1;
                cursor++;
                g = g * count > (uint64_t)INT_MAX ? (uint64_t)INT_MAX + 1 : g * count;
                continue;
            }
            c = (CBitsFBtTqPq(se, level) + 7) / 8;
            break;
        }
        if (g > 1) {
            c = LongRound((long)c, CbFBt(btInt));
            uint64_t size = (uint64_t)(c < 0 ? 0 : c) * g;
            return size > (uint64_t)INT_MAX ? INT_MAX : (int)size;
        }
    }
    return c > INT_MAX ? INT_MAX : (int)c;
}

int CbFBtTqPq(const SER *se, int level)
{
    int bits = CBitsFBtTqPq(se, level);
    return bits < 0 ? -1 : (bits + 7) / 8;
}

int CbFBitfieldSe(const SER *se)
{
    if (!se)
        return 0;
    SER copy = *se;
    SetLocKindSe(&copy, lkData);
    return CbFSe(&copy);
}

int CbOnTargetFSe(const SER *se)
{
    int size = CbFSe(se);
    if (se && PqScheme() == 2 && TqFSe(se, 0) != tqNil && size == 4) {
        int pq = PqFSe(se, 0);
        return pq == 1 || pq == 3 ? 1 : 2;
    }
    return size;
}

int value_of_C_object_is_its_address(const SER *se)
{
    int tq = TqFSe(se, 0);
    return tq == tqPtr || tq == tqProc || tq == tqArray || SymTypeFSe(se) == stLabel;
}

int MauFSe(const SER *se, int flag)
{
    if (!se)
        return 0;
    int stackBytes = BytesPerUnit(get_stack_mem_space());
    if (flag && value_of_C_object_is_its_address(se))
        return CpuSize(vcpuTarget->cbPointer) / stackBytes;
    int size = CbFSe(se);
    if (size < 1)
        return size;
    if (SymTypeFSe(se) == stLabel)
        return size / stackBytes;
    int space;
    switch (LocKindFSe(se)) {
    case lkNil:
        space = SymTypeFSe(se) == stGSep    ? SpaceOrStack(se->adr)
                : SymTypeFSe(se) == stMember ? SpaceOrStack(AdrFValueSe(se))
                                             : get_stack_mem_space();
        break;
    case lkText:
    case lkData:
    case lkBss:
    case lkUserStruct:
        space = SpaceOrStack(se->adr);
        break;
    case lkAbs:
    case lkUndefined:
    case lkZrnLocal:
    case lkBits:
    case lkZrnSystem:
        space = get_stack_mem_space();
        break;
    default:  // registers, register images, dead variables, register bit-fields
        return size;
    }
    int units = size / BytesPerUnit(space);
    return units < 1 ? 1 : units;
}

void InitPtrQualifiers(PRR *prr, int scheme)
{
    if (scheme < 0 || scheme > 9)
        Death("InitPtrQualifiers: illegal pointer qualifier scheme: %d\n", scheme);
    prr->pq.scheme = (int16_t)scheme;
    prr->pq.pqLow = rgSchemeBounds[scheme].low;
    prr->pq.pqLim = rgSchemeBounds[scheme].lim;
}

int pqFProc(void)
{
    int scheme = PqScheme();
    switch (scheme) {
    case 0: case 1: case 3: case 4: case 5: case 7:
        return 0;
    case 2: case 9:
        return 2;
    case 6:
        return 3;
    case 8:
        return 1;
    default:
        Death("pqFProc: illegal pointer qualifier scheme: %d\n", scheme);
    }
}

int pqFPtr(int far)
{
    int scheme = PqScheme();
    switch (scheme) {
    case 0: case 4: case 5: case 7: case 9:
        return 0;
    case 1: case 2:
        return far ? 0 : 1;
    case 3:
        return far ? -1 : 1;
    case 6:
        return far ? 8 : 0;
    case 8:
        return far ? 3 : 2;
    default:
        Death("pqFPtr: illegal pointer qualifier scheme: %d\n", scheme);
    }
}

int pqFPqPq(int a, int b)
{
    int scheme = PqScheme();
    switch (scheme) {
    case 0:
        return 0;
    case 1: case 2: case 6:
        return a | b;
    case 3: case 4:
        return a > b ? a : b;
    case 5: case 8: case 9:
        return a ? a : b;
    case 7:
        if (a && b && a != b)
            Xprintf("Warning: more than 1 mem qualifier assignment for one object\nin the symbolic debug info\n");
        return b ? b : a;
    default:
        Death("pqFPqPq: illegal pointer qualifier scheme: %d\n", scheme);
    }
}

SER *CvtActualAdrToFlatPtr(SER *se, int)
{
    if (!FQualifiedOrAdr(se))
        return se;
    uint32_t n = UInt32FNht(se->val);
    switch (PqScheme()) {
    case 4:
        SetValueAdrSe(se, AdrtFMemSpaceOffset(PqFSe(se, 0) + 1, n));
        break;
    case 3: {
        int pq = PqFSe(se, 0);
        uint32_t keep = pq == 1 ? 0xFF : pq == 2 ? 0xFFFFFFFF : 0xFFFF;
        SetValueAdrSe(se, AdrtFMemSpaceOffset(1, n & keep));
        break;
    }
    default:
        break;
    }
    return se;
}

SER *CvtPtrToMemRepr(SER *se, int)
{
    if (PqScheme() != 7 || !FQualifiedOrAdr(se))
        return se;
    switch (PqFSe(se, 0)) {
    case 2:
    case 3:
        se->val.ucSize = 16;
        break;
    case 1:
        se->val.ucSize = 24;
        break;
    default: {
        uint32_t o = OffsetFAdrt(AdrFValueSe(se));
        uint32_t packed = o < 0x8000 ? o : ((o & 0x7f8000) << 1) | 0x8000 | (o & 0x7fff);
        DiValueT d = ValFUInt32(packed);
        for (int i = 0; i < 8; i++)
            se->val.value[i] = d.b[i];
        se->val.ucSize = 24;
        break;
    }
    }
    return se;
}

SER *CvtPtrToActualAdr(SER *se)
{
    return se;
}

int pqFMemQual(int code)
{
    int scheme = PqScheme();
    switch (scheme) {
    case 0:
        return 0;
    case 1:
        return code != 0 ? 2 : 0;
    case 2:
        return code == 0 || code == 3 || code == 4 ? 3 : code == 1 ? 2 : 0;
    case 3:
        return code == 1 ? 1 : code == 2 ? 2 : 0;
    case 4:
        switch (code) {
        case 2: case 6: case 9:
            return 1;
        case 3: case 7: case 10:
            return 2;
        case 4: case 8:
            return 3;
        default:
            return 0;
        }
    case 7:
        return code == 2 ? 1 : code == 3 ? 2 : code == 4 ? 3 : 0;
    default:
        Death("pqFMemQual: illegal pointer qualifier scheme: %d\n", scheme);
    }
}

SER *AdjustFieldOffset(SER *aggregate, SER *member)
{
    int space = MemSpaceFAdrt(aggregate->adr);
    switch (LocKindFSe(member)) {
    case lkBits: {
        int u = MauSizeFMemSpace(space);
        if (u < 1)
            u = 1;
        uint32_t bits = member->ibitOffset < 0 ? 0 : (uint32_t)member->ibitOffset;
        AdrtPlusOffset(&member->adr, aggregate->adr, (int32_t)(bits / (uint32_t)u));
        member->ibitOffset = (int32_t)(bits % (uint32_t)u);
        break;
    }
    case lkNil: {
        int unit2 = MauSizeFMemSpace(2);
        int r = unit2 > 0 ? MauSizeFMemSpace(space) / unit2 : 1;
        if (r < 1)
            r = 1;
        uint32_t offset = member->adr;
        AdrtPlusOffset(&member->adr, aggregate->adr, (int32_t)(offset / (uint32_t)r));
        break;
    }
    default:
        break;
    }
    return aggregate;
}
