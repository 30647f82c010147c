// Symbol-and-value records: the basic-type entries InitSe builds from the
// CPU target record, the classification of basic types, the type copy and
// the wide-integer records.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "expr/expr_testing.h"
#include "value/se.h"
#include "value/ty.h"

namespace {

// Rebuilds the entries from the CPU record and restores both afterwards.
class SeTest : public ::testing::Test {
protected:
    // Tests change sizes in vacpu56k directly, so the whole record is kept here by value.
    CpuTarget saved;
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
    }
    void TearDown() override
    {
        vacpu56k = saved;
        // Restoring the record alone is not enough: the entries keep the widths of the last InitSe
        // call.
        InitSe();
    }
};

// Builds an unnamed record of type bt with the given qualifiers, outermost first, so {tqPtr} on
// btInt is a pointer to int. The list may hold at most six.
SER Qualified(unsigned bt, std::initializer_list<int> tqs)
{
    // The qualifier bits below are combined with OR, which works only because the template starts
    // out unqualified.
    SER se = *vseInit;
    SetBasicTypeSe(&se, bt);
    int level = 0;
    for (int tq : tqs) {
        // Each qualifier takes two bits. Levels 0 to 4 sit in ty[0] at bits 9, 7, 5, 3 and 1, and
        // level 5 goes to the top two bits of ty[1].
        if (level < 5)
            se.ty[0] |= (uint32_t)tq << (9 - 2 * level);
        else
            se.ty[1] |= (uint32_t)tq << 30;
        level++;
    }
    return se;
}

}  // namespace

TEST_F(SeTest, EntriesFollowTheCpuRecord)
{
    EXPECT_EQ(InitSe(), 512);
    EXPECT_STREQ(SbFBt((int)BasicTypeFSe(vseCnUInt)), "unsigned int");
    EXPECT_TRUE(IsConstSe(vseCnUInt));
    EXPECT_EQ(vseCnUInt->val.fSigned, 0);
    EXPECT_EQ(vseCnUInt->val.ucSize, 24);

    // The variable twin differs only in the constant flag.
    SER a = *vseUInt, b = *vseCnUInt;
    EXPECT_FALSE(IsConstSe(&a));
    // With the flag cleared, the two records must match byte for byte.
    b.ty[0] &= ~tyConst;
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);

    // width is in bits. It follows from the byte sizes in the CPU record, except for the btNht
    // entries, which are 64 wide. long double is 0 here because its width comes from cbLongDouble,
    // which the test sets further down.
    struct Case {
        SER *se;
        unsigned bt;
        int fSigned, width;
    } cases[] = {
        {vseChar, btChar, 1, 24},        {vseUChar, btUChar, 0, 24},   {vseShort, btShort, 1, 24},
        {vseInt, btInt, 1, 24},          {vseLong, btLong, 1, 48},     {vseCnULong, btULong, 0, 48},
        {vseLongLong, btLongLong, 1, 48}, {vseFloat, btFloat, 1, 48},  {vseDouble, btDouble, 1, 48},
        {vseLongDouble, btLongDouble, 1, 0},
        {vseNht, btNht, 1, 64},          {vseCnNht, btNht, 1, 64},     {vseCnUnsignedNht, btNht, 0, 64},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BasicTypeFSe(c.se), c.bt);
        EXPECT_EQ(c.se->val.fSigned, c.fSigned) << c.bt;
        EXPECT_EQ(c.se->val.ucSize, c.width) << c.bt;
        EXPECT_EQ(SymTypeFSe(c.se), stExprValue);
        EXPECT_EQ(LocKindFSe(c.se), lkNil);
        EXPECT_EQ(c.se->adr, (ADRT)-1);
        EXPECT_EQ(c.se->name, nullptr);
        EXPECT_EQ(TqFSe(c.se, 0), tqNil);
    }

    vacpu56k.cbInt = 4;
    vacpu56k.cbLongDouble = 8;
    // Changing the record does not touch the entries until they are rebuilt. Then 4 bytes give 32
    // bits, for the constant entry as well as the variable one, and 8 bytes give 64.
    InitSe();
    EXPECT_EQ(vseInt->val.ucSize, 32);
    EXPECT_EQ(vseCnUInt->val.ucSize, 32);
    EXPECT_EQ(vseLongDouble->val.ucSize, 64);
}

