// Fetching values and addresses without a target: values that are the
// object's address, constants, dead and oversized objects, user and system
// special variables, target addresses by location kind, members placed in
// their aggregate and bit-field extraction. Reads from registers and memory
// are tested against the simulator (test_expr_sim).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "value/se.h"
#include "value/ty.h"

namespace {

// Symbol records are built by hand and passed to the fetch functions, which must find the right
// value or address with no target attached. Var makes a record from a type template, a location
// kind and an address, and a test then adjusts its type bits or value. The fixture points the
// global v at a blank process record, so a test can supply a frame base or value slots there.
// Fetched values land in the record's own val, and also in the output when one is passed. The
// address constants carry the memory space from bit 27 up; offsets are ORed in below.
const ADRT kX = 2u << 27, kY = 3u << 27, kP = 1u << 27;

class FetchTest : public ::testing::Test {
protected:
    CpuTarget saved;
    PRR *savedV = nullptr;
    std::unique_ptr<PRR> record = std::make_unique<PRR>();
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        savedV = v;
        InitPtrQualifiers(record.get(), 4);
        // With no frame base set, a stack local has no target address until a test fills in adrFP.
        record->adrPC = record->adrFP = record->adrAP = ADRT_NONE;
        v = record.get();
    }
    // v must leave the record here, because the unique_ptr frees it when the fixture is destroyed.
    void TearDown() override
    {
        v = savedV;
        vacpu56k = saved;
        InitSe();
    }
};

// Works on a copy, so the shared type templates stay unchanged. Clearing tyConst matters when the
// template is a constant, since a constant keeps its value and would not be fetched.
SER Var(const SER *type, int lk, ADRT adr, int st = stGSep)
{
    SER se = *type;
    SetSymTypeSe(&se, st);
    SetLocKindSe(&se, lk);
    se.adr = adr;
    se.ty[0] &= ~tyConst;
    return se;
}

TEST_F(FetchTest, ADeadVariableReadsAsTheZeroValue)
{
    SER se = Var(vseInt, lkInfo, ADRT_NONE, stLocal);
    se.val = MakeNht(1, 24, 0x123456);
    se.val.status = nhtUnknown;
    // The output and the record start with different sizes and contents, so the closing memcmp can
    // pass only if the fetch overwrites both with the same zero value.
    Nht out = MakeNht(0, 8, 0xFF);
    ValFSe(&out, &se);
    EXPECT_EQ(out.ucSize, 0);
    EXPECT_EQ(out.status, nhtDefined);
    EXPECT_EQ(RawOf(out), 0u);
    EXPECT_EQ(memcmp(&out, &se.val, sizeof out), 0);
}

TEST_F(FetchTest, ArraysFunctionsAndLabelsAreTheirAddress)
{
    SER arr = Var(vseInt, lkData, kX | 0x12);
    arr.ty[0] |= (uint32_t)tqArray << 9;
    arr.rgBound[0] = 7;
    ValFSe(nullptr, &arr);
    EXPECT_EQ(AdrFValueSe(&arr), kX | 0x12);
    EXPECT_TRUE(FValueIsItsAddress(&arr));

    SER fn = Var(vseInt, lkText, kP | 0x158, stProc);
    fn.ty[0] |= (uint32_t)tqProc << 9;
    Nht out{};
    ValFSe(&out, &fn);
    EXPECT_EQ(AdrFValueSe(&fn), kP | 0x158);
    // An address value sits in the fSigned word of an Nht, which is why that field is compared
    // with a whole address here.
    EXPECT_EQ(out.fSigned, (int32_t)(kP | 0x158));
    EXPECT_TRUE(FValueIsItsAddress(&fn));

    SER label = Var(vseAdr, lkText, kP | 0x104, stLabel);
    label.ty[0] &= ~(3u << 9);  // a label's type: basic type address only
    ValFSe(nullptr, &label);
    EXPECT_EQ(AdrFValueSe(&label), kP | 0x104);
    // A label also fetches as its address, but this predicate goes by the type's outermost
    // constructor, and a label has none.
    EXPECT_FALSE(FValueIsItsAddress(&label));
    EXPECT_FALSE(FValueIsItsAddress(vseInt));

    // The outermost constructor decides: an array of pointers is its
    // address, a pointer to an array is read.
    SER ptrs = Var(vseInt, lkData, kX | 0x40);
    // Constructors are stored from the basic type outwards: bits 9 and 10 hold the innermost and
    // bits 7 and 8 the next. Pointer at 9 with array at 7 is therefore an array of pointers, and
    // the swapped order below is a pointer to an array.
    ptrs.ty[0] |= (uint32_t)tqPtr << 9 | (uint32_t)tqArray << 7;
    ValFSe(nullptr, &ptrs);
    EXPECT_EQ(AdrFValueSe(&ptrs), kX | 0x40);
    SER ptrToArr = Var(vseInt, lkData, kX | 0x40);
    ptrToArr.ty[0] |= (uint32_t)tqArray << 9 | (uint32_t)tqPtr << 7;
    EXPECT_FALSE(FValueIsItsAddress(&ptrToArr));
}

