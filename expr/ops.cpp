// Binary arithmetic and bitwise operators, and the integer and floating
// evaluation cores.
#include "expr/ops.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "expr/coerce.h"
#include "expr/fpcvt.h"
#include "expr/lookup.h"
#include "expr/mufom/mufom.h"
#include "value/ty.h"
#include "support/error.h"
#include "support/output.h"
#include "target/adr.h"
#include "value/fract.h"
#include "expr/modulo.h"

namespace {

// ModuloFSe returns this for an address that moves linearly; other values go to AdrFAdrOffsMod as
// the modulus.
const int kLinear = 0xFFFF;

// Pooled MUFOM values that go back to the pool however the evaluation
// ends, also when a user error abandons it.
struct PooledExp {
    ExpValue *e;
    PooledExp() : e(exp_alloc()) {}
    ~PooledExp() { exp_free(e); }
    // A copy would hand the same pooled value back twice, once from each destructor.
    PooledExp(const PooledExp &) = delete;
    PooledExp &operator=(const PooledExp &) = delete;
};

// An outer type qualifier of whatever kind counts here, so this is wider than IsPtrOrArray, which
// decides about element scaling.
bool IsAddressSe(const SER *se)
{
    return TqFSe(se, 0) != tqNil || BasicTypeFSe(se) == btAdr;
}

bool IsPtrOrArray(const SER *se)
{
    int tq = TqFSe(se, 0);
    return tq == tqPtr || tq == tqArray;
}

// Reads the value as a 64-bit pattern, most significant byte first: six zero bytes followed by 01
// 02 give 0x0102, or 258. The unsigned comparison in EvalBinaryExpr needs this pattern, since
// exp_less_exp compares as signed.
uint64_t ExpRaw(const ExpValue *e)
{
    Nht n{};
    n.ucSize = 64;
    NhtFExpr(&n, e);
    uint64_t u = 0;
    for (int i = 0; i < 8; i++)
        u = (u << 8) | n.value[i];
    return u;
}

void ExpFromInt(ExpValue *e, int v)
{
    Nht n = NhtFInt32(v);
    ExprFNht(e, &n);
}

// How a basic type is evaluated. pathType marks types the operators refuse through TypeError;
// pathNone marks codes beyond btMax, for which the result stays as the preparation left it.
enum Path { pathInt, pathFloat, pathFract, pathAdr, pathType, pathNone };

Path PathFBt(unsigned bt)
{
    switch (bt) {
    case btChar: case btUChar: case btShort: case btUShort: case btInt: case btUInt:
    case btLong: case btULong: case btNht: case btLongLong: case btULongLong:
        return pathInt;
    case btFloat: case btDouble: case btLongDouble:
        return pathFloat;
    case btFract: case btLongFract: case btShortFract:
        return pathFract;
    case btAdr:
        return pathAdr;
    default:
        return bt > btMax ? pathNone : pathType;
    }
}

[[noreturn]] void TypeError(const char *op, unsigned bt)
{
    UError("Type %s not allowed for '%s'.", bt < btMax ? SbFBt((int)bt) : "<unexpected basic type>", op);
}

// A host double the target's floating format cannot come from: an
// infinity becomes the largest value of its sign.
double Finite(double v, int bt)
{
    if (!std::isinf(v))
        return v;
    // The target format's largest value of that sign that the host can read
    // back: DBL_MAX brought down by the target mantissa's rounding.
    double m = v > 0 ? DBL_MAX : -DBL_MAX;
    // Each round encodes m in the target format and reads it back. When rounding has carried it up
    // to infinity, m shrinks by 1/1048576, so all 64 rounds together lower it by about 0.006
    // percent.
    for (int i = 0; i < 64; i++) {
        Nht t{};
        double back = 0.0;
        QpkTargetFloatFHostDouble(&t, m, bt);
        QpkHostDoubleFTargetFloat(&back, t, bt);
        if (std::isfinite(back))
            return m;
        m *= 1.0 - 1.0 / (1 << 20);
    }
    return m;
}

// Works in host doubles and converts to the target's fractional type at the end, so intermediate
// results may lie outside the fractional range. The caller must have prepared both operands and
// the type of result.
void FractResult(char op, SER *result, SER *left, SER *right)
{
    double x = DoubleFSe(left), y = DoubleFSe(right), v = 0.0;
    switch (op) {
    case '*': v = x * y; break;
    case '+': v = x + y; break;
    case '-': v = x - y; break;
    case '/':
        if (y == 0.0)
            UError("Divide by zero");
        v = x / y;
        break;
    }
    TargetFractFHostDouble(&result->val, v, (int)BtFSe(result, 0));
    result->val.status = nhtDefined;
}

// The shared frame of the ten operators. addrMsg is the error for an
// address result (null: address arithmetic, only + and -).
// Add and Subtract have prepared the operands already.
void Binary(const char *op, SER *result, SER *left, SER *right, bool floatOk, bool fractOk, const char *addrMsg,
            bool prepared = false)
{
    if (!prepared)
        ResultingTypeFOperands(op, result, left, right);
    // The result carries the common type of the converted operands, so it alone selects the
    // evaluation.
    unsigned bt = BtFSe(result, 0);
    switch (PathFBt(bt)) {
    case pathInt:
        EvalBinaryExpr(op, result, left, right);
        break;
    case pathFloat:
        if (!floatOk) {
            if (op[0] == '&')
                UError("%s not allowed in '%c'",
                       bt == btFloat ? "Float" : bt == btDouble ? "Double" : "Long Double", '&');
            TypeError(op, bt);
        }
        EvalBinaryFloatExpr(op, result, left, right);
        break;
    case pathFract:
        if (!fractOk)
            TypeError(op, bt);
        FractResult(op[0], result, left, right);
        break;
    case pathAdr:
        // With a null message the result would stay as prepared. Add and Subtract, which pass
        // null, call in here only after ruling out an address result.
        if (addrMsg)
            UError("%s", addrMsg);
        break;
    case pathType:
        // TypeError does not return, so control cannot run on into the next case.
        TypeError(op, bt);
    case pathNone:
        break;
    }
}

}  // namespace

