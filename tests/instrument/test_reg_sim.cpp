// The register model against our simulator: a register description file the
// build wrote, read and written through the guards, the binding and the
// simulator library. Covers what the register model does with the
// instrument's answers: values and widths, the pseudo registers, registers
// without access, instrument errors, memory-mapped registers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/display/display.h"
#include "exec/process.h"
#include "value/se.h"
#include "instrument/bind.h"
#include "instrument/gdi.h"
#include "support/res.h"
#include "cpu/reg.h"
#include "target/target.h"

#include "instrument_testing.h"

#ifdef SIM_LIBRARY

namespace {

// Stores x big-endian in the first eight bytes: the loop fills b[7] with the lowest byte and works
// down to b[0], so Val(0x1234) has b[6] = 0x12 and b[7] = 0x34. The other fields stay zero.
RegValue Val(uint64_t x) {
    RegValue r{};
    for (int i = 7; i >= 0; i--, x >>= 8)
        r.value.b[i] = (uint8_t)x;
    return r;
}

// The inverse of Val: b[0] is the most significant byte. It reads exactly eight bytes, so the
// pointer must have that many behind it.
uint64_t U64(const uint8_t *bytes) {
    uint64_t x = 0;
    for (int i = 0; i < 8; i++)
        x = x << 8 | bytes[i];
    return x;
}

uint64_t U64(const DiValueT &v) {
    return U64(v.b);
}

// Runs each test with the simulator open, the 56301 register table loaded and no current process
// record. The tests address registers through that table and compare gMessages as a whole, so both
// have to be set up afresh each time.
class RegSimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedCpu_ = vacpu56k;
        InitSe();
        // Both resources have to be set before InitCpuReg, which loads the register description
        // for the chosen CPU from the build directory.
        SetRes("qpkstartup_etc_dir", BuildDir().c_str());
        SetRes("cpu_type", "56301");
        InitCpuReg();
        // The tests use plain register numbers such as 53 and 57, and take 99 as out of range. A
        // table of another size would make those numbers mean something else.
        ASSERT_EQ(viregMax, 62);
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr),
                  DI_OK);
        savedV_ = v;
        // With no record, REG_USP falls back to register 31; the stack pointer test starts from
        // this state.
        v = nullptr;
        gMessages.clear();
        vfWindows = 1;
    }
    void TearDown() override {
        vfWindows = 0;
        v = savedV_;
        gdi_DiGdiClose(0);
        _digdi_dllclose();
        FreeCpuReg();
        DeleteRes("cpu_type");
        DeleteRes("qpkstartup_etc_dir");
        vacpu56k = savedCpu_;
        InitSe();
    }

    // A wrong status is reported without stopping the test, and the value is returned anyway, so
    // the caller's own comparison still runs.
    uint64_t Read(int reg) {
        RegValue r = GetReg(reg);
        EXPECT_EQ(r.status, DI_VS_DEFINED) << "register " << reg;
        return U64(r.value);
    }

    CpuTarget savedCpu_;
    PRR *savedV_ = nullptr;
};

TEST_F(RegSimTest, ValuesComeBackWithTheRegistersWidth) {
    struct Row {
        int reg;
        uint64_t value;
        int width;
    } rows[] = {
        {0, 0x000042, 24},           {3, 0xC5, 8},
        {10, 0x123456789ABCull, 48}, {16, 0x12345678ABCDEFull, 56},
        {24, 0xFEDCBA, 24},          {57, 0x0000DEADBEEFull, 48},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reg);
        EXPECT_EQ(PutReg(row.reg, Val(row.value)), 1);
        RegValue r = GetReg(row.reg);
        EXPECT_EQ(r.status, DI_VS_DEFINED);
        EXPECT_EQ(r.ucSize, row.width);
        EXPECT_EQ(r.fSigned, 0);
        // Values come back without sign extension: 0xFEDCBA has the top bit of its 24 set and
        // still reads as 0xFEDCBA.
        EXPECT_EQ(U64(r.value), row.value);
    }
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(RegSimTest, ReadWithoutReadAccessGivesMarkerAndGoesOn) {
    RegDescrTab[57].info &= (uint8_t)~REG_INFO_READABLE;
    RegValue r{};
    // A result of 0 from Protected means nothing unwound: the missing access yields a marker value
    // and a message, not a user error.
    EXPECT_EQ(Protected([&] { r = EmGetReg(57); }), 0);
    EXPECT_EQ(r.status, DI_VS_UNKNOWN);
    EXPECT_EQ(U64(r.value), 0xFEE1DEADu);
    EXPECT_EQ(gMessages, std::vector<std::string>{"EmGetReg: No read access: register number 57, "
                                                  "name \"CYC\", address 0x0\n"});
}