TEST_F(SeTest, AddressEntriesAndTheTemplate)
{
    EXPECT_EQ(BasicTypeFSe(vseAdr), (unsigned)btAdr);
    EXPECT_EQ(TqFSe(vseAdr, 0), tqPtr);
    EXPECT_EQ(TqFSe(vseDataAdr, 0), tqPtr);
    // The constant address entry is an address by its basic type alone, while vseAdr also carries
    // a pointer qualifier.
    EXPECT_EQ(TqFSe(vseCnAdr, 0), tqNil);
    EXPECT_TRUE(IsConstSe(vseCnAdr));
    EXPECT_FALSE(IsConstSe(vseAdr));

    // The near and long entries differ in this qualifier, and the constant flag is independent of
    // it.
    EXPECT_EQ(PqFSe(vsePagNearAdr, 0), 3);
    EXPECT_EQ(PqFSe(vsePagNearCnAdr, 0), 3);
    EXPECT_EQ(PqFSe(vsePagLongAdr, 0), 2);
    EXPECT_TRUE(IsConstSe(vsePagLongCnAdr));
    EXPECT_FALSE(IsConstSe(vsePagLongAdr));
    EXPECT_EQ(TqFSe(vsePagLongAdr, 0), tqPtr);
    EXPECT_EQ(SymTypeFSe(vsePagNearAdr), stExprValue);

    // The template ends unqualified with symbol type 0.
    EXPECT_EQ(SymTypeFSe(vseInit), stNil);
    EXPECT_EQ(TqFSe(vseInit, 0), tqNil);
    EXPECT_EQ(PqFSe(vseInit, 0), 0);
    EXPECT_EQ(BasicTypeFSe(vseInit), (unsigned)btNil);
    EXPECT_EQ(vseInit->adr, (ADRT)-1);
}