// Changes n in place: it becomes a long and is multiplied by the element size. With elements of 4
// memory units, an n of 3 becomes 12.
void ResTyFPtrAndInt(SER *result, SER *pointer, SER *n)
{
    CopyTy(result, pointer);
    Coerce(vseCnLong, n);
    SER obj = DerefSe(pointer);
    SER size = NhtSerFInt32(MauFSe(&obj, 0)), scaled = *vseInit;
    // Mul comes back through ResultingTypeFOperands, but with two plain integers, so no second
    // pointer scaling starts. The product goes to a separate record because n is still an operand
    // while it is computed.
    Mul(&scaled, n, &size);
    *n = scaled;
    // The result keeps the pointer's address, symbol and aux data. The name is dropped again when
    // ResultingTypeFOperands is the caller.
    result->name = pointer->name;
    result->adr = pointer->adr;
    result->sym = pointer->sym;
    result->aux = pointer->aux;
}

// Rewrites both operands in place as well as result: afterwards a and b hold converted, and for
// pointers scaled, values. Callers that need to know what an operand was originally must look
// before this call.
SER *ResultingTypeFOperands(const char *op, SER *result, SER *a, SER *b)
{
    GetOrig(a);
    GetOrig(b);
    SER r = *vseInit;
    // r receives the common type that the operands are converted to below. The extra validity hook
    // is consulted only when one is installed.
    if (!ResTyFOperands(&r, a, b) || (math_valid_binary_operation && !math_valid_binary_operation(op, a, b)))
        UError("Cannot allow that combination of operand(s) and operator");
    // Decided before the conversions below change the operands' types. Two unqualified numbers
    // count as constant too, even when neither is marked const.
    bool cn = (IsConstSe(a) && IsConstSe(b)) || (TqFSe(a, 0) == tqNil && TqFSe(b, 0) == tqNil);
    bool pa = IsPtrOrArray(a), pb = IsPtrOrArray(b);
    // The scaling comes first, while the integer is still a number; Coerce then turns the scaled
    // value into the common type, from which Add and Subtract read it as an offset.
    if (pa && TqFSe(b, 0) == tqNil) {
        ResTyFPtrAndInt(result, a, b);
        Coerce(&r, b);
    } else if (pb && TqFSe(a, 0) == tqNil) {
        ResTyFPtrAndInt(result, b, a);
        Coerce(&r, a);
    } else if (pa && pb && strcmp(op, "-") == 0) {
        // A pointer difference counts elements: each side in memory units
        // divided by the element's size in memory units.
        SER ea = *a, eb = *b;
        // The qualifier is removed from copies, because a and b are still needed as pointers for
        // the memory space comparison and DerefSe.
        RemoveTq(&ea);
        RemoveTq(&eb);
        // Only the element sizes are compared, so pointers to different types of equal size pass.
        if (CbFSe(&ea) != CbFSe(&eb))
            UError("Can't subtract pointers to different types");
        if (CbFSe(&ea) < 1)
            UError("Can't subtract void pointers");
        if (MemSpaceFAdrt(AdrFValueSe(a)) != MemSpaceFAdrt(AdrFValueSe(b)))
            UError("Subtracting 2 pointers in different memory spaces not allowed");
        SER obj = DerefSe(a);
        int units = MauFSe(&obj, 0);
        // As plain integers the addresses can go through Divide without being treated as pointers.
        // With 4-unit elements, 0x110 and 0x100 become 68 and 64, and Subtract then yields 4.
        Coerce(vseCnLong, a);
        Coerce(vseCnLong, b);
        SER sizeA = NhtSerFInt32(units), sizeB = NhtSerFInt32(units), qa = *vseInit, qb = *vseInit;
        Divide(&qa, a, &sizeA);
        Divide(&qb, b, &sizeB);
        *a = qa;
        *b = qb;
        // The result takes the quotient's type instead of the pointer type, which leads Subtract
        // to the number evaluation and not to its address arithmetic.
        CopyTy(result, a);
    } else if (!(pa || pb) || (pa && pb)) {
        // Reached by two non-pointers, and by two pointers under an operator other than minus,
        // such as a comparison.
        Coerce(&r, a);
        Coerce(&r, b);
        CopyTy(result, a);
    }
    // A wide-integer result has no width of its type: it takes the common
    // one of the converted operands.
    if (TqFSe(result, 0) == tqNil && BasicTypeFSe(result) == btNht) {
        // Operands of 16 and 40 bits give a 40-bit result; the signedness is that of the left
        // operand.
        result->val.ucSize = a->val.ucSize > b->val.ucSize ? a->val.ucSize : b->val.ucSize;
        result->val.fSigned = a->val.fSigned;
    }
    // PathFBt has no integer case for btEnum, so an enum result must become an unsigned int to be
    // evaluated.
    if (BasicTypeFSe(result) == btEnum)
        SetBasicTypeSe(result, btUInt);
    // A computed value lives in no register, even when the type was copied from an operand that
    // did.
    if (LocKindFSe(result) == lkRegister)
        SetLocKindSe(result, lkData);
    result->name = nullptr;
    SetSymTypeSe(result, stExprValue);
    // The bit is cleared as well as set, so a const qualifier copied from one operand cannot mark
    // a non-constant result as constant.
    if (cn)
        result->ty[0] |= tyConst;
    else
        result->ty[0] &= ~tyConst;
    return a;
}

