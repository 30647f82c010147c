// Reset and reset-and-run of the demo program: the warnings of a missing
// program, start address or download, the PC at the start afterwards, the
// instrument's own text when its reset fails, and a run from the start to
// the end of the program, with active assertions first to main's entry.
#include "exec/asrt.h"
#include <cstring>

#include "loader/download.h"
#include "cpu/frame.h"
#include "tests/exec/run/run_sim.h"

#ifdef SIM_LIBRARY

// The assertion loop, as a go hands it over: records the PC and the armed
// flag it was called with and answers as the test asks.
namespace fakeasrt {
struct Call {
    int16_t request;
    ADRT pc;
};
std::vector<Call> calls;
int over;       // its result
int32_t hit = -1;
}  // namespace fakeasrt

int FDoAssert(int16_t request, int *stopped, int32_t *hit)
{
    fakeasrt::calls.push_back({request, v->adrPC});
    *stopped = 0;
    *hit = fakeasrt::hit;
    return fakeasrt::over;
}

namespace {

struct ResetTest : RunTest {
    PrAssertTable savedAsrt{};
    void SetUp() override
    {
        RunTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        savedAsrt = v->asrt;
        fakeasrt::calls.clear();
        fakeasrt::over = 0;
        fakeasrt::hit = -1;
        vfDnSomething = 1;
    }
    void TearDown() override
    {
        if (v)
            v->asrt = savedAsrt;
        RunTest::TearDown();
    }
    // Assertions as the table has them when one is active.
    void ActiveAssertions()
    {
        v->asrt.count = 1;
        v->asrt.state = 1;
        v->fAssertArmed = 1;
    }
    std::string Reset(void (*reset)(int))
    {
        bptest::window.clear();
        runtest::uerror.clear();
        try {
            RecoveryPoint rp;
            reset(0);
        } catch (const QpkUnwind &) {
            return "raised: " + runtest::uerror;
        }
        return bptest::window;
    }
};

TEST_F(ResetTest, AProgramResetWarnsOfWhatIsMissingAndSetsThePcToTheStart)
{
    ADRT start = v->hdr.entrypoint;
    ADRT elsewhere = Body("square");
    struct Case {
        const char *what;
        bool loaded;
        bool hasStart;
        bool downloaded;
        const char *text;
    };
    for (const Case &c :
         {Case{"no program", false, false, true, "Warning: no application has been loaded yet.\n"},
          Case{"no start address", true, false, true,
               "Warning: application start address is missing.\n"},
          Case{"no download", true, true, false, "Warning: nothing has been downloaded yet\n"},
          Case{"the second reset", true, true, true, ""}}) {
        SCOPED_TRACE(c.what);
        char *program = v->sbProgram;
        if (!c.loaded)
            v->sbProgram = nullptr;
        v->hdr.entrypoint = c.hasStart ? start : ADRT_NONE;
        vfDnSomething = c.downloaded ? 1 : 0;
        SetPc(elsewhere);
        EXPECT_EQ(Reset(ResetProgram), c.text);
        v->sbProgram = program;
        v->hdr.entrypoint = start;
        ADRT expected = c.hasStart ? start : elsewhere;
        EXPECT_EQ(Pc(), OffsetFAdrt(expected));
        EXPECT_EQ(v->adrPC, expected);
        EXPECT_EQ(v->adrShown, expected);
        EXPECT_EQ(vfDnSomething, 1);
    }
    // Quiet: no warning, the PC set all the same.
    vfDnSomething = 0;
    SetPc(elsewhere);
    bptest::window.clear();
    ResetProgram(1);
    EXPECT_EQ(bptest::window, "");
    EXPECT_EQ(v->adrPC, start);
    EXPECT_EQ(vfDnSomething, 0);
}

TEST_F(ResetTest, ATargetResetWarnsWithAFullStopAndResetsTheTarget)
{
    Add("code", {"addr=square"});
    EXPECT_EQ(Go(), 1);
    ASSERT_NE(Reg(DSP_CYC), 0u);
    vfDnSomething = 0;
    EXPECT_EQ(Reset(ResetChild), "Warning: nothing has been downloaded yet.\n");
    EXPECT_EQ(Pc(), OffsetFAdrt(Label("F_start")));
    EXPECT_EQ(v->adrPC, Label("F_start"));
    EXPECT_EQ(Reset(ResetChild), "");
    EXPECT_EQ(Reg(DSP_CYC), 0u);
}

DiReturnT RefusedReset(void) { return DI_ERR_STATE; }
DiReturnT ResetText(const char **text)
{
    *text = "the target is locked";
    return DI_OK;
}

TEST_F(ResetTest, AFailingInstrumentResetRaisesTheInstrumentsText)
{
    DigdiEntryTable.DiExecResetChild = RefusedReset;
    DigdiEntryTable.DiErrorGetMessage = ResetText;
    SetPc(Body("square"));
    EXPECT_EQ(Reset(ResetChild), "raised: the target is locked");
    EXPECT_EQ(Pc(), OffsetFAdrt(Body("square")));
}

TEST_F(ResetTest, ResetAndRunRunsFromTheStartToTheEndOfTheProgram)
{
    SetPc(Body("square"));
    int stopped = -1;
    ResetAndRun(&stopped);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(bptest::printed.substr(0, 11 + strlen(v->sbProgram)),
              "Running '" + std::string(v->sbProgram) + "'\n");
    EXPECT_EQ(bptest::window, "End of program reached\n");
    EXPECT_EQ(bptest::boxes,
              std::vector<std::string>{"Execution halted because the end of the program is reached."});
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
    EXPECT_TRUE(fakeasrt::calls.empty());
}

TEST_F(ResetTest, ResetAndRunWithActiveAssertionsRunsFreelyToMainsEntryFirst)
{
    ActiveAssertions();
    ResetAndRun(nullptr);
    // The loop took over at main's entry, with the run to it behind it.
    ASSERT_EQ(fakeasrt::calls.size(), 1u);
    EXPECT_EQ(fakeasrt::calls[0].request, RR_CONTINUE);
    EXPECT_EQ(fakeasrt::calls[0].pc, v->adrMainEntry);
    EXPECT_NE(v->adrMainEntry, v->hdr.entrypoint);
    EXPECT_EQ(v->fAssertArmed, 1);
    // It answered "go on": the run ends as a free run does; the temporary
    // breakpoint at main is gone.
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
    EXPECT_EQ(bp_admin_enabled_code_breakpoints_at_address(admin, address_tFADRT(v->adrMainEntry)),
              0);
}

TEST_F(ResetTest, RunProcessHandsAGoToTheAssertionsOnlyWhenArmedActiveAndThere)
{
    struct Case {
        int16_t armed, state, count;
        bool handed;
    };
    for (const Case &c : {Case{1, 1, 1, true}, Case{0, 1, 1, false}, Case{1, 2, 1, false},
                          Case{1, 1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.armed << c.state << c.count);
        FromReset();
        ReadState();
        fakeasrt::calls.clear();
        v->fAssertArmed = c.armed;
        v->asrt.state = c.state;
        v->asrt.count = c.count;
        fakeasrt::over = 1;
        fakeasrt::hit = 0;
        int32_t hitinfo[2] = {-1, -1};
        int stopped = -1;
        int started = RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, hitinfo);
        EXPECT_EQ(fakeasrt::calls.size(), c.handed ? 1u : 0u);
        EXPECT_EQ(started, c.handed ? 0 : 1);
        EXPECT_EQ(hitinfo[0], c.handed ? 1 : 0);
        if (c.handed) {
            EXPECT_EQ(hitinfo[1], 0);
        }
        EXPECT_EQ(v->asrt.iLastHit, c.handed ? 0 : -1);
        if (started) {
            GdiWaiter(4, v->pid, 0, nullptr);
        }
    }
    // A loop that ran without a hit and left the go to the caller.
    ActiveAssertions();
    FromReset();
    ReadState();
    fakeasrt::over = 0;
    fakeasrt::hit = -1;
    int32_t hitinfo[2] = {-1, -1};
    int stopped = -1;
    EXPECT_EQ(RunProcess(RR_CONTINUE, ADRT_NONE, 0, &stopped, hitinfo), 1);
    EXPECT_EQ(hitinfo[0], 0);
    EXPECT_EQ(v->asrt.iLastHit, -1);
    GdiWaiter(4, v->pid, 0, nullptr);
}

TEST_F(ResetTest, TheRunToMainStopsAtMainsEntryWithTheAssertionsArmedAgain)
{
    ActiveAssertions();
    ReadState();
    EXPECT_EQ(ExecInit(), 1);
    EXPECT_EQ(v->adrPC, v->adrMainEntry);
    EXPECT_EQ(v->fAssertArmed, 1);
    EXPECT_TRUE(fakeasrt::calls.empty());
}

}  // namespace

#endif
