// Profiling on the demo, against the single-step log of the whole run.
#include <cmath>
#include <cstdio>

#include "exec/profile.h"
#include "exec/run.h"
#include "support/error.h"
#include "tests/exec/tools/tools_sim.h"

#ifdef SIM_LIBRARY

namespace {

int gSwitches;
DiReturnT (*gRealSwitch)(DiBoolT);
DiReturnT CountedSwitch(DiBoolT on)
{
    gSwitches++;
    return gRealSwitch(on);
}

std::string Time(double cycles)
{
    char t[32];
    snprintf(t, sizeof t, "%8.2e", cycles / 1e8);  // 100 MHz
    return t;
}

std::string Percent(double part, double total)
{
    char p[16];
    GetProfilePercentageString(part, total, p);
    return p;
}

struct ProfileTest : ToolsTest {
    std::vector<LogStep> log;
    double total = 0;

    void SetUp() override
    {
        ToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gSwitches = 0;
        gRealSwitch = DigdiEntryTable.DiProfilingSwitchOn;
        DigdiEntryTable.DiProfilingSwitchOn = CountedSwitch;
        log = LogTo(Label("F_exit"));
        ASSERT_GT(log.size(), 500u);
        for (const LogStep &s : log)
            total += (double)s.cycles;
        EnableProfiling();
        Replay(log);
    }
    // The log's cycles at the addresses first .. last.
    double Cycles(ADRT first, ADRT last)
    {
        double sum = 0;
        for (const LogStep &s : log)
            if (s.pc >= first && s.pc <= last)
                sum += (double)s.cycles;
        return sum;
    }
    double LineCycles(int32_t line)
    {
        double sum = 0;
        for (const LogStep &s : log)
            if (sym_search_module_by_address(v, s.pc) == DemoC() && LineOf(s.pc) == line)
                sum += (double)s.cycles;
        return sum;
    }
};

TEST_F(ProfileTest, FunctionAndLineTimesAreTheLogsCycles)
{
    EXPECT_EQ(gSwitches, 1);
    EXPECT_EQ(GetTotalExecTime(), total);
    for (const char *name : {"square", "sum_squares", "fill_table", "main"}) {
        SymProcedure *pd = Fn(name);
        double want = Cycles(pd->adr, sym_get_function_end_address(pd));
        EXPECT_GT(want, 0) << name;
        EXPECT_EQ(GetFunctionExecTime(pd), want) << name;
    }
    for (int32_t line : {25, 33, 17, 24}) {
        EXPECT_GT(LineCycles(line), 0) << line;
        EXPECT_EQ(GetLineExecTime(DemoC(), DemoFile(), line), LineCycles(line)) << line;
    }
    EXPECT_EQ(GetLineExecTime(DemoC(), DemoFile(), 21), 0);  // no code
    ADRT at = LineStart(50);
    EXPECT_EQ(GetInstructionExecTime(at), Cycles(at, at));
    EXPECT_EQ(GetModuleExecTime(DemoC()), Cycles(DemoC()->adrStart, DemoC()->adrEnd - 1));
    EXPECT_EQ(GetFunctionExecTime(nullptr), 0);
    EXPECT_EQ(GetProfileTimeFAdrRange(ADRT_NONE, at), 0);
}

TEST_F(ProfileTest, CountsComeFromTheInstrumentsDirectCommands)
{
    EXPECT_EQ(instruction_count_available(), 1);
    struct Row {
        const char *name;
        uint32_t count;
    } rows[] = {{"square", 29}, {"sum_squares", 8}, {"fill_table", 1}, {"main", 1}};
    for (const Row &r : rows)
        EXPECT_EQ(get_function_exec_count(Fn(r.name)), r.count) << r.name;
    EXPECT_EQ(get_line_exec_count(DemoC(), DemoFile(), 25), 28u);
    EXPECT_EQ(get_line_exec_count(DemoC(), DemoFile(), 33), 8u);
    EXPECT_EQ(get_function_exec_count(nullptr), 0u);
    EXPECT_EQ(get_instruction_range_count(ADRT_NONE, 1), 0u);
}

TEST_F(ProfileTest, TheTableListsFunctionsAndTheStartUpModule)
{
    Printed();
    ListProfileInfo();
    std::string want = "Total Execution Time: " + Time(total) + "\n";
    char line[256];
    snprintf(line, sizeof line, "%-32s %10s %9s %6s\n", " ", "Count", "Time", "% Time");
    want += line;
    for (SymProcedure *pd = sym_first_function(v); !sym_is_end_of_functions_table(v, pd);
         pd = sym_next_function(pd)) {
        double c = Cycles(pd->adr, sym_get_function_end_address(pd));
        long n = 0;
        for (const LogStep &s : log)
            n += s.pc == pd->adr ? 1 : 0;
        snprintf(line, sizeof line, "%-32s %10ld %s %s\n", sym_function_name(pd), n, Time(c).c_str(),
                 Percent(c, total).c_str());
        want += line;
    }
    // The start-up code has no lines and gets a row; demo.c and the
    // placeholder record without code get none.
    SymModule *crt0 = sym_search_module_by_address(v, Label("F_start"));
    ASSERT_NE(crt0, nullptr);
    ASSERT_FALSE(sym_module_has_source_lines(crt0));
    double c = Cycles(crt0->adrStart, crt0->adrEnd - 1);
    snprintf(line, sizeof line, "%-32s %10ld %s %s\n", sym_module_name(crt0), 1L, Time(c).c_str(),
             Percent(c, total).c_str());
    want += line;
    EXPECT_EQ(Printed(), want);
}

TEST_F(ProfileTest, SwitchingOnTwiceSwitchesOnceAndAResetClears)
{
    EnableProfiling();
    EXPECT_EQ(gSwitches, 1);
    ResetTargetState();
    EXPECT_EQ(gSwitches, 3);  // off and on
    EXPECT_EQ(GetTotalExecTime(), 0);
    EXPECT_STREQ(GetRes("profiling_is_on"), "TRUE");
    DisableProfiling();
    EXPECT_STREQ(GetRes("profiling_is_on"), "FALSE");
    EXPECT_EQ(gSwitches, 4);
    DisableProfiling();
    EXPECT_EQ(gSwitches, 4);
}

TEST_F(ProfileTest, AnInstrumentErrorAbandonsTheRead)
{
    DigdiEntryTable.DiProfileGetInfo = [](DiProfileT *) { return DI_ERR_FATAL; };
    bool raised = false;
    try {
        RecoveryPoint rp;
        GetTotalExecTime();
    } catch (const QpkUnwind &) {
        raised = true;
    }
    EXPECT_TRUE(raised);
}

// An instrument that claims more entries than the request holds is read
// for the one it was given.
TEST_F(ProfileTest, AnEntryCountAboveTheRequestIsReadAsOne)
{
    static DiReturnT (*real)(DiProfileT *);
    real = DigdiEntryTable.DiProfileGetInfo;
    DigdiEntryTable.DiProfileGetInfo = [](DiProfileT *p) {
        DiReturnT rc = real(p);
        p->dnEntries = 1000;
        return rc;
    };
    EXPECT_EQ(GetTotalExecTime(), total);
}

struct Texts : ToolsTest {};

TEST_F(Texts, TimesInCyclesOrSeconds)
{
    v->features.fProfileCounts = 1;
    struct Row {
        double time;
        const char *text;
    } cycles[] = {{123456789, "   1e+08"}, {1234, "    1234"}, {99999999, "99999999"}, {0, "       0"}};
    char buf[32];
    for (const Row &r : cycles) {
        GetProfileTimeString(r.time, buf);
        EXPECT_STREQ(buf, r.text) << r.time;
    }
    v->features.fProfileCounts = 0;
    GetProfileTimeString(1234, buf);  // 100 MHz
    EXPECT_STREQ(buf, "1.23e-05");
    v->features.dnClockMantissa = 0;
    GetProfileTimeString(1, buf);
    EXPECT_TRUE(std::isfinite(atof(buf))) << buf;
}

TEST(ProfileText, PercentagesAreFiveCharactersAndASign)
{
    struct Row {
        double part, total;
        const char *text;
    } rows[] = {{0.5, 100, "0.500%"},  {50.5, 100, "50.50%"},   {100, 100, "  100%"},
                {9.9996, 100, "10.00%"}, {99.999, 100, "100.0%"}, {5, 0, "0.000%"},
                {300, 100, "  100%"},  {0, 100, "0.000%"}};
    char buf[16];
    for (const Row &r : rows) {
        GetProfilePercentageString(r.part, r.total, buf);
        EXPECT_STREQ(buf, r.text) << r.part << " of " << r.total;
    }
}

}  // namespace

