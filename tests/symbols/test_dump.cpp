// The symbol-table dump over tables made by the test builder: the header's
// CPU names, the name column, modules without a source file, frame
// information without stack deltas, the short form, pointer qualifiers by
// scheme, lifetime lines by storage class, and tables that would mislead
// it: stray End symbols, indices outside their arrays, very long names.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "value/se.h"
#include "symbols/symbld.h"
#include "symbols/symbols.h"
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

// Apart from the one without a program, the tests fill b, call Build to turn it into tables in v,
// may then change v directly, and read the dump through Text. The environment variable is cleared
// on both sides of a test, so neither the caller's setting nor that of the short-form test reaches
// another dump.
struct Dump : SymTest {
    SymBuild b;
    void SetUp() override
    {
        SymTest::SetUp();
        unsetenv("DMPNOTEXTENDED");
    }
    void TearDown() override
    {
        unsetenv("DMPNOTEXTENDED");
        SymTest::TearDown();
    }
    void Build()
    {
        build(b);
        // Set after the build so that they hold for the dump: scheme 4 shows pointer qualifiers as
        // P:, X:, Y: and L:, and the header line quotes sbProgram. The name is a heap string owned
        // by v, so the old one is freed and the new one made with strdup.
        v->pq.scheme = 4;
        free(v->sbProgram);
        v->sbProgram = strdup("t.abs");
    }
    std::string Text()
    {
        TakeOutput();
        dmp_list_all_Dozuv_Odo_symbol_tables(v);
        return TakeOutput();
    }
    static std::vector<std::string> Lines(const std::string &text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
    // The first line holding what, or "".
    static std::string LineWith(const std::string &text, const std::string &what)
    {
        for (const std::string &l : Lines(text))
            if (l.find(what) != std::string::npos)
                return l;
        return "";
    }
};

// A null record and a record without a program name give the same answer. Build is not called
// here, since it would set sbProgram.
TEST_F(Dump, NoProgramNoSymbols)
{
    TakeOutput();
    dmp_list_all_Dozuv_Odo_symbol_tables(nullptr);
    EXPECT_EQ(TakeOutput(), "No symbols present.\n");
    free(v->sbProgram);
    v->sbProgram = nullptr;
    dmp_list_all_Dozuv_Odo_symbol_tables(v);
    EXPECT_EQ(TakeOutput(), "No symbols present.\n");
}

TEST_F(Dump, HeaderNamesTheCpuKind)
{
    b.module("m.c", P(0x100), P(0x200));
    b.end_module();
    Build();
    // 0 and 58 are named, 59 and -1 lie just outside them, and 19 lies between yet has no name, so
    // a range check alone would not pass.
    const struct {
        int16_t kind;
        const char *line;
    } cases[] = {
        {39, "icpuTarget    : 39  [icpuDSP56K]"},  {0, "icpuTarget    : 0  [icpuNil]"},
        {58, "icpuTarget    : 58  [icpuParthus]"}, {19, "icpuTarget    : 19  [icpuInvalid!]"},
        {59, "icpuTarget    : 59  [icpuInvalid!]"}, {-1, "icpuTarget    : -1  [icpuInvalid!]"},
    };
    for (const auto &c : cases) {
        v->hdr.icpuTarget = c.kind;
        EXPECT_EQ(LineWith(Text(), "icpuTarget"), c.line);
    }
    v->hdr.iCallType = 2;
    EXPECT_EQ(LineWith(Text(), "iCallType"), "iCallType     : 2  [Mixed]");
    std::string t = Text();
    // rfind with start 0 can match only at index 0, so this checks that the dump begins with the
    // text, without fixing the entry point's value.
    EXPECT_EQ(t.rfind("Quorvex debug info tables built from IEEE695 file t.abs\n\nH E A D E R :  (most important "
                      "fields only)\nentrypoint    : 0x",
                      0),
              0u);
}

// The names have 14, 15 and 17 characters. The first gets one extra blank after its comma, the
// second fits exactly, and the third runs past the column uncut and moves the rest of its line to
// the right.
TEST_F(Dump, NamesArePaddedToFifteenColumns)
{
    b.module("m.c", P(0x100), P(0x200));
    b.end_module();
    b.global("abcdefghijklmn", X(0x10));
    b.global("abcdefghijklmno", X(0x11));
    b.global("abcdefghijklmnopq", X(0x12));
    Build();
    std::string t = Text();
    EXPECT_NE(t.find("\"abcdefghijklmn\",  stGSep/scData, "), std::string::npos) << t;
    EXPECT_NE(t.find("\"abcdefghijklmno\", stGSep/scData, "), std::string::npos) << t;
    EXPECT_NE(t.find("\"abcdefghijklmnopq\", stGSep/scData, "), std::string::npos) << t;
}

TEST_F(Dump, ModulesFunctionsAndFrameInformation)
{
    b.module("m.c", P(0x100), P(0x200), false, "");
    b.function("f", P(0x100), P(0x180));
    // Only f gets frame information: the flags become the words re-entrant and ret on sw stack,
    // 0x40 is printed as adrVFP 64, and no frame lines follow g's row.
    b.frame(SYMFI_REENTRANT | SYMFI_RET_SW_STACK, 3, 0x5, 0x40);
    b.line(7, 0);
    b.line(8, 2);
    b.function("g", P(0x180), P(0x200));
    b.end_module();
    Build();
    std::vector<std::string> l = Lines(Text());
    std::vector<std::string> want = {
        "F I L E   A R R A Y :",
        "  0. \"\",                addr 0x0-0xFFFFFFFF, ilines 0-0, sym 1, proc 0",
        "  1. \"\",                addr 0x8000100-0x8000200, ilines 1-3, sym 3, proc 0",
        "",
        "P R O C E D U R E   A R R A Y :",
        "  0. initial   0 new   0 \"f\",               addr 0x8000100, iline 1, iline_limit 3, sym 4",
        "         re-entrant, no interrupt, ret on sw stack",
        "         adrVFP 64, frame size 3, pushmask 5 ",
        "         stackdelta records:   addess    offset      type",
        "  1. initial   1 new   1 \"g\",               addr 0x8000180, iline 0, iline_limit 0, sym 6",
        "",
        "L I N E   A R R A Y :",
        "  1. line 7  delta addr = 0x0",
        "  2. line 8  delta addr = 0x2",
    };
    auto at = std::find(l.begin(), l.end(), want[0]);
    ASSERT_NE(at, l.end());
    ASSERT_GE(l.end() - at, (long)want.size());
    EXPECT_EQ(std::vector<std::string>(at, at + (long)want.size()), want);

    // Stack deltas: address, offset word and kind.
    symbld_StackDeltaToPDR(v, P(0x101), -3, 1);
    symbld_StackDeltaToPDR(v, P(0x104), 2, 0);
    std::string t = Text();
    // Both addresses lie in f (0x100 to 0x180), so the records stand under f, ahead of g's row, in
    // the order they were added. The offset -3 is printed as the 32-bit word fffffffd.
    EXPECT_NE(t.find("         stackdelta records:   addess    offset      type\n"
                     "                             08000101  fffffffd  00000001\n"
                     "                             08000104  00000002  00000000\n"
                     "  1. initial"),
              std::string::npos)
        << t;
}

TEST_F(Dump, ShortFormEndsSymbolLinesAfterTheSecondField)
{
    b.module("m.c", P(0x100), P(0x200));
    b.end_module();
    b.global("g", X(0x10), btLong);
    Build();
    std::string full = LineWith(Text(), "\"g\"");
    EXPECT_EQ(full.substr(full.size() - 5), " Long") << full;
    setenv("DMPNOTEXTENDED", "1", 1);
    std::string shrt = LineWith(Text(), "\"g\"");
    EXPECT_EQ(shrt, full.substr(0, full.size() - 5));
    // The last comma now starts the iaux field and nothing follows its number. The number is taken
    // from the line itself, so the test does not depend on where the aux entry landed.
    EXPECT_EQ(shrt.substr(shrt.rfind(',')), ", iaux " + shrt.substr(shrt.rfind(' ') + 1));
}

// Type word 0 of a pointer at level 0 with pointer qualifier pq, of int.
uint32_t PtrTo(int pq, uint32_t more = 0)
{
    // The basic type starts at bit 26 and the qualifier at bit 23, so pq must stay below 8 or it
    // would change the type; pq 3 gives 0x1800000. The bits in more are simply ORed in.
    return (uint32_t)btInt << 26 | 1u << 9 | (uint32_t)pq << 23 | more;
}

// The tables are built once and only the scheme changes between dumps, so the qualifier is named
// at dump time. Value 3 has a name in scheme 4 (L:) but none in scheme 3, where pq? is shown.
TEST_F(Dump, PointerQualifiersByScheme)
{
    b.module("m.c", P(0x100), P(0x200));
    b.end_module();
    for (int pq = 0; pq < 4; pq++)
        b.symbol(stGSep, lkData, ("p" + std::to_string(pq)).c_str(), X(0x10), PtrTo(pq), true);
    // A pointer to a pointer: the second Ptr shows no qualifier.
    b.symbol(stGSep, lkData, "pp", X(0x10), PtrTo(1, 1u << 7 | 2u << 21), true);
    Build();
    const struct {
        int16_t scheme;
        const char *shown[5];
    } cases[] = {
        {4, {", tqPtr (P:) Int", ", tqPtr (X:) Int", ", tqPtr (Y:) Int", ", tqPtr (L:) Int", ", tqPtr (X:), tqPtr Int"}},
        {3, {", tqPtr (Normal) Int", ", tqPtr (Near) Int", ", tqPtr (Far) Int", ", tqPtrpq? Int",
             ", tqPtr (Near), tqPtr Int"}},
    };
    for (const auto &c : cases) {
        v->pq.scheme = c.scheme;
        std::string t = Text();
        const char *names[5] = {"\"p0\"", "\"p1\"", "\"p2\"", "\"p3\"", "\"pp\""};
        for (int i = 0; i < 5; i++) {
            std::string l = LineWith(t, names[i]);
            EXPECT_EQ(l.substr(l.size() - strlen(c.shown[i])), c.shown[i]) << c.scheme << ": " << l;
        }
    }
    v->pq.scheme = 12;
    // The dump runs in a child process and dies there; this process goes on with scheme 12 still
    // set, hence the reset that follows.
    EXPECT_DEATH(Text(), "InitPqualArray: illegal pointer qualifier scheme: 12");
    v->pq.scheme = 4;
}

TEST_F(Dump, LifetimeLinesByStorageClass)
{
    b.module("m.c", P(0x100), P(0x200));
    b.function("f", P(0x100), P(0x180));
    int x = b.local("x", 4);
    int l = b.symbol(stLabel, lkText, "lab", P(0x120), (uint32_t)btAdr << 26);
    int e = b.symbol(stEMember, lkNil, "em", 1, (uint32_t)btInt << 26);
    b.end_module();
    Build();
    // Lifetimes are added by hand after the build. The first call keeps x's own place as an entry
    // for the whole space (Abs, offset 4), and each later entry goes to the front, so the dump
    // lists 0x130, 0x120, 0x110 and then the original.
    SymRecord *sx = b.sym(x);
    symbld_InitLifetimeToSym(v, sx);
    symbld_LifetimeToSym(v, sx, P(0x110), LT_KIND_REGISTER, 18, 0);
    symbld_LifetimeToSym(v, sx, P(0x120), LT_KIND_MEMORY, 0x30, 2);
    symbld_LifetimeToSym(v, sx, P(0x130), LT_KIND_STACK, 0xFF000002, 2);
    // A list whose entry names a class no lifetime has.
    symbld_lifetime_list(sx->value)->kind = LifetimeKindFClass(lkBits);
    symbld_InitLifetimeToSym(v, b.sym(l));
    symbld_InitLifetimeToSym(v, b.sym(e));
    std::vector<std::string> lines = Lines(Text());
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string &s) { return s.find("\"x\"") != s.npos; });
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 9);
    EXPECT_NE(at[0].find("Lifetime, iaux"), std::string::npos) << at[0];
    const std::string pad(30, ' ');  // depth 2: module and function
    EXPECT_EQ(at[1], pad + "ERROR: illegal storage class (0x8) in lifetime record");
    EXPECT_EQ(at[2], pad + "from 8000120 , to FFFFFFFF, Data, addr: " + std::string(SbFAdr(X(0x30))));
    EXPECT_EQ(at[3], pad + "from 8000110 , to FFFFFFFF, Register, reg-ix: 18");
    EXPECT_EQ(at[4], pad + "from 8000000 , to 8FFFFFF , Abs, offset: 4");
    EXPECT_NE(at[5].find("\"lab\""), std::string::npos);
    EXPECT_EQ(at[6], "No lifetime info can be associated with a symbol: Label");
    EXPECT_NE(at[7].find("\"em\""), std::string::npos);
    EXPECT_EQ(at[8], "No lifetime info can be associated with a symbol: 15");
}

