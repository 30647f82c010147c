// Running, waiting and stop decoding against our simulator: the demo program
// run to its end, breakpoints the instrument knows and the debugger does
// not, an illegal word, a stop request and a real Ctrl-C during the wait.
// The waits sleep for real (the target runs meanwhile); the sleeps are
// counted.
#include <csignal>

#include "value/se.h"
#include "cpu/cpu.h"
#include "instrument/gdi.h"
#include "instrument/mem.h"
#include "instrument/run.h"
#include "instrument/services.h"
#include "support/sys.h"
#include "cpu/frame.h"
#include "cpu/reg.h"
#include "target/target.h"
#include "target/val.h"
#include "testing/demo.h"

#include "run_testing.h"

#ifdef SIM_LIBRARY

namespace {

// What a sleep of the wait does besides sleeping; -1: nothing.
int actAtSleep = -1;
// Looked at only when the sleep numbered actAtSleep is reached.
enum { ACT_STOP, ACT_SIGINT } act;
int sleepsTaken;
// Lets a test check that the stop was seen at the very next poll.
int pollsAtAct;

int Polls();

// Sleeps first and acts afterwards, so the action falls between the end of a sleep and the poll
// that follows it.
int CountingSleep(const ts_t *interval) {
    ts_wait(interval);
    // The count is raised before the comparison, so the first sleep is number 1 and -1 never
    // matches.
    if (++sleepsTaken == actAtSleep) {
        // Taken before the action, so that only polls made after it add to the difference.
        pollsAtAct = Polls();
        if (act == ACT_STOP)
            gdi_DiExecStop();
        else
            raise(SIGINT);
    }
    return 0;
}

// The status polls, counted through the entry table.
int statusPolls;
// The simulator's own function, kept so that the counting one can pass each call on.
decltype(DigdiEntryTable.DiExecGetStatus) simGetStatus;
DiReturnT CountingGetStatus(DiExitStatusT *status) {
    statusPolls++;
    return simGetStatus(status);
}
int Polls() {
    return statusPolls;
}

int h0Calls;
// Stands for the handler that was in force before a run. The tests expect it to come back but not
// to be called.
void H0(int) {
    h0Calls++;
}

// Swaps the fake instrument for the simulator library, wraps its status function to count polls,
// and gives the waits the real clock with the counting sleep.
struct SimRunTest : RunTest {
    void SetUp() override {
        RunTest::SetUp();
        // The base fixture has filled the entry table with the fake, which has to go before the
        // library is opened.
        fake::RemoveInstrument();
        load_target_dependent_stuff(TDP56K_MODULE);
        ASSERT_EQ(_digdi_dllopen(SIM_LIBRARY), 0) << _digdi_dllerror();
        ASSERT_EQ(gdi_DiGdiOpen(DI_INTERFACE_VERSION, DI_INTERFACE_VERSION, 0, nullptr, nullptr),
                  DI_OK);
        // Possible only after the library is open, because until then the entry is not the
        // simulator's.
        simGetStatus = DigdiEntryTable.DiExecGetStatus;
        DigdiEntryTable.DiExecGetStatus = CountingGetStatus;
        statusPolls = 0;
        sleepsTaken = 0;
        actAtSleep = -1;
        vGdiWaitClock = GdiWaitClockT{ts_gettime, CountingSleep};
        // Set last: a failed assertion above leaves SetUp early, but TearDown still runs and must
        // then not close anything.
        opened = true;
    }
    void TearDown() override {
        if (opened) {
            // The instrument is closed while its library is still loaded, since the call goes into
            // that library.
            gdi_DiGdiClose(0);
            _digdi_dllclose();
            unload_target_dependent_stuff();
        }
        RunTest::TearDown();
    }
    // The demo in the simulator, its features in the process record and
    // the program counter at its start.
    void Demo() {
        std::string why;
        if (!LoadDemo(why)) GTEST_SKIP() << why;
        ASSERT_TRUE(PutDemoImage(why)) << why;
        // The features decide, for example, whether a step is the instrument's own or done with
        // temporary breakpoints.
        ASSERT_EQ(gdi_DiGdiGetFeatures(&v->features), DI_OK);
        SetPc(Label("F_start"));
    }
    ADRT Label(const char *name) {
        SER se{};
        // A missing symbol is reported but does not end the test; the address returned is then the
        // zeroed one.
        EXPECT_EQ(sym_search_global(v, name, &se), 1) << name;
        return se.adr;
    }
    void SetPc(ADRT a) {
        RegValue r{};
        // Only the offset goes into the register; the memory space of the address is dropped.
        r.value = ValFUInt32(OffsetFAdrt(a));
        r.ucSize = 24;
        ASSERT_EQ(PutReg(REG_PC, r), 1);
    }
    uint32_t Pc() {
        RegValue r = GetReg(REG_PC);
        return UInt32FVal(&r.value);
    }
    // Writes the words to consecutive program addresses starting at adr, one unit for each word.
    void Put(uint32_t adr, std::initializer_list<uint32_t> words) {
        std::vector<DiMemValueT> units;
        for (uint32_t w : words) {
            DiMemValueT u{};
            u.dvValue = ValFUInt32(w);
            units.push_back(u);
        }
        ASSERT_EQ(GdiPutBlock(P(adr), units.data(), (int)units.size()), DI_OK);
    }
    uint32_t SetBreakpoint(DiBreakpointT bp) {
        // Goes straight to the instrument and past the debugger's own breakpoint list, so that a
        // hit there is one the debugger does not know.
        DiBreakpointIdT id{};
        EXPECT_EQ(gdi_DiBreakpointSet(&id, bp), DI_OK);
        return id.dnBpId;
    }
    // A continue and its wait; GdiWaiter's answer.
    int Run() {
        EXPECT_EQ(GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0), 1);
        return GdiWaiter(0, 0, 0, nullptr);
    }
    bool opened = false;
};

