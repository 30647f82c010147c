// The operating-system layer and the event pumps: the staged shutdown (each
// stage once, whichever way it is entered), halt requests, directories and
// error texts, slow polling and the libraries' pump. The stages' work is
// faked (linked first, the fakes win over the core archive's bodies); the
// shutdown tests run in child processes, since the stages run once per
// process.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/display/display.h"
#include "cmd/pump.h"
#include "exec/process.h"
#include "exec/sio.h"
#include "value/se.h"
#include "instrument/guard.h"
#include "instrument/session.h"
#include "rtos/kdi.h"
#include "support/error.h"
#include "cmd/playback.h"
#include "support/files.h"
#include "support/output.h"
#include "cmd/os.h"
#include "support/sys.h"
#include "target/target.h"

namespace {
// Calls of each stage's work, in stage order.
enum { W_IOS, W_CLEAR, W_KDI, W_FINISH, W_RELEASE, W_STOPLOG, W_UNLOAD, W_DSP, W_COUNT };
// Indexed by the W_ names, so a printed row reads in stage order: in "calls 1 1 1 0 0 0 0 0" the
// last count of one is CloseKdi's and GdiFinish was never reached.
int calls[W_COUNT];
int failKdi;  // CloseKdi raises a user error this many times
int pumped;   // pending events processed
int depthWhilePumping = -1;
int insideWhilePumping = -1;

// Writes to stderr because EXPECT_EXIT matches its pattern against the child's stderr. Taking and
// returning nothing, it can also be handed to atexit.
void print_calls(void) {
    std::string s = "calls";
    for (int c : calls)
        s += " " + std::to_string(c);
    fprintf(stderr, "%s\n", s.c_str());
}
}  // namespace

void ios_free_all(void) { calls[W_IOS]++; }
int ClearProcesses(void) { return ++calls[W_CLEAR]; }
// The call is counted before the error is raised, so a failed attempt still shows as 1 in the row.
void CloseKdi(void) {
    calls[W_KDI]++;
    if (failKdi-- > 0)
        UError("no kernel library");
}
void GdiFinish(void) { calls[W_FINISH]++; }
void GdiRelease(void) { calls[W_RELEASE]++; }
void gdi_stop_logging(void) { calls[W_STOPLOG]++; }
void unload_target_dependent_stuff(void) { calls[W_UNLOAD]++; }
void DspFinish(int) { calls[W_DSP]++; }
int fakeModules, fakeFunctions;
int sym_number_of_modules(PRR *) { return fakeModules; }
int sym_number_of_functions(PRR *) { return fakeFunctions; }

// The guard's depth and the second-loop flag are sampled here, in the middle of the pump, because
// DllEventsZRN puts both back before it returns and a test could not see them afterwards.
void xvt_app_process_pending_events(void) {
    pumped++;
    depthWhilePumping = vGdiGuard.callbackDepth;
    insideWhilePumping = InsideSecondEventLoop();
}