// Completes both operands to the result type in place, computes in pooled values (p left, q right,
// r result) and writes r back at the result's width. Operators are matched by their full text.
void EvalBinaryExpr(const char *op, SER *result, SER *left, SER *right)
{
    PooledExp p, q, r;
    unsigned bt = BtFSe(result, 0);
    // ResultingTypeFOperands replaces btEnum, so this serves callers that set the type themselves.
    // The width follows the type's size: 2 bytes make 16 bits, taken as signed.
    if (bt == btEnum) {
        uint8_t w = (uint8_t)(CbFSe(result) * 8);
        for (Nht *n : {&left->val, &right->val, &result->val}) {
            n->fSigned = 1;
            n->ucSize = w;
        }
    } else {
        left->val = FullNhtFBt(left->val, bt);
        right->val = FullNhtFBt(right->val, bt);
        result->val = FullNhtFBt(result->val, bt);
    }
    ExprFNht(p.e, &left->val);
    ExprFNht(q.e, &right->val);
    // Starting from zero gives r a defined value when the operator is unknown: a message is
    // printed and the result is 0.
    ExpFromInt(r.e, 0);
    // Unsigned values of the full 64 bits compare as unsigned numbers; any
    // narrower value is zero-extended and compares rightly as signed.
    bool wideUnsigned = !left->val.fSigned && left->val.ucSize >= 64;
    auto less = [&](const ExpValue *x, const ExpValue *y) {
        if (wideUnsigned)
            return ExpRaw(x) < ExpRaw(y);
        return exp_less_exp(nullptr, x, y) != 0;
    };
    auto truth = [&](bool b) { ExpFromInt(r.e, b ? 1 : 0); };
    if (!strcmp(op, "*")) {
        exp_mult_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "/") || !strcmp(op, "%")) {
        // The test must come before the division and looks at the divisor after its conversion to
        // the result type.
        if (IsZeroNht(right->val))
            UError("Divide by zero");
        exp_divd_exp(r.e, p.e, q.e);
        // r holds the quotient at this point. For -7 % 3 it is -2, the product is -6, and -7 -
        // (-6) leaves -1.
        if (op[0] == '%') {
            // C's remainder: the dividend's sign, a - (a / b) * b.
            exp_mult_exp(r.e, r.e, q.e);
            exp_sub_exp(r.e, p.e, r.e);
        }
    } else if (!strcmp(op, "+")) {
        exp_add_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "-")) {
        exp_sub_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "&")) {
        exp_and_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "|")) {
        exp_or_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "^")) {
        exp_xor_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "<<") || !strcmp(op, ">>")) {
        double d = DoubleFSe(right);
        // Converting a double outside the int range is undefined in C++, so the count is clamped
        // first and NaN becomes 0.
        int n = std::isnan(d) ? 0 : d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : (int)d;
        // Only the low 16 bits count, read as signed: a count of 65537 shifts by 1.
        n = (int16_t)(n & 0xFFFF);
        if (op[0] == '<')
            exp_shl_exp(r.e, p.e, n);
        else
            exp_shr_exp(r.e, p.e, n);
    } else if (!strcmp(op, "<")) {
        truth(less(p.e, q.e));
    } else if (!strcmp(op, ">")) {
        truth(less(q.e, p.e));
    } else if (!strcmp(op, "<=")) {
        // Integers are totally ordered, so a <= b is the same as not b < a. The floating core
        // cannot use this negation because of NaN.
        truth(!less(q.e, p.e));
    } else if (!strcmp(op, ">=")) {
        truth(!less(p.e, q.e));
    } else if (!strcmp(op, "==")) {
        exp_equl_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "!=")) {
        exp_uneq_exp(r.e, p.e, q.e);
    } else if (!strcmp(op, "&&")) {
        // Both operands are already evaluated by now, so there is no short circuit: a fault in the
        // right one is raised even if the left one decides.
        truth(!IsZeroNht(left->val) && !IsZeroNht(right->val));
    } else if (!strcmp(op, "||")) {
        truth(!IsZeroNht(left->val) || !IsZeroNht(right->val));
    } else {
        Xprintf("EvalBinaryExpr(): operator \"%s\" not supported\n", op);
    }
    // The 64-bit result is cut here: 200 + 100 in an unsigned 8-bit result gives 300 and keeps 44.
    NhtFExpr(&result->val, r.e);
}

