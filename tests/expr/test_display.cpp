// The value printer on values that need no target: literals in every
// number format, floating and fractional texts, characters, status texts,
// dead variables, refused item sizes, declarations and the debugger's own
// strings. Values in target memory are printed against the simulator
// (test_expr_sim).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "exec/process.h"
#include "expr/coerce.h"
#include "expr/display.h"
#include "expr/expr_testing.h"
#include "expr/fpcvt.h"
#include "value/se.h"
#include "value/ty.h"
#include "support/output.h"

namespace {

// Runs the value printer without a target and compares the text it emits. The fixture points the
// global v at a private process record and routes printing into a capture buffer; Show turns a
// format and count into a mode, prints one value and hands back the captured text through Out.
// Literals carry their value in the record, so no memory is read for them. TearDown puts back the
// globals that SetUp replaced, and InitSe runs after the CPU description is restored.
class Display : public ::testing::Test {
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
        // No program is loaded, so the program counter and the frame and argument pointers are
        // marked as having no address.
        record->adrPC = record->adrFP = record->adrAP = ADRT_NONE;
        v = record.get();
        print_hook = print_hook_capture_output;
        print_hook_data = &cap;
    }
    void TearDown() override
    {
        // The hook is detached before its buffer is freed, so later output cannot be written to
        // released memory.
        print_hook = nullptr;
        print_hook_data = nullptr;
        free(cap.text);
        v = savedV;
        vacpu56k = saved;
        InitSe();
    }
    std::string Out()
    {
        // The text pointer is null until something has been printed; an empty string with length 0
        // then stands in for it.
        std::string s(cap.text ? cap.text : "", (size_t)cap.length);
        // Resetting the length keeps the allocated buffer but makes the next call return only what
        // was printed since this one.
        cap.length = 0;
        return s;
    }
    std::string Show(SER se, const char *format, int count = 1, int fName = 1)
    {
        DisplayMode m{};
        SetMode(&m, format, count);
        DisplaySe(&se, &m, fName, 1, 0);
        return Out();
    }
};

SER IntLit(int32_t n)
{
    SER se = *vseCnInt;
    se.val = NhtFInt32(n);
    se.val.fSigned = 1;
    // Narrows the 32-bit number to the target's int width. This is why -1 prints as 16777215 (2^24
    // - 1) in format "u" and as six hex digits in "x".
    se.val.ucSize = 24;
    return se;
}

SER FloatLit(const SER *type, double d)
{
    SER se = *type;
    QpkTargetFloatFHostDouble(&se.val, d, (int)BasicTypeFSe(type));
    return se;
}

SER FractLit(const SER *type, double d)
{
    SER se = *type;
    QpkTargetFractFHostDouble(&se.val, d, (int)BasicTypeFSe(type));
    return se;
}

TEST_F(Display, LiteralsInTheNumberFormats)
{
    const struct {
        SER se;
        const char *format, *text;
    } cases[] = {
        {IntLit(42), "d", "42"},
        {IntLit(-3), "d", "-3"},
        {IntLit(-1), "u", "16777215"},
        {IntLit(-1), "x", "0xffffff"},
        {IntLit(8), "o", "000000010"},
        {IntLit(26), "x", "0x00001a"},
        {IntLit(5), "b", "000000000000000000000101b"},
        {IntLit(10), "c", "'^J'"},
        {IntLit('a'), "c", "'a'"},
        {IntLit(7), "n", "7"},
    };
    // Padding follows the 24-bit width, so 26 prints as 0x00001a. A control character takes caret
    // form: 10 + 0x40 is 'J', hence '^J'.
    for (const auto &c : cases)
        EXPECT_EQ(Show(c.se, c.format), c.text) << c.format;
}

TEST_F(Display, ALiteralIsOneItemWithoutName)
{
    SER se = IntLit(42);
    se.name = "named";
    // A literal has no following items in memory, so counts of 5 and 0 both give one value, and
    // its name is left out although Show asks for names by default.
    EXPECT_EQ(Show(se, "x", 5), "0x00002a");
    EXPECT_EQ(Show(se, "d", 0), "42");
}

TEST_F(Display, FloatingAndFractionalTexts)
{
    const struct {
        SER se;
        const char *format, *text;
    } cases[] = {
        {FloatLit(vseCnDouble, 0.25), "f", "0.2500000000000000"},
        {FloatLit(vseCnFloat, 0.5), "f", "0.5000000"},
        {FloatLit(vseCnDouble, 0.25), "e", "2.5000000000000000e-01"},
        {FloatLit(vseCnFloat, 0.5), "g", "0.5"},
        {FractLit(vseCnLongFract, 0.5), "r", "0.5"},
        {FractLit(vseCnFract, 0.25), "r", "0.2500000"},
        {FractLit(vseCnFract, -0.5), "r", "-0.5000000"},
    };
    // The number of decimals depends on the type as well as the format: with "f" a double gets 16
    // and a float 7.
    for (const auto &c : cases)
        EXPECT_EQ(Show(c.se, c.format), c.text) << c.format;
}

