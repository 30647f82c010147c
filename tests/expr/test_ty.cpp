// Qualifier levels and type sizes on the DSP563xx: sizes of basic types,
// of arrays, pointers, aggregates and wide integers, and the memory-qualifier
// mapping of the pointer-qualifier scheme.
#include <gtest/gtest.h>

#include <memory>

#include "exec/process.h"
#include "expr/expr_testing.h"
#include "value/se.h"
#include "value/ty.h"

namespace {

// Tests here change char and pointer sizes in the global target description. TearDown restores the
// saved copy first and then runs InitSe, so the next test starts from the restored sizes.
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
    // Packs two bits per qualifier: level 0 goes to bits 9 and 10 of ty[0], level 1 to bits 7 and
    // 8, down to level 4 at bits 1 and 2. Level 5 goes to the top two bits of ty[1]. More than six
    // qualifiers would overlap there.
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
    // Each bound is the highest index, not the count, so 2 stands for three elements. A record
    // keeps four bounds, so no more may be passed.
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
        // Every level used here carries a qualifier, so each one reports an address type rather
        // than the basic type int.
        EXPECT_EQ(BtFSe(&se, level), (unsigned)btAdr);
    }
    SER p = Type(btChar, {tqPtr});
    // The pointer qualifiers have their own two-bit fields: level 0 at bits 23 and 24, level 1 at
    // bits 21 and 22. PqFSe reads the field of level 1 even though no type qualifier is set there,
    // while BtFSe reports the basic type char for that level.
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
    // Levels run from 0 to 5, so 6 is the first one refused. EXPECT_EXIT runs the call in a child
    // process, so the fatal exit does not end the test program.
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
    // The basic type code alone does not tell how large an aggregate is, so these codes raise an
    // error rather than return 0.
    for (unsigned bt : {btStruct, btUnion, btTypedef, btClass})
        EXPECT_EQ(UErrorText([&] { CbFBt(bt); }), "illegal basic type specified (" + std::to_string(bt) + ")");
    EXPECT_EQ(UErrorText([] { CbFBt(btNht); }), "Cannot take size of basic type NHT");
}