// Both operands are decoded from the target format to host doubles, and v is encoded back in the
// same type. A comparison therefore yields a floating 1.0 or 0.0, not an integer.
void EvalBinaryFloatExpr(const char *op, SER *result, SER *left, SER *right)
{
    unsigned bt = BtFSe(result, 0);
    left->val = FullNhtFBt(left->val, bt);
    right->val = FullNhtFBt(right->val, bt);
    result->val = FullNhtFBt(result->val, bt);
    double x = 0.0, y = 0.0, v = 0.0;
    QpkHostDoubleFTargetFloat(&x, left->val, (int)bt);
    QpkHostDoubleFTargetFloat(&y, right->val, (int)bt);
    if (!strcmp(op, "*")) {
        v = x * y;
    } else if (!strcmp(op, "+")) {
        v = x + y;
    } else if (!strcmp(op, "-")) {
        v = x - y;
    } else if (!strcmp(op, "/")) {
        // Negative zero equals 0.0 and is caught as well, so 0/0 never reaches the division.
        if (y == 0.0)
            UError("Divide by zero");
        v = x / y;
    } else if (!strcmp(op, "||")) {
        v = x != 0.0 || y != 0.0;
    } else if (!strcmp(op, "&&")) {
        v = x != 0.0 && y != 0.0;
    } else if (!strcmp(op, "<")) {
        v = x < y;
    } else if (!strcmp(op, "<=")) {
        v = x <= y;
    } else if (!strcmp(op, ">")) {
        v = x > y;
    } else if (!strcmp(op, ">=")) {
        v = x >= y;
    } else if (!strcmp(op, "==")) {
        v = x == y;
    } else if (!strcmp(op, "!=")) {
        v = x != y;
    } else {
        Xprintf("EvalBinaryFloatExpr(): operator \"%s\" not supported\n", op);
    }
    // An overflow in the host arithmetic leaves an infinity in v, which Finite replaces before
    // encoding; NaN passes through unchanged.
    QpkTargetFloatFHostDouble(&result->val, Finite(v, (int)bt), (int)bt);
}

