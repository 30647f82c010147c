// Binary arithmetic and bitwise operators on hand-built operands with the
// target's widths: char, int and pointers 24 bits, long 48.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "expr/coerce.h"
#include "expr/expr_testing.h"
#include "expr/fpcvt.h"
#include "expr/mufom/mufom.h"
#include "expr/ops.h"
#include "value/se.h"
#include "value/ty.h"
#include "target/adr.h"

namespace {

// The target description is a global, so each test puts it back for the next one. InitSe runs
// before the test builds operands and again after the restore, in that order.
class OpsTest : public ::testing::Test {
protected:
    CpuTarget saved;
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
    }
    void TearDown() override
    {
        vacpu56k = saved;
        InitSe();
    }
};

// The result comes first, then the left and the right operand. The tests look at the result record
// and at raised errors, not at the int returned.
typedef int (*BinaryOp)(SER *, SER *, SER *);

// Signedness and width come from the template, and v is handed over as 64 raw bits. Operands of
// different types can therefore be built from the same number.
SER K(const SER *type, int64_t v)
{
    SER se = *type;
    se.val = MakeNht(se.val.fSigned, se.val.ucSize, (uint64_t)v);
    return se;
}

SER D(double d)
{
    SER se = *vseCnDouble;
    // The value is stored in the target's double format, so it must be read back with DoubleFSe
    // and not from the raw bits.
    QpkTargetFloatFHostDouble(&se.val, d, btDouble);
    return se;
}

// A constant address of basic type Adr.
SER A(int space, uint32_t off)
{
    SER se = *vseCnAdr;
    // The memory space sits from bit 27 upward and the offset below it: space 1 with offset 0x10
    // is 0x8000010. An offset of 2^27 or more would run into the space.
    SetValueAdrSe(&se, (ADRT)space << 27 | off);
    return se;
}

SER Ptr(unsigned bt, int space, uint32_t off)
{
    SER se = *vseInit;
    SetBasicTypeSe(&se, bt);
    AddTq(&se, tqPtr);
    // The record starts from vseInit and not from a constant template as in K and D, so the
    // constant flag is added by hand.
    se.ty[0] |= tyConst;
    SetValueAdrSe(&se, (ADRT)space << 27 | off);
    return se;
}

// The operands are taken by value because the operators get writable pointers; whatever they do to
// a and b, the caller's table of cases stays as it was.
SER Eval(BinaryOp op, SER a, SER b)
{
    SER r = *vseInit;
    op(&r, &a, &b);
    return r;
}

std::string ErrorOf(BinaryOp op, SER a, SER b)
{
    // The result is dropped. An operator that raises nothing gives "<no error>", which then fails
    // the comparison with the expected message.
    return UErrorText([&] { Eval(op, a, b); });
}

}  // namespace

