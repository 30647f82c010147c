// Stack-frame traceback over tables made by the test builder. Target memory
// is a fake of the unit reads (return addresses on the software stack), so
// the walk runs without an instrument.
#include <map>

#include "value/se.h"
#include "instrument/mem.h"
#include "support/output.h"
#include "symbols/symbld.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "tests/symbols/symbols_testing.h"

namespace {
std::map<ADRT, uint32_t> gmem;
}

// Defined outside the unnamed namespace so that the traceback code can link to it. Addresses not
// written read as 0, and find is used so that a read adds no entry.
uint32_t GetTargetWord(ADRT a)
{
    auto it = gmem.find(a);
    return it == gmem.end() ? 0 : it->second;
}

void PutTargetWord(ADRT a, uint32_t x)
{
    gmem[a] = x;
}

namespace {

ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

const uint32_t kSw = SYMFI_RET_SW_STACK | SYMFI_REENTRANT;

// main calls sub; sub's frame at X:0x800 holds the return address into main
// at its frame pointer; main's frame lies 0x100 below.
struct Frames : SymTest {
    SymBuild b;
    int mainFn, sub;
    void SetUp() override
    {
        SymTest::SetUp();
        // gmem outlives a test, so return addresses from the one before must go.
        gmem.clear();
        b.module("m", P(0x100), P(0x400));
        mainFn = b.function("main", P(0x100), P(0x200));
        b.frame(kSw, 0x100, 0);
        sub = b.function("sub", P(0x200), P(0x300));
        b.frame(kSw, 0x10, 0x3);
        b.end_module();
        b.global("F_exit", P(0x3f0));
    }
    void Build(uint32_t subMask = 0x3)
    {
        b.fns[(size_t)sub].pushMask = subMask;
        build(b);
        // The return address is stored as a bare offset, and the walk gives it back as P(0x150).
        // The program counter 0x250 is in sub and 0x150 is in main, which sets up one step from
        // callee to caller.
        gmem[X(0x800)] = 0x150;
        v->adrPC = P(0x250);
        v->adrFP = X(0x800);
        v->adrAP = ADRT_NONE;
    }
    SER RegVar(int reg)
    {
        SER se{};
        se.sym = TwFSymTypeClass(stLocal, lkRegister);
        se.adr = (ADRT)reg;
        return se;
    }
    void TearDown() override
    {
        FreeRegImgList(0);
        SymTest::TearDown();
    }
};

// The caller's frame size is subtracted, not the callee's: 0x800 - 0x100 = 0x700. A frame pointer
// of 0 marks the end, reached both from main and from a program counter that no module holds.
TEST_F(Frames, NextFrameStepsToTheCallerAndEndsAtMain)
{
    Build();
    ADRT fp = X(0x800), pos = ADRT_NONE, pc = P(0x250);
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(pc, P(0x150));
    EXPECT_EQ(fp, X(0x700));
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(fp, 0u);
    fp = X(0x800);
    pc = P(0x500);  // outside every module
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(fp, 0u);
}

TEST_F(Frames, NonReentrantCallerKeepsTheFramePointer)
{
    // Without SYMFI_REENTRANT main's frame size 0x100 is not subtracted, so the pointer stays at
    // 0x800.
    b.fns[(size_t)mainFn].flags = SYMFI_RET_SW_STACK;
    Build();
    ADRT fp = X(0x800), pos = ADRT_NONE, pc = P(0x250);
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(fp, X(0x800));
}

TEST_F(Frames, RegisterSavedByACalleeBecomesARegisterImage)
{
    // Flag 0 means the part lies at an address in space 2, flag 1 that its location is a register
    // number. With mask 0x3 the parts are at 0x7ff and 0x7fe; with mask 0x2 only part 1 was
    // pushed, and it sits at 0x7ff because an unsaved part takes no slot.
    struct { uint32_t mask; int reg; uint32_t part[2]; uint32_t flag[2]; } cases[] = {
        {0x3, 10, {0x7ff, 0x7fe}, {0, 0}},
        {0x2, 10, {10, 0x7ff}, {1, 0}},  // unsaved parts keep r, r + 1, ...
    };
    for (auto &c : cases) {
        SetUp();
        Build(c.mask);
        SER se = RegVar(c.reg);
        SetAdr(&se, X(0x700), ADRT_NONE);
        ASSERT_EQ(LocKindFSe(&se), lkRegImage) << c.mask;
        RegImgRecord *img = RegImgFSe(&se);
        ASSERT_NE(img, nullptr);
        for (int k = 0; k < 2; k++) {
            uint32_t want = c.flag[k] ? c.part[k] : X(c.part[k]);
            EXPECT_EQ(img->location[k], want) << c.mask << " part " << k;
            EXPECT_EQ(img->flags[k], c.flag[k]) << c.mask << " part " << k;
        }
        TearDown();
    }
}

TEST_F(Frames, RegisterOfTheCurrentFrameOrUnsavedStaysPlain)
{
    Build(0);
    SER se = RegVar(10);
    SetAdr(&se, X(0x800), ADRT_NONE);
    EXPECT_EQ(LocKindFSe(&se), lkRegister);
    // Frame 0x700 belongs to main, but sub's push mask is 0, so there is no saved copy to point
    // to.
    SetAdr(&se, X(0x700), ADRT_NONE);
    EXPECT_EQ(LocKindFSe(&se), lkRegister);
    EXPECT_EQ(se.adr, 10u);
}

TEST_F(Frames, FrameRelativeLocalIsPlacedInItsFrame)
{
    Build();
    SER se{};
    se.sym = TwFSymTypeClass(stLocal, lkAbs);
    // The mask keeps -3 within the offset bits, so its sign does not spill into the space number.
    // Placing it gives 0x700 - 3 = 0x6fd.
    se.adr = AdrtFMemSpaceOffset(2, (uint32_t)-3 & AdrtMaskFMemSpace(2));
    SetAdr(&se, X(0x700), ADRT_NONE);
    EXPECT_EQ(se.adr, X(0x6fd));
}

TEST_F(Frames, CorruptStackEndsTheWalk)
{
    Build();
    gmem[X(0x800)] = 0x250;  // sub returns into itself: the frame never changes
    // With size 0 each step gives 0x800 - 0 again, so the wanted frame 0x700 is not met and the
    // walk has to end with the message.
    b.fn(sub)->pfi->cbFrame = 0;
    SER se = RegVar(21);
    TakeOutput();
    SetAdr(&se, X(0x700), ADRT_NONE);
    EXPECT_EQ(TakeOutput(), "Register traceback not reliable: corrupted stack or no symbols.");
}

TEST_F(Frames, PushMasksAndSaveOffsets)
{
    struct { int reg; uint32_t mask; } masks[] = {{10, 0x3}, {11, 1}, {12, 2}, {13, 0xC}, {16, 0x70}, {20, 0x380},
                                                  {21, 1u << 7}, {30, 1u << 16}, {32, 1u << 17}, {46, 1u << 30}};
    for (auto &m : masks)
        EXPECT_EQ(PushMaskFRegNr(m.reg), m.mask) << m.reg;
    for (int bad : {9, 31, 39, 47})
        EXPECT_EQ(Catch([&] { PushMaskFRegNr(bad); }), "PushMaskFRegNr: invalid RegNr to push") << bad;
    // Mask 0x81 has bits 0 and 7 set. Register 21 is bit 7, the second set bit, so its offset is
    // 2; register 22 is not in the mask and gives 0.
    Build(0x81);
    int16_t o = 0;
    EXPECT_EQ(SaveOffsetFRegPd(&o, 21, b.fn(sub)), 1);
    EXPECT_EQ(o, 2);
    EXPECT_EQ(SaveOffsetFRegPd(&o, 22, b.fn(sub)), 0);
    EXPECT_EQ(NumPartsFRegNr(16), 3);
    EXPECT_EQ(NumPartsFRegNr(5), 1);
}

TEST_F(Frames, ExitAddressAndTheUnitAfterIt)
{
    Build();
    IsExitAddress(ADRT_NONE, 1);
    EXPECT_EQ(IsExitAddress(P(0x3f0), 0), 1);
    EXPECT_EQ(IsExitAddress(P(0x3f1), 0), 1);
    EXPECT_EQ(IsExitAddress(P(0x3ef), 0), 0);
    // A recognisable value, to show that a failed call leaves its argument alone.
    ADRT top = 0x1234;
    EXPECT_EQ(GetTopOfStack(&top), 0);  // no module F_lc_
    EXPECT_EQ(top, 0x1234u);
    EXPECT_EQ(AdrFPreamble(P(0x250)), P(0x250));  // no line entries
    EXPECT_EQ(Catch([] { GetArgN(); }), "$arg not supported");
}

}  // namespace
