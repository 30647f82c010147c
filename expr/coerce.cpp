// Result types of the operators and value conversion between types.
#include "expr/coerce.h"

#include <cmath>
#include <cstring>

#include "expr/fpcvt.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "target/adr.h"
#include "value/fract.h"

// Picks the type an operator's result takes and converts values in place between types.
// ResTyFOperands and AdjustFractResultBt settle only the type; Coerce changes the value as well,
// working on the value bytes for integers and through a host double for floating and fractional
// targets. CopyTyAndStoreValueAccordingly is the lighter path, which retypes a record and moves
// its value between number and address form without numeric conversion. Both converters rest on
// one rule: a number lives in val.value, an address in val.fSigned.
int (*math_valid_binary_operation)(const char *op, const SER *a, const SER *b) = nullptr;

namespace {

// value[0] is the most significant byte whatever the host's byte order.
uint64_t RawNht(const Nht &n)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; i++)
        u = (u << 8) | n.value[i];
    return u;
}

void SetRawNht(Nht *n, uint64_t u)
{
    for (int i = 7; i >= 0; i--) {
        n->value[i] = (uint8_t)u;
        u >>= 8;
    }
}

// The eight value bytes hold the low `bits` bits extended by sign or zeros.
void ExtendNht(Nht *n, int bits, int fSigned)
{
    // This also keeps the shift below defined, since a 64-bit one may not be shifted by 64.
    if (bits <= 0 || bits >= 64)
        return;
    uint64_t u = RawNht(*n), mask = (UINT64_C(1) << bits) - 1;
    // With bits 8, the byte 0xF0 becomes 0xFFFFFFFFFFFFFFF0 when signed and stays 0xF0 when not.
    if (fSigned && (u >> (bits - 1) & 1))
        u |= ~mask;
    else
        u &= mask;
    SetRawNht(n, u);
}

bool AddressLike(const SER *se)
{
    return TqFSe(se, 0) != tqNil || BasicTypeFSe(se) == btAdr;
}

// Held as a wide integer with an unsigned value, or an unsigned basic type.
bool UnsignedOperand(const SER *se)
{
    unsigned bt = BasicTypeFSe(se);
    if (IsNhtFBt(bt) && se->val.fSigned == 0)
        return true;
    return bt == btUChar || bt == btUShort || bt == btUInt || bt == btULong || bt == btULongLong;
}

// A host double as a signed 32-bit number, truncated toward zero; values
// beyond the range give its nearest end, a NaN gives 0.
int32_t Int32FDouble(double d)
{
    // Tested first because a NaN fails both range comparisons and would reach the cast, which is
    // undefined for it.
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)d;
}

void SetConstFlag(SER *se, bool cn)
{
    if (cn)
        se->ty[0] |= tyConst;
    else
        se->ty[0] &= ~tyConst;
}

}  // namespace

// Gives 0 and leaves result untouched unless both operands are scalars. An address operand beats a
// number; otherwise the wider operand's type wins.
int ResTyFOperands(SER *result, const SER *a, const SER *b)
{
    if (!FScalarSe(a) || !FScalarSe(b))
        return 0;
    bool adrA = AddressLike(a), adrB = AddressLike(b);
    if (adrA || adrB) {
        const SER *chosen;
        // Of two addresses the wider is taken, and b on a tie.
        if (adrA != adrB)
            chosen = adrA ? a : b;
        else
            chosen = CbFBtTqPq(a, 0) > CbFBtTqPq(b, 0) ? a : b;
        CopyTy(result, chosen);
        // One qualifier comes off as well, so a single-level pointer yields a plain address.
        SetBasicTypeSe(result, btAdr);
        RemoveTq(result);
        return 1;
    }
    int cbA = CbFSe(a), cbB = CbFSe(b);
    unsigned btA = BasicTypeFSe(a), btB = BasicTypeFSe(b);
    const SER *chosen;
    if (cbA != cbB) {
        chosen = cbA > cbB ? a : b;
    } else {
        // At equal size the lower basic type wins, except that a signed integer yields to an
        // unsigned partner: int with unsigned int gives unsigned int.
        const SER *lo = btA < btB ? a : b, *hi = btA > btB ? a : b;
        unsigned btLo = BasicTypeFSe(lo);
        if (btLo == btChar || btLo == btShort || btLo == btInt || btLo == btLong || btLo == btLongLong)
            chosen = UnsignedOperand(hi) ? hi : lo;
        else
            chosen = lo;
    }
    CopyTy(result, chosen);
    AdjustFractResultBt(result, btA, btB);
    return 1;
}

