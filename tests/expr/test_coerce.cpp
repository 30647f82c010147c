// Common types of operands and value conversion between types, with the
// target's widths: char, int and pointers 24 bits, long 48.
#include <gtest/gtest.h>

#include <cmath>

#include "expr/coerce.h"
#include "expr/expr_testing.h"
#include "expr/fpcvt.h"
#include "value/se.h"
#include "value/ty.h"
#include "target/adr.h"

namespace {

// Checks how two operands get a common type and how a value record is rewritten in place to
// another type. Var and Ptr build operands from the shared type templates, the conversion routines
// work on these copies, and the results are read back as raw, signed or floating numbers. The
// fixture saves the CPU description before InitSe and restores it before running InitSe again, so
// each test starts from freshly initialised templates. The expected numbers depend on 24-bit int
// and char and a 48-bit long.
class CoerceTest : public ::testing::Test {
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

// A variable of a basic type holding the low bits of u.
SER Var(const SER *type, uint64_t u)
{
    // Works on a copy, since the templates are shared by the tests. Sign and width come from the
    // template, so the same bits read differently by type: 0xFFFFFF is -1 as vseInt but 16777215
    // as vseUInt.
    SER se = *type;
    se.ty[0] &= ~tyConst;
    se.val = MakeNht(se.val.fSigned, se.val.ucSize, u);
    return se;
}

SER Ptr(unsigned bt, ADRT a)
{
    SER se = *vseInit;
    SetBasicTypeSe(&se, bt);
    // The qualifier goes on top of the basic type set just before, giving "pointer to bt"; the
    // address is stored once the record has its pointer type.
    AddTq(&se, tqPtr);
    SetValueAdrSe(&se, a);
    return se;
}

}  // namespace

TEST_F(CoerceTest, CommonTypeOfTwoNumbers)
{
    SER fract = Var(vseFract, 0x200000);
    struct Case {
        const SER *a, *b;
        unsigned bt;
    } cases[] = {
        {vseInt, vseUInt, btUInt},
        {vseUInt, vseInt, btUInt},
        {vseChar, vseInt, btChar},
        {vseInt, vseLong, btLong},
        {vseLong, vseFloat, btLong},
        {vseDouble, vseInt, btDouble},
        {&fract, vseInt, btInt},
        {vseInt, &fract, btInt},
    };
    // Some results differ from the usual C rules: char with int stays char, long with float gives
    // long, and a fract gives way to int whichever side it stands on.
    for (const Case &c : cases) {
        SER r = *vseInit;
        EXPECT_EQ(ResTyFOperands(&r, c.a, c.b), 1);
        EXPECT_EQ(BasicTypeFSe(&r), c.bt) << SbFBt((int)BasicTypeFSe(c.a)) << " op " << SbFBt((int)BasicTypeFSe(c.b));
    }
}

TEST_F(CoerceTest, CommonTypeWithAPointerIsAnAddressAndAggregatesHaveNone)
{
    // An ADRT holds the memory space from bit 27 up and the offset below it, so this is offset
    // 0x10 in space 1.
    SER p = Ptr(btInt, 1u << 27 | 0x10), r = *vseInit;
    EXPECT_EQ(ResTyFOperands(&r, vseInt, &p), 1);
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btAdr);
    // The pointer qualifier is gone: the common type is the plain address type, not "pointer to
    // int".
    EXPECT_EQ(TqFSe(&r, 0), tqNil);

    SymRecord tag{"s", 2, 0, 0};
    SER st = *vseInit;
    SetBasicTypeSe(&st, btStruct);
    st.tyRef = &tag;
    // A return of 0 reports that no common type exists. r still carries the result of the call
    // above, so only the return value is tested.
    EXPECT_EQ(ResTyFOperands(&r, &st, vseInt), 0);
}

TEST_F(CoerceTest, IntegerConversionsExtendAndTruncate)
{
    struct Case {
        const SER *from;
        uint64_t in;
        const SER *to;
        int64_t out;
    } cases[] = {
        {vseChar, 0xFFFFFF, vseUInt, 0xFFFFFF},
        {vseLong, 0x1FFFFFF, vseChar, -1},
        {vseUInt, 0xFFFFFF, vseLong, 0xFFFFFF},
        {vseInt, 0xFFFFFF, vseLong, -1},
        {vseLong, 0x7FFFFF123456, vseUInt, 0x123456},
        {vseUInt, 0x800000, vseInt, -0x800000},
    };
    // Widening follows the source's sign: 0xFFFFFF becomes 16777215 in a long when it comes from
    // an unsigned int, but -1 from an int. Narrowing keeps the low 24 bits, so the long 0x1FFFFFF
    // becomes 0xFFFFFF, which a char reads as -1.
    for (const Case &c : cases) {
        SER x = Var(c.from, c.in);
        Coerce(c.to, &x);
        EXPECT_EQ(BasicTypeFSe(&x), BasicTypeFSe(c.to));
        EXPECT_EQ(SignedOf(x.val), c.out) << std::hex << c.in;
        EXPECT_EQ(x.val.ucSize, c.to->val.ucSize);
        EXPECT_EQ(x.val.fSigned, c.to->val.fSigned);
    }
}