Nht NhtFBinaryMathOperation(const char *op, Nht a, Nht b)
{
    SER l = *vseCnNht, r = *vseCnNht, res = *vseCnNht;
    l.val = a;
    r.val = b;
    res.val = Nht{};
    // The wide-integer type has no width of its own, so it is set before the core runs. An
    // unsigned 24-bit and a signed 56-bit value give a signed 56-bit result.
    res.val.ucSize = a.ucSize > b.ucSize ? a.ucSize : b.ucSize;
    res.val.fSigned = a.fSigned || b.fSigned;
    EvalBinaryExpr(op, &res, &l, &r);
    return res.val;
}

// This and the other operators return 0 whenever they return at all; errors leave through UError.
int Mul(SER *result, SER *left, SER *right)
{
    Binary("*", result, left, right, true, true, "Addresses not allowed in '*'");
    return 0;
}

int Divide(SER *result, SER *left, SER *right)
{
    ResultingTypeFOperands("/", result, left, right);
    unsigned bt = BtFSe(result, 0);
    // The bounds depend on the order of the basic type codes. Types outside the range have their
    // divisor tested in the evaluation functions called below.
    if (bt >= btChar && bt <= btULong && DoubleFSe(right) == 0.0)
        UError("Divide by zero");
    switch (PathFBt(bt)) {
    case pathInt: EvalBinaryExpr("/", result, left, right); break;
    case pathFloat: EvalBinaryFloatExpr("/", result, left, right); break;
    case pathFract: FractResult('/', result, left, right); break;
    case pathAdr: UError("Addresses not allowed in '/'");
    case pathType: TypeError("/", bt);
    case pathNone: break;
    }
    return 0;
}