TEST_F(TyTest, SizesOfArraysAndPointers)
{
    // int a[2][3]: the outermost level's bound comes first.
    SER a23 = Type(btInt, {tqArray, tqArray}, {1, 2});
    // Bounds 1 and 2 mean 2 * 3 elements of 3 bytes, which is 18.
    EXPECT_EQ(CbFSe(&a23), 18);
    SER one = Type(btChar, {tqArray}, {0});
    EXPECT_EQ(CbFSe(&one), 3);
    SER ptrs = Type(btInt, {tqPtr, tqArray}, {3});
    // An array of four pointers is 4 * 3 = 12 bytes. With the two levels swapped, the outermost
    // one is a pointer, and the bound no longer matters.
    EXPECT_EQ(CbFSe(&ptrs), 12);
    SER ptrToArr = Type(btInt, {tqArray, tqPtr}, {3});
    EXPECT_EQ(CbFSe(&ptrToArr), 3);
    SER fn = Type(btStruct, {tqProc});
    // A function counts as one address, so the struct it returns needs no type description here.
    EXPECT_EQ(CbFSe(&fn), 3);
    SER circ = Type(btInt, {tqPtr});
    // The tyCirc flag doubles the pointer at level 0, from 3 bytes to 6, or 48 bits.
    circ.ty[0] |= tyCirc;
    EXPECT_EQ(CbFSe(&circ), 6);
    EXPECT_EQ(CBitsFBtTqPq(&circ, 0), 48);
    EXPECT_EQ(CBitsFBtTqPq(vseInt, 0), 24);
    EXPECT_EQ(CBitsFBtTqPq(vseCnAdr, 0), 24);

    // With byte-sized chars the element size is rounded up to an int.
    vacpu56k.cbChar = 1;
    SER five = Type(btChar, {tqArray}, {4});
    // Five elements, each rounded up from 1 byte to the 3 of an int, give 15. The single-element
    // array below is not rounded and stays at 1.
    EXPECT_EQ(CbFSe(&five), 15);
    SER single = Type(btChar, {tqArray}, {0});
    EXPECT_EQ(CbFSe(&single), 1);

    // Bounds too large for an int size saturate instead of wrapping.
    SER huge = Type(btLong, {tqArray, tqArray, tqArray}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    EXPECT_EQ(CbFSe(&huge), INT_MAX);
    // Array levels beyond the four kept bounds count once.
    SER deep = Type(btInt, {tqArray, tqArray, tqArray, tqArray, tqArray, tqArray}, {1, 1, 1, 1});
    // The four kept bounds give 2 * 2 * 2 * 2 = 16 elements of 3 bytes, or 48. The two levels
    // beyond them multiply by one.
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
    // For a wide integer the size comes from ucSize, which is in bits: 40 bits are 5 bytes.
    EXPECT_EQ(CbFSe(&wide), 5);

    // An aggregate's size is in memory units of its space; space 4 halves it.
    SymRecord tag{"s", 10, 0, 0};
    // The 10 is the size in memory units. An address word holds the space number from bit 27 up
    // and the offset below it. In space 2 a unit is 3 bytes, giving 30; in space 4 the result is
    // 15. In a register the tag's size is not used and the result is 3.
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
    // Unlike the struct's size, the enum's size of 2 is returned as it is, without conversion from
    // memory units.
    EXPECT_EQ(CbFSe(&en), 2);
}

TEST_F(TyTest, MemoryQualifiersUnderSchemeFour)
{
    // Indexed by qualifier code. Codes 2 to 4 and 6 to 8 both map to 1, 2, 3, and codes 9 and 10
    // to 1 and 2. Other codes give 0, including the negative one tried below.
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
    // v only borrows the record, which the unique_ptr destroys at the end of the test, so v must
    // be set back to saved before then.
    v = record.get();
    // Scheme 7: codes 2 to 4 name the spaces, qualifiers 2 and 3 are short pointers.
    int expect[] = {0, 0, 1, 2, 3, 0, 0, 0};
    for (int code = 0; code < 8; code++)
        EXPECT_EQ(pqFMemQual(code), expect[code]) << code;
    SER p = Type(btInt, {tqPtr});
    p.ty[0] |= 2u << 23;
    EXPECT_EQ(fShortPtrFSeIdx(&p, 0), 1);
    // With no current process the functions act as under scheme 4: no pointer is short, and code 6
    // maps to 1, where scheme 7 gave 0.
    v = nullptr;
    EXPECT_EQ(fShortPtrFSeIdx(&p, 0), 0);
    EXPECT_EQ(pqFMemQual(6), 1);
    v = saved;
}

namespace {

// Runs f with a process record of the given scheme as the current one.
template <typename F>
void WithScheme(int scheme, F f)
{
    // Points v at a temporary record for the duration of f, so functions that read the scheme
    // through v see the requested one. Only the scheme number is set; pqLow and pqLim are not,
    // since InitPtrQualifiers is not called.
    PRR *saved = v;
    auto record = std::make_unique<PRR>();
    record->pq.scheme = (int16_t)scheme;
    v = record.get();
    f();
    v = saved;
}

}  // namespace

TEST_F(TyTest, QualifiersAreAddedAtTheLowestFreeLevelAndRemovedFromTheTop)
{
    SER se = *vseInt;
    EXPECT_EQ(LastTqFSe(&se), tqNil);
    // The first call fills level 0 with qualifier 2, the second level 1. Levels are counted from
    // the base type, so the last one added is the outermost and the first to be removed.
    AddTqPq(&se, tqPtr, 2);
    AddTq(&se, tqPtr);
    EXPECT_EQ(TqFSe(&se, 0), tqPtr);
    EXPECT_EQ(PqFSe(&se, 0), 2);
    EXPECT_EQ(TqFSe(&se, 1), tqPtr);
    EXPECT_EQ(LastTqFSe(&se), tqPtr);
    // int ** loses its outer pointer, keeping the inner one with its qualifier.
    EXPECT_EQ(RemoveTq(&se), tqPtr);
    EXPECT_EQ(TqFSe(&se, 0), tqPtr);
    EXPECT_EQ(PqFSe(&se, 0), 2);
    EXPECT_EQ(TqFSe(&se, 1), tqNil);
    SER plain = *vseInt;
    SER before = plain;
    EXPECT_EQ(RemoveTq(&plain), tqNil);
    // Comparing all bytes shows that removing from a type without qualifiers changes nothing in
    // the record, not just that it returns tqNil.
    EXPECT_EQ(memcmp(&plain, &before, sizeof plain), 0);

    // Level 0 takes the double-width flag with it.
    SER circ = *vseInt;
    AddTqPq(&circ, tqPtr, 7);  // the low 2 bits only
    circ.ty[0] |= tyCirc;
    EXPECT_EQ(PqFSe(&circ, 0), 3);
    EXPECT_EQ(RemoveTq(&circ), tqPtr);
    EXPECT_EQ(circ.ty[0] & tyCirc, 0u);
    EXPECT_EQ(PqFSe(&circ, 0), 0);
}

TEST_F(TyTest, ASeventhQualifierIsTooComplex)
{
    SER se = *vseChar;
    se.name = "deep";
    // Six entries fill every level, including level 5, whose bits are stored apart from the others
    // in ty[1].
    int tqs[] = {tqArray, tqPtr, tqProc, tqPtr, tqArray, tqPtr};
    for (int tq : tqs)
        AddTqPq(&se, (unsigned)tq, 1);
    for (int level = 0; level < 6; level++) {
        EXPECT_EQ(TqFSe(&se, level), tqs[level]) << level;
        EXPECT_EQ(PqFSe(&se, level), 1) << level;
    }
    EXPECT_EQ(LastTqFSe(&se), tqPtr);
    EXPECT_EQ(UErrorText([&] { AddTq(&se, tqPtr); }), "Type of deep is too complex");
    se.name = nullptr;
    // A null name is printed as empty text, which leaves two spaces in the message.
    EXPECT_EQ(UErrorText([&] { AddTqPq(&se, tqPtr, 0); }), "Type of  is too complex");
    // The refused additions left the six levels intact, so this removes the sixth, with its
    // pointer qualifier.
    EXPECT_EQ(RemoveTq(&se), tqPtr);
    EXPECT_EQ(TqFSe(&se, 5), tqNil);
    EXPECT_EQ(PqFSe(&se, 5), 0);
}

TEST_F(TyTest, SizesInMemoryUnits)
{
    // An 8-bit value is one unit of 24 bits, not none; a long is two.
    SER byte = *vseNht;
    byte.val.ucSize = 8;
    SetLocKindSe(&byte, lkData);
    byte.adr = 2u << 27 | 0x10;
    EXPECT_EQ(MauFSe(&byte, 0), 1);
    SER lng = *vseLong;
    SetLocKindSe(&lng, lkData);
    lng.adr = 2u << 27 | 0x10;
    EXPECT_EQ(MauFSe(&lng, 0), 2);
    // Registers count in bytes; a value that is its address is one pointer.
    SetLocKindSe(&lng, lkRegister);
    EXPECT_EQ(MauFSe(&lng, 0), 6);
    SER arr = *vseInt;
    arr.ty[0] |= (uint32_t)tqArray << 9;
    arr.rgBound[0] = 9;
    SetLocKindSe(&arr, lkData);
    // Bound 9 means ten ints of one unit each. With 1 as the second argument the array counts as
    // its address instead, which is one unit.
    EXPECT_EQ(MauFSe(&arr, 0), 10);
    EXPECT_EQ(MauFSe(&arr, 1), 1);
    EXPECT_EQ(value_of_C_object_is_its_address(&arr), 1);
    EXPECT_EQ(value_of_C_object_is_its_address(vseInt), 0);
    SER vd = *vseInit;
    EXPECT_EQ(MauFSe(&vd, 0), 0);
}

TEST_F(TyTest, BytesOfALevelAndOfABitField)
{
    SER p = Type(btInt, {tqPtr});
    EXPECT_EQ(CbFBtTqPq(&p, 0), 3);
    EXPECT_EQ(CbFBtTqPq(vseLong, 0), 6);
    // Scheme 5 gives no byte size for this pointer and returns -1. Under scheme 7 the pointer has
    // 23 bits, which round up to 3 bytes.
    WithScheme(5, [&] { EXPECT_EQ(CbFBtTqPq(&p, 0), -1); });
    WithScheme(7, [&] { EXPECT_EQ(CbFBtTqPq(&p, 0), 3); });  // 23 bits
    // A bit-field's size is that of its type in data memory.
    SymRecord tag{"s", 2, 0, 0};
    SER st = Type(btStruct, {});
    st.tyRef = &tag;
    SetLocKindSe(&st, lkRegister);
    st.adr = 2u << 27 | 0x20;
    // The tag's 2 units are counted as 3 bytes each although the record is located in a register,
    // where CbFSe would not use the tag's size.
    EXPECT_EQ(CbFBitfieldSe(&st), 6);
    EXPECT_EQ(CbOnTargetFSe(&p), 3);
    WithScheme(2, [&] {
        // Pointers of 4 bytes are stored short under scheme 2.
        vacpu56k.cbPointer = 4;
        vacpu56k.cbShort = 4;
        vacpu56k.cbChar = 4;
        SER q = Type(btInt, {tqPtr});
        EXPECT_EQ(CbOnTargetFSe(&q), 2);
        q.ty[0] |= 3u << 23;
        // Qualifier 3 shortens the stored pointer further, to 1 byte, against 2 bytes without a
        // qualifier.
        EXPECT_EQ(CbOnTargetFSe(&q), 1);
    });
}

TEST_F(TyTest, SchemesAndTheirBounds)
{
    PRR r{};
    int expect[][2] = {{0, 0}, {0, 4}, {0, 5}, {0, 3}, {1, 11}, {1, 5}, {1, 13}, {1, 5}, {1, 5}, {1, 3}};
    // The same record is reused for all schemes, so each call must overwrite both bounds left by
    // the previous one. Scheme 0 has an empty range, 0 to 0.
    for (int s = 0; s < 10; s++) {
        InitPtrQualifiers(&r, s);
        EXPECT_EQ(r.pq.scheme, s);
        EXPECT_EQ(r.pq.pqLow, expect[s][0]) << s;
        EXPECT_EQ(r.pq.pqLim, expect[s][1]) << s;
    }
    EXPECT_EXIT(InitPtrQualifiers(&r, 12), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                "QPK error - InitPtrQualifiers: illegal pointer qualifier scheme: 12\n");
    EXPECT_EXIT(InitPtrQualifiers(&r, -1), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "scheme: -1");
}

TEST_F(TyTest, PointerQualifiersOfEachScheme)
{
    // near and far are the results of pqFPtr(0) and pqFPtr(1). merged12 and merged30 are
    // pqFPqPq(1, 2) and pqFPqPq(3, 0).
    struct Case {
        int scheme, proc, near, far, merged12, merged30;
    } cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 3, 3}, {2, 2, 1, 0, 3, 3}, {3, 0, 1, -1, 2, 3}, {4, 0, 0, 0, 2, 3},
        {5, 0, 0, 0, 1, 3}, {6, 3, 0, 8, 3, 3}, {7, 0, 0, 0, 2, 3}, {8, 1, 2, 3, 1, 3}, {9, 2, 0, 0, 1, 3},
    };
    for (const Case &c : cases)
        WithScheme(c.scheme, [&] {
            EXPECT_EQ(pqFProc(), c.proc) << c.scheme;
            EXPECT_EQ(pqFPtr(0), c.near) << c.scheme;
            EXPECT_EQ(pqFPtr(1), c.far) << c.scheme;
            EXPECT_EQ(pqFPqPq(1, 2), c.merged12) << c.scheme;
            EXPECT_EQ(pqFPqPq(3, 0), c.merged30) << c.scheme;
        });
    WithScheme(10, [] {
        EXPECT_EXIT(pqFProc(), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "pqFProc: illegal pointer qualifier scheme: 10");
        EXPECT_EXIT(pqFPtr(0), ::testing::ExitedWithCode(QPK_EXIT_FATAL), "pqFPtr: illegal pointer qualifier scheme: 10");
        EXPECT_EXIT(pqFPqPq(0, 0), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                    "pqFPqPq: illegal pointer qualifier scheme: 10");
    });
    WithScheme(5, [] {
        // Scheme 5 is accepted by the three functions above, yet it has no mapping of memory
        // qualifiers, so this call is fatal.
        EXPECT_EXIT(pqFMemQual(1), ::testing::ExitedWithCode(QPK_EXIT_FATAL),
                    "pqFMemQual: illegal pointer qualifier scheme: 5");
    });
}

