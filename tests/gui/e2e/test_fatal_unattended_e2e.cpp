// A fatal error in a run with a watchdog ("--timeout"): its box is shown and
// the run ends with the fatal status at once, its text on standard error,
// not when the watchdog runs out (or never, when the error comes before the
// watchdog is armed), so that a failed session is told from a healthy one.
// With someone to answer them the boxes wait for their OK. The error: an
// output log that cannot be opened at the start, which ends the session.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui_driver.h"

namespace {

using namespace gui_e2e;

const char kLog[] = "/nonexistent/qpk/out.txt";
const char kTold[] = "Cannot open \"/nonexistent/qpk/out.txt\" as output file";

class FatalUnattendedE2e : public ::testing::Test {
  protected:
    Session run;
    void TearDown() override {
        if (HasFailure() && !run.dir.empty())
            std::fprintf(stderr, "qpk's standard error:\n%s\nand output:\n%s\n", Stderr(run).c_str(),
                         Stdout(run).c_str());
        Stop(run);
    }
    void StartOnDemo(const std::vector<std::string> &more) {
        std::vector<std::string> args{BuildDir() + "/demo.abs", "-tcfg", BuildDir() + "/sim56300.tcfg", "-i"};
        args.insert(args.end(), more.begin(), more.end());
        std::string why;
        ASSERT_TRUE(Start(run, args, &why)) << why;
    }
};

TEST_F(FatalUnattendedE2e, WithAWatchdogTheRunEndsAtOnceWithTheFatalStatus) {
    ASSERT_NO_FATAL_FAILURE(StartOnDemo({"--timeout=60", "-R", kLog}));
    // Well before the watchdog's 60 seconds.
    ASSERT_TRUE(WaitExit(run, 15000)) << "the run waited for an answer";
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_NE(Stderr(run).find(kTold), std::string::npos) << Stderr(run);
    EXPECT_EQ(Stdout(run).find("FATAL: Timer expired!"), std::string::npos);
}

TEST_F(FatalUnattendedE2e, WithoutAWatchdogTheBoxesWaitForTheirOk) {
    ASSERT_NO_FATAL_FAILURE(StartOnDemo({"-R", kLog}));
    for (const char *title : {"Error", "Fatal Error"}) {
        SCOPED_TRACE(title);
        Window box = WaitWindow(run, title);
        ASSERT_NE(box, 0u) << "no box";
        ASSERT_TRUE(WaitDrawn(run, box));
        EXPECT_FALSE(WaitExit(run, 1000)) << "the session ended before its box was answered";
        ASSERT_TRUE(PressReturnIn(run, box));  // its OK
        ASSERT_TRUE(WaitGone(run, title));
    }
    ASSERT_TRUE(WaitExit(run)) << "still running after the fatal box";
    EXPECT_EQ(ExitStatus(run), 1);
}

}  // namespace