int Add(SER *result, SER *left, SER *right)
{
    // Which operands are addresses is known before the integer one is
    // converted to an address word.
    GetOrig(left);
    GetOrig(right);
    bool al = IsAddressSe(left), ar = IsAddressSe(right);
    ResultingTypeFOperands("+", result, left, right);
    unsigned bt = BtFSe(result, 0);
    // The operands are converted already, so Binary is told not to prepare them a second time.
    if (PathFBt(bt) != pathAdr) {
        Binary("+", result, left, right, true, true, nullptr, true);
        return 0;
    }
    if (al && ar)
        UError("Adding 2 pointers not allowed");
    // The address may stand on either side, so n + p works like p + n. The other operand now holds
    // the scaled offset as an address word: 0x100 plus 3 elements of 4 units gives 0x10C.
    SER *adr = al ? left : right, *other = al ? right : left;
    ADRT word = AdrFValueSe(adr);
    uint32_t off = OffsetFAdrt(AdrFValueSe(other));
    int m = ModuloFSe(adr);
    if (m == kLinear)
        AdrtPlusOffset(&word, word, (int32_t)off);
    else
        word = AdrFAdrOffsMod(1, word, off, (unsigned)m);
    SetValueAdrSe(result, word);
    return 0;
}

int Subtract(SER *result, SER *left, SER *right)
{
    GetOrig(left);
    GetOrig(right);
    // Recorded before the preparation, after which a converted integer can no longer be told from
    // an address.
    bool al = IsAddressSe(left), ar = IsAddressSe(right);
    ResultingTypeFOperands("-", result, left, right);
    unsigned bt = BtFSe(result, 0);
    if (PathFBt(bt) != pathAdr) {
        Binary("-", result, left, right, true, true, nullptr, true);
        return 0;
    }
    ADRT lw = AdrFValueSe(left), rw = AdrFValueSe(right);
    // Address minus number: a linear 0x100 less an offset of 8 gives 0xF8, while a modulo address
    // moves back within its modulus.
    if (al && !ar) {
        int m = ModuloFSe(left);
        ADRT word = lw;
        if (m == kLinear)
            AdrtPlusOffset(&word, lw, -(int32_t)OffsetFAdrt(rw));
        else
            word = AdrFAdrOffsMod(0, lw, OffsetFAdrt(rw), (unsigned)m);
        SetValueAdrSe(result, word);
    } else if (al && ar) {
        int m = ModuloFSe(left);
        // A modulo address keeps an address word as its result; only the linear difference below
        // is converted to Int.
        if (m != kLinear) {
            SetValueAdrSe(result, AdrFAdrOffsMod(0, lw, OffsetFAdrt(rw), (unsigned)m));
            return 0;
        }
        ADRT diff;
        if (AdrtMinusAdrt(&diff, lw, rw) != 0)
            UError("Subtracting 2 pointers in different memory spaces not allowed");
        // The bare difference is stored as an address in the left operand's space first, since
        // result still has the address type that Coerce converts from.
        SetValueAdrSe(result, AdrtFMemSpaceOffset(MemSpaceFAdrt(lw), OffsetFAdrt(diff)));
        Coerce(vseCnInt, result);
    } else {
        // An integer minus an address: the address moved back linearly.
        ADRT word = rw;
        // For 10 minus the address 0x30, the address moves back by 10 to 0x26.
        AdrtPlusOffset(&word, rw, -(int32_t)OffsetFAdrt(lw));
        SetValueAdrSe(result, word);
    }
    return 0;
}

int Mod(SER *result, SER *left, SER *right)
{
    // Remainder, shifts and bitwise operators are integer only, so both the floating and the
    // fractional evaluation are switched off.
    Binary("%", result, left, right, false, false, "addresses not allowed for '%'");
    return 0;
}

int LShift(SER *result, SER *left, SER *right)
{
    Binary("<<", result, left, right, false, false, "Addresses not allowed in '<<'");
    return 0;
}

int RShift(SER *result, SER *left, SER *right)
{
    Binary(">>", result, left, right, false, false, "Addresses not allowed in '>>'");
    return 0;
}

int BAnd(SER *result, SER *left, SER *right)
{
    Binary("&", result, left, right, false, false, "Addresses not allowed in '&'");
    return 0;
}

