// The target set-up on the simulator: the repetition after the dialogs
// cleared the first-time flags initialises the instrument again (finishing
// the earlier initialisation first), the communication settings' limits, and
// a display layer that cannot start ends the program with a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "calllog/gdilog.h"
#include "cmd/cmd.h"
#include "cmd/connect.h"
#include "cmd/pump.h"
#include "cmd/resdep.h"
#include "cmd/startup.h"
#include "exec/process.h"
#include "instrument/session.h"
#include "support/output.h"
#include "support/res.h"

namespace {
int sInitCalls, sFinishCalls, sFailDspInit;
}  // namespace

extern "C" int __real__Z7DspInitv(void);
extern "C" int __wrap__Z7DspInitv(void) { return sFailDspInit ? -1 : __real__Z7DspInitv(); }
extern "C" void __real__Z7GdiInitv(void);
extern "C" void __wrap__Z7GdiInitv(void) {
    sInitCalls++;
    __real__Z7GdiInitv();
}
extern "C" void __real__Z9GdiFinishv(void);
extern "C" void __wrap__Z9GdiFinishv(void) {
    sFinishCalls++;
    __real__Z9GdiFinishv();
}

namespace {

std::string BuildDir() {
    const char *dir = getenv("QPK_BUILD_DIR");
    return dir ? dir : ".";
}

// The program's start up to the core's connection, in the directory dir, as
// "qpk -nw -tcfg sim56300.tcfg" runs it.
void StartCore(const std::string &dir) {
    static std::string tcfg = BuildDir() + "/sim56300.tcfg";
    static char arg0[] = QPK_PROGRAM, arg1[] = "-tcfg";
    static char *argv[] = {arg0, arg1, tcfg.data(), nullptr};
    ASSERT_EQ(chdir(dir.c_str()), 0);
    int argc = InitEnv(3, argv);
    InitResources(argc, argv, nullptr);
    argc = InitQpkHostExecEnvironment(argc, argv);
    InitQpkCoreAndTarget(argc, argv);
}

const char *ToStderr(const char *text, void *) {
    fputs(text, stderr);
    return text;
}

PrintCapture vOut;
const char *Capture(const char *text, void *) { return print_hook_capture_output(text, &vOut); }

class ResDepSim : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/qpk_term2_sim_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        StartCore(dir);
        InitZrnResDep();
    }
    static void TearDownTestSuite() {
        std::string rm = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(rm.c_str()), 0);
    }
    static std::string dir;
    void SetUp() override {
        sInitCalls = sFinishCalls = 0;
        free(vOut.text);
        vOut = PrintCapture{};
        print_hook = Capture;
    }
    void TearDown() override { print_hook = nullptr; }
    static std::string Output() { return vOut.text ? vOut.text : ""; }
};

std::string ResDepSim::dir;

int Count(const std::string &text, const std::string &word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

std::string Slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ResDepSim, AfterTheFlagsWereClearedTheInstrumentIsInitialisedAgain) {
    vfInitZrnResDepCalled = 0;
    vfEmInitExecuted = 0;
    gdilog_set_direct_flushing_of_log(1);
    gdilog_start_logging("reinit.log");
    ReInitZrnResDep(0);
    gdilog_stop_logging();
    EXPECT_EQ(sFinishCalls, 1);
    EXPECT_EQ(sInitCalls, 1);
    EXPECT_EQ(Count(Slurp("reinit.log"), "> DiGdiInitIO("), 1) << Slurp("reinit.log");
    EXPECT_EQ(vfInitZrnResDepCalled, 1);
    EXPECT_EQ(vfEmInitExecuted, 1);
    EXPECT_EQ(vfDidCallEmInit, 1);
}

TEST_F(ResDepSim, WithTheFlagsSetTheInstrumentIsLeftAlone) {
    ReInitZrnResDep(0);
    v->adrShown = v->adrPC + 5;
    InitZrnResDep();
    EXPECT_EQ(sFinishCalls, 0);
    EXPECT_EQ(sInitCalls, 0);
    EXPECT_EQ(v->adrShown, v->adrPC);
}

// The connection dialogs' road: the connection is released, prepared again
// and the set-up repeated with every first-time flag cleared.
TEST_F(ResDepSim, AReleasedConnectionIsReplacedWhileTheTablesStay) {
    CloseTargetConnection();
    EXPECT_EQ(fCanDoGdiCallsNow(), 0);
    ASSERT_EQ(GdiPrepare(0, nullptr, DllEventsZRN), 0);
    GdiConnectGdiDll2Qpk(v);
    vfInitZrnResDepCalled = 0;
    vfEmInitExecuted = 0;
    vfDidCallEmInit = 0;
    ReInitZrnResDep(0);
    EXPECT_EQ(sFinishCalls, 0);
    EXPECT_EQ(sInitCalls, 1);
    EXPECT_EQ(fCanDoGdiCallsNow(), 1);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->features.szVersion, nullptr);
}

struct TimeoutCase {
    const char *value;
    int expected;
    bool message;
};

TEST_F(ResDepSim, TheTimeoutIsKeptBetweenOneAndAHundred) {
    const TimeoutCase cases[] = {
        {"-5", 1, true}, {"0", 1, false}, {"1", 1, false}, {"100", 100, false}, {"250", 100, false},
    };
    for (const TimeoutCase &c : cases) {
        free(vOut.text);
        vOut = PrintCapture{};
        SetRes("em_comm_timeout", c.value);
        ReInitZrnResDep(0);
        EXPECT_EQ(GetIntRes("em_comm_timeout"), c.expected) << c.value;
        EXPECT_EQ(Output().find("Negative timeout interval (-I) value ignored.\n") != std::string::npos,
                  c.message)
            << c.value << ": " << Output();
    }
}

// CleanExit ignores its status: the failed start must not end with 0.
TEST(DspInitFailure, PrintsTheThreeLinesAndEndsWithAFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The child runs the test again from its start and ends without
            // cleaning up: a directory of the test's own, beside the program.
            if (system("rm -rf scratch_dsp_init && mkdir scratch_dsp_init") != 0)
                _exit(2);
            sFailDspInit = 1;
            print_hook = ToStderr;
            StartCore("scratch_dsp_init");
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Not enough memory available to start up windows.\n"
        "Either use the -nw \\(no window\\) option or remove\n"
        "resident programs from memory.\n");
}

}  // namespace