// Mended: an End never takes the nesting depth below 0.
TEST_F(Dump, StrayEndsKeepTheNestingAtZero)
{
    // Counted plainly, these two would put the module at depth -2. Held at 0, m.c has no bar, f
    // inside it has one and p inside f has two.
    b.symbol(stEnd, lkText, nullptr, 0, 0);
    b.symbol(stEnd, lkText, nullptr, 0, 0);
    b.module("m.c", P(0x100), P(0x200));
    b.function("f", P(0x100), P(0x180));
    b.param("p", 0);
    b.end_module();
    Build();
    std::string t = Text();
    EXPECT_NE(LineWith(t, "stFile/scText, e=0, c=0 addr 0x8000100").find(". \"m.c\""), std::string::npos) << t;
    EXPECT_NE(LineWith(t, "stProc").find(".  | \"f\""), std::string::npos) << t;
    EXPECT_NE(LineWith(t, "stParam").find(".  |  | \"p\""), std::string::npos) << t;
}

// Mended: aux and symbol indices outside their arrays are not followed.
TEST_F(Dump, IndicesOutsideTheirArraysAreInvalid)
{
    b.module("m.c", P(0x100), P(0x200));
    b.end_module();
    int bad = b.global("far_aux", X(0x10));
    int tag = b.global("far_tag", X(0x11), btStruct);
    b.global("after", X(0x12));
    Build();
    // The indices are changed after the build, directly in the tables. For far_aux the type word
    // itself is out of reach, so no type is shown; far_tag has a good type word at a and only the
    // reference at a + 1 leads outside, so Struct is still printed.
    b.sym(bad)->aux = 0x7FFFFFF0;
    uint32_t a = b.sym(tag)->aux;
    static_cast<SymAuxEntry *>(v->aux.base)[a + 1].w[0] = 0x7FFFFFF0;
    std::string t = Text();
    EXPECT_EQ(LineWith(t, "\"far_aux\"").substr(LineWith(t, "\"far_aux\"").find("iaux")),
              "iaux 2147483632 (INVALID TYPE)");
    EXPECT_EQ(LineWith(t, "\"far_tag\"").substr(LineWith(t, "\"far_tag\"").find("iaux")),
              "iaux " + std::to_string(a) + " Struct (INVALID TYPE)");
    // In the aux array the same entry is a reference that leads nowhere.
    std::ostringstream ref;
    // The entry number is right-aligned to three columns: entry 7 gets two blanks, 42 one, 123
    // none.
    ref << std::string(a + 1 < 10 ? 2 : a + 1 < 100 ? 1 : 0, ' ') << a + 1 << ".  7FFFFFF0  (INVALID TYPE)";
    EXPECT_NE(t.find("\n" + ref.str() + "\n"), std::string::npos) << t;
    EXPECT_NE(LineWith(t, "\"after\""), "");
}

// Mended: no dump line is cut, whatever its length.
TEST_F(Dump, LongNamesAreNotCut)
{
    std::string name(5000, 'n');
    b.module("m.c", P(0x100), P(0x200));
    b.end_module();
    b.global(name.c_str(), X(0x10));
    Build();
    std::string t = Text();
    std::string l = LineWith(t, "\"" + name + "\"");
    ASSERT_NE(l, "");
    // The type is the last field, so finding it behind a 5000-character name shows that the end of
    // the line came through. On failure only the last 40 characters are printed.
    EXPECT_EQ(l.substr(l.size() - 4), " Int") << l.substr(l.size() - 40);
}

}  // namespace