TEST_F(FetchTest, ConstantsKeepTheirValueAndStructsAreNotRead)
{
    // Copied directly because Var would clear the constant bit.
    SER c = *vseCnInt;
    c.val = MakeNht(1, 24, 42);
    Nht out{};
    ValFSe(&out, &c);
    EXPECT_EQ(Int32FNht(out), 42);

    SymRecord tag{"point", 2, 0, 0};
    SER st = Var(vseInit, lkData, kX | 0x10);
    SetBasicTypeSe(&st, btStruct);
    st.tyRef = &tag;
    st.val = MakeNht(0, 8, 0xAB);
    st.val.status = nhtUnknown;
    // A struct of 2 units is small enough to be left alone: the old 0xAB and its unknown status
    // survive. The 10-unit struct in the next test has its value cleared instead.
    ValFSe(nullptr, &st);
    EXPECT_EQ(RawOf(st.val), 0xABu);
    EXPECT_EQ(st.val.status, nhtUnknown);
}

TEST_F(FetchTest, TooLargeAndVoidObjects)
{
    SymRecord tag{"big", 10, 0, 0};
    SER st = Var(vseInit, lkData, kX | 0x10);
    SetBasicTypeSe(&st, btStruct);
    st.tyRef = &tag;
    st.val = MakeNht(0, 8, 0xAB);
    ValFSe(nullptr, &st);  // 30 bytes: above the largest value
    EXPECT_EQ(st.val.ucSize, 0);
    EXPECT_EQ(RawOf(st.val), 0u);

    SER vd = Var(vseInit, lkData, kX | 0x10);
    EXPECT_EQ(UErrorText([&] { ValFSe(nullptr, &vd); }),
              "Expression garbaged (usually reading from or assigning a void type variable)");
}

TEST_F(FetchTest, SpecialVariablesReadFromTheDebuggersMemory)
{
    SER slots[2] = {*vseInt, *vseInt};
    slots[1].val = MakeNht(1, 24, 77);
    record->rgLv = slots;
    record->cLv = 2;
    // For a user variable adr is an index into rgLv, so 1 selects the slot holding 77. Index 2
    // equals cLv and is the first one out of range; it gives an unknown value, not an error.
    SER user = Var(vseInt, lkZrnLocal, 1, stExprValue);
    ValFSe(nullptr, &user);
    EXPECT_EQ(Int32FNht(user.val), 77);
    user.adr = 2;  // beyond the slots in use
    ValFSe(nullptr, &user);
    EXPECT_EQ(user.val.status, nhtUnknown);
    // The slots live on this function's stack, so the record must not keep pointing at them after
    // the test returns.
    record->rgLv = nullptr;
    record->cLv = 0;

    Nht host = MakeNht(0, 16, 0xBEEF);
    const Nht *p = &host;
    SER sys = Var(vseInt, lkZrnSystem, ADRT_NONE, stExprValue);
    // A system variable's value bytes first hold a host pointer to an Nht. The fetch follows it
    // and replaces those bytes with the 16-bit value found there.
    memcpy(sys.val.value, &p, sizeof p);
    ValFSe(nullptr, &sys);
    EXPECT_EQ(sys.val.ucSize, 16);
    EXPECT_EQ(RawOf(sys.val), 0xBEEFu);
}

