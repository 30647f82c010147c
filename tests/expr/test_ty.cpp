// Qualifier levels and type sizes on the DSP563xx: sizes of basic types,
// of arrays, pointers, aggregates and wide integers, and the memory-qualifier
// mapping of the pointer-qualifier scheme.
#include <gtest/gtest.h>

#include <memory>

#include "exec/process.h"
#include "expr/expr_testing.h"
#include "expr/se.h"
#include "expr/ty.h"

namespace {

class TyTest : public ::testing::Test {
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

// A record of basic type bt with the qualifiers from level 0 upward.
SER Type(unsigned bt, std::initializer_list<int> tqs, std::initializer_list<uint32_t> bounds = {})
{
    SER se = *vseInit;
    SetBasicTypeSe(&se, bt);
    int level = 0;
    for (int tq : tqs) {
        if (level < 5)
            se.ty[0] |= (uint32_t)tq << (9 - 2 * level);
        else
            se.ty[1] |= (uint32_t)tq << 30;
        level++;
    }
    int i = 0;
    for (uint32_t b : bounds)
        se.rgBound[i++] = b;
    return se;
}

}  // namespace

TEST_F(TyTest, QualifierLevels)
{
    SER se = Type(btInt, {tqPtr, tqArray, tqProc, tqPtr, tqArray, tqPtr});
    int expect[] = {tqPtr, tqArray, tqProc, tqPtr, tqArray, tqPtr};
    for (int level = 0; level < 6; level++) {
        EXPECT_EQ(TqFSe(&se, level), expect[level]) << level;
        EXPECT_EQ(BtFSe(&se, level), (unsigned)btAdr);
    }
    SER p = Type(btChar, {tqPtr});
    p.ty[0] |= 2u << 23 | 1u << 21;
    EXPECT_EQ(PqFSe(&p, 0), 2);
    EXPECT_EQ(PqFSe(&p, 1), 1);
    EXPECT_EQ(BtFSe(&p, 0), (unsigned)btAdr);
    EXPECT_EQ(BtFSe(&p, 1), (unsigned)btChar);
    EXPECT_EQ(fShortPtrFSeIdx(&p, 0), 0);  // never under scheme 4
}

TEST_F(TyTest, LevelsOutOfRangeAreFatal)
{
    SER se = *vseInt;
    EXPECT_EXIT(TqFSe(&se, 6), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "QPK error - tq out of bounds \\(6\\)");
    EXPECT_EXIT(PqFSe(&se, -1), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "QPK error - pq out of bounds \\(-1\\)");
}

TEST_F(TyTest, SizesOfBasicTypes)
{
    struct Case {
        unsigned bt;
        int size;
    } cases[] = {
        {btNil, 0}, {btAdr, 3}, {btChar, 3}, {btUShort, 3}, {btInt, 3}, {btULong, 6}, {btFloat, 6},
        {btDouble, 6}, {btEnum, 3}, {btHuge, 1}, {btHwFpDouble, 6}, {btBit, 0}, {btFract, 3},
        {btLongFract, 6}, {btShortFract, 3}, {btPackedBytes, 0}, {btUPackedHalfWords, 0},
        {btLongLong, 6}, {btLongDouble, 0}, {btFastDouble, 6}, {btAccum, 6}, {34, 0}, {60, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CbFBt(c.bt), c.size) << c.bt;
    for (unsigned bt : {btStruct, btUnion, btTypedef, btClass})
        EXPECT_EQ(UErrorText([&] { CbFBt(bt); }), "illegal basic type specified (" + std::to_string(bt) + ")");
    EXPECT_EQ(UErrorText([] { CbFBt(btNht); }), "Cannot take size of basic type NHT");
}

TEST_F(TyTest, SizesOfArraysAndPointers)
{
    // int a[2][3]: the outermost level's bound comes first.
    SER a23 = Type(btInt, {tqArray, tqArray}, {1, 2});
    EXPECT_EQ(CbFSe(&a23), 18);
    SER one = Type(btChar, {tqArray}, {0});
    EXPECT_EQ(CbFSe(&one), 3);
    SER ptrs = Type(btInt, {tqPtr, tqArray}, {3});
    EXPECT_EQ(CbFSe(&ptrs), 12);
    SER ptrToArr = Type(btInt, {tqArray, tqPtr}, {3});
    EXPECT_EQ(CbFSe(&ptrToArr), 3);
    SER fn = Type(btStruct, {tqProc});
    EXPECT_EQ(CbFSe(&fn), 3);
    SER circ = Type(btInt, {tqPtr});
    circ.ty[0] |= tyCirc;
    EXPECT_EQ(CbFSe(&circ), 6);
    EXPECT_EQ(CBitsFBtTqPq(&circ, 0), 48);
    EXPECT_EQ(CBitsFBtTqPq(vseInt, 0), 24);
    EXPECT_EQ(CBitsFBtTqPq(vseCnAdr, 0), 24);

    // With byte-sized chars the element size is rounded up to an int.
    vacpu56k.cbChar = 1;
    SER five = Type(btChar, {tqArray}, {4});
    EXPECT_EQ(CbFSe(&five), 15);
    SER single = Type(btChar, {tqArray}, {0});
    EXPECT_EQ(CbFSe(&single), 1);

    // Bounds too large for an int size saturate instead of wrapping.
    SER huge = Type(btLong, {tqArray, tqArray, tqArray}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    EXPECT_EQ(CbFSe(&huge), INT_MAX);
    // Array levels beyond the four kept bounds count once.
    SER deep = Type(btInt, {tqArray, tqArray, tqArray, tqArray, tqArray, tqArray}, {1, 1, 1, 1});
    EXPECT_EQ(CbFSe(&deep), 48);
}

TEST_F(TyTest, SizesOfRecords)
{
    EXPECT_EQ(CbFSe(nullptr), 0);
    SER label = *vseInt;
    SetSymTypeSe(&label, stLabel);
    EXPECT_EQ(CbFSe(&label), 3);

    SER wide = *vseNht;
    wide.val.ucSize = 40;
    EXPECT_EQ(CbFSe(&wide), 5);

    // An aggregate's size is in memory units of its space; space 4 halves it.
    SymRecord tag{"s", 10, 0, 0};
    SER st = Type(btStruct, {});
    st.tyRef = &tag;
    SetLocKindSe(&st, lkData);
    st.adr = 4u << 27 | 0x100;
    EXPECT_EQ(CbFSe(&st), 15);
    st.adr = 2u << 27 | 0x100;
    EXPECT_EQ(CbFSe(&st), 30);
    SetLocKindSe(&st, lkRegister);
    EXPECT_EQ(CbFSe(&st), 3);

    SER en = Type(btEnum, {});
    EXPECT_EQ(CbFSe(&en), 3);  // no type description: the int size
    SymRecord etag{"e", 2, 0, 0};
    en.tyRef = &etag;
    EXPECT_EQ(CbFSe(&en), 2);
}

TEST_F(TyTest, MemoryQualifiersUnderSchemeFour)
{
    int expect[] = {0, 0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 0, 0};
    for (int code = 0; code < 13; code++)
        EXPECT_EQ(pqFMemQual(code), expect[code]) << code;
    EXPECT_EQ(pqFMemQual(-1), 0);
}

TEST_F(TyTest, TheSchemeIsTheCurrentProcessRecords)
{
    PRR *saved = v;
    auto record = std::make_unique<PRR>();
    record->pq.scheme = 7;
    v = record.get();
    // Scheme 7: codes 2 to 4 name the spaces, qualifiers 2 and 3 are short pointers.
    int expect[] = {0, 0, 1, 2, 3, 0, 0, 0};
    for (int code = 0; code < 8; code++)
        EXPECT_EQ(pqFMemQual(code), expect[code]) << code;
    SER p = Type(btInt, {tqPtr});
    p.ty[0] |= 2u << 23;
    EXPECT_EQ(fShortPtrFSeIdx(&p, 0), 1);
    v = nullptr;
    EXPECT_EQ(fShortPtrFSeIdx(&p, 0), 0);
    EXPECT_EQ(pqFMemQual(6), 1);
    v = saved;
}
