// The front end's pieces that need no target memory: operand numbers and
// labels, decimal or hexadecimal by field type, labels with offsets, the
// symbolic memory operands of an instruction text, the module's
// symbolic-operand call-back, and the address arithmetic of the
// disassembly window.
#include <cstring>

#include "cmd/display/display.h"
#include "cpu/cpu.h"
#include "expr/parser.h"
#include "cpu/disfe.h"
#include "target/target.h"
#include "tests/target/dis/dis_testing.h"

namespace {

// An operand as the decoder hands it over: 8 bytes, sign-extended.
DiAddrT Operand(int space, int64_t value)
{
    DiAddrT d{};
    d.dnMemSpace = (DiUInt32T)space;
    // Byte 7 is the least significant, so -10 becomes seven bytes of 0xFF and then 0xF6. The cast
    // to unsigned keeps the shift well defined for negative values.
    for (int i = 0; i < 8; i++)
        d.dvOffset.b[7 - i] = (DiUInt8T)((uint64_t)value >> (8 * i));
    return d;
}

TEST_F(DisTest, ReprIntWritesSmallNumbersPlainAndOthersInHex)
{
    // The magnitude decides: up to 9 the number is plain decimal, from 10 on it is lower-case
    // hexadecimal. The sign stands after the dollar, as in $-a for -10.
    struct {
        int64_t value;
        const char *text;
    } cases[] = {{9, "9"}, {10, "$a"}, {-10, "$-a"}, {31, "$1f"}, {-31, "$-1f"}, {0, "0"}, {-9, "-9"},
                 {0xFFFFFF, "$ffffff"}, {-0x800000, "$-800000"}, {0x7FFFFFFF, "$7fffffff"},
                 {-0x80000000LL, "$-80000000"}};
    DiAddrT instr = DiAddrTFADRT(P(0x100));
    for (auto &c : cases) {
        DiAddrT op = Operand(0, c.value);
        char text[32];
        EXPECT_EQ(repr_int(&instr, &op, text, sizeof text), 1);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST_F(DisTest, ReprIntCutsItsNumberToTheBuffer)
{
    DiAddrT instr = DiAddrTFADRT(P(0x100));
    DiAddrT op = Operand(128, -0x12345);
    // The length counts the terminator: 1 leaves room for nothing, 4 for "$-1", and 8 is the first
    // to hold all seven characters.
    const char *cut[] = {"", "$", "$-", "$-1", "$-12", "$-123", "$-1234", "$-12345", "$-12345"};
    for (int len = 1; len <= 9; len++) {
        char text[16];
        // The x after the permitted length must survive, which shows that nothing is written past
        // it.
        memset(text, 'x', sizeof text);
        EXPECT_EQ(repr_int(&instr, &op, text, len), 1);
        EXPECT_STREQ(text, cut[len - 1]) << len;
        EXPECT_EQ(text[len], 'x') << len;
    }
}

TEST_F(DisTest, ReprIntNamesAddressesByTheirLabels)
{
    b.module("m", P(0x100), P(0x200));
    b.function("f", P(0x100), P(0x200));
    b.end_function();
    b.end_module();
    b.label("buf", X(0x10), true);
    b.build(v);
    DiAddrT instr = DiAddrTFADRT(P(0x100));
    char text[32];
    DiAddrT op = Operand(2, 0x10);
    repr_int(&instr, &op, text, sizeof text);
    EXPECT_STREQ(text, "buf");
    op = Operand(128, 0x10);  // a plain number, not an address
    repr_int(&instr, &op, text, sizeof text);
    EXPECT_STREQ(text, "$10");
    // With symbols off the same operand falls back to its number. SetUp turns them on again for
    // the next test.
    o_symbols = 0;
    op = Operand(2, 0x10);
    repr_int(&instr, &op, text, sizeof text);
    EXPECT_STREQ(text, "$10");
}

TEST_F(DisTest, MaskLikeValuesAreHexAndOthersDecimal)
{
    // For type 12 the bit pattern counts: 31, 255 and 0xFF0 are unbroken runs of ones and 0x100 is
    // a single bit, all hexadecimal, while 100 and 0x505 have scattered bits and are decimal. 30
    // is a run as well, yet stays decimal. Type 13 shows even 0xFFFF in decimal, and type 20
    // changes over between 9 and 10.
    struct {
        int type;
        uint32_t value;
        int decimal;
    } cases[] = {
        {12, 255, 0},    {12, 100, 1},      {12, 30, 1},     {12, 31, 0},   {12, 0xFF0, 0},
        {12, 0x100, 0},  {12, 0x800000, 0}, {12, 0x505, 1},  {7, 0x10, 0},  {7, 0xF, 1},
        {9, 0x81, 0},    {13, 0xFFFF, 1},   {19, 0x123, 1},  {20, 9, 1},    {20, 10, 0},
        {25, 3, 1},      {6, 5, 0},         {15, 5, 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(FShowDecimal(c.type, c.value), c.decimal) << c.type << " " << c.value;
}

// Function f covers P:0x200 to 0x300, so label L at P:0x100 lies outside any function while
// P:0x200 can serve as the current instruction. The base SetUp has to run first because it
// supplies the process record v that build fills.
struct Labels : DisTest {
    void SetUp() override
    {
        DisTest::SetUp();
        b.module("m", P(0), P(0x400));
        b.function("f", P(0x200), P(0x300));
        b.end_function();
        b.end_module();
        b.label("Z", P(0), true);
        b.label("L", P(0x100), true);
        b.label("buf", X(0x10), true);
        b.build(v);
    }
};

TEST_F(Labels, SbSymFAdrNamesTheNearestLabelWithinItsTries)
{
    // Return codes: 0 for no name, 1 for the bare address, 2 for an exact label, 3 for label plus
    // offset. Flag 2 permits the bare address, 4 puts < in front and 8 puts >. Three tries from
    // 0x102 look at 0x102, 0x101 and 0x100 and find L; from 0x103 they end at 0x101 and miss it.
    struct {
        uint32_t off;
        int flags, tries, code;
        const char *text;
    } cases[] = {
        {0x102, 0, 3, 3, "L+2"},
        {0x100, 0, 3, 2, "L"},
        {0x103, 0, 3, 0, ""},
        {0x103, 2, 3, 1, "_P:0x103"},
        {0x102, 4, 3, 3, "<L+2"},
        {0x102, 8 | 2, 3, 3, ">L+2"},
        {0x102, 1, 3, 3, "L+2"},  // labels seen from the instruction
        {1, 0, 3, 0, ""},         // the label at 0 is not used
        {0, 2, 3, 0, ""},         // nor is address 0 named
    };
    char buf[64];
    for (auto &c : cases) {
        EXPECT_EQ(SbSymFAdr(buf, sizeof buf, P(0x200), P(c.off), c.flags, c.tries), c.code)
            << std::hex << c.off << " " << c.flags;
        EXPECT_STREQ(buf, c.text);
    }
    o_symbols = 0;
    EXPECT_EQ(SbSymFAdr(buf, sizeof buf, P(0x200), P(0x100), 2, 3), 1);
    EXPECT_STREQ(buf, "_P:0x100");
    // Three bytes hold two characters and the terminator. The code is still 1, so it does not tell
    // the caller that the text was cut.
    EXPECT_EQ(SbSymFAdr(buf, 3, P(0x200), P(0x100), 2, 3), 1);  // cut at the buffer
    EXPECT_STREQ(buf, "_P");
}

TEST_F(Labels, MemoryOperandsOfTheTextBecomeTheirLabels)
{
    DiAddrT instr = DiAddrTFADRT(P(0x200));
    // The label replaces the space prefix along with the number, and the rest of the text stays.
    // Without a prefix, or without digits after the dollar, the text is left as it is.
    struct {
        const char *in, *out;
    } cases[] = {
        {"move x:$10,a", "move buf,a"},
        {"move y:$10,a", "move y:$10,a"},  // no label there
        {"move a,X:$10", "move a,buf"},
        {"move p:$10,a", "move p:$10,a"},  // not a data space
        {"move x:$,a", "move x:$,a"},
        {"jmp $10", "jmp $10"},
    };
    for (auto &c : cases) {
        // The text is edited in place and a label can be longer than the operand it replaces,
        // hence a working copy of full instruction size.
        char text[CB_INST_TEXT];
        snprintf(text, sizeof text, "%s", c.in);
        SymbolizeMemOperands(text, (int)sizeof text, &instr);
        EXPECT_STREQ(text, c.out);
    }
    o_symbols = 0;
    char text[CB_INST_TEXT] = "move x:$10,a";
    SymbolizeMemOperands(text, (int)sizeof text, &instr);
    EXPECT_STREQ(text, "move x:$10,a");
}

// A symbolic text longer than the room left replaces only as much as fits.
TEST_F(DisTest, ASymbolicOperandIsCutAtTheTextBuffer)
{
    std::string label(150, 'q');
    b.module("m", P(0), P(0x400));
    b.end_module();
    b.label(label.c_str(), X(0x10), true);
    b.build(v);
    DiAddrT instr = DiAddrTFADRT(P(0x200));
    char text[16] = "move x:$10,a";
    // The limit of 13 is just the original text with its terminator. After "move " seven
    // characters of the label fit, and the ",a" that followed the operand is lost.
    SymbolizeMemOperands(text, 13, &instr);
    EXPECT_STREQ(text, ("move " + label.substr(0, 7)).c_str());
}

// A wrap_field_width hook of a test module.
int vfAdr;
// The hook is a plain function pointer and carries no data of its own, so the tests choose through
// the global vfAdr whether the operand counts as an address.
int FieldWidth(int, ADRT, TdpOperand *, int *fAdr)
{
    *fAdr = vfAdr;
    return 1;
}

// Fill is kept apart from SetUp so that a test can also run with the hook absent. root records the
// import, and TearDown hands it to do_fini_call, with root still null if Fill was never called.
struct ActoSym : Labels {
    AVT *root = nullptr;
    void Fill()
    {
        TdpTableContext ic = {imports, TDP_N_IMPORTS, &root};
        ASSERT_EQ(tdp_set_import("wrap_field_width", reinterpret_cast<TdpFn>(&FieldWidth), &ic), 1);
    }
    void TearDown() override
    {
        // The hook is withdrawn before the base TearDown unloads the target module.
        do_fini_call(nullptr, &root);
        Labels::TearDown();
    }
    // Returns the text and leaves the function's own result in last, which each further call
    // overwrites. The operand is seen from P:0x200, the start of f.
    std::string Call(int space, int flags, int type, uint32_t value, int bit = -1, int len = 200)
    {
        std::string buf((size_t)len, '\0');
        last = qpk_actosym(buf.data(), len, P(0x200), space, flags, type, 0, value, bit);
        // Going through c_str ends the result at the first terminator; returning buf itself would
        // give all len characters, trailing zeros included.
        return buf.c_str();
    }
    int last = -1;
};

TEST_F(ActoSym, WithoutTheModulesHookNothingIsWritten)
{
    EXPECT_EQ(Call(2, 0, 6, 0x10), "?:");
    EXPECT_EQ(last, 0);
}

TEST_F(ActoSym, ASmallBufferIsRefused)
{
    Fill();
    // Capturing has to begin before the call, since the complaint goes straight to stderr and not
    // through print_hook.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Call(2, 0, 6, 0x10, -1, 100), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qpk_actosym: string buffer is small (100).\n");
    EXPECT_EQ(last, 0);
}

TEST_F(ActoSym, OperandsAreWrittenByTheirFieldType)
{
    Fill();
    // Type 15 is a signed 7-bit field: 0x7F is 127 - 128 = -1, and positive values carry a plus
    // sign. Type 19 is signed over 24 bits, so 0x800000 is -8388608. Flag 4 gives > with type 12
    // but < with type 9.
    struct {
        int space, flags, type;
        uint32_t value;
        int fAdr;
        const char *text;
    } cases[] = {
        {128, 0, 13, 42, 0, "42"},
        {128, 0, 15, 0x7F, 0, "-1"},
        {128, 0, 15, 0x3F, 0, "+63"},
        {128, 0, 19, 0x800000, 0, "-8388608"},
        {128, 4, 12, 255, 0, ">$FF"},
        {128, 0, 12, 100, 0, "100"},
        {128, 4, 9, 0x81, 0, "<$81"},
        {2, 0, 6, 0x10, 1, "buf"},            // an address with a label
        {2, 0, 6, 0x12, 1, "buf+2"},
        {2, 0, 6, 0x40, 1, "_X:0x40"},        // an address without one
        {1, 0, 6, 0x102, 1, "L+2"},           // program space outside functions
        {1, 0, 6, 0x210, 1, "f+0x10"},        // inside a function: its position
    };
    for (auto &c : cases) {
        vfAdr = c.fAdr;
        EXPECT_EQ(Call(c.space, c.flags, c.type, c.value), c.text) << c.type << " " << std::hex << c.value;
        EXPECT_EQ(last, 1);
    }
    o_mixedasm = 0;
    vfAdr = 1;
    EXPECT_EQ(Call(1, 0, 6, 0x200), "f");  // the function's global label
    // Empty text with result 1 differs from the refusal of a small buffer, which gives empty text
    // with result 0.
    EXPECT_EQ(Call(2, 0, 6, 0x10, 3), "");  // a bit of a space without registers
    EXPECT_EQ(last, 1);
}

TEST_F(DisTest, TheCallBackRegisteredWithTheModuleIsTheFrontEnds)
{
    EXPECT_EQ(initDisassembler(), reinterpret_cast<TdpFn>(&qpk_actosym_registered));
    char buf[8] = "old";
    // The registered form returns the buffer itself instead of a result code. Without the hook it
    // writes "?:" even into 8 bytes, although 100 are too few once the hook is set.
    EXPECT_EQ(qpk_actosym_registered(buf, sizeof buf, P(0x100), 2, 0, 6, 0, 0x10, -1), buf);
    EXPECT_STREQ(buf, "?:");
}

TEST_F(DisTest, NearEnoughCountsHalvedUnits)
{
    // With a limit of 24 a gap of 25 still counts as near and 26 does not. The direction matters:
    // b one unit below a is not near, while equal addresses are near even with a limit of 0.
    struct {
        uint32_t a, b;
        int n, near;
    } cases[] = {{0, 25, 24, 1}, {0, 26, 24, 0}, {10, 9, 24, 0}, {10, 10, 0, 1}, {0, 2, 1, 1}, {0, 4, 1, 0}};
    for (auto &c : cases)
        EXPECT_EQ(fAsmNextAdrNearEnough(P(c.a), P(c.b), c.n), c.near) << c.a << " " << c.b << " " << c.n;
}

TEST_F(DisTest, BackwardDisassemblyStartsNearTheTarget)
{
    vfWindows = 1;
    // At 150 units past the second address the first one comes back, at 100 units the second. When
    // both are equal the start moves back by the count, 10 - 4 = 6, with a warning, and stops at 0
    // instead of wrapping for 2 - 4.
    EXPECT_EQ(AsmAdrFBackwardDisassembly(P(0x100 + 150), P(0x100), 20), P(0x100 + 150));
    EXPECT_EQ(AsmAdrFBackwardDisassembly(P(0x100 + 100), P(0x100), 20), P(0x100));
    EXPECT_EQ(disfake::window, "");
    EXPECT_EQ(AsmAdrFBackwardDisassembly(P(10), P(10), 4), P(6));
    EXPECT_EQ(disfake::window, "Disassembly startaddress may be incorrect\n");
    disfake::window.clear();
    EXPECT_EQ(AsmAdrFBackwardDisassembly(P(2), P(2), 4), P(0));
    // DspPrint appends, so the window is emptied for the last comparison to see only its own
    // message.
    disfake::window.clear();
    // A target below the known start is an internal error. The result is one less than the start's
    // offset and carries no space bits.
    EXPECT_EQ(AsmAdrFBackwardDisassembly(P(0x100), P(0x110), 4), 0x10Fu);
    EXPECT_EQ(disfake::window, "AsmAdrFBackwardDisassembly(): internal error\n");
}

}  // namespace