TEST_F(RegSimTest, WritingTheFramePointerIsAUserError) {
    EXPECT_EQ(UErrorText([] { PutReg(REG_FP, Val(0x10)); }), "$FP is read only");
}

TEST_F(RegSimTest, WritingA1B1SplitsTheValueAndClearsA0AndB0) {
    // Both low parts start nonzero, so the zeros read later can only come from the A1B1 write. Of
    // its 48 bits, the upper 24 (0x123456) go to A1 and the lower 24 (0xABCDEF) to B1.
    PutReg(REG_A0, Val(0x111111));
    PutReg(REG_B0, Val(0x222222));
    EXPECT_EQ(PutReg(REG_A1B1, Val(0x123456ABCDEFull)), 1);
    EXPECT_EQ(Read(REG_A0), 0u);
    EXPECT_EQ(Read(REG_B0), 0u);
    EXPECT_EQ(Read(REG_A1), 0x123456u);
    EXPECT_EQ(Read(REG_B1), 0xABCDEFu);
    EXPECT_EQ(Read(REG_A1B1), 0x123456ABCDEFull);
}

TEST_F(RegSimTest, UserStackPointerIsTheProcessesRegisterOrR7) {
    EXPECT_EQ(PutReg(REG_USP, Val(0x100)), 1);
    EXPECT_EQ(Read(31), 0x100u);
    EXPECT_EQ(get_stack_mem_space(), 2);

    PRR prr{};
    // Register 24 and space 3 differ from the defaults of 31 and 2 checked above, so a fallback
    // would show up in the checks below.
    prr.iregStack = 24;
    prr.stackSpace = 3;
    v = &prr;
    EXPECT_EQ(PutReg(REG_USP, Val(0x200)), 1);
    EXPECT_EQ(Read(24), 0x200u);
    EXPECT_EQ(Read(REG_USP), 0x200u);
    // The write also updates the address kept in the record, built from stackSpace and the new
    // value.
    EXPECT_EQ(prr.adrUsp, AdrtFMemSpaceOffset(3, 0x200));
    EXPECT_EQ(get_stack_mem_space(), 3);

    // Writing the program counter moves the position too.
    EXPECT_EQ(PutReg(REG_PC, Val(0x42)), 1);
    EXPECT_EQ(prr.adrPC, AdrtFMemSpaceOffset(1, 0x42));
    EXPECT_EQ(Read(REG_PC), 0x42u);
}

// Register 53 and numbers outside the table are passed over silently with status unknown or result
// 0. Only the refused write to FP leaves a message.
TEST_F(RegSimTest, HiddenAndUnwritableRegistersAreLeftAlone) {
    RegValue r = EmGetReg(53);
    EXPECT_EQ(r.status, DI_VS_UNKNOWN);
    EXPECT_EQ(U64(r.value), 0u);
    EXPECT_EQ(EmPutReg(53, Val(1)), 0);
    EXPECT_EQ(EmPutReg(99, Val(1)), 0);
    EXPECT_EQ(EmGetReg(-1).status, DI_VS_UNKNOWN);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(EmPutReg(REG_FP, Val(1)), 0);
    EXPECT_EQ(gMessages,
              std::vector<std::string>{"No write access: register \"FP\" at address 0\n"});
}

// The pseudo register numbers are not the simulator's: asked directly, it
// fails and its text reaches the user error.
TEST_F(RegSimTest, InstrumentErrorsAbandonTheCommandWithTheirText) {
    // EmGetReg hands number 48 straight to the instrument, whereas GetReg puts A1B1 together from
    // its parts first and so succeeds.
    EXPECT_EQ(UErrorText([] { EmGetReg(REG_A1B1); }),
              "EmGetReg: cannot read GDI register number 48: register 48 is not modelled by the "
              "simulator\n");
    EXPECT_EQ(UErrorText([] { EmPutReg(REG_USP, Val(1)); }),
              "EmPutReg: cannot write GDI register 49: register 49 is not modelled by the "
              "simulator\n");
}