const char *const kEndNote = "0:Execution halted because the end of the program is reached.";

// The note boxes (the loader's warnings are error boxes).
std::vector<std::string> Notes() {
    std::vector<std::string> notes;
    for (const std::string &b : fake::boxes)
        if (b.rfind("0:", 0) == 0) notes.push_back(b);
    return notes;
}

TEST_F(SimRunTest, TheDemoRunsToItsEnd) {
    Demo();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Said("End of program reached\n"));
    // Exactly one note is expected, besides the message in the command window.
    EXPECT_EQ(Notes(), std::vector<std::string>{kEndNote});
    EXPECT_TRUE(IsExitAddress(v->adrPC, 1));
}

TEST_F(SimRunTest, ABreakpointSetDirectlyAtTheExitIsTheEndOfTheProgram) {
    Demo();
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    // The stop is a breakpoint hit, but its address decides: at the exit it is reported as the end
    // of the program and not as an unknown breakpoint.
    bp.u.Code.daBp = DiAddrTFAdrt(Label("F_exit"));
    SetBreakpoint(bp);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(v->adrPC, Label("F_exit"));
    EXPECT_TRUE(Said("End of program reached\n"));
    EXPECT_EQ(Notes(), std::vector<std::string>{kEndNote});
}

TEST_F(SimRunTest, ABreakpointSetDirectlyElsewhereIsNamedWithItsAddress) {
    Demo();
    SymProcedure *pd = sym_search_function_by_name(v, "square");
    ASSERT_NE(pd, nullptr);
    ADRT square = pd->adr;
    DiBreakpointT bp{};
    bp.dbkKind = DI_BP_CODE;
    bp.u.Code.daBp = DiAddrTFAdrt(square);
    SetBreakpoint(bp);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(v->adrPC, square);
    // The expected address goes through SbFAdr, so the check does not depend on how addresses are
    // written.
    EXPECT_TRUE(Said(std::string("Encountered Code breakpoint set directly in execution "
                                 "environment at ") +
                     SbFAdr(square) + "\n"));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(SimRunTest, AnInstrumentDataBreakpointIsUnknownToTheDebugger) {
    Demo();
    DiBreakpointT bp{};
    // A write to g_table stops the program. Unlike the code breakpoint above, it is reported
    // without an address.
    bp.dbkKind = DI_BP_WRITE;
    bp.u.Data.daBp = DiAddrTFAdrt(Label("g_table"));
    bp.u.Data.dnSize = 1;
    SetBreakpoint(bp);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Said("Encountered unknown Data breakpoint.\n"));
}

TEST_F(SimRunTest, AnIllegalWordStopsWithTheSimulatorsReason) {
    // Not the first word of the run: resumed at one, the target takes the
    // illegal-instruction exception instead.
    Put(0x200, {0x000000, 0x000005});
    SetPc(P(0x200));
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Said("Program stopped: ILLEGAL instruction at P:$000201\n"));
}

// nop; jmp <$200
void Loop(SimRunTest &t) {
    // The two words form an endless loop, so the target never stops by itself and its program
    // counter is at 0x200 or 0x201.
    t.Put(0x200, {0x000000, 0x0C0200});
    t.SetPc(P(0x200));
}

TEST_F(SimRunTest, AStopRequestDuringTheWaitIsTheUsersStop) {
    Loop(*this);
    act = ACT_STOP;
    actAtSleep = 3;
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Said("Program stopped by user.\n"));
    // One poll after the request is enough to see the stop.
    EXPECT_EQ(Polls(), pollsAtAct + 1);
}

TEST_F(SimRunTest, CtrlCStopsTheTargetWithinOnePollAndAStepThenWorks) {
    // Puts a recognisable handler in place, which the run has to replace and then restore.
    SigHandler old = set_signal(SIGINT, H0);
    h0Calls = 0;
    Loop(*this);
    act = ACT_SIGINT;
    actAtSleep = 3;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Polls(), pollsAtAct + 1);
    EXPECT_TRUE(Said("Program stopped by user.\n"));
    // The replaced handler is back.
    SigHandler now = set_signal(SIGINT, old);
    EXPECT_EQ(now, H0);
    set_signal(SIGINT, H0);
    // The signal went to the handler of the run and did not reach H0.
    EXPECT_EQ(h0Calls, 0);

    uint32_t before = Pc();
    // The stop can fall on either word of the loop.
    ASSERT_TRUE(before == 0x200 || before == 0x201) << before;
    actAtSleep = -1;
    ASSERT_EQ(GdiPTrace(GDI_RUN_STEP, 0, ADRT_NONE, 0), 1);
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 0);
    // One step always leads to the other word: from 0x200 to 0x201, or by the jump back to 0x200.
    EXPECT_EQ(Pc(), before == 0x200 ? 0x201u : 0x200u);
    EXPECT_EQ(set_signal(SIGINT, old), H0);
}

TEST_F(SimRunTest, TheExecutionStateIsRunningUntilTheStop) {
    Loop(*this);
    EXPECT_EQ(GdiTargetExecutionState(), 1);
    ASSERT_EQ(GdiPTrace(GDI_RUN_CONTINUE, 0, ADRT_NONE, 0), 1);
    // Reliable without any timing, because the loop cannot end on its own.
    EXPECT_EQ(GdiTargetExecutionState(), 0);
    // The request is made before the wait begins; the waiter still finds it and reports it as the
    // user's stop.
    gdi_DiExecStop();
    EXPECT_EQ(GdiWaiter(0, 0, 0, nullptr), 1);
    EXPECT_EQ(GdiTargetExecutionState(), 1);
}

} // namespace

#endif