TEST_F(FetchTest, TargetAddressesByLocation)
{
    ADRT a = 0;
    SER reg = Var(vseInt, lkRegister, 24, stLocal);
    EXPECT_EQ(AdrTargFSe(&a, &reg), 0);

    // A local on the stack is an offset from the frame base.
    SER local = Var(vseInt, lkAbs, 5, stLocal);
    EXPECT_EQ(AdrTargFSe(&a, &local), 0);  // no frame base
    record->adrFP = kX | 0x120;
    // The frame base 0x120 plus the local's offset 5 gives 0x125, in the space of the frame base.
    EXPECT_EQ(AdrTargFSe(&a, &local), 1);
    EXPECT_EQ(a, kX | 0x125);

    SER global = Var(vseInt, lkData, kX | 0x1A);
    EXPECT_EQ(AdrTargFSe(&a, &global), 1);
    EXPECT_EQ(a, kX | 0x1A);
    SER bits = Var(vseInt, lkBits, kY | 0x30, stMember);
    EXPECT_EQ(AdrTargFSe(&a, &bits), 1);
    EXPECT_EQ(a, kY | 0x30);

    // For lkNil the storage class chooses the source of the address: globals and statics use adr,
    // expression results and literals use the address in their value. A member has one only if it
    // is an aggregate, and a local has none.
    struct Case {
        int st;
        unsigned bt;
        bool has;
        ADRT want;
    } nil[] = {
        {stGSep, btInt, true, kX | 0x50},   {stSeparate, btInt, true, kX | 0x50},
        {stMember, btStruct, true, kX | 0x50}, {stMember, btInt, false, 0},
        {stExprValue, btInt, true, kY | 0x9}, {stLiteral, btInt, true, kY | 0x9},
        {stLocal, btInt, false, 0},
    };
    for (const Case &c : nil) {
        SER se = Var(vseInt, lkNil, kX | 0x50, c.st);
        SetBasicTypeSe(&se, c.bt);
        // The two candidate addresses lie in different spaces, so the result shows which of them
        // was used.
        SetValueAdrSe(&se, kY | 0x9);
        a = 0;
        EXPECT_EQ(AdrTargFSe(&a, &se), c.has ? 1 : 0) << c.st << " " << c.bt;
        if (c.has) {
            EXPECT_EQ(a, c.want) << c.st;
        }
    }
    SER undef = Var(vseAdr, lkUndefined, 0, stLabel);
    SetValueAdrSe(&undef, kP | 0x200);
    EXPECT_EQ(AdrTargFSe(&a, &undef), 1);
    EXPECT_EQ(a, kP | 0x200);
    // Only the storage class changes, so the refusal that follows comes from it and not from a
    // lost address.
    SetSymTypeSe(&undef, stLocal);
    EXPECT_EQ(AdrTargFSe(&a, &undef), 0);
    for (int lk : {(int)lkZrnSystem, (int)lkRegImage, (int)lkInfo, (int)lkStack, 14, 15}) {
        // The record carries a usable adr, so a result of 0 shows that the location kind alone
        // rules it out.
        SER se = Var(vseInt, lk, kX | 0x50);
        EXPECT_EQ(AdrTargFSe(&a, &se), 0) << lk;
    }
}