TEST_F(TyTest, TwoDifferentMemoryQualifiersUnderSchemeSevenAreNoted)
{
    PrintCapture cap{};
    print_hook = print_hook_capture_output;
    print_hook_data = &cap;
    WithScheme(7, [] {
        // Equal qualifiers, or one paired with 0, merge silently. The empty capture below confirms
        // it before the conflicting pair 1 and 3 is tried.
        EXPECT_EQ(pqFPqPq(2, 2), 2);
        EXPECT_EQ(pqFPqPq(2, 0), 2);
    });
    EXPECT_EQ(cap.length, 0);
    WithScheme(7, [] { EXPECT_EQ(pqFPqPq(1, 3), 3); });
    print_hook = nullptr;
    print_hook_data = nullptr;
    EXPECT_EQ(std::string(cap.text, (size_t)cap.length),
              "Warning: more than 1 mem qualifier assignment for one object\nin the symbolic debug info\n");
    // The hook allocates the captured text and the test has to free it, which is possible only
    // after the comparison has copied it.
    free(cap.text);
}

TEST_F(TyTest, PointerValuesBecomeAddressWordsOfTheirSpace)
{
    // Scheme 4: the qualifier names the space; the number is masked.
    SER p = Type(btInt, {tqPtr});
    p.ty[0] |= 2u << 23;
    p.val = NhtFUInt32(0x100);
    CvtActualAdrToFlatPtr(&p, 3);
    // The space is the qualifier plus one: qualifier 2 gives space 3, and no qualifier gives space
    // 1. The number is cut to 24 bits, so 0x12345678 becomes 0x345678 in the second case.
    EXPECT_EQ(AdrFValueSe(&p), 3u << 27 | 0x100);
    EXPECT_EQ(UInt32FNht(p.val), 0x100u);  // the number itself stays
    SER q = Type(btInt, {tqPtr});
    q.val = NhtFUInt32(0x12345678);
    CvtActualAdrToFlatPtr(&q, 3);
    EXPECT_EQ(AdrFValueSe(&q), 1u << 27 | 0x345678);
    SER n = *vseInt;
    n.val = NhtFUInt32(0x100);
    SER before = n;
    CvtActualAdrToFlatPtr(&n, 3);
    EXPECT_EQ(memcmp(&n, &before, sizeof n), 0);

    // Scheme 3: the qualifier decides the width; the space is P.
    WithScheme(3, [] {
        SER s = Type(btInt, {tqPtr});
        s.ty[0] |= 1u << 23;
        s.val = NhtFUInt32(0x1234);
        CvtActualAdrToFlatPtr(&s, 1);
        // Qualifier 1 keeps 8 bits, so 0x1234 becomes 0x34. Cleared to 0 below, it keeps 16 bits,
        // and 0x123456 becomes 0x3456.
        EXPECT_EQ(AdrFValueSe(&s), 1u << 27 | 0x34);
        s.ty[0] &= ~(3u << 23);
        s.val = NhtFUInt32(0x123456);
        CvtActualAdrToFlatPtr(&s, 2);
        EXPECT_EQ(AdrFValueSe(&s), 1u << 27 | 0x3456);
    });

    // Writing: only scheme 7 packs.
    SER w = Type(btInt, {tqPtr});
    SetValueAdrSe(&w, 2u << 27 | 0x9000);
    w.val.ucSize = 24;
    SER wb = w;
    CvtPtrToMemRepr(&w, 3);
    EXPECT_EQ(memcmp(&w, &wb, sizeof w), 0);
    EXPECT_EQ(CvtPtrToActualAdr(&w), &w);
    WithScheme(7, [&] {
        CvtPtrToMemRepr(&w, 3);
        // The space number is dropped. The low 16 bits stay 0x9000, and the offset's bit 15 also
        // appears as bit 16, giving 0x19000. An offset below 0x8000, such as 0x1234, comes out
        // unchanged.
        EXPECT_EQ(UInt32FNht(w.val), 0x19000u);  // the offset's upper bits moved over bit 15
        SER lo = Type(btInt, {tqPtr});
        SetValueAdrSe(&lo, 2u << 27 | 0x1234);
        CvtPtrToMemRepr(&lo, 3);
        EXPECT_EQ(UInt32FNht(lo.val), 0x1234u);
        EXPECT_EQ(lo.val.ucSize, 24);
        SER shortp = Type(btInt, {tqPtr});
        shortp.ty[0] |= 2u << 23;
        CvtPtrToMemRepr(&shortp, 2);
        // Qualifier 2 makes a short pointer under scheme 7, so the value is written with 16 bits
        // instead of 24.
        EXPECT_EQ(shortp.val.ucSize, 16);
    });
}