#endif

#ifdef SIM_LIBRARY
#include "cmd/display/display.h"
#include "exec/trace.h"

namespace {

// A switch the instrument refuses is reported with its text, and the
// setting still follows the request.
TEST_F(ToolsTest, ARefusedSwitchIsReportedAndTheSettingFollows)
{
    DigdiEntryTable.DiErrorGetMessage = [](const char **text) {
        *text = "the recorder is busy (100%)";
        return DI_OK;
    };
    auto refuse = [](DiBoolT) { return DI_ERR_FATAL; };
    DigdiEntryTable.DiCoverageSwitchOn = refuse;
    DigdiEntryTable.DiTraceSwitchOn = refuse;
    DigdiEntryTable.DiProfilingSwitchOn = refuse;
    struct Row {
        const char *setting;
        void (*on)(void), (*off)(void);
    } rows[] = {{"coverage_is_on", EnableCoverage, DisableCoverage},
                {"trace_is_on", EnableTrace, DisableTrace},
                {"profiling_is_on", EnableProfiling, DisableProfiling}};
    vfWindows = 1;
    for (const Row &r : rows) {
        bptest::window.clear();
        r.on();
        EXPECT_EQ(bptest::window, "the recorder is busy (100%)\n") << r.setting;
        EXPECT_STREQ(GetRes(r.setting), "TRUE") << r.setting;
        bptest::window.clear();
        r.off();
        EXPECT_EQ(bptest::window, "the recorder is busy (100%)\n") << r.setting;
        EXPECT_STREQ(GetRes(r.setting), "FALSE") << r.setting;
    }
    vfWindows = 0;
}

// Without the instrument's support nothing is switched or read.
TEST_F(ToolsTest, WithoutSupportNothingIsSwitchedOrRead)
{
    v->features.fCoverage = v->features.fProfiling = 0;
    v->features.fTrace = v->features.fTraceKind1 = 0;
    static int calls;
    calls = 0;
    auto count = [](DiBoolT) {
        calls++;
        return DI_OK;
    };
    DigdiEntryTable.DiCoverageSwitchOn = count;
    DigdiEntryTable.DiTraceSwitchOn = count;
    DigdiEntryTable.DiProfilingSwitchOn = count;
    EnableCoverage();
    EnableTrace();
    EnableProfiling();
    ResetCoverage();
    ResetTrace();
    ResetProfiling();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CoverageAvailable(), 0);
    EXPECT_EQ(ProfilingAvailable(), 0);
    EXPECT_STREQ(GetRes("coverage_is_on"), "FALSE");
    EXPECT_EQ(GetCoverageInfoFAdr(Fn("main")->adr), 0u);
}

}  // namespace
#endif
