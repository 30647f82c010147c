// Strings placed in the program's temporary buffer in the simulator's memory.
#include <string>

#include "exec/process.h"
#include "expr/assign.h"
#include "expr/expr_testing.h"
#include "value/ty.h"
#include "instrument/mem.h"
#include "tests/expr/sim/expr_sim_testing.h"

namespace {

// A buffer of 10 units at X:0x300.
void GiveBuffer()
{
    // Start and next address both begin at 0x300, which makes the buffer empty, and 0x30A is the
    // limit that no string may reach.
    v->adrStrBufStart = v->adrStrBufNext = AdrtFMemSpaceOffset(2, 0x300);
    v->adrStrBufEnd = AdrtFMemSpaceOffset(2, 0x30A);
}

}  // namespace

TEST_F(ExprSim, StringsGoOneBytePerUnitAndWrapToTheBuffersStart)
{
    GiveBuffer();
    ADRT a = AdrFStore("hello", 5);
    EXPECT_EQ(a, X(0x300));
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(GetTargetWord(X(0x300 + i)), (uint32_t)(unsigned char)"hello"[i]) << i;
    EXPECT_EQ(v->adrStrBufNext, X(0x305));
    // Six more bytes would reach the limit: back to the start.
    a = AdrFStore("\xF0world", 6);
    EXPECT_EQ(a, X(0x300));
    // The byte 0xF0 has its top bit set, so this fails if the character were sign-extended on its
    // way into the 24-bit word.
    EXPECT_EQ(GetTargetWord(X(0x300)), 0xF0u);
    EXPECT_EQ(GetTargetWord(X(0x305)), (uint32_t)'d');
    EXPECT_EQ(v->adrStrBufNext, X(0x306));
    // Even from the buffer's start ten bytes would end at 0x300 + 10 = 0x30A, the limit itself, so
    // wrapping cannot help and the call fails.
    EXPECT_EQ(UErrorText([] { AdrFStore("0123456789", 10); }),
              "Too much data for Quorvex temp buffer in target memory.\n"
              "Increase length 'qpkbuffer' in PWZ or the locator description file.");
}

TEST_F(ExprSim, WithoutABufferAStringIsRefused)
{
    v->adrStrBufNext = ADRT_NONE;
    // Emptied first so that the count of one below covers this call alone.
    simfake::boxes.clear();
    std::string e = UErrorText([] { AdrFStore("x", 1); });
    EXPECT_NE(e.find("reserved label=qpkbuffer length=15;"), std::string::npos) << e;
    ASSERT_EQ(simfake::boxes.size(), 1u);
    EXPECT_EQ(simfake::boxes[0], "Cannot store string: Quorvex temp buffer not linked into program being debugged");
}

TEST_F(ExprSim, ScalarsAndPointersAreWrittenToMemory)
{
    SER dst = *vseInt, src = *vseCnInt;
    dst.ty[0] &= ~tyConst;
    src.val = MakeNht(1, 24, 0xABCDEF);
    WriteScalarToTarget(&dst, &src, X(0x400), 3);
    EXPECT_EQ(GetTargetWord(X(0x400)), 0xABCDEFu);

    SER lng = *vseLong, big = *vseCnLong;
    big.val = MakeNht(1, 48, 0x123456789ABC);
    WriteScalarToTarget(&lng, &big, X(0x410), 6);
    Nht back{};
    // The width is set before the read. The 48 bits fill two 24-bit words, matching the 6 bytes
    // written.
    back.ucSize = 48;
    ReadData(&back, X(0x410));
    EXPECT_EQ(RawOf(back) & 0xFFFFFFFFFFFF, 0x123456789ABCu);

    SER p = *vseInit;
    SetBasicTypeSe(&p, btInt);
    AddTq(&p, tqPtr);
    SER q = p;
    SetValueAdrSe(&q, Y(0x1234));
    WriteScalarToTarget(&p, &q, X(0x420), CbFSe(&p));
    // The stored word is the bare offset; the Y space of the pointer's value leaves no trace in
    // it.
    EXPECT_EQ(GetTargetWord(X(0x420)), 0x1234u);
}