int BOr(SER *result, SER *left, SER *right)
{
    Binary("|", result, left, right, false, false, "Addresses not allowed in '|'");
    return 0;
}

int XOr(SER *result, SER *left, SER *right)
{
    Binary("^", result, left, right, false, false, "Addresses not allowed in '^'");
    return 0;
}

// ---- comparison and logical operators --------------------------------------

namespace {

// Bits outside the memory space's mask take no part in comparisons: under a mask of 0xFFFF,
// 0x10004 and 0x0004 are equal.
uint32_t MaskedOffset(ADRT a)
{
    return OffsetFAdrt(a) & AdrtMaskFMemSpace(MemSpaceFAdrt(a));
}

// The result becomes the constant Int b.
void IntResult(SER *result, int b)
{
    // The conversion serves to change the type, for instance from address to Int; its value is
    // overwritten on the next line.
    Coerce(vseCnInt, result);
    result->val = FullNhtFBt(NhtFUInt32((uint32_t)b), btInt);
    result->ty[0] |= tyConst;
}

bool Holds(const char *op, double x, double y)
{
    if (!strcmp(op, "<")) return x < y;
    if (!strcmp(op, ">")) return x > y;
    if (!strcmp(op, "<=")) return x <= y;
    if (!strcmp(op, ">=")) return x >= y;
    if (!strcmp(op, "==")) return x == y;
    // Whatever is not matched above is taken as "!=", so callers must pass one of the six
    // comparison operators.
    return x != y;
}

void Relation(const char *op, SER *result, SER *left, SER *right)
{
    GetOrig(left);
    GetOrig(right);
    // A number compared with an address is an offset in the address's own
    // space: `p == 0` holds for a null pointer in any space.
    bool al = IsAddressSe(left), ar = IsAddressSe(right);
    ResultingTypeFOperands(op, result, left, right);
    unsigned bt = BtFSe(result, 0);
    switch (PathFBt(bt)) {
    case pathInt:
        EvalBinaryExpr(op, result, left, right);
        break;
    case pathFloat:
        EvalBinaryFloatExpr(op, result, left, right);
        break;
    case pathFract: {
        double t = Holds(op, DoubleFSe(left), DoubleFSe(right)) ? 1.0 : 0.0;
        TargetFractFHostDouble(&result->val, t, (int)bt);
        result->val.status = nhtDefined;
        break;
    }
    case pathAdr: {
        ADRT lw = AdrFValueSe(left), rw = AdrFValueSe(right);
        // Tested only if both sides were addresses from the start, because a converted number has
        // no space of its own to compare.
        if (al && ar && MemSpaceFAdrt(lw) != MemSpaceFAdrt(rw))
            UError("Cannot compare pointers for different memory spaces");
        uint32_t x = MaskedOffset(lw), y = MaskedOffset(rw);
        bool b = !strcmp(op, "<") ? x < y : !strcmp(op, ">") ? x > y : !strcmp(op, "<=") ? x <= y
               : !strcmp(op, ">=") ? x >= y : !strcmp(op, "==") ? x == y : x != y;
        IntResult(result, b);
        break;
    }
    case pathType:
        TypeError(op, bt);
    case pathNone:
        break;
    }
}

void Logical(const char *op, SER *result, SER *left, SER *right)
{
    // Unlike Relation, no note of the original addresses is needed: each side is only tested
    // against zero, and the two are never compared.
    ResultingTypeFOperands(op, result, left, right);
    unsigned bt = BtFSe(result, 0);
    switch (PathFBt(bt)) {
    case pathInt:
        EvalBinaryExpr(op, result, left, right);
        break;
    case pathFloat:
        EvalBinaryFloatExpr(op, result, left, right);
        break;
    case pathAdr: {
        bool x = MaskedOffset(AdrFValueSe(left)) != 0, y = MaskedOffset(AdrFValueSe(right)) != 0;
        // The first character is enough, since LOr and LAnd pass only "||" and "&&".
        IntResult(result, op[0] == '|' ? x || y : x && y);
        break;
    }
    case pathFract:
    case pathType:
        TypeError(op, bt);
    case pathNone:
        break;
    }
}

}  // namespace