// Mended: the item text grows with the value; a double of 1e300 in fixed
// notation prints whole.
TEST_F(Display, AHugeFixedTextPrintsWhole)
{
    SER big = FloatLit(vseCnDouble, 1e300);
    std::string text = Show(big, "f");
    // The target's double keeps fewer digits than the host's.
    char want[512];
    // The expected text is built from the value read back out of the record, not from 1e300, so
    // rounding in the target format does not matter. About 300 digits, a point and 16 decimals fit
    // in 512 bytes.
    snprintf(want, sizeof want, "%.16f", DoubleFSe(&big));
    EXPECT_GT(strlen(want), 129u);
    EXPECT_EQ(text, want);
}

TEST_F(Display, StatusTextsAndDeadVariables)
{
    SER u = IntLit(3);
    // The status outranks the value: the 3 is still in the record but must not be printed.
    u.val.status = nhtUninitialized;
    EXPECT_EQ(Show(u, "d"), "<uninitialized>");
    SER dead = *vseInt;
    dead.name = "gone";
    SetSymTypeSe(&dead, stLocal);
    // This location kind gives the variable no place to read from, so the printer shows a marker
    // after the name instead of a value.
    SetLocKindSe(&dead, lkInfo);
    EXPECT_EQ(Show(dead, "d"), "gone = <dead>");
}

TEST_F(Display, AnItemSizeThatNoTypeHasIsRefused)
{
    SER x = *vseInt;
    x.name = "x";
    SetSymTypeSe(&x, stGSep);
    SetLocKindSe(&x, lkData);
    x.adr = AdrtFMemSpaceOffset(2, 0x40);
    DisplayMode m{dfHex, 3, 1};
    EXPECT_EQ(UErrorText([&] { DisplaySe(&x, &m, 1, 1, 0); }),
              "DisplaySe(): illegal size: 9 specified in format command");
    // The size is checked before anything is printed, so not even the name "x = " comes out ahead
    // of the error.
    EXPECT_EQ(Out(), "");
}

TEST_F(Display, ATypeDeclarationPrintsOnceWithoutName)
{
    SER x = *vseInt;
    x.name = "x";
    SetSymTypeSe(&x, stLocal);
    SetLocKindSe(&x, lkAbs);
    x.adr = 3;
    // The count of 3 is ignored, since "t" shows the declaration and not the items stored at the
    // address.
    EXPECT_EQ(Show(x, "t", 3), "int x");
}

TEST_F(Display, TheDebuggersOwnText)
{
    static char text[] = "56301";
    SER s{};
    s.name = "$cpu";
    s.adr = ADRT_NONE;
    // Fields are packed by hand: symbol type from bit 26 and location kind from bit 22. The type
    // word below likewise has the basic type from bit 26 and its first qualifier from bit 9.
    s.sym = (uint32_t)stUnresolved << 26 | (uint32_t)lkZrnSystem << 22;
    s.ty[0] = (TyWord)btChar << 26 | (TyWord)tqArray << 9;
    const char *p = text;
    // The value bytes hold a host pointer to the text, not the characters, so the text must stay
    // alive until it has been printed.
    memcpy(s.val.value, &p, sizeof p);
    DisplaySe(&s, nullptr, 1, 1, 0);
    EXPECT_EQ(Out(), "$cpu = \"56301\"");
}

// Wide integers (values of no C type of the target: results computed from a
// 56-bit accumulator, literals too long for any C type) show in their default
// format the integer they hold, signed or not by their own flag.
SER Wide(int fSigned, int width, uint64_t u)
{
    // Starts from the wide-integer template and replaces its value, so width and sign come from
    // the arguments and not from a C type.
    SER se = *vseCnNht;
    se.val = MakeNht(fSigned, width, u);
    SetSymTypeSe(&se, stExprValue);
    return se;
}

TEST_F(Display, WideIntegersShowTheIntegerTheyHold)
{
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
        // DfFSe picks the format from the value's sign flag, and the null mode below makes
        // DisplaySe use the default too. The 56-bit 0xFFFFFFFFFFFFFB is 2^56 - 5, which a signed
        // value shows as -5.
        EXPECT_EQ(DfFSe(&se, 0), c.format) << c.shown;
        DisplaySe(&se, nullptr, 1, 1, 1);
        EXPECT_EQ(Out(), c.shown);
    }
}

TEST_F(Display, TheDefaultFormatsOfIntegersApply)
{
    // The fixture does not cover these two globals, so the test saves them itself. The checks are
    // EXPECT, which lets a failing run still reach the restoring lines at the end.
    int savedInt = viIntDf, savedUint = viUintDf;
    viIntDf = dfHex;
    viUintDf = dfOctal;
    SER s = Wide(1, 56, 1), u = Wide(0, 56, 1);
    EXPECT_EQ(DfFSe(&s, 0), dfHex);
    EXPECT_EQ(DfFSe(&u, 0), dfOctal);
    viIntDf = savedInt;
    viUintDf = savedUint;
}

}  // namespace