TEST_F(CoerceTest, FloatingToIntegerTruncatesTowardZeroAndClampsWhatDoesNotFit)
{
    struct Case {
        double d;
        int64_t out;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {-0.5, 0},
        {1e9, (int64_t)0x9ACA00 - 0x1000000},  // 0x3B9ACA00 cut to 24 bits
        // Past 32 bits the nearest end of that range, then cut to int.
        {1e30, -1},
        {-1e30, 0},
    };
    // Two steps show in the large cases. 1e30 is held at 0x7FFFFFFF, whose low 24 bits 0xFFFFFF
    // read as -1; -1e30 is held at 0x80000000, whose low 24 bits are 0.
    for (const Case &c : cases) {
        SER d = *vseDouble;
        QpkTargetFloatFHostDouble(&d.val, c.d, btDouble);
        // Confirms the input itself before converting it, with a relative tolerance because the
        // target format may not hold the host value exactly.
        ASSERT_NEAR(DoubleFSe(&d), c.d, std::fabs(c.d) * 1e-6) << c.d;
        Coerce(vseInt, &d);
        EXPECT_EQ(SignedOf(d.val), c.out) << c.d;
    }
}

TEST_F(CoerceTest, NumbersRoundTripThroughFloatingAndFractional)
{
    SER x = Var(vseInt, 12);
    // The same record passes through each type in turn, so an error in one step carries into the
    // next; 12 is exact in all of them.
    Coerce(vseDouble, &x);
    EXPECT_EQ(DoubleFSe(&x), 12.0);
    Coerce(vseFloat, &x);
    EXPECT_EQ(DoubleFSe(&x), 12.0);
    Coerce(vseLong, &x);
    EXPECT_EQ(SignedOf(x.val), 12);

    // The fraction is the 24-bit word over 2^23: 0x200000 / 0x800000 = 0.25.
    SER f = Var(vseFract, 0x200000);  // 0.25
    EXPECT_EQ(DoubleFSe(&f), 0.25);
    Coerce(vseDouble, &f);
    EXPECT_EQ(DoubleFSe(&f), 0.25);
    Coerce(vseFract, &f);
    EXPECT_EQ(RawOf(f.val) & 0xFFFFFF, 0x200000u);
}

TEST_F(CoerceTest, AnAggregateDoesNotBecomeFloating)
{
    SymRecord tag{"s", 2, 0, 0};
    SER st = *vseInit;
    SetBasicTypeSe(&st, btStruct);
    st.tyRef = &tag;
    EXPECT_EQ(UErrorText([&] { Coerce(vseFloat, &st); }), "Cannot convert struct to float!\n");
}

TEST_F(CoerceTest, NumbersAndAddressesConvertBothWays)
{
    SER n = Var(vseInt, 0x12);
    SER p = Ptr(btInt, 2u << 27);
    Coerce(&p, &n);
    EXPECT_EQ(TqFSe(&n, 0), tqPtr);
    EXPECT_EQ(OffsetFAdrt(AdrFValueSe(&n)), 0x12u);
    // The number supplies just the offset. The test asks that the resulting space be a valid one,
    // without fixing which.
    EXPECT_TRUE(FValidMemSpace(MemSpaceFAdrt(AdrFValueSe(&n))));
    EXPECT_EQ(DoubleFSe(&n), 18.0);

    // A negative char reaches the address through its unsigned twin.
    SER c = Var(vseChar, 0xFFFFFF);
    // Sign-extending the char would set the bits above 24 and spill into the space field at bit
    // 27; the offset must stay 0xFFFFFF.
    Coerce(&p, &c);
    EXPECT_EQ(OffsetFAdrt(AdrFValueSe(&c)), 0xFFFFFFu);

    SER q = Ptr(btInt, 2u << 27 | 0x1234);
    Coerce(vseLong, &q);
    // Going back to a number drops the space bits, leaving the offset 0x1234 alone.
    EXPECT_EQ(SignedOf(q.val), 0x1234);
}

TEST_F(CoerceTest, TheRecordKeepsItsIdentityAndConstantFlag)
{
    SER v = Var(vseInt, 5);
    v.name = "v";
    v.adr = 1u << 27 | 0x40;
    // The target template is constant but v is not: Coerce takes the type and leaves the flag as
    // it was. The second half checks the reverse, a constant coerced to a non-constant type.
    Coerce(vseCnLong, &v);
    EXPECT_FALSE(IsConstSe(&v));
    EXPECT_STREQ(v.name, "v");
    EXPECT_EQ(v.adr, 1u << 27 | 0x40);

    SER k = *vseCnInt;
    k.val = MakeNht(1, 24, 5);
    Coerce(vseDouble, &k);
    EXPECT_TRUE(IsConstSe(&k));
    EXPECT_EQ(DoubleFSe(&k), 5.0);
}

TEST_F(CoerceTest, UnaryResultIsAnUnnamedConstant)
{
    SER x = Var(vseInt, 3), r;
    x.name = "x";
    SetBasicTypeSe(&x, btEnum);
    ResFUnaryOp(&r, &x);
    EXPECT_EQ(r.name, nullptr);
    EXPECT_EQ(SymTypeFSe(&r), stExprValue);
    EXPECT_TRUE(IsConstSe(&r));
    // The enum operand is promoted to unsigned int while its value 3 is kept.
    EXPECT_EQ(BasicTypeFSe(&r), (unsigned)btUInt);
    EXPECT_EQ(SignedOf(r.val), 3);
}
