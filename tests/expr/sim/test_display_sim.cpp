// The value printer over the simulator's memory: items in columns and
// lines with their name and address prefixes, strings and character arrays
// read at most to their length, string copies, and the demo program run to
// line 54 printed value by value against a golden file.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "exec/process.h"
#include "expr/display.h"
#include "expr/expr_testing.h"
#include "expr/fetch.h"
#include "expr/lookup.h"
#include "expr/parser.h"
#include "value/se.h"
#include "value/ty.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/memcache.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/glue.h"
#include "cpu/reg.h"
#include "tests/expr/sim/expr_sim_testing.h"
#include "tests/testing/demo.h"

namespace {

// A global of the type at an address of X memory.
SER Global(const SER *type, uint32_t off, const char *name = "v")
{
    SER se = *type;
    se.name = name;
    SetSymTypeSe(&se, stGSep);
    SetLocKindSe(&se, lkData);
    se.adr = AdrtFMemSpaceOffset(2, off);
    se.ty[0] &= ~tyConst;
    return se;
}

SER CharArray(uint32_t off, uint32_t n)
{
    SER se = Global(vseChar, off, "buf");
    se.ty[0] |= (TyWord)tqArray << 9;
    se.rgBound[0] = n - 1;
    return se;
}

// Each written unit goes to the target before the printer reads it.
void Put(uint32_t off, uint32_t word)
{
    PutTargetWord(AdrtFMemSpaceOffset(2, off), word);
    mem_flush_cache();
    mem_invalidate_cache();
}

void PutText(uint32_t off, const char *text, size_t n)
{
    for (size_t i = 0; i < n; i++)
        Put(off + (uint32_t)i, (unsigned char)text[i]);
}

// The address text of an offset in X (SbFAdr answers one shared buffer).
std::string XAdr(uint32_t off)
{
    return SbFAdr(AdrtFMemSpaceOffset(2, off));
}

class DisplaySim : public ExprSim {
protected:
    std::string Print(SER se, const char *format, int count, int deep = 0)
    {
        Output();
        DisplayMode m{};
        SetMode(&m, format, count);
        DisplaySe(&se, &m, 1, 1, deep);
        return Output();
    }
};

TEST_F(DisplaySim, NineHexItemsFillALineAndStartTheNextWithAnAddress)
{
    for (uint32_t i = 0; i < 9; i++)
        Put(0x200 + i, 0x10 + i);
    std::string want = "v = ";
    for (uint32_t i = 0; i < 8; i++) {
        char f[16];
        snprintf(f, sizeof f, "0x%06x ", 0x10 + i);
        want += f;
    }
    want += "\n" + XAdr(0x208) + " = 0x000018 ";
    EXPECT_EQ(Print(Global(vseInt, 0x200), "x", 9), want);
}

TEST_F(DisplaySim, ColumnsOfEachFormat)
{
    for (uint32_t i = 0; i < 10; i++)
        Put(0x300 + i, i + 1);
    // 48-bit longs: 18 columns, four to a line.
    std::string longs = Print(Global(vseLong, 0x300), "d", 5);
    std::string first = longs.substr(0, longs.find('\n'));
    // A long keeps its least significant word first.
    EXPECT_EQ(first, "v = 33554433          67108867          100663301         134217735         ");
    EXPECT_EQ(longs.substr(longs.find('\n') + 1), XAdr(0x308) + " = 167772169         ");
    // Binary: one item a line, 24 digits and b.
    std::string bin = Print(Global(vseInt, 0x304), "b", 2);
    EXPECT_EQ(bin, "v = 000000000000000000000101b\n" + XAdr(0x305) + " = 000000000000000000000110b");
    // Octal of 8 in a 24-bit type; a count of 1 pads nothing.
    Put(0x310, 8);
    EXPECT_EQ(Print(Global(vseInt, 0x310), "o", 1), "v = 000000010");
    // A width of one unit reads a char; a count of 0 prints nothing.
    Put(0x311, 'q');
    EXPECT_EQ(Print(Global(vseInt, 0x311), "c", 1), "v = 'q'");
    EXPECT_EQ(Print(Global(vseInt, 0x311), "x", 0), "");
}

TEST_F(DisplaySim, StringsThroughPointers)
{
    PutText(0x400, "abc", 4);
    SER p = Global(vseChar, 0x410, "p");
    p.ty[0] |= (TyWord)tqPtr << 9 | 1u << 23;  // a pointer into X
    Put(0x410, 0x400);
    EXPECT_EQ(Print(p, "s", 1), "p = " + XAdr(0x400) + " \"abc\"");
    Put(0x410, 0);
    EXPECT_EQ(Print(p, "s", 1), "p = <null pointer>");
    // A char pointer shows as a string when deep display is asked for.
    Put(0x410, 0x400);
    Output();
    DisplaySe(&p, nullptr, 1, 1, 1);
    EXPECT_EQ(Output(), "p = " + XAdr(0x400) + " \"abc\"");
}

TEST_F(DisplaySim, CharacterArraysAndTheStringAfterTheirNul)
{
    PutText(0x500, "wxyz", 4);
    PutText(0x504, "Q", 1);
    EXPECT_EQ(Print(CharArray(0x500, 4), "a", 1), "buf = " + XAdr(0x500) + " \"wxyz\"");
    PutText(0x520, "hi\0yo", 6);
    EXPECT_EQ(Print(CharArray(0x520, 3), "a", 2),
              "buf = " + XAdr(0x520) + " \"hi\"\n" + XAdr(0x523) + " = " + XAdr(0x523) + " \"yo\"");
}

// Mended: a string is read at most to its maximum length, whatever the
// memory holds after it.
TEST_F(DisplaySim, AStringEndsAtItsMaximumLength)
{
    std::string text(300, 'k');
    PutText(0x600, text.c_str(), text.size());
    SER p = Global(vseChar, 0x5ff, "p");
    p.ty[0] |= (TyWord)tqPtr << 9 | 1u << 23;
    Put(0x5ff, 0x600);
    std::string out = Print(p, "s", 1);
    EXPECT_EQ(out, "p = " + XAdr(0x600) + " \"" + std::string(128, 'k') + "\"");
    // With a width the item's size is the limit and a NUL does not stop it.
    PutText(0xa00, "ab\0cd", 5);
    EXPECT_EQ(Print(CharArray(0xa00, 8), "a2", 1), "buf = " + XAdr(0xa00) + " \"ab^@cd^@\"");
}

// A mistyped width cannot make a string read on for ever: no string passes
// a 16-bit length.
TEST_F(DisplaySim, AHugeStringWidthIsBounded)
{
    SER p = Global(vseChar, 0x5ff, "p");
    p.ty[0] |= (TyWord)tqPtr << 9 | 1u << 23;
    std::string text(300, 'k');
    PutText(0x600, text.c_str(), text.size());
    Put(0x5ff, 0x600);
    std::string out = Print(p, "s99999999", 1);
    std::string head = "p = " + XAdr(0x600) + " \"";
    ASSERT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.size(), head.size() + 32767 * 2 - 300 + 1);
}