// With a second argument of 1 only pointers and the address type pass; 0 also admits the integer
// types and enums listed here. Floating, fractional, aggregate and long long types fail even then.
TEST_F(FetchTest, WhichTypesMayServeAsAddresses)
{
    SER p = *vseInt;
    p.ty[0] |= (uint32_t)tqPtr << 9;
    EXPECT_EQ(fFSeValidAddress(&p, 1), 1);
    EXPECT_EQ(fFSeValidAddress(vseAdr, 1), 1);
    for (SER *t : {vseChar, vseUShort, vseInt, vseULong})
        EXPECT_EQ(fFSeValidAddress(t, 0), 1);
    EXPECT_EQ(fFSeValidAddress(vseInt, 1), 0);
    SER en = *vseInit;
    SetBasicTypeSe(&en, btEnum);
    EXPECT_EQ(fFSeValidAddress(&en, 0), 1);
    for (unsigned bt : {btFloat, btDouble, btStruct, btUnion, btNil, btTypedef, btFract, btLongLong}) {
        SER se = *vseInit;
        SetBasicTypeSe(&se, bt);
        EXPECT_EQ(fFSeValidAddress(&se, 0), 0) << bt;
    }
}

TEST_F(FetchTest, MembersArePlacedInTheirAggregate)
{
    SER agg = Var(vseInit, lkData, kX | 0x100);
    SetBasicTypeSe(&agg, btStruct);
    // A bit-field at bit 50 of 24-bit units: two units in, at bit 2.
    SER bf = Var(vseInt, lkBits, 0, stMember);
    bf.ibitOffset = 50;
    // The member record is changed in place, while the return value is the aggregate that was
    // passed in.
    EXPECT_EQ(AdjustFieldOffset(&agg, &bf), &agg);
    EXPECT_EQ(bf.adr, kX | 0x102);
    EXPECT_EQ(bf.ibitOffset, 2);
    // A plain member's offset counts in units of X memory.
    SER m = Var(vseInt, lkNil, 1, stMember);
    AdjustFieldOffset(&agg, &m);
    EXPECT_EQ(m.adr, kX | 0x101);
    // Others stay where they are.
    SER r = Var(vseInt, lkRegister, 24, stMember);
    AdjustFieldOffset(&agg, &r);
    EXPECT_EQ(r.adr, 24u);
}

TEST_F(FetchTest, BitFieldsAreCutInTheCpusBitOrder)
{
    Nht word = MakeNht(1, 24, 0x00002C);  // bits 2 to 4 hold 011, bits 3 to 5 101
    Nht f = ExtractBitField(word, 3, 3);
    // The top bit of the field 101 is set, yet the result stays 5: the field is not sign-extended,
    // and it keeps the word's sign flag and 24-bit size.
    EXPECT_EQ(RawOf(f), 5u);
    EXPECT_EQ(f.fSigned, 1);
    EXPECT_EQ(f.ucSize, 24);
    vacpu56k.bitFieldOrder = 2;  // counted from the top: 24 - 3 - 18 = bit 3
    EXPECT_EQ(RawOf(ExtractBitField(word, 18, 3)), 5u);
    vacpu56k.bitFieldOrder = 0;
    // A bit order of 0 ends the process, so this runs in the death test's child and the test
    // itself continues.
    EXPECT_EXIT(ExtractBitField(word, 0, 1), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "Internal error: bit-ordering not set.");
}

TEST_F(FetchTest, AddressWordsOfValues)
{
    SER p = *vseInt;
    p.ty[0] |= (uint32_t)tqPtr << 9;
    p.val = NhtFUInt32(0x1234);
    AdrWordFNhtSe(&p, 0);
    EXPECT_EQ(AdrFValueSe(&p), 0x1234u);
    SER n = *vseInt;
    n.val = MakeNht(1, 24, 0x55);
    AdrWordFNhtSe(&n, 0);
    // fSigned doubles as the address word, so finding 1 there shows that an integer is left alone
    // unless the second argument forces the conversion, as the next call does.
    EXPECT_EQ(n.val.fSigned, 1);
    AdrWordFNhtSe(&n, 1);
    EXPECT_EQ(AdrFValueSe(&n), 0x55u);

    SetValueAdrSe(&p, kX | 0x15);
    DiValueT d = InstrValueFAdrSe(&p);
    EXPECT_EQ(UInt32FVal(&d), kX | 0x15);
    d = InstrValueFAdrSe(vseInt);
    EXPECT_EQ(UInt32FVal(&d), 0u);
    EXPECT_EQ(AdrFSe(&p), &p.val);
}

}  // namespace
