// The frame walk against our simulator: return addresses and saved
// registers are read from the simulator's memory through the block cache
// and the instrument, the frame pointer from the process record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "support/output.h"
#include "support/res.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "tests/symbols/symbols_testing.h"

namespace {

ADRT P(uint32_t off)
{
    return AdrtFMemSpaceOffset(1, off);
}
ADRT X(uint32_t off)
{
    return AdrtFMemSpaceOffset(2, off);
}

std::string BuildDir()
{
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir && *dir ? dir : std::filesystem::current_path().string();
}

const uint32_t kSw = SYMFI_RET_SW_STACK | SYMFI_REENTRANT;

struct SimFrames : SymTest {
    CpuTarget savedCpu;
    SymBuild b;
    int sub = -1;
    void SetUp() override
    {
        SymTest::SetUp();
        savedCpu = vacpu56k;
        InitSe();
        SetRes("qpkstartup_etc_dir", BuildDir().c_str());
        SetRes("cpu_type", "56301");
        InitCpuReg();
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr), DI_OK);
        b.module("m", P(0x100), P(0x400));
        b.function("main", P(0x100), P(0x200));
        b.frame(kSw, 0x100, 0);
        sub = b.function("sub", P(0x200), P(0x300));
        b.frame(kSw, 0x10, 0x3);
        b.end_module();
        b.global("F_exit", P(0x3f0));
        build(b);
    }
    void TearDown() override
    {
        FreeRegImgList(0);
        gdi_DiGdiClose(0);
        _digdi_dllclose();
        FreeCpuReg();
        DeleteRes("cpu_type");
        DeleteRes("qpkstartup_etc_dir");
        vacpu56k = savedCpu;
        InitSe();
        SymTest::TearDown();
    }
};

TEST_F(SimFrames, SavedRegisterPartsAndTheCallerFrame)
{
    PutTargetWord(X(0x800), 0x150);  // sub's return address into main
    EXPECT_EQ(GetTargetWord(X(0x800)), 0x150u);
    v->adrPC = P(0x250);
    v->adrFP = X(0x800);
    v->adrAP = ADRT_NONE;

    ADRT fp = v->adrFP, pos = ADRT_NONE, pc = v->adrPC;
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(pc, P(0x150));
    EXPECT_EQ(fp, X(0x700));
    NextFrame(&fp, &pos, &pc);  // main ends the walk
    EXPECT_EQ(fp, 0u);

    SER se{};
    se.sym = TwFSymTypeClass(stLocal, lkRegister);
    se.adr = 10;
    SetAdr(&se, X(0x700), ADRT_NONE);
    ASSERT_EQ(LocKindFSe(&se), lkRegImage);
    RegImgRecord *img = RegImgFSe(&se);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->location[0], X(0x7ff));  // part 11
    EXPECT_EQ(img->location[1], X(0x7fe));  // part 12
    EXPECT_EQ(img->flags[0], 0u);
    EXPECT_EQ(img->flags[1], 0u);

    IsExitAddress(ADRT_NONE, 1);
    EXPECT_EQ(IsExitAddress(P(0x3f0), 0), 1);
    EXPECT_EQ(IsExitAddress(P(0x3f1), 0), 1);
    EXPECT_EQ(IsExitAddress(P(0x3ef), 0), 0);
}

}  // namespace

namespace {

RegValue Val(uint32_t x)
{
    RegValue r{};
    r.value = ValFUInt32(x);
    return r;
}

// The return address on the DSP's hardware stack: the top entry's low word.
TEST_F(SimFrames, ReturnAddressFromTheHardwareStack)
{
    b.fn(sub)->pfi->flags = SYMFI_REENTRANT;
    ASSERT_EQ(EmPutReg(5, Val(1)), 1);  // SP: one entry
    ASSERT_EQ(EmPutReg(9, Val(0x150)), 1);  // SSL of entry 1
    v->adrPC = P(0x250);
    v->adrFP = X(0x800);
    ADRT fp = v->adrFP, pos = ADRT_NONE, pc = v->adrPC;
    NextFrame(&fp, &pos, &pc);
    EXPECT_EQ(pc, P(0x150));
    EXPECT_EQ(fp, X(0x700));
    EXPECT_EQ(OffsetFAdrt(pos), 1u);  // the frame's entry on the hardware stack
}

}  // namespace