// Mended: GetStr never writes past n + 1 bytes, whatever the chunk size.
TEST_F(DisplaySim, StringCopiesStayInsideTheirBuffer)
{
    std::string text(70, 'm');
    PutText(0x800, text.c_str(), text.size());
    PutText(0x900, "tiny", 5);
    const struct {
        uint32_t off;
        int16_t n;
        int copied;
        const char *text;
    } cases[] = {
        {0x800, 0, 0, ""},
        {0x800, 5, 5, "mmmmm"},
        {0x800, 33, 33, nullptr},
        {0x800, 40, 40, nullptr},
        {0x900, 40, 5, "tiny"},
        {0x900, 4, 4, "tiny"},
    };
    for (const auto &c : cases) {
        std::string buf((size_t)c.n + 1 + 16, '#');
        int got = GetStr(X(c.off), &buf[0], c.n);
        EXPECT_EQ(got, c.copied) << c.n;
        EXPECT_EQ(buf.substr((size_t)c.n + 1), std::string(16, '#')) << c.n;
        if (c.text)
            EXPECT_STREQ(buf.c_str(), c.text) << c.n;
        else
            EXPECT_EQ(strlen(buf.c_str()), (size_t)c.n);
    }
    Output();
    EXPECT_EQ(PrintAsciiFAdr(X(0x900), 40, 1), 4);
    EXPECT_EQ(PrintAsciiFAdr(X(0x900), 6, 0), 6);
    EXPECT_EQ(Output(), "tinytiny^@^@");
}

