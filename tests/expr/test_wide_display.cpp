// Wide integers (values of no C type of the target: results computed from a
// 56-bit accumulator, literals too long for any C type) shown in their
// default format: the integer they hold, signed or not by their own flag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "exec/process.h"
#include "expr/display.h"
#include "expr/expr_testing.h"
#include "expr/se.h"
#include "expr/ty.h"
#include "support/output.h"

namespace {

// Builds expression values of a chosen signedness, width and bit pattern, then checks the format
// picked for them and the text printed. Wide makes the value from a copy of vseCnNht, and Shown
// prints it through DisplaySe into cap, which print_hook fills. SetUp points the global v at a
// record the fixture owns and saves the target, so TearDown has to put both back before the record
// dies.
class WideDisplay : public ::testing::Test {
protected:
    CpuTarget saved;
    PRR *savedV = nullptr;
    std::unique_ptr<PRR> record = std::make_unique<PRR>();
    PrintCapture cap{};
    void SetUp() override
    {
        saved = vacpu56k;
        InitSe();
        savedV = v;
        InitPtrQualifiers(record.get(), 4);
        record->iregStack = -1;  // locals in X memory
        record->adrPC = record->adrFP = record->adrAP = ADRT_NONE;
        v = record.get();
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
    }
    void TearDown() override
    {
        // The hook goes first, so nothing can print into the text once it is freed.
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(cap.text);
        v = savedV;
        vacpu56k = saved;
        InitSe();
    }
    std::string Shown(SER se)
    {
        // Rewinding the length makes each call return its own text only, while the buffer is
        // reused.
        cap.length = 0;
        DisplaySe(&se, nullptr, 1, 1, 1);
        return std::string(cap.text ? cap.text : "", (size_t)cap.length);
    }
};

SER Wide(int fSigned, int width, uint64_t u)
{
    SER se = *vseCnNht;
    se.val = MakeNht(fSigned, width, u);
    SetSymTypeSe(&se, stExprValue);
    return se;
}

TEST_F(WideDisplay, WideIntegersShowTheIntegerTheyHold)
{
    // The fourth row has its top bit set: 2^56 - 5 in 56 signed bits reads as -5.
    struct Case {
        SER se;
        int format;
        const char *shown;
    } cases[] = {
        {Wide(0, 56, UINT64_C(0x00123456000000)), dfUnsigned, "20015990439936"},
        {Wide(0, 56, UINT64_C(0xFFFFFFFFFFFFFF)), dfUnsigned, "72057594037927935"},
        {Wide(0, 64, UINT64_C(0x1234567890ABCDEF)), dfUnsigned, "1311768467294899695"},
        {Wide(1, 56, UINT64_C(0xFFFFFFFFFFFFFB)), dfDecimal, "-5"},
        {Wide(1, 64, 7), dfDecimal, "7"},
    };
    for (const Case &c : cases) {
        SER se = c.se;
        EXPECT_EQ(DfFSe(&se, 0), c.format) << c.shown;
        EXPECT_EQ(Shown(c.se), c.shown);
    }
}

TEST_F(WideDisplay, TheDefaultFormatsOfIntegersApply)
{
    int savedInt = viIntDf, savedUint = viUintDf;
    viIntDf = dfHex;
    viUintDf = dfOctal;
    // Same value and width, so only the sign flag can select between the two defaults.
    SER s = Wide(1, 56, 1), u = Wide(0, 56, 1);
    EXPECT_EQ(DfFSe(&s, 0), dfHex);
    EXPECT_EQ(DfFSe(&u, 0), dfOctal);
    viIntDf = savedInt;
    viUintDf = savedUint;
}

}  // namespace
