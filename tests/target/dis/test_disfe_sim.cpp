// The front end over target memory: the demo program's code in our
// simulator, disassembly lines with words, labels and symbolic operands, a
// window of lines against a golden file, undefined words, and telling
// calls and returns apart.
#include <ctime>
#include <fstream>
#include <sstream>

#include "expr/parser.h"
#include "cpu/cpu.h"
#include "symbols/symsrc.h"
#include "symbols/sympos.h"
#include "cpu/disfe.h"
#include "target/target.h"
#include "tests/target/dis/dis_testing.h"
#include "tests/testing/demo.h"

namespace {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, so the error shows up only in the caller's comparison.
std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DemoDis : SimDisTest {
    SymModule *demo = nullptr;
    void SetUp() override
    {
        SimDisTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure must
        // be checked here before the simulator is used.
        if (HasFatalFailure())
            return;
        std::string why;
        // A demo that cannot be loaded skips the test, whereas an image that cannot be written to
        // the simulator fails it.
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        v->timeFile = (uint32_t)time(nullptr) + 3600;
        InstallSrcSearchPath(DemoBuildDir().c_str());
        demo = sym_search_module_by_name(v, "demo.c");
        ASSERT_NE(demo, nullptr);
        Output();
    }
    ADRT Line(int n) { return sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", n); }
};

TEST_F(DemoDis, InstructionWordsPutTheTextInColumn26)
{
    // The label and padding take 11 characters, the six-digit word and its padding 14 more, so the
    // text starts at index 25. Without words the same width is filled with blanks. Each print
    // leaves the instruction's length in vcbInst.
    PrintInstruction("L18:", 1, Line(18));  // rts, one unit
    EXPECT_EQ(Output(), "L18:       00000C        rts");
    EXPECT_EQ(vcbInst, 1);
    PrintInstruction("L18:", 0, Line(18));
    EXPECT_EQ(Output(), "L18:" + std::string(21, ' ') + "rts");
    PrintInstruction("x", 1, P(0x100));  // move #F_lc_bs,r6: two units
    std::string two = Output();
    EXPECT_EQ(vcbInst, 2);
    EXPECT_EQ(two.find("move #"), 25u) << two;
}

TEST_F(DemoDis, CallTargetsAndFunctionsAreNamed)
{
    ADRT ret = 0;
    // The instruction at P:0x100 takes two units, so the jsr follows at 0x102.
    ADRT jsr = AdrtAddOffset(P(0x100), 2);
    ASSERT_EQ(FAtCall(jsr, &ret), 1);
    EXPECT_EQ(ret, AdrtAddOffset(jsr, vcbInst));
    PrintInstruction("", 0, jsr);
    EXPECT_EQ(Output(), std::string(25, ' ') + "jsr main");
}

TEST_F(DemoDis, AWindowOfAHundredLinesFromTheStartOfTheCode)
{
    ADRT a = P(0x100);
    for (int i = 0; i < 100; i++) {
        PrintPos(a, POS_SHOW | POS_NEWLINE | POS_DISASM | POS_LABEL);
        // Each step relies on the length PrintPos has just left in vcbInst; a call in between that
        // changes it would shift all later lines.
        a = AdrtAddOffset(a, vcbInst);
    }
    std::string got = Output();
    std::string want = Slurp(GOLDEN_DIR "/demo_window.txt");
    EXPECT_EQ(got, want);
    if (got != want) {
        // For a look: what the window shows now.
        std::string actual = DemoBuildDir() + "/demo_window.actual.txt";
        std::ofstream(actual, std::ios::binary) << got;
        ADD_FAILURE() << "the lines shown are in " << actual;
    }
}

TEST_F(SimDisTest, AnUndefinedWordIsShownAndSteppedOverAsOneUnit)
{
    Put(0x3000, {0x000007});
    PrintInstruction("u:", 1, P(0x3000));
    EXPECT_EQ(Output(), "u:         ** Undefined Opcode **");
    // vcbInst belongs to the latest call and must be read at once: printing an undefined word
    // leaves 1, FAtCall leaves 0, and the exit point check leaves 1 again.
    EXPECT_EQ(vcbInst, 1);
    ADRT ret = 0;
    EXPECT_EQ(FAtCall(P(0x3000), &ret), 0);
    EXPECT_EQ(vcbInst, 0);
    ADRT next = 0;
    EXPECT_EQ(CpuIsFunctionExitPoint(P(0x3000), 0, 0, &next), 0);
    EXPECT_EQ(next, P(0x3001));
    EXPECT_EQ(vcbInst, 1);
}

TEST_F(SimDisTest, CallsAreTheJumpsToSubroutines)
{
    // The first two instructions take two words each, so they start at 0x3000, 0x3002 and 0x3004.
    // Only jsset saves a return address; jset tests the same bit but merely jumps.
    Put(0x3000, {0x0BF921, 0x000400,    // jsset #1,sr,$400
                 0x0AF921, 0x000400,    // jset #1,sr,$400
                 0x0AF965});            // bset #5,sr
    ADRT ret = 0;
    EXPECT_EQ(FAtCall(P(0x3000), &ret), 1);
    EXPECT_EQ(ret, P(0x3002));
    EXPECT_EQ(vcbInst, 2);
    // Cleared so that the later check can show that instructions other than calls leave it
    // untouched.
    ret = 0;
    EXPECT_EQ(FAtCall(P(0x3002), &ret), 0);
    EXPECT_EQ(vcbInst, 2);
    EXPECT_EQ(FAtCall(P(0x3004), &ret), 0);
    EXPECT_EQ(vcbInst, 1);
    EXPECT_EQ(ret, 0u);
    int32_t count = 0;
    ADRT end = ADRT_NONE;
    EXPECT_EQ(FRangeStep(P(0x3004), ADRT_NONE, &count, &end), 0);
    EXPECT_EQ(NextInstrAddr(), 0);
}

int IsRts(uint32_t word)
{
    return word == 0x00000C;
}

TEST_F(SimDisTest, ReturnsAreWhatTheModuleSays)
{
    Put(0x3010, {0x000000, 0x00000C});  // nop; rts
    ADRT next = 0;
    // The DSP563xx module knows RTS and RTI.
    EXPECT_EQ(FAtReturn(P(0x3011), &next), 1);
    EXPECT_EQ(FAtReturn(P(0x3010), &next), 0);
    // The address asked about holds the nop, but the rts in the next unit makes it an exit point.
    // FAtReturn, in contrast, judges the word at the address itself.
    EXPECT_EQ(CpuIsFunctionExitPoint(P(0x3010), 0, 0, &next), 1);
    EXPECT_EQ(next, P(0x3011));
    AVT *root = nullptr;
    TdpTableContext ic = {imports, TDP_N_IMPORTS, &root};
    ASSERT_EQ(tdp_set_import("is_return_instruction", reinterpret_cast<TdpFn>(&IsRts), &ic), 1);
    EXPECT_EQ(FAtReturn(P(0x3011), &next), 1);
    EXPECT_EQ(next, P(0x3012));
    EXPECT_EQ(FAtReturn(P(0x3010), &next), 0);
    // The unit after the instruction's first one decides.
    EXPECT_EQ(CpuIsFunctionExitPoint(P(0x3010), 0, 0, &next), 1);
    EXPECT_EQ(next, P(0x3011));
    // Takes the hook out again. The checks since the import are EXPECTs, so a failing one cannot
    // skip this call.
    do_fini_call(nullptr, &root);
}

}  // namespace