TEST_F(OpsTest, IntegerResultsWrapAtTheResultWidth)
{
    // The right shifts of -8 behave as a shift of its 64-bit sign-extended form with zeros
    // entering at the top, cut to 24 bits: by 40 that leaves 0xFFFFFF, which is -1, and by 41 it
    // leaves 0x7FFFFF. For left shifts, a count of 65536 leaves the value unchanged, and a count
    // of -1 shifts right by one, so 4 becomes 2.
    struct Case {
        BinaryOp op;
        SER a, b;
        int64_t out;
    } cases[] = {
        {Add, K(vseCnInt, 0x7FFFFF), K(vseCnInt, 1), -(INT64_C(1) << 23)},
        {Subtract, K(vseCnUInt, 0), K(vseCnUInt, 1), (INT64_C(1) << 24) - 1},
        {Add, K(vseCnLong, 0x7FFFFFFFFFFF), K(vseCnLong, 1), -(INT64_C(1) << 47)},
        {Mul, K(vseCnInt, 0x1000), K(vseCnInt, 0x1000), 0},
        {Divide, K(vseCnInt, -7), K(vseCnInt, 2), -3},
        {Divide, K(vseCnInt, -(INT64_C(1) << 23)), K(vseCnInt, -1), -(INT64_C(1) << 23)},
        // The remainder has the dividend's sign.
        {Mod, K(vseCnInt, -7), K(vseCnInt, 2), -1},
        {Mod, K(vseCnInt, 7), K(vseCnInt, -2), 1},
        {RShift, K(vseCnInt, -8), K(vseCnInt, 1), -4},
        {RShift, K(vseCnUInt, 0xFFFFFF), K(vseCnInt, 4), (1 << 20) - 1},
        {RShift, K(vseCnInt, -8), K(vseCnInt, 40), -1},
        {RShift, K(vseCnInt, -8), K(vseCnInt, 41), (1 << 23) - 1},
        {LShift, K(vseCnInt, 1), K(vseCnInt, 65536 & 0xFFFFFF), 1},
        {LShift, K(vseCnLong, 1), K(vseCnLong, 65536), 1},
        {LShift, K(vseCnInt, 4), K(vseCnInt, -1), 2},
        {LShift, K(vseCnInt, 1), K(vseCnInt, 64), 0},
        {BAnd, K(vseCnInt, 0xF0F0F0), K(vseCnInt, 0x0FFFF0), 0x00F0F0},
        {BOr, K(vseCnUInt, 0xF00000), K(vseCnUInt, 0x0F), 0xF0000F},
        {XOr, K(vseCnInt, -1), K(vseCnInt, 0xFF), -256},
        // Mixed operands: int and long give long.
        {Add, K(vseCnInt, -1), K(vseCnLong, 0x1000000), 0xFFFFFF},
    };
    // In the mixed row the sum must be formed in 48 bits: -1 + 0x1000000 is 0xFFFFFF there, but in
    // 24 bits it would read as -1.
    for (const Case &c : cases) {
        SER r = Eval(c.op, c.a, c.b);
        EXPECT_EQ(SignedOf(r.val), c.out) << SignedOf(c.a.val) << ", " << SignedOf(c.b.val);
        EXPECT_EQ(r.val.status, nhtDefined);
        EXPECT_TRUE(IsConstSe(&r));
    }
}

TEST_F(OpsTest, DivisionByZeroIsAnErrorAndLeavesThePoolWhole)
{
    // The usage is compared after 600 failed operations, so even one small block kept by each
    // error would show as growth.
    long before = exp_mem_usage(0);
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(ErrorOf(Divide, K(vseCnInt, 7), K(vseCnInt, 0)), "Divide by zero");
        EXPECT_EQ(ErrorOf(Mod, K(vseCnInt, 7), K(vseCnInt, 0)), "Divide by zero");
        EXPECT_EQ(ErrorOf(Divide, K(vseCnLongLong, 7), K(vseCnLongLong, 0)), "Divide by zero");
    }
    EXPECT_EQ(exp_mem_usage(0), before);
    EXPECT_EQ(ErrorOf(Divide, D(1.0), D(0.0)), "Divide by zero");
}

TEST_F(OpsTest, FloatingAndFractionalArithmetic)
{
    SER r = Eval(Mul, D(2.5), D(2.0));
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btDouble);
    EXPECT_EQ(DoubleFSe(&r), 5.0);
    // The int operand is converted to double, so the subtraction is done in floating point.
    r = Eval(Subtract, D(1.0), K(vseCnInt, 3));
    EXPECT_EQ(DoubleFSe(&r), -2.0);

    // A product the host cannot hold is the largest value of its sign.
    r = Eval(Mul, D(-1e300), D(1e300));
    EXPECT_LT(DoubleFSe(&r), -1e300);
    EXPECT_TRUE(std::isfinite(DoubleFSe(&r)));

    // A 24-bit _fract has 23 bits after the point: 0x400000 / 2^23 is 0.5 and 0x200000 is 0.25.
    SER half = K(vseCnFract, 0x400000), quarter = K(vseCnFract, 0x200000);
    r = Eval(Add, half, quarter);
    EXPECT_EQ(DoubleFSe(&r), 0.75);
    // 0.5 + 0.5 would be 0x800000, the pattern of -1.0, so the sum stops at the largest value,
    // 0x7FFFFF.
    r = Eval(Add, half, half);  // limited to the fractional range
    EXPECT_EQ(RawOf(r.val) & 0xFFFFFF, 0x7FFFFFu);
    r = Eval(Mul, half, quarter);
    EXPECT_EQ(DoubleFSe(&r), 0.125);
}