TEST_F(DisplaySim, RegistersShowOnceWithTheirName)
{
    ASSERT_TRUE(SetReg(11, 0x123));  // x0
    SER x0 = vcpuTarget->rgReg[11];
    std::string out = Print(x0, "x", 4);
    EXPECT_EQ(out, std::string(x0.name) + " = 0x000123 ");
}

// The demo program stopped at line 54.
class DemoDisplay : public ExprSim {
protected:
    SymModule *demo = nullptr;
    void SetUp() override
    {
        ExprSim::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        demo = sym_search_module_by_name(v, "demo.c");
        ASSERT_NE(demo, nullptr);
        RunTo(54);
    }
    void RunTo(int line)
    {
        ADRT at = sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line);
        ASSERT_NE(at, ADRT_NONE);
        RunProgramTo(at);
        Output();
    }
    static SER Bound(const char *name)
    {
        SER se = *vseInit;
        se.name = name;
        SetSymTypeSe(&se, stUnresolved);
        GetAdr(&se);
        return se;
    }
    std::string Print(const char *name, const DisplayMode *mode, int deep)
    {
        SER se = Bound(name);
        DisplaySe(&se, mode, 1, 1, deep);
        return Output();
    }
};

TEST_F(DemoDisplay, AStructWithItsMemberValues)
{
    EXPECT_EQ(Print("g_pt", nullptr, 1), "g_pt = struct point {\n    x = 5;\n    y = 1764;\n}");
    EXPECT_EQ(vcNest, 0);
    // Without the deep flag the struct is its address.
    EXPECT_EQ(Print("g_pt", nullptr, 0), "g_pt = <STRUCT>");
}

TEST_F(DemoDisplay, EnumeratorsAndUndefinedEnumValues)
{
    EXPECT_EQ(Print("g_color", nullptr, 0), "g_color = BLUE");
    SER c{};
    ASSERT_EQ(ParseExpr("(enum color)7", &c, 0), 1) << Output();
    Output();
    DisplaySe(&c, nullptr, 1, 1, 0);
    EXPECT_EQ(Output(), "Value 7 is not defined for this enum.");
    ASSERT_EQ(ParseExpr("(enum color)1", &c, 0), 1);
    DisplaySe(&c, nullptr, 1, 1, 0);
    EXPECT_EQ(Output(), "GREEN");
}

TEST_F(DemoDisplay, TheDeclarationOfAFunction)
{
    DisplayMode t{};
    SetMode(&t, "t", 1);
    EXPECT_EQ(Print("square", &t, 0), "int square(v)\nregister int v;");
}

std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DemoDisplay, EveryGlobalAndLocalOfMainInItsDefaultFormat)
{
    const char *names[] = {"g_pt", "g_table", "g_ptr", "g_color", "c", "uc", "s", "us",
                           "i",    "u",       "l",     "ul",      "f", "d"};
    std::string got;
    for (const char *name : names) {
        for (int deep = 0; deep <= 1; deep++) {
            got += Print(name, nullptr, deep);
            got += "\n";
        }
    }
    // Addresses are written in the build's address format.
    std::string want = Slurp(std::string(QPK_SOURCE_DIR) + "/tests/expr/golden/demo_values.txt");
    if (got != want) {
        std::ofstream(std::string(testing::TempDir()) + "demo_values.txt") << got;
        FAIL() << "the values differ; they are in " << testing::TempDir() << "demo_values.txt";
    }
}

}  // namespace