SER *AdjustFractResultBt(SER *result, unsigned a, unsigned b)
{
    // When exactly one operand is fractional, the result takes the other operand's basic type.
    bool fa = ArithKindFBt(a) == 2, fb = ArithKindFBt(b) == 2;
    if (fa != fb)
        SetBasicTypeSe(result, fa ? b : a);
    return result;
}

// Only the record is built: the pointer's value becomes the object's address, and target memory is
// not read here.
SER DerefSe(const SER *pointer)
{
    SER se = *pointer;
    SetLocKindSe(&se, lkUserStruct);
    se.adr = AdrFValueSe(pointer);
    RemoveTq(&se);
    se.ty[0] &= ~tyConst;
    if (SymTypeFSe(&se) == stLabel || SymTypeFSe(&se) == stLiteral)
        SetSymTypeSe(&se, stExprValue);
    return se;
}

SER *ResFUnaryOp(SER *result, SER *x)
{
    *result = *x;
    if (BasicTypeFSe(x) == btEnum) {
        // The operand itself is converted too, so x is no longer an enum afterwards.
        Coerce(vseCnUInt, x);
        result->val = x->val;
        SetBasicTypeSe(result, btUInt);
    }
    result->name = nullptr;
    SetSymTypeSe(result, stExprValue);
    result->ty[0] |= tyConst;
    return result;
}