TEST_F(OpsTest, OperandsAnOperatorDoesNotTake)
{
    SER f = *vseCnFloat;
    QpkTargetFloatFHostDouble(&f.val, 1.0, btFloat);
    EXPECT_EQ(ErrorOf(BAnd, f, f), "Float not allowed in '&'");
    EXPECT_EQ(ErrorOf(BAnd, D(1.0), D(1.0)), "Double not allowed in '&'");
    EXPECT_EQ(ErrorOf(Mod, D(1.0), D(1.0)), "Type double not allowed for '%'.");
    EXPECT_EQ(ErrorOf(LShift, K(vseCnFract, 0), K(vseCnFract, 0)), "Type _fract not allowed for '<<'.");
    EXPECT_EQ(ErrorOf(Mul, A(1, 2), K(vseCnInt, 2)), "Addresses not allowed in '*'");
    EXPECT_EQ(ErrorOf(Mod, A(1, 2), K(vseCnInt, 2)), "addresses not allowed for '%'");
    EXPECT_EQ(ErrorOf(Add, Ptr(btInt, 1, 2), Ptr(btInt, 1, 4)), "Adding 2 pointers not allowed");
    // The struct's size of 2 is found through tyRef, which points at this local record, so tag
    // must outlive the operands that use it.
    SymRecord tag{"s", 2, 0, 0};
    SER st = *vseInit;
    SetBasicTypeSe(&st, btStruct);
    st.tyRef = &tag;
    st.ty[0] |= tyConst;
    EXPECT_EQ(ErrorOf(Add, st, K(vseCnInt, 1)), "Cannot allow that combination of operand(s) and operator");
}

TEST_F(OpsTest, AddressArithmetic)
{
    // The outer call catches an error from an Eval that should succeed, and the last check then
    // reports its text. The ErrorOf calls inside catch their own errors first.
    std::string e = UErrorText([&] {
    EXPECT_EQ(ErrorOf(Subtract, A(1, 0x10), A(2, 0x12)),
              "Subtracting 2 pointers in different memory spaces not allowed");
    // Plain addresses carry no element type, so their difference counts units: 0x10 - 0x12 is -2.
    SER r = Eval(Subtract, A(1, 0x10), A(1, 0x12));
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btInt);
    EXPECT_TRUE(IsConstSe(&r));
    EXPECT_EQ(SignedOf(r.val), -2);

    // A pointer moves by whole elements: a struct of 2 units, plus 3.
    SymRecord tag{"s", 2, 0, 0};
    SER p = Ptr(btStruct, 1, 0x100);
    p.tyRef = &tag;
    // 0x100 + 3 * 2 is 0x106. The result stays a pointer to the struct in the same space, and the
    // sum with the number on the left scales in the same way.
    r = Eval(Add, p, K(vseCnInt, 3));
    EXPECT_EQ(TqFSe(&r, 0), tqPtr);
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btStruct);
    EXPECT_EQ(OffsetFAdrt(AdrFValueSe(&r)), 0x106u);
    EXPECT_EQ(MemSpaceFAdrt(AdrFValueSe(&r)), 1);
    r = Eval(Add, K(vseCnInt, 1), p);
    EXPECT_EQ(OffsetFAdrt(AdrFValueSe(&r)), 0x102u);
    r = Eval(Subtract, p, K(vseCnInt, 1));
    EXPECT_EQ(OffsetFAdrt(AdrFValueSe(&r)), 0xFEu);

    // A difference of pointers counts elements.
    r = Eval(Subtract, Ptr(btInt, 1, 0x19), Ptr(btInt, 1, 0x15));
    EXPECT_EQ(SignedOf(r.val), 4);
    SER q = Ptr(btStruct, 1, 0x10A);
    q.tyRef = &tag;
    // (0x10A - 0x100) / 2 gives 5 structs, where the int pointers above divide by 1.
    r = Eval(Subtract, q, p);
    EXPECT_EQ(SignedOf(r.val), 5);
    EXPECT_EQ(ErrorOf(Subtract, p, Ptr(btInt, 1, 0x10)), "Can't subtract pointers to different types");
    EXPECT_EQ(ErrorOf(Subtract, Ptr(btNil, 1, 2), Ptr(btNil, 1, 4)), "Can't subtract void pointers");
    EXPECT_EQ(ErrorOf(Subtract, Ptr(btInt, 1, 2), Ptr(btInt, 2, 4)),
              "Subtracting 2 pointers in different memory spaces not allowed");
    });
    EXPECT_EQ(e, "<no error>");
}

