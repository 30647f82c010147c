// Assignment and storing values: the assignment operator as a whole, the
// store into the object a record designates (memory, registers, register
// images, bit-fields, debugger and system variables), the bit-field merge,
// and strings placed in the program's temporary target buffer.
#include "expr/assign.h"

#include <cstring>

#include "record/process.h"
#include "expr/coerce.h"
#include "expr/lookup.h"
#include "expr/parser.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/sympos.h"
#include "cpu/frame.h"
#include "expr/modulo.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"
#include "expr/hooks.h"

namespace {

const char kUnknownValue[] = "Cannot assign an unknown value";

bool FAggregateBt(unsigned bt)
{
    return bt == btStruct || bt == btUnion || bt == btClass;
}

bool FAggregateSe(const SER *se)
{
    return TqFSe(se, 0) == tqNil && FAggregateBt(BasicTypeFSe(se));
}

// Objects whose address word is a target address: not registers, register
// images, bit-fields, dead objects or the debugger's own variables.
bool FInTargetMemory(const SER *se)
{
    switch (LocKindFSe(se)) {
    case lkRegister: case lkRegImage: case lkZrnLocal: case lkZrnSystem: case lkInfo: case lkBits: case lkStack:
        return false;
    default:
        return true;
    }
}

// The home record of a debugger variable (its index in the process record's
// table); null when the index names none.
SER *LvSlot(const SER *se)
{
    if (!v || !v->rgLv || se->adr >= (ADRT)(v->cLv > 0 ? v->cLv : 0))
        return nullptr;
    return &v->rgLv[se->adr];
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

Nht NhtFU64(uint64_t x, int width)
{
    Nht n{};
    n.ucSize = (uint8_t)(width > 64 ? 64 : width);
    PutU64(n.value, x);
    return n;
}

bool FLiveImage(const RegImgRecord *img)
{
    for (const RegImgRecord *p = vRegImgList; p; p = p->next)
        if (p == img)
            return true;
    return false;
}

// A register variable of an outer frame: each part goes to the register
// when no callee saved it, else to its saved copy in memory.
void WriteRegImage(SER *dst, SER *src, int size)
{
    RegImgRecord *img = RegImgFSe(dst);
    if (!img || !FLiveImage(img))
        UError("The saved registers of %s are no longer known", dst->name ? dst->name : "the variable");
    int reg = (int)(dst->adr & 0xFFFF);
    int parts = NumPartsFRegNr(reg);
    if (parts <= 1) {
        if (img->flags[0]) {
            StoreReg(dst, src);
            return;
        }
        ADRT at = img->location[0];
        int skip = vcpuTarget->cbRegister - size;
        if (vcpuTarget->regPlacement == 2 && skip > 0)
            at = AdrtAddOffset(at, skip);
        Nht n = src->val;
        n.ucSize = (uint8_t)(size * 8 > 64 ? 64 : size * 8);
        WriteData(at, &n);
        return;
    }
    // A composite register: part k is register reg + 1 + k, lowest first.
    uint64_t x = U64(src->val.value);
    int bits = src->val.ucSize;
    if (bits > 0 && bits < 64 && src->val.fSigned && (x >> (bits - 1) & 1))
        x |= ~((UINT64_C(1) << bits) - 1);
    int shift = 0;
    for (int k = 0; k < parts && k < 4 && shift < 64; k++) {
        int part = reg + 1 + k;
        int w = GetRegisterWidth(part);
        uint64_t piece = x >> shift;
        if (w < 64)
            piece &= (UINT64_C(1) << w) - 1;
        if (img->flags[k]) {
            RegValue r{};
            r.ucSize = (uint8_t)w;
            PutU64(r.value.b, piece);
            PutReg(part, r);
        } else {
            Nht n = NhtFU64(piece, w);
            WriteData(img->location[k], &n);
        }
        shift += w;
    }
}

// Bit-fields: in a memory word (Bits) or in a register (Stack). The
// container is read, the field's slice replaced, and the container written
// back whole.
void WriteBitField(SER *dst, SER *src, ADRT address)
{
    unsigned bt = BtFSe(dst, 0);
    if (IsNhtFBt(bt))
        dst->val = FullNhtFSe(dst->val, dst);
    int offset = dst->ibitOffset < 0 ? 0 : dst->ibitOffset;
    int width = (int16_t)dst->cbitField;
    bool inRegister = LocKindFSe(dst) == lkStack;
    Nht container;
    if (inRegister) {
        RegValue r = GetReg((int)(address & 0xFFFF));
        container = Nht{};
        container.ucSize = r.ucSize;
        container.status = r.status;
        memcpy(container.value, r.value.b, sizeof container.value);
    } else {
        int u = MauSizeFMemSpace(MemSpaceFAdrt(address));
        if (u < 1)
            u = 1;
        address = AdrtAddOffset(address, offset / u);
        offset %= u;
        int size = CbFBt(bt);
        container = dst->val;
        container.ucSize = (uint8_t)(size * 8 > 64 ? 64 : size * 8);
        memset(container.value, 0, sizeof container.value);
        ReadData(&container, address);
    }
    // Written back, a container nobody could read would replace the
    // neighbouring fields with zeros.
    if (container.status == nhtUnknown)
        UError("Cannot assign to a bit-field whose word cannot be read");
    Coerce(vseCnUInt, src);
    Nht merged = InsertBitField(container, offset, width, src->val);
    if (inRegister) {
        SER m = *vseCnUnsignedNht;
        m.val = merged;
        m.val.fSigned = 0;
        StoreReg(dst, &m);
    } else {
        WriteData(address, &merged);
    }
}

// A debugger variable takes the source's type; an array becomes a pointer
// to its first element.
void TakeSourceType(SER *dst, const SER *src)
{
    CopyTy(dst, src);
    if (TqFSe(dst, 0) == tqArray) {
        RemoveTq(dst);
        AddTq(dst, tqPtr);
    }
    if (TqFSe(dst, 0) != tqNil || BasicTypeFSe(dst) == btAdr)
        SetValueAdrSe(dst, src->adr);
    dst->ty[0] &= ~tyConst;
    int cb = TqFSe(src, 0) == tqNil ? CbFSe(src) : CbFSe(dst);
    if (cb > vcpuTarget->cbMaxValue)
        UError("You may not assign more than %d bytes to a special variable", cb);
    // In the untaken branch of a conditional the variable keeps its type
    // as it keeps its value. The slot keeps the name it owns: the record
    // stored through may be an unnamed result still located in the slot
    // (the value of x--).
    SER *slot = LvSlot(dst);
    if (slot && !vfInFalse) {
        const char *name = slot->name;
        *slot = *dst;
        slot->name = name;
    }
}

bool FMixesScalarAndAggregate(const SER *dst, const SER *src)
{
    unsigned btD = BasicTypeFSe(dst), btS = BasicTypeFSe(src);
    int tqD = TqFSe(dst, 0), tqS = TqFSe(src, 0);
    bool mix = (btD != btS && (btD == btStruct || btD == btClass || btS == btStruct || btS == btClass)) ||
               (tqD != tqS && (tqD == tqArray || tqS == tqArray));
    return mix && !(btD == btS && tqD == tqPtr && tqS == tqArray);
}

// Objects copied in target memory rather than through the value part: those
// larger than a value, and aggregates from aggregates (whose value part is
// never read).
bool FBlockAssignment(const SER *dst, const SER *src)
{
    if (!FInTargetMemory(dst))
        return false;
    if (CbFSe(dst) > vcpuTarget->cbMaxValue)
        return true;
    return FAggregateSe(dst) && FAggregateSe(src) && FInTargetMemory(src);
}

void MoveBlock(SER *dst, SER *src)
{
    if (IsConstSe(dst))
        UError("You may not assign to a constant");
    long cbDst = CbFSe(dst), cbSrc = CbFSe(src), n = cbDst;
    if (cbSrc != cbDst) {
        Xprintf("Warning: X=Y: X is %ld bytes and Y is %ld bytes\n", cbDst, cbSrc);
        n = Min(cbDst, cbSrc);
        Xprintf("  Moving %ld bytes\n", n);
    }
    Coerce(dst, src);
    BlockTransfer(dst->adr, src->adr, n);
}

// An aggregate stored into a scalar gives its leading bytes (as a union's
// members all start there); its value part is never read otherwise.
void ReadAggregateValue(const SER *dst, SER *src)
{
    if (!FAggregateSe(src) || FAggregateSe(dst) || !FInTargetMemory(src))
        return;
    int cb = (int)Min(CbFSe(src), CbFSe(dst));
    if (cb < 1 || cb > vcpuTarget->cbMaxValue)
        return;
    Nht n{};
    n.ucSize = (uint8_t)(cb * 8);
    ReadData(&n, src->adr);
    src->val = n;
}

}  // namespace

void Assign(SER *dst, SER *src)
{
    // Names the parser has not bound yet are bound first: every step below
    // needs the objects' types and locations.
    GetAdr(dst);
    GetAdr(src);
    if (LocKindFSe(dst) == lkInfo) {
        WriteMsg("Can't assign value to dead object\n");
        return;
    }
    if (BasicTypeFSe(src) == btNil && TqFSe(src, 0) == tqNil)
        UError("You may not assign from a void type object");
    if (LocKindFSe(src) == lkZrnSystem && TqFSe(src, 0) == tqArray)
        UError("You may not assign from a host system string/array");
    if (LocKindFSe(dst) == lkZrnLocal)
        TakeSourceType(dst, src);
    // Unions are left out: a union may be stored as a scalar and back.
    if (FMixesScalarAndAggregate(dst, src)) {
        Xprintf("You may not mix assignment of a scalar and an aggregate\n");
        return;
    }
    GetOrig(src);
    if (LocKindFSe(dst) == lkZrnSystem && TqFSe(dst, 0) == tqArray && !IsConstSe(dst) && TqFSe(src, 0) == tqArray)
        UError("Assigning system special variables is obsolete.\nUse the opt command instead\n");
    if (!vfInFalse) {
        if (FBlockAssignment(dst, src)) {
            MoveBlock(dst, src);
        } else {
            ReadAggregateValue(dst, src);
            if (src->val.status == nhtUnknown)
                UError(kUnknownValue);
            WriteModuloModifier(dst, src);
            Coerce(dst, src);
            WriteVal(dst, src);
        }
    }
    if (LocKindFSe(dst) == lkRegister && dst->adr == REG_PC && v) {
        SetPosition(v->adrPC);
        SetMark(v->iline);
        ShowPosition(31);
    }
    if (expr_hooks.instrument_started() && vfWindows && !vfWinUpdate)
        expr_hooks.post_run(1);
}

void WriteVal(SER *dst, SER *src)
{
    if (dst->ty[0] & tyRelease)
        dst->ty[0] &= ~(tyRelease | tyConst);
    if (IsConstSe(dst) || TqFSe(dst, 0) == tqArray)
        UError("You may not assign to a constant");
    // A value the guarded conversions could not produce is not written.
    if (src->val.status == nhtUnknown)
        UError(kUnknownValue);
    if (SymTypeFSe(dst) == stExprValue && LocKindFSe(dst) != lkRegister)
        SetSymTypeSe(dst, stGSep);
    ADRT address = dst->adr;
    int size = CbFSe(dst);
    switch (LocKindFSe(dst)) {
    case lkRegister:
        StoreReg(dst, src);
        dst->val = src->val;
        break;
    case lkZrnLocal:
        if (SER *slot = LvSlot(dst))
            slot->val = src->val;
        dst->val = src->val;
        break;
    case lkZrnSystem: {
        // The host value's pointer is held in the value bytes.
        Nht *host;
        memcpy(&host, dst->val.value, sizeof host);
        if (host)
            *host = src->val;
        break;
    }
    case lkRegImage:
        WriteRegImage(dst, src, size);
        break;
    case lkBits:
    case lkStack:
        WriteBitField(dst, src, address);
        break;
    default:
        if (size < 1)
            UError("Expression garbaged (usually an attempt to assign to a void type variable)");
        WriteScalarToTarget(dst, src, address, size);
        dst->val = src->val;
        break;
    }
}

Nht InsertBitField(Nht value, int from, int width, Nht src)
{
    int start;
    switch (vcpuTarget ? vcpuTarget->bitFieldOrder : 0) {
    case 1:
        start = from;
        break;
    case 2:
        start = value.ucSize - width - from;
        break;
    default:
        Death("Internal error: bit-ordering not set.");
    }
    // A field that does not lie inside its container changes nothing.
    if (width < 1 || start < 0 || start + width > 64)
        return value;
    ReplaceBitSliceInByteArray(value.value, (int)sizeof value.value, src.value, (int)sizeof src.value, start, width);
    return value;
}

ADRT AdrFStore(const char *data, int len)
{
    if (v->adrStrBufNext == ADRT_NONE) {
        DisplayNote("Cannot store string: Quorvex temp buffer not linked into program being debugged");
        UError("Compile and link with '-g' and be sure to reserve target memory for the temp buffer in the "
               "locator description file.\nExample:   reserved label=qpkbuffer length=15;");
    }
    if (len < 0)
        len = 0;
    auto reachesLimit = [&] { return (uint64_t)OffsetFAdrt(v->adrStrBufNext) + (uint64_t)len >= OffsetFAdrt(v->adrStrBufEnd); };
    if (reachesLimit()) {
        v->adrStrBufNext = v->adrStrBufStart;
        if (reachesLimit())
            UError("Too much data for Quorvex temp buffer in target memory.\nIncrease length 'qpkbuffer' in PWZ or "
                   "the locator description file.");
    }
    ADRT start = v->adrStrBufNext;
    AdrtPlusOffset(&v->adrStrBufNext, start, len);
    for (int i = 0; i < len; i++) {
        ADRT a = AdrtFMemSpaceOffset(MemSpaceFAdrt(start), OffsetFAdrt(start) + (uint32_t)i);
        DiAddrT d = DiAddrTFAdrt(a);
        Nht byte = NhtFUInt32((uint8_t)data[i]);
        byte.ucSize = 8;
        PutNht(&d, &byte);
    }
    return start;
}

void WriteScalarToTarget(SER *dst, SER *src, ADRT address, int size)
{
    bool pointer = BasicTypeFSe(dst) == btAdr || TqFSe(dst, 0) == tqPtr;
    bool shortPtr = fShortPtrFSeIdx(dst, 0) != 0;
    if ((pointer && size == 2) || shortPtr) {
        Coerce(shortPtr && v->pq.scheme == 3 ? vseCnUChar : vseCnUInt, src);
        Nht n = src->val;
        n.ucSize = (uint8_t)(size * 8 > 64 ? 64 : size * 8);
        WriteData(address, &n);
        Coerce(vseCnAdr, src);
        return;
    }
    SER copy = *src;
    CvtPtrToMemRepr(&copy, size);
    Nht n = copy.val;
    if (TqFSe(&copy, 0) != tqNil || BasicTypeFSe(&copy) == btAdr) {
        DiValueT d = ValFUInt32((uint32_t)AdrFValueSe(&copy));
        n = Nht{};
        memcpy(n.value, d.b, sizeof n.value);
        int w = CbFSe(&copy) * 8;
        // A circular-buffer pointer is followed by its modifier, which is
        // written on its own: the store covers the address half only.
        if ((copy.ty[0] & tyCirc) && TqFSe(&copy, 0) == tqPtr)
            w /= 2;
        n.ucSize = (uint8_t)(w > 64 ? 64 : w);
    }
    WriteData(address, &n);
}
