// Code coverage on the demo, against the single-step log of the run to the
// tenth call of square.
#include "cmd/cmd.h"
#include "exec/cover.h"
#include "exec/run.h"
#include "gui/dialogs/coverage_dlgs.h"
#include "symbols/sympos.h"
#include "tests/exec/tools/tools_sim.h"

#ifdef SIM_LIBRARY

// The source window: shown or not, as the test sets it.
int gSourceWindow;
int active_HLL_SrcWindow(void)
{
    return gSourceWindow;
}

namespace {

int gSwitches;
DiReturnT (*gRealSwitch)(DiBoolT);
DiReturnT CountedSwitch(DiBoolT on)
{
    gSwitches++;
    return gRealSwitch(on);
}

struct CoverageTest : ToolsTest {
    std::vector<LogStep> log;
    std::set<ADRT> ran;  // every word of every logged instruction

    void SetUp() override
    {
        ToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gSwitches = 0;
        gRealSwitch = DigdiEntryTable.DiCoverageSwitchOn;
        DigdiEntryTable.DiCoverageSwitchOn = CountedSwitch;
        log = LogTo(Fn("square")->adr, 10);
        ASSERT_GT(log.size(), 100u);
        for (const LogStep &s : log)
            for (uint32_t i = 0; i < Words(s.pc); i++)
                ran.insert(AdrtAddOffset(s.pc, (int32_t)i));
        EnableCoverage();
        Replay(log);
    }
};

TEST_F(CoverageTest, EveryLoggedWordReadsCoveredAndNoOtherCodeDoes)
{
    ASSERT_EQ(gSwitches, 1);
    EXPECT_STREQ(GetRes("coverage_is_on"), "TRUE");
    for (SymModule *m = sym_first_module(v); !sym_is_end_of_modules(v, m); m = sym_next_module(m)) {
        ADRT s = sym_module_start_address(m), e = sym_module_end_address(m);
        if (s == ADRT_NONE || e == ADRT_NONE)
            continue;
        for (ADRT a = s; a < e; a++)
            EXPECT_EQ(GetCoverageInfoFAdr(a), ran.count(a) ? 1u : 0u) << sym_module_name(m) << " " << a;
    }
    EXPECT_EQ(GetCoverageInfoFAdr(ADRT_NONE), 0u);
    EXPECT_EQ(GetCoverageInfoFAdr(AdrtFMemSpaceOffset(2, OffsetFAdrt(Fn("main")->adr))), 0u);
}

TEST_F(CoverageTest, EachFunctionsPercentIsTheLogsShare)
{
    for (const char *name : {"square", "sum_squares", "fill_table", "main"}) {
        SymProcedure *pd = Fn(name);
        uint32_t n = pd->adrEnd - pd->adr, hits = 0;
        for (ADRT a = pd->adr; a < pd->adrEnd; a++)
            hits += ran.count(a) ? 1 : 0;
        std::vector<uint32_t> words(n, 0xEEEE);
        GetCoverageInfoFAdrRange(pd->adr, pd->adrEnd, words.data());
        EXPECT_EQ(GetCoveragePercent(words.data(), 0, n, 1), hits * 100 / n) << name;
        EXPECT_EQ(GetCoveragePercent(words.data(), 0, n, 0), (n - hits) * 100 / n) << name;
    }
}

// The code coverage dialog's figures, computed from the instrument's words
// as the dialog computes them, are the log's share of each module and of
// each of its functions.
TEST_F(CoverageTest, TheCodeCoverageDialogsFiguresAreTheLogsShare)
{
    int modules = 0;
    bool partial = false;  // a figure that tells covered from uncovered words
    for (SymModule *m = sym_first_module(v); !sym_is_end_of_modules(v, m); m = sym_next_module(m)) {
        ADRT s = sym_module_start_address(m), e = sym_module_end_address(m);
        if (s == ADRT_NONE || e == ADRT_NONE || e <= s)
            continue;
        auto share = [&](ADRT from, ADRT to) {  // [from, to)
            uint32_t n = 0, hits = 0;
            for (ADRT a = from; a < to; a++, n++)
                hits += ran.count(a) ? 1 : 0;
            return n ? static_cast<int>(hits * 100 / n) : 0;
        };
        SymProcedure *first = nullptr, *lim = nullptr;
        sym_get_function_range_of_module(v, m, &first, &lim);
        std::vector<CodecovFunctionRange> ranges;
        for (SymProcedure *pd = first; pd && pd != lim; pd = sym_next_function(pd))
            ranges.push_back({sym_function_start_address(pd), sym_get_function_end_address(pd)});
        std::vector<int> pcts(ranges.size(), -5);
        int pct = codecov_compute(s, e, ranges.data(), ranges.size(), pcts.data(), covdlg_range_reader());
        EXPECT_EQ(pct, share(s, e)) << sym_module_name(m);
        partial = partial || (pct > 0 && pct < 100);
        for (size_t i = 0; i < ranges.size(); i++) {
            ADRT from = std::max(ranges[i].start, s), to = std::min(AdrtAddOffset(ranges[i].last, 1), e);
            EXPECT_EQ(pcts[i], to > from ? share(from, to) : 0) << sym_module_name(m) << " function " << i;
        }
        modules++;
    }
    EXPECT_GT(modules, 0);
    EXPECT_TRUE(partial);
}

TEST_F(CoverageTest, TheNextUncoveredAddressAfterMainsStartIsLineFifty)
{
    // The disassembly view (no source window without a GUI).
    SetPosition(Fn("main")->adr);
    EXPECT_EQ(ShowNPCoveragePosition(v, 1, 0), 1);
    EXPECT_EQ(v->adrShown, LineStart(50));
    // Back from there, the previous covered one is the word before it.
    EXPECT_EQ(ShowNPCoveragePosition(v, -1, 1), 1);
    EXPECT_EQ(v->adrShown, LineStart(50) - 1);
    // Nothing covered after F_exit's module end: the position stays.
    ADRT last = sym_module_end_address(DemoC()) - 1;
    SetPosition(last);
    EXPECT_EQ(ShowNPCoveragePosition(v, 1, 1), 0);
    EXPECT_EQ(v->adrShown, last);
}

TEST_F(CoverageTest, TheSourceViewMovesByLinesWithCode)
{
    gSourceWindow = 1;
    struct Row {
        int32_t from;
        int16_t direction, covered;
        int found;
        int32_t line;
    } rows[] = {
        {46, 1, 0, 1, 50},   // 47 and 49 ran, 48 has no code
        {50, -1, 1, 1, 49},  // back over the blank line
        {54, -1, 0, 1, 53},
        {39, -1, 0, 1, 34},  // main's lines before it ran, fill_table's end did not
        {15, -1, 1, 0, 15},  // no code above square
        {55, 1, 1, 0, 55},   // the last line: nothing after it
        {INT32_MAX, 1, 1, 0, INT32_MAX},  // a view line far past the end ("2147483647 p")
        {INT32_MAX, -1, 1, 1, 49},        // back from there: from just past the last line
    };
    for (const Row &r : rows) {
        v->pfdCur = DemoC();
        v->sbCurSrc = DemoFile();
        v->iline = r.from;
        vcmdDef = 0;
        EXPECT_EQ(ShowNPCoveragePosition(v, r.direction, r.covered), r.found) << r.from;
        EXPECT_EQ(v->iline, r.line) << r.from;
        EXPECT_EQ(vcmdDef, r.found ? 1 : 0) << r.from;
    }
    gSourceWindow = 0;
}

TEST_F(CoverageTest, AResetClearsTheDataAndRecordingStaysOn)
{
    ASSERT_EQ(GetCoverageInfoFAdr(Fn("square")->adr), 1u);
    ResetTargetState();
    EXPECT_EQ(GetCoverageInfoFAdr(Fn("square")->adr), 0u);
    EXPECT_STREQ(GetRes("coverage_is_on"), "TRUE");
    Replay(log);
    EXPECT_EQ(GetCoverageInfoFAdr(Fn("square")->adr), 1u);
}

TEST_F(CoverageTest, SwitchingOnAgainInTheSessionDoesNotCallTheInstrument)
{
    gSwitches = 0;
    EnableCoverage();
    EXPECT_EQ(gSwitches, 0);
    DisableCoverage();
    EXPECT_EQ(gSwitches, 1);
    EXPECT_STREQ(GetRes("coverage_is_on"), "FALSE");
    EXPECT_EQ(GetCoverageInfoFAdr(Fn("square")->adr), 0u);  // off: reads nothing
    DisableCoverage();
    EXPECT_EQ(gSwitches, 1);
}

// A setting saved as TRUE by an earlier session records nothing in a new
// one until it is switched on there.
TEST_F(ToolsTest, ASavedSettingStillSwitchesANewSessionOn)
{
    SetRes("coverage_is_on", "TRUE");
    gSwitches = 0;
    gRealSwitch = DigdiEntryTable.DiCoverageSwitchOn;
    DigdiEntryTable.DiCoverageSwitchOn = CountedSwitch;
    EnableCoverage();
    EXPECT_EQ(gSwitches, 1);
    std::vector<LogStep> log = LogTo(Fn("square")->adr);
    Replay(log);
    EXPECT_EQ(GetCoverageInfoFAdr(Fn("main")->adr), 1u);
}

TEST(CoveragePercent, CountsWordsByMask)
{
    const uint32_t words[] = {1, 0, 3, 0};
    struct Row {
        uint32_t index, count, mask, percent;
    } rows[] = {{0, 4, 1, 50}, {0, 4, 0, 50}, {0, 4, 3, 25}, {2, 1, 3, 100}, {1, 3, 1, 33}, {0, 0, 1, 0}};
    for (const Row &r : rows)
        EXPECT_EQ(GetCoveragePercent(words, r.index, r.count, r.mask), r.percent)
            << r.index << " " << r.count << " " << r.mask;
    EXPECT_EQ(GetCoveragePercent(nullptr, 0, 4, 1), 0u);
}

TEST_F(ToolsTest, AnEmptyOrReversedRangeReadsNothing)
{
    EnableCoverage();
    int calls = 0;
    static int *counter;
    counter = &calls;
    static DiReturnT (*real)(DiAddrT, DiUInt32T, DiUInt32T *);
    real = DigdiEntryTable.DiCoverageGetInfo;
    DigdiEntryTable.DiCoverageGetInfo = [](DiAddrT a, DiUInt32T n, DiUInt32T *w) {
        (*counter)++;
        return real(a, n, w);
    };
    uint32_t word = 0xABCD;
    ADRT a = Fn("main")->adr;
    GetCoverageInfoFAdrRange(a, a, &word);
    GetCoverageInfoFAdrRange(a + 4, a, &word);
    GetCoverageInfoFAdrRange(a, ADRT_NONE, &word);
    GetCoverageInfoFAdrRange(a, a + 1, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(word, 0xABCDu);
    GetCoverageInfoFAdrRange(a, a + 1, &word);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(word, 0u);
}

// An instrument that answers a range with an error leaves the words as they
// were: the range says so, and the dialogs' reader counts them unexecuted.
TEST_F(ToolsTest, ARangeTheInstrumentFailsIsNeverExecutedToTheDialogs)
{
    static DiReturnT (*real)(DiAddrT, DiUInt32T, DiUInt32T *);
    real = DigdiEntryTable.DiCoverageGetInfo;
    DigdiEntryTable.DiCoverageGetInfo = [](DiAddrT, DiUInt32T, DiUInt32T *) { return (DiReturnT)DI_ERR_NONFATAL; };
    ADRT a = Fn("main")->adr;
    std::vector<uint32_t> words(4, 0xEEEE);
    EXPECT_EQ(GetCoverageInfoFAdrRange(a, a + 4, words.data()), 0);
    EXPECT_EQ(words[0], 0xEEEEu);
    covdlg_range_reader()(a, a + 4, words.data());
    EXPECT_EQ(words, std::vector<uint32_t>(4, 0u));
    DigdiEntryTable.DiCoverageGetInfo = real;
    EXPECT_NE(GetCoverageInfoFAdrRange(a, a + 4, words.data()), 0);
    EXPECT_NE(GetCoverageInfoFAdrRange(a, a, words.data()), 0);
}

}  // namespace

#endif
