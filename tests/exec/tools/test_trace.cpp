// Trace listings on the demo, against the single-step log of the run to the
// tenth call of square.
#include "cmd/cmd.h"
#include "exec/trace.h"
#include "instrument/services.h"
#include "symbols/sympos.h"
#include "tests/exec/tools/tools_sim.h"

#ifdef SIM_LIBRARY

namespace {

int gFetches;
DiReturnT (*gRealFetch)(DiUInt32T, DiInstrTraceT *);
DiReturnT CountedFetch(DiUInt32T n, DiInstrTraceT *t)
{
    gFetches++;
    return gRealFetch(n, t);
}

struct TraceTest : ToolsTest {
    std::vector<LogStep> log;
    int16_t savedMax = 0;

    void SetUp() override
    {
        ToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        savedMax = victMax;
        victMax = 1024;
        gFetches = 0;
        gRealFetch = DigdiEntryTable.DiTraceGetInstructions;
        DigdiEntryTable.DiTraceGetInstructions = CountedFetch;
        log = LogTo(Fn("square")->adr, 10);
        ASSERT_GT(log.size(), 100u);
        EnableTrace();
        Replay(log);
        Printed();
    }
    void TearDown() override
    {
        victMax = savedMax;
        SetTrace(0, 4);
        ToolsTest::TearDown();
    }
    // The position texts of the addresses, in the order given.
    static std::string Positions(const std::vector<ADRT> &adrs, int flags)
    {
        Printed();
        for (ADRT a : adrs)
            PrintPos(a, flags);
        return Printed();
    }
};

TEST_F(TraceTest, InstructionModeListsTheLogsLastTwentyNewestFirst)
{
    std::vector<ADRT> newest;
    for (size_t i = 0; i < 20; i++)
        newest.push_back(log[log.size() - 1 - i].pc);
    std::string expect = Positions(newest, 127);
    ASSERT_FALSE(expect.empty());
    for (int16_t mode : {2, 3}) {  // any mode but 1 and 4 lists by instruction
        SetTrace(20, mode);
        DoTrace();
        EXPECT_EQ(Printed(), expect) << "mode " << mode;
        EXPECT_EQ(TraceCount(), 20);
    }
}

TEST_F(TraceTest, SourceModeMergesConsecutiveInstructionsOfALine)
{
    // The log's own merging: a run of entries in one piece of a line's code
    // (the line-table entry that holds them) is listed once, as its last
    // member; entries without a line stand alone. The for line of
    // sum_squares has two pieces, its test and its step.
    std::vector<ADRT> tail;
    for (size_t i = log.size() - 20; i < log.size(); i++)
        tail.push_back(log[i].pc);
    auto piece = [](ADRT a) {
        SymLineEntry e{};
        int16_t delta = 0;
        SymProcedure *pd = sym_get_function_and_info_of_line(v, &e, &delta, a);
        return pd && e.line > 0 ? std::to_string((uintptr_t)pd) + ":" + std::to_string(e.offset) : "";
    };
    std::vector<ADRT> merged;
    for (size_t i = 0; i < tail.size(); i++) {
        std::string p = piece(tail[i]);
        if (!p.empty() && i + 1 < tail.size() && piece(tail[i + 1]) == p)
            continue;
        merged.push_back(tail[i]);
    }
    ASSERT_LT(merged.size(), tail.size());
    std::vector<ADRT> newest(merged.rbegin(), merged.rend());
    SetTrace(20, 4);
    DoTrace();
    std::string listed = Printed();
    EXPECT_EQ(listed, Positions(newest, 63));
}

// square's line 17 is three instructions from P:$107, line 18 its rts;
// the start-up code at P:$100 has no lines.
TEST_F(ToolsTest, MergingKeepsTheLastOfEachRunAndLinelessEntries)
{
    struct Row {
        std::vector<uint32_t> in, out;
    } rows[] = {
        {{0x107, 0x108, 0x109, 0x10a}, {0x109, 0x10a}},
        {{0x107, 0x100, 0x108}, {0x107, 0x100, 0x108}},
        {{0x100, 0x101}, {0x100, 0x101}},
        {{0x109}, {0x109}},
        {{}, {}},
    };
    ASSERT_EQ(OffsetFAdrt(Fn("square")->adr), 0x106u);
    for (const Row &r : rows) {
        std::vector<ADRT> e;
        for (uint32_t a : r.in)
            e.push_back(AdrtFMemSpaceOffset(1, a));
        int n = MergeTraceLines(e.data(), (int)e.size());
        std::vector<uint32_t> got;
        for (int i = 0; i < n; i++)
            got.push_back(OffsetFAdrt(e[(size_t)i]));
        EXPECT_EQ(got, r.out);
    }
}

TEST_F(TraceTest, ACountOfZeroListsNothingAndCallsNothing)
{
    SetTrace(0, 2);
    DoTrace();
    SetTrace(-3, 4);
    DoTrace();
    EXPECT_EQ(gFetches, 0);
    EXPECT_EQ(Printed(), "");
}

TEST_F(TraceTest, RawModePrintsTheSimulatorsLines)
{
    SetTrace(5, 1);
    DoTrace();
    std::string expect;
    for (size_t i = log.size() - 5; i < log.size(); i++) {
        char line[64];
        snprintf(line, sizeof line, "P:$%06x %5u\n", OffsetFAdrt(log[i].pc), (unsigned)log[i].cycles);
        expect += line;
    }
    EXPECT_EQ(Printed(), expect);
    EXPECT_EQ(gFetches, 0);
}

// The instrument's raw text is printed as it is, never read as a format.
TEST_F(TraceTest, RawTextIsNeverAFormat)
{
    DigdiEntryTable.DiTracePrintRawInfo = [](DiUInt32T, DiTraceTypeT, DiPrintRawTraceT print) {
        print("100% done %s %n\n");
        return DI_OK;
    };
    SetTrace(1, 1);
    DoTrace();
    EXPECT_EQ(Printed(), "100% done %s %n\n");
}

// The trace window sets its count itself: it never overruns the table.
TEST_F(TraceTest, ACountAboveTheTableIsCutToIt)
{
    victMax = 10;
    SetTrace(30000, 2);
    DoTrace();
    EXPECT_EQ(TraceCount(), 15);
    std::vector<ADRT> newest;
    for (size_t i = 0; i < 15; i++)
        newest.push_back(log[log.size() - 1 - i].pc);
    std::string listed = Printed();
    EXPECT_EQ(listed, Positions(newest, 127));
}

TEST_F(TraceTest, StatusTextsTellOverflowNewFramesAndEmpty)
{
    const char *text = nullptr;
    GdiGetTraceOptimNrInstr(2, 10, &text);
    EXPECT_STREQ(text, "--- Continue ---\n");
    SetTrace(3, 2);
    DoTrace();
    GdiGetTraceOptimNrInstr(2, 10, &text);
    EXPECT_STREQ(text, "--- Trace buffer empty ---\n");
    // More than 65,536 instructions since the fetch: "jmp <$300" at P:$300.
    ADRT loop = AdrtFMemSpaceOffset(1, 0x300);
    Poke(loop, 0x0C0300);
    SetPc(loop);
    ASSERT_EQ(gdi_DiExecSingleStep(65537), DI_OK);
    DiExitStatusT st{};
    do {
        ASSERT_EQ(gdi_DiExecGetStatus(&st), DI_OK);
    } while (st.dnCause == DI_WAIT_RUNNING);
    GdiGetTraceOptimNrInstr(4, 10, &text);
    EXPECT_STREQ(text, "--- Trace buffer overflow ---\n");
}

TEST_F(TraceTest, SwitchingFollowsTheSetting)
{
    EXPECT_STREQ(GetRes("trace_is_on"), "TRUE");
    DisableTrace();
    EXPECT_STREQ(GetRes("trace_is_on"), "FALSE");
    Replay(log);
    const char *text = nullptr;
    SetTrace(3, 2);
    DoTrace();  // what was recorded before stays
    Printed();
    GdiGetTraceOptimNrInstr(2, 10, &text);
    EXPECT_STREQ(text, "--- Trace buffer empty ---\n");
    EnableTrace();
    ResetTrace();
    SetTrace(3, 2);
    DoTrace();
    EXPECT_EQ(TraceCount(), 0);
    EXPECT_EQ(Printed(), "");
}

}  // namespace

#endif