TEST_F(OpsTest, ACircularBufferWrapsToItsStart)
{
    // An 8-element circular array (modifier 7) at 0x17, plus 1.
    SER c = *vseInit;
    SetBasicTypeSe(&c, btInt);
    AddTq(&c, tqArray);
    c.ty[0] |= tyCirc | tyConst;
    c.rgBound[0] = 6;
    SetValueAdrSe(&c, 1u << 27 | 0x17);
    // Eight elements from 0x10 to 0x17 make up the buffer, so the step to 0x18 leads back to 0x10.
    SER r = Eval(Add, c, K(vseCnInt, 1));
    EXPECT_EQ(OffsetFAdrt(AdrFValueSe(&r)), 0x10u);
}

TEST_F(OpsTest, BareValues)
{
    // The operator is chosen by its text and the operands have no C type. The result takes the
    // larger width, 24, and 1 - 3 reads back as -2.
    Nht r = NhtFBinaryMathOperation("-", MakeNht(1, 24, 1), MakeNht(0, 16, 3));
    EXPECT_EQ(r.ucSize, 24);
    EXPECT_EQ(SignedOf(r), -2);
}

TEST_F(OpsTest, ComparisonsAndTruthValues)
{
    SER half = K(vseCnFract, 0x400000), quarter = K(vseCnFract, 0x200000);
    SER top = *vseCnUnsignedNht, one = *vseCnUnsignedNht;
    // Read as a signed number, 2^63 would be negative and sort below 1.
    top.val = MakeNht(0, 64, UINT64_C(1) << 63);
    one.val = MakeNht(0, 64, 1);
    // The result has the operands' common type, so long against int yields a long 1. For _fract,
    // true is 0x7FFFFF because 1.0 itself cannot be represented. Addresses count as true by their
    // offset alone: A(1, 0) and A(2, 0) are both false although their space bits are set.
    struct Case {
        BinaryOp op;
        SER a, b;
        unsigned bt;
        int64_t out;
    } cases[] = {
        {LT, K(vseCnInt, -1), K(vseCnInt, 1), btInt, 1},
        {GTR, K(vseCnUInt, 0xFFFFFF), K(vseCnUInt, 1), btUInt, 1},
        {GTR, K(vseCnInt, -1), K(vseCnInt, 1), btInt, 0},
        {LE, K(vseCnInt, 2), K(vseCnInt, 2), btInt, 1},
        {GE, K(vseCnInt, 1), K(vseCnInt, 2), btInt, 0},
        {EQ, K(vseCnLong, 5), K(vseCnInt, 5), btLong, 1},
        {NE, K(vseCnLong, 5), K(vseCnInt, 5), btLong, 0},
        // Unsigned values of the full 64 bits order as unsigned numbers.
        {GTR, top, one, btNht, 1},
        {LT, top, one, btNht, 0},
        {LOr, K(vseCnInt, 3), K(vseCnInt, 0), btInt, 1},
        {LAnd, K(vseCnInt, 0), K(vseCnInt, 5), btInt, 0},
        {LAnd, K(vseCnInt, 2), K(vseCnInt, 3), btInt, 1},
        {LOr, K(vseCnInt, 0), K(vseCnInt, 0), btInt, 0},
        {LT, half, quarter, btFract, 0},
        {LT, quarter, half, btFract, 0x7FFFFF},  // the largest _fract
        {LOr, A(1, 0), A(2, 0), btInt, 0},
        {LAnd, A(1, 4), A(2, 1), btInt, 1},
        {LT, A(1, 4), A(1, 0x10), btInt, 1},
        // A number against a pointer is an offset in the pointer's space.
        {EQ, Ptr(btInt, 2, 0), K(vseCnInt, 0), btInt, 1},
    };
    for (const Case &c : cases) {
        SER r = Eval(c.op, c.a, c.b);
        EXPECT_EQ(BasicTypeFSe(&r), c.bt);
        EXPECT_EQ(SignedOf(r.val), c.out) << SignedOf(c.a.val) << ", " << SignedOf(c.b.val);
        EXPECT_TRUE(IsConstSe(&r));
    }
    SER r = Eval(LT, D(1.5), D(2.0));
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btDouble);
    EXPECT_EQ(DoubleFSe(&r), 1.0);
    r = Eval(LOr, D(1.0), D(0.0));
    EXPECT_EQ(DoubleFSe(&r), 1.0);
    // Equal offsets in different spaces are neither equal nor unequal; the comparison itself is
    // refused.
    EXPECT_EQ(ErrorOf(EQ, Ptr(btInt, 1, 2), Ptr(btInt, 2, 2)), "Cannot compare pointers for different memory spaces");
    EXPECT_EQ(ErrorOf(LOr, half, quarter), "Type _fract not allowed for '||'.");
}