namespace {

// Sets the flags that the shutdown looks at and clears. Without vfEmInitExecuted and vfWindows,
// GdiFinish and DspFinish are skipped and the row has 0 in the fourth and last places.
void all_stages_armed(void) {
    vfEmInitExecuted = 1;
    vfDidCallEmInit = 1;
    vfWindows = 1;
}

TEST(Shutdown, EnteredTwiceRunsEachStageOnce) {
    EXPECT_EXIT(
        {
            all_stages_armed();
            shutdownOperatingEnvironment();
            shutdownOperatingEnvironment();
            print_calls();
            fprintf(stderr, "flags %d %d %d\n", vfEmInitExecuted, vfDidCallEmInit, vfWindows);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "calls 1 1 1 1 1 1 1 1\nflags 0 0 0");
}

// qpk_state is put back to 0 between the two calls, so the 3 that is printed can come only from
// the second ShutdownQpk. Death does not return, hence the counts are printed from an atexit
// handler, after whatever Death itself does. The (.|\n)* in the pattern lets other stderr output
// stand between the two texts.
TEST(Shutdown, ASecondShutdownQpkOnlySetsTheStateAndDeathRunsNoStageAgain) {
    EXPECT_EXIT(
        {
            all_stages_armed();
            ShutdownQpk();
            qpk_state = 0;
            ShutdownQpk();
            fprintf(stderr, "state %d\n", qpk_state);
            atexit(print_calls);
            Death("after the shutdown");
        },
        ::testing::ExitedWithCode(QPK_EXIT_FATAL), "state 3\n(.|\n)*calls 1 1 1 1 1 1 1 1");
}

// The user error from CloseKdi is caught inside ShutdownQpk, which returns normally with the row
// at 1 1 1 0 0 0 0 0. The second entry resumes at GdiFinish and does not retry CloseKdi: its count
// stays 1 while the five after it rise to 1.
TEST(Shutdown, AFailingStageEndsThatRunAndALaterEntryGoesOnAfterIt) {
    EXPECT_EXIT(
        {
            all_stages_armed();
            failKdi = 1;
            ShutdownQpk();
            print_calls();
            shutdownOperatingEnvironment();
            print_calls();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "calls 1 1 1 0 0 0 0 0\n(.|\n)*calls 1 1 1 1 1 1 1 1");
}

TEST(Shutdown, StagesWithNothingToUndoAreSkipped) {
    EXPECT_EXIT(
        {
            vfEmInitExecuted = 0;
            vfWindows = 0;
            ShutdownQpk();
            print_calls();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "calls 1 1 1 0 1 1 1 0");
}

// The argument 5 does not become the exit status.
TEST(Shutdown, CleanExitEndsWithStatusZero) {
    EXPECT_EXIT(CleanExit(5), ::testing::ExitedWithCode(0), "");
}

int handlerCalls;
void count_handler(int) { handlerCalls++; }

// Puts a counting handler in place of the SIGINT one, so a halt request that acts as Ctrl-C shows
// up as a number instead of interrupting the test run.
struct Halt : ::testing::Test {
    SigHandler saved = nullptr;
    void SetUp() override {
        handlerCalls = 0;
        saved = set_signal(SIGINT, count_handler);
        reset_halt_request(0);
    }
    // The busy state, the suspension and the request flag belong to the process, not to the
    // fixture; left set, they would change what the pump does in later tests.
    void TearDown() override {
        set_signal(SIGINT, saved);
        SetCmdInterpreterRdy();
        resume_halt_request_servicing(0);
        reset_halt_request(0);
    }
};

TEST_F(Halt, ARequestWhileIdleIsDroppedByThePump) {
    flag_halt_request(0);
    EventsZRN();
    EXPECT_EQ(halt_requested(), 0);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(Halt, ARequestWhileBusyActsAsCtrlC) {
    SetCmdInterpreterBusy();
    flag_halt_request(0);
    EventsZRN();
    EXPECT_EQ(halt_requested(), 0);
    EXPECT_EQ(handlerCalls, 1);
}

// While servicing is suspended the pump neither drops nor delivers the request: the flag stays 1
// and the handler is not called. The first pump after the resume delivers it once and clears the
// flag.
TEST_F(Halt, ARequestWhileServicingIsSuspendedWaits) {
    SetCmdInterpreterBusy();
    suspend_halt_request_servicing(0);
    flag_halt_request(0);
    EventsZRN();
    EXPECT_EQ(halt_requested(), 1);
    EXPECT_EQ(handlerCalls, 0);
    resume_halt_request_servicing(0);
    EventsZRN();
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(halt_requested_and_clear_flag(), 0);
}

TEST(Pump, ACtrlCUnwindsOnlyOutsideAnInstrumentCall) {
    SigHandler saved = set_signal(SIGINT, Fixer);
    raise(SIGINT);
    // step is advanced after each pump returns, so its final value names the call that unwound.
    // Ending at 4 means the three earlier pumps returned with the interrupt still pending, and the
    // last EventsZRN, with callNesting at 0, threw.
    int code = 0, step = 0;
    vGdiGuard.callNesting = 1;
    try {
        RecoveryPoint rp;
        step = 1;
        EventsZRN();     // inside a call: left to the call's guard
        step = 2;
        DllEventsZRN();  // never unwinds
        vGdiGuard.callNesting = 0;
        step = 3;
        DllEventsZRN();
        step = 4;
        EventsZRN();
        step = 5;
    } catch (const QpkUnwind &u) {
        code = u.code;
    }
    // Repeated here for the case where an earlier pump throws while callNesting is still 1.
    vGdiGuard.callNesting = 0;
    set_signal(SIGINT, saved);
    EXPECT_EQ(code, UNWIND_INTERRUPT);
    EXPECT_EQ(step, 4);
}

// The depth of 3 reads as 0 while events are processed and is 3 again afterwards; the second-loop
// flag is 1 only during the pump.
TEST(Pump, TheLibrariesPumpRunsWithTheCallBackCountSuspendedAndRestoresIt) {
    vGdiGuard.callbackDepth = 3;
    DllEventsZRN();
    EXPECT_EQ(depthWhilePumping, 0);
    EXPECT_EQ(insideWhilePumping, 1);
    EXPECT_EQ(InsideSecondEventLoop(), 0);
    EXPECT_EQ(vGdiGuard.callbackDepth, 3);
    vGdiGuard.callbackDepth = 0;
}

TEST(Pump, SlowPollingProcessesEventsOncePerInterval) {
    ClrSlowGuiPoll();
    pumped = 0;
    EventsZRN();
    EventsZRN();
    EXPECT_EQ(pumped, 2);
    EXPECT_EQ(SetSlowGuiPoll(1), 1);
    pumped = 0;
    EventsZRN();
    EXPECT_EQ(pumped, 0);  // the interval has only begun
    // Outlasts the interval set above, so one of the five quick calls that follow processes events
    // and starts a new interval, which holds back the rest.
    usleep(1100 * 1000);
    for (int i = 0; i < 5; i++)
        EventsZRN();
    EXPECT_EQ(pumped, 1);
    ClrSlowGuiPoll();
    EXPECT_EQ(InsideSecondEventLoop(), 0);
}

TEST(OsServices, ErrorTextsDrivesAndDirectories) {
    EXPECT_STREQ(SbFError(0), "unknown errno = 0");
    EXPECT_STREQ(SbFError(-1), "unknown errno = -1");
    EXPECT_STREQ(SbFError(100000), "unknown errno = 100000");
    EXPECT_STREQ(SbFError(ENOENT), "No such file or directory");
    EXPECT_EQ(GetDrive(), 65);
    EXPECT_EQ(SetDrive(3), 3);
    char lib[64];
    DllPathNameFfname("libsim", lib, sizeof lib);
    EXPECT_STREQ(lib, "libsim.so");

    // GetDirectory returns heap text that the caller frees. It is kept to the end because the test
    // changes the directory of the whole process and must go back to it.
    char *cwd = GetDirectory();
    ASSERT_NE(cwd, nullptr);
    EXPECT_EQ(silent_dir_exists(cwd), 1);
    // silent_exists answers 0 for a directory, just as silent_dir_exists answers 0 for a regular
    // file.
    EXPECT_EQ(silent_exists(cwd), 0);
    EXPECT_EQ(silent_dir_exists(""), 0);
    EXPECT_EQ(silent_dir_exists("/proc/self/status"), 0);
    EXPECT_EQ(SetDirectory("/"), std::string("/"));
    char *root = GetDirectory();
    EXPECT_STREQ(root, "/");
    free(root);
    // A directory that cannot be entered is a user error: SetDirectory unwinds to the recovery
    // point instead of returning a result.
    bool unwound = false;
    try {
        RecoveryPoint rp;
        SetDirectory("/nonexistent/dir");
    } catch (const QpkUnwind &u) {
        unwound = u.code == UNWIND_USER_ERROR;
    }
    EXPECT_TRUE(unwound);
    EXPECT_EQ(SetDirectory(cwd), std::string(cwd));
    free(cwd);
}

TEST(State, TheSymbolLineOfTheICommand) {
    InitSe();
    // The process table is shared by the whole test process, so it is built only if nothing has
    // built it yet.
    if (!vrgPr)
        InitProcessTable(1);
    v = vrgPr[0];
    char program[] = "demo.abs";
    v->sbProgram = program;
    // One module gives the singular "1 file", and no modules replaces the whole line, program name
    // included.
    struct Case {
        int modules, functions;
        const char *line;
    } cases[] = {
        {3, 12, "Debugging demo.abs, 3 files 12 procedures\n"},
        {1, 4, "Debugging demo.abs, 1 file 4 procedures\n"},
        {0, 0, "No symbols loaded\n"},
    };
    for (const Case &c : cases) {
        fakeModules = c.modules;
        fakeFunctions = c.functions;
        PrintCapture capture{};
        print_hook = print_hook_capture_output;
        print_hook_data = &capture;
        ShowState();
        // The hook is removed before this round's capture goes out of scope. The captured text is
        // on the heap, may be null if nothing was printed, and is freed here once copied.
        print_hook = nullptr;
        std::string out = capture.text ? capture.text : "";
        free(capture.text);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_NE(out.find("Execution environment: "), std::string::npos) << out;
        EXPECT_NE(out.find("Searches are case sensitive\n"), std::string::npos) << out;
    }
    // program is a local array, so the process record must not keep pointing at it after the test
    // returns.
    v->sbProgram = nullptr;
}

}  // namespace