int LT(SER *result, SER *left, SER *right) { Relation("<", result, left, right); return 0; }
int GTR(SER *result, SER *left, SER *right) { Relation(">", result, left, right); return 0; }
int LE(SER *result, SER *left, SER *right) { Relation("<=", result, left, right); return 0; }
int GE(SER *result, SER *left, SER *right) { Relation(">=", result, left, right); return 0; }
int EQ(SER *result, SER *left, SER *right) { Relation("==", result, left, right); return 0; }
int NE(SER *result, SER *left, SER *right) { Relation("!=", result, left, right); return 0; }
int LOr(SER *result, SER *left, SER *right) { Logical("||", result, left, right); return 0; }
int LAnd(SER *result, SER *left, SER *right) { Logical("&&", result, left, right); return 0; }

// ---- unary operators ---------------------------------------------------------

void EvalUnaryExpr(const char *op, SER *result, SER *operand)
{
    PooledExp q, r;
    unsigned bt = BtFSe(result, 0);
    // "!" and the other operators work on the operand completed to the result type, not on its
    // stored form.
    operand->val = FullNhtFBt(operand->val, bt);
    ExprFNht(q.e, &operand->val);
    ExpFromInt(r.e, 0);
    if (!strcmp(op, "!"))
        ExpFromInt(r.e, IsZeroNht(operand->val) ? 1 : 0);
    else if (!strcmp(op, "-"))
        exp_neg_exp(r.e, q.e);
    else if (!strcmp(op, "~"))
        exp_not_exp(r.e, q.e);
    else
        Xprintf("EvalUnaryExpr(): operator \"%s\" not supported\n", op);
    // The width is the one result->val already has, so the caller must have prepared result, as
    // Bang and Tilda do through ResFUnaryOp.
    NhtFExpr(&result->val, r.e);
}

void EvalUnaryFloatExpr(const char *op, SER *result, SER *operand)
{
    unsigned bt = BtFSe(result, 0);
    operand->val = FullNhtFBt(operand->val, bt);
    double x = 0.0, v = 0.0;
    QpkHostDoubleFTargetFloat(&x, operand->val, (int)bt);
    if (!strcmp(op, "!"))
        v = x == 0.0 ? 1.0 : 0.0;
    else if (!strcmp(op, "-"))
        v = -x;
    else
        Xprintf("EvalUnaryFloatExpr(): operator \"%s\" not supported\n", op);
    // Finite is not needed here: neither a negation nor a zero test can turn a finite operand into
    // an infinity.
    QpkTargetFloatFHostDouble(&result->val, v, (int)bt);
}

int Bang(SER *result, SER *operand)
{
    GetOrig(operand);
    ResFUnaryOp(result, operand);
    unsigned bt = BtFSe(result, 0);
    switch (PathFBt(bt)) {
    case pathInt:
        EvalUnaryExpr("!", result, operand);
        break;
    case pathFloat:
        EvalUnaryFloatExpr("!", result, operand);
        break;
    case pathAdr:
        // An address is false when its masked offset is zero, whatever its memory space, and the
        // answer is an Int instead of an address.
        IntResult(result, MaskedOffset(AdrFValueSe(operand)) == 0);
        break;
    case pathFract:
    case pathType:
        TypeError("!", bt);
    case pathNone:
        break;
    }
    return 0;
}

int Tilda(SER *result, SER *operand)
{
    GetOrig(operand);
    ResFUnaryOp(result, operand);
    unsigned bt = BtFSe(result, 0);
    switch (PathFBt(bt)) {
    case pathInt:
        EvalUnaryExpr("~", result, operand);
        break;
    case pathAdr:
        // UError does not return, so the address case does not run on into the type error below.
        UError("address not allowed for '~'");
    case pathFloat:
    case pathFract:
    case pathType:
        TypeError("~", bt);
    case pathNone:
        break;
    }
    return 0;
}