void Coerce(const SER *t, SER *x)
{
    if (!t || !x)
        return;
    // Constness belongs to x, not to t: it is saved here and restored after CopyTy.
    bool cn = IsConstSe(x);
    unsigned tb = BtFSe(t, 0), sb = BtFSe(x, 0);
    if (tb == btAdr) {
        // An address is an unsigned number: a signed source goes through its
        // unsigned twin first.
        const SER *twin = nullptr;
        switch (UnsignedBtFEnumSe(x, sb)) {
        case btChar: twin = vseUChar; break;
        case btShort: twin = vseUShort; break;
        case btInt: twin = vseUInt; break;
        case btLong: case btFloat: case btDouble: case btLongDouble: twin = vseULong; break;
        case btLongLong: twin = vseULongLong; break;
        case btNht: x->val.fSigned = 0; break;
        default: break;
        }
        // The twin is not an address type, so this recursion goes one level deep.
        if (twin) {
            Coerce(twin, x);
            sb = BtFSe(x, 0);
        }
    }
    int cbSrc = CbFSe(x);
    // x->val is cleared below, so later steps read the source from this copy.
    SER orig = *x;
    Nht v = x->val;
    ZeroBlock(&x->val, sizeof x->val);
    tb = UnsignedBtFEnumSe(t, tb);
    sb = UnsignedBtFEnumSe(&orig, sb);
    unsigned sbOrig = sb;
    int w = 0;
    if (tb != sb) {
        switch (ArithKindFBt(tb)) {
        case 0: {
            if (ArithKindFBt(sb) == 3)
                sb = btNht;  // void, aggregates and bits are taken as they are
            if (sb == btAdr) {
                ADRT a = AdrFValueSe(&orig);
                v = NhtFUInt32(OffsetFAdrt(a) & AdrtMaskFMemSpace(MemSpaceFAdrt(a)));
                sb = btNht;
            }
            if (tb == btNht)
                w = sb == btNht ? v.ucSize : cbSrc * 8;
            else
                w = CbFBt(tb) * 8;
            if (w == 0)
                UError("QPK internal error: casting to type with unknown size");
            if (w > 64)
                UError("Internal error: casting to type with too large a size");
            // Kept apart because v.ucSize takes the target's width before the narrowing test.
            int srcWidth = v.ucSize;
            if (!IsIntegralBt(sb) && sb != btNht) {
                v = NhtFInt32(Int32FDouble(DoubleFSe(&orig)));
                srcWidth = 32;
            }
            // Widening uses the source's sign, so it must precede the change of sign below: a
            // signed char -1 cast to a 32-bit unsigned type gives 0xFFFFFFFF.
            if (v.ucSize < w)
                ExtendNht(&v, v.ucSize, v.fSigned);
            if (tb != btNht) {
                NhtSignFBt(&v.fSigned, tb);
                v.ucSize = (uint8_t)(CbFBt(tb) * 8);
            }
            // Narrowing uses the target's sign: 0x180 cast to a signed 8-bit type keeps 0x80,
            // which is -128.
            if (w < srcWidth)
                ExtendNht(&v, w, v.fSigned);
            break;
        }
        case 1: {
            if (ArithKindFBt(sb) == 3)
                UError("Cannot convert %s to %s!\n", SbFBt((int)sb), SbFBt((int)tb));
            QpkTargetFloatFHostDouble(&v, DoubleFSe(&orig), (int)tb);
            NhtSignFBt(&v.fSigned, tb);
            v.ucSize = (uint8_t)(CbFBt(tb) * 8);
            break;
        }
        case 2:
            TargetFractFHostDouble(&v, DoubleFSe(&orig), (int)tb);
            break;
        default:
            break;
        }
    }
    // A number turned into an address moves from the value bytes to fSigned, after the sign was
    // stored there. A source that was already an address keeps its value.
    if (tb == btAdr && sbOrig != btAdr) {
        ADRT a = (ADRT)UInt32FNht(v);
        EnsureValidMemSpace(&a);
        v.fSigned = (int32_t)a;
    }
    x->val = v;
    CopyTy(x, t);
    // A wide integer has no width of its own, so it takes the source's; between two of them, a
    // width of 0 or 64 is replaced by the source record's size.
    if (tb == btNht) {
        if (sb == btNht) {
            if (x->val.ucSize == 0 || x->val.ucSize == 64)
                x->val.ucSize = (uint8_t)(cbSrc * 8);
        } else {
            x->val.ucSize = (uint8_t)w;
        }
    }
    SetConstFlag(x, cn);
}

// With flag set, a floating type too wide for the value is narrowed to fit it: given 32-bit floats
// and 64-bit doubles, a 64-bit value typed long double becomes double. The choice is made on a
// copy, so t stays as it was.
void CopyTyAndStoreValueAccordingly(SER *x, const SER *t, int flag)
{
    if (fFValueIsNht(t)) {
        int w = x->val.ucSize;
        SER tt = *t;
        if (flag) {
            int wFloat = CbFBt(btFloat) * 8, wDouble = CbFBt(btDouble) * 8;
            unsigned bt = BasicTypeFSe(&tt);
            if (TqFSe(&tt, 0) == tqNil && bt == btDouble && w <= wFloat)
                SetBasicTypeSe(&tt, btFloat);
            else if (TqFSe(&tt, 0) == tqNil && bt == btLongDouble)
                SetBasicTypeSe(&tt, w <= wFloat ? btFloat : w <= wDouble ? btDouble : btLongDouble);
        }
        if (fFValueIsAdr(x))
            x->val = NhtFUInt32((uint32_t)AdrFValueSe(x));
        CopyTy(x, &tt);
        // w is the width before retyping, so only a value that grew is extended.
        if (w < x->val.ucSize)
            ExtendNht(&x->val, w, x->val.fSigned);
    } else {
        if (fFValueIsNht(x)) {
            uint32_t n = UInt32FNht(x->val);
            x->val.fSigned = (int32_t)n;
        }
        CopyTy(x, t);
    }
}
