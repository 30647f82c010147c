// The recording entries and the fixture of run_sim.h.
#include "tests/exec/run/run_sim.h"

#ifdef SIM_LIBRARY

namespace runtest {
std::vector<std::string> calls;
long polls;
long stopPoll;
void (*onPoll)(long poll);
std::string uerror;

namespace {
// The table as it was before the recorders went in. They must call through this copy: through
// DigdiEntryTable each would reach itself again and never return.
DigdiEntryTableT sim;

DiReturnT Set(DiBreakpointIdT *id, DiBreakpointT bp)
{
    calls.push_back("set");
    return sim.DiBreakpointSet(id, bp);
}
DiReturnT Clear(DiUInt32T id)
{
    calls.push_back("clear");
    return sim.DiBreakpointClear(id);
}
DiReturnT Step(DiUInt32T n)
{
    calls.push_back("step");
    return sim.DiExecSingleStep(n);
}
DiReturnT Continue(void)
{
    calls.push_back("continue");
    return sim.DiExecContinue();
}
DiReturnT Until(DiAddrT a)
{
    calls.push_back("until");
    return sim.DiExecContinueUntil(a);
}
// Every call overwrites the poll count, so after several stops the last one is kept.
DiReturnT Stop(void)
{
    // Called from the run-time SIGINT handler too: nothing that allocates.
    stopPoll = polls;
    return sim.DiExecStop();
}
DiReturnT Status(DiExitStatusT *st)
{
    polls++;
    // The hook runs before the real status call, so a change it makes to the target can already
    // show in the status of this same poll.
    if (onPoll)
        onPoll(polls);
    return sim.DiExecGetStatus(st);
}

const char *KeepUError(const char *text, void *)
{
    if (text)
        uerror += text;
    // The text is handed back unchanged, so keeping it does not alter what the hook's caller
    // receives.
    return text;
}
}  // namespace
}  // namespace runtest

void RunTest::SetUp()
{
    SimBpTest::SetUp();
    // On this early return saved stays all zero, which TearDown relies on to tell that no table
    // was replaced.
    if (IsSkipped() || HasFatalFailure())
        return;
    runtest::calls.clear();
    runtest::polls = 0;
    runtest::stopPoll = -1;
    runtest::onPoll = nullptr;
    runtest::uerror.clear();
    print_uerror_hook = runtest::KeepUError;
    vfWindows = 1;  // messages reach the recorded command window
    // Both copies must be taken before the entries below are replaced, or they would hold the
    // recorders.
    saved = DigdiEntryTable;
    runtest::sim = DigdiEntryTable;
    DigdiEntryTable.DiBreakpointSet = runtest::Set;
    DigdiEntryTable.DiBreakpointClear = runtest::Clear;
    DigdiEntryTable.DiExecSingleStep = runtest::Step;
    DigdiEntryTable.DiExecContinue = runtest::Continue;
    DigdiEntryTable.DiExecContinueUntil = runtest::Until;
    DigdiEntryTable.DiExecStop = runtest::Stop;
    DigdiEntryTable.DiExecGetStatus = runtest::Status;
    v->fAssertArmed = 1;
    ReadState();
    // What the set-up wrote is no test's.
    bptest::printed.clear();
    bptest::window.clear();
    bptest::boxes.clear();
}

void RunTest::TearDown()
{
    // A null entry means that SetUp returned early. Copying saved back then would wipe the table.
    if (saved.DiExecGetStatus)
        DigdiEntryTable = saved;
    runtest::onPoll = nullptr;
    print_uerror_hook = nullptr;
    vfWindows = 0;
    SimBpTest::TearDown();
}

// When a user error unwinds out of RunProcess, *result is left unchanged, so a caller should set
// it beforehand.
std::string RunTest::Raised(int16_t request, int *result)
{
    runtest::uerror.clear();
    int stopped = 0;
    try {
        RecoveryPoint rp;
        int r = RunProcess(request, ADRT_NONE, 0, &stopped, nullptr);
        if (result)
            *result = r;
    } catch (const QpkUnwind &) {
    }
    return runtest::uerror;
}

int RunTest::Go(int *stopped)
{
    int scratch = 0;
    if (!stopped)
        stopped = &scratch;
    int started = RunProcess(RR_CONTINUE, ADRT_NONE, 0, stopped, nullptr);
    // The wait belongs only to a target that was started. With a result of 0 there is no run to
    // wait for.
    if (started)
        GdiWaiter(4, v->pid, FSteppingOffBp(), nullptr);
    return started;
}

#endif