TEST(BasicTypes, NamesAndClasses)
{
    // The four numbers are the results of BtClassFBt, ArithKindFBt, IsIntegralBt and IsNhtFBt.
    // They do not follow from one another: btBit is integral, yet has arithmetic kind 3 like the
    // structs and is no Nht type. Some types have a class but no name, and SbFBt then returns a
    // placeholder text.
    struct Case {
        unsigned bt;
        const char *name;
        int cls, arith, integral, nht;
    } cases[] = {
        {btNil, "void", 8, 3, 0, 0},
        {btAdr, "address", 1, 0, 0, 0},
        {btChar, "char", 3, 0, 1, 1},
        {btULong, "unsigned long", 3, 0, 1, 1},
        {btDouble, "double", 6, 1, 0, 1},
        {btStruct, "struct", 8, 3, 0, 0},
        {btEnum, "enum", 2, 0, 1, 1},
        {btHuge, "huge", 8, 3, 0, 1},
        {btHwFpDouble, "double", 6, 1, 0, 1},
        {btBit, "bit", 9, 3, 1, 0},
        {btFract, "_fract", 7, 2, 0, 1},
        {btLongFract, "long _fract", 7, 2, 0, 1},
        {btShortFract, "<unexpected basic type>", 7, 2, 0, 1},
        {btPackedBytes, "<unexpected basic type>", 4, 0, 1, 0},
        {btUPackedHalfWords, "<unexpected basic type>", 4, 0, 1, 0},
        {btNht, "_NHT", 5, 0, 1, 1},
        {btULongLong, "unsigned long long", 5, 0, 1, 1},
        {btLongDouble, "long double", 6, 1, 0, 1},
        {btClass, "class", 8, 3, 0, 0},
        {btFastFloat, "float", 6, 1, 0, 1},
        {btAccum, "_accum", 6, 1, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(SbFBt((int)c.bt), c.name) << c.bt;
        EXPECT_EQ(BtClassFBt(c.bt), c.cls) << c.bt;
        EXPECT_EQ(ArithKindFBt(c.bt), c.arith) << c.bt;
        EXPECT_EQ(IsIntegralBt(c.bt), c.integral) << c.bt;
        EXPECT_EQ(IsNhtFBt(c.bt), c.nht) << c.bt;
    }
    // Beyond the table the classifiers answer with a neutral value, whereas SbFBt raises an error,
    // also for a negative number.
    EXPECT_EQ(BtClassFBt(btMax), 0);
    EXPECT_EQ(IsIntegralBt(40), 0);
    EXPECT_EQ(ArithKindFBt(40), 3);
    EXPECT_EQ(IsNhtFBt(btMax), 0);
    EXPECT_EQ(UErrorText([] { SbFBt(34); }), "bt out of bounds (34)");
    EXPECT_EQ(UErrorText([] { SbFBt(-1); }), "bt out of bounds (-1)");
}

TEST(BasicTypes, Signedness)
{
    struct Case {
        unsigned bt;
        // 7 is neither of the values NhtSignFBt stores, so a 7 left over shows that the flag was
        // not written, as for btNht.
        int result;  // the flag stored, starting from 7
    } cases[] = {
        {btAdr, 0}, {btChar, 1}, {btUChar, 0}, {btUShort, 0}, {btInt, 1}, {btFloat, 1}, {btStruct, 0},
        {btEnum, 1}, {btHwFpDouble, 1}, {btBit, 0}, {btFract, 1}, {btPackedBytes, 1}, {btUPackedBytes, 0},
        {btNht, 7}, {btLongLong, 1}, {btULongLong, 0}, {btClass, 0}, {btAccum, 1}, {35, 7}, {200, 7},
    };
    for (const Case &c : cases) {
        int f = 7;
        NhtSignFBt(&f, c.bt);
        EXPECT_EQ(f, c.result) << c.bt;
    }
    // These numbers raise an error, unlike 35 and 200 above, which leave the flag alone without
    // complaint.
    for (unsigned bt : {0u, 15u, 16u, 34u}) {
        int f = 7;
        EXPECT_EQ(UErrorText([&] { NhtSignFBt(&f, bt); }), "NhtSignFBt(): illegal basic type " + std::to_string(bt));
    }
}

TEST_F(SeTest, FullNhtTakesSignednessAndWidthFromTheType)
{
    Nht n = MakeNht(0, 64, 0x1234);
    // Signedness and width come from char, so 64 unsigned bits become 24 signed ones, while the
    // raw bits 0x1234 stay.
    Nht c = FullNhtFBt(n, btChar);
    EXPECT_EQ(c.fSigned, 1);
    EXPECT_EQ(c.ucSize, 24);
    EXPECT_EQ(RawOf(c), 0x1234u);
    // btNht prescribes neither signedness nor width, so the value keeps its own 12 unsigned bits.
    Nht w = FullNhtFBt(MakeNht(0, 12, 5), btNht);
    EXPECT_EQ(w.ucSize, 12);
    EXPECT_EQ(w.fSigned, 0);
    // A struct gets through NhtSignFBt, which stores 0 for it, and is refused afterwards with a
    // different message. btNil is already stopped inside NhtSignFBt.
    EXPECT_EQ(UErrorText([&] { FullNhtFBt(n, btStruct); }), "illegal basic type specified (12)");
    EXPECT_EQ(UErrorText([&] { FullNhtFBt(n, btNil); }), "NhtSignFBt(): illegal basic type 0");

    // The pointer qualifier takes precedence over the basic type: the result is unsigned and 24
    // bits wide, although int is signed.
    SER ptr = Qualified(btInt, {tqPtr});
    Nht p = FullNhtFSe(MakeNht(1, 8, 0), &ptr);
    EXPECT_EQ(p.fSigned, 0);
    EXPECT_EQ(p.ucSize, 24);
    SER lng = *vseLong;
    EXPECT_EQ(FullNhtFSe(MakeNht(0, 8, 0), &lng).ucSize, 48);
    // A wide integer keeps a width that is no whole number of bytes.
    SER wide = *vseNht;
    wide.val.ucSize = 12;
    Nht k = FullNhtFSe(MakeNht(0, 12, 0xABC), &wide);
    EXPECT_EQ(k.ucSize, 12);
    EXPECT_EQ(k.fSigned, 0);
}

TEST_F(SeTest, ScalarsAndValueRepresentation)
{
    // The outermost qualifier decides before the basic type does. A struct is no scalar but a
    // pointer to one is, and an int array counts as an address, not as a number. A function is
    // judged by what it returns for scalar, so the int one passes and the struct one does not.
    struct Case {
        SER se;
        int scalar, isNht;
    } cases[] = {
        {*vseInt, 1, 1},
        {*vseCnAdr, 1, 0},
        {*vseAdr, 1, 0},
        {*vseFract, 1, 1},
        {Qualified(btStruct, {}), 0, 1},
        {Qualified(btStruct, {tqPtr}), 1, 0},
        {Qualified(btNil, {}), 0, 1},
        {Qualified(btBit, {}), 0, 1},
        {Qualified(btInt, {tqArray}), 1, 0},
        {Qualified(btInt, {tqProc}), 1, 0},
        {Qualified(btStruct, {tqProc}), 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FScalarSe(&c.se), c.scalar) << BasicTypeFSe(&c.se) << " " << TqFSe(&c.se, 0);
        EXPECT_EQ(fFValueIsNht(&c.se), c.isNht) << BasicTypeFSe(&c.se) << " " << TqFSe(&c.se, 0);
        // The two predicates are exact opposites, so a value is read either as a number or as an
        // address.
        EXPECT_EQ(fFValueIsAdr(&c.se), !c.isNht);
    }
}

TEST_F(SeTest, CopyTyKeepsIdentityAndValue)
{
    // The second member is the size in bytes, which gives the enum below its 8 bits.
    SymRecord tag{"colour", 1, 0, 0};
    SER dst = *vseInit;
    // Each field gets a value that differs from the source's, so that a field copied by mistake
    // can be told from one that was kept.
    dst.name = "x";
    dst.adr = 0x1234;
    dst.sym = 0xABCDEF01;
    dst.aux = 77;
    dst.val = MakeNht(0, 8, 0xFF);
    dst.val.status = nhtUninitialized;

    SER src = *vseCnInt;
    src.name = "other";
    src.adr = 9;
    src.tyRef = &tag;
    src.rgBound[0] = 4;
    src.cbitField = 3;
    CopyTy(&dst, &src);
    EXPECT_STREQ(dst.name, "x");
    EXPECT_EQ(dst.adr, 0x1234u);
    EXPECT_EQ(dst.sym, 0xABCDEF01u);
    EXPECT_EQ(dst.aux, 77u);
    EXPECT_EQ(RawOf(dst.val), 0xFFu);
    EXPECT_EQ(dst.val.status, nhtUninitialized);
    // Only signedness and width of the value follow the new type, here from 8 unsigned bits to 24
    // signed ones. The raw bits and the status checked above are kept.
    EXPECT_EQ(dst.val.fSigned, 1);
    EXPECT_EQ(dst.val.ucSize, 24);
    EXPECT_EQ(dst.ty[0], src.ty[0]);
    EXPECT_EQ(dst.tyRef, &tag);
    EXPECT_EQ(dst.rgBound[0], 4u);
    EXPECT_EQ(dst.cbitField, 3);

    // An enum: signed, of the size its type description gives.
    SER en = Qualified(btEnum, {});
    en.tyRef = &tag;
    CopyTy(&dst, &en);
    EXPECT_EQ(dst.val.fSigned, 1);
    EXPECT_EQ(dst.val.ucSize, 8);

    // A wide integer: the source's signedness, the width unchanged.
    CopyTy(&dst, vseCnUnsignedNht);
    EXPECT_EQ(dst.val.fSigned, 0);
    // The 8 is left from the enum copy above, not taken from the source entry, which is 64 wide.
    // The order of these copies matters.
    EXPECT_EQ(dst.val.ucSize, 8);

    // A pointer leaves the value alone.
    dst.val = MakeNht(1, 40, 0);
    SER ptr = Qualified(btInt, {tqPtr});
    CopyTy(&dst, &ptr);
    EXPECT_EQ(dst.val.ucSize, 40);
    EXPECT_EQ(dst.val.fSigned, 1);

    // Copying onto itself changes nothing.
    SER self = *vseULong;
    CopyTy(&self, &self);
    EXPECT_EQ(memcmp(&self, vseULong, sizeof self), 0);
}

TEST_F(SeTest, EnumerationsMapToUnsignedTypesOfTheirSize)
{
    // Sizes 1, 2 and 4 have an unsigned type of their own. Other sizes, such as 3 and 6, fall back
    // to unsigned int.
    struct Case {
        uint32_t size;
        unsigned bt;
    } cases[] = {{1, btUChar}, {2, btUShort}, {4, btULong}, {3, btUInt}, {6, btUInt}};
    for (const Case &c : cases) {
        SymRecord tag{"e", c.size, 0, 0};
        SER en = Qualified(btEnum, {});
        // The record only points at the tag, which must therefore stay alive while en is used.
        en.tyRef = &tag;
        EXPECT_EQ(UnsignedBtFEnumSe(&en, btEnum), c.bt) << c.size;
        // The basic type passed in decides, not the one in the record: anything but btEnum comes
        // back unchanged.
        EXPECT_EQ(UnsignedBtFEnumSe(&en, btShort), (unsigned)btShort);
    }
}

TEST_F(SeTest, WideIntegerRecords)
{
    SER s = NhtSerFInt32(-5);
    EXPECT_EQ(BasicTypeFSe(&s), (unsigned)btNht);
    EXPECT_EQ(SymTypeFSe(&s), stExprValue);
    EXPECT_EQ(s.val.ucSize, 32);
    EXPECT_EQ(s.val.fSigned, 1);
    EXPECT_EQ(Int32FNht(s.val), -5);
    EXPECT_EQ(DoubleFIntegerNht(s.val), -5.0);

    SER u = NhtSerFUInt32(0xFFFFFFFFu);
    EXPECT_EQ(BasicTypeFSe(&u), (unsigned)btNht);
    EXPECT_EQ(UInt32FNht(u.val), 0xFFFFFFFFu);
    // Read as signed, the same 32 bits would give -1.
    EXPECT_EQ(DoubleFIntegerNht(u.val), 4294967295.0);
}

TEST(SeHelpers, RoundingShiftingAndClearing)
{
    // Rounds up to the next multiple: 7 becomes 9, while 9 and 0 already are multiples. A step of
    // 0 returns the number unchanged instead of dividing by it.
    EXPECT_EQ(LongRound(7, 3), 9);
    EXPECT_EQ(LongRound(9, 3), 9);
    EXPECT_EQ(LongRound(0, 3), 0);
    EXPECT_EQ(LongRound(5, 0), 5);
    // LONG_MAX is no multiple of 3 and the next one does not fit in a long, so the number comes
    // back as it is.
    EXPECT_EQ(LongRound(LONG_MAX, 3), LONG_MAX);
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);

    EXPECT_EQ(ShiftDouble(1.0, 40), std::ldexp(1.0, 40));
    EXPECT_EQ(ShiftDouble(3.0, -17), std::ldexp(3.0, -17));
    EXPECT_EQ(ShiftDouble(5.0, 0), 5.0);
    // Huge counts end at 0 or infinity instead of looping.
    EXPECT_EQ(ShiftDouble(1.0, INT_MIN), 0.0);
    EXPECT_TRUE(std::isinf(ShiftDouble(1.0, INT_MAX)));

    unsigned char buf[5] = {1, 2, 3, 4, 5};
    ZeroBlock(buf, 4);
    EXPECT_EQ(buf[3], 0);
    // The fifth byte is a guard: clearing four must not reach it.
    EXPECT_EQ(buf[4], 5);
}
