// Breakpoint addresses against the demonstration program: source positions,
// functions behind their preambles, expressions, and texts that resolve to
// nothing. Expected addresses come from the loaded symbols.
#include "exec/process.h"
#include "cpu/cpu.h"
#include "symbols/symbols.h"
#include "target/adr.h"
#include "target/target.h"
#include "tests/exec/test_bp.h"
#include "tests/testing/demo.h"

namespace {

// Each test here runs against a process whose symbols come from the built demo program, and is
// skipped when that program cannot be loaded. A test asks the symbol tables for an address through
// BodyOf, EntryOf or Line, makes a breakpoint from text through Add, and compares the two.
// BpTest::SetUp has to run first because it creates the admin that Add uses. TearDown goes the
// other way: the admins are destroyed before the processes and the target module go.
struct BpDemo : BpTest {
    void SetUp() override
    {
        BpTest::SetUp();
        load_target_dependent_stuff(TDP56K_MODULE);
        if (!vrgPr)
            InitProcessTable(2);
        v = vrgPr[0];
        std::string why;
        if (!LoadDemo(why))
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        BpTest::TearDown();
        ClearProcesses();
        unload_target_dependent_stuff();
    }

    ADRT BodyOf(const char *function)
    {
        SymProcedure *pd = sym_search_function_by_name(v, function);
        EXPECT_NE(pd, nullptr) << function;
        return pd ? sym_get_function_HLL_start_address(v, pd) : ADRT_NONE;
    }
    ADRT EntryOf(const char *function)
    {
        SymProcedure *pd = sym_search_function_by_name(v, function);
        // A missing function gives ADRT_NONE without a failure of its own; BodyOf is the one that
        // reports the name.
        return pd ? sym_function_start_address(pd) : ADRT_NONE;
    }
    // This overload hides BpTest's Line, which gives a breakpoint's listing line. The
    // using-declaration at the end of the struct brings that one back, and the tests call both.
    ADRT Line(int line)
    {
        SymModule *demo = sym_search_module_by_name(v, "demo.c");
        EXPECT_NE(demo, nullptr);
        return sym_get_adrs_of_src_line_in_srcfile(v, demo, "demo.c", line);
    }
    static ADRT StartOf(bp_breakpoint_t *bp) { return ADRTFDiAddrT(bp->type_data.code.start); }
    using BpTest::Line;
};

TEST_F(BpDemo, AFunctionStopsBehindItsPreamble)
{
    for (const char *f : {"main", "square"}) {
        SCOPED_TRACE(f);
        std::string text = std::string("addr=") + f;
        bp_breakpoint_t *bp = Add("code", {text.c_str()});
        ASSERT_NE(BodyOf(f), ADRT_NONE);
        EXPECT_NE(BodyOf(f), EntryOf(f));
        EXPECT_EQ(StartOf(bp), BodyOf(f));
        EXPECT_EQ(Opt(bp, "addr"), f);
        EXPECT_TRUE(bp->enabled);
    }
}

TEST_F(BpDemo, SourcePositionsAndExpressions)
{
    ADRT l25 = Line(25);
    ASSERT_NE(l25, ADRT_NONE);
    bp_breakpoint_t *at25 = Add("code", {"addr=demo.c#25"});
    EXPECT_EQ(StartOf(at25), l25);
    EXPECT_EQ(Opt(at25, "addr"), "demo.c#25");

    address_t a;
    EXPECT_EQ(bp_code_address_from_string("demo.c#x", &a), 1);
    EXPECT_EQ(ADRTFaddress_t(&a), Line(0));

    bp_breakpoint_t *expr = Add("code", {"addr=0x1F0"});
    // The text has no memory-space prefix, so just the offset is compared.
    EXPECT_EQ(OffsetFAdrt(StartOf(expr)), 0x1F0u);
    EXPECT_TRUE(expr->enabled);

    // Only tried, nothing stored.
    EXPECT_EQ(bp_code_address_from_string("main", nullptr), 1);
    EXPECT_EQ(bp_code_address_from_string("nosuch.c#1", nullptr), 0);
    EXPECT_EQ(bp_code_address_from_string(nullptr, &a), 0);
    EXPECT_EQ(bp_data_address_from_string("0x20", nullptr), 1);
    // The replaced evaluator takes numbers only, so "main" fails as a data address. As a code
    // address it resolves through the symbols instead.
    EXPECT_EQ(bp_data_address_from_string("main", nullptr), 0);
}

TEST_F(BpDemo, AnAddressThatDoesNotResolveLeavesTheBreakpointDisabled)
{
    // The recorder must be in place before Add, or the events sent while the breakpoint is made
    // are lost.
    RecordAdmin();
    for (const char *text : {"addr=nosuch.c#3", "addr=fail"}) {
        SCOPED_TRACE(text);
        bptest::events.clear();
        bp_breakpoint_t *bp = Add("code", {text, "method=none"});
        ASSERT_NE(bp, nullptr);
        EXPECT_FALSE(bp->enabled);
        EXPECT_EQ(bp->type_data.code.flags & ADDR_SET, 0u);
        // Adding 5 skips "addr=", so "addr=fail" leaves "fail": the text is kept though it did not
        // resolve.
        EXPECT_EQ(Opt(bp, "addr"), text + 5);
        std::string n = std::to_string(bp->number);
        EXPECT_EQ(Line(bp), "  " + n + " CODE " + std::string(text + 5) + " () ");
        // The breakpoint is disabled while it is still being made, so the state change arrives
        // before the add.
        EXPECT_EQ(bptest::events,
                  (std::vector<std::string>{"CBL_BP_STATE_CHANGE " + n, "CBL_BP_ADD " + n}));
    }
    bp_breakpoint_t *data = Add("data", {"addr=fail"});
    EXPECT_FALSE(data->enabled);
}

TEST_F(BpDemo, TheListingLineOfATemporaryCodeBreakpointAtMain)
{
    bp_admin_set_int_option(admin, "DEFAULT_BP_TYPE", BP_METHOD_SOFTWARE);
    // The three fillers take the numbers 0 to 2, which makes the next breakpoint number 3.
    for (int i = 0; i < 3; i++)
        Add("code", {"method=none"});
    bp_breakpoint_t *bp = Add("code", {"addr=main", "temporary"});
    ASSERT_EQ(bp->number, 3u);
    std::string body = SbFFmtAdr(BodyOf("main"), nullptr);
    EXPECT_EQ(body.substr(0, 5), "_P:0x");
    EXPECT_EQ(Line(bp), "* 3 CODE main (" + body + ") temporary SOFTWARE ");
    EXPECT_EQ(Take(bp_get_address_as_string(bp, "addr")), "main (" + std::string(SbFAdr(BodyOf("main"))) + ")");
    EXPECT_EQ(Take(bp_get_address_as_string(bp, "MAIN")), "main");
    EXPECT_EQ(bp_is_code_breakpoint(bp), 1);
    EXPECT_EQ(bp_is_data_breakpoint(bp), 0);
}

TEST_F(BpDemo, TypeTestsReadTheTypeBack)
{
    bp_breakpoint_t *cyc = Add("cycles"), *ins = Add("instr"), *seq = Add("seq"), *t = Add("time");
    bp_breakpoint_t *stack = Add("stack");
    EXPECT_EQ(bp_is_cycle_cnt_breakpoint(cyc), 1);
    EXPECT_EQ(bp_is_instr_cnt_breakpoint(ins), 1);
    EXPECT_EQ(bp_is_instr_cnt_breakpoint(cyc), 0);
    EXPECT_EQ(bp_is_sequence_breakpoint(seq), 1);
    EXPECT_EQ(bp_is_time_breakpoint(t), 1);
    // A stackframe breakpoint lists much like a code one but must not pass for one.
    EXPECT_EQ(bp_is_code_breakpoint(stack), 0);
    EXPECT_EQ(bp_is_code_breakpoint(nullptr), 0);
}

}  // namespace