TEST_F(OpsTest, UnaryOperators)
{
    typedef int (*UnaryOp)(SER *, SER *);
    // '!' tests an address by its offset, so A(2, 0) gives 1. '~' flips the bits of the operand's
    // own width: an unsigned int 0 becomes 2^24 - 1, and a long 0xFF becomes -256.
    struct Case {
        UnaryOp op;
        SER x;
        int64_t out;
    } cases[] = {
        {Bang, K(vseCnInt, 0), 1},
        {Bang, K(vseCnInt, -1), 0},
        {Bang, K(vseCnChar, 0), 1},
        {Tilda, K(vseCnInt, 0), -1},
        {Tilda, K(vseCnUInt, 0), (1 << 24) - 1},
        {Tilda, K(vseCnLong, 0xFF), -256},
        {Bang, A(2, 0), 1},
        {Bang, Ptr(btInt, 1, 3), 0},
    };
    for (const Case &c : cases) {
        // The operator needs writable records, so it works on a copy of the constant case.
        SER x = c.x, r = *vseInit;
        c.op(&r, &x);
        EXPECT_EQ(SignedOf(r.val), c.out) << SignedOf(c.x.val);
        EXPECT_TRUE(IsConstSe(&r));
        EXPECT_EQ(r.name, nullptr);
    }
    // Does for one operand what ErrorOf does for two.
    auto unaryError = [](UnaryOp op, SER x) {
        return UErrorText([&] {
            SER r = *vseInit;
            op(&r, &x);
        });
    };
    SER x = D(0.0), r = *vseInit;
    Bang(&r, &x);
    EXPECT_EQ(DoubleFSe(&r), 1.0);
    x = D(2.5);
    Bang(&r, &x);
    EXPECT_EQ(DoubleFSe(&r), 0.0);
    x = D(2.5);
    SER n = *vseInit;
    // The negation is done in two steps: ResFUnaryOp prepares the result record from the operand,
    // then EvalUnaryFloatExpr fills in the value, so the order matters.
    ResFUnaryOp(&n, &x);
    EvalUnaryFloatExpr("-", &n, &x);
    EXPECT_EQ(DoubleFSe(&n), -2.5);
    EXPECT_EQ(unaryError(Tilda, D(1.0)), "Type double not allowed for '~'.");
    EXPECT_EQ(unaryError(Tilda, Ptr(btInt, 1, 3)), "address not allowed for '~'");
    EXPECT_EQ(unaryError(Bang, K(vseCnFract, 0)), "Type _fract not allowed for '!'.");
}
