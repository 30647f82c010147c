// Disassembly mixed with source into window 2, with the symbol lookups and
// the position output faked.
#include "display_testing.h"

#include <string>

#include "expr/parser.h"
#include "support/error.h"
#include "support/output.h"
#include "symbols/sympos.h"
#include "symbols/symsrc.h"
#include "cpu/disfe.h"

namespace {

// The program: one instruction at 0x100 whose source range is 10 to 20.
int g_sourceOpen = 1;
// At -1 it matches no address that these tests disassemble, so nothing fails until a test sets it.
int g_failAt = -1;  // PrintPos raises a user error at this address
// Only the addresses of these objects matter, to tell one module or function from another; their
// contents stay zero.
SymModule g_module{};
SymProcedure g_function{};
SymModule g_otherModule{};

}  // namespace

SymProcedure *sym_get_function_and_info_of_line(PRR *, SymLineEntry *entry, int16_t *delta,
                                                ADRT adr) {
    *delta = 0;
    entry->line = adr == 0x100 ? 20 : 0;
    return &g_function;
}

int sym_get_srcline_range_in_srcfile(PRR *, ADRT adr, SymModule **module, const char **file,
                                     int32_t *first, int32_t *line, int *backwards) {
    // Only 0x100 has source, so an instruction at 0x101 follows without source lines in between.
    if (adr != 0x100)
        return 0;
    *module = &g_module;
    *file = "f.c";
    *first = 10;
    *line = 20;
    *backwards = 0;
    return 1;
}

int OpenIfdSource(SymModule *module, const char *) {
    // The current module changes even when the source is reported as not open, so every mixed run
    // disturbs the position that must be put back.
    if (v)
        v->pfdCur = module;
    return g_sourceOpen;
}

void SetPosition(ADRT adr) {
    v->adrPC = adr;
    // No test expects 999; finding it in pr.iline would mean that the position was not restored.
    v->iline = 999;
    v->ppdCur = &g_function;
}

// This writes the bare text only. The leading space or the number column seen in the expected
// lines is added by the caller.
void PrintLine(long first, int16_t, int16_t, int16_t, int16_t) { Xprintf("src %ld\n", first); }

int PrintPos(ADRT adr, int) {
    // The error comes before any output for this address, but lines for earlier addresses may
    // already have been printed.
    if (adr == static_cast<ADRT>(g_failAt))
        UError("Cannot read memory");
    Xprintf("insn %X", adr);
    vcbInst = 1;  // the disassembler's size of the instruction shown
    return 0;
}

namespace {

struct Seen {
    ADRT adr;
    long line;
};
std::vector<Seen> g_seen;
void Collect(ADRT adr, const char *, const SymModule *, long line) { g_seen.push_back({adr, line}); }

class Views : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Up(), 0);
        g_seen.clear();
        g_sourceOpen = 1;
        g_failAt = -1;
        savedLimit = o_src_merge_limit;
        savedNr = o_src_line_nr;
        o_src_merge_limit = 3;
        o_src_line_nr = 0;
        // These three values differ from anything the fakes above store, so finding them again
        // after a call proves that the position was restored.
        pr.pfdCur = &g_otherModule;
        pr.iline = 7;
        pr.adrShown = 0x55;
    }
    void TearDown() override {
        o_src_merge_limit = savedLimit;
        o_src_line_nr = savedNr;
        DisplayTest::TearDown();
    }
    int savedLimit = 0, savedNr = 1;
};

TEST_F(Views, MixedOutputShowsTheLastLinesOfTheRange) {
    // With a merge limit of 3, the range 10 to 20 shrinks to its last three lines, 18 to 20. Two
    // instructions of size 1 then move the address from 0x100 to 0x102.
    ADRT next = DspAppendAsmLines(0x100, 2, 0, 1, Collect, 1);
    EXPECT_EQ(next, 0x102u);
    EXPECT_EQ(Lines(2), (std::vector<std::string>{" src 18", " src 19", " src 20", "insn 100",
                                                   "insn 101"}));
    ASSERT_EQ(g_seen.size(), 5u);
    // The callback sees every line shown. A source line comes with ADRT_NONE and its number, an
    // instruction with its address and -1.
    EXPECT_EQ(g_seen[0].adr, ADRT_NONE);
    EXPECT_EQ(g_seen[0].line, 18);
    EXPECT_EQ(g_seen[3].adr, 0x100u);
    EXPECT_EQ(g_seen[3].line, -1);
    // The position is put back, output goes to the command window again.
    EXPECT_EQ(pr.iline, 7);
    EXPECT_EQ(pr.adrShown, 0x55u);
    EXPECT_EQ(pr.pfdCur, &g_otherModule);
    EXPECT_EQ(vfWinUpdate, 0);
    EXPECT_TRUE(Lines(0).empty());
}

TEST_F(Views, MergeLimitAndLineNumbersShapeTheSourceLines) {
    o_src_merge_limit = 0;
    o_src_line_nr = 1;
    DspAppendAsmLines(0x100, 1, 0, 1, nullptr, 1);
    std::vector<std::string> lines = Lines(2);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "   10 src 10");
    EXPECT_EQ(lines[10], "   20 src 20");
    // Plain disassembly has no source lines.
    DspAppendAsmLines(0x100, 1, 0, 1, nullptr, 0);
    // The twelve earlier lines are gone, so each call replaces the window's contents despite the
    // word append in its name.
    EXPECT_EQ(Lines(2), std::vector<std::string>{"insn 100"});
}

TEST_F(Views, WithoutTheSourceFileOneNoteStandsForTheRange) {
    g_sourceOpen = 0;
    DspAppendAsmLines(0x100, 1, 0, 1, Collect, 1);
    EXPECT_EQ(Lines(2), (std::vector<std::string>{"  No source file present", "insn 100"}));
    ASSERT_EQ(g_seen.size(), 2u);
    // The single note carries 20, the last line of the range it stands for.
    EXPECT_EQ(g_seen[0].line, 20);
}

TEST_F(Views, AnErrorLeavesWindowTwoEmptyAndThePositionAsItWas) {
    // The failure hits the second instruction, when the source lines and "insn 100" are already
    // out, so there is something to take back.
    g_failAt = 0x101;
    EXPECT_EQ(ErrorOf([] { DspAppendAsmLines(0x100, 3, 0, 1, nullptr, 1); }),
              "Cannot read memory");
    EXPECT_TRUE(Lines(2).empty());
    // The unfinished line must go too, or it would be joined to the next output.
    EXPECT_STREQ(vrgDspWin[2].out.line, "");
    EXPECT_EQ(vfWinUpdate, 0);
    EXPECT_EQ(pr.iline, 7);
    EXPECT_EQ(pr.adrShown, 0x55u);
    EXPECT_EQ(pr.pfdCur, &g_otherModule);
}

}  // namespace
