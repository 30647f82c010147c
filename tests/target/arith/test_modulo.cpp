// Modulo addressing: address arithmetic under linear, modulo and multiple
// wrap-around modifiers, the refused modifiers and offsets, and the modulo
// modifier of circular-buffer arrays and pointers.
#include <gtest/gtest.h>

#include "value/se.h"
#include "expr/modulo.h"
#include "target/arith/arith_testing.h"

namespace {

using ModuloTest = ArithTest;

const ADRT kX = 2u << 27;

ADRT Move(int inc, uint32_t a, unsigned off, unsigned mod)
{
    return AdrFAdrOffsMod(inc, kX | a, off, mod);
}

TEST_F(ModuloTest, AddressesMoveWithinTheirBuffer)
{
    struct Case {
        int inc;
        uint32_t a;
        unsigned off, mod;
        uint32_t want;
    } cases[] = {
        // M = 8 at 0x15: the buffer is 0x10 to 0x17.
        {1, 0x15, 2, 7, 0x17},
        {1, 0x15, 3, 7, 0x10},
        {0, 0x15, 6, 7, 0x17},
        {1, 0x15, 8, 7, 0x15},
        {0, 0x10, 1, 7, 0x17},
        // a whole multiple of the block size leaves for another buffer
        {1, 0x15, 16, 7, 0x25},
        {0, 0x25, 16, 7, 0x15},
        // the base keeps only the low k bits clear: 0x18 starts a buffer
        {1, 0x18, 1, 7, 0x19},
        {1, 0x1F, 1, 7, 0x18},
        // q = 21 in a block of 32: 64 to 84
        {1, 75, 15, 20, 69},
        {0, 64, 1, 20, 84},
        // multiple wrap-around in blocks of 16, and of 4
        {1, 30, 5, 0x800F, 19},
        {0, 16, 1, 0x800F, 31},
        {1, 0x103, 1, 0x8003, 0x100},
        // linear, wrapping at 16 bits
        {1, 0xFFFF, 1, 0xFFFF, 0x0000},
        {0, 0x0000, 1, 0xFFFF, 0xFFFF},
        {1, 0x1234, 0x100, 0xFFFF, 0x1334},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Move(c.inc, c.a, c.off, c.mod), kX | c.want)
            << std::hex << c.a << (c.inc ? " + " : " - ") << c.off << " under " << c.mod;
}

TEST_F(ModuloTest, TheSpaceBitsAreKeptAndTheBitsAboveTheOffsetCleared)
{
    EXPECT_EQ(AdrFAdrOffsMod(1, 0x80000000u | 3u << 27 | 0x7FFFFF, 1, 0xFFFF), 0x80000000u | 3u << 27);
    EXPECT_EQ(AdrFAdrOffsMod(1, kX | 0x12FFFF, 1, 0xFFFF), kX);
}

TEST_F(ModuloTest, RefusedModifiersAndOffsets)
{
    for (unsigned mod : {0u, 0x8000u, 0x8001u, 0x8002u, 0x8005u, 0xC000u, 0xFFFEu})
        EXPECT_EQ(UErrorText([&] { Move(1, 0x15, 1, mod); }), "Illegal modulo modifier " + std::to_string(mod))
            << std::hex << mod;
    EXPECT_EQ(UErrorText([] { Move(1, 0x15, 12, 7); }),
              "Illegal offset 12 in circular buffer with modulo modifier 7");
    EXPECT_EQ(UErrorText([] { Move(0, 0x15, 9, 7); }), "Illegal offset 9 in circular buffer with modulo modifier 7");
}

SER Circular(int tq)
{
    SER se = *vseInt;
    se.ty[0] |= (uint32_t)tq << 9 | tyCirc;
    return se;
}

// Pointers whose modifier is read from a register or from memory are
// tested against the simulator, with the value fetch.
TEST_F(ModuloTest, ModifiersOfArraysAndMisplacedRegisterPointers)
{
    SER arr = Circular(tqArray);
    arr.rgBound[0] = 7;
    EXPECT_EQ(ModuloFSe(&arr), 8);

    SER ptr = Circular(tqPtr);
    SetLocKindSe(&ptr, lkRegister);
    ptr.adr = 33;  // an offset register holds no circular pointer
    EXPECT_EQ(ModuloFSe(&ptr), 0xFFFF);
    EXPECT_EQ(Output(), "ModuloFSe: illegal register index\n");
}

TEST_F(ModuloTest, AnythingElseIsLinear)
{
    SER plain = *vseInt;
    EXPECT_EQ(ModuloFSe(&plain), 0xFFFF);
    SER unmarked = Circular(tqPtr);
    unmarked.ty[0] &= ~tyCirc;
    EXPECT_EQ(ModuloFSe(&unmarked), 0xFFFF);
    SER deeper = Circular(tqPtr);
    deeper.ty[0] |= (uint32_t)tqPtr << 7;  // a pointer to a pointer
    EXPECT_EQ(ModuloFSe(&deeper), 0xFFFF);
    SER fn = Circular(tqProc);
    EXPECT_EQ(ModuloFSe(&fn), 0xFFFF);
    EXPECT_EQ(ModuloFSe(nullptr), 0xFFFF);
}

}  // namespace