TEST_F(RegSimTest, UnknownAccessKindsGiveAMessage) {
    // The low three bits select the access kind and 5 is not a known one. The upper bits are kept,
    // which is why the expected text below is built from the entry itself.
    RegDescrTab[4].info = (uint8_t)((RegDescrTab[4].info & ~7) | 5);
    RegValue r = EmGetReg(4);
    EXPECT_EQ(r.status, DI_VS_UNKNOWN);
    EXPECT_EQ(U64(r.value), 0xDEADu);
    EXPECT_EQ(EmPutReg(4, Val(1)), 0);
    char info[8];
    snprintf(info, sizeof info, "0x%x", RegDescrTab[4].info);
    EXPECT_EQ(gMessages, (std::vector<std::string>{std::string("EmGetReg: No such REG_INFO_TYPE ") +
                                                       info + " for register number 4\n",
                                                   std::string("EmPutReg: No such REG_INFO_TYPE ") +
                                                       info + " for register number 4\n"}));
}

TEST_F(RegSimTest, MemoryMappedRegistersLiveInTargetMemory) {
    RegDescrTab[57].info = (uint8_t)((RegDescrTab[57].info & ~7) | REG_KIND_MEMORY);
    RegDescrTab[57].value = AdrtFMemSpaceOffset(2, 0x10);
    EXPECT_EQ(PutReg(57, Val(0xABCDEF)), 1);
    DiMemValueT unit{};
    // Reads past the register model, so a matching value proves that PutReg really reached memory
    // at offset 0x10 of space 2.
    ASSERT_EQ(gdi_DiMemoryRead(DiAddrTFAdrt(AdrtFMemSpaceOffset(2, 0x10)), &unit, 1), DI_OK);
    EXPECT_EQ(U64(unit.dvValue), 0xABCDEFu);
    EXPECT_EQ(Read(57), 0xABCDEFu);
    EXPECT_STREQ(GetSFRName(AdrtFMemSpaceOffset(2, 0x10)), "CYC");
    // 48 bits wide: it also holds the address after its own.
    EXPECT_STREQ(GetSFRName(AdrtFMemSpaceOffset(2, 0x11)), "CYC");
    EXPECT_EQ(GetSFRName(AdrtFMemSpaceOffset(2, 0x12)), nullptr);
    EXPECT_EQ(AdrFSFRIndex(57), AdrtFMemSpaceOffset(2, 0x10));
    // Register 0 is not memory-mapped and therefore has no address.
    EXPECT_EQ(AdrFSFRIndex(0), ADRT_NONE);
    EXPECT_TRUE(gMessages.empty());

    // An address word without a space is taken in program space.
    RegDescrTab[57].value = 0x20;
    // The write and the read-back give one message each. The direct read in between names space 1
    // itself and adds none.
    EXPECT_EQ(PutReg(57, Val(0x123456)), 1);
    ASSERT_EQ(gdi_DiMemoryRead(DiAddrTFAdrt(AdrtFMemSpaceOffset(1, 0x20)), &unit, 1), DI_OK);
    EXPECT_EQ(U64(unit.dvValue), 0x123456u);
    EXPECT_EQ(Read(57), 0x123456u);
    EXPECT_EQ(gMessages, (std::vector<std::string>{
                             "PutBlock(): force memory space qualifier 0 to program space\n",
                             "GetBlock(): force memory space qualifier 0 to program space\n"}));
}

TEST_F(RegSimTest, ValFRegTakesTheLowBytesIntoTheWideValue) {
    PutReg(10, Val(0x123456789ABCull));
    Nht n{};
    n.fSigned = 1;
    n.ucSize = 17;
    // The 0xFF fill shows that the bytes above the copied ones are cleared: taking 3 bytes of
    // 0x123456789ABC must leave just 0x789ABC. Signedness and size are preset too, because ValFReg
    // has to leave them alone.
    memset(n.value, 0xFF, sizeof n.value);
    ValFReg(&n, 10, 3);
    EXPECT_EQ(n.fSigned, 1);
    EXPECT_EQ(n.ucSize, 17);
    EXPECT_EQ(n.status, DI_VS_DEFINED);
    EXPECT_EQ(U64(n.value), 0x789ABCu);
    EXPECT_TRUE(gMessages.empty());
    // Asking for more than cbDiValue bytes gives a message, but the whole register value still
    // arrives.
    ValFReg(&n, 10, 12);
    EXPECT_EQ(U64(n.value), 0x123456789ABCull);
    EXPECT_EQ(gMessages, std::vector<std::string>{"ValFReg: cb>cbDiValue!\n"});
}

} // namespace

#endif
